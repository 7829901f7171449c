# Application core: facade, notification bus, scheduler, settings, note table,
# instruments and tunings, chord database, analysis constants and records.
# Paths are relative to src/, which includes this fragment.
tuner_app_library(app_core
  core/MainFacade.cpp
  core/sendNotificaion.cpp
  core/mvc/BaseFacade.cpp
  core/model/Note.cpp
  core/model/PeachVO.cpp
  core/utils/NoteDict.cpp
  core/utils/NoteUtil.cpp
  core/utils/SAConstants.cpp
  core/utils/Utils.cpp
  controllers/MyUpdater.cpp
  main/SyncModel.cpp
  model/TuningVO.cpp
  model/BaseInstrument.cpp
  model/InstrumentGuitar6.cpp
  model/InstrumentBassGuitar4.cpp
  model/InstrumentBanjo4.cpp
  model/InstrumentUkulele.cpp
  model/violin/InstrumentViolin.cpp
  model/violin/InstrumentViola.cpp
  model/violin/InstrumentCello.cpp
  model/violin/InstrumentDoubleBass.cpp
  model/SettingsVO.cpp
  model/UserData.cpp
  model/adConfig/AdConfigBase.cpp
  model/adConfig/AdConfigAdmob.cpp
  model/adConfig/AdConfigIronSource.cpp
  screeens/chords/CHordVO.cpp
  screeens/chords/ChordPositions.cpp
  screeens/chords/ChordsDb.cpp
)
target_link_libraries(app_core PUBLIC rt_core nlohmann_json::nlohmann_json)
if(TARGET rt_storage)
  target_link_libraries(app_core PUBLIC rt_storage)
endif()

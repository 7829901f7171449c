# Application core: facade, notification bus, scheduler, settings, note table,
# instruments and tunings, chord database, analysis constants and records.
# Paths are relative to src/, which includes this fragment.
tuner_app_library(app_core
  core/model/Note.cpp
  core/model/PeachVO.cpp
  core/utils/NoteDict.cpp
  core/utils/NoteUtil.cpp
  core/utils/SAConstants.cpp
)
target_link_libraries(app_core PUBLIC rt_core nlohmann_json::nlohmann_json)
if(TARGET rt_storage)
  target_link_libraries(app_core PUBLIC rt_storage)
endif()

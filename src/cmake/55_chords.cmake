# The chord library: diagrams with their strum, the tiles, the chord panel with its
# bookmark and share buttons, and the library screen. Paths are relative to src/, which
# includes this fragment.
tuner_app_library(app_chords
  screeens/ChordsScreen.cpp
  screeens/chords/BookmarkButton.cpp
  screeens/chords/Chord.cpp
  screeens/chords/ChordArt.cpp
  screeens/chords/ChordListItemRenderer.cpp
  screeens/chords/ChordPlayView.cpp
  screeens/chords/SelectedButton.cpp
)
target_link_libraries(app_chords PUBLIC app_share_button app_services app_theme app_view app_sound app_mic
  rt_controls rt_anim_resources)

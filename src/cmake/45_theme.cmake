# The app's controls theme and the small controls it adapts from the controls framework.
# Paths are relative to src/, which includes this fragment.
tuner_app_library(app_theme
  MyTheme.cpp
  view/MyPickerList.cpp
  view/TabToggleButton.cpp
)
target_link_libraries(app_theme PUBLIC app_view rt_controls)

# The view kit on the display runtime: colours, fonts, buttons and the screen base.
tuner_app_library(app_view
  ColorConst.cpp
  FlatButton.cpp
  FlatButtonGpu.cpp
  constants/Fonts.cpp
  screeens/BaseScreen.cpp
  view/AnimButton.cpp
  view/AnimTextField.cpp
  view/DraggableButton.cpp
  view/MyToggleButton.cpp
)
target_link_libraries(app_view PUBLIC rt_display rt_controls rt_tween rt_anim app_viewutil app_core)

# The view kit on the display runtime: colours, fonts, buttons and the screen base.
tuner_app_library(app_view
  ColorConst.cpp
  FlatButtonGpu.cpp
  constants/Fonts.cpp
  screeens/BaseScreen.cpp
  view/DraggableButton.cpp
)
target_link_libraries(app_view PUBLIC rt_display rt_tween app_core)

# Layout sizes, density functions, closeness colours and tints, rasterising of vector
# artwork, text cropping. Paths are relative to src/, which includes this fragment.
tuner_app_library(app_viewutil
  view/BitmapUtil.cpp
  view/Sizes.cpp
  view/TextUtils.cpp
  view/ViewUtils.cpp
  view/getDP.cpp
  view/getDPIScale.cpp
  view/getNewSize.cpp
  view/getPixels.cpp
)
target_link_libraries(app_viewutil PUBLIC app_core rt_display rt_anim)

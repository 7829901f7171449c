# The phone's own service code over the native service stand-ins: the ad mediators, the
# app-open controller, the consent flow, analytics with the tracking probe, the share
# controller and the rating popup. Paths are relative to src/, which includes this fragment.
tuner_app_library(app_phone_services
  google/AppOpenController.cpp
  google/ConsentWindow.cpp
  google/FirebaseCore.cpp
  google/GADSenseAdMob.cpp
  google/GADSenseIronSource.cpp
  google/IDFATests.cpp
  google/PhoneServices.cpp
  google/PhoneServiceSet.cpp
  google/share/ShareController.cpp
  controllers/RateButController.cpp
)
target_link_libraries(app_phone_services PUBLIC app_services app_core app_viewutil app_view rt_anim rt_platform rt_services)

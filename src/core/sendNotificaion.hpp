#pragma once

#include "core/mvc/ObjectEvent.hpp"

// Posts a notification on the facade; every listener runs before it returns.
void sendNotificaion(ObjectEvent& event);
void sendNotificaion(ObjectEvent&& event);

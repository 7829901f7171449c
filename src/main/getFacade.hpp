/*
 * Shorthand for MainFacade::instance(), handing on its reference without a copy.
 */
#pragma once

#include "core/MainFacade.hpp"

inline MainFacade& getFacade() {
    return MainFacade::instance();
}

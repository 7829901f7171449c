/*
 * Keeps each notification name in one shared constant, avoiding diverging spellings.
 */
#pragma once

#include <string>

// Facade notification names.
struct MainEvents {
    inline static const std::string ON_ADD_SHOW_FINISHED = "ON_ADD_SHOW_FINISHED";
    inline static const std::string LOADING_COMPLETE = "LOADING_COMPLETE";
};

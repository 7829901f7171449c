/*
 * Free-function shortcut that passes on the NoteDict::instance() reference without a copy.
 */
#pragma once

#include "core/utils/NoteDict.hpp"

inline NoteDict& getNoteDict() {
    return NoteDict::instance();
}

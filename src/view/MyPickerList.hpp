// The app's picker list: the platform's picker with reDraw.
#pragma once

#include "runtime/controls/PickerList.hpp"

class MyPickerList : public rt::PickerList {
public:
    // Marks the list's data as changed and redraws it now.
    void reDraw();
};

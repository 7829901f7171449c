/*
 * Flags the data as changed, then validates picker before list.
 */
#include "view/MyPickerList.hpp"

void MyPickerList::reDraw() {
    validate();
    if (auto& data = dataProvider()) data->updateAll();
    invalidate(rt::Invalidation::DATA);
    validate();
    if (auto& l = list()) l->validate();
}

/*
 * Keeps a button, a list and a pop-up manager in step around one selected index. Data and
 * selection may be set before the parts exist; initialize() hands them over. A tap on a row comes
 * back through the list's CHANGE event into setSelectedIndex(), which stores the index, asks for a
 * redraw and reports the change. The syncing_ flag marks the picker's own writes to the list, so
 * they aren't taken for the user's.
 */
#include "runtime/controls/PickerList.hpp"

#include "runtime/controls/Theme.hpp"

namespace rt {

PickerList::PickerList() {
    popUps_ = std::make_shared<VerticalCenteredPopUpContentManager>();
    // A picker that leaves the stage takes its open list with it.
    addEventListener(REMOVED_FROM_STAGE, [this](Event&) { closeList(); });
    // Styled last, so a theme can replace the default pop-up manager and set its hooks before
    // initialize() reads them.
    if (auto* t = Theme::current()) t->stylePickerList(*this);
}

PickerList::~PickerList() {
    // The listener captures this, and the shared collection may outlive the picker.
    if (data_) data_->removeEventListener(dataListener_);
    if (popUps_) popUps_->close();
}

void PickerList::setPopUpContentManager(std::shared_ptr<PopUpContentManager> m) {
    if (!m) return;
    if (popUps_) popUps_->close();
    popUps_ = std::move(m);
}

void PickerList::initialize() {
    button_ = std::make_shared<PushButton>();
    if (themeButtonSetup) themeButtonSetup(*button_);
    if (buttonSetup) buttonSetup(*button_);
    addChild(button_);
    button_->addEventListener(ControlEvent::TRIGGERED, [this](Event&) {
        if (isOpen()) closeList();
        else openList();
    });
    list_ = std::make_shared<ListControl>();
    if (themeListSetup) themeListSetup(*list_);
    if (listSetup) listSetup(*list_);
    list_->setDataProvider(data_);
    list_->setSelectedIndex(selected_, false);
    list_->addEventListener(ControlEvent::CHANGE, [this](Event&) {
        if (syncing_) return;
        setSelectedIndex(list_->selectedIndex());
    });
    // Tapping a row (also the selected one) closes the pop-up.
    list_->addEventListener(ControlEvent::TRIGGERED, [this](Event&) { closeList(); });
}

void PickerList::setDataProvider(std::shared_ptr<ListCollection> d) {
    if (data_) data_->removeEventListener(dataListener_);
    data_ = std::move(d);
    if (data_) dataListener_ = data_->addEventListener(ControlEvent::CHANGE, [this](Event&) {
        // With index 4 selected, a collection cut to 3 items clears the selection; an index still
        // in range is kept.
        if (selected_ >= data_->length()) setSelectedIndex(-1);
        invalidate(Invalidation::DATA);
    });
    selected_ = -1;
    if (list_) {
        syncing_ = true;
        list_->setDataProvider(data_);
        syncing_ = false;
    }
    invalidate(Invalidation::DATA);
}

const std::any& PickerList::selectedItem() const {
    static const std::any none;
    return data_ ? data_->getItemAt(selected_) : none;
}

void PickerList::setSelectedIndex(int i, bool notify) {
    int n = data_ ? data_->length() : 0;
    if (i < -1 || i >= n) i = -1;
    if (list_) {
        syncing_ = true;
        list_->setSelectedIndex(i, false);
        syncing_ = false;
    }
    if (i == selected_) return;
    selected_ = i;
    invalidate(Invalidation::SELECTED);
    if (notify) dispatchEvent(ControlEvent::CHANGE);
}

std::string PickerList::itemToLabel(const std::any& item) const {
    if (labelFunction) return labelFunction(item);
    if (auto* s = std::any_cast<std::string>(&item)) return *s;
    if (auto* c = std::any_cast<const char*>(&item)) return *c;
    if (auto* i = std::any_cast<int>(&item)) return std::to_string(*i);
    return "";
}

void PickerList::refreshButtonLabel() {
    if (!button_) return;
    button_->setLabel(selected_ >= 0 ? itemToLabel(selectedItem()) : prompt);
}

void PickerList::openList() {
    // The first validation makes list_, so it has to come before the null test.
    validate();
    if (!list_ || isOpen() || !isEnabled()) return;
    list_->labelFunction = labelFunction;
    popUps_->open(list_, this);
    if (selected_ >= 0) list_->scrollToDisplayIndex(selected_);
    dispatchEvent(ControlEvent::OPEN);
    // Closing in any way (outside tap, back key, a row) reports it.
    popUps_->removeEventListeners(ControlEvent::CLOSE);
    // Added again at each opening after the old ones are cleared, so one close gives one event
    // however often the picker was opened.
    popUps_->addEventListener(ControlEvent::CLOSE, [this](Event&) { dispatchEvent(ControlEvent::CLOSE); });
}

void PickerList::closeList() {
    if (isOpen()) popUps_->close();
}

void PickerList::draw() {
    if (list_) list_->labelFunction = labelFunction;
    refreshButtonLabel();
    button_->setEnabled(isEnabled());
    // A scaled button still fills the picker's own size.
    double sx = button_->scaleX() > 0 ? button_->scaleX() : 1, sy = button_->scaleY() > 0 ? button_->scaleY() : 1;
    // NaN lets the button measure itself on an axis without a set size. At scale 0.5, a picker 200
    // wide needs a button of 400. The second setSize() then fits the button to the size the picker
    // settled on.
    button_->setSize(needsWidth() ? NaN : explicitWidth() / sx, needsHeight() ? NaN : explicitHeight() / sy);
    button_->validate();
    saveMeasurements(button_->actualWidth() * sx, button_->actualHeight() * sy);
    button_->setSize(actualWidth() / sx, actualHeight() / sy);
    button_->validate();
}

}  // namespace rt

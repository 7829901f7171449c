// A button that shows the selected item and opens a list of the items as a pop-up; a tap
// on a row selects it and closes the pop-up, as do a tap outside it and the back key.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/controls/List.hpp"
#include "runtime/controls/PopUps.hpp"

namespace rt {

class PickerList : public Control {
public:
    PickerList();
    ~PickerList() override;

    const std::shared_ptr<ListCollection>& dataProvider() const { return data_; }
    // A new collection selects nothing (the prompt shows).
    void setDataProvider(std::shared_ptr<ListCollection> d);
    int selectedIndex() const { return selected_; }
    // "change" when the selection moves, unless notify is false.
    void setSelectedIndex(int i, bool notify = true);
    const std::any& selectedItem() const;
    std::string prompt;
    std::function<std::string(const std::any&)> labelFunction;
    std::string itemToLabel(const std::any& item) const;

    // Looks: the theme's first, then these, applied when the parts are made.
    std::function<void(PushButton&)> themeButtonSetup, buttonSetup;
    std::function<void(ListControl&)> themeListSetup, listSetup;
    // How the list opens; a vertically centred pop-up by default.
    void setPopUpContentManager(std::shared_ptr<PopUpContentManager> m);
    const std::shared_ptr<PopUpContentManager>& popUpContentManager() const { return popUps_; }

    void openList();
    void closeList();
    bool isOpen() const { return popUps_ && popUps_->isOpen(); }

    const std::shared_ptr<PushButton>& button() const { return button_; }
    // The pop-up list (made at the first validation).
    const std::shared_ptr<ListControl>& list() const { return list_; }

protected:
    void initialize() override;
    void draw() override;

private:
    void refreshButtonLabel();

    std::shared_ptr<ListCollection> data_;
    ListenerId dataListener_ = 0;
    int selected_ = -1;
    std::shared_ptr<PushButton> button_;
    std::shared_ptr<ListControl> list_;
    std::shared_ptr<PopUpContentManager> popUps_;
    bool syncing_ = false;
};

}  // namespace rt

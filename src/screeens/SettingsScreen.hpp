// The settings screen: how note names are written (letters and accidentals), the
// privacy-policy page and the ad-consent form. A new one is made at each showing, so the
// pickers always start from the current settings.
#pragma once

#include <memory>
#include <string>

#include "screeens/BaseScreen.hpp"

namespace rt {
class ScrollContainer;
class TextField;
}  // namespace rt
class MyPickerList;

class SettingsScreen : public BaseScreen {
public:
    inline static const std::string NAME = "Settings";

    SettingsScreen();

    bool initialized = false;
    const std::shared_ptr<MyPickerList>& lettersPicker() const { return _letters; }
    const std::shared_ptr<MyPickerList>& bendsPicker() const { return _bends; }
    const std::shared_ptr<FlatButtonGpu>& privacyPolicyLink() const { return _policy; }
    const std::shared_ptr<FlatButtonGpu>& privacyControlLink() const { return _control; }
    const std::shared_ptr<rt::ScrollContainer>& container() const { return _container; }

protected:
    void draw() override;

private:
    void build();
    std::shared_ptr<MyPickerList> makePicker(double w, const std::vector<std::string>& items,
                                             const std::string& selected);

    std::shared_ptr<rt::ScrollContainer> _container;
    std::shared_ptr<MyPickerList> _letters, _bends;
    std::shared_ptr<FlatButtonGpu> _policy, _control;
};

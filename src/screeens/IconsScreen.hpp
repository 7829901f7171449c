// The home screen: four large icon buttons that open the metronome, the settings, the
// tuner and the chord library, and the share button in the top-left corner. The back
// key here is left to the system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screeens/BaseScreen.hpp"

namespace rt {
class ScrollContainer;
}
class ShareButton;

class IconsScreen : public BaseScreen {
public:
    inline static const std::string NAME = "IconsScreen";

    IconsScreen();

    bool initialized = false;
    const std::vector<std::shared_ptr<FlatButtonGpu>>& buttons() const { return _buttons; }
    const std::shared_ptr<ShareButton>& shareButton() const { return _share; }
    const std::shared_ptr<rt::ScrollContainer>& container() const { return _vertical; }

    // An icon button of target width T: the icon with its label below, white at rest and
    // teal while pressed.
    static std::shared_ptr<FlatButtonGpu> makeIconButton(double T, const std::string& label, const std::string& icon);

protected:
    void draw() override;

private:
    void build();

    std::shared_ptr<rt::ScrollContainer> _vertical, _top, _bottom;
    std::shared_ptr<ShareButton> _share;
    std::vector<std::shared_ptr<FlatButtonGpu>> _buttons;
};

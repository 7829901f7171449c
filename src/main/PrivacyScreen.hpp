// The privacy notice shown at every start after the loading screen: the notice text in a
// bordered panel, a "Privacy Policy" link to the full page and "Continue(ad's)", which
// dispatches "ON_AGREED".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class Quad;
}
class NativeHTMLView;
class FlatButton;

class PrivacyScreen : public rt::Sprite {
public:
    inline static const std::string ON_AGREED = "ON_AGREED";
    inline static const std::string PAGE = "assets/privacyPolicy.html";
    // A page larger than this is not shown (the shipped one is a few hundred bytes; laying
    // out megabytes of text would hold the notice up for seconds).
    static constexpr std::uint64_t kMaxPageBytes = 256 * 1024;

    PrivacyScreen();
    ~PrivacyScreen() override;

    // The page as the notice shows it: the first "TEXT_SIZE" replaced by the text size and
    // Windows line ends turned into plain ones.
    static std::string preparePage(std::string page, int textSize);
    // min(long side x 0.35 / 18, 14 density-scaled units), whole.
    static int textSize(double maxLength);

    const std::shared_ptr<NativeHTMLView>& panel() const { return _panel; }
    const std::shared_ptr<FlatButton>& linkButton() const { return _link; }
    const std::shared_ptr<FlatButton>& continueButton() const { return _continue; }
    const std::shared_ptr<rt::Sprite>& buttonGroup() const { return _group; }

private:
    void build();
    void layout();

    std::shared_ptr<rt::Quad> _backdrop;
    std::shared_ptr<NativeHTMLView> _panel;
    std::shared_ptr<FlatButton> _link, _continue;
    std::shared_ptr<rt::Sprite> _group;
    rt::EventDispatcher* _resizeSource = nullptr;
    rt::ListenerId _resize = 0;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

// The overlay shown over the tuner when microphone access is refused: a dark veil, a
// message and "OK", which asks for permission again.
#pragma once

#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class Quad;
class TextField;
}  // namespace rt
class FlatButtonGpu;

class PermissionScreen : public rt::Sprite {
public:
    inline static const std::string MESSAGE =
        "Tuner requires microphone access to recognize playing note. Please grand permission to microphone ";

    PermissionScreen();
    ~PermissionScreen() override;

    // Puts the overlay on top of `parent`, sized to `bounds` (every time: the screen may
    // have changed size since the last showing), with "OK" centred. `message` is the
    // refusal's text by default; without a microphone to open, the reason why.
    void showScreen(rt::DisplayObjectContainer& parent, const rt::Rectangle& bounds,
                    const std::string& message = MESSAGE);
    // Takes the overlay away, if it is shown.
    void hideScreen();

    const std::shared_ptr<rt::Quad>& bg() const { return _bg; }
    const std::shared_ptr<rt::TextField>& message() const { return _message; }
    const std::shared_ptr<FlatButtonGpu>& okButton() const { return fb2; }

private:
    void build();
    void onOk();

    std::shared_ptr<rt::Quad> _bg;
    std::shared_ptr<rt::TextField> _message;
    std::shared_ptr<FlatButtonGpu> fb2;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Follows the app going to the background and coming back: keeps the facade's foreground
// flag, stops and restarts the GPU display list, and pauses and resumes the ads. An
// invisible object of the native display list.
#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"

class PausingScreen : public rt::Sprite {
public:
    // Ahead of the screens' own handlers (1999).
    static constexpr int PRIORITY = 2000;
    PausingScreen();

private:
    void onDeactivate();
    void onActivate();
    bool _listening = false;
    // The ads were paused and wait for the next activate; an activate that follows none
    // (the platform sends one when the app first gains focus) resumes nothing.
    bool _adsPaused = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

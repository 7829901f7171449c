// Looks per state: a button shows the value of its current state, falling back from a
// selected state to the selected-up look, and from there to the unselected state and the
// default. Flat skins are quads, cheap to draw every frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "runtime/display/Quad.hpp"

namespace rt {

enum class ButtonState {
    Up,
    Down,
    Hover,
    Disabled,
    SelectedUp,
    SelectedDown,
    SelectedHover,
    SelectedDisabled,
    SelectedFocused,
};

inline bool isSelectedState(ButtonState s) { return s >= ButtonState::SelectedUp; }

// The same state without the selection (SelectedDown -> Down, SelectedFocused -> Up).
inline ButtonState unselectedState(ButtonState s) {
    switch (s) {
        case ButtonState::SelectedUp: return ButtonState::Up;
        case ButtonState::SelectedDown: return ButtonState::Down;
        case ButtonState::SelectedHover: return ButtonState::Hover;
        case ButtonState::SelectedDisabled: return ButtonState::Disabled;
        case ButtonState::SelectedFocused: return ButtonState::Up;
        default: return s;
    }
}

template <class T>
class StateValues {
public:
    void setDefault(T v) { default_ = std::move(v); }
    void set(ButtonState s, T v) { byState_[s] = std::move(v); }
    void clear() {
        default_.reset();
        byState_.clear();
    }
    bool empty() const { return !default_ && byState_.empty(); }
    // Null when nothing applies.
    const T* get(ButtonState s) const {
        if (auto it = byState_.find(s); it != byState_.end()) return &it->second;
        if (isSelectedState(s)) {
            if (s != ButtonState::SelectedUp && s != ButtonState::SelectedDisabled)
                if (auto it = byState_.find(ButtonState::SelectedUp); it != byState_.end()) return &it->second;
            if (auto it = byState_.find(unselectedState(s)); it != byState_.end()) return &it->second;
        }
        if (s != ButtonState::Up && s != ButtonState::Disabled && s != ButtonState::SelectedDisabled)
            if (auto it = byState_.find(ButtonState::Up); it != byState_.end()) return &it->second;
        return default_ ? &*default_ : nullptr;
    }

private:
    std::optional<T> default_;
    std::map<ButtonState, T> byState_;
};

inline std::shared_ptr<Quad> makeRectSkin(double w, double h, std::uint32_t color, double alpha = 1) {
    auto q = std::make_shared<Quad>(w, h, color);
    q->setAlpha(alpha);
    return q;
}

}  // namespace rt

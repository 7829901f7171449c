// The tip above the loading bar: fades in, stays 3 s, fades out, and gives way to
// another tip picked at random.
#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class TextField;
}

class MotivationTips : public rt::Sprite {
public:
    static constexpr double NEXT_DELAY_S = 3;

    MotivationTips(double w, double h);
    ~MotivationTips() override;
    void startShowing();
    void dispose();

    const std::shared_ptr<rt::TextField>& field() const { return _field; }
    bool disposed() const { return _disposed; }
    // The key of the tip on show ("" before the first).
    const std::string& tipKey() const { return _key; }

private:
    void show();
    void fadeOut();

    std::shared_ptr<rt::TextField> _field;
    std::string _key;
    bool _disposed = false;
};

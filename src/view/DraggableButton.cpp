#include "view/DraggableButton.hpp"

#include <algorithm>
#include <cmath>

DraggableButton::DraggableButton(std::shared_ptr<FlatButtonGpu> handle, rt::Rectangle bounds, rt::Point axis)
    : _button(std::move(handle)), _bounds(bounds), _axis(axis) {
    // An invisible strip the handle's width by the track's height catches touches anywhere
    // along the track.
    _touchArea = add<rt::Quad>(_button ? _button->width() : 1, std::max(1.0, bounds.height), 0x00FF00);
    _touchArea->setAlpha(0);
    if (_button) addChild(_button);
    // Press/release first, move second: both see every touch event in that order.
    _pressId = addEventListener(rt::TouchEvent::TOUCH, [this](rt::Event& e) { onPress(static_cast<rt::TouchEvent&>(e)); });
    _moveId = addEventListener(rt::TouchEvent::TOUCH, [this](rt::Event& e) { onMove(static_cast<rt::TouchEvent&>(e)); });
}

void DraggableButton::detach() {
    removeEventListener(_pressId);
    removeEventListener(_moveId);
}

void DraggableButton::onPress(rt::TouchEvent& e) {
    if (const rt::Touch* t = e.getTouch(*this, rt::TouchPhase::Began)) {
        _startPoint = t->getLocation(*this);
        _startOffset = {_startPoint->x - _button->x(), _startPoint->y - _button->y()};
        // Pressed look, except for touches within one handle width of the point half a
        // handle up and left of the handle's corner.
        rt::Point ref{_button->x() - _button->width() / 2, _button->y() - _button->height() / 2};
        if (rt::distance(*_startPoint, ref) >= _button->width()) _button->image()->setTexture(_button->downState());
        return;
    }
    if (e.getTouch(*this, rt::TouchPhase::Ended)) {
        _button->image()->setTexture(_button->upState());
        _startPoint.reset();
        dispatchEvent(POSITION_CHANGED);
    }
}

void DraggableButton::onMove(rt::TouchEvent& e) {
    if (!_startPoint) return;
    const rt::Touch* t = e.getTouch(*this, rt::TouchPhase::Moved);
    if (!t) return;
    rt::Point p = t->getLocation(*this);
    bool moved = false;
    if (_axis.x > 0 && p.x >= _bounds.x && p.x <= _bounds.x + _bounds.width) {
        _button->setX(p.x - _startOffset.x);
        moved = true;
    }
    if (_axis.y > 0 && p.y >= _bounds.y && p.y <= _bounds.y + _bounds.height) {
        double hh = _button->height() / 2;
        double lo = _bounds.y - hh, hi = _bounds.height - hh;
        _button->setY(std::clamp(p.y - _startOffset.y, std::min(lo, hi), std::max(lo, hi)));
        moved = true;
    }
    if (moved) dispatchEvent(POSITION_CHANGED);
}

void DraggableButton::setPosition(double v) {
    _button->setY(_bounds.height * (1 - v) - _button->height() / 2);
}

double DraggableButton::getPosition() const {
    if (_bounds.height == 0) return 0;
    return (_bounds.height - (_button->y() + _button->height() / 2)) / _bounds.height;
}

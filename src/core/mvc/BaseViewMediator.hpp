// A mediator attached to one display object. Nothing in the app derives from it; the
// facade's registry offers it.
#pragma once

#include <memory>

#include "runtime/core/EventDispatcher.hpp"

namespace rt {
class DisplayObject;
}

class BaseViewMediator : public rt::EventDispatcher {
public:
    void initialize(std::shared_ptr<rt::DisplayObject> view) {
        _view = std::move(view);
        connectEventListeners();
    }
    void remove() { removeEventListeners(); }
    void dispose() {
        _view.reset();
        _removed = true;
    }
    const std::shared_ptr<rt::DisplayObject>& view() const { return _view; }

protected:
    virtual void connectEventListeners() {}
    virtual void removeEventListeners() {}
    bool _removed = false;

private:
    std::shared_ptr<rt::DisplayObject> _view;
};

// The facade base: the app-wide notification bus (an event dispatcher), the class-wide
// instance slot, the native stage and a small mediator registry.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>

#include "core/mvc/BaseViewMediator.hpp"
#include "core/mvc/ObjectEvent.hpp"
#include "runtime/core/EventDispatcher.hpp"

namespace rt {
class NativeStage;
}

class BaseFacade : public rt::EventDispatcher {
public:
    ~BaseFacade() override;

    // The facade; throws when no subclass has created one yet.
    static BaseFacade& instance();

    // Every listener of the event's name runs before this returns.
    void sendNotification(ObjectEvent& event) { dispatchEvent(event); }

    const std::shared_ptr<rt::NativeStage>& nativeStage() const { return _nativeStage; }
    // The base has no density information.
    virtual double dpiScale() const { return 1; }

    template <class M>
    std::shared_ptr<M> attachMediator(std::shared_ptr<rt::DisplayObject> view) {
        auto m = std::make_shared<M>();
        m->initialize(std::move(view));
        _mediators[std::type_index(typeid(M))] = m;
        return m;
    }
    template <class M>
    void detachMediator() {
        auto it = _mediators.find(std::type_index(typeid(M)));
        if (it == _mediators.end()) return;
        auto m = it->second;
        _mediators.erase(it);
        m->remove();
        m->dispose();
    }
    template <class M>
    std::shared_ptr<M> getMediator() const {
        auto it = _mediators.find(std::type_index(typeid(M)));
        return it == _mediators.end() ? nullptr : std::static_pointer_cast<M>(it->second);
    }

protected:
    BaseFacade();
    // Stores the native stage; the subclass's init fills the rest.
    void init(std::shared_ptr<rt::NativeStage> nativeStage) { _nativeStage = std::move(nativeStage); }

private:
    inline static BaseFacade* _instance = nullptr;
    std::shared_ptr<rt::NativeStage> _nativeStage;
    std::map<std::type_index, std::shared_ptr<BaseViewMediator>> _mediators;
};

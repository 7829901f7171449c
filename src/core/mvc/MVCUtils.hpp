// Command runner and static forwarders to the facade's mediator registry.
#pragma once

#include <any>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "core/mvc/BaseFacade.hpp"
#include "core/mvc/SimpleCommand.hpp"

class MVCUtils {
public:
    template <class C>
    static void executeCommand(const std::any& data = {}) {
        // The test is made at compile time but the failure comes at run time: a class not derived
        // from SimpleCommand still compiles and throws when called.
        if constexpr (!std::is_base_of_v<SimpleCommand, C>) {
            throw std::invalid_argument("Wrong Command class");
        } else {
            // A new command for every call, so it must be default-constructible and keeps no state
            // between runs.
            C command;
            command.execute(data);
        }
    }
    template <class M>
    static std::shared_ptr<M> attachMediator(std::shared_ptr<rt::DisplayObject> view) {
        // Like the two forwarders below, throws std::logic_error while no facade exists.
        return BaseFacade::instance().attachMediator<M>(std::move(view));
    }
    template <class M>
    static void detachMediator() {
        BaseFacade::instance().detachMediator<M>();
    }
    template <class M>
    static std::shared_ptr<M> getMediator() {
        return BaseFacade::instance().getMediator<M>();
    }
};

template <class C>
void sendCommand(const std::any& data = {}) {
    MVCUtils::executeCommand<C>(data);
}

/*
 * The newest facade holds the class-wide slot; destroying an older one leaves it alone.
 */
#include "core/mvc/BaseFacade.hpp"

BaseFacade::BaseFacade() {
    _instance = this;
}

BaseFacade::~BaseFacade() {
    if (_instance == this) _instance = nullptr;
}

BaseFacade& BaseFacade::instance() {
    if (!_instance) throw std::logic_error("Instance should initialized in child class");
    return *_instance;
}

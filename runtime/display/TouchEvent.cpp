/*
 * Matches touches to display objects, first by the saved chain, then by the target's present
 * ancestors, and converts global touch positions to local ones.
 */
#include "runtime/display/TouchEvent.hpp"

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {

Point Touch::getLocation(const DisplayObject& space) const { return space.globalToLocal({globalX, globalY}); }

Point Touch::getPreviousLocation(const DisplayObject& space) const {
    return space.globalToLocal({previousGlobalX, previousGlobalY});
}

bool Touch::isTouching(const DisplayObject& obj) const {
    for (auto& w : bubbleChain)
        if (w.lock().get() == &obj) return true;
    // Holding the shared pointer keeps the target alive while its parents are walked; an expired
    // target skips the loop.
    auto t = target.lock();
    for (const DisplayObject* o = t.get(); o; o = o->parent())
        if (o == &obj) return true;
    return false;
}

const Touch* TouchEvent::getTouch(const DisplayObject& target, int phase) const {
    for (auto& t : touches_)
        if ((phase < 0 || int(t.phase) == phase) && t.isTouching(target)) return &t;
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject& target, int phase) const {
    std::vector<const Touch*> out;
    // The pointers lead into touches_, so they last no longer than the event.
    for (auto& t : touches_)
        if ((phase < 0 || int(t.phase) == phase) && t.isTouching(target)) out.push_back(&t);
    return out;
}

}  // namespace rt

/*
 * Keeps an ordered list of owned children and passes drawing, bounds, hits and stage events on to
 * them. The list order is the drawing order, so hits are looked up from the end. Adding and
 * removing dispatch events whose listeners may change the tree, so parents and positions are
 * looked up again after a dispatch. A removed child's last drawn area stays behind in drawn_ for
 * collectDamage().
 */
#include "runtime/display/DisplayObjectContainer.hpp"

#include <algorithm>

#include "runtime/display/Painter.hpp"

namespace rt {

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may live on through other owners, and their plain parent pointer would dangle.
    for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) return nullptr;
    // A container cannot hold itself or one of its ancestors.
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (o == child.get()) return child;
    // Already here: only the position changes, and no events go out.
    if (child->parent_ == this) {
        setChildIndex(child.get(), index);
        return child;
    }
    // Must come before the clamp, since listeners to the removal may change this list as well.
    if (child->parent_) child->parent_->removeChild(child.get());
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    // Set before the mark and the event, as both travel up through parent_.
    child->parent_ = this;
    child->setRequiresRedraw();
    Event added(ADDED, true);
    child->dispatchEvent(added);
    if (child->parent_ == this && isOnStage()) child->broadcastStage(true);
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    int i = getChildIndex(child);
    return i < 0 ? nullptr : removeChildAt(i);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    auto child = children_[index];
    // Sent while the child is still attached, so it can bubble and stage() still answers.
    Event removed(REMOVED, true);
    child->dispatchEvent(removed);
    if (isOnStage()) child->broadcastStage(false);
    // A listener may have moved the child already.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        // Only where the child was drawn changes; the rest of this container stays.
        if (!child->drawn_.area.isEmpty()) {
            // Keeps the list short: a seventeenth area is merged with the other sixteen into one
            // rectangle.
            if (drawn_.removed.size() >= 16) {
                Rectangle all = child->drawn_.area;
                for (auto& r : drawn_.removed) all = all.unite(r);
                drawn_.removed.assign(1, all);
            } else {
                drawn_.removed.push_back(child->drawn_.area);
            }
        }
        // The area now belongs to this container's list; it is cleared so that a new parent does
        // not report it again.
        child->drawn_.area = {};
        // Makes a cached layer redraw but leaves ownVersion_ alone, so collectDamage() need not
        // report the whole container.
        markChanged(true, false);
    }
    return child;
}

void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int cur = getChildIndex(child);
    if (cur < 0) return;
    auto c = children_[cur];
    children_.erase(children_.begin() + cur);
    // The index counts after the child is taken out: moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, c);
    setRequiresRedraw();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int i = getChildIndex(a), j = getChildIndex(b);
    if (i < 0 || j < 0) return;
    std::swap(children_[i], children_[j]);
    setRequiresRedraw();
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    for (; obj; obj = obj->parent_)
        if (obj == this) return true;
    return false;
}

// Hidden children count here, while masks do not.
Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    Rectangle r;
    bool any = false;
    for (auto& c : children_) {
        if (c->isMask()) continue;
        Rectangle b = c->getBounds(targetSpace);
        // Objects with nothing in them (an empty container, an empty text) add nothing.
        if (b.width == 0 && b.height == 0) continue;
        r = any ? r.unite(b) : b;
        any = true;
    }
    if (!any) {
        // With no content the result still has a place: a rectangle of no size at this container's
        // own origin.
        Point p = getTransformationMatrix(targetSpace).transform(0, 0);
        return {p.x, p.y, 0, 0};
    }
    return r;
}

// Returns something below the container, not the container itself, so a point in a gap falls
// through to what lies behind.
std::shared_ptr<DisplayObject> DisplayObjectContainer::hitTest(Point local) {
    if (!visible() || !touchable() || !hitsMask(local)) return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto c = children_[i];
        if (c->isMask()) continue;
        const Matrix m = c->transformationMatrix();
        // A child scaled to nothing covers no point; its transform has no inverse to map one.
        if (m.determinant() == 0) continue;
        if (auto hit = c->hitTest(m.inverted().transform(local))) return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(Painter& painter, const Matrix& toTarget, double alpha) const {
    const Rectangle* pass = painter.damagePass();
    for (auto& c : children_) {
        if (!c->visible() || c->alpha() <= 0 || c->isMask()) continue;
        // Relies on areas recorded by collectDamage(), which therefore has to run before a damage
        // pass.
        if (pass && c->drawn_.area.intersection(*pass).isEmpty()) continue;
        c->renderAt(painter, c->transformationMatrix().then(toTarget), alpha * c->alpha());
    }
}

void DisplayObjectContainer::broadcastStage(bool added) {
    // Children first on removal, container first on addition, like the phone's runtime.
    if (added) DisplayObject::broadcastStage(true);
    // Listeners may change the list, so a copy is walked and children that have left are skipped.
    auto copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->broadcastStage(added);
    if (!added) DisplayObject::broadcastStage(false);
}

}  // namespace rt

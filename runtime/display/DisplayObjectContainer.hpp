// Containers own their children and draw them in child order (later children on top).
#pragma once

#include <memory>
#include <vector>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    int numChildren() const { return int(children_.size()); }
    // Adding a child that has a parent moves it; adding it to itself or an ancestor of
    // itself does nothing. Returns the child.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    // The index is kept within 0..numChildren.
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Removing an object that is not a child does nothing and returns null.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    bool contains(const DisplayObject* obj) const;  // itself or a descendant
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    std::shared_ptr<DisplayObject> hitTest(Point local) override;

    template <class T, class... Args>
    std::shared_ptr<T> add(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        addChild(c);
        return c;
    }

protected:
    void render(Painter& painter, const Matrix& toTarget, double alpha) const override;
    void broadcastStage(bool added) override;

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// The plain container that views are built from.
class Sprite : public DisplayObjectContainer {};

}  // namespace rt

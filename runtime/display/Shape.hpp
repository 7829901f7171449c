// A display object drawn with the vector Graphics API.
#pragma once

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Graphics.hpp"
#include "runtime/display/Painter.hpp"

namespace rt {

class Shape : public DisplayObject, public VectorContent {
public:
    // Taking the graphics to draw marks the shape changed.
    Graphics& graphics() {
        setRequiresRedraw();
        return graphics_;
    }
    const Graphics& graphics() const { return graphics_; }

    Rectangle vectorBounds() const override { return graphics_.bounds(); }
    void paintVector(cairo_t* cr) const override { graphics_.paint(cr); }
    std::uint64_t vectorVersion() const override { return graphics_.version(); }

protected:
    Rectangle localBounds() const override { return graphics_.bounds(); }
    void render(Painter& painter, const Matrix& toTarget, double alpha) const override;

private:
    Graphics graphics_;
};

}  // namespace rt

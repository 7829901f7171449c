/*
 * Hands the shape to the painter as vector content, unless empty.
 */
#include "runtime/display/Shape.hpp"

namespace rt {

void Shape::render(Painter& painter, const Matrix& toTarget, double alpha) const {
    if (!graphics_.empty()) painter.drawVector(*this, toTarget, float(alpha));
}

}  // namespace rt

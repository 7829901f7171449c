// Points, rectangles and 2D affine matrices of the display list.
#pragma once

#include <algorithm>
#include <cmath>

namespace rt {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Right and bottom edges are outside, so adjoining rectangles share no point: with x = 0 and
    // width 10, 0 is inside and 10 is not.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool contains(Point p) const { return contains(p.x, p.y); }
    bool operator==(const Rectangle&) const = default;

    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rectangle unite(const Rectangle& o) const {
        if (width <= 0 && height <= 0) return o;
        if (o.width <= 0 && o.height <= 0) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that merely touch have no intersection; the result is then all zeros, with no
        // position kept.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    // Negative amounts shrink, and the size may drop below zero: width 10 with dx = -6 gives -2,
    // which isEmpty reports as empty.
    Rectangle inflated(double dx, double dy) const { return {x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    Point transform(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point transform(double x, double y) const { return transform(Point{x, y}); }

    // This transform followed by `m`.
    Matrix then(const Matrix& m) const {
        // Order matters: scaling by 2 then translating by 10 takes x = 3 to 16, while the reverse
        // order gives 26.
        return {a * m.a + b * m.c,         a * m.b + b * m.d,         c * m.a + d * m.c,
                c * m.b + d * m.d,         tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    Matrix& translate(double x, double y) {
        tx += x;
        ty += y;
        return *this;
    }
    // Applied after the existing transform, so the translation is scaled too: tx = 10 scaled by 2
    // becomes 20.
    Matrix& scale(double sx, double sy) { return *this = then(scaling(sx, sy)); }
    Matrix& rotate(double radians) {
        double co = std::cos(radians), si = std::sin(radians);
        return *this = then(Matrix{co, si, -si, co, 0, 0});
    }
    double determinant() const { return a * d - b * c; }
    Matrix inverted() const {
        double det = determinant();
        // A collapsed matrix has no inverse. This avoids dividing by zero and sends every point to
        // (-tx, -ty).
        if (det == 0) return {0, 0, 0, 0, -tx, -ty};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The larger of the two axis scales: how many target pixels one local unit spans.
    double maxScale() const { return std::max(std::hypot(a, b), std::hypot(c, d)); }
    // The tolerance absorbs rounding left by rotations. A quarter turn returns false, although it
    // keeps edges parallel to the axes.
    bool isAxisAligned() const { return std::abs(b) < 1e-9 && std::abs(c) < 1e-9; }

    // The axis-aligned bounds of `r` after this transform.
    Rectangle transformRect(const Rectangle& r) const {
        // All four corners are needed because rotation or mirroring can make any of them the
        // extreme one. Mirroring x turns {0, 0, 10, 5} into {-10, 0, 10, 5}, so the width stays
        // positive.
        Point p[4] = {transform(r.x, r.y), transform(r.right(), r.y), transform(r.x, r.bottom()),
                      transform(r.right(), r.bottom())};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    bool operator==(const Matrix&) const = default;
};

}  // namespace rt

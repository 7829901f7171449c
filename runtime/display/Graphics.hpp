// Vector drawing, recorded and replayed with cairo: line style, fills, rectangles, round
// rectangles with elliptic corners, circles, ellipses, moves, lines and curves. Fills use
// the even-odd rule and close their outlines; lines are stroked over the fill.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display/Geometry.hpp"

typedef struct _cairo cairo_t;

namespace rt {

class Graphics {
public:
    void clear();
    // A thickness below 0 (or NaN) means no line; 0 is a hairline.
    void lineStyle(double thickness = -1, std::uint32_t color = 0, double alpha = 1);
    void beginFill(std::uint32_t color, double alpha = 1);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic curve through the control point to the anchor.
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    // Corners are quarter ellipses ellipseWidth x ellipseHeight (a negative or missing
    // height takes the width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = -1);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // A closed outline through the points (x0, y0, x1, y1, ...).
    void drawPolygon(const std::vector<Point>& points);

    // Bounds of everything drawn, lines included.
    Rectangle bounds() const;
    bool empty() const { return cmds_.empty(); }
    std::uint64_t version() const { return version_; }

    void paint(cairo_t* cr) const;

private:
    enum class Op { Move, Line, Curve, Close, Fill, EndFill, Line_Style };
    struct Cmd {
        Op op;
        double v[6];
        std::uint32_t color = 0;
    };
    void push(Cmd c);
    void include(double x, double y, double pad);

    std::vector<Cmd> cmds_;
    double penX_ = 0, penY_ = 0;
    double lineWidth_ = -1;
    bool hasBounds_ = false;
    double l_ = 0, t_ = 0, r_ = 0, b_ = 0;
    std::uint64_t version_ = 1;
};

}  // namespace rt

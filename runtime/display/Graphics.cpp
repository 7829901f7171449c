/*
 * Records drawing calls as a list of commands and replays them onto a cairo context. Lines and
 * curves also move a pen and widen a running box as they are recorded, so the bounds are known
 * without a replay, and larger shapes are built from the same moves, lines and cubic curves.
 * Replay gathers segments into groups that end where a fill starts or ends, then draws each
 * group's fill first and its strokes on top. A line style applies to the segments recorded after
 * it, so it has to be set before them.
 */
#include "runtime/display/Graphics.hpp"

#include <cairo.h>

#include <cmath>

namespace rt {

namespace {
constexpr double kKappa = 0.5522847498;  // cubic Bézier handle for a quarter ellipse
}

// The version rises once per command, not once per shape: a rectangle is a move, four lines and a
// close, which takes it from 1 to 7.
void Graphics::push(Cmd c) {
    cmds_.push_back(c);
    ++version_;
}

// The first point seeds all four edges; without that the box would stretch to stale or zero edges.
// A first point (10, 10) with pad 2 gives 8 to 12 on both axes.
void Graphics::include(double x, double y, double pad) {
    if (!hasBounds_) {
        l_ = r_ = x;
        t_ = b_ = y;
        hasBounds_ = true;
    }
    l_ = std::min(l_, x - pad);
    r_ = std::max(r_, x + pad);
    t_ = std::min(t_, y - pad);
    b_ = std::max(b_, y + pad);
}

// The version goes on rising instead of restarting, so a raster cached for an earlier drawing
// cannot match a later one by number.
void Graphics::clear() {
    cmds_.clear();
    hasBounds_ = false;
    lineWidth_ = -1;
    penX_ = penY_ = 0;
    ++version_;
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha) {
    // Written as a negation because comparisons with NaN are false: this way NaN becomes -1 too.
    if (!(thickness >= 0)) thickness = -1;
    lineWidth_ = thickness;
    push({Op::Line_Style, {thickness, alpha}, color});
}

void Graphics::beginFill(std::uint32_t color, double alpha) { push({Op::Fill, {alpha}, color}); }
void Graphics::endFill() { push({Op::EndFill, {}}); }

// A move alone leaves the bounds as they are; the line or curve that follows includes the start
// point.
void Graphics::moveTo(double x, double y) {
    penX_ = x;
    penY_ = y;
    push({Op::Move, {x, y}});
}

void Graphics::lineTo(double x, double y) {
    // Half the line's width on each side: width 6 pads by 3, a hairline counts as 1 and pads by
    // 0.5, no line pads by 0.
    double pad = lineWidth_ >= 0 ? std::max(lineWidth_, 1.0) / 2 : 0;
    include(penX_, penY_, pad);
    include(x, y, pad);
    penX_ = x;
    penY_ = y;
    push({Op::Line, {x, y}});
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    // Quadratic -> cubic.
    double c1x = penX_ + 2.0 / 3 * (cx - penX_), c1y = penY_ + 2.0 / 3 * (cy - penY_);
    // Each cubic handle lies two thirds of the way from its end point to the quadratic control
    // point. From pen (0, 0) through (30, 60) to (60, 0) the handles are (20, 40) and (40, 40),
    // and the curve is the same.
    double c2x = ax + 2.0 / 3 * (cx - ax), c2y = ay + 2.0 / 3 * (cy - ay);
    cubicCurveTo(c1x, c1y, c2x, c2y, ax, ay);
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    double pad = lineWidth_ >= 0 ? std::max(lineWidth_, 1.0) / 2 : 0;
    // Bounds from points on the curve: tight enough for layout, unlike the control points.
    double x0 = penX_, y0 = penY_;
    include(x0, y0, pad);
    // Starts at 1 because the start point is already in; i = 16 gives t = 1, the anchor itself.
    for (int i = 1; i <= 16; ++i) {
        double t = i / 16.0, u = 1 - t;
        double x = u * u * u * x0 + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * ax;
        double y = u * u * u * y0 + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * ay;
        include(x, y, pad);
    }
    penX_ = ax;
    penY_ = ay;
    push({Op::Curve, {c1x, c1y, c2x, c2y, ax, ay}});
}

void Graphics::drawRect(double x, double y, double w, double h) {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    lineTo(x, y);
    push({Op::Close, {}});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (eh < 0 || std::isnan(eh)) eh = ew;
    // Radii are half the ellipse, capped at half the rectangle so that opposite corners cannot
    // overlap: 100 x 20 with a 30 x 30 ellipse gives rx 15 and ry 10.
    double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2), ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) return drawRect(x, y, w, h);
    double kx = rx * kKappa, ky = ry * kKappa;
    double r = x + w, b = y + h;
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    cubicCurveTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    lineTo(r, b - ry);
    cubicCurveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(x + rx, b);
    cubicCurveTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    lineTo(x, y + ry);
    cubicCurveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    push({Op::Close, {}});
}

void Graphics::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius); }

void Graphics::drawEllipse(double x, double y, double w, double h) {
    // Four quarter curves, from the rightmost point through the bottom, left and top. A radius of
    // 10 puts the handles about 5.52 from the axis points.
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kKappa, ky = ry * kKappa;
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    push({Op::Close, {}});
}

void Graphics::drawPolygon(const std::vector<Point>& points) {
    if (points.empty()) return;
    moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
    lineTo(points[0].x, points[0].y);
    push({Op::Close, {}});
}

Rectangle Graphics::bounds() const {
    if (!hasBounds_) return {};
    return {l_, t_, r_ - l_, b_ - t_};
}

void Graphics::paint(cairo_t* cr) const {
    struct Style {
        double width = -1, alpha = 1;
        std::uint32_t color = 0;
    };
    struct Seg {
        Op op;
        // Points into the recorded command, which stays put because paint() does not change the
        // list.
        const double* v;
        Style style;
    };
    Style line;
    bool filling = false;
    double fillAlpha = 1;
    std::uint32_t fillColor = 0;
    std::vector<Seg> group;

    auto setColor = [&](std::uint32_t c, double a) {
        cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, a);
    };
    // Draws and empties the group. It reads the current fill state, so it must run before that
    // state is replaced.
    auto flush = [&] {
        if (group.empty()) return;
        if (filling) {
            cairo_new_path(cr);
            bool open = false;
            for (auto& s : group) {
                switch (s.op) {
                    case Op::Move:
                        // A new move closes the outline before it, so several outlines can share
                        // one fill.
                        if (open) cairo_close_path(cr);
                        cairo_move_to(cr, s.v[0], s.v[1]);
                        open = true;
                        break;
                    case Op::Line:
                        if (!open) cairo_move_to(cr, 0, 0), open = true;
                        cairo_line_to(cr, s.v[0], s.v[1]);
                        break;
                    case Op::Curve:
                        if (!open) cairo_move_to(cr, 0, 0), open = true;
                        cairo_curve_to(cr, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
                        break;
                    case Op::Close: cairo_close_path(cr), open = false; break;
                    default: break;
                }
            }
            // The group is filled as a single path, so a rectangle drawn inside another under the
            // same fill leaves a hole.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            setColor(fillColor, fillAlpha);
            cairo_fill(cr);
        }
        // Lines, each run of one style as one path so joins are drawn.
        double penX = 0, penY = 0, startX = 0, startY = 0;
        std::size_t i = 0;
        while (i < group.size()) {
            Style st = group[i].style;
            cairo_new_path(cr);
            // A run that begins in the middle of an outline picks up where the last one ended, so
            // changing the style between two lines leaves no gap.
            if (group[i].op != Op::Move) cairo_move_to(cr, penX, penY);
            std::size_t j = i;
            for (; j < group.size() && group[j].style.width == st.width && group[j].style.color == st.color &&
                   group[j].style.alpha == st.alpha;
                 ++j) {
                auto& s = group[j];
                if (s.op == Op::Move) {
                    cairo_move_to(cr, s.v[0], s.v[1]);
                    penX = startX = s.v[0];
                    penY = startY = s.v[1];
                } else if (s.op == Op::Line) {
                    cairo_line_to(cr, s.v[0], s.v[1]);
                    penX = s.v[0];
                    penY = s.v[1];
                } else if (s.op == Op::Curve) {
                    cairo_curve_to(cr, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
                    penX = s.v[4];
                    penY = s.v[5];
                } else if (s.op == Op::Close) {
                    cairo_close_path(cr);
                    penX = startX;
                    penY = startY;
                }
            }
            // Runs without a line still went through the loop above to keep the pen right; only
            // their stroke is left out, and the path is dropped below.
            if (st.width >= 0) {
                // A hairline stays one pixel wide at any scale.
                double w = st.width;
                if (w == 0) {
                    double ux = 1, uy = 0;
                    // Turns one device pixel into user units: at scale 4 the width becomes 0.25.
                    // The hypotenuse keeps this right under rotation.
                    cairo_device_to_user_distance(cr, &ux, &uy);
                    w = std::hypot(ux, uy);
                }
                cairo_set_line_width(cr, w);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                setColor(st.color, st.alpha);
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
            i = j;
        }
        group.clear();
    };

    cairo_save(cr);
    for (auto& c : cmds_) {
        switch (c.op) {
            case Op::Line_Style:
                // No flush here: each segment carries its own copy of the style, so one fill can
                // have edges of several styles.
                line = {c.v[0], c.v[1], c.color};
                break;
            case Op::Fill:
                flush();
                filling = true;
                fillColor = c.color;
                fillAlpha = c.v[0];
                break;
            case Op::EndFill:
                flush();
                filling = false;
                break;
            default: group.push_back({c.op, c.v, line}); break;
        }
    }
    // Draws what is left, including a fill that was never ended.
    flush();
    cairo_restore(cr);
}

}  // namespace rt

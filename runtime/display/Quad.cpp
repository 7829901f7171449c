/*
 * Keeps a rectangle's size and its corner colours and alphas, and turns them into four painter
 * vertices when drawn. Setters return early when nothing changes, so a redraw is requested only
 * for a visible difference in state.
 */
#include "runtime/display/Quad.hpp"

#include <algorithm>

#include "runtime/display/Painter.hpp"

namespace rt {

Quad::Quad(double width, double height, std::uint32_t color) : w_(width), h_(height) {
    colors_.fill(color & 0xFFFFFF);
}

void Quad::setColor(std::uint32_t rgb) {
    // Drops the top byte, so 0xFF112233 equals a stored 0x112233.
    rgb &= 0xFFFFFF;
    if (std::all_of(colors_.begin(), colors_.end(), [rgb](std::uint32_t c) { return c == rgb; })) return;
    colors_.fill(rgb);
    setRequiresRedraw();
}

void Quad::setVertexColor(int i, std::uint32_t rgb) {
    // The mask wraps the index into 0 to 3: 5 means corner 1.
    if (colors_[i & 3] == (rgb & 0xFFFFFF)) return;
    colors_[i & 3] = rgb & 0xFFFFFF;
    setRequiresRedraw();
}

void Quad::setVertexAlpha(int i, double a) {
    a = std::clamp(a, 0.0, 1.0);
    if (alphas_[i & 3] == a) return;
    alphas_[i & 3] = a;
    setRequiresRedraw();
}

void Quad::setSize(double w, double h) {
    if (w == w_ && h == h_) return;
    w_ = w;
    h_ = h;
    setRequiresRedraw();
}

void Quad::render(Painter& painter, const Matrix& toTarget, double alpha) const {
    renderQuad(painter, toTarget, alpha, nullptr, true);
}

void Quad::renderQuad(Painter& painter, const Matrix& m, double alpha, const Texture* texture,
                      bool smoothing) const {
    // Corner order of the painter: top-left, top-right, bottom-right, bottom-left.
    static constexpr int corner[4] = {0, 1, 3, 2};
    static constexpr float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const double px[4] = {0, w_, w_, 0}, py[4] = {0, 0, h_, h_};
    PaintVertex v[4];
    for (int i = 0; i < 4; ++i) {
        Point p = m.transform(px[i], py[i]);
        // Colours are stored row by row while the painter goes round the outline, so vertex 2, the
        // bottom-right, reads entry 3.
        std::uint32_t c = colors_[corner[i]];
        v[i] = {float(p.x),
                float(p.y),
                uv[i][0],
                uv[i][1],
                float((c >> 16) & 255) / 255.f,
                float((c >> 8) & 255) / 255.f,
                float(c & 255) / 255.f,
                float(alpha * alphas_[corner[i]])};
    }
    painter.drawQuad(v, texture, smoothing);
}

bool Quad::getNumberProperty(const std::string& name, double& out) const {
    if (name == "color") {
        // Reads the top-left corner only, whereas setting the property colours all four.
        out = colors_[0];
        return true;
    }
    return DisplayObject::getNumberProperty(name, out);
}

bool Quad::setNumberProperty(const std::string& name, double value) {
    if (name == "color") {
        setColor(std::uint32_t(value));
        return true;
    }
    return DisplayObject::setNumberProperty(name, value);
}

}  // namespace rt

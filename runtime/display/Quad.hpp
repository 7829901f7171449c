// A rectangle of colour, with a colour and alpha per corner (0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right).
#pragma once

#include <array>
#include <cstdint>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

class Quad : public DisplayObject {
public:
    explicit Quad(double width = 32, double height = 32, std::uint32_t color = 0xFFFFFF);

    std::uint32_t color() const { return colors_[0]; }
    void setColor(std::uint32_t rgb);
    std::uint32_t vertexColor(int i) const { return colors_[i & 3]; }
    void setVertexColor(int i, std::uint32_t rgb);
    double vertexAlpha(int i) const { return alphas_[i & 3]; }
    void setVertexAlpha(int i, double a);

    // The unscaled size; width()/height() include the scale.
    double quadWidth() const { return w_; }
    double quadHeight() const { return h_; }
    void setSize(double w, double h);

    bool getNumberProperty(const std::string& name, double& out) const override;
    bool setNumberProperty(const std::string& name, double value) override;

protected:
    Rectangle localBounds() const override { return {0, 0, w_, h_}; }
    bool isRectangular() const override { return true; }
    void render(Painter& painter, const Matrix& toTarget, double alpha) const override;
    // Draws the quad's corners with `texture`, for Image.
    void renderQuad(Painter& painter, const Matrix& toTarget, double alpha, const class Texture* texture,
                    bool smoothing) const;

private:
    double w_, h_;
    std::array<std::uint32_t, 4> colors_;
    std::array<double, 4> alphas_{1, 1, 1, 1};
};

}  // namespace rt

/*
 * Draws a picture stretched from nine texture pieces, and runs a list as a wheel whose middle row
 * is the selection. Padding of half the spare height above and below the rows makes scroll
 * position index * row height centre that row. A tap or drag only scrolls, and onScrollComplete
 * then selects the row. Selection by code goes the other way: setSelectedIndex keeps the row in
 * pending_, and draw moves the wheel there once nothing is scrolling.
 */
#include "runtime/controls/SpinnerList.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/controls/Theme.hpp"

namespace rt {

namespace {

// Copies a block of pixels into its own texture. Sizes below 1 become 1 and coordinates outside
// the source repeat its edge pixels, so an empty grid cell still yields a piece.
std::shared_ptr<Texture> cut(const Texture& tex, int x, int y, int w, int h) {
    auto& src = *tex.bitmap();
    w = std::max(1, w);
    h = std::max(1, h);
    auto bmp = std::make_shared<Bitmap>(w, h);
    for (int row = 0; row < h; ++row) {
        int sy = std::clamp(y + row, 0, src.height() - 1);
        for (int col = 0; col < w; ++col) {
            int sx = std::clamp(x + col, 0, src.width() - 1);
            bmp->data()[row * w + col] = src.data()[sy * src.width() + sx];
        }
    }
    bmp->markChanged();
    return Texture::fromBitmap(bmp, tex.scale());
}

}  // namespace

NineSliceImage::NineSliceImage(std::shared_ptr<Texture> texture, Rectangle grid)
    : texture_(std::move(texture)), grid_(grid) {
    if (!texture_) return;
    // The grid is in points, the bitmap in pixels: at scale 2, a grid from x 10 to 20 on a picture
    // 60 pixels wide cuts columns at 0, 20, 40 and 60.
    double s = texture_->scale();
    int W = texture_->nativeWidth(), H = texture_->nativeHeight();
    // Pixel columns and rows of the grid, kept inside the picture.
    int xs[4] = {0, std::clamp(int(std::round(grid.x * s)), 0, W), std::clamp(int(std::round(grid.right() * s)), 0, W), W};
    int ys[4] = {0, std::clamp(int(std::round(grid.y * s)), 0, H), std::clamp(int(std::round(grid.bottom() * s)), 0, H), H};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            auto& p = parts_[r * 3 + c];
            p = std::make_shared<Image>(cut(*texture_, xs[c], ys[r], xs[c + 1] - xs[c], ys[r + 1] - ys[r]));
            // Empty cells hold only the 1 x 1 filler from cut.
            p->setVisible(xs[c + 1] > xs[c] && ys[r + 1] > ys[r]);
            p->setTouchable(false);
            addChild(p);
        }
}

void NineSliceImage::draw() {
    if (!texture_) {
        saveMeasurements(0, 0);
        return;
    }
    saveMeasurements(texture_->width(), texture_->height());
    double tw = texture_->width(), th = texture_->height();
    double left = grid_.x, top = grid_.y;
    double right = std::max(0.0, tw - grid_.right()), bottom = std::max(0.0, th - grid_.bottom());
    double w = actualWidth(), h = actualHeight();
    // When the control is smaller than its corners, the corners share what there is.
    double kx = left + right > w && left + right > 0 ? w / (left + right) : 1;
    double ky = top + bottom > h && top + bottom > 0 ? h / (top + bottom) : 1;
    // With left and right of 20 each and a width of 30, kx is 0.75: the corners become 15 wide and
    // the centre 0.
    double cols[3] = {left * kx, std::max(0.0, w - (left + right) * kx), right * kx};
    double rows[3] = {top * ky, std::max(0.0, h - (top + bottom) * ky), bottom * ky};
    double y = 0;
    for (int r = 0; r < 3; ++r) {
        double x = 0;
        for (int c = 0; c < 3; ++c) {
            auto& p = parts_[r * 3 + c];
            p->setPosition(x, y);
            p->setSize(cols[c], rows[r]);
            x += cols[c];
        }
        y += rows[r];
    }
}

SpinnerList::SpinnerList() {
    hasElasticEdges = true;
    horizontalScrollPolicy = Policy::Off;
    scrollBarDisplayMode = ScrollBarMode::None;
    // Comes last so that the theme can override the settings above.
    if (auto* t = Theme::current()) t->styleSpinnerList(*this);
}

void SpinnerList::setSelectionOverlaySkin(std::shared_ptr<DisplayObject> skin) {
    if (overlay_) removeChild(overlay_.get());
    overlay_ = std::move(skin);
    if (overlay_) {
        overlay_->setTouchable(false);
        addChild(overlay_);
    }
    invalidate(Invalidation::SKIN);
}

// An index out of range becomes -1, for which draw silently picks the first row if there is one.
void SpinnerList::setSelectedIndex(int i, bool notify) {
    int n = dataProvider() ? dataProvider()->length() : 0;
    if (i < -1 || i >= n) i = -1;
    // A wheel still coasting would settle elsewhere and overwrite the choice made by code.
    if (isScrolling() && !isDragging()) {
        // Keeps onScrollComplete from selecting the row where the wheel happens to stop.
        settingByCode_ = true;
        stopScrolling();
        settingByCode_ = false;
    }
    pending_ = i;
    ListControl::setSelectedIndex(i, notify);
    invalidate(Invalidation::SELECTED);
}

void SpinnerList::onRendererTapped(int index) {
    if (!isSelectable || typicalItemHeight() <= 0) return;
    scrollToPosition(0, index * typicalItemHeight(), pageThrowDuration);
}

void SpinnerList::onScrollComplete() {
    if (settingByCode_) return;
    double ih = typicalItemHeight();
    int n = dataProvider() ? dataProvider()->length() : 0;
    if (ih <= 0 || n == 0) return;
    // Rows 40 high at position 118 give 2.95, so row 3; the clamp covers positions past either
    // end.
    int i = std::clamp(int(std::lround(verticalScrollPosition() / ih)), 0, n - 1);
    pending_ = -1;
    ListControl::setSelectedIndex(i);
}

void SpinnerList::draw() {
    // The padding needs the row height, which is read after the list has drawn, so new padding
    // takes a second pass. A height of 200 with rows of 40 gives 80.
    for (int pass = 0; pass < 2; ++pass) {
        ListControl::draw();
        double ih = typicalItemHeight();
        double pad = std::max(0.0, std::round((actualHeight() - ih) / 2));
        snapInterval = ih > 0 ? ih : NaN;
        if (layout()->paddingTop == pad && layout()->paddingBottom == pad) break;
        // The first and last items can reach the middle.
        layout()->paddingTop = layout()->paddingBottom = pad;
        invalidate(Invalidation::LAYOUT);
        resetRenderers();
    }
    double ih = typicalItemHeight();
    int n = dataProvider() ? dataProvider()->length() : 0;
    if (selectedIndex() < 0 && n > 0 && pending_ < 0) ListControl::setSelectedIndex(0, false);
    // A moving wheel is left alone; at rest it is realigned, with pending_ taking precedence over
    // the selection.
    if (!isScrolling() && !isDragging() && ih > 0) {
        int target = pending_ >= 0 ? pending_ : selectedIndex();
        if (target >= 0) {
            double v = target * ih;
            if (v != verticalScrollPosition()) setVerticalScrollPosition(v);
            pending_ = -1;
        }
    }
    if (overlay_ && ih > 0) {
        double y = std::round((actualHeight() - ih) / 2);
        sizeObject(*overlay_, actualWidth(), ih);
        overlay_->setPosition(0, y);
        setChildIndex(overlay_.get(), numChildren() - 1);
    }
}

}  // namespace rt

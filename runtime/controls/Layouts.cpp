/*
 * Computes where items stand and how large their content is, in two ways: layout() measures real
 * items, while the virtual methods work from an index and one item size without touching an item.
 * Rows and columns share linear(), which swaps the main and cross axis. The tiled layout derives
 * its columns anew through grid() in each virtual method, so their answers agree only when they
 * get the same n, item size and vw; its layout() places real items through them too. A NaN view
 * size means no limit that way.
 */
#include "runtime/controls/Layouts.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/controls/Control.hpp"

namespace rt {

namespace {

// A control is validated first so that its measured size is current, and its scale is included
// because that is the room it takes in its parent.
std::pair<double, double> sizeOf(const std::shared_ptr<DisplayObject>& o) {
    if (auto c = std::dynamic_pointer_cast<Control>(o)) {
        c->validate();
        return {c->actualWidth() * c->scaleX(), c->actualHeight() * c->scaleY()};
    }
    return {o->width(), o->height()};
}

// The wanted width is in the parent's units, so a control's own width is divided by its scale: 200
// at scaleX 2 sets 100. Validating at once lets the caller read the resulting size next.
void stretchWidth(const std::shared_ptr<DisplayObject>& o, double w) {
    if (auto c = std::dynamic_pointer_cast<Control>(o)) {
        c->setWidth(w / c->scaleX());
        c->validate();
    } else {
        o->setWidth(w);
    }
}

void stretchHeight(const std::shared_ptr<DisplayObject>& o, double h) {
    if (auto c = std::dynamic_pointer_cast<Control>(o)) {
        c->setHeight(h / c->scaleY());
        c->validate();
    } else {
        o->setHeight(h);
    }
}

// Room left before an item: a space of 100 and a size of 40 give 30 when centred and 60 at the far
// end. An item larger than the space gets a negative offset. Other values, "justify" among them,
// give 0, and the vertical direction takes "center" as well as "middle".
double alignOffset(const std::string& align, double space, double size, bool vertical) {
    if (align == (vertical ? "middle" : "center") || (vertical && align == "center")) return (space - size) / 2;
    if (align == (vertical ? "bottom" : "right")) return space - size;
    return 0;
}

// Items placed with their own offset along the main axis; shared by the row and column.
std::pair<double, double> linear(const Layout& l, const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                 double vh, bool vertical) {
    double padMainStart = vertical ? l.paddingTop : l.paddingLeft;
    double padMainEnd = vertical ? l.paddingBottom : l.paddingRight;
    double padCrossStart = vertical ? l.paddingLeft : l.paddingTop;
    double padCrossEnd = vertical ? l.paddingRight : l.paddingBottom;
    double viewMain = vertical ? vh : vw, viewCross = vertical ? vw : vh;
    const std::string& crossAlign = vertical ? l.horizontalAlign : l.verticalAlign;
    const std::string& mainAlign = vertical ? l.verticalAlign : l.horizontalAlign;
    double crossSpace = std::isnan(viewCross) ? NAN : viewCross - padCrossStart - padCrossEnd;
    if (crossAlign == "justify" && std::isnan(crossSpace)) {
        // Without a size the items are justified to the widest (or highest) of them.
        crossSpace = 0;
        for (auto& it : items) {
            auto [w, h] = sizeOf(it);
            crossSpace = std::max(crossSpace, vertical ? w : h);
        }
    }

    std::vector<std::pair<double, double>> sizes;
    double maxCross = 0, total = 0;
    for (auto& it : items) {
        // Stretching comes before measuring, because a new cross size can change the main size
        // (wrapped text grows lower when wider) and the total below sums the main sizes.
        if (crossAlign == "justify" && !std::isnan(crossSpace)) {
            if (vertical) stretchWidth(it, crossSpace);
            else stretchHeight(it, crossSpace);
        }
        auto [w, h] = sizeOf(it);
        sizes.push_back({w, h});
        double m = vertical ? h : w, c = vertical ? w : h;
        maxCross = std::max(maxCross, c);
        total += m;
    }
    if (!items.empty()) total += l.gap * double(items.size() - 1);
    double contentMain = padMainStart + total + padMainEnd;
    double start = padMainStart;
    // Only left-over room is shared out; content longer than the view starts at its padding.
    // Heights 20 and 30 with gap 10 and padding 5 at both ends make 70, so in a view of 100
    // "middle" adds 15 and the items stand at 20 and 50.
    if (!std::isnan(viewMain) && contentMain < viewMain) start += alignOffset(mainAlign, viewMain - contentMain, 0, vertical);
    // An item wider than the view widens the content, and the others are then aligned within that
    // larger space.
    double crossTotal = std::isnan(crossSpace) ? maxCross : std::max(crossSpace, maxCross);
    double pos = start;
    for (size_t i = 0; i < items.size(); ++i) {
        auto [w, h] = sizes[i];
        double m = vertical ? h : w, c = vertical ? w : h;
        // The flag is reversed because the cross axis runs the other way: a column aligns its
        // items horizontally.
        double cross = padCrossStart + alignOffset(crossAlign, crossTotal, c, !vertical);
        // Only the placed position is rounded; pos keeps its fraction, so rounding errors do not
        // add up along the items.
        if (vertical) items[i]->setPosition(std::round(cross), std::round(pos));
        else items[i]->setPosition(std::round(pos), std::round(cross));
        pos += m + l.gap;
    }
    double contentCross = padCrossStart + crossTotal + padCrossEnd;
    if (vertical) return {contentCross, contentMain};
    return {contentMain, contentCross};
}

}  // namespace

std::pair<double, double> VerticalLayout::layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                                 double vh) {
    return linear(*this, items, vw, vh, true);
}

// Justified items fill a known view width, so the content is exactly vw wide. Gaps stand only
// between items: 3 items of 20 with gap 5 need 70 before padding, and no items need the padding
// alone.
std::pair<double, double> VerticalLayout::virtualContentSize(int n, double itemW, double itemH, double vw, double) {
    double w = justifiesItemWidth() && !std::isnan(vw) ? vw : paddingLeft + itemW + paddingRight;
    double h = paddingTop + paddingBottom + n * itemH + std::max(0, n - 1) * gap;
    return {w, h};
}

Rectangle VerticalLayout::virtualItemRect(int i, int, double itemW, double itemH, double vw, double) {
    double w = justifiesItemWidth() && !std::isnan(vw) ? vw - paddingLeft - paddingRight : itemW;
    double x = paddingLeft;
    if (!std::isnan(vw) && !justifiesItemWidth()) x += alignOffset(horizontalAlign, vw - paddingLeft - paddingRight, w, false);
    return {x, paddingTop + i * (itemH + gap), w, itemH};
}

// The range is half-open and includes partly visible items: height 20 and gap 5 make a step of 25,
// so without padding a view from 30 to 80 gives {1, 4}. The clamp covers scrolling past either
// end. A step of zero or less cannot be used as a divisor, so all items are reported.
std::pair<int, int> VerticalLayout::virtualVisibleRange(int n, double, double itemH, double, double,
                                                        const Rectangle& view) {
    double step = itemH + gap;
    if (n <= 0 || step <= 0) return {0, n};
    int first = int(std::floor((view.y - paddingTop) / step));
    int last = int(std::ceil((view.bottom() - paddingTop) / step));
    return {std::clamp(first, 0, n), std::clamp(last, 0, n)};
}

std::pair<double, double> HorizontalLayout::layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                                   double vh) {
    return linear(*this, items, vw, vh, false);
}

std::pair<double, double> HorizontalLayout::virtualContentSize(int n, double itemW, double itemH, double, double) {
    return {paddingLeft + paddingRight + n * itemW + std::max(0, n - 1) * gap, paddingTop + itemH + paddingBottom};
}

Rectangle HorizontalLayout::virtualItemRect(int i, int, double itemW, double itemH, double, double) {
    return {paddingLeft + i * (itemW + gap), paddingTop, itemW, itemH};
}

std::pair<int, int> HorizontalLayout::virtualVisibleRange(int n, double itemW, double, double, double,
                                                          const Rectangle& view) {
    double step = itemW + gap;
    if (n <= 0 || step <= 0) return {0, n};
    int first = int(std::floor((view.x - paddingLeft) / step));
    int last = int(std::ceil((view.right() - paddingLeft) / step));
    return {std::clamp(first, 0, n), std::clamp(last, 0, n)};
}

int TiledRowsLayout::columnsFor(double vw, double tw) const {
    if (requestedColumnCount > 0) {
        if (std::isnan(vw)) return requestedColumnCount;
        // As many as asked for, but no more than fit.
        int fit = int(std::floor((vw - paddingLeft - paddingRight + horizontalGap) / (tw + horizontalGap)));
        return std::max(1, std::min(requestedColumnCount, std::max(fit, 1)));
    }
    if (std::isnan(vw) || tw + horizontalGap <= 0) return 1;
    // One gap is added to the width because the last column has none after it: 320 wide with tiles
    // of 100 and gap 10 gives 330 / 110 = 3 columns.
    return std::max(1, int(std::floor((vw - paddingLeft - paddingRight + horizontalGap) / (tw + horizontalGap))));
}

TiledRowsLayout::Grid TiledRowsLayout::grid(int n, double itemW, double itemH, double vw) const {
    Grid g;
    g.tw = itemW;
    g.th = itemH;
    if (useSquareTiles) g.tw = g.th = std::max(itemW, itemH);
    g.cols = columnsFor(vw, g.tw);
    // Columns are cut to the number of items so that alignment spreads the tiles that exist, not
    // empty places. The count stays at least 1, which the divisions by cols rely on.
    if (n > 0) g.cols = std::min(g.cols, std::max(1, n));
    g.hgap = horizontalGap;
    g.x0 = paddingLeft;
    if (!std::isnan(vw)) {
        double inner = vw - paddingLeft - paddingRight;
        double used = g.cols * g.tw + (g.cols - 1) * horizontalGap;
        // Justifying widens the gaps but never below horizontalGap: an inner width of 320 with 3
        // tiles of 100 gives gaps of 10. A single column has no gap to widen and is centred
        // instead.
        if (horizontalAlign == "justify" && g.cols > 1) g.hgap = std::max(horizontalGap, (inner - g.cols * g.tw) / (g.cols - 1));
        else if (horizontalAlign == "justify") g.x0 += (inner - g.tw) / 2;
        else g.x0 += alignOffset(horizontalAlign, inner, used, false);
    }
    return g;
}

std::pair<double, double> TiledRowsLayout::virtualContentSize(int n, double itemW, double itemH, double vw, double) {
    Grid g = grid(n, itemW, itemH, vw);
    // Rounds up so that a part-filled row counts: 7 items in 3 columns make 3 rows.
    int rows = n <= 0 ? 0 : (n + g.cols - 1) / g.cols;
    double w = std::isnan(vw) ? paddingLeft + g.cols * g.tw + (g.cols - 1) * g.hgap + paddingRight : vw;
    double h = paddingTop + rows * g.th + std::max(0, rows - 1) * verticalGap + paddingBottom;
    return {w, h};
}

Rectangle TiledRowsLayout::virtualItemRect(int i, int n, double itemW, double itemH, double vw, double) {
    Grid g = grid(n, itemW, itemH, vw);
    int row = i / g.cols, col = i % g.cols;
    return {g.x0 + col * (g.tw + g.hgap), paddingTop + row * (g.th + verticalGap), g.tw, g.th};
}

// Finds whole rows and turns them into item indices: with 3 columns, rows 1 and 2 are the items
// {3, 9}, cut at n when the last row is short.
std::pair<int, int> TiledRowsLayout::virtualVisibleRange(int n, double itemW, double itemH, double vw, double,
                                                         const Rectangle& view) {
    Grid g = grid(n, itemW, itemH, vw);
    double step = g.th + verticalGap;
    if (n <= 0 || step <= 0) return {0, n};
    int firstRow = int(std::floor((view.y - paddingTop) / step));
    int lastRow = int(std::ceil((view.bottom() - paddingTop) / step));
    return {std::clamp(firstRow * g.cols, 0, n), std::clamp(lastRow * g.cols, 0, n)};
}

// Moves nothing and measures from the origin: an item at x 30 that is 50 wide needs 80. Null
// entries and hidden items do not count.
std::pair<double, double> AnchorLayout::layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double,
                                               double) {
    double w = 0, h = 0;
    for (auto& o : items) {
        if (!o || !o->visible()) continue;
        auto [iw, ih] = sizeOf(o);
        w = std::max(w, o->x() + iw);
        h = std::max(h, o->y() + ih);
    }
    return {w + paddingRight, h + paddingBottom};
}

// Virtually every item stands at the origin; nothing is placed by index.
std::pair<double, double> AnchorLayout::virtualContentSize(int n, double itemW, double itemH, double, double) {
    return n > 0 ? std::pair{itemW, itemH} : std::pair{0.0, 0.0};
}

Rectangle AnchorLayout::virtualItemRect(int, int, double itemW, double itemH, double, double) {
    return {0, 0, itemW, itemH};
}

std::pair<int, int> AnchorLayout::virtualVisibleRange(int n, double, double, double, double, const Rectangle&) {
    return {0, std::max(0, n)};
}

// Takes two passes, since the largest item must be known before the first tile can be placed.
// Tiles come from virtualItemRect(), so real items stand in the same grid that the virtual methods
// describe for that item size.
std::pair<double, double> TiledRowsLayout::layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                                  double vh) {
    double mw = 0, mh = 0;
    std::vector<std::pair<double, double>> sizes;
    for (auto& it : items) {
        sizes.push_back(sizeOf(it));
        mw = std::max(mw, sizes.back().first);
        mh = std::max(mh, sizes.back().second);
    }
    int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        Rectangle r = virtualItemRect(i, n, mw, mh, vw, vh);
        auto [w, h] = sizes[i];
        double x = r.x + alignOffset(tileHorizontalAlign, r.width, w, false);
        double y = r.y + alignOffset(tileVerticalAlign, r.height, h, true);
        items[i]->setPosition(std::round(x), std::round(y));
    }
    return virtualContentSize(n, mw, mh, vw, vh);
}

}  // namespace rt

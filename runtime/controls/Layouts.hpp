// Layouts place the items of a container or list. Each can also place items it has not
// got, from their index and a typical item size, which is what lets a list build only the
// renderers that are in view.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

class Layout {
public:
    virtual ~Layout() = default;

    double gap = 0;
    double paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
    void setPadding(double p) { paddingTop = paddingRight = paddingBottom = paddingLeft = p; }
    // "left", "center", "right", "justify" / "top", "middle", "bottom", "justify".
    std::string horizontalAlign = "left";
    std::string verticalAlign = "top";

    // Places `items` in a view of width vw and height vh (NaN: no limit that way) and
    // returns the size of the content.
    virtual std::pair<double, double> layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                             double vh) = 0;

    // Virtual placement with every item itemW x itemH: the content size for n items, the
    // rectangle of item i, and the items that a scroll rectangle shows.
    virtual std::pair<double, double> virtualContentSize(int n, double itemW, double itemH, double vw, double vh) = 0;
    virtual Rectangle virtualItemRect(int i, int n, double itemW, double itemH, double vw, double vh) = 0;
    virtual std::pair<int, int> virtualVisibleRange(int n, double itemW, double itemH, double vw, double vh,
                                                    const Rectangle& view) = 0;
    // Whether items are stretched across the width (the list then sizes renderers so).
    virtual bool justifiesItemWidth() const { return false; }
};

class VerticalLayout : public Layout {
public:
    std::pair<double, double> layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                     double vh) override;
    std::pair<double, double> virtualContentSize(int n, double itemW, double itemH, double vw, double vh) override;
    Rectangle virtualItemRect(int i, int n, double itemW, double itemH, double vw, double vh) override;
    std::pair<int, int> virtualVisibleRange(int n, double itemW, double itemH, double vw, double vh,
                                            const Rectangle& view) override;
    bool justifiesItemWidth() const override { return horizontalAlign == "justify"; }
};

class HorizontalLayout : public Layout {
public:
    std::pair<double, double> layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                     double vh) override;
    std::pair<double, double> virtualContentSize(int n, double itemW, double itemH, double vw, double vh) override;
    Rectangle virtualItemRect(int i, int n, double itemW, double itemH, double vw, double vh) override;
    std::pair<int, int> virtualVisibleRange(int n, double itemW, double itemH, double vw, double vh,
                                            const Rectangle& view) override;
};

// Items stay where the code puts them (no item carries anchors); the content is measured
// to the items' extent, so a container of freely placed widgets still knows its size.
class AnchorLayout : public Layout {
public:
    std::pair<double, double> layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                     double vh) override;
    std::pair<double, double> virtualContentSize(int n, double itemW, double itemH, double vw, double vh) override;
    Rectangle virtualItemRect(int i, int n, double itemW, double itemH, double vw, double vh) override;
    std::pair<int, int> virtualVisibleRange(int n, double itemW, double itemH, double vw, double vh,
                                            const Rectangle& view) override;
};

// Rows of tiles, left to right then top to bottom. horizontalAlign "justify" spreads the
// columns over the whole width; tileHorizontalAlign/tileVerticalAlign place an item in its
// tile. Without square tiles a tile is as wide as the widest item and as high as the
// highest.
class TiledRowsLayout : public Layout {
public:
    int requestedColumnCount = 0;  // 0: as many as fit
    int requestedRowCount = 0;
    double horizontalGap = 0, verticalGap = 0;
    bool useSquareTiles = true;
    std::string tileHorizontalAlign = "center";
    std::string tileVerticalAlign = "middle";

    std::pair<double, double> layout(const std::vector<std::shared_ptr<DisplayObject>>& items, double vw,
                                     double vh) override;
    std::pair<double, double> virtualContentSize(int n, double itemW, double itemH, double vw, double vh) override;
    Rectangle virtualItemRect(int i, int n, double itemW, double itemH, double vw, double vh) override;
    std::pair<int, int> virtualVisibleRange(int n, double itemW, double itemH, double vw, double vh,
                                            const Rectangle& view) override;

    // Columns used for a view of width vw with tiles tw wide.
    int columnsFor(double vw, double tw) const;

private:
    struct Grid {
        int cols = 1;
        double tw = 0, th = 0, hgap = 0, x0 = 0;
    };
    Grid grid(int n, double itemW, double itemH, double vw) const;
};

}  // namespace rt

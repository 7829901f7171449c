// Scrolling: a view port (any control) shown through a clipped area that the finger drags,
// with momentum after a fling, elastic edges that bounce back, optional snapping to pages,
// scroll policies per axis and fixed or floating scroll bars. A drag that moves less than
// kTapThreshold stays a tap for the content; once it moves further the scroller takes the
// touch, so buttons under it do not trigger.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "runtime/controls/Control.hpp"
#include "runtime/controls/Layouts.hpp"
#include "runtime/display/Quad.hpp"

namespace rt {

// What a scroller scrolls: its actual size is the content size; the scroller tells it the
// visible size and where it is scrolled to (lists build renderers from that).
class ViewPort : public Control {
public:
    double visibleWidth() const { return visibleW_; }
    double visibleHeight() const { return visibleH_; }
    void setVisibleSize(double w, double h);
    double scrollX() const { return scrollX_; }
    double scrollY() const { return scrollY_; }
    virtual void setScroll(double x, double y);
    // Only what shows through the scroller's clip can be touched.
    std::shared_ptr<DisplayObject> hitTest(Point local) override;

private:
    double visibleW_ = NaN, visibleH_ = NaN, scrollX_ = 0, scrollY_ = 0;
};

// A control that places its items with a layout (a row, a column, tiles).
class LayoutGroup : public ViewPort {
public:
    LayoutGroup();
    std::shared_ptr<Layout> layout;
    void setLayout(std::shared_ptr<Layout> l) {
        layout = std::move(l);
        invalidate(Invalidation::LAYOUT);
    }
    void addItem(const std::shared_ptr<DisplayObject>& item);
    void addItemAt(const std::shared_ptr<DisplayObject>& item, int index);
    void removeItem(const DisplayObject* item);
    void removeAllItems();
    int numItems() const { return int(items_.size()); }
    std::shared_ptr<DisplayObject> getItemAt(int i) const;
    const std::vector<std::shared_ptr<DisplayObject>>& items() const { return items_; }

protected:
    void draw() override;

private:
    std::vector<std::shared_ptr<DisplayObject>> items_;
    std::map<const DisplayObject*, ScopedListener> resizeListeners_;
};

class Scroller : public Control {
public:
    enum class Policy { Auto, On, Off };
    enum class ScrollBarMode { None, Fixed, Float };

    Scroller();
    ~Scroller() override;

    Policy horizontalScrollPolicy = Policy::Auto;
    Policy verticalScrollPolicy = Policy::Auto;
    ScrollBarMode scrollBarDisplayMode = ScrollBarMode::Float;
    bool snapToPages = false;
    // When set, a released drag or fling coasts as usual but comes to rest on a multiple of
    // this (a wheel of rows); pages snap one page per fling instead.
    double snapInterval = NaN;
    bool hasElasticEdges = true;
    double elasticity = 0.33;
    // Per millisecond: how much of a fling's speed is kept.
    double decelerationRate = 0.998;
    double pageThrowDuration = 0.5;
    double elasticSnapDuration = 0.5;
    // NaN: a page is the visible size.
    double pageWidth = NaN, pageHeight = NaN;
    double scrollBarThickness = 4;
    std::uint32_t scrollBarColor = 0xFFFFFF;
    double scrollBarAlpha = 0.5;

    void setPolicies(Policy h, Policy v) {
        horizontalScrollPolicy = h;
        verticalScrollPolicy = v;
        invalidate(Invalidation::SCROLL);
    }
    void setBackgroundSkin(std::shared_ptr<DisplayObject> s);
    const std::shared_ptr<DisplayObject>& backgroundSkin() const { return background_; }

    double horizontalScrollPosition() const { return h_; }
    double verticalScrollPosition() const { return v_; }
    // Programmatic scrolling stops a drag or fling and keeps within the content.
    void setHorizontalScrollPosition(double p);
    void setVerticalScrollPosition(double p);
    double maxHorizontalScrollPosition() const { return maxH_; }
    double maxVerticalScrollPosition() const { return maxV_; }
    // Animated scroll (duration in seconds; 0 jumps).
    void scrollToPosition(double h, double v, double seconds = 0.5);
    void scrollToPageIndex(int hPage, int vPage, double seconds = 0.5);
    int horizontalPageIndex() const;
    int verticalPageIndex() const;
    int horizontalPageCount() const;
    int verticalPageCount() const;
    void stopScrolling();
    bool isScrolling() const { return scrolling_; }
    bool isDragging() const { return dragging_; }

    const std::shared_ptr<ViewPort>& viewPort() const { return viewPort_; }
    const std::shared_ptr<Quad>& verticalScrollBar() const { return vBar_; }
    const std::shared_ptr<Quad>& horizontalScrollBar() const { return hBar_; }

protected:
    void setViewPort(std::shared_ptr<ViewPort> vp);
    void draw() override;
    double pageW() const;
    double pageH() const;
    // Called when a scroll (drag, fling or animation) settles.
    virtual void onScrollComplete() {}

private:
    void onTouch(TouchEvent& e);
    void onFrame();
    void listenForFrames();
    void stopFrames();
    void applyPositions();
    void setPositions(double h, double v);
    void startScrolling();
    void completeScroll();
    void finishDrag();
    void animateTo(double h, double v, double seconds);
    void updateBars();
    bool canScrollH() const;
    bool canScrollV() const;
    double elastic(double p, double max) const;

    std::shared_ptr<ViewPort> viewPort_;
    std::shared_ptr<Quad> clip_, vBar_, hBar_, hitArea_;
    std::shared_ptr<DisplayObject> background_;
    double h_ = 0, v_ = 0, maxH_ = 0, maxV_ = 0;
    bool scrolling_ = false, dragging_ = false;
    int touchId_ = -1;
    Point start_;
    double startH_ = 0, startV_ = 0;
    struct Sample {
        double ms;
        Point p;
    };
    std::deque<Sample> samples_;
    // Fling.
    bool throwing_ = false;
    double velH_ = 0, velV_ = 0;  // px per ms
    // Animation.
    bool animating_ = false;
    double fromH_ = 0, fromV_ = 0, toH_ = 0, toV_ = 0, animStartMs_ = 0, animMs_ = 0;
    double lastFrameMs_ = -1;
    ListenerId frameListener_ = 0;
    ScopedListener viewPortResize_;
};

// A scroller over a LayoutGroup: add items, give it a layout.
class ScrollContainer : public Scroller {
public:
    ScrollContainer();
    const std::shared_ptr<LayoutGroup>& content() const { return group_; }
    void setLayout(std::shared_ptr<Layout> l) { group_->setLayout(std::move(l)); }
    void addItem(const std::shared_ptr<DisplayObject>& item) { group_->addItem(item); }
    void removeItem(const DisplayObject* item) { group_->removeItem(item); }
    int numItems() const { return group_->numItems(); }
    std::shared_ptr<DisplayObject> getItemAt(int i) const { return group_->getItemAt(i); }

private:
    std::shared_ptr<LayoutGroup> group_;
};

}  // namespace rt

// The base of everything on the display list: position, scale, rotation (radians), alpha,
// visibility, pivot, touchability, a mask and filters. Events bubble along the parents.
// Display objects are shared: a container owns its children, callbacks hold weak_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/PropertyTarget.hpp"
#include "runtime/display/Geometry.hpp"

namespace rt {

class DisplayObjectContainer;
class Stage;
class Painter;
class Filter;
class Texture;

class DisplayObject : public EventDispatcher,
                      public PropertyTarget,
                      public std::enable_shared_from_this<DisplayObject> {
public:
    // Event types dispatched by the display list.
    static constexpr const char* ADDED = "added";                    // bubbles
    static constexpr const char* REMOVED = "removed";                // bubbles
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";    // to every object of the subtree
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";

    DisplayObject();
    ~DisplayObject() override;

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    bool visible() const { return visible_; }
    bool touchable() const { return touchable_; }
    const std::string& name() const { return name_; }

    void setX(double v);
    void setY(double v);
    void setPosition(double px, double py);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);
    void setRotation(double radians);
    void setAlpha(double v);  // kept within 0..1
    void setPivotX(double v);
    void setPivotY(double v);
    void setVisible(bool v);
    void setTouchable(bool v) { touchable_ = v; }
    void setName(std::string n) { name_ = std::move(n); }
    // The hand cursor over this object on the desktop.
    bool useHandCursor() const { return handCursor_; }
    void setUseHandCursor(bool v) { handCursor_ = v; }

    // Size of the bounds in the parent's coordinates; setting it changes the scale.
    double width() const;
    double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    DisplayObjectContainer* parent() const { return parent_; }
    // The topmost ancestor (this object when it has no parent).
    const DisplayObject* root() const;
    // The stage this object is on, or null.
    Stage* stage() const;
    bool isOnStage() const { return stage() != nullptr; }
    void removeFromParent();

    // Local -> parent transform.
    Matrix transformationMatrix() const;
    // Local -> targetSpace transform; null means the root's space.
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // Bounds in targetSpace (null: the root's space). Local content bounds for `this`.
    virtual Rectangle getBounds(const DisplayObject* targetSpace) const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    // The object under a local point, honouring visibility, touchability and masks.
    virtual std::shared_ptr<DisplayObject> hitTest(Point local);

    // A mask clips this object to the mask's shape: a Quad clips to its rectangle, any
    // other object to its drawn pixels. A mask with a parent is placed by its own place
    // in the tree (and is not drawn); one without is in this object's coordinates.
    void setMask(std::shared_ptr<DisplayObject> mask);
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    bool isMask() const { return !maskOf_.expired(); }

    // Filters apply in order to the rendered object (colour matrix, glow, drop shadow).
    void setFilters(std::vector<std::shared_ptr<Filter>> filters);
    void setFilter(std::shared_ptr<Filter> filter);
    const std::vector<std::shared_ptr<Filter>>& filters() const { return filters_; }

    // Renders this object with `toTarget` as its whole transform.
    void renderAt(Painter& painter, const Matrix& toTarget, double alpha) const;

    // Changes whenever this object or anything below it changes how it looks.
    std::uint64_t version() const { return version_; }
    // Marks this object and its ancestors as changed.
    void setRequiresRedraw();

    // For a retained target that redraws only what changed: adds the target rectangles
    // whose pixels changed since the last call (where each changed object was drawn and
    // where it is now) and takes the tree as drawn. `toTarget` is this object's whole
    // transform, as for renderAt(). True when this object itself changed (not only
    // something inside it): its whole area is in `out`.
    bool collectDamage(const Matrix& toTarget, std::vector<Rectangle>& out);

    // "x", "y", "scaleX", "scaleY", "scale", "rotation", "alpha", "pivotX", "pivotY",
    // "width", "height", "visible" (0 or 1).
    bool getNumberProperty(const std::string& name, double& out) const override;
    bool setNumberProperty(const std::string& name, double value) override;

    EventDispatcher* eventParent() const override;

    std::shared_ptr<DisplayObject> sharedFromThis() { return shared_from_this(); }

protected:
    // Draws the object's own content with the full transform given.
    virtual void render(Painter& painter, const Matrix& toTarget, double alpha) const;
    // Content bounds in local coordinates (leaves); empty by default.
    virtual Rectangle localBounds() const { return {}; }
    // True when the object draws exactly its bounds (a mask of it is a clip rectangle).
    virtual bool isRectangular() const { return false; }
    // Called when the object joins or leaves a stage; containers pass it down.
    virtual void broadcastStage(bool added);

private:
    friend class DisplayObjectContainer;
    // A change of this object's own placement, opacity or visibility: what it shows stays
    // the same, so its cached layer does not need redrawing (its ancestors' looks change).
    void placementChanged();
    // `self`: this object's own looks or placement changed, not only its children.
    void markChanged(bool ownPixels, bool self = true);
    // Takes this subtree as drawn with `toTarget`; returns the target area it covers.
    Rectangle refreshDrawn(const Matrix& toTarget);
    Rectangle ownArea(const Matrix& toTarget) const;
    Rectangle maskArea(const Matrix& toTarget) const;  // where the mask lets pixels through
    void renderLayer(Painter& painter, const Matrix& toTarget, double alpha) const;
    bool hitsMask(Point local) const;
    Matrix maskToTarget(const Matrix& ownToTarget) const;

    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1, pivotX_ = 0, pivotY_ = 0;
    bool visible_ = true, touchable_ = true, handCursor_ = false;
    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
    std::shared_ptr<DisplayObject> mask_;
    std::weak_ptr<DisplayObject> maskOf_;
    std::vector<std::shared_ptr<Filter>> filters_;
    std::uint64_t version_;
    std::uint64_t pixelsVersion_;  // like version_, but not moved by placementChanged()
    std::uint64_t ownVersion_;     // like version_, but not moved by changes of the children

    // What collectDamage() last took as drawn: versions, the target area covered, and the
    // areas of children removed since.
    struct Drawn {
        std::uint64_t version = 0, ownVersion = 0;
        Rectangle area;
        std::vector<Rectangle> removed;
    };
    Drawn drawn_;

    // Cached raster of this object when it has filters or a pixel mask.
    struct Layer {
        std::shared_ptr<Texture> texture;
        std::uint64_t version = 0, maskVersion = 0;
        Matrix linear;  // the transform it was drawn with, translation aside
        Rectangle rect; // target rectangle at the time, relative to the translation
        Matrix maskPlace; // a mask in the tree: its transform into this object's space
        double offX = 0, offY = 0;
    };
    mutable Layer layer_;
};

// Counters for tests and benchmarks: rasterising belongs to building views, not frames.
struct DisplayStats {
    std::uint64_t rasterisations = 0;  // vector content, filter and mask layers redrawn
    std::uint64_t uploads = 0;         // bitmaps copied to the GPU
    std::uint64_t quads = 0;           // quads submitted
    std::uint64_t drawCalls = 0;       // batches handed to the renderer (one per texture run)
};
DisplayStats& displayStats();

}  // namespace rt

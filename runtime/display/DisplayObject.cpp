/*
 * Places, measures, hit-tests and draws a node of the display tree, and tracks what has to be
 * drawn again. Changes of looks or placement go through markChanged(), which writes a fresh stamp
 * from one shared counter up the parent chain. renderAt() draws directly, inside a clip rectangle,
 * or through a cached raster whose stored stamps tell renderLayer() whether it still fits.
 * collectDamage() compares stamps with the record in drawn_, reports old and new areas, and renews
 * that record.
 */
#include "runtime/display/DisplayObject.hpp"

#include <cmath>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/CairoPainter.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/Painter.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

namespace {
// Shared by all display objects, so a stamp is not handed out twice. It is raised before use, so
// the first stamp is 1 and the zeros in a new Drawn or Layer match no object.
std::uint64_t g_version = 0;
}

DisplayStats& displayStats() {
    static DisplayStats s;
    return s;
}

DisplayObject::DisplayObject() : version_(++g_version), pixelsVersion_(version_), ownVersion_(version_) {}

DisplayObject::~DisplayObject() = default;

void DisplayObject::setRequiresRedraw() { markChanged(true); }

void DisplayObject::placementChanged() { markChanged(false); }

// Ancestors get a new pixelsVersion_ even for a mere move, since where a child sits is part of
// their picture. If the counter is at 41 and a child's x changes, the child gets version_ and
// ownVersion_ 42 and keeps its pixelsVersion_, while its parent gets version_ and pixelsVersion_
// 42 and keeps its ownVersion_.
void DisplayObject::markChanged(bool ownPixels, bool self) {
    std::uint64_t v = ++g_version;
    if (self) ownVersion_ = v;
    for (DisplayObject* o = this; o; o = o->parent_) {
        o->version_ = v;
        if (o != this || ownPixels) o->pixelsVersion_ = v;
        // A mask may hang elsewhere in the tree or nowhere, so walking up the parents alone need
        // not reach the object it masks.
        if (auto owner = o->maskOf_.lock()) owner->setRequiresRedraw();
    }
}

#define RT_SETTER(fn, field)         \
    void DisplayObject::fn(double v) { \
        if (field == v) return;        \
        field = v;                     \
        placementChanged();            \
    }
RT_SETTER(setX, x_)
RT_SETTER(setY, y_)
RT_SETTER(setScaleX, scaleX_)
RT_SETTER(setScaleY, scaleY_)
RT_SETTER(setRotation, rotation_)
RT_SETTER(setPivotX, pivotX_)
RT_SETTER(setPivotY, pivotY_)
#undef RT_SETTER

void DisplayObject::setPosition(double px, double py) {
    setX(px);
    setY(py);
}

void DisplayObject::setScale(double v) {
    setScaleX(v);
    setScaleY(v);
}

void DisplayObject::setAlpha(double v) {
    // Clamping comes before the comparison: 1.7 on an opaque object becomes 1 and counts as no
    // change.
    if (!(v >= 0)) v = 0;  // NaN too
    if (v > 1) v = 1;
    if (alpha_ == v) return;
    alpha_ = v;
    placementChanged();
}

void DisplayObject::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    placementChanged();
}

double DisplayObject::width() const { return getBounds(parent_ ? parent_ : nullptr).width; }
double DisplayObject::height() const { return getBounds(parent_ ? parent_ : nullptr).height; }

// Scales by the ratio of wanted to current width: at scaleX 2 and width 100, asking for 50 gives
// scaleX 1. A scale of 0 leaves no ratio to work with, so it becomes 1 first.
void DisplayObject::setWidth(double w) {
    if (scaleX_ == 0) setScaleX(1);
    double cur = width();
    if (cur != 0) setScaleX(scaleX_ * w / cur);
}

void DisplayObject::setHeight(double h) {
    if (scaleY_ == 0) setScaleY(1);
    double cur = height();
    if (cur != 0) setScaleY(scaleY_ * h / cur);
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() const {
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(root()));
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// The pivot goes to the origin before scaling and rotating, so it ends up at (x, y). With pivotX
// 10, scaleX 2, x 100 and no rotation, local x 10 lands on 100 and local x 15 on 110.
Matrix DisplayObject::transformationMatrix() const {
    Matrix m = Matrix::translation(-pivotX_, -pivotY_);
    m.scale(scaleX_, scaleY_);
    if (rotation_ != 0) m.rotate(rotation_);
    m.translate(x_, y_);
    return m;
}

namespace {
Matrix toTop(const DisplayObject* o) {
    Matrix m;
    for (; o; o = o->parent()) m = m.then(o->transformationMatrix());
    return m;
}
}  // namespace

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    if (targetSpace == parent_ && parent_) return transformationMatrix();
    Matrix m = toTop(this);
    if (!targetSpace) return m;
    // Goes up to the root and back down into targetSpace, so the two objects must share a root for
    // the result to mean anything.
    return m.then(toTop(targetSpace).inverted());
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Rectangle local = localBounds();
    if (targetSpace == this) return local;
    return getTransformationMatrix(targetSpace).transformRect(local);
}

Point DisplayObject::localToGlobal(Point local) const { return toTop(this).transform(local); }
Point DisplayObject::globalToLocal(Point global) const { return toTop(this).inverted().transform(global); }

bool DisplayObject::hitsMask(Point local) const {
    if (!mask_) return true;
    // Placed as the renderer places it: in the tree by its own parents, otherwise in
    // this object's space by the mask's own transform.
    return maskToTarget(Matrix{}).transformRect(mask_->getBounds(mask_.get())).contains(local);
}

std::shared_ptr<DisplayObject> DisplayObject::hitTest(Point local) {
    if (!visible_ || !touchable_ || !hitsMask(local)) return nullptr;
    if (localBounds().contains(local)) return weak_from_this().lock();
    return nullptr;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask_ == mask) return;
    if (mask_) mask_->maskOf_.reset();
    mask_ = std::move(mask);
    if (mask_) {
        mask_->maskOf_ = weak_from_this();
        // A mask with a parent stops being drawn there, so its own ancestors change as well.
        mask_->setRequiresRedraw();
    }
    setRequiresRedraw();
}

void DisplayObject::setFilters(std::vector<std::shared_ptr<Filter>> filters) {
    // Dropped here because the loops over filters_ dereference each entry unchecked.
    std::erase(filters, nullptr);
    // The same filters again: a filter's own changes reach the layer through its version.
    if (filters == filters_) return;
    filters_ = std::move(filters);
    layer_ = {};
    setRequiresRedraw();
}

void DisplayObject::setFilter(std::shared_ptr<Filter> filter) {
    std::vector<std::shared_ptr<Filter>> v;
    if (filter) v.push_back(std::move(filter));
    setFilters(std::move(v));
}

EventDispatcher* DisplayObject::eventParent() const { return parent_; }

void DisplayObject::broadcastStage(bool added) {
    Event e(added ? ADDED_TO_STAGE : REMOVED_FROM_STAGE);
    dispatchEvent(e);
}

void DisplayObject::render(Painter&, const Matrix&, double) const {}

Matrix DisplayObject::maskToTarget(const Matrix& ownToTarget) const {
    if (mask_->parent_) return mask_->getTransformationMatrix(this).then(ownToTarget);
    return mask_->transformationMatrix().then(ownToTarget);
}

// Takes alpha as the full product down to this object and leaves visible_ to the caller. Filters
// need a raster, as does a mask that is not an upright rectangle on the target; a clip rectangle
// would let the corners of a turned one through.
void DisplayObject::renderAt(Painter& painter, const Matrix& toTarget, double alpha) const {
    if (alpha <= 0) return;
    if (!filters_.empty()) return renderLayer(painter, toTarget, alpha);
    if (mask_) {
        Matrix mm = maskToTarget(toTarget);
        if (!mask_->isRectangular() || !mm.isAxisAligned()) return renderLayer(painter, toTarget, alpha);
        Rectangle clip = mm.transformRect(mask_->getBounds(mask_.get()));
        if (clip.isEmpty()) return;
        painter.pushClip(clip);
        render(painter, toTarget, alpha);
        painter.popClip();
        return;
    }
    render(painter, toTarget, alpha);
}

// Draws the object into a bitmap, applies the mask and then the filters, and puts the result on
// the target as one quad. Opacity is left to the quad, so fading reuses the bitmap and overlapping
// children fade as one picture.
void DisplayObject::renderLayer(Painter& painter, const Matrix& toTarget, double alpha) const {
    Filter::Padding pad;
    std::uint64_t filterVersion = 0;
    // Paddings add up because each filter works on the output of the one before: spreads of 4 and
    // 6 need 10.
    for (auto& f : filters_) {
        auto p = f->padding();
        pad.left += p.left;
        pad.top += p.top;
        pad.right += p.right;
        pad.bottom += p.bottom;
        filterVersion += f->version();
    }
    Rectangle content = toTarget.transformRect(getBounds(this));
    if (mask_) content = content.intersection(maskToTarget(toTarget).transformRect(mask_->getBounds(mask_.get())));
    if (content.isEmpty()) return;
    Rectangle area{content.x - pad.left, content.y - pad.top, content.width + pad.left + pad.right,
                   content.height + pad.top + pad.bottom};
    // Only what can show on the target is drawn, so a large object off screen costs little.
    Rectangle visible = area.intersection(
        Rectangle{0, 0, double(painter.targetWidth()), double(painter.targetHeight())}.inflated(
            pad.left + pad.right, pad.top + pad.bottom));
    if (visible.isEmpty()) return;
    double x0 = std::floor(visible.x), y0 = std::floor(visible.y);
    double x1 = std::ceil(visible.right()), y1 = std::ceil(visible.bottom());
    // Kept relative to the whole-pixel part of the translation, so a whole-pixel move can reuse
    // the cache. With tx going from 10.25 to 15.25 and x0 from 7 to 12, rel.x stays -3 and
    // linear.tx stays 0.25. A new fraction, or a different cut at the target's edge, draws the
    // bitmap again.
    Rectangle rel{x0 - std::floor(toTarget.tx), y0 - std::floor(toTarget.ty), x1 - x0, y1 - y0};
    Matrix linear = toTarget;
    linear.tx = toTarget.tx - std::floor(toTarget.tx);
    linear.ty = toTarget.ty - std::floor(toTarget.ty);
    std::uint64_t maskVersion = (mask_ ? mask_->version() : 0) + filterVersion;
    // When a parent of the mask moves, the mask's version stays the same, so its placement is
    // compared too.
    Matrix maskPlace = mask_ && mask_->parent_ ? mask_->getTransformationMatrix(this) : Matrix{};

    Layer& L = layer_;
    if (!L.texture || L.version != pixelsVersion_ || L.maskVersion != maskVersion || !(L.linear == linear) ||
        !(L.rect == rel) || !(L.maskPlace == maskPlace)) {
        int w = int(rel.width), h = int(rel.height);
        auto bmp = std::make_shared<Bitmap>(w, h);
        Matrix m = toTarget;
        m.tx -= x0;
        m.ty -= y0;
        {
            CairoPainter cp(*bmp, true);
            render(cp, m, 1.0);
        }
        if (mask_) {
            Bitmap mb(w, h);
            {
                CairoPainter mp(mb, true);
                // Uses the same offset, so both bitmaps match pixel by pixel. Calling render()
                // directly leaves out the mask's own alpha, filters and mask.
                mask_->render(mp, maskToTarget(m), 1.0);
            }
            std::uint32_t* p = bmp->data();
            const std::uint32_t* q = mb.data();
            for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i) {
                std::uint32_t ma = q[i] >> 24;
                if (ma == 255) continue;
                std::uint32_t c = p[i];
                // Multiplies by the mask's alpha with rounding: 200 under 128 gives (25600 + 127)
                // / 255 = 100. Colours shrink along with alpha, as premultiplied pixels require.
                auto s = [ma](std::uint32_t v) { return (v * ma + 127) / 255; };
                p[i] = (s(c >> 24) << 24) | (s((c >> 16) & 255) << 16) | (s((c >> 8) & 255) << 8) | s(c & 255);
            }
        }
        for (auto& f : filters_) f->apply(*bmp);
        bmp->markChanged();
        ++displayStats().rasterisations;
        L.texture = Texture::fromBitmap(bmp);
        // The same values the test above compares; anything new that affects the bitmap belongs in
        // both places.
        L.version = pixelsVersion_;
        L.maskVersion = maskVersion;
        L.linear = linear;
        L.rect = rel;
        L.maskPlace = maskPlace;
    }
    float a = float(alpha);
    float l = float(rel.x + std::floor(toTarget.tx)), t = float(rel.y + std::floor(toTarget.ty));
    float r = l + float(rel.width), b = t + float(rel.height);
    PaintVertex v[4] = {{l, t, 0, 0, 1, 1, 1, a}, {r, t, 1, 0, 1, 1, 1, a}, {r, b, 1, 1, 1, 1, 1, a},
                        {l, b, 0, 1, 1, 1, 1, a}};
    painter.drawQuad(v, L.texture.get(), false);
}

Rectangle DisplayObject::ownArea(const Matrix& toTarget) const {
    Rectangle local = localBounds();
    if (local.isEmpty()) return {};
    Rectangle r = toTarget.transformRect(local);
    for (auto& f : filters_) {
        auto p = f->padding();
        r = {r.x - p.left, r.y - p.top, r.width + p.left + p.right, r.height + p.top + p.bottom};
    }
    return r;
}

// Visits the children whatever their stamps say, because a new transform here shifts them on the
// target without marking them.
Rectangle DisplayObject::refreshDrawn(const Matrix& toTarget) {
    drawn_.version = version_;
    drawn_.ownVersion = ownVersion_;
    drawn_.removed.clear();
    Rectangle area;
    // Hidden, nothing shows; showing it again is a change of its own, which refreshes it.
    if (visible_) {
        area = ownArea(toTarget);
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(this)) {
            for (auto& ch : c->children())
                if (!ch->isMask()) area = area.unite(ch->refreshDrawn(ch->transformationMatrix().then(toTarget)));
            if (mask_) area = area.intersection(maskArea(toTarget));
            // Filters spread what the children draw.
            for (auto& f : filters_) {
                auto p = f->padding();
                if (!area.isEmpty())
                    area = {area.x - p.left, area.y - p.top, area.width + p.left + p.right, area.height + p.top + p.bottom};
            }
        }
    }
    drawn_.area = area;
    return area;
}

bool DisplayObject::collectDamage(const Matrix& toTarget, std::vector<Rectangle>& out) {
    // Equal stamps end the walk here, so an unchanged subtree costs one comparison; a different
    // toTarget alone reports nothing.
    if (version_ == drawn_.version) return false;
    auto* container = dynamic_cast<DisplayObjectContainer*>(this);
    // Filters spread a change inside over the whole object; a mask only clips it.
    const bool own = ownVersion_ != drawn_.ownVersion;
    out.insert(out.end(), drawn_.removed.begin(), drawn_.removed.end());
    if (own || !container || !filters_.empty()) {
        // The old area must go out before refreshDrawn() overwrites it. An object 20 wide moved
        // from x 10 to 50 reports 10..30 and 50..70.
        out.push_back(drawn_.area);
        out.push_back(refreshDrawn(toTarget));
        return own;
    }
    drawn_.removed.clear();
    drawn_.version = version_;
    if (!visible_) return false;
    Rectangle area = ownArea(toTarget);
    const std::size_t first = out.size();
    for (auto& ch : container->children()) {
        if (ch->isMask()) continue;
        ch->collectDamage(ch->transformationMatrix().then(toTarget), out);
        // Read after the call above, which brings the child's area up to date; an unchanged child
        // still has its old one.
        area = area.unite(ch->drawn_.area);
    }
    if (mask_) {
        const Rectangle clip = maskArea(toTarget);
        // Starts at first, since earlier entries belong to other objects or to removed children.
        for (std::size_t i = first; i < out.size(); ++i) out[i] = out[i].intersection(clip);
        area = area.intersection(clip);
    }
    drawn_.area = area;
    return false;
}

Rectangle DisplayObject::maskArea(const Matrix& toTarget) const {
    return maskToTarget(toTarget).transformRect(mask_->getBounds(mask_.get()));
}

bool DisplayObject::getNumberProperty(const std::string& n, double& out) const {
    if (n == "x") out = x_;
    else if (n == "y") out = y_;
    else if (n == "scaleX") out = scaleX_;
    else if (n == "scaleY") out = scaleY_;
    else if (n == "scale") out = scaleX_;
    else if (n == "rotation") out = rotation_;
    else if (n == "alpha") out = alpha_;
    else if (n == "pivotX") out = pivotX_;
    else if (n == "pivotY") out = pivotY_;
    else if (n == "width") out = width();
    else if (n == "height") out = height();
    else if (n == "visible") out = visible_ ? 1 : 0;
    else return false;
    return true;
}

// Goes through the setters, so clamping and change marks apply here as well.
bool DisplayObject::setNumberProperty(const std::string& n, double v) {
    if (n == "x") setX(v);
    else if (n == "y") setY(v);
    else if (n == "scaleX") setScaleX(v);
    else if (n == "scaleY") setScaleY(v);
    else if (n == "scale") setScale(v);
    else if (n == "rotation") setRotation(v);
    else if (n == "alpha") setAlpha(v);
    else if (n == "pivotX") setPivotX(v);
    else if (n == "pivotY") setPivotY(v);
    else if (n == "width") setWidth(v);
    else if (n == "height") setHeight(v);
    else if (n == "visible") setVisible(v != 0);
    else return false;
    return true;
}

}  // namespace rt

/*
 * Shows a collection of items through a small set of reused row renderers. A change in the
 * collection reaches the list as an event, which marks the rows dirty and invalidates them; when
 * the rows' view port draws, refreshRows() measures a typical item, asks the layout which indices
 * are in view and binds renderers to them. Renderers that leave the view wait in a pool, still
 * children of the view port but hidden. Taps travel back by index through onRendererTapped(),
 * which selects the item and reports it. The item size is kept until typicalValid_ is cleared.
 */
#include "runtime/controls/List.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/controls/Theme.hpp"

namespace rt {

namespace {
const std::any& emptyAny() {
    // Static, so that functions returning a reference have something lasting to refer to when
    // there is no item.
    static const std::any e;
    return e;
}
}  // namespace

// An index out of range, such as the -1 of an empty selection, yields an empty value. Otherwise
// the reference points into the vector and lasts only until items are added or removed.
const std::any& ListCollection::getItemAt(int i) const {
    if (i < 0 || i >= length()) return emptyAny();
    return items_[i];
}
void ListCollection::addItem(std::any item) { addItemAt(std::move(item), length()); }
void ListCollection::addItemAt(std::any item, int i) {
    // Out-of-range places are moved to the nearest end: -3 inserts at the front, 99 in a list of 5
    // appends.
    i = std::clamp(i, 0, length());
    items_.insert(items_.begin() + i, std::move(item));
    dispatchEvent(ControlEvent::CHANGE);
}
void ListCollection::setItemAt(std::any item, int i) {
    if (i < 0 || i >= length()) return;
    items_[i] = std::move(item);
    // Reported as one item's update, not as a CHANGE, so a list rebinds just the renderer showing
    // it and keeps its measured item size.
    updateItemAt(i);
}
void ListCollection::removeItemAt(int i) {
    if (i < 0 || i >= length()) return;
    items_.erase(items_.begin() + i);
    dispatchEvent(ControlEvent::CHANGE);
}
void ListCollection::removeAll() {
    if (items_.empty()) return;
    items_.clear();
    dispatchEvent(ControlEvent::CHANGE);
}
void ListCollection::updateItemAt(int i) {
    DataEvent e(UPDATE_ITEM, i);
    dispatchEvent(e);
}
// Sends CHANGE although the collection is the same, for callers that altered the contents of items
// and want them all read again.
void ListCollection::updateAll() { dispatchEvent(ControlEvent::CHANGE); }

DefaultListItemRenderer::DefaultListItemRenderer() {
    // These defaults come before the theme's styling, which can therefore replace them.
    isToggle = false;
    horizontalAlign = "left";
    if (auto* t = Theme::current()) t->styleItemRenderer(*this);
}

void DefaultListItemRenderer::setListData(const std::any& data, int index, ListControl* owner) {
    data_ = data;
    index_ = index;
    owner_ = owner;
    // Runs last because the label is made by the owner from the data stored above.
    commitData();
}

void DefaultListItemRenderer::commitData() { setLabel(owner_ ? owner_->itemToLabel(data_) : std::string()); }

void DefaultListItemRenderer::trigger() {
    ToggleButton::trigger();
    if (owner_) owner_->onRendererTapped(index_);
}

LayoutGroupListItemRenderer::LayoutGroupListItemRenderer() {
    setHitsOwnArea(true);
    addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
}

void LayoutGroupListItemRenderer::setListData(const std::any& data, int index, ListControl* owner) {
    data_ = data;
    index_ = index;
    owner_ = owner;
    commitData();
    invalidate(Invalidation::DATA);
}

void LayoutGroupListItemRenderer::setRendererSelected(bool s) {
    if (s == selected_) return;
    selected_ = s;
    invalidate(Invalidation::SELECTED);
}

// The row takes the size it was given; its children are not measured.
void LayoutGroupListItemRenderer::draw() { saveMeasurements(explicitWidth(), explicitHeight()); }

// Follows one touch from Began to Ended; touchId_ is negative while none is followed. A touch
// claimed by another object, as when a drag becomes a scroll, is dropped and selects nothing. The
// tap counts only if it ends inside the row.
void LayoutGroupListItemRenderer::onTouch(TouchEvent& e) {
    if (!isEnabled()) return;
    if (touchId_ < 0) {
        if (const Touch* b = e.getTouch(*this, TouchPhase::Began)) touchId_ = b->id;
        return;
    }
    const Touch* t = findTouch(e, touchId_);
    if (!t) return;
    if (isTouchClaimedByOther(touchId_, this)) {
        touchId_ = -1;
        return;
    }
    if (t->phase != TouchPhase::Ended) return;
    touchId_ = -1;
    Point p = t->getLocation(*this);
    if (Rectangle{0, 0, actualWidth(), actualHeight()}.contains(p) && isSelectableRow() && owner_)
        owner_->onRendererTapped(index_);
}

// The rows in view: renderers for the visible items only, recycled through a pool.
class ListControl::RowsViewPort : public ViewPort {
public:
    explicit RowsViewPort(ListControl* owner) : owner_(owner) {}
    // Renderers now showing an item, keyed by item index.
    std::map<int, std::shared_ptr<Control>> active;
    // Hidden renderers ready for reuse; they remain children, so forgetAll() has to remove them as
    // well.
    std::vector<std::shared_ptr<Control>> pool;
    // Makes the next refreshRows() bind every row again, even those whose index stays in view.
    bool dirty = true;

    void forgetAll() {
        for (auto& [i, r] : active) removeChild(r.get());
        for (auto& r : pool) removeChild(r.get());
        active.clear();
        pool.clear();
    }

protected:
    void draw() override { owner_->refreshRows(); }

private:
    ListControl* owner_;
    friend class ListControl;
};

ListControl::ListControl() {
    layout_ = [] {
        auto l = std::make_shared<VerticalLayout>();
        l->horizontalAlign = "justify";
        return l;
    }();
    rows_ = std::make_shared<RowsViewPort>(this);
    setViewPort(rows_);
    factory_ = [] { return std::make_shared<DefaultListItemRenderer>(); };
    // The theme comes last: it may call setters such as setLayout(), which need rows_, and may
    // replace the defaults set above.
    if (auto* t = Theme::current()) t->styleList(*this);
}

// The collection is shared and can outlive the list, while its listeners hold this list's bare
// pointer.
ListControl::~ListControl() {
    if (data_) {
        data_->removeEventListener(dataChange_);
        data_->removeEventListener(dataUpdate_);
    }
}

void ListControl::setDataProvider(std::shared_ptr<ListCollection> d) {
    if (data_) {
        data_->removeEventListener(dataChange_);
        data_->removeEventListener(dataUpdate_);
    }
    data_ = std::move(d);
    if (data_) {
        dataChange_ = data_->addEventListener(ControlEvent::CHANGE, [this](Event&) {
            typicalValid_ = false;
            rows_->dirty = true;
            // A selection past the new end is cleared: with item 4 selected, shrinking to 4 items
            // leaves indices 0 to 3.
            if (selected_ >= (data_ ? data_->length() : 0)) setSelectedIndex(-1);
            invalidate(Invalidation::DATA);
            rows_->invalidate(Invalidation::DATA);
        });
        dataUpdate_ = data_->addEventListener(ListCollection::UPDATE_ITEM, [this](Event& e) {
            const int* i = eventData<int>(e);
            if (!i) return;
            // An item without an active renderer needs no work here, as it is read from the
            // collection when it comes into view.
            if (auto it = rows_->active.find(*i); it != rows_->active.end())
                if (auto* r = dynamic_cast<IListItemRenderer*>(it->second.get()))
                    r->setListData(data_->getItemAt(*i), *i, this);
        });
    }
    typicalValid_ = false;
    rows_->dirty = true;
    // Set directly, so no CHANGE is sent; the dirty rows receive their selected state again when
    // they are bound.
    selected_ = -1;
    setVerticalScrollPosition(0);
    invalidate(Invalidation::DATA);
    rows_->invalidate(Invalidation::DATA);
}

void ListControl::setItemRendererFactory(RendererFactory f) {
    factory_ = std::move(f);
    resetRenderers();
}

void ListControl::resetRenderers() {
    // Existing renderers came from the earlier factory, so pooled ones must go too or they would
    // be reused.
    rows_->forgetAll();
    typicalValid_ = false;
    rows_->dirty = true;
    invalidate(Invalidation::DATA);
    rows_->invalidate(Invalidation::DATA);
}

void ListControl::setLayout(std::shared_ptr<Layout> l) {
    if (!l) return;
    layout_ = std::move(l);
    // The item size may depend on the layout's justification and padding. Measuring it again also
    // marks the rows dirty.
    typicalValid_ = false;
    invalidate(Invalidation::LAYOUT);
    rows_->invalidate(Invalidation::LAYOUT);
}

// The label function takes precedence. The casts match the stored type exactly, so a double, for
// instance, gives an empty label.
std::string ListControl::itemToLabel(const std::any& item) const {
    if (labelFunction) return labelFunction(item);
    if (auto* s = std::any_cast<std::string>(&item)) return *s;
    if (auto* c = std::any_cast<const char*>(&item)) return *c;
    if (auto* i = std::any_cast<int>(&item)) return std::to_string(*i);
    return "";
}

const std::any& ListControl::selectedItem() const { return data_ ? data_->getItemAt(selected_) : emptyAny(); }

// An index out of range means no selection, and an unchanged one sends no event. Only active
// renderers are told here; others learn their state in refreshRows() when they are bound.
void ListControl::setSelectedIndex(int i, bool notify) {
    int n = data_ ? data_->length() : 0;
    if (i < -1 || i >= n) i = -1;
    if (i == selected_) return;
    selected_ = i;
    for (auto& [idx, r] : rows_->active)
        if (auto* ir = dynamic_cast<IListItemRenderer*>(r.get())) ir->setRendererSelected(idx == selected_);
    if (notify) dispatchEvent(ControlEvent::CHANGE);
}

void ListControl::onRendererTapped(int index) {
    if (!isSelectable) return;
    // Tapping the selected item again sends no CHANGE, but TRIGGERED still follows.
    setSelectedIndex(index);
    DataEvent e(ControlEvent::TRIGGERED, index);
    dispatchEvent(e);
}

void ListControl::scrollToDisplayIndex(int index, double seconds) {
    // Brings the item size and the scroll limits up to date before they are used below.
    validate();
    int n = data_ ? data_->length() : 0;
    if (index < 0 || index >= n) return;
    Rectangle r = layout_->virtualItemRect(index, n, itemW_, itemH_, actualWidth(), actualHeight());
    // Items near the end cannot reach the top: y 1000 with a limit of 700 scrolls to 700.
    double v = std::clamp(r.y, 0.0, maxVerticalScrollPosition());
    double h = std::clamp(r.x - layout_->paddingLeft, 0.0, maxHorizontalScrollPosition());
    if (r.x + r.width <= actualWidth()) h = horizontalScrollPosition();
    scrollToPosition(h, v, seconds);
}

int ListControl::numActiveRenderers() const { return int(rows_->active.size()); }

std::shared_ptr<Control> ListControl::rendererFor(int index) const {
    auto it = rows_->active.find(index);
    return it == rows_->active.end() ? nullptr : it->second;
}

std::shared_ptr<Control> ListControl::makeRenderer() {
    auto r = factory_ ? factory_() : nullptr;
    if (!r) r = std::make_shared<DefaultListItemRenderer>();
    // The theme's setup runs before the list's own, so the latter has the last word. The caller
    // must then put the renderer into active or pool.
    if (themeItemRendererSetup) themeItemRendererSetup(*r);
    if (itemRendererSetup) itemRendererSetup(*r);
    ++created_;
    rows_->addChild(r);
    return r;
}

// Item 0 stands for all items. A pooled renderer is borrowed first, then an active one, and a new
// one is made only when there is neither.
void ListControl::measureTypical() {
    typicalValid_ = true;
    int n = data_ ? data_->length() : 0;
    if (n == 0) {
        itemW_ = itemH_ = 0;
        return;
    }
    std::shared_ptr<Control> r;
    if (!rows_->pool.empty()) r = rows_->pool.back();
    else if (!rows_->active.empty()) r = rows_->active.begin()->second;
    else {
        r = makeRenderer();
        r->setVisible(false);
        rows_->pool.push_back(r);
    }
    double vw = rows_->visibleWidth();
    // Width comes before validation because the height may depend on it: a view of 300 with 10 of
    // padding on each side measures at 280.
    if (layout_->justifiesItemWidth() && !std::isnan(vw))
        r->setWidth(vw - layout_->paddingLeft - layout_->paddingRight);
    if (auto* ir = dynamic_cast<IListItemRenderer*>(r.get())) ir->setListData(data_->getItemAt(0), 0, this);
    r->validate();
    itemW_ = r->actualWidth();
    itemH_ = r->actualHeight();
    // The borrowed renderer now holds item 0 whatever index it had, so all rows must be bound
    // again.
    rows_->dirty = true;
}

void ListControl::draw() {
    // Renderers are justified to the view's width: a new width measures them again.
    if (isInvalid(Invalidation::SIZE)) typicalValid_ = false;
    Scroller::draw();
}

void ListControl::refreshRows() {
    auto& vp = *rows_;
    int n = data_ ? data_->length() : 0;
    double vw = vp.visibleWidth(), vh = vp.visibleHeight();
    // Must come before vp.dirty is read below, since measuring can set it.
    if (!typicalValid_) measureTypical();
    auto content = layout_->virtualContentSize(n, itemW_, itemH_, vw, vh);
    double cw = content.first, ch = content.second;
    if (!std::isnan(vw)) cw = std::max(cw, vw);
    if (!std::isnan(vh)) ch = std::max(ch, vh);
    // Measured without a size, a list shows a handful of rows.
    if (std::isnan(vh) && n > 0) ch = std::min(ch, content.second);
    vp.saveMeasurements(cw, ch);

    std::pair<int, int> range{0, 0};
    // Without both view sizes the range stays empty: the list is measured but binds no rows.
    if (!std::isnan(vw) && !std::isnan(vh)) {
        Rectangle view{vp.scrollX(), vp.scrollY(), vw, vh};
        range = layout_->virtualVisibleRange(n, itemW_, itemH_, vw, vh, view);
    }
    bool dirty = vp.dirty;
    vp.dirty = false;
    // Rows leaving the view are pooled before new ones are filled: when the range moves from {0,
    // 5} to {2, 7}, the renderers of 0 and 1 serve 5 and 6.
    for (auto it = vp.active.begin(); it != vp.active.end();) {
        if (it->first < range.first || it->first >= range.second || dirty) {
            it->second->setVisible(false);
            vp.pool.push_back(it->second);
            it = vp.active.erase(it);
        } else {
            ++it;
        }
    }
    bool justify = layout_->justifiesItemWidth();
    for (int i = range.first; i < range.second; ++i) {
        Rectangle r = layout_->virtualItemRect(i, n, itemW_, itemH_, vw, vh);
        auto found = vp.active.find(i);
        std::shared_ptr<Control> rend;
        if (found != vp.active.end()) {
            rend = found->second;
        } else {
            if (!vp.pool.empty()) {
                rend = vp.pool.back();
                vp.pool.pop_back();
            } else {
                rend = makeRenderer();
            }
            vp.active[i] = rend;
            rend->setVisible(true);
            // Only a renderer just taken into use is bound; one that stayed active keeps its data.
            if (auto* ir = dynamic_cast<IListItemRenderer*>(rend.get())) {
                ir->setListData(data_->getItemAt(i), i, this);
                ir->setRendererSelected(i == selected_);
            }
        }
        if (justify) rend->setWidth(r.width);
        // Validated before its actual size is used to align it in the tile.
        rend->validate();
        double x = r.x, y = r.y;
        // For tiles the rectangle is the whole tile, so the renderer is aligned inside it: 80 wide
        // in a tile of 100 moves 10 to the right when centred.
        if (auto* tiles = dynamic_cast<TiledRowsLayout*>(layout_.get())) {
            if (tiles->tileHorizontalAlign == "center") x += (r.width - rend->actualWidth()) / 2;
            else if (tiles->tileHorizontalAlign == "right") x += r.width - rend->actualWidth();
            if (tiles->tileVerticalAlign == "middle") y += (r.height - rend->actualHeight()) / 2;
            else if (tiles->tileVerticalAlign == "bottom") y += r.height - rend->actualHeight();
        }
        rend->setPosition(std::round(x), std::round(y));
    }
}

}  // namespace rt

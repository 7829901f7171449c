/*
 * Switches between registered screens, one change at a time, with a tab-driven variant and a
 * container that sizes its content. showScreen() and clearScreen() lead to startChange(), which
 * puts the new screen beside the old one and hands both to the transition function. The callback
 * given to it leads to completeChange(), which settles the change and then runs the request that
 * waited meanwhile. The tab variant feeds taps into showScreen() and follows the active id back
 * through activeScreenChanged(), silently, so the two do not trigger each other.
 */
#include "runtime/controls/Navigator.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/controls/Theme.hpp"
#include "runtime/display/Stage.hpp"

namespace rt {

ScreenNavigator::ScreenNavigator() {
    if (auto* t = Theme::current()) t->styleNavigator(*this);
}

// Completion callbacks hold only a weak reference to this flag, so one that runs after destruction
// does nothing instead of reaching a dead navigator.
ScreenNavigator::~ScreenNavigator() { *alive_ = false; }

void ScreenNavigator::addScreen(const std::string& id, ScreenItem item) {
    // Registering an id again replaces its item but keeps its place in the order, which is also
    // the tab order.
    if (!items_.count(id)) order_.push_back(id);
    items_[id] = std::move(item);
}

void ScreenNavigator::removeScreen(const std::string& id) {
    if (id == activeID_) clearScreen();
    items_.erase(id);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
}

// The pointer refers into the map, so it stays valid until that id is removed.
const ScreenItem* ScreenNavigator::screenItem(const std::string& id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

std::shared_ptr<DisplayObject> ScreenNavigator::showScreen(const std::string& id) {
    auto it = items_.find(id);
    if (it == items_.end()) return nullptr;
    // Only the latest request waits: asking for "a", then "b", during one change shows "b" next,
    // and a waiting clear is dropped. Null here means queued, not unknown.
    if (transitionActive_) {
        pendingID_ = id;
        pendingClear_ = false;
        return nullptr;
    }
    if (id == activeID_ && active_) return active_;
    auto& item = it->second;
    // A kept instance wins over the factory, which makes a new object for each change.
    auto next = item.instance ? item.instance : (item.type ? item.type() : nullptr);
    if (!next) return nullptr;
    if (auto* s = dynamic_cast<NavigatorScreen*>(next.get())) {
        s->screenID_ = id;
        s->owner_ = this;
    }
    startChange(id, next);
    return next;
}

void ScreenNavigator::clearScreen() {
    if (transitionActive_) {
        pendingClear_ = true;
        pendingID_.clear();
        return;
    }
    if (!active_) return;
    startChange("", nullptr);
}

void ScreenNavigator::startChange(const std::string& id, std::shared_ptr<DisplayObject> next) {
    previous_ = active_;
    previousID_ = activeID_;
    active_ = next;
    activeID_ = id;
    // Set before any notice goes out, so a listener that asks for another screen is queued rather
    // than starting a second change inside this one.
    transitionActive_ = true;
    if (next) {
        // The new screen is added and sized before the notices and the transition run, so they
        // work on a screen already in place.
        addChild(next);
        validate();
        layoutChildren();
    }
    activeScreenChanged();
    DataEvent start(ControlEvent::TRANSITION_START, id);
    dispatchEvent(start);
    if (previous_) previous_->dispatchEvent(ControlEvent::TRANSITION_OUT_START);
    if (next) next->dispatchEvent(ControlEvent::TRANSITION_IN_START);
    // Each change gets its own number, so a callback left over from an earlier change cannot
    // complete this one.
    std::uint64_t token = ++token_;
    std::weak_ptr<bool> alive = alive_;
    auto done = [this, alive, token](bool cancelled) {
        if (alive.lock() && *alive.lock()) completeChange(token, cancelled);
    };
    if (transition) transition(previous_, next, done);
    else done(false);
}

void ScreenNavigator::completeChange(std::uint64_t token, bool cancelled) {
    // Each change completes once; a late second call does nothing.
    if (token != token_ || !transitionActive_) return;
    // Closed before the notices below, so a listener may start the next change directly.
    transitionActive_ = false;
    auto old = previous_;
    previous_ = nullptr;
    if (cancelled) {
        // One instance can be registered under two ids; then old and new are the same object, and
        // removing it would take away the screen being restored.
        if (active_ && active_ != old) removeChild(active_.get());
        active_ = old;
        activeID_ = previousID_;
        activeScreenChanged();
        if (active_) layoutChildren();
    } else {
        if (old && old != active_) {
            removeChild(old.get());
            old->dispatchEvent(ControlEvent::TRANSITION_OUT_COMPLETE);
            // A screen registered as a type goes with the change; `old` is its last holder.
        }
        if (active_) active_->dispatchEvent(ControlEvent::TRANSITION_IN_COMPLETE);
        DataEvent complete(ControlEvent::TRANSITION_COMPLETE, activeID_);
        dispatchEvent(complete);
        dispatchEvent(ControlEvent::CHANGE);
    }
    old.reset();
    if (pendingClear_) {
        pendingClear_ = false;
        clearScreen();
    } else if (!pendingID_.empty()) {
        // Copied because showScreen() takes a reference and pendingID_ must be empty before it
        // runs.
        std::string next = pendingID_;
        pendingID_.clear();
        showScreen(next);
    }
}

void ScreenNavigator::draw() {
    double w = explicitWidth(), h = explicitHeight();
    // NaN means no size was set; the stage size stands in, or 0 when off the stage.
    if (std::isnan(w) || std::isnan(h)) {
        if (auto* st = stage()) {
            if (std::isnan(w)) w = st->stageWidth();
            if (std::isnan(h)) h = st->stageHeight();
        }
    }
    saveMeasurements(std::isnan(w) ? 0 : w, std::isnan(h) ? 0 : h);
    layoutChildren();
}

// Display objects that are not controls are only positioned and keep their own size.
void ScreenNavigator::sizeScreen(DisplayObject& screen, double x, double y, double w, double h) {
    screen.setPosition(x, y);
    if (auto* c = dynamic_cast<Control*>(&screen)) {
        c->setSize(w, h);
        c->validate();
    }
}

// Both screens are sized, so a resize during a transition reaches the outgoing one too.
void ScreenNavigator::layoutChildren() {
    if (active_) sizeScreen(*active_, 0, 0, actualWidth(), actualHeight());
    if (previous_) sizeScreen(*previous_, 0, 0, actualWidth(), actualHeight());
}

TabBar::TabBar() {
    group_.addEventListener(ControlEvent::CHANGE, [this](Event&) {
        if (!silent_) dispatchEvent(ControlEvent::CHANGE);
    });
    if (auto* t = Theme::current()) t->styleTabBar(*this);
}

void TabBar::setTabs(std::vector<Tab> tabs) {
    tabs_ = std::move(tabs);
    // Rebuilding the group can move its selection; the flag keeps that from being sent on as a
    // user's change.
    silent_ = true;
    group_.removeAllItems();
    for (auto& b : buttons_) removeChild(b.get());
    buttons_.clear();
    for (auto& t : tabs_) {
        std::shared_ptr<ToggleButton> b;
        if (auto* th = Theme::current()) b = th->makeTab();
        if (!b) b = std::make_shared<ToggleButton>();
        b->setLabel(t.label);
        if (t.icon) b->setDefaultIcon(t.icon);
        b->setEnabled(t.enabled && (!tabEnabled || tabEnabled(t)));
        if (tabSetup) tabSetup(*b);
        addChild(b);
        buttons_.push_back(b);
        group_.addItem(b);
    }
    silent_ = false;
    invalidate(Invalidation::DATA);
}

void TabBar::setSelectedIndex(int i, bool notify) {
    silent_ = !notify;
    group_.setSelectedIndex(i);
    silent_ = false;
}

void TabBar::draw() {
    double maxH = 0;
    for (auto& b : buttons_) {
        b->validate();
        maxH = std::max(maxH, b->actualHeight());
    }
    saveMeasurements(needsWidth() ? 0 : explicitWidth(), maxH + paddingTop + paddingBottom);
    int n = int(buttons_.size());
    if (n == 0) return;
    // Gaps come off before the split: width 320, gap 4 and 3 tabs give (320 - 8) / 3 = 104 each,
    // at x 0, 108 and 216.
    double w = (actualWidth() - gap * (n - 1)) / n;
    double h = std::max(0.0, actualHeight() - paddingTop - paddingBottom);
    for (int i = 0; i < n; ++i) {
        buttons_[i]->setSize(w, h);
        buttons_[i]->setPosition(std::round(i * (w + gap)), paddingTop);
        buttons_[i]->validate();
    }
}

TabNavigator::TabNavigator() {
    tabBar_ = std::make_shared<TabBar>();
    addChild(tabBar_);
    tabBar_->addEventListener(ControlEvent::CHANGE, [this](Event&) {
        int i = tabBar_->selectedIndex();
        if (i >= 0 && i < int(tabBar_->tabs().size())) showScreen(tabBar_->tabs()[i].id);
    });
}

void TabNavigator::addScreen(const std::string& id, ScreenItem item) {
    ScreenNavigator::addScreen(id, std::move(item));
    refreshTabs();
}

void TabNavigator::refreshTabs() {
    std::vector<TabBar::Tab> tabs;
    for (auto& id : screenIDs()) {
        auto* it = screenItem(id);
        // A screen without a label shows its id on the tab.
        tabs.push_back({id, it->label.empty() ? id : it->label, it->icon, true});
    }
    tabBar_->setTabs(std::move(tabs));
    // setTabs() emptied the group, so the tab of the active screen is selected again.
    activeScreenChanged();
}

void TabNavigator::activeScreenChanged() {
    auto& ids = screenIDs();
    auto it = std::find(ids.begin(), ids.end(), activeScreenID());
    // Selects without notice, since a "change" here would call showScreen() again. With no active
    // screen the index is -1; after a cancelled change the old tab comes back.
    tabBar_->setSelectedIndex(it == ids.end() ? -1 : int(it - ids.begin()), false);
}

void TabNavigator::layoutChildren() {
    double W = actualWidth(), H = actualHeight();
    double barH = 0;
    tabBar_->setVisible(!tabBarHidden);
    if (!tabBarHidden) {
        tabBar_->setWidth(W);
        tabBar_->validate();
        barH = tabBar_->actualHeight();
    }
    // With height 480 and a bar 50 high, the screen gets 430: from y 0 with the bar at 430, or
    // from y 50 with the bar on top. A hidden bar counts as 0.
    double screenY = tabBarPosition == "top" ? barH : 0;
    tabBar_->setPosition(0, tabBarPosition == "top" ? 0 : H - barH);
    // A newly added screen would otherwise cover the bar.
    setChildIndex(tabBar_.get(), numChildren() - 1);
    if (activeScreen()) sizeScreen(*activeScreen(), 0, screenY, W, std::max(0.0, H - barH));
}

Drawers::Drawers() {
    addEventListener(ADDED_TO_STAGE, [this](Event&) {
        if (auto* st = stage()) {
            // The size may come from the stage, so a stage resize must trigger a new draw. The id
            // is kept to detach the listener on removal.
            stageResize_ = st->addEventListener(ResizeEvent::RESIZE, [this](Event&) { invalidate(Invalidation::SIZE); });
        }
    });
    addEventListener(REMOVED_FROM_STAGE, [this](Event&) {
        if (auto* st = stage()) st->removeEventListener(stageResize_);
        stageResize_ = 0;
    });
}

void Drawers::setContent(std::shared_ptr<DisplayObject> c) {
    if (content_) removeChild(content_.get());
    content_ = std::move(c);
    if (content_) addChild(content_);
    invalidate(Invalidation::SIZE);
}

void Drawers::draw() {
    double w = explicitWidth(), h = explicitHeight();
    // The stage size is used only when the stage is the direct parent; deeper down, an unset size
    // becomes 0.
    if (auto* st = stage(); st && parent() == st) {
        if (std::isnan(w)) w = st->stageWidth();
        if (std::isnan(h)) h = st->stageHeight();
    }
    saveMeasurements(std::isnan(w) ? 0 : w, std::isnan(h) ? 0 : h);
    if (auto* c = dynamic_cast<Control*>(content_.get())) {
        c->setSize(actualWidth(), actualHeight());
        c->validate();
    }
}

}  // namespace rt

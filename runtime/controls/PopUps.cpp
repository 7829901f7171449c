/*
 * Keeps one shared register of open pop-ups and puts each on the root container, a modal one above
 * its overlay. A content manager opens a control through that register, lets layout() size and
 * place it, then listens for taps on the overlay and for the back key. Both lead to close(), which
 * clears the manager's state, takes the pop-up off and dispatches CLOSE. The subclasses differ in
 * their layout(). Sizes come from the root's stage and are 0 when there is none.
 */
#include "runtime/controls/PopUps.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/controls/Theme.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Quad.hpp"

namespace rt {

namespace {

// The pop-up is held weakly, so the register doesn't keep it alive; the overlay is held firmly so
// that it can be removed along with its pop-up.
struct Entry {
    std::weak_ptr<DisplayObject> popUp;
    std::shared_ptr<DisplayObject> overlay;
};

struct State {
    std::weak_ptr<DisplayObjectContainer> root;
    std::vector<Entry> entries;
    std::weak_ptr<EventDispatcher> keys;
};

State& state() {
    static State s;
    return s;
}

// Drops entries whose pop-up was destroyed or taken off its parent without removePopUp(), so that
// isPopUp() and numPopUps() don't count them.
void prune() {
    auto& e = state().entries;
    e.erase(std::remove_if(e.begin(), e.end(),
                           [](const Entry& x) {
                               auto p = x.popUp.lock();
                               return !p || !p->parent();
                           }),
            e.end());
}

Stage* rootStage() {
    auto r = PopUpManager::root();
    if (!r) return nullptr;
    if (auto* s = dynamic_cast<Stage*>(r.get())) return s;
    return r->stage();
}

}  // namespace

void PopUpManager::setRoot(std::weak_ptr<DisplayObjectContainer> root) { state().root = std::move(root); }

std::shared_ptr<DisplayObjectContainer> PopUpManager::root() {
    if (auto r = state().root.lock()) return r;
    if (auto* d = Display::current()) return d->stagePtr();
    return nullptr;
}

double PopUpManager::stageWidth() {
    auto* s = rootStage();
    return s ? s->stageWidth() : 0;
}

double PopUpManager::stageHeight() {
    auto* s = rootStage();
    return s ? s->stageHeight() : 0;
}

void PopUpManager::addPopUp(const std::shared_ptr<DisplayObject>& popUp, bool isModal, bool isCentered,
                            std::function<std::shared_ptr<DisplayObject>()> overlayFactory) {
    auto r = root();
    if (!r || !popUp) return;
    // Adding a pop-up that is already open moves it to the top with a new overlay instead of
    // registering it twice.
    removePopUp(popUp.get());
    Entry e;
    e.popUp = popUp;
    if (isModal) {
        std::shared_ptr<DisplayObject> ov;
        if (overlayFactory) ov = overlayFactory();
        else if (auto* t = Theme::current()) ov = t->makePopUpOverlay();
        if (!ov) {
            auto q = std::make_shared<Quad>(1, 1, 0);
            q->setAlpha(0.5);
            ov = q;
        }
        sizeObject(*ov, stageWidth(), stageHeight());
        e.overlay = ov;
        r->addChild(ov);
    }
    r->addChild(popUp);
    state().entries.push_back(e);
    if (isCentered) centerPopUp(*popUp);
}

void PopUpManager::removePopUp(const DisplayObject* popUp) {
    auto& es = state().entries;
    for (auto it = es.begin(); it != es.end(); ++it) {
        auto p = it->popUp.lock();
        if (p.get() != popUp) continue;
        // Copied because erase() destroys the entry. The entry goes first, so code that runs on
        // the removal no longer finds the pop-up registered.
        auto ov = it->overlay;
        es.erase(it);
        if (ov) ov->removeFromParent();
        if (p) p->removeFromParent();
        return;
    }
}

bool PopUpManager::isPopUp(const DisplayObject* popUp) {
    prune();
    for (auto& e : state().entries)
        if (e.popUp.lock().get() == popUp) return true;
    return false;
}

std::shared_ptr<DisplayObject> PopUpManager::overlayOf(const DisplayObject* popUp) {
    for (auto& e : state().entries)
        if (e.popUp.lock().get() == popUp) return e.overlay;
    return nullptr;
}

void PopUpManager::centerPopUp(DisplayObject& popUp) {
    // A control's size may be out of date until it is validated. A stage 480 wide and a pop-up 200
    // wide give x = 140.
    if (auto* c = dynamic_cast<Control*>(&popUp)) c->validate();
    popUp.setPosition(std::round((stageWidth() - popUp.width()) / 2), std::round((stageHeight() - popUp.height()) / 2));
}

int PopUpManager::numPopUps() {
    prune();
    return int(state().entries.size());
}

void setKeySource(std::weak_ptr<EventDispatcher> source) { state().keys = std::move(source); }

std::shared_ptr<EventDispatcher> keySource() {
    if (auto k = state().keys.lock()) return k;
    if (auto* d = Display::current()) return d->nativeStagePtr();
    return nullptr;
}

PopUpContentManager::~PopUpContentManager() {
    if (auto k = keys_.lock()) k->removeEventListener(keyListener_);
    // Taken off directly, so destruction sends no CLOSE event.
    if (content_) PopUpManager::removePopUp(content_.get());
}

void PopUpContentManager::open(const std::shared_ptr<Control>& content, DisplayObject* source) {
    if (content_) close();
    content_ = content;
    PopUpManager::addPopUp(content, true, false, overlayFactory ? overlayFactory : [this]() -> std::shared_ptr<DisplayObject> {
        auto q = std::make_shared<Quad>(1, 1, 0);
        q->setAlpha(overlayAlpha);
        return q;
    });
    overlay_ = PopUpManager::overlayOf(content.get());
    if (overlay_) {
        // A tap outside the content closes the pop-up.
        overlay_->addEventListener(TouchEvent::TOUCH, [this](Event& e) {
            auto& te = static_cast<TouchEvent&>(e);
            if (overlay_ && te.getTouch(*overlay_, TouchPhase::Ended)) close();
        });
    }
    layout(*content, source);
    if (auto k = keySource()) {
        // Remembered so that close() removes the listener from the dispatcher it was added to,
        // even if setKeySource() has named another since.
        keys_ = k;
        // Ahead of the screens' own back handling: the back key closes the pop-up first.
        keyListener_ = k->addEventListener(
            KeyboardEvent::KEY_DOWN,
            [this](Event& e) {
                auto& ke = static_cast<KeyboardEvent&>(e);
                if (ke.keyCode() != Keyboard::BACK || !content_) return;
                ke.preventDefault();
                ke.stopImmediatePropagation();
                close();
            },
            BACK_KEY_PRIORITY);
    }
}

void PopUpContentManager::close() {
    if (!content_) return;
    if (auto k = keys_.lock()) k->removeEventListener(keyListener_);
    keyListener_ = 0;
    // The state is cleared before the removal and the event, so a CLOSE listener sees isOpen() as
    // false and a nested close() returns at once. The local pointer keeps the content alive until
    // it is off.
    auto c = content_;
    content_ = nullptr;
    overlay_ = nullptr;
    PopUpManager::removePopUp(c.get());
    dispatchEvent(ControlEvent::CLOSE);
}

void CalloutPopUpContentManager::layout(Control& content, DisplayObject*) {
    double sw = PopUpManager::stageWidth(), sh = PopUpManager::stageHeight();
    content.validate();
    // Only an axis that is too large is cut: with a margin of 20, a stage 480 wide allows 440.
    if (content.actualWidth() > sw - 2 * margin) content.setWidth(sw - 2 * margin);
    if (content.actualHeight() > sh - 2 * margin) content.setHeight(sh - 2 * margin);
    content.validate();
    content.setPosition(std::round((sw - content.actualWidth()) / 2), std::round((sh - content.actualHeight()) / 2));
}

void VerticalCenteredPopUpContentManager::layout(Control& content, DisplayObject*) {
    double sw = PopUpManager::stageWidth(), sh = PopUpManager::stageHeight();
    double maxH = std::max(0.0, sh - marginTop - marginBottom);
    content.setWidth(std::max(0.0, sw - marginLeft - marginRight));
    // A height set at an earlier opening would hide the natural one, so it is cleared before
    // measuring.
    content.setHeight(Control::NaN);
    content.validate();
    if (content.actualHeight() > maxH) {
        content.setHeight(maxH);
        content.validate();
    }
    // On a stage 800 high with margins of 20, maxH is 760 and content 300 high lands at y = 20 +
    // 230 = 250.
    content.setPosition(marginLeft, std::round(marginTop + (maxH - content.actualHeight()) / 2));
}

}  // namespace rt

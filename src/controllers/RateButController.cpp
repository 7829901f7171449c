/*
 * Builds the popup from the animation bundle, files its one delayed showing with MyUpdater and
 * keeps the rating in a local object. init wires the taps and lays the clip out hidden; show makes
 * it visible and starts the timer that hides it again. A star tap runs through onStar, which hides
 * the popup, may open the store page and saves the rating that isRated reads at the next init.
 */
#include "controllers/RateButController.hpp"

#include <algorithm>

#include "constants/Fonts.hpp"
#include "controllers/MyUpdater.hpp"
#include "core/MainFacade.hpp"
#include "google/PhoneServices.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/MovieClip.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/display/TouchEvent.hpp"
#include "runtime/platform/Platform.hpp"
#include "runtime/storage/LocalObject.hpp"
#include "view/AnimButton.hpp"
#include "view/Sizes.hpp"
#include "view/getNewSize.hpp"

namespace {
// Holding the instance in a resettable pointer lets resetForTests destroy it, after which inst
// builds a new one.
std::unique_ptr<RateButController>& slot() {
    static std::unique_ptr<RateButController> s;
    return s;
}
// A listener for touches that end on `target`.
rt::ScopedListener onTap(rt::DisplayObject& target, std::function<void()> fn) {
    auto* t = &target;
    return rt::ScopedListener(target, target.addEventListener(rt::TouchEvent::TOUCH, [t, fn](rt::Event& e) {
        if (static_cast<rt::TouchEvent&>(e).getTouch(*t, rt::TouchPhase::Ended)) fn();
    }));
}
}  // namespace

RateButController& RateButController::inst() {
    if (!slot()) slot().reset(new RateButController());
    return *slot();
}

void RateButController::resetForTests() { slot().reset(); }

RateButController::~RateButController() {
    // The filed callback and the hide timer both capture this, so neither may outlive the object.
    if (_initialised) MyUpdater::inst().removeHandler(this);
    PhoneServices::cancel(tmrhide);
    if (_rateView && _rateView->parent()) _rateView->parent()->removeChild(_rateView.get());
}

std::shared_ptr<rt::LocalObject> RateButController::store() {
    if (!my_so) my_so = rt::LocalObject::getLocal(SO_NAME);
    return my_so;
}

void RateButController::rated(int stars, double time) {
    auto so = store();
    if (!so) return;
    // The fields are set by name, so data that is not an object is first replaced by an empty one.
    if (!so->data().isObject()) so->data() = rt::Value::object();
    so->data().set("rated", true);
    auto r = rt::Value::object();
    r.set("stars", stars);
    r.set("time", time);
    so->data().set("ratedData", r);
    so->flush();
}

bool RateButController::isRated() {
    auto so = store();
    if (!so) return false;
    const rt::Value r = so->data().get("ratedData");
    if (!r.isObject() || !r.get("stars").isNumber()) return false;
    const double stars = r.get("stars").toNumber();
    // A missing time reads as 0, which makes a low rating count as long expired.
    const double time = r.get("time").toNumber(0);
    // A rating of 3 stars given 22 days ago no longer counts, so the popup is offered again; 4
    // stars from the same day still count.
    if (stars <= 3 && rt::Loop::main().wallClockMs() - time > LOW_RATING_LASTS_MS) return false;
    return true;
}

bool RateButController::isShowing() const { return _rateView && _rateView->visible(); }

void RateButController::init(rt::DisplayObjectContainer& parent, const std::shared_ptr<rt::AnimBundle>& animBundle,
                             const rt::DisplayObject& guitScreen) {
    // The tuner screen calls this on each first entry of a run; later entries change nothing.
    if (_initialised || !animBundle) return;
    // Set before the clip is created, so a bundle that yields no clip is not tried a second time.
    _initialised = true;
    _rateView = animBundle->createClip("RateUs");
    if (!_rateView) return;
    // The run count of 1 makes this a single showing; with a valid rating nothing is filed and the
    // clip stays hidden.
    if (!isRated()) MyUpdater::inst().addHandler(this, [this] { show(); }, FIRST_SHOW_MS, 1);
    for (int i = 1; i <= 5; ++i) {
        auto star = _rateView->findChildAs<rt::MovieClip>("star" + std::to_string(i));
        if (!star) continue;
        AnimButton::attach(star);
        _touches.push_back(onTap(*star, [this, i] { onStar(i); }));
    }
    auto& facade = MainFacade::instance();
    if (facade.sStage) facade.sStage->addChild(_rateView);

    double width = getNewSize(260);
    if (facade.sizes) width = std::min(width, 3 * facade.sizes->tabWidth);
    // Both scales are multiplied by the same factor, which keeps the proportions: a clip 520 wide
    // with a target of 260 gets 0.5. A clip without width keeps its scale, avoiding a division by
    // zero.
    const double k = _rateView->width() > 0 ? width / _rateView->width() : 1;
    _rateView->setScaleX(_rateView->scaleX() * k);
    _rateView->setScaleY(_rateView->scaleY() * k);
    const double stageW = facade.sStage ? facade.sStage->stageWidth() : 0;
    _rateView->setX((stageW - _rateView->width()) / 2);
    // Placement follows the scaling because it reads the final size. With a screen at y 0 and 800
    // high, a popup 200 high lands at 590, leaving 10 below it.
    _rateView->setY(guitScreen.y() + guitScreen.height() - _rateView->height() - 10);
    _rateView->setVisible(false);

    if (auto button = _rateView->findChildAs<rt::DisplayObjectContainer>("rateBut")) {
        if (auto text = std::dynamic_pointer_cast<rt::TextField>(button->getChildByName("rateTxtfld"))) {
            auto f = text->format();
            f.font = Fonts::ROBOTO_MED_FONT_1;
            text->setFormat(f);
        }
        _touches.push_back(onTap(*button, [this] { hide(); }));
    }
    _touches.push_back(onTap(parent, [this] { hide(); }));
}

void RateButController::show() {
    if (_showed || !_rateView) return;
    // This drops the entry whose callback is running; MyUpdater runs a copy of the callback and
    // looks the key up again afterwards, so that is allowed.
    MyUpdater::inst().removeHandler(this);
    _rateView->setVisible(true);
    PhoneServices::cancel(tmrhide);
    tmrhide = rt::Loop::main().setTimeout(HIDE_MS, [this] {
        tmrhide = 0;
        hide();
    });
    // hide never clears this flag, so the popup cannot come back during the life of this object.
    _showed = true;
}

void RateButController::hide() {
    if (_rateView) _rateView->setVisible(false);
}

void RateButController::onStar(int stars) {
    hide();
    const auto& settings = MainFacade::instance().settings;
    if (stars >= 4 && settings && settings->adConfig && !settings->adConfig->appURL.empty())
        rt::Platform::openURL(settings->adConfig->appURL);
    // The rating is stored whether or not a store page was opened.
    rated(stars, rt::Loop::main().wallClockMs());
}

/*
 * Shows a page read from the app folder in a panel, with a link button over the panel's lower edge
 * and a continue button beneath it. The parts are built when the screen first reaches a stage, and
 * layout() places them then and on each resize. Agreement is only reported as ON_AGREED; storing
 * it and removing the screen is left to the listener.
 */
#include "main/PrivacyScreen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ColorConst.hpp"
#include "FlatButton.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/core/Escape.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/platform/Platform.hpp"
#include "runtime/storage/Folders.hpp"
#include "view/NativeHTMLView.hpp"
#include "view/Sizes.hpp"
#include "view/getNewSize.hpp"

PrivacyScreen::PrivacyScreen() {
    addEventListener(ADDED_TO_STAGE, [this](rt::Event& e) {
        if (e.target() == this && !_panel) build();
    });
    addEventListener(REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() != this || !_resizeSource) return;
        // The stage is remembered at build time so that the listener comes off the same object it
        // was added to; clearing the pointer makes a second removal harmless.
        _resizeSource->removeEventListener(_resize);
        _resizeSource = nullptr;
    });
}

PrivacyScreen::~PrivacyScreen() = default;

// Takes the smaller of two sizes and cuts it to a whole number: a maxLength of 1280 gives 24.9, so
// 24 unless getNewSize(14) is lower.
int PrivacyScreen::textSize(double maxLength) {
    return int(std::trunc(std::min(maxLength * 0.35 / 18, getNewSize(14))));
}

std::string PrivacyScreen::preparePage(std::string page, int textSize) {
    // Replaces the first placeholder only, and 9 is its length; a page without one passes through
    // unchanged.
    auto at = page.find("TEXT_SIZE");
    if (at != std::string::npos) page.replace(at, 9, std::to_string(textSize));
    // A CR LF pair is one line end; dropping the pair would glue the words around it.
    std::string out;
    out.reserve(page.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Drops just the CR of a pair, so "a", CR, LF, "b" keeps its LF between the letters; a
        // lone CR is kept.
        if (page[i] == '\r' && i + 1 < page.size() && page[i + 1] == '\n') continue;
        out += page[i];
    }
    return out;
}

void PrivacyScreen::build() {
    auto& facade = MainFacade::instance();
    _backdrop = add<rt::Quad>(1, 1, ColorConst::inst().BGCOLOR);
    _panel = std::make_shared<NativeHTMLView>(false);
    addChild(_panel);

    // An unreadable page leaves the panel empty; both buttons still show.
    std::string page;
    const auto file = rt::Folders::appDir() / PAGE;
    std::string why;
    if (auto bytes = rt::readFileBytes(file, kMaxPageBytes, &why))
        page.assign(bytes->begin(), bytes->end());
    else
        std::fprintf(stderr, "tuner: %s; the privacy notice shows without its page\n", why.c_str());
    // The text field shows what is not UTF-8 as replacement characters; one line says so.
    if (!rt::isValidUtf8(page))
        std::fprintf(stderr, "tuner: %s is not UTF-8 text; the bytes that are not show as replacement characters\n",
                     rt::escapeBytes(file.string()).c_str());
    double maxLength = facade.sizes ? facade.sizes->maxLength() : 0;
    int s = textSize(maxLength);
    rt::TextFormat fmt;
    fmt.font = "Roboto Medium";
    fmt.size = s;
    fmt.color = 0xFFFFFF;
    fmt.align = "center";
    _panel->htmlTF->setFormat(fmt);
    _panel->htmlTF->setAlpha(0.75);
    _panel->htmlTF->setText(preparePage(std::move(page), s));

    double minLength = facade.sizes ? facade.sizes->minLength() : 0;
    // The buttons are at most three quarters of the short side and four times as wide as high: a
    // minLength of 160 caps them at 120 by 30.
    double bw = std::min(getNewSize(150), 0.75 * minLength), bh = bw / 4;
    _link = std::make_shared<FlatButton>(bw, bh, "Privacy Policy", 0x303030, 0, true);
    addChild(_link);
    _link->addEventListener(rt::SimpleButton::CLICK, [](rt::Event&) {
        // The settings are looked up at the click, so the handler needs nothing from this screen.
        auto& f = MainFacade::instance();
        if (f.settings) rt::Platform::openURL(f.settings->appPrivacy);
    });
    _group = add<rt::Sprite>();
    _continue = std::make_shared<FlatButton>(bw, bh, "Continue(ad's)", 0x243E5C);
    _group->addChild(_continue);
    _continue->addEventListener(rt::SimpleButton::CLICK, [this](rt::Event&) { dispatchEvent(ON_AGREED); });

    _resizeSource = stage();
    _resize = stage()->addEventListener(
        "resize", [this](rt::Event&) { layout(); }, 1 << 30, _life);
    // The backdrop was made 1 by 1 and the other parts have no place yet; this first pass gives
    // them both.
    layout();
}

void PrivacyScreen::layout() {
    auto* st = stage();
    if (!st || !_panel) return;
    double W = st->stageWidth(), H = st->stageHeight();
    _backdrop->setWidth(W);
    _backdrop->setHeight(H);
    // Keeps room at the bottom of the panel for the link, which is placed over that edge below.
    _panel->paddingBottom = _link->height() - _panel->gap;
    _panel->resize(int(0.8 * W), int(std::min(0.35 * H, getNewSize(14) * 16)));
    double pw = _panel->lastWidth(), ph = _panel->lastHeight();
    // Centres the panel in the top 60 % of the stage: with H 1000 and a panel 300 high, y is (600
    // - 300) * 0.5 = 150.
    _panel->setPosition((W - pw) / 2 - 8, (0.6 * H - ph) * 0.5);
    double gh = _group->height();
    // Centres the continue button in the space left under the panel: in the same example the panel
    // ends at 450, so a button 50 high goes to 450 + 500 / 2 = 700.
    _group->setPosition((W - _group->width()) / 2, _panel->y() + ph + (H - ph - _panel->y() - gh) / 2);
    _link->setPosition((W - _link->width()) / 2, _panel->y() + ph - _link->height());
}

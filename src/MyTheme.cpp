/*
 * Supplies the palette and dimensions to the base theme, then overrides its styling rules per
 * control. Most rules let the base style the control first and then replace parts of it, so that
 * order matters. Sizes come from the facade when it has them and from fixed fallbacks otherwise;
 * flavour colours come from ColorConst.
 */
#include "MyTheme.hpp"

#include <algorithm>

#include "ColorConst.hpp"
#include "constants/Fonts.hpp"
#include "main/getFacade.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/controls/Tree.hpp"
#include "runtime/display/Image.hpp"
#include "view/Sizes.hpp"
#include "view/TabToggleButton.hpp"

namespace {
constexpr std::uint32_t kTeal = 0x0AABC4;
}

// Static because the result is passed to the base constructor, before this object exists.
MyTheme::Palette MyTheme::appPalette() {
    Palette p;
    // The only role that follows the build flavour; the others are fixed.
    p.stage = ColorConst::inst().BGCOLOR;
    p.background = 0xFFFFFF;
    p.primary = 0xFFFFFF;
    p.primaryDisabled = 0x00FF00;
    p.primaryContrast = 0x000000;
    p.primaryContrastDisabled = 0x00FF00;
    p.alternate = 0x00FF00;
    p.alternateDisabled = 0x00FF00;
    p.alternateContrast = 0xFF0000;
    p.alternateContrastDisabled = 0xFF0000;
    p.contrast = 0xFFFFFF;
    p.contrastDisabled = 0x00FF00;
    return p;
}

// The control sizes are read once, here: if the facade gets its sizes later, these dimensions keep
// the fallbacks, 30 for controls and 15 for small ones.
MyTheme::MyTheme() : rt::FlatDarkTheme(appPalette()) {
    auto& d = dimensions();
    d.smallGutter = 10;
    d.gutter = 20;
    d.trackSize = 2;
    d.controlSize = comboH();
    d.smallControlSize = comboH() / 2;
    d.tabSize = 60;
    d.headerSize = 68;
}

double MyTheme::tabWidth() const {
    auto& s = getFacade().sizes;
    return s ? s->tabWidth : 60;
}
double MyTheme::iconWidth() const {
    auto& s = getFacade().sizes;
    return s ? s->iconWidth : 0.65 * 60;
}
// The fallback is min(60 / 2, 46) = 30.
double MyTheme::comboH() const {
    auto& s = getFacade().sizes;
    return s ? s->comboH() : std::min(60.0 / 2, 46.0);
}
double MyTheme::radioH() const {
    auto& s = getFacade().sizes;
    return s ? s->radioH() : 0.25 * 60;
}

void MyTheme::styleLabel(rt::Label& l) {
    rt::FlatDarkTheme::styleLabel(l);
    // Every control's text: the base theme's bold format in the primary contrast colour.
    l.setTextFormat(boldTextFormat());
}

// Shared by check boxes and radios, and run after the base rule so that its sizes and formats win.
// States without an icon of their own are skipped. The touch area follows comboH() while the icon
// follows radioH(), so with the fallbacks a 15 unit icon has a 30 unit target.
void MyTheme::styleRadioOrCheck(rt::ToggleButton& b) {
    b.gap = dimensions().smallGutter;
    b.setMinTouchWidth(comboH());
    b.setMinTouchHeight(comboH());
    double side = radioH();
    for (auto st : {rt::ButtonState::Up, rt::ButtonState::Disabled, rt::ButtonState::SelectedUp,
                    rt::ButtonState::SelectedDisabled})
        if (auto* icon = b.icons().get(st)) {
            (*icon)->setWidth(side);
            (*icon)->setHeight(side);
        }
    rt::TextFormat f;
    f.font = "Helvetica";
    // Half the icon's side: 7.5 with the fallback of 15.
    f.size = 0.5 * radioH();
    f.color = 0xFFFFFF;
    b.setLabelFormat(f);
    for (auto st : {rt::ButtonState::Disabled, rt::ButtonState::SelectedDisabled, rt::ButtonState::SelectedUp})
        b.setLabelFormat(st, f);
}

void MyTheme::styleCheck(rt::Check& c) {
    rt::FlatDarkTheme::styleCheck(c);
    styleRadioOrCheck(c);
}

void MyTheme::styleRadio(rt::Radio& r) {
    rt::FlatDarkTheme::styleRadio(r);
    styleRadioOrCheck(r);
}

// The base rule is not called. Matching either the id or the label is enough to disable a tab.
void MyTheme::styleTabBar(rt::TabBar& bar) {
    // No screen bears that id.
    bar.tabEnabled = [](const rt::TabBar::Tab& t) { return t.id != "Train" && t.label != "Train"; };
    bar.paddingTop = bar.paddingBottom = 2;
}

std::shared_ptr<rt::ToggleButton> MyTheme::makeTab() {
    auto tab = std::make_shared<TabToggleButton>();
    // The toggle's own label rule decides; this font never reaches the label.
    rt::TextFormat f;
    f.font = Fonts::ROBOTO_MED_FONT_1;
    f.size = 12;
    f.color = 0xFFFFFF;
    tab->setLabelFormat(f);
    double w = iconWidth();
    std::uint32_t c = ColorConst::inst().TAB_BG_COLOR;
    using S = rt::ButtonState;
    // A square skin of the icon's width, 39 by the fallback, for the seven states listed; the
    // disabled states get none here.
    for (auto st : {S::Up, S::Down, S::Hover, S::SelectedUp, S::SelectedHover, S::SelectedDown, S::SelectedFocused})
        tab->setSkin(st, rt::makeRectSkin(w, w, c, 0.3));
    tab->iconPosition = rt::PushButton::IconPosition::Top;
    return tab;
}

// Replaces the base rule altogether, leaving the tree without a background of its own.
void MyTheme::styleTree(rt::Tree& t) { t.setBackgroundSkin(nullptr); }

void MyTheme::styleTreeItemRenderer(rt::TreeItemRenderer& r) {
    rt::FlatDarkTheme::styleTreeItemRenderer(r);
    // Must stay between the base rule and the settings below: it is there to drop the former, and
    // moved to the end it could drop the latter.
    r.clearStyles();
    r.setDefaultSkin(rt::makeRectSkin(10, 10, kTeal));
    r.gap = 10;
    r.disclosureGap = 10;
    // Taken from the unscaled texture, while the icons are shown at 0.75: a texture 40 wide
    // indents by 40 and draws an icon 30 wide.
    r.indentation = openBranchIcon()->width();
    r.iconMinTouch = dimensions().smallControlSize;
    auto icon = [](std::shared_ptr<rt::Texture> t, std::uint32_t tint) {
        auto img = std::make_shared<rt::Image>(t);
        img->setScale(0.75);
        img->setColor(tint);
        img->setTouchable(false);
        return img;
    };
    // The factories capture this theme by pointer and fetch the texture when called, so the theme
    // must outlive the renderers that hold them.
    r.openIconFactory = [this, icon] { return icon(openBranchIcon(), kTeal); };
    r.closedIconFactory = [this, icon] { return icon(closedBranchIcon(), 0xFFFFFF); };
    rt::TextFormat f = textFormat();
    r.setLabelFormat(f);
}

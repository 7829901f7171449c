/*
 * Turns a palette and a table of dimensions into skins, text formats and icon textures, and hands
 * them to each kind of control. The style methods read palette_ and dims_ when they run, so a
 * changed dimension affects only controls styled afterwards. Icon textures are drawn on first
 * request and then kept, so dimensions must be set before that request to count. Tree renderers
 * and picker lists receive callbacks that hold a pointer to the theme, which must therefore
 * outlive them.
 */
#include "runtime/controls/FlatDarkTheme.hpp"

#include <cmath>
#include <functional>

#include "runtime/controls/Buttons.hpp"
#include "runtime/controls/List.hpp"
#include "runtime/controls/PickerList.hpp"
#include "runtime/controls/SpinnerList.hpp"
#include "runtime/controls/Tree.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Shape.hpp"

namespace rt {

namespace {

// Icons are drawn at twice their size so they stay sharp on dense screens.
constexpr double kIconScale = 2;

// Paints in logical units and lets the matrix enlarge the result. Pixel sizes are rounded up so a
// fractional icon isn't cut off: a width of 13.2 needs 26.4 pixels and gets 27. The texture is
// given the same scale as the drawing.
std::shared_ptr<Texture> drawIcon(double w, double h, const std::function<void(Graphics&)>& paint) {
    Shape s;
    paint(s.graphics());
    auto bmp = std::make_shared<Bitmap>(int(std::ceil(w * kIconScale)), int(std::ceil(h * kIconScale)));
    bmp->draw(s, Matrix::scaling(kIconScale, kIconScale));
    return Texture::fromBitmap(bmp, kIconScale);
}

// Makes a new image on each call, since a display object can sit in only one place, while the
// texture behind it is shared. The image is untouchable so that it doesn't take touches meant for
// its control.
std::shared_ptr<Image> imageOf(const std::shared_ptr<Texture>& t) {
    auto i = std::make_shared<Image>(t);
    i->setTouchable(false);
    return i;
}

// Blends two RGB colours channel by channel: t of 0 gives a, 1 gives b. Keep t within that range,
// or a channel can leave its 8 bits and spill into its neighbour.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    auto ch = [&](int s) {
        double x = ((a >> s) & 255) * (1 - t) + ((b >> s) & 255) * t;
        return std::uint32_t(std::lround(x)) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

}  // namespace

FlatDarkTheme::FlatDarkTheme() : FlatDarkTheme(Palette{}) {}

FlatDarkTheme::FlatDarkTheme(const Palette& palette) : palette_(palette) {
    // With no current display the stage keeps its colour until applyToStage() is called.
    if (auto* d = Display::current()) applyToStage(d->stage());
}

void FlatDarkTheme::applyToStage(Stage& stage) const { stage.setColor(palette_.stage); }

// The default control size of 44 gives 15.84, rounded to 16; a size of 20 would give 7.2 and is
// held at 10.
double FlatDarkTheme::fontSize() const { return std::round(std::max(10.0, dims_.controlSize * 0.36)); }

TextFormat FlatDarkTheme::textFormat() const {
    TextFormat f;
    f.font = fontName;
    f.size = fontSize();
    f.color = palette_.contrast;
    return f;
}

TextFormat FlatDarkTheme::disabledTextFormat() const {
    TextFormat f = textFormat();
    f.color = palette_.contrastDisabled;
    return f;
}

// Uses the primary-contrast colour because this text sits on skins in the primary colour.
TextFormat FlatDarkTheme::boldTextFormat() const {
    TextFormat f = textFormat();
    f.bold = true;
    f.color = palette_.primaryContrast;
    return f;
}

void FlatDarkTheme::styleLabel(Label& l) {
    l.setTextFormat(textFormat());
    l.setDisabledTextFormat(disabledTextFormat());
}

void FlatDarkTheme::styleFlatButton(PushButton& b) const {
    const auto& p = palette_;
    b.setSkin(ButtonState::Up, makeRectSkin(dims_.controlSize, dims_.controlSize, p.primary));
    b.setSkin(ButtonState::Hover, makeRectSkin(dims_.controlSize, dims_.controlSize, mix(p.primary, p.contrast, 0.1)));
    b.setSkin(ButtonState::Down, makeRectSkin(dims_.controlSize, dims_.controlSize, p.alternate));
    b.setSkin(ButtonState::Disabled, makeRectSkin(dims_.controlSize, dims_.controlSize, p.primaryDisabled));
    TextFormat f = boldTextFormat();
    b.setLabelFormat(f);
    // The Down and Disabled formats are copies of the default one, so they differ from it in
    // colour alone.
    TextFormat down = f;
    down.color = p.alternateContrast;
    b.setLabelFormat(ButtonState::Down, down);
    TextFormat dis = f;
    dis.color = p.primaryContrastDisabled;
    b.setLabelFormat(ButtonState::Disabled, dis);
}

void FlatDarkTheme::styleButton(PushButton& b) {
    styleFlatButton(b);
    // Padding and gap are plain fields that raise no flag when written; the skins set just above
    // have already invalidated the control.
    b.paddingLeft = b.paddingRight = dims_.gutter;
    b.paddingTop = b.paddingBottom = dims_.smallGutter / 2;
    b.gap = dims_.smallGutter;
    b.setMinWidth(dims_.controlSize);
    b.setMinHeight(dims_.controlSize);
    b.setMinTouchWidth(dims_.controlSize);
    b.setMinTouchHeight(dims_.controlSize);
}

// Sets the three selected states only, so skins and formats already given for the other states
// stay in place.
void FlatDarkTheme::styleToggleButton(ToggleButton& b) {
    const auto& p = palette_;
    b.setSkin(ButtonState::SelectedUp, makeRectSkin(dims_.controlSize, dims_.controlSize, p.alternate));
    // Darkens the accent by a quarter: 0x0AABC4 becomes 0x088093.
    b.setSkin(ButtonState::SelectedDown, makeRectSkin(dims_.controlSize, dims_.controlSize, mix(p.alternate, 0, 0.25)));
    b.setSkin(ButtonState::SelectedDisabled, makeRectSkin(dims_.controlSize, dims_.controlSize, p.alternateDisabled));
    TextFormat f = boldTextFormat();
    f.color = p.alternateContrast;
    b.setLabelFormat(ButtonState::SelectedUp, f);
    b.setLabelFormat(ButtonState::SelectedDown, f);
    f.color = p.alternateContrastDisabled;
    b.setLabelFormat(ButtonState::SelectedDisabled, f);
}

std::shared_ptr<Texture> FlatDarkTheme::checkIcon(bool selected, bool enabled) {
    return toggleIcon(false, selected, enabled);
}

std::shared_ptr<Texture> FlatDarkTheme::radioIcon(bool selected, bool enabled) {
    return toggleIcon(true, selected, enabled);
}

std::shared_ptr<Texture> FlatDarkTheme::toggleIcon(bool radio, bool selected, bool enabled) {
    // The slot index adds 1 for selected and 2 for disabled, so a selected, disabled icon is in
    // slot 3. t is a reference, so the assignment below fills the cache itself.
    auto& t = (radio ? radio_ : check_)[(selected ? 1 : 0) + (enabled ? 0 : 2)];
    if (t) return t;
    double s = dims_.smallControlSize;
    std::uint32_t edge = enabled ? palette_.contrast : palette_.contrastDisabled;
    std::uint32_t mark = enabled ? palette_.alternate : palette_.alternateDisabled;
    double line = std::max(1.0, dims_.trackSize);
    t = drawIcon(s, s, [&](Graphics& g) {
        g.lineStyle(line, edge);
        g.beginFill(palette_.background);
        // A stroke is centred on its path, so the shape is drawn in by half the line width: with s
        // at 22 and a line of 2, the radius of 10 puts the outer edge at 11, just inside the
        // texture.
        if (radio) g.drawCircle(s / 2, s / 2, s / 2 - line / 2);
        else g.drawRect(line / 2, line / 2, s - line, s - line);
        g.endFill();
        if (!selected) return;
        if (radio) {
            // Drops the outline so that the dot is fill alone.
            g.lineStyle();
            g.beginFill(mark);
            g.drawCircle(s / 2, s / 2, s * 0.26);
            g.endFill();
        } else {
            // The tick's stroke grows with the icon but never falls below 2: a size of 22 gives
            // 2.75.
            g.lineStyle(std::max(2.0, s / 8), mark);
            g.moveTo(s * 0.22, s * 0.52);
            g.lineTo(s * 0.42, s * 0.72);
            g.lineTo(s * 0.78, s * 0.28);
        }
    });
    return t;
}

// A triangle pointing down, drawn once and cached; with the default dimensions it is 16.5 units
// wide.
std::shared_ptr<Texture> FlatDarkTheme::openBranchIcon() {
    if (open_) return open_;
    double s = dims_.smallControlSize * 0.75;
    open_ = drawIcon(s, s, [&](Graphics& g) {
        g.beginFill(palette_.contrast);
        g.drawPolygon({{s * 0.1, s * 0.25}, {s * 0.9, s * 0.25}, {s * 0.5, s * 0.8}});
        g.endFill();
    });
    return open_;
}

// The same size as the open icon but pointing right, so switching between the two keeps the space
// they take.
std::shared_ptr<Texture> FlatDarkTheme::closedBranchIcon() {
    if (closed_) return closed_;
    double s = dims_.smallControlSize * 0.75;
    closed_ = drawIcon(s, s, [&](Graphics& g) {
        g.beginFill(palette_.contrast);
        g.drawPolygon({{s * 0.25, s * 0.1}, {s * 0.8, s * 0.5}, {s * 0.25, s * 0.9}});
        g.endFill();
    });
    return closed_;
}

std::shared_ptr<Texture> FlatDarkTheme::pickerArrowIcon() {
    if (arrow_) return arrow_;
    double s = dims_.smallControlSize * 0.6;
    arrow_ = drawIcon(s, s, [&](Graphics& g) {
        // Takes the primary-contrast colour, as the button labels do, because the arrow is shown
        // on the picker's button.
        g.beginFill(palette_.primaryContrast);
        g.drawPolygon({{0, s * 0.3}, {s, s * 0.3}, {s * 0.5, s * 0.85}});
        g.endFill();
    });
    return arrow_;
}

void FlatDarkTheme::styleToggleWithIcon(ToggleButton& b, bool radio) {
    // Must come first: it removes button skins and formats set earlier, which would otherwise
    // remain behind the icon and label.
    b.clearStyles();
    auto icon = [&](bool sel, bool en) { return imageOf(radio ? radioIcon(sel, en) : checkIcon(sel, en)); };
    // Only these four states get an icon of their own; Hover, Down and SelectedDown are left to
    // the lookup in StateValues.
    b.setIcon(ButtonState::Up, icon(false, true));
    b.setIcon(ButtonState::Disabled, icon(false, false));
    b.setIcon(ButtonState::SelectedUp, icon(true, true));
    b.setIcon(ButtonState::SelectedDisabled, icon(true, false));
    b.setLabelFormat(textFormat());
    b.setLabelFormat(ButtonState::Disabled, disabledTextFormat());
    b.setLabelFormat(ButtonState::SelectedDisabled, disabledTextFormat());
    b.iconPosition = PushButton::IconPosition::Left;
    b.horizontalAlign = "left";
    b.gap = dims_.smallGutter;
    b.setPadding(0);
    b.setMinWidth(0);
    b.setMinHeight(0);
    // The visible size has no minimum, but touches still get a full control's area: a check 22
    // high also accepts them 11 units above and below.
    b.setMinTouchWidth(dims_.controlSize);
    b.setMinTouchHeight(dims_.controlSize);
}

void FlatDarkTheme::styleCheck(Check& c) { styleToggleWithIcon(c, false); }
void FlatDarkTheme::styleRadio(Radio& r) { styleToggleWithIcon(r, true); }

void FlatDarkTheme::styleToggleSwitch(ToggleSwitch& s) {
    s.onTrackColor = palette_.alternate;
    s.offTrackColor = palette_.primary;
    s.thumbColor = palette_.contrast;
    s.disabledTrackColor = palette_.primaryDisabled;
    s.disabledThumbColor = palette_.contrastDisabled;
    // With the default dimensions the thumb is 26.4, the track 13.2 high and the switch 66 wide,
    // so the thumb stands out over the track.
    s.thumbSize = dims_.smallControlSize * 1.2;
    s.trackHeight = std::max(dims_.trackSize, dims_.smallControlSize * 0.6);
    s.defaultWidth = dims_.controlSize * 1.5;
    s.setMinTouchWidth(dims_.controlSize);
    s.setMinTouchHeight(dims_.controlSize);
}

void FlatDarkTheme::styleScroller(Scroller& s) {
    s.scrollBarColor = palette_.contrast;
    s.scrollBarThickness = std::max(2.0, dims_.trackSize * 2);
}

void FlatDarkTheme::styleList(ListControl& l) { l.setBackgroundSkin(makeRectSkin(10, 10, palette_.background)); }

void FlatDarkTheme::styleItemRenderer(DefaultListItemRenderer& r) {
    const auto& p = palette_;
    double s = dims_.controlSize;
    // Clears earlier looks so that only the row states set here remain.
    r.clearStyles();
    r.setSkin(ButtonState::Up, makeRectSkin(s, s, p.background));
    r.setSkin(ButtonState::Hover, makeRectSkin(s, s, mix(p.background, p.contrast, 0.06)));
    r.setSkin(ButtonState::Down, makeRectSkin(s, s, p.primary));
    // Mixes just over half of the accent into the background, 0x197484 with the default palette,
    // so a selected row is calmer than a selected button.
    r.setSkin(ButtonState::SelectedUp, makeRectSkin(s, s, mix(p.background, p.alternate, 0.55)));
    TextFormat f = textFormat();
    f.color = p.primaryContrast;
    r.setLabelFormat(f);
    TextFormat sel = f;
    sel.color = p.alternateContrast;
    r.setLabelFormat(ButtonState::SelectedUp, sel);
    r.horizontalAlign = "left";
    r.paddingLeft = r.paddingRight = dims_.gutter;
    r.paddingTop = r.paddingBottom = dims_.smallGutter;
    r.gap = dims_.smallGutter;
    r.setMinHeight(s);
    r.setMinTouchHeight(s);
}

// Passes no skin, unlike styleList(), which gives lists a filled background.
void FlatDarkTheme::styleTree(Tree& t) { t.setBackgroundSkin(nullptr); }

void FlatDarkTheme::styleTreeItemRenderer(TreeItemRenderer& r) {
    // The factories run later and use this theme then; each call yields a new image over the
    // shared texture.
    r.openIconFactory = [this] { return imageOf(openBranchIcon()); };
    r.closedIconFactory = [this] { return imageOf(closedBranchIcon()); };
    // Indents each level by the width of the branch icon, which draws that icon now if nothing has
    // asked for it before.
    r.indentation = openBranchIcon()->width();
    r.disclosureGap = dims_.smallGutter / 2;
    r.iconMinTouch = dims_.smallControlSize;
}

void FlatDarkTheme::stylePickerList(PickerList& pl) {
    // Stored on the picker list to be run on its button and list, so the palette and dimensions
    // are read at that time, not here.
    pl.themeButtonSetup = [this](PushButton& b) {
        b.setDefaultIcon(imageOf(pickerArrowIcon()));
        b.iconPosition = PushButton::IconPosition::Right;
        b.horizontalAlign = "left";
        b.gap = dims_.smallGutter;
    };
    pl.themeListSetup = [this](ListControl& l) {
        l.setBackgroundSkin(makeRectSkin(10, 10, palette_.background));
        l.scrollBarDisplayMode = Scroller::ScrollBarMode::Float;
    };
}

void FlatDarkTheme::styleSpinnerList(SpinnerList& s) {
    s.setBackgroundSkin(makeRectSkin(10, 10, palette_.background));
    s.setSelectionOverlaySkin(makeRectSkin(10, 10, palette_.alternate, 0.35));
    // Captures nothing, so unlike the picker's callbacks it doesn't depend on the theme's
    // lifetime. Renderers of another type fail the cast and are left as they are.
    s.themeItemRendererSetup = [](Control& c) {
        if (auto* r = dynamic_cast<DefaultListItemRenderer*>(&c)) {
            r->horizontalAlign = "center";
            // The overlay marks the selection; rows keep one look.
            for (auto st : {ButtonState::Up, ButtonState::Hover, ButtonState::Down, ButtonState::SelectedUp})
                r->setSkin(st, makeRectSkin(10, 10, 0, 0));
        }
    };
}

// Sets only the layout of a tab; no skins or label formats are given here.
std::shared_ptr<ToggleButton> FlatDarkTheme::makeTab() {
    auto t = std::make_shared<ToggleButton>();
    t->setMinHeight(dims_.tabSize);
    t->iconPosition = PushButton::IconPosition::Top;
    t->gap = dims_.smallGutter / 2;
    return t;
}

std::shared_ptr<DisplayObject> FlatDarkTheme::makePopUpOverlay() {
    auto q = std::make_shared<Quad>(10, 10, 0x000000);
    q->setAlpha(0.5);
    return q;
}

}  // namespace rt

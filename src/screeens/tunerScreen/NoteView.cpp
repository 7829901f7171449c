/*
 * Composes a badge from rasterised pictures: a disc coloured by a filter, a ring and an image of
 * the note's name. The constructor builds the lasting parts and ends with refreshName(), which
 * lays the name out from _discPictureWidth and so has to follow the disc. Afterwards
 * updateProximity() changes only the disc's tint, and refreshName() swaps only the name image.
 */
#include "screeens/tunerScreen/NoteView.hpp"

#include <algorithm>
#include <cmath>

#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/NoteDict.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/display/Texture.hpp"
#include "view/BitmapUtil.hpp"
#include "view/ViewUtils.hpp"

namespace {

double densityScale() {
    return MainFacade::instance().dpiScale();
}

// Rasterised at the density scale and shown at its inverse, so it is sharp and laid out
// in layout units.
std::shared_ptr<rt::Image> pictureOf(const rt::DisplayObject& art, const std::string& key = {}) {
    const double s = densityScale();
    auto img = std::make_shared<rt::Image>(rt::Texture::fromBitmap(BitmapUtil::createBitmap(art, s, key), s));
    img->setTouchable(false);
    return img;
}

std::shared_ptr<rt::TextField> noteText(const std::string& text, double size, double w, double h,
                                        const std::string& align) {
    rt::TextFormat f;
    f.font = Fonts::ROBOTO_MED_FONT_1;
    f.size = size;
    f.color = 0xFFFFFF;
    f.align = align;
    auto t = std::make_shared<rt::TextField>(w, h, text, f);
    t->setTouchable(false);
    return t;
}

}  // namespace

std::string NoteView::ringKey(int diameter) {
    return "soundBgCircle " + std::to_string(diameter);
}

// Only a reference to the note is kept, so the note must outlive the badge.
NoteView::NoteView(const Note& note, double width) : _note(note) {
    // The diameter is cut to a whole number and made even: 57.9 becomes 57, then 58. A width that
    // is NaN, infinite, zero or negative gives 0.
    int d = std::isfinite(width) && width > 0 ? int(width) : 0;
    if (d % 2) ++d;
    _d = d;

    // The pictures are all untouchable, so this transparent quad is what a touch lands on; it
    // spans -4 to d on both axes.
    auto hit = std::make_shared<rt::Quad>(d + 4, d + 4, 0);
    hit->setAlpha(0);
    hit->setPosition(-4, -4);
    addChild(hit);

    rt::Shape circle;
    // White, so that the tint alone decides the colour.
    circle.graphics().beginFill(0xFFFFFF);
    circle.graphics().drawCircle(d / 2.0, d / 2.0, d / 2.0);
    circle.graphics().endFill();
    _disc = pictureOf(circle);
    _discPictureWidth = _disc->width();
    _tint = std::make_shared<rt::ColorMatrixFilter>();
    _tint->tint(_color, 1);
    _disc->setFilter(_tint);
    auto discBox = std::make_shared<rt::Sprite>();
    discBox->setAlpha(0.5);
    discBox->setTouchable(false);
    discBox->addChild(_disc);
    addChild(discBox);

    // One picture per diameter for the run: the badges of one picture share it, and a
    // picture with larger anchors gets a ring of its own size.
    const int t = d / 12;
    rt::Shape ring;
    // The line is never thinner than 2: d = 60 gives t = 5 and a line of 5, d = 20 gives t = 1 and
    // a line of 2.
    ring.graphics().lineStyle(std::max(t, 2), 0xFFFFFF);
    ring.graphics().drawCircle(d / 2.0, d / 2.0, d / 2.0);
    _ring = pictureOf(ring, ringKey(d));
    _ring->setAlpha(0.8);
    _ring->setPosition(-t, -t);
    addChild(_ring);

    refreshName();
}

void NoteView::updateProximity(double v) {
    // The sign is dropped, so a pitch too low and one equally too high look alike: v = -0.25 and v
    // = 0.25 both give 0.75.
    const double c = 1 - std::abs(v);
    std::uint32_t color = ViewUtils::getColorByPercent(c);
    if (color == _color) return;
    _color = color;
    // Reset first, so the new tint does not build on the last one.
    _tint->setMatrix(rt::ColorMatrixFilter::identity());
    _tint->tint(_color, 1);
}

void NoteView::refreshName() {
    if (_noteImage) removeChild(_noteImage.get());
    const double L = 0.6 * _discPictureWidth;
    const auto& settings = MainFacade::instance().settings;
    const bool flat = settings && settings->guitarNotationBends() == SettingsVO::BEMOL_NOT;
    const bool niceSharp = settings && settings->guitarNotationLetters() == SettingsVO::SOLFEGE_NOTATION;
    const unsigned notation = settings ? settings->notationIndex() : 0;
    NoteLetterNum parts = NoteDict::instance().getNoteLetterNum(_note, flat, true, notation, niceSharp);

    rt::Sprite group;
    // Counted in characters, not bytes: "Sol" is three, "♯" one.
    auto chars = [](const std::string& s) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped: of the bytes E2
        // 99 AF in "♯" only the first counts.
        return double(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
    };
    const double n = chars(parts.letters);
    // Longer names get smaller type and start further left. With L = 60, "A" is set at size 42
    // from x = 0, "Sol" at size 30 from x = -18.
    auto letter = noteText(parts.letters, (n > 1 ? 0.5 : 0.7) * L, L, L, "left");
    letter->setX(n > 1 ? -0.1 * L * n : 0);
    letter->setY((L - letter->textHeight()) / 2 - 0.05 * L);
    auto octave = noteText(std::to_string(parts.octave), 0.4 * L, L, L, "right");
    octave->setHeight(1.5 * octave->textHeight());
    octave->setX(-0.3 * octave->textWidth());
    octave->setY(L - octave->textHeight() - 0.1 * L);
    // Shares the right-hand column with the octave: the accidental stays at the top, the octave
    // sits near the bottom. Its box height is taken from the octave, which must be sized before
    // this.
    auto accidental = noteText(parts.accidental, 0.4 * L, L, octave->boxHeight(), "right");
    accidental->setX(-0.3 * accidental->textWidth());
    group.addChild(letter);
    group.addChild(octave);
    group.addChild(accidental);

    _noteImage = pictureOf(group);
    // The shadow is drawn on the shown picture (a layer cached until the name changes).
    _noteImage->setFilter(std::make_shared<rt::DropShadowFilter>(4, 4, 0x000000, 0.86));
    _noteImage->setPosition(std::round((_discPictureWidth - _noteImage->width()) / 2),
                            std::round((_discPictureWidth - _noteImage->height()) / 2));
    addChild(_noteImage);
}

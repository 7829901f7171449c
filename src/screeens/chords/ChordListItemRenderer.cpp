/*
 * Turns the record a list hands to a tile into a diagram with a magnifier behind it. commitData()
 * rebuilds the diagram when the record changes and invalidates the size; draw() then measures the
 * tile from the diagram's bounds.
 */
#include "screeens/chords/ChordListItemRenderer.hpp"

#include <algorithm>

#include "main/getFacade.hpp"
#include "runtime/display/Image.hpp"
#include "screeens/chords/Chord.hpp"
#include "screeens/chords/ChordArt.hpp"
#include "view/Sizes.hpp"
#include "view/ViewUtils.hpp"
#include "view/getNewSize.hpp"

ChordListItemRenderer::ChordListItemRenderer() = default;

double ChordListItemRenderer::diagramWidth() {
    // Until the sizes exist the cap equals the nominal width, so it has no effect.
    auto& s = getFacade().sizes;
    double cap = s ? 0.35 * s->minLength2() : getNewSize(100);
    return std::min(getNewSize(100), cap);
}

void ChordListItemRenderer::commitData() {
    auto* rec = std::any_cast<std::shared_ptr<CHordVO>>(&data());
    // The pointer form of any_cast gives null for empty or foreign data; then, as for the same
    // record again, the tile keeps its diagram.
    if (!rec || !*rec || *rec == _chord) return;
    _chord = *rec;
    if (_diagram) _diagram->removeFromParent();
    _diagram = std::make_shared<Chord>(_chord, diagramWidth());
    _diagram->initializeCont();
    addChild(_diagram);
    if (!_magnifier) {
        // Rasterised once for every tile, at the size the first tile asks for.
        const double w = 0.26 * _diagram->width();
        const double iconW = chordIconWidth("magnifierIcon");
        const double scale = iconW > 0 ? w / iconW : 1;
        auto white = ViewUtils::getColorfilter(255, 255, 255);
        _magnifier = chordIconPicture("magnifierIcon", w, "magIcon " + std::to_string(scale), white.get());
        _magnifier->setAlpha(0.65);
        _magnifier->setTouchable(false);
        // Index 0 puts it behind the diagram, which was added earlier.
        addChildAt(_magnifier, 0);
    }
    rt::Point c = _diagram->getChordsImageCenter();
    _magnifier->setPosition(c.x - _magnifier->width() / 2, c.y - _magnifier->height() / 2);
    invalidate(rt::Invalidation::SIZE);
}

void ChordListItemRenderer::draw() {
    if (_diagram) {
        rt::Rectangle b = _diagram->getBounds(this);
        saveMeasurements(needsWidth() ? b.right() : explicitWidth(), needsHeight() ? b.bottom() : explicitHeight());
    } else {
        saveMeasurements(explicitWidth(), explicitHeight());
    }
}

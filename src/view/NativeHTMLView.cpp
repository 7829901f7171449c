/*
 * Lays out a text field inside a rounded outline. resize redraws the outline, fits the field and
 * places the thumb; scrolling moves only the thumb. The field's box is set before the thumb is
 * placed, because the thumb reads the field's scroll range.
 */
#include "view/NativeHTMLView.hpp"

#include <algorithm>

#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"
#include "view/getNewSize.hpp"

NativeHTMLView::NativeHTMLView(bool useScroll) : gap(int(getNewSize(14))), _useScroll(useScroll) {
    _outline = add<rt::Shape>();
    htmlTF = add<rt::TextField>(100, 100);
    htmlTF->setMultiline(true);
    htmlTF->setWordWrap(true);
    htmlTF->setTouchable(useScroll);
    if (useScroll) {
        double t = getNewSize(6);
        _thumb = add<rt::Shape>();
        auto& g = _thumb->graphics();
        g.lineStyle(std::max(getNewSize(1), 1.0), 0xFFFFFF, 0.85);
        g.beginFill(0xFFFFFF, 0.15);
        g.drawRoundRect(0, 0, t, 4 * t, t, t);
        g.endFill();
        htmlTF->addEventListener(rt::TextField::SCROLL, [this](rt::Event&) { placeThumb(); });
    }
}

void NativeHTMLView::resize(int w, int h) {
    // The initial -1 sizes let a first resize to 0 x 0 through.
    if (w == _w && h == _h) return;
    _w = w;
    _h = h;
    ++_redraws;
    auto& g = _outline->graphics();
    g.clear();
    g.lineStyle(getNewSize(1), 0xFFFFFF, 0.75);
    g.drawRoundRect(0, 0, w, h, getNewSize(20), getNewSize(20));
    double fw = w - 2.0 * gap, fh = h - 2.0 * gap - paddingBottom;
    htmlTF->setSize(std::max(0.0, fw), std::max(0.0, fh));
    // Centres the field in the height left above paddingBottom.
    htmlTF->setPosition((w - htmlTF->boxWidth()) / 2, (h - paddingBottom - htmlTF->boxHeight()) / 2);
    placeThumb();
}

void NativeHTMLView::placeThumb() {
    if (!_thumb || _w < 0) return;
    double m = getNewSize(3);
    int last = std::max(1, htmlTF->maxScrollV());
    double along = last > 1 ? double(htmlTF->scrollV() - 1) / (last - 1) : 0;
    _thumb->setPosition(_w - _thumb->width() - m, gap + along * (_h - gap - _thumb->height() - m) + m);
}

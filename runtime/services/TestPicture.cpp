#include "runtime/services/TestPicture.hpp"

#include <algorithm>

#include "runtime/display/Quad.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/display/TouchEvent.hpp"

namespace rt::services {

namespace {
std::shared_ptr<TextField> label(double w, double h, const std::string& text, double size, bool bold,
                                 std::uint32_t color) {
    TextFormat f;
    f.font = "Verdana";
    f.size = size;
    f.bold = bold;
    f.color = color;
    f.align = "center";
    f.verticalAlign = "center";
    auto t = std::make_shared<TextField>(w, h, text, f);
    t->setWordWrap(true);
    // Takes the text out of touch handling, so a tap on a button's caption goes to what lies under
    // it.
    t->setTouchable(false);
    return t;
}
}  // namespace

std::shared_ptr<Sprite> makeTestPicture(double w, double h, std::uint32_t color, const std::string& title,
                                        const std::string& text, std::vector<PictureButton> buttons) {
    auto pic = std::make_shared<Sprite>();
    pic->addChild(std::make_shared<Quad>(w, h, 0xFFFFFF));
    // The white backing shows around the inner panel as a frame of 3% of the shorter side, at
    // least 2 pixels: 30 for a 1000 x 1000 panel, 2 for a 320 x 50 strip (1.5 raised).
    const double border = std::max(2.0, std::min(w, h) * 0.03);
    auto inner = std::make_shared<Quad>(w - 2 * border, h - 2 * border, color);
    inner->setX(border);
    inner->setY(border);
    pic->addChild(inner);

    const bool compact = h < w * 0.4;  // a banner strip: title and text on one line each
    const double titleSize = std::clamp(std::min(h * (compact ? 0.28 : 0.05), w * 0.055), 8.0, 64.0);
    const double textSize = std::clamp(std::min(h * (compact ? 0.18 : 0.03), w * 0.035), 7.0, 40.0);
    const double buttonH = buttons.empty() ? 0 : std::clamp(h * 0.09, 24.0, 120.0);
    const double areaH = h - 2 * border - (buttons.empty() ? 0 : buttonH + 2 * border);
    auto t = label(w - 4 * border, areaH * 0.45, title, titleSize, true, 0xFFFFFF);
    t->setX(2 * border);
    t->setY(border);
    pic->addChild(t);
    auto body = label(w - 4 * border, areaH * 0.55, text, textSize, false, 0xFFFFFF);
    body->setX(2 * border);
    body->setY(border + areaH * 0.45);
    pic->addChild(body);

    if (!buttons.empty()) {
        const double gap = 2 * border;
        // n buttons have n + 1 gaps around them. With w = 1000 and a border of 30 the gap is 60,
        // so two buttons are (1000 - 180) / 2 = 410 wide and start at x = 60 and 530.
        const double bw = (w - gap * double(buttons.size() + 1)) / double(buttons.size());
        double x = gap;
        for (auto& b : buttons) {
            auto btn = std::make_shared<Sprite>();
            btn->setName(b.name);
            btn->addChild(std::make_shared<Quad>(bw, buttonH, 0xFFFFFF));
            btn->addChild(label(bw, buttonH, b.label, std::clamp(std::min(buttonH * 0.4, bw * 0.08), 8.0, 48.0), true, color));
            btn->setX(x);
            btn->setY(h - border - gap / 2 - buttonH);
            x += bw + gap;
            auto* raw = btn.get();
            // The listener holds a raw pointer: a shared one, kept by the button itself, would
            // form a cycle and the button would never be freed.
            btn->addEventListener(TouchEvent::TOUCH, [raw, onTap = b.onTap](Event& e) {
                auto& te = static_cast<TouchEvent&>(e);
                if (te.getTouch(*raw, TouchPhase::Ended) && onTap) onTap();
            });
            pic->addChild(btn);
        }
    }
    return pic;
}

std::pair<double, double> overlaySize(const DisplayObjectContainer& o) {
    if (auto* s = dynamic_cast<const Stage*>(&o)) return {s->stageWidth(), s->stageHeight()};
    return {o.width(), o.height()};
}

void removePicture(const std::shared_ptr<Sprite>& picture) {
    if (picture && picture->parent()) picture->parent()->removeChild(picture.get());
}

}  // namespace rt::services

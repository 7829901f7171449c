// A bordered panel on the native display list holding a text field, with an optional
// scroll thumb that follows the field's first visible line.
#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class Shape;
class TextField;
}  // namespace rt

class NativeHTMLView : public rt::Sprite {
public:
    explicit NativeHTMLView(bool useScroll = true);

    void resize(int w, int h);

    std::shared_ptr<rt::TextField> htmlTF;
    int gap;
    double paddingBottom = 0;

    int lastWidth() const { return _w; }
    int lastHeight() const { return _h; }
    // How often the outline was drawn (a resize to the same size draws nothing).
    int redraws() const { return _redraws; }
    const std::shared_ptr<rt::Shape>& thumb() const { return _thumb; }

private:
    void placeThumb();

    bool _useScroll;
    std::shared_ptr<rt::Shape> _outline, _thumb;
    int _w = -1, _h = -1;
    int _redraws = 0;
};

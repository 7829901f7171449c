// A tile of the chord library: one position drawn as a chord diagram over a faint
// magnifier. A tap on the diagram opens the panel; a drag that scrolls the list does not.
#pragma once

#include <memory>

#include "runtime/controls/List.hpp"
#include "screeens/chords/CHordVO.hpp"

namespace rt {
class Image;
}
class Chord;

class ChordListItemRenderer : public rt::LayoutGroupListItemRenderer {
public:
    ChordListItemRenderer();

    const std::shared_ptr<Chord>& diagram() const { return _diagram; }
    const std::shared_ptr<rt::Image>& magnifier() const { return _magnifier; }
    // The grid width of every tile's diagram.
    static double diagramWidth();

protected:
    void commitData() override;
    void draw() override;

private:
    std::shared_ptr<CHordVO> _chord;
    std::shared_ptr<Chord> _diagram;
    std::shared_ptr<rt::Image> _magnifier;
};

// The note strip: all 96 table notes side by side, sliding so that the detected note,
// shifted by its deviation, stands in the middle; labels shrink and fade with distance.
#pragma once

#include <memory>
#include <vector>

#include "core/model/FoundNoteVO.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

class GuitNoteView;

class NotesListView : public rt::Sprite {
public:
    // `height` is the label size and spacing, `width` the strip's width.
    NotesListView(double height, double width);
    ~NotesListView() override;

    // Builds the labels in two halves 40 ms apart, then centres on A4 40 ms later.
    void initializeCnt();
    void drawNote(const FoundNoteVO* found);
    void updateNotation();

    double heightOrig() const { return _origHight; }
    double origWidth() const { return _origWidth; }
    int lastPos() const { return _lastPos; }
    const std::vector<std::shared_ptr<GuitNoteView>>& notesSprList() const { return _notes; }
    double targPosTw = 0;

private:
    void buildRange(unsigned from, unsigned to);

    double _origHight, _origWidth;
    double _noteWidth = 0;
    std::vector<std::shared_ptr<GuitNoteView>> _notes;
    int _lastPos = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

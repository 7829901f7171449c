// A wheel of items that snaps so one row stands in the middle, under a selection overlay;
// the middle row is the selection ("change" when it moves). A tap on a row turns the
// wheel to it.
#pragma once

#include <memory>

#include "runtime/controls/List.hpp"
#include "runtime/display/Image.hpp"

namespace rt {

// A picture stretched by a nine-slice grid: the corners keep their size, the edges
// stretch along one axis and the centre along both. The grid is in points of the texture.
class NineSliceImage : public Control {
public:
    NineSliceImage(std::shared_ptr<Texture> texture, Rectangle grid);
    const Rectangle& grid() const { return grid_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

protected:
    void draw() override;

private:
    std::shared_ptr<Texture> texture_;
    Rectangle grid_;
    std::shared_ptr<Image> parts_[9];
};

class SpinnerList : public ListControl {
public:
    SpinnerList();

    void setSelectionOverlaySkin(std::shared_ptr<DisplayObject> skin);
    const std::shared_ptr<DisplayObject>& selectionOverlaySkin() const { return overlay_; }

    // Turns the wheel to item i at once; "change" unless told not to.
    void setSelectedIndex(int i, bool notify = true);
    void onRendererTapped(int index) override;

protected:
    void draw() override;
    void onScrollComplete() override;

private:
    std::shared_ptr<DisplayObject> overlay_;
    int pending_ = -1;
    bool settingByCode_ = false;
};

}  // namespace rt

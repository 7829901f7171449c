// The base look of the controls: flat rectangles on a dark stage, one accent colour for
// pressed and selected states, text in the bundled "Helvetica". Colours come in roles and
// sizes in a few dimensions, so a theme derived from it can restyle everything by
// changing them, then adjust single controls by overriding their style method.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/controls/Theme.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

class Stage;

class FlatDarkTheme : public Theme {
public:
    struct Palette {
        std::uint32_t stage = 0x202327;
        std::uint32_t background = 0x2C3036;
        std::uint32_t primary = 0x3C424B;
        std::uint32_t primaryDisabled = 0x2E3238;
        std::uint32_t primaryContrast = 0xF0F0F0;
        std::uint32_t primaryContrastDisabled = 0x7A7F86;
        std::uint32_t alternate = 0x0AABC4;
        std::uint32_t alternateDisabled = 0x2D5E66;
        std::uint32_t alternateContrast = 0xFFFFFF;
        std::uint32_t alternateContrastDisabled = 0x9AA0A6;
        std::uint32_t contrast = 0xE8E8E8;
        std::uint32_t contrastDisabled = 0x6C7076;
    };
    struct Dimensions {
        double smallGutter = 10;
        double gutter = 20;
        double trackSize = 2;
        double controlSize = 44;
        double smallControlSize = 22;
        double tabSize = 60;
        double headerSize = 68;
    };

    FlatDarkTheme();
    explicit FlatDarkTheme(const Palette& palette);

    const Palette& palette() const { return palette_; }
    Dimensions& dimensions() { return dims_; }
    const Dimensions& dimensions() const { return dims_; }
    std::string fontName = "Helvetica";
    // Regular text in the contrast colour, bold text in the primary-contrast colour.
    TextFormat textFormat() const;
    TextFormat disabledTextFormat() const;
    TextFormat boldTextFormat() const;
    double fontSize() const;

    // Gives the stage the theme's stage colour.
    void applyToStage(Stage& stage) const;

    void styleLabel(Label&) override;
    void styleButton(PushButton&) override;
    void styleToggleButton(ToggleButton&) override;
    void styleCheck(Check&) override;
    void styleRadio(Radio&) override;
    void styleToggleSwitch(ToggleSwitch&) override;
    void styleScroller(Scroller&) override;
    void styleList(ListControl&) override;
    void styleItemRenderer(DefaultListItemRenderer&) override;
    void styleTree(Tree&) override;
    void styleTreeItemRenderer(TreeItemRenderer&) override;
    void stylePickerList(PickerList&) override;
    void styleSpinnerList(SpinnerList&) override;
    std::shared_ptr<ToggleButton> makeTab() override;
    std::shared_ptr<DisplayObject> makePopUpOverlay() override;

    // Icons drawn once and shared by every control that shows them.
    std::shared_ptr<Texture> openBranchIcon();
    std::shared_ptr<Texture> closedBranchIcon();
    std::shared_ptr<Texture> radioIcon(bool selected, bool enabled);
    std::shared_ptr<Texture> checkIcon(bool selected, bool enabled);
    std::shared_ptr<Texture> pickerArrowIcon();

protected:
    // Skins and label formats of a flat button in the primary colours.
    void styleFlatButton(PushButton& b) const;
    // The icon, label and touch area of check boxes and radios.
    void styleToggleWithIcon(ToggleButton& b, bool radio);
    std::shared_ptr<Texture> toggleIcon(bool radio, bool selected, bool enabled);

private:
    Palette palette_;
    Dimensions dims_;
    std::shared_ptr<Texture> open_, closed_, arrow_, radio_[4], check_[4];
};

}  // namespace rt

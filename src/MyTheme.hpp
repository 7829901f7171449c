// The app's controls theme: the flat dark base theme with the app's colour roles and
// dimensions, and its own rules for radios and check boxes, tab bars and tree rows.
// Making it installs it, so every control made afterwards is styled by it.
#pragma once

#include "runtime/controls/FlatDarkTheme.hpp"

class MyTheme : public rt::FlatDarkTheme {
public:
    MyTheme();

    static Palette appPalette();

    void styleLabel(rt::Label&) override;
    void styleCheck(rt::Check&) override;
    void styleRadio(rt::Radio&) override;
    void styleTabBar(rt::TabBar&) override;
    std::shared_ptr<rt::ToggleButton> makeTab() override;
    void styleTree(rt::Tree&) override;
    void styleTreeItemRenderer(rt::TreeItemRenderer&) override;

private:
    // The sizes of the facade, or the phone defaults before the facade has them.
    double tabWidth() const;
    double iconWidth() const;
    double comboH() const;
    double radioH() const;
    void styleRadioOrCheck(rt::ToggleButton& b);
};

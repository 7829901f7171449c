// A theme styles each control as it is made. Making a theme installs it; the controls
// made afterwards ask Theme::current(). Every method has an empty default so a theme
// styles only what it knows.
#pragma once

#include <memory>

namespace rt {

class Control;
class Label;
class PushButton;
class ToggleButton;
class Check;
class Radio;
class ToggleSwitch;
class Scroller;
class ListControl;
class DefaultListItemRenderer;
class TreeItemRenderer;
class Tree;
class PickerList;
class SpinnerList;
class TabBar;
class ScreenNavigator;
class DisplayObject;

class Theme {
public:
    Theme();
    virtual ~Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // The installed theme, or null.
    static Theme* current();
    // Makes this the installed theme (the constructor does so already).
    void install();

    virtual void styleLabel(Label&) {}
    virtual void styleButton(PushButton&) {}
    virtual void styleToggleButton(ToggleButton&) {}
    virtual void styleCheck(Check&) {}
    virtual void styleRadio(Radio&) {}
    virtual void styleToggleSwitch(ToggleSwitch&) {}
    virtual void styleScroller(Scroller&) {}
    virtual void styleList(ListControl&) {}
    virtual void styleItemRenderer(DefaultListItemRenderer&) {}
    virtual void styleTree(Tree&) {}
    virtual void styleTreeItemRenderer(TreeItemRenderer&) {}
    virtual void stylePickerList(PickerList&) {}
    virtual void styleSpinnerList(SpinnerList&) {}
    virtual void styleTabBar(TabBar&) {}
    // The tab bar's tabs are made by the theme; null lets the bar make a plain toggle.
    virtual std::shared_ptr<ToggleButton> makeTab() { return nullptr; }
    virtual void styleNavigator(ScreenNavigator&) {}
    // The modal overlay behind pop-ups.
    virtual std::shared_ptr<DisplayObject> makePopUpOverlay();
};

}  // namespace rt

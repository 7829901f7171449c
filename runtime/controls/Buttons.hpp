// Buttons: a push button with skins, label and icon per state; a toggle button that
// flips its selection on each tap; check boxes and radio buttons (toggles with an icon);
// a toggle group that keeps one selected; and a sliding on/off switch.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/Label.hpp"
#include "runtime/controls/Skins.hpp"

namespace rt {

class ToggleGroup;

class PushButton : public Control {
public:
    enum class IconPosition { Left, Top, Right, Bottom };

    explicit PushButton(std::string label = "");

    const std::string& label() const { return label_; }
    void setLabel(std::string l);

    // Skins fill the button; the icon sits beside (or above) the label.
    StateValues<std::shared_ptr<DisplayObject>>& skins() { return skins_; }
    StateValues<std::shared_ptr<DisplayObject>>& icons() { return icons_; }
    StateValues<TextFormat>& labelFormats() { return formats_; }
    void setDefaultSkin(std::shared_ptr<DisplayObject> s) { skins_.setDefault(std::move(s)), invalidate(Invalidation::SKIN); }
    void setSkin(ButtonState st, std::shared_ptr<DisplayObject> s) { skins_.set(st, std::move(s)), invalidate(Invalidation::SKIN); }
    void setDefaultIcon(std::shared_ptr<DisplayObject> i) { icons_.setDefault(std::move(i)), invalidate(Invalidation::SKIN); }
    void setIcon(ButtonState st, std::shared_ptr<DisplayObject> i) { icons_.set(st, std::move(i)), invalidate(Invalidation::SKIN); }
    void setLabelFormat(const TextFormat& f) { formats_.setDefault(f), invalidate(Invalidation::STYLES); }
    void setLabelFormat(ButtonState st, const TextFormat& f) { formats_.set(st, f), invalidate(Invalidation::STYLES); }
    // Drops every look (a control that decides its looks alone starts from nothing).
    void clearStyles() {
        skins_.clear(), icons_.clear(), formats_.clear();
        invalidate(Invalidation::STYLES | Invalidation::SKIN);
    }

    void setPadding(double all) { paddingTop = paddingRight = paddingBottom = paddingLeft = all, invalidate(Invalidation::LAYOUT); }
    double paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
    double gap = 0;
    IconPosition iconPosition = IconPosition::Left;
    // "left", "center", "right" / "top", "middle", "bottom": where the content sits.
    std::string horizontalAlign = "center";
    std::string verticalAlign = "middle";

    ButtonState currentState() const { return state_; }
    const std::shared_ptr<Label>& labelRenderer() const { return labelRenderer_; }
    const std::shared_ptr<DisplayObject>& currentSkin() const { return currentSkin_; }
    const std::shared_ptr<DisplayObject>& currentIcon() const { return currentIcon_; }

    void setEnabled(bool e) override;

protected:
    void draw() override;
    virtual void refreshState();
    // Called on a tap (a touch that began and ended on the button and was not taken by a
    // scroller); dispatches "triggered".
    virtual void trigger();
    // The label's and icon's places; subclasses with their own rules override it.
    virtual void layoutContent();
    // The label's format in a state; by default the one set for that state.
    virtual const TextFormat* labelFormatFor(ButtonState s) const { return formats_.get(s); }
    // Lets a button restyle its icon for the state shown (filters, tints).
    virtual void styleIcon(DisplayObject&, ButtonState) {}
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    void onTouch(TouchEvent& e);
    void changeState(ButtonState s);

private:
    std::map<const DisplayObject*, std::pair<double, double>> skinSizes_;

    std::string label_;
    StateValues<std::shared_ptr<DisplayObject>> skins_, icons_;
    StateValues<TextFormat> formats_;
    std::shared_ptr<Label> labelRenderer_;
    std::shared_ptr<DisplayObject> currentSkin_, currentIcon_;
    ButtonState state_ = ButtonState::Up;
    bool pressed_ = false, hovered_ = false;
    int touchId_ = -1;
};

class ToggleButton : public PushButton {
public:
    explicit ToggleButton(std::string label = "");

    bool isSelected() const { return selected_; }
    // Dispatches "change" when the selection changes.
    void setIsSelected(bool s);
    // Without toggling, a tap only triggers.
    bool isToggle = true;

    ToggleGroup* toggleGroup() const { return group_; }
    void setToggleGroup(ToggleGroup* g);

protected:
    void refreshState() override;
    void trigger() override;

private:
    bool selected_ = false;
    ToggleGroup* group_ = nullptr;
    friend class ToggleGroup;
};

class Check : public ToggleButton {
public:
    explicit Check(std::string label = "");
};

class Radio : public ToggleButton {
public:
    explicit Radio(std::string label = "");
};

// Keeps at most one of its toggles selected and reports "change" when the selection
// moves. With requireSelection (the default) tapping the selected item keeps it selected;
// without, a second tap deselects it.
class ToggleGroup : public EventDispatcher {
public:
    ToggleGroup() = default;
    ~ToggleGroup() override;

    void addItem(const std::shared_ptr<ToggleButton>& item);
    void removeItem(ToggleButton* item);
    void removeAllItems();
    int numItems() const { return int(items_.size()); }
    std::shared_ptr<ToggleButton> getItemAt(int i) const;

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int i);
    std::shared_ptr<ToggleButton> selectedItem() const { return getItemAt(selected_); }
    void setSelectedItem(ToggleButton* item);

    bool requireSelection() const { return requireSelection_; }
    void setRequireSelection(bool r);

private:
    friend class ToggleButton;
    void itemChanged(ToggleButton* item);
    int indexOf(const ToggleButton* item) const;

    std::vector<std::weak_ptr<ToggleButton>> items_;
    int selected_ = -1;
    bool requireSelection_ = true;
    bool updating_ = false;
};

// A sliding on/off switch: a tap flips it, a drag moves the thumb and a release settles it
// on the nearer side. "change" on every change of isSelected.
class ToggleSwitch : public Control {
public:
    ToggleSwitch();

    bool isSelected() const { return selected_; }
    void setIsSelected(bool s, bool animate = false);

    std::uint32_t onTrackColor = 0x0AABC4, offTrackColor = 0x555555, thumbColor = 0xFFFFFF;
    std::uint32_t disabledTrackColor = 0x3A3A3A, disabledThumbColor = 0x888888;
    double trackHeight = 20;
    double thumbSize = 28;
    double defaultWidth = 64;

    const std::shared_ptr<Quad>& thumb() const { return thumb_; }
    const std::shared_ptr<Quad>& track() const { return track_; }

protected:
    void draw() override;

private:
    void onTouch(TouchEvent& e);
    double thumbRange() const;
    void placeThumb(double fraction);

    bool selected_ = false;
    std::shared_ptr<Quad> track_, onTrack_, thumb_;
    int touchId_ = -1;
    double startX_ = 0, startThumbX_ = 0;
    bool dragged_ = false;
    double position_ = 0;  // 0 off .. 1 on, where the thumb stands
};

}  // namespace rt

// Screen navigation: screens registered by id, as an instance kept for the run or as a
// type made when shown and dropped when left. Every change of screen runs the transition
// function (when there is one) with the old screen, the new one and a completion
// callback; the change is open until that callback runs. Notices: on the navigator
// "transitionStart" and "transitionComplete" (data: the new id) and "change"; on the
// screens "transitionOutStart"/"transitionInStart" when the change starts and
// "transitionOutComplete"/"transitionInComplete" when it completes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/Buttons.hpp"

namespace rt {

class ScreenNavigator;

// The base of screens (any display object can be a screen; this one knows its id).
class NavigatorScreen : public Control {
public:
    const std::string& screenID() const { return screenID_; }
    ScreenNavigator* owner() const { return owner_; }

protected:
    void draw() override { saveMeasurements(explicitWidth(), explicitHeight()); }

private:
    friend class ScreenNavigator;
    std::string screenID_;
    ScreenNavigator* owner_ = nullptr;
};

struct ScreenItem {
    std::shared_ptr<DisplayObject> instance;
    std::function<std::shared_ptr<DisplayObject>()> type;
    std::string label;
    std::shared_ptr<DisplayObject> icon;

    static ScreenItem ofInstance(std::shared_ptr<DisplayObject> s, std::string label = "",
                                 std::shared_ptr<DisplayObject> icon = nullptr) {
        return {std::move(s), nullptr, std::move(label), std::move(icon)};
    }
    static ScreenItem ofType(std::function<std::shared_ptr<DisplayObject>()> make, std::string label = "",
                             std::shared_ptr<DisplayObject> icon = nullptr) {
        return {nullptr, std::move(make), std::move(label), std::move(icon)};
    }
};

class ScreenNavigator : public Control {
public:
    // Called with (old screen or null, new screen or null, completion). Passing true to the
    // completion cancels the change and brings the old screen back.
    using TransitionFn = std::function<void(std::shared_ptr<DisplayObject>, std::shared_ptr<DisplayObject>,
                                            std::function<void(bool)>)>;

    ScreenNavigator();
    ~ScreenNavigator() override;

    void addScreen(const std::string& id, ScreenItem item);
    void removeScreen(const std::string& id);
    bool hasScreen(const std::string& id) const { return items_.count(id) != 0; }
    const std::vector<std::string>& screenIDs() const { return order_; }
    const ScreenItem* screenItem(const std::string& id) const;

    // Starts a change to the screen; returns it, or null for an unknown id. While a change
    // is open the request waits and runs when the change completes.
    std::shared_ptr<DisplayObject> showScreen(const std::string& id);
    void clearScreen();

    const std::string& activeScreenID() const { return activeID_; }
    const std::shared_ptr<DisplayObject>& activeScreen() const { return active_; }
    bool isTransitionActive() const { return transitionActive_; }

    TransitionFn transition;

protected:
    void draw() override;
    // Places the active screen; by default it fills the navigator.
    virtual void layoutChildren();
    void sizeScreen(DisplayObject& screen, double x, double y, double w, double h);
    // Called after the active screen id changes (tab bars follow it).
    virtual void activeScreenChanged() {}

private:
    void startChange(const std::string& id, std::shared_ptr<DisplayObject> next);
    void completeChange(std::uint64_t token, bool cancelled);

    std::map<std::string, ScreenItem> items_;
    std::vector<std::string> order_;
    std::string activeID_, previousID_, pendingID_;
    std::shared_ptr<DisplayObject> active_, previous_;
    bool transitionActive_ = false;
    bool pendingClear_ = false;
    std::uint64_t token_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A row of tabs (toggles in one group) with equal shares of the width.
class TabBar : public Control {
public:
    struct Tab {
        std::string id, label;
        std::shared_ptr<DisplayObject> icon;
        bool enabled = true;
    };
    TabBar();
    void setTabs(std::vector<Tab> tabs);
    const std::vector<Tab>& tabs() const { return tabs_; }
    int selectedIndex() const { return group_.selectedIndex(); }
    void setSelectedIndex(int i, bool notify = true);
    const std::vector<std::shared_ptr<ToggleButton>>& tabButtons() const { return buttons_; }
    // Decides whether a tab is enabled (the theme disables some).
    std::function<bool(const Tab&)> tabEnabled;
    std::function<void(ToggleButton&)> tabSetup;
    double paddingTop = 0, paddingBottom = 0, gap = 0;

protected:
    void draw() override;

private:
    std::vector<Tab> tabs_;
    std::vector<std::shared_ptr<ToggleButton>> buttons_;
    ToggleGroup group_;
    bool silent_ = false;
};

class TabNavigator : public ScreenNavigator {
public:
    TabNavigator();
    void addScreen(const std::string& id, ScreenItem item);
    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
    // "bottom" or "top".
    std::string tabBarPosition = "bottom";
    bool tabBarHidden = false;

protected:
    void layoutChildren() override;
    void activeScreenChanged() override;

private:
    void refreshTabs();
    std::shared_ptr<TabBar> tabBar_;
};

// A container whose content fills it (drawers aside); at the root it fills the stage.
class Drawers : public Control {
public:
    Drawers();
    void setContent(std::shared_ptr<DisplayObject> c);
    const std::shared_ptr<DisplayObject>& content() const { return content_; }

protected:
    void draw() override;

private:
    std::shared_ptr<DisplayObject> content_;
    ListenerId stageResize_ = 0;
};

}  // namespace rt

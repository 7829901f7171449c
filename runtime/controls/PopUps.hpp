// Pop-ups above everything on the GPU stage: an optional modal overlay behind each, and
// centring. Content managers open a control as a pop-up for a picker: centred at its own
// size (a callout), or across the screen between margins (phones); both close on a tap
// outside the content and on the system back key.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/controls/Control.hpp"

namespace rt {

class PopUpManager {
public:
    // Where pop-ups go; by default the stage of the current Display.
    static void setRoot(std::weak_ptr<DisplayObjectContainer> root);
    static std::shared_ptr<DisplayObjectContainer> root();

    // Adds the pop-up (and, when modal, an overlay under it that covers the stage).
    static void addPopUp(const std::shared_ptr<DisplayObject>& popUp, bool isModal = true, bool isCentered = true,
                         std::function<std::shared_ptr<DisplayObject>()> overlayFactory = nullptr);
    static void removePopUp(const DisplayObject* popUp);
    static bool isPopUp(const DisplayObject* popUp);
    static void centerPopUp(DisplayObject& popUp);
    static int numPopUps();
    // The overlay of a modal pop-up, or null.
    static std::shared_ptr<DisplayObject> overlayOf(const DisplayObject* popUp);
    // Stage size of the root.
    static double stageWidth();
    static double stageHeight();
};

// Where the application's keys come from: the native stage of the current Display,
// unless set.
void setKeySource(std::weak_ptr<EventDispatcher> source);
std::shared_ptr<EventDispatcher> keySource();

class PopUpContentManager : public EventDispatcher {
public:
    // An open pop-up hears the back key at this priority, ahead of the screens' own
    // handlers; a panel that must close as a whole on the back key listens above it.
    static constexpr int BACK_KEY_PRIORITY = 1000;

    ~PopUpContentManager() override;
    void open(const std::shared_ptr<Control>& content, DisplayObject* source);
    // Dispatches "close" once when an open pop-up closes (also when closed by code).
    void close();
    bool isOpen() const { return content_ != nullptr; }
    const std::shared_ptr<Control>& content() const { return content_; }
    std::function<std::shared_ptr<DisplayObject>()> overlayFactory;
    double overlayAlpha = 0.5;

protected:
    virtual void layout(Control& content, DisplayObject* source) = 0;

private:
    std::shared_ptr<Control> content_;
    std::shared_ptr<DisplayObject> overlay_;
    ListenerId keyListener_ = 0, resizeListener_ = 0;
    std::weak_ptr<EventDispatcher> keys_;
};

// Centred on the stage at the content's own size, kept inside the stage with a margin.
class CalloutPopUpContentManager : public PopUpContentManager {
public:
    double margin = 20;

protected:
    void layout(Control& content, DisplayObject* source) override;
};

// As wide as the stage minus the side margins, centred vertically between the top and
// bottom margins, no higher than that space.
class VerticalCenteredPopUpContentManager : public PopUpContentManager {
public:
    double marginTop = 20, marginRight = 25, marginBottom = 20, marginLeft = 25;

protected:
    void layout(Control& content, DisplayObject* source) override;
};

}  // namespace rt

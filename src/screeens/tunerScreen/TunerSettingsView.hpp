// The tuner's settings panel: slides in from the left over the tuner view and lets the
// user choose the instrument, its tuning and the reference pitch of A4, or reset all
// three. Every choice goes straight into the settings record; the panel keeps none.
#pragma once

#include <functional>
#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class Event;
class Quad;
class ScrollContainer;
class SpinnerList;
class TextField;
class LayoutGroup;
class Tween;
}  // namespace rt
class FlatButtonGpu;
class MyPickerList;

class TunerSettingsView : public rt::Sprite {
public:
    static constexpr int MIN_REF = 415, MAX_REF = 465;

    TunerSettingsView(double w = 400, double h = 400);
    ~TunerSettingsView() override;

    // Opens the panel over `container`; onClosed runs after the user closes it.
    void show(rt::DisplayObjectContainer& container, std::function<void()> onClosed);
    // Hides it as the user's close does, but leaves the microphone alone and calls nothing.
    void close();
    void resetAndHide();
    // Fits the panel to the visible area of the scroll container that holds it.
    void resize();

    // Whether the end of a user's close may switch capture on: by default, while the app is
    // active and the tuner is the active screen (or no navigator exists).
    std::function<bool()> mayEnableMic;

    const std::shared_ptr<MyPickerList>& guitarsList() const { return _guitarsList; }
    const std::shared_ptr<MyPickerList>& tuningList() const { return _tuningList; }
    const std::shared_ptr<rt::SpinnerList>& freqList() const { return _freqList; }
    const std::shared_ptr<FlatButtonGpu>& btnClose() const { return _btnClose; }
    const std::shared_ptr<FlatButtonGpu>& btnReset() const { return _btnReset; }
    bool isListeningToKeys() const { return _keyListener != 0; }
    double panelWidth() const { return _w; }
    double panelHeight() const { return _h; }
    // The bottom margin of the pickers' pop-ups: the banner's height and 1.5 tabWidth.
    static double popUpBottomMargin();
    // The sound-source choice, "Audio Samples" or "Tone Generator", as a centred row of
    // radio buttons in one group; it shows isGeneratedSound of the settings and a choice
    // stores it. The panel does not show it.
    static std::shared_ptr<rt::LayoutGroup> createSoundSourceRow();

private:
    void userClose();
    void hide(bool userClosed);
    void onKey(rt::Event& e);
    void onInstrumentChanged();
    void onTuningChanged();
    void onFreqChanged();
    void onReset();
    void fillTunings();
    void placeClose();
    void stopKeys();

    double _w, _h;
    std::function<void()> _onClosed;
    std::shared_ptr<rt::Quad> _bg;
    std::shared_ptr<rt::ScrollContainer> vertContainer;
    std::shared_ptr<rt::Sprite> container;
    std::shared_ptr<rt::Quad> _rowArea;
    std::shared_ptr<MyPickerList> _guitarsList, _tuningList;
    std::shared_ptr<rt::SpinnerList> _freqList;
    std::shared_ptr<FlatButtonGpu> _btnClose, _btnReset;
    std::shared_ptr<rt::TextField> _a4Label;
    rt::ListenerId _keyListener = 0;
    std::weak_ptr<rt::EventDispatcher> _keys;
    rt::ListenerId _instrumentChange = 0, _tuningChange = 0;
    // Entries and selections set by code are not the user's choice.
    bool _settingByCode = false;
    std::shared_ptr<rt::Tween> _slide;
};

// The tuner's content: the instrument picture with its string badges and tones, the
// cents bar, the note strip, the level meter and bass switch, the frequency read-out, the
// gear that opens the settings panel, the microphone button that ends a tone and the
// reference-pitch label. It turns each pitch result into a note and feeds the widgets;
// while a reference tone plays it ignores results and keeps the microphone locked.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/model/FoundNoteVO.hpp"
#include "core/model/PeachRes.hpp"
#include "runtime/controls/Scroller.hpp"

namespace rt {
class TextField;
}
class BassOptimizeControl;
class FlatButtonGpu;
class HZView;
class MLabel;
class NoteSndView;
class NotesListView;
class TunerSettingsView;
class VoulumeControl;

class TunnerGuitView : public rt::ScrollContainer {
public:
    inline static const std::string TUNER_SETTINGS_OPENED = "TunnerGuitView TUNER_SETTINGS_OPENED";
    inline static const std::string TUNER_SETTINGS_CLOSED = "TunnerGuitView TUNER_SETTINGS_CLOSED";

    TunnerGuitView();
    ~TunnerGuitView() override;

    // First build stage; the second follows 20 ms later.
    void initializeCont(double height = 200);
    // One pitch result; ignored while a tone plays.
    void update(const PeachRes* peachRes, double maxAmpl = 0);
    // Shows or hides the reference-pitch label.
    void refreshData();
    void resize(bool force = false);
    // Stops a tone. Without the notice (leaving the screen, going to the background) the
    // view still leaves tone mode, but does not switch capture on.
    void stopPlay(bool noDispatch = false);
    void closeTunerSettingsView();
    void updateGraph() {}
    void setHeight(double h) override { rt::ScrollContainer::setHeight(h); }

    double freq() const { return _freq; }
    void setFreq(double v);
    // "HZ " and the value cut toward zero to two decimals, in its shortest form.
    static std::string readoutText(double freq);

    bool isPlaying() const { return _isPlaying; }
    bool initComplete() const { return _initComplete; }
    const std::shared_ptr<NoteSndView>& noteSndView() const { return _noteSndView; }
    const std::shared_ptr<HZView>& hzView() const { return _hzView; }
    const std::shared_ptr<NotesListView>& notesListView() const { return _guitNoteListView; }
    const std::shared_ptr<MLabel>& labelHZ() const { return _labelHZ; }
    const std::shared_ptr<FlatButtonGpu>& gearButton() const { return btnGear; }
    const std::shared_ptr<FlatButtonGpu>& micButton() const { return btnMic; }
    const std::shared_ptr<rt::TextField>& refLabel() const { return label_a4Ref; }
    const std::shared_ptr<BassOptimizeControl>& bassControl() const { return bassContrl; }
    const std::shared_ptr<VoulumeControl>& levelMeter() const { return volumeControl; }
    const std::shared_ptr<TunerSettingsView>& settingsView() const { return _tunerSettingsView; }
    // Opens the settings panel as the gear does.
    void onButtonGearClick();
    void onButMicClick();

    bool getNumberProperty(const std::string& name, double& out) const override;
    bool setNumberProperty(const std::string& name, double value) override;

private:
    void secondStage();
    void onTuningChanged();
    void onNotationChanged();
    void onStartStopPlaying(bool start);
    void leaveToneMode(bool enableMic);
    void updatehzField(const FoundNoteVO* f);
    void show(const FoundNoteVO* f);
    double W() const;
    double H() const;
    double stageW() const;

    std::shared_ptr<NoteSndView> _noteSndView;
    std::shared_ptr<HZView> _hzView;
    std::shared_ptr<NotesListView> _guitNoteListView;
    std::shared_ptr<MLabel> _labelHZ;
    std::shared_ptr<FlatButtonGpu> btnGear, btnMic;
    std::shared_ptr<rt::TextField> label_a4Ref;
    std::shared_ptr<BassOptimizeControl> bassContrl;
    std::shared_ptr<VoulumeControl> volumeControl;
    std::shared_ptr<TunerSettingsView> _tunerSettingsView;
    bool _isPlaying = false;
    double _freq = 0;
    double foundNote_freq = 0;
    // Whether a frequency has been shown: until then the read-out says "Hz".
    bool _freqShown = false;
    bool _initComplete = false;
    double _hp = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    rt::ScopedListener _tuningListener, _notationListener, _fieldListener;
};

// The settings record: instruments with the current instrument and tuning, the note
// notation, the reference pitch, the chord database and the records that go with them.
// Persistent values live in SyncModel; changes of tuning and notation are posted on
// the facade.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/BaseInstrument.hpp"
#include "model/UserData.hpp"
#include "model/adConfig/AdConfigBase.hpp"

class ChordsDb;

class SettingsVO {
public:
    inline static bool USE_CONSENT = true;
    inline static const std::string TuningChanged = "model.SettingsVOTuningChanged";
    inline static const std::string NOTATION_CHANGED = "model.SettingsVONOTATION_CHANGED";
    inline static const std::string TYPE_GUITAR = "TYPE_GUITAR";
    inline static const std::string TYPE_VIOLIN = "TYPE_VIOLIN";
    inline static const std::string TYPE_UKULELE = "TYPE_UKULELE";
    // The flavour of this build; the colour set follows it.
    inline static const std::string type = TYPE_GUITAR;
    inline static const std::string ENGLISH_NOTATION = "A B C D E F G";
    inline static const std::string GERMAN_NOTATION = "A H C D E F G";
    inline static const std::string SOLFEGE_NOTATION = "La Si Do Re Mi Fa Sol";
    inline static const std::string SHARP_NOT = "sharp(\u266F)";
    inline static const std::string BEMOL_NOT = "flat(\u266D)";
    inline static const std::string REFERENCE_FREQ_FIELD = "TunerSettingsViewREFERENCE_FREQ_FIELD";
    inline static const std::string IS_GENERATED_SOUND_FIELD = "TunerSettingsViewIS_GENERATED_FIELD";
    inline static const std::string TUNING_ID_FIELD = "guitarTuningID";
    inline static const std::string INSTRUMENT_ID_FIELD = "tuningInstrumentID";
    inline static const std::string NOTATION_LETTERS_FIELD = "guitarNotation1";
    inline static const std::string NOTATION_BENDS_FIELD = "guitarNotation2";
    inline static bool IS_AMAZONE = false;
    static constexpr int DEFAULT_REF_FREQ = 440;

    // Makes the user data and ad configuration and sets the reference pitch to 440: every
    // start begins at A4 = 440 Hz. The settings store must be open.
    SettingsVO();
    ~SettingsVO();

    // Builds the instruments, restores tuning and notation, loads the chord database.
    void init();

    std::shared_ptr<AdConfigBase> adConfig;
    std::string appPrivacy;
    std::string assetsPath = "assets/ui";
    bool loadingComplete = false;
    std::vector<std::shared_ptr<BaseInstrument>> instrumentSettings;
    std::shared_ptr<ChordsDb> chordsDb;
    double chordsPlayingSpeed = 0.15;
    UserData userData;
    std::vector<std::string> notationList1{ENGLISH_NOTATION, GERMAN_NOTATION, SOLFEGE_NOTATION};
    std::vector<std::string> notationList2{SHARP_NOT, BEMOL_NOT};
    bool noMicPermission = false;

    const std::shared_ptr<TuningVO>& guitarTuning() const { return _guitarTuning; }
    void setGuitarTuning(std::shared_ptr<TuningVO> tuning);
    const std::shared_ptr<BaseInstrument>& tuningInstrument() const { return _tuningInstrument; }
    void setTuningInstrument(std::shared_ptr<BaseInstrument> instrument);
    void resetTuning();

    int refFreq() const;
    void setRefFreq(int hz);
    double refMultiplier() const { return refFreq() / 440.0; }
    bool isStandartRefFreq() const { return refFreq() == DEFAULT_REF_FREQ; }

    bool isGeneratedSound() const;
    void setIsGeneratedSound(bool generated);

    const std::string& guitarNotationLetters() const { return _guitarNotationLetters; }
    void setGuitarNotationLetters(const std::string& letters);
    const std::string& guitarNotationBends() const { return _guitarNotationBends; }
    void setGuitarNotationBends(const std::string& bends);
    // The column of the note-name tables: 0 English (and anything unknown), 1 German, 2 solfège.
    unsigned notationIndex() const;

    // The guitar, bass and banjo, in that order.
    static std::vector<std::shared_ptr<BaseInstrument>> initTuningSettings();
    // The lists of the other flavours; this build does not use them.
    static std::vector<std::shared_ptr<BaseInstrument>> initTuningSettings2();
    static std::vector<std::shared_ptr<BaseInstrument>> initTuningSettings3();
    // Reorders a 6-note list to 3, 4, 5, 2, 1, 0 and a 4-note list to 1, 0, 2, 3;
    // other lengths give an empty list.
    template <class T>
    static std::vector<T> convertguit7Arr(const std::vector<T>& list);

private:
    static std::shared_ptr<TuningVO> firstSelectable(const BaseInstrument& instrument);

    std::shared_ptr<BaseInstrument> _tuningInstrument;
    std::shared_ptr<TuningVO> _guitarTuning;
    std::string _guitarNotationLetters = ENGLISH_NOTATION;
    std::string _guitarNotationBends = SHARP_NOT;
};

template <class T>
std::vector<T> SettingsVO::convertguit7Arr(const std::vector<T>& list) {
    static constexpr int six[] = {3, 4, 5, 2, 1, 0};
    static constexpr int four[] = {1, 0, 2, 3};
    std::vector<T> out;
    if (list.size() == 6)
        for (int i : six) out.push_back(list[i]);
    else if (list.size() == 4)
        for (int i : four) out.push_back(list[i]);
    return out;
}

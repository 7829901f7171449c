/*
 * Keeps the current instrument, tuning and notation in memory and mirrors them to SyncModel, from
 * which init restores them. The order in init matters: the instrument list comes first, then the
 * instrument, then the tuning, which is looked up among that instrument's rows. The tuning and
 * notation setters store the new value and then post an event. The reference pitch and the sound
 * flag have no member here and are read from the store on each call.
 */
#include "model/SettingsVO.hpp"

#include <cmath>

#include "core/mvc/ObjectEvent.hpp"
#include "core/sendNotificaion.hpp"
#include "core/utils/Utils.hpp"
#include "main/SyncModel.hpp"
#include "model/InstrumentBanjo4.hpp"
#include "model/InstrumentBassGuitar4.hpp"
#include "model/InstrumentGuitar6.hpp"
#include "model/InstrumentUkulele.hpp"
#include "model/adConfig/AdConfigAdmob.hpp"
#include "model/adConfig/AdSettings.hpp"
#include "model/violin/InstrumentCello.hpp"
#include "model/violin/InstrumentDoubleBass.hpp"
#include "model/violin/InstrumentViola.hpp"
#include "model/violin/InstrumentViolin.hpp"
#include "runtime/storage/Folders.hpp"
#include "screeens/chords/ChordsDb.hpp"

SettingsVO::SettingsVO() : adConfig(std::make_shared<AdConfigAdmob>()), appPrivacy(AdSettings::PRIVACY_POLICY_URL) {
    SyncModel::inst().setField(REFERENCE_FREQ_FIELD, DEFAULT_REF_FREQ);
}

SettingsVO::~SettingsVO() = default;

std::vector<std::shared_ptr<BaseInstrument>> SettingsVO::initTuningSettings() {
    return {std::make_shared<InstrumentGuitar6>(), std::make_shared<InstrumentBassGuitar4>(),
            std::make_shared<InstrumentBanjo4>()};
}

std::vector<std::shared_ptr<BaseInstrument>> SettingsVO::initTuningSettings2() {
    return {std::make_shared<InstrumentUkulele>()};
}

std::vector<std::shared_ptr<BaseInstrument>> SettingsVO::initTuningSettings3() {
    return {std::make_shared<InstrumentViolin>(), std::make_shared<InstrumentViola>(),
            std::make_shared<InstrumentCello>(), std::make_shared<InstrumentDoubleBass>()};
}

// Gives null for an instrument without a playable row. For the guitar it passes over the heading
// "Popular Tunings" and gives "Standard".
std::shared_ptr<TuningVO> SettingsVO::firstSelectable(const BaseInstrument& instrument) {
    auto found = Utils::findByField(instrument.tunningSettings, &TuningVO::isTitleOnly, false);
    return found ? *found : nullptr;
}

void SettingsVO::init() {
    instrumentSettings = initTuningSettings();
    // front() needs a non-empty list. The guitar is first, which makes it the default.
    _tuningInstrument = instrumentSettings.front();

    // The stored instrument comes back, and the stored tuning is looked for among its rows
    // (a bass or banjo tuning is found in no guitar row). An instrument that is not stored,
    // or is none of ours, leaves the guitar.
    auto& store = SyncModel::inst();
    rt::Value storedInstrument = store.getField(INSTRUMENT_ID_FIELD);
    if (storedInstrument.isString()) {
        auto found = Utils::findByField(instrumentSettings, &BaseInstrument::type, storedInstrument.asString());
        if (found) _tuningInstrument = *found;
    }
    // This choice stands only when no tuning id is stored; a stored id that matches no row clears
    // it again below.
    _guitarTuning = firstSelectable(*_tuningInstrument);

    rt::Value storedId = store.getField(TUNING_ID_FIELD);
    if (storedId.isString() && !storedId.asString().empty()) {
        auto found = Utils::findByField(_tuningInstrument->tunningSettings, &TuningVO::id, storedId.asString());
        _guitarTuning = found ? *found : nullptr;
    }
    // Reached when the stored id matched nothing or no row was playable. The guitar's row 0 is a
    // heading, so row 1 is taken; the bass takes row 0. The search stops at row 1, so a table
    // should not open with two headings.
    if (!_guitarTuning && !_tuningInstrument->tunningSettings.empty()) {
        const auto& rows = _tuningInstrument->tunningSettings;
        _guitarTuning = rows[0]->isTitleOnly && rows.size() > 1 ? rows[1] : rows[0];
    }

    // The stored text is not checked against notationList1; an unknown one is kept and
    // notationIndex treats it as English.
    rt::Value letters = store.getField(NOTATION_LETTERS_FIELD);
    if (letters.isString() && !letters.asString().empty()) _guitarNotationLetters = letters.asString();
    rt::Value bends = store.getField(NOTATION_BENDS_FIELD);
    if (bends.isString() && !bends.asString().empty()) _guitarNotationBends = bends.asString();

    chordsDb = ChordsDb::loadFile(rt::Folders::appDir() / ChordsDb::FILE_PATH);
}

// A null tuning is stored as an empty id, which init reads as none stored. The store is committed
// before the event goes out, so listeners find the new id there.
void SettingsVO::setGuitarTuning(std::shared_ptr<TuningVO> tuning) {
    _guitarTuning = std::move(tuning);
    auto& store = SyncModel::inst();
    store.setField(TUNING_ID_FIELD, _guitarTuning ? _guitarTuning->id() : std::string());
    store.commitData();
    sendNotificaion(ObjectEvent(TuningChanged, _guitarTuning));
}

// A tuning belongs to one instrument's rows, so a new instrument also replaces the tuning, and the
// TuningChanged event comes from that step. Null clears only the member: the stored id and the
// current tuning stay.
void SettingsVO::setTuningInstrument(std::shared_ptr<BaseInstrument> instrument) {
    _tuningInstrument = std::move(instrument);
    if (!_tuningInstrument) return;
    auto& store = SyncModel::inst();
    store.setField(INSTRUMENT_ID_FIELD, _tuningInstrument->type);
    store.commitData();
    setGuitarTuning(firstSelectable(*_tuningInstrument));
}

// Goes back to the first instrument and its first playable tuning; does nothing while the list is
// empty, as it is before init.
void SettingsVO::resetTuning() {
    if (instrumentSettings.empty()) return;
    setTuningInstrument(instrumentSettings.front());
    setGuitarTuning(firstSelectable(*_tuningInstrument));
}

int SettingsVO::refFreq() const {
    auto& store = SyncModel::inst();
    // The upper limit keeps the cast within int, and the cast drops the fraction: 441.7 reads as
    // 441.
    double stored = store.getField(REFERENCE_FREQ_FIELD).toNumber(0);
    // Anything that is not a usable whole number of hertz reads as absent.
    if (std::isfinite(stored) && std::abs(stored) >= 1 && std::abs(stored) < 1e6) return static_cast<int>(stored);
    // The default is written back, so this const getter can change the store: a stored 0.5 becomes
    // 440.
    store.setField(REFERENCE_FREQ_FIELD, DEFAULT_REF_FREQ);
    return DEFAULT_REF_FREQ;
}

// Posts no event; users see the new pitch at their next refFreq call. Zero is stored as given but
// reads back as 440.
void SettingsVO::setRefFreq(int hz) {
    SyncModel::inst().setField(REFERENCE_FREQ_FIELD, hz);
}

bool SettingsVO::isGeneratedSound() const {
    rt::Value v = SyncModel::inst().getField(IS_GENERATED_SOUND_FIELD);
    // A missing value or one of another type reads as false.
    return v.isBool() && v.asBool();
}

void SettingsVO::setIsGeneratedSound(bool generated) {
    SyncModel::inst().setField(IS_GENERATED_SOUND_FIELD, generated);
}

// Letters and bends share one event, whose payload is the text that changed.
void SettingsVO::setGuitarNotationLetters(const std::string& letters) {
    _guitarNotationLetters = letters;
    SyncModel::inst().setField(NOTATION_LETTERS_FIELD, letters);
    sendNotificaion(ObjectEvent(NOTATION_CHANGED, letters));
}

void SettingsVO::setGuitarNotationBends(const std::string& bends) {
    _guitarNotationBends = bends;
    SyncModel::inst().setField(NOTATION_BENDS_FIELD, bends);
    sendNotificaion(ObjectEvent(NOTATION_CHANGED, bends));
}

// Whole texts are compared, so rewording the German or solfège constant would make a choice stored
// earlier read as English.
unsigned SettingsVO::notationIndex() const {
    if (_guitarNotationLetters == GERMAN_NOTATION) return 1;
    if (_guitarNotationLetters == SOLFEGE_NOTATION) return 2;
    return 0;
}

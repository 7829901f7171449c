/*
 * Turns chord positions from database JSON or stored values into checked records, and records back
 * into stored values. Both readers first check the type of the fields they take, filling a local
 * record, and then pass it to validateAndKey for lengths and ranges. They return the record only
 * after that check, so a half-filled one never reaches the caller. The reason for a refusal
 * travels back through the optional `why` string.
 */
#include "screeens/chords/CHordVO.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// Leaves `out` untouched on failure. A JSON number written with a fraction, such as 3.0, is
// refused, unlike an integral double in the stored form below.
bool readInt(const nlohmann::json& j, int& out) {
    if (!j.is_number_integer()) return false;
    // Unsigned values are compared as unsigned first: one above the int64 range would turn
    // negative in the signed read below. 3000000000 is refused here, as it exceeds the largest
    // int.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// An empty array is a valid list. When an element is refused, `out` keeps the elements read before
// it, so callers must drop the list on false.
bool readIntList(const nlohmann::json& obj, const char* field, std::vector<int>& out) {
    auto it = obj.find(field);
    if (it == obj.end() || !it->is_array()) return false;
    out.clear();
    for (const auto& e : *it) {
        int v;
        if (!readInt(e, v)) return false;
        out.push_back(v);
    }
    return true;
}

bool readString(const nlohmann::json& obj, const char* field, std::string& out) {
    auto it = obj.find(field);
    if (it == obj.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// A stored whole number; AMF3 writes large integers as doubles, so an integral double in
// int range counts too.
bool readInt(const rt::Value& v, int& out) {
    if (v.isInt()) {
        out = v.asInt();
        return true;
    }
    if (!v.isDouble()) return false;
    double d = v.asDouble();
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    // It also has to come before the cast, which is undefined for a double outside int range. 7.0
    // passes, 7.5 does not.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::trunc(d))
        return false;
    out = static_cast<int>(d);
    return true;
}

bool readIntList(const rt::Value& obj, const char* field, std::vector<int>& out) {
    rt::Value v = obj.get(field);
    if (!v.isArray()) return false;
    out.clear();
    for (const auto& e : v.asArray()->dense) {
        int i;
        if (!readInt(e, i)) return false;
        out.push_back(i);
    }
    return true;
}

rt::Value intList(const std::vector<int>& list) {
    rt::Value a = rt::Value::array();
    for (int v : list) a.asArray()->dense.emplace_back(v);
    return a;
}

}  // namespace

// Stops at the first failed check, so the order of the checks decides which message is given.
// uniqKey is formed only after all of them pass and keeps its old value on failure.
bool CHordVO::validateAndKey(std::string* why) {
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    auto range = [](int lo, int hi) { return std::to_string(lo) + ".." + std::to_string(hi); };
    if (frets.size() != STRINGS) return fail(std::to_string(frets.size()) + " frets, not " + std::to_string(STRINGS));
    if (fingers.size() != STRINGS)
        return fail(std::to_string(fingers.size()) + " fingers, not " + std::to_string(STRINGS));
    for (int f : frets)
        if (f < -1 || f > MAX_FRET) return fail("fret " + std::to_string(f) + " is outside " + range(-1, MAX_FRET));
    for (int f : fingers)
        if (f < 0 || f > MAX_FINGER) return fail("finger " + std::to_string(f) + " is outside " + range(0, MAX_FINGER));
    // The field's default of -1 fails here, so a record whose base fret was never filled in cannot
    // pass.
    if (baseFret < 1 || baseFret > MAX_BASE_FRET)
        return fail("base fret " + std::to_string(baseFret) + " is outside " + range(1, MAX_BASE_FRET));
    if (barre != -1 && (barre < 1 || barre > MAX_FRET))
        return fail("barre " + std::to_string(barre) + " is neither -1 nor in " + range(1, MAX_FRET));
    // Frets -1,3,2,0,1,0 have five sounding strings, since open ones count, so `midi` must hold
    // exactly five notes. Chord relies on this to pair notes with strings by position.
    auto sounding = static_cast<std::size_t>(std::count_if(frets.begin(), frets.end(), [](int f) { return f != -1; }));
    if (midi.size() != sounding)
        return fail(std::to_string(midi.size()) + " MIDI notes for " + std::to_string(sounding) + " sounding strings");
    for (int m : midi)
        if (m < MIN_MIDI || m > MAX_MIDI)
            return fail("MIDI note " + std::to_string(m) + " is outside " + range(MIN_MIDI, MAX_MIDI));
    uniqKey = getUniqKey();
    return true;
}

namespace {
std::nullopt_t fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

std::string notWholeNumbers(const char* field) {
    return std::string("\"") + field + "\" is not a list of whole numbers";
}
}  // namespace

std::optional<CHordVO> CHordVO::fromJson(const nlohmann::json& chordType, const nlohmann::json& position,
                                         std::string* why) {
    if (!chordType.is_object() || !position.is_object()) return fail(why, "not an object");
    CHordVO c;
    if (!readString(chordType, "key", c.key) || !readString(chordType, "suffix", c.suffix))
        return fail(why, "no key or chord type");
    // The pairs hold pointers into `c`, so the loop fills the record's own lists.
    for (auto [field, list] : {std::pair{"frets", &c.frets}, {"fingers", &c.fingers}, {"midi", &c.midi}})
        if (!readIntList(position, field, *list)) return fail(why, notWholeNumbers(field));
    auto base = position.find("baseFret");
    if (base == position.end() || !readInt(*base, c.baseFret)) return fail(why, "\"baseFret\" is not a whole number");
    std::vector<int> barres;
    if (!readIntList(position, "barres", barres)) return fail(why, notWholeNumbers("barres"));
    // Only the first barre is drawn, but each is a row of the diagram.
    for (int b : barres)
        if (b < 1 || b > MAX_FRET)
            return fail(why, "barre " + std::to_string(b) + " is outside 1.." + std::to_string(MAX_FRET));
    // An empty list is the normal case of a position without a barre and becomes -1, the value
    // validateAndKey accepts for it.
    c.barre = barres.empty() ? -1 : barres.front();
    if (!c.validateAndKey(why)) return std::nullopt;
    return c;
}

std::optional<CHordVO> CHordVO::fromValue(const rt::Value& stored, std::string* why) {
    if (!stored.isObject()) return fail(why, "not a chord record");
    CHordVO c;
    rt::Value key = stored.get("key"), suffix = stored.get("suffix");
    if (!key.isString() || !suffix.isString()) return fail(why, "no key or chord type");
    if (!readInt(stored.get("baseFret"), c.baseFret)) return fail(why, "\"baseFret\" is not a whole number");
    if (!readInt(stored.get("barre"), c.barre)) return fail(why, "\"barre\" is not a whole number");
    c.key = key.asString();
    c.suffix = suffix.asString();
    for (auto [field, list] : {std::pair{"frets", &c.frets}, {"fingers", &c.fingers}, {"midi", &c.midi}})
        if (!readIntList(stored, field, *list)) return fail(why, notWholeNumbers(field));
    // The stored renderKey is not read back: a restored record shows its key and chord type
    // whatever was saved. uniqKey is likewise formed anew by validateAndKey.
    c.renderKey = true;
    if (!c.validateAndKey(why)) return std::nullopt;
    return c;
}

// Checks neither length nor range, so it can still give the frets of a record that fromValue
// refuses.
std::optional<std::vector<int>> CHordVO::storedFrets(const rt::Value& stored) {
    std::vector<int> frets;
    if (!stored.isObject() || !readIntList(stored, "frets", frets)) return std::nullopt;
    return frets;
}

rt::Value CHordVO::toValue() const {
    rt::Value v = rt::Value::object(ALIAS);
    auto& o = *v.asObject();
    o.dynamic = false;
    // Names the nine fields set below; a field added to the record has to go into both places, and
    // into fromValue if it is to be read back.
    o.sealed = {"key", "suffix", "frets", "fingers", "midi", "baseFret", "barre", "renderKey", "uniqKey"};
    o.set("key", key);
    o.set("suffix", suffix);
    o.set("frets", intList(frets));
    o.set("fingers", intList(fingers));
    o.set("midi", intList(midi));
    o.set("baseFret", baseFret);
    o.set("barre", barre);
    o.set("renderKey", renderKey);
    o.set("uniqKey", uniqKey);
    return v;
}

// C major at base fret 1 without a barre gives "C major 1 -1 -1,3,2,0,1,0". Fingers and MIDI notes
// do not enter the key, so positions that differ in those alone share one.
std::string CHordVO::getUniqKey() const {
    std::string k = key + " " + suffix + " " + std::to_string(baseFret) + " " + std::to_string(barre) + " ";
    for (std::size_t i = 0; i < frets.size(); ++i) {
        if (i) k += ',';
        k += std::to_string(frets[i]);
    }
    return k;
}

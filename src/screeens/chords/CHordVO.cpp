#include "screeens/chords/CHordVO.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

bool readInt(const nlohmann::json& j, int& out) {
    if (!j.is_number_integer()) return false;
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

bool CHordVO::validateAndKey() {
    if (frets.size() != STRINGS || fingers.size() != STRINGS) return false;
    auto sounding = static_cast<std::size_t>(std::count_if(frets.begin(), frets.end(), [](int f) { return f != -1; }));
    if (midi.size() != sounding) return false;
    for (int m : midi)
        if (m < MIN_MIDI || m > MAX_MIDI) return false;
    uniqKey = getUniqKey();
    return true;
}

std::optional<CHordVO> CHordVO::fromJson(const nlohmann::json& chordType, const nlohmann::json& position) {
    if (!chordType.is_object() || !position.is_object()) return std::nullopt;
    CHordVO c;
    if (!readString(chordType, "key", c.key) || !readString(chordType, "suffix", c.suffix)) return std::nullopt;
    if (!readIntList(position, "frets", c.frets) || !readIntList(position, "fingers", c.fingers) ||
        !readIntList(position, "midi", c.midi))
        return std::nullopt;
    auto base = position.find("baseFret");
    if (base == position.end() || !readInt(*base, c.baseFret)) return std::nullopt;
    std::vector<int> barres;
    if (!readIntList(position, "barres", barres)) return std::nullopt;
    c.barre = barres.empty() ? -1 : barres.front();
    if (!c.validateAndKey()) return std::nullopt;
    return c;
}

std::optional<CHordVO> CHordVO::fromValue(const rt::Value& stored) {
    if (!stored.isObject()) return std::nullopt;
    CHordVO c;
    rt::Value key = stored.get("key"), suffix = stored.get("suffix");
    if (!key.isString() || !suffix.isString() || !readInt(stored.get("baseFret"), c.baseFret) ||
        !readInt(stored.get("barre"), c.barre))
        return std::nullopt;
    c.key = key.asString();
    c.suffix = suffix.asString();
    if (!readIntList(stored, "frets", c.frets) || !readIntList(stored, "fingers", c.fingers) ||
        !readIntList(stored, "midi", c.midi))
        return std::nullopt;
    c.renderKey = true;
    if (!c.validateAndKey()) return std::nullopt;
    return c;
}

rt::Value CHordVO::toValue() const {
    rt::Value v = rt::Value::object(ALIAS);
    auto& o = *v.asObject();
    o.dynamic = false;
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

std::string CHordVO::getUniqKey() const {
    std::string k = key + " " + suffix + " " + std::to_string(baseFret) + " " + std::to_string(barre) + " ";
    for (std::size_t i = 0; i < frets.size(); ++i) {
        if (i) k += ',';
        k += std::to_string(frets[i]);
    }
    return k;
}

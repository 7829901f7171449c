/*
 * Turns a decoded value graph into JSON in two passes over the same graph. The first pass counts
 * how often each container is met; the second writes the value and uses those counts to decide
 * which containers need an id. Scalars are converted on the spot, while arrays, objects,
 * dictionaries and byte arrays go through one function that recurses back into the writer. Both
 * passes key their tables by the container's address, so the graph must stay alive and unchanged
 * from the count to the end of the writing.
 */
#include "tools/amf3dump/Amf3Json.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <unordered_map>

namespace amf3dump {

const char* const kFormatHelp =
    "Output: one JSON value. null, booleans, integers, numbers and strings are shown as\n"
    "themselves; the rest as follows:\n"
    "  undefined                 {\"$undefined\": true}\n"
    "  NaN, Infinity             {\"$double\": \"NaN\"} (also \"Infinity\", \"-Infinity\")\n"
    "  date                      {\"$date\": \"2024-05-01T12:00:00.000Z\"} (UTC; \"Invalid Date\" when not a time)\n"
    "  byte array                {\"$bytes\": \"00ff10\"} (hex)\n"
    "  array                     [items...]; with named entries {\"$array\": [items...], \"$assoc\": {name: value}}\n"
    "  object                    {member: value, ...}; a typed object starts with \"$alias\": \"class.alias\"\n"
    "  dictionary                {\"$dictionary\": [{\"key\": k, \"value\": v}, ...]}, plus \"$weakKeys\": true\n"
    "  shared container          its first appearance carries \"$id\": N (an array is then\n"
    "                            written {\"$id\": N, \"$array\": [...]}); later ones are {\"$ref\": N}\n";

namespace {

using Json = nlohmann::ordered_json;

std::string isoDate(double ms) {
    // The range of the stored data's Date type: ±8.64e15 ms around the epoch.
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15) return "Invalid Date";
    // Rounding down rather than towards zero keeps the milliseconds from going negative before
    // 1970: for ms = -1, secs is -1 and the rest is -1 + 1000 = 999, which gives
    // 1969-12-31T23:59:59.999Z.
    double secs = std::floor(ms / 1000);
    auto t = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return "Invalid Date";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms - secs * 1000));
    return buf;
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        // High half first, so the byte 0x1f becomes "1f" and each byte takes exactly two
        // characters.
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Serves one root value: the constructor does the counting that container() relies on, and ids_
// fills up as write() goes, so a second write() of the same root would find its shared containers
// already numbered and give references.
class Writer {
public:
    explicit Writer(const rt::Value& root) { countUses(root); }

    Json write(const rt::Value& v) {
        using T = rt::Value::Type;
        switch (v.type()) {
            case T::Undefined:
                return Json{{"$undefined", true}};
            case T::Null:
                return nullptr;
            case T::Bool:
                return v.asBool();
            case T::Int:
                return v.asInt();
            case T::Double: {
                double d = v.asDouble();
                // The JSON library would print a NaN or an infinity as null, which could not be
                // told from a real null.
                if (std::isnan(d)) return Json{{"$double", "NaN"}};
                if (std::isinf(d)) return Json{{"$double", d > 0 ? "Infinity" : "-Infinity"}};
                return d;
            }
            case T::String:
                return v.asString();
            case T::Date:
                // Dates do not pass through container(), so a date used in several places is
                // written in full each time, without an id.
                return Json{{"$date", isoDate(v.asDate().ms)}};
            default:
                return container(v);
        }
    }

private:
    std::unordered_map<const void*, int> uses_;
    std::unordered_map<const void*, int> ids_;

    // Containers met more than once get an id, so each is written once however the
    // graph shares it (and cycles end).
    void countUses(const rt::Value& v) {
        if (!v.refPtr()) return;
        // The count goes up before the children are visited, and a second meeting stops here. That
        // ends cycles and keeps the walk linear: in an array that holds itself, the inner meeting
        // raises the count to 2 and returns.
        if (uses_[v.refPtr()]++ > 0) return;
        switch (v.type()) {
            case rt::Value::Type::Array:
                for (auto& [k, item] : v.asArray()->assoc) countUses(item);
                for (auto& item : v.asArray()->dense) countUses(item);
                break;
            case rt::Value::Type::Object:
                for (auto& [k, item] : v.asObject()->members) countUses(item);
                break;
            case rt::Value::Type::Dictionary:
                for (auto& [k, item] : v.asDictionary()->entries) {
                    countUses(k);
                    countUses(item);
                }
                break;
            default:
                break;
        }
    }

    Json container(const rt::Value& v) {
        const void* p = v.refPtr();
        // Only shared containers are entered in ids_, so a hit means that this one has been
        // written, or is being written further up the call stack in a cycle.
        if (auto it = ids_.find(p); it != ids_.end()) return Json{{"$ref", it->second}};
        Json out = Json::object();
        // Ids count from 1 in the order of writing. An array [5] used twice comes out first as
        // {"$id": 1, "$array": [5]} and then as {"$ref": 1}.
        if (uses_[p] > 1) {
            int id = static_cast<int>(ids_.size()) + 1;
            ids_.emplace(p, id);
            out["$id"] = id;
        }
        switch (v.type()) {
            case rt::Value::Type::Array: {
                auto& a = *v.asArray();
                // Items are written after the id is known, so that a cycle finds it.
                Json dense = Json::array();
                for (auto& item : a.dense) dense.push_back(write(item));
                // The bare [...] form has no room for extra keys, so it is used only when there
                // are no named entries and no "$id" was put into out.
                if (a.assoc.empty() && out.empty()) return dense;
                out["$array"] = std::move(dense);
                if (!a.assoc.empty()) {
                    Json assoc = Json::object();
                    for (auto& [k, item] : a.assoc) assoc[k] = write(item);
                    out["$assoc"] = std::move(assoc);
                }
                return out;
            }
            case rt::Value::Type::Object: {
                auto& o = *v.asObject();
                // The JSON type keeps insertion order, so "$id" and "$alias" stand ahead of the
                // members.
                if (!o.alias.empty()) out["$alias"] = o.alias;
                for (auto& [k, item] : o.members) out[k] = write(item);
                return out;
            }
            case rt::Value::Type::Dictionary: {
                auto& d = *v.asDictionary();
                Json entries = Json::array();
                for (auto& [k, item] : d.entries) {
                    // The key is written before its value: a container that is both gets its "$id"
                    // in the key and a "$ref" in the value.
                    Json key = write(k);
                    entries.push_back(Json{{"key", std::move(key)}, {"value", write(item)}});
                }
                out["$dictionary"] = std::move(entries);
                if (d.weakKeys) out["$weakKeys"] = true;
                return out;
            }
            // Whatever has no case here or in write() is taken to be a byte array, so a new value
            // type needs a case of its own.
            default:
                out["$bytes"] = hexBytes(v.asByteArray()->bytes);
                return out;
        }
    }
};

}  // namespace

nlohmann::ordered_json toJson(const rt::Value& value) {
    // A fresh Writer for each call makes the ids start at 1 again.
    return Writer(value).write(value);
}

}  // namespace amf3dump

/*
 * Turns a graph of Values into AMF3 bytes and back. Encoder and Decoder each fill three tables
 * (strings, objects, class traits) in the same order, because a repeat is written as a bare index;
 * a change to when one side adds an entry must be matched on the other. Both refuse repeated keys,
 * empty member names and deep nesting, and both stop at the first failure, so an instance serves
 * one pass. Decoded containers may refer back to themselves, which shared ownership alone never
 * frees; the functions that release and drop value graphs break such cycles.
 */
#include "runtime/storage/Amf3.hpp"

#include <bit>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "runtime/core/Escape.hpp"

namespace rt {

namespace {

enum Marker : std::uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kXmlDoc = 0x07,
    kDate = 0x08,
    kArray = 0x09,
    kObject = 0x0A,
    kXml = 0x0B,
    kByteArray = 0x0C,
    kVectorInt = 0x0D,
    kVectorUint = 0x0E,
    kVectorDouble = 0x0F,
    kVectorObject = 0x10,
    kDictionary = 0x11,
};

// The range of a signed 29-bit integer, -268435456 to 268435455. Integers outside it travel as
// doubles.
constexpr std::int32_t kIntMin = -(1 << 28);
constexpr std::int32_t kIntMax = (1 << 28) - 1;
// Lengths are written as n << 1 | 1, so the largest n gives 2^29 - 1, the most a U29 holds.
constexpr std::size_t kMaxLength = (std::size_t(1) << 28) - 1;  // U29 with its flag bit
constexpr std::size_t kMaxSealed = (std::size_t(1) << 25) - 1;  // U29 with four flag bits

std::mutex aliasMutex;
// The set is built on first use, so an alias may be registered while other statics are still being
// initialised. Callers hold aliasMutex for as long as they use the reference.
std::set<std::string>& aliases() {
    static std::set<std::string> registered;
    return registered;
}

// An int32 that AMF3 cannot carry as an integer is a number, on the wire and after
// reading, so a value reads back as the same type it was written as.
Value intOrDouble(std::int64_t v) {
    if (v >= kIntMin && v <= kIntMax) return Value(static_cast<int>(v));
    return Value(static_cast<double>(v));
}

// Keys equal under Value's == are the same key. NaN numbers and dates equal nothing.
std::optional<std::string> dictionaryKey(const Value& k) {
    std::string key(1, static_cast<char>(k.type()));
    auto addDouble = [&](double d) -> bool {
        if (d != d) return false;
        if (d == 0) d = 0;  // -0 == 0
        auto bits = std::bit_cast<std::uint64_t>(d);
        key.append(reinterpret_cast<const char*>(&bits), sizeof bits);
        return true;
    };
    switch (k.type()) {
        case Value::Type::Undefined:
        case Value::Type::Null:
            return key;
        case Value::Type::Bool:
            return key + (k.asBool() ? "1" : "0");
        case Value::Type::Int:
        case Value::Type::Double:
            key = "n";
            if (!addDouble(k.toNumber())) return std::nullopt;
            return key;
        case Value::Type::String:
            return key + k.asString();
        case Value::Type::Date:
            if (!addDouble(k.asDate().ms)) return std::nullopt;
            return key;
        default: {
            auto p = reinterpret_cast<std::uintptr_t>(k.refPtr());
            key.append(reinterpret_cast<const char*>(&p), sizeof p);
            return key;
        }
    }
}

// Writes one Value and all it reaches into `out`. Methods return false on failure with the reason
// in `error`, and `out` then holds a partial encoding that must not be used. Objects are
// recognised by address, so the graph must stay alive and unchanged during the pass.
class Encoder {
public:
    std::vector<std::uint8_t> out;
    std::string error;

    bool value(const Value& v) {
        switch (v.type()) {
            case Value::Type::Undefined:
                out.push_back(kUndefined);
                return true;
            case Value::Type::Null:
                out.push_back(kNull);
                return true;
            case Value::Type::Bool:
                out.push_back(v.asBool() ? kTrue : kFalse);
                return true;
            case Value::Type::Int: {
                std::int32_t i = v.asInt();
                if (i < kIntMin || i > kIntMax) {
                    out.push_back(kDouble);
                    f64(i);
                } else {
                    out.push_back(kInteger);
                    // Keeps the low 29 bits of the two's complement form: -1 becomes 0x1FFFFFFF,
                    // written as FF FF FF FF, and the decoder extends the sign again.
                    u29(static_cast<std::uint32_t>(i) & 0x1FFFFFFF);
                }
                return true;
            }
            case Value::Type::Double:
                out.push_back(kDouble);
                f64(v.asDouble());
                return true;
            case Value::Type::String:
                out.push_back(kString);
                return str(v.asString());
            case Value::Type::Date:
                // Dates take a slot in the object table although we never reference them.
                out.push_back(kDate);
                // The decoder adds dates to its object table, so without this step every later
                // object reference would point one entry too low.
                ++objectCount_;
                u29(1);
                f64(v.asDate().ms);
                return true;
            case Value::Type::Array:
                return container(kArray, v);
            case Value::Type::Object:
                return container(kObject, v);
            case Value::Type::Dictionary:
                return container(kDictionary, v);
            case Value::Type::ByteArray:
                return container(kByteArray, v);
        }
        return fail("unknown value type");
    }

private:
    std::unordered_map<std::string, std::uint32_t> strings_;
    std::unordered_map<const void*, std::uint32_t> objects_;
    // Keyed by alias, sealed names in order, and the dynamic flag: objects share a traits entry
    // only if all three agree.
    std::map<std::tuple<std::string, std::vector<std::string>, bool>, std::uint32_t> traits_;
    std::uint32_t objectCount_ = 0;
    std::size_t depth_ = 0;
    // Taken from the decoder's default options, so that nesting accepted here is also accepted by
    // a decoder running with those defaults.
    const std::size_t maxDepth_ = Amf3DecodeOptions{}.maxDepth;

    bool fail(std::string msg) {
        // The first message is kept, since it names the actual cause.
        if (error.empty()) error = std::move(msg);
        return false;
    }

    // Writes 7 bits per byte, high bits first, with 0x80 set while more bytes follow. A fourth
    // byte carries a full 8 bits, giving 7 + 7 + 7 + 8 = 29. For example 300 is 2 * 128 + 44 and
    // becomes 82 2C. `v` must be below 2^29; the limits on lengths and sealed counts keep those
    // headers within it.
    void u29(std::uint32_t v) {
        if (v < 0x80) {
            out.push_back(static_cast<std::uint8_t>(v));
        } else if (v < 0x4000) {
            out.push_back(static_cast<std::uint8_t>((v >> 7) | 0x80));
            out.push_back(static_cast<std::uint8_t>(v & 0x7F));
        } else if (v < 0x200000) {
            out.push_back(static_cast<std::uint8_t>((v >> 14) | 0x80));
            out.push_back(static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80));
            out.push_back(static_cast<std::uint8_t>(v & 0x7F));
        } else {
            out.push_back(static_cast<std::uint8_t>((v >> 22) | 0x80));
            out.push_back(static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80));
            out.push_back(static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80));
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        }
    }

    bool length(std::size_t n, const char* what) {
        if (n > kMaxLength) return fail(std::string(what) + " too long for AMF3");
        // The low flag bit says that the content follows inline; a clear bit marks a table
        // reference. A length of 5 is written as 11.
        u29(static_cast<std::uint32_t>(n << 1 | 1));
        return true;
    }

    void f64(double d) {
        auto bits = std::bit_cast<std::uint64_t>(d);
        // Most significant byte first, whatever the byte order of the machine.
        for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }

    // Writes a string inline the first time and as its table index after that. Keys, member names,
    // aliases and string values all share this table, so the second use of "score" costs only the
    // index.
    bool str(const std::string& s) {
        if (s.empty()) {
            u29(1);  // the empty string is never referenced
            return true;
        }
        if (auto it = strings_.find(s); it != strings_.end()) {
            u29(it->second << 1);
            return true;
        }
        if (!length(s.size(), "string")) return false;
        // Entries are numbered in order of first appearance. The empty string returned earlier
        // without taking a number, just as the decoder leaves it out of its table.
        strings_.emplace(s, static_cast<std::uint32_t>(strings_.size()));
        out.insert(out.end(), s.begin(), s.end());
        return true;
    }

    // Writes the marker, then either a reference to a container already met or its contents.
    // Identity decides: the same array held twice is written once and is shared again after
    // decoding, while two equal arrays are written in full.
    bool container(Marker marker, const Value& v) {
        out.push_back(marker);
        if (auto it = objects_.find(v.refPtr()); it != objects_.end()) {
            u29(it->second << 1);
            return true;
        }
        // Registered before its contents are written, so a container that holds itself, directly
        // or further down, finds its own index and the recursion ends. The third item in the table
        // has index 2 and is referred to as 2 << 1 = 4.
        objects_.emplace(v.refPtr(), objectCount_++);
        // A byte array holds no values, so it is no level for the decoder either.
        if (marker == kByteArray) return byteArray(*v.asByteArray());
        // Only containers inside one another count: the level is given back below, so many
        // siblings use one level. A reference returned earlier and uses none.
        if (++depth_ > maxDepth_) return fail("nested deeper than " + std::to_string(maxDepth_) + " levels");
        bool ok = false;
        switch (marker) {
            case kArray:
                ok = array(*v.asArray());
                break;
            case kObject:
                ok = object(*v.asObject());
                break;
            default:
                ok = dictionary(*v.asDictionary());
                break;
        }
        --depth_;
        return ok;
    }

    // The header gives the length of the dense part only. The associative pairs come next, ended
    // by an empty name, and then the dense items.
    bool array(const ArrayData& a) {
        if (!length(a.dense.size(), "array")) return false;
        std::unordered_set<std::string> seen;
        for (auto& [key, item] : a.assoc) {
            // An empty key would end the associative part early; a repeated one is refused
            // by the decoder.
            if (key.empty()) return fail("array key with an empty name");
            if (!seen.insert(key).second) return fail("duplicate array key '" + escapeBytes(key) + "'");
            if (!str(key) || !value(item)) return false;
        }
        // This is the empty name (inline, length 0) that ends the associative part. It is needed
        // even when there are no pairs, or the decoder would read the first dense item as a name.
        u29(1);
        for (auto& item : a.dense)
            if (!value(item)) return false;
        return true;
    }

    // Writes the traits (or a reference to them), the sealed values in the order of the sealed
    // names, and then any other members as name and value pairs. All names are checked first,
    // apart from empty names among the extra members, which are caught as they are reached.
    bool object(const ObjectData& o) {
        // What the decoder would refuse is refused here, so that nothing unreadable is stored.
        std::unordered_set<std::string> sealed;
        for (auto& name : o.sealed) {
            if (name.empty()) return fail("sealed member with an empty name");
            if (!sealed.insert(name).second) return fail("duplicate sealed member '" + escapeBytes(name) + "'");
        }
        std::unordered_map<std::string, const Value*> byName;
        std::vector<const std::pair<std::string, Value>*> extras;
        for (auto& m : o.members) {
            if (!byName.emplace(m.first, &m.second).second) return fail("duplicate member '" + escapeBytes(m.first) + "'");
            if (!sealed.count(m.first)) extras.push_back(&m);
        }
        // Members beyond the sealed ones are kept by writing the object as dynamic.
        bool dynamic = o.dynamic || !extras.empty();
        auto key = std::make_tuple(o.alias, o.sealed, dynamic);
        if (auto it = traits_.find(key); it != traits_.end()) {
            // The low bits 01 mean an inline object whose traits are a reference, so index 3 is
            // written as 3 << 2 | 1 = 13.
            u29(it->second << 2 | 1);
        } else {
            if (o.sealed.size() > kMaxSealed) return fail("too many sealed members for AMF3");
            traits_.emplace(std::move(key), static_cast<std::uint32_t>(traits_.size()));
            // From the low end: object inline, traits inline, not externalizable, dynamic, then
            // the sealed count. Two sealed members on a dynamic object give 2 << 4 | 8 | 3 = 43.
            u29(static_cast<std::uint32_t>(o.sealed.size() << 4 | (dynamic ? 0x08 : 0) | 0x03));
            if (!str(o.alias)) return false;
            for (auto& name : o.sealed)
                if (!str(name)) return false;
        }
        for (auto& name : o.sealed) {
            auto it = byName.find(name);
            // Sealed values are matched by position, so a sealed name without a member still needs
            // a value. Undefined fills the place and the following values stay aligned.
            if (!value(it == byName.end() ? Value() : *it->second)) return false;
        }
        if (!dynamic) return true;
        for (auto* m : extras) {
            if (m->first.empty()) return fail("object member with an empty name");
            if (!str(m->first) || !value(m->second)) return false;
        }
        u29(1);
        return true;
    }

    // Writes the entry count, the weak-key flag and then each key followed by its value. Keys may
    // be any Value, containers included.
    bool dictionary(const DictionaryData& d) {
        if (!length(d.entries.size(), "dictionary")) return false;
        out.push_back(d.weakKeys ? 1 : 0);
        std::unordered_set<std::string> seen;
        for (auto& [k, item] : d.entries) {
            auto key = dictionaryKey(k);
            // A NaN key has no lookup form and skips the check, so several of them may stand in
            // one dictionary.
            if (key && !seen.insert(std::move(*key)).second) return fail("duplicate dictionary key");
            if (!value(k) || !value(item)) return false;
        }
        return true;
    }

    bool byteArray(const ByteArrayData& b) {
        if (!length(b.bytes.size(), "byte array")) return false;
        out.insert(out.end(), b.bytes.begin(), b.bytes.end());
        return true;
    }
};

// Empties a container in place, which drops its references to other values and so breaks any cycle
// through it. Everyone who holds the container sees it empty. Scalars and byte arrays are left
// alone, as they refer to no other values.
void clearContainer(const Value& v) {
    switch (v.type()) {
        case Value::Type::Array:
            v.asArray()->dense.clear();
            v.asArray()->assoc.clear();
            break;
        case Value::Type::Object:
            v.asObject()->members.clear();
            break;
        case Value::Type::Dictionary:
            v.asDictionary()->entries.clear();
            break;
        default:
            break;
    }
}

// Entries in input order, with a hash index so that finding a repeated key in a long
// hostile list stays linear. A key without a lookup form (NaN) never repeats.
template <class Key>
class KeyedEntries {
public:
    explicit KeyedEntries(std::vector<std::pair<Key, Value>>& entries) : entries_(entries) {}

    // False when the key is already there.
    bool add(std::optional<std::string> lookup, Key key, Value v) {
        if (lookup && !index_.emplace(std::move(*lookup), entries_.size()).second) return false;
        entries_.emplace_back(std::move(key), std::move(v));
        return true;
    }
    bool add(std::string name, Value v) {
        // A name is its own lookup form; the copy is needed because the entry takes the name
        // itself.
        std::string lookup = name;
        return add(std::move(lookup), std::move(name), std::move(v));
    }

private:
    std::vector<std::pair<Key, Value>>& entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// Reads one Value and all it reaches from a span of untrusted length claims. Each count is checked
// against the bytes left before storage is reserved for it, strings draw on a shared budget, and
// nesting is limited. On failure `error` is set and the tables may hold half-filled containers,
// which releaseObjects empties. The input and the options are held by reference and must outlive
// the decoder.
class Decoder {
public:
    Decoder(std::span<const std::uint8_t> in, const Amf3DecodeOptions& opts)
        : in_(in), opts_(opts), stringBudget_(opts.maxStringBytes) {}

    std::size_t pos = 0;
    std::string error;

    void releaseObjects() {
        // objects_ still holds each container while the others are emptied, so clearing one does
        // not set off a chain of nested destructors.
        for (auto& v : objects_) clearContainer(v);
    }

    bool value(Value& out) {
        std::uint8_t marker = 0;
        if (!byte(marker)) return false;
        switch (marker) {
            case kUndefined:
                out = Value();
                return true;
            case kNull:
                out = Value::null();
                return true;
            case kFalse:
                out = Value(false);
                return true;
            case kTrue:
                out = Value(true);
                return true;
            case kInteger: {
                std::uint32_t u = 0;
                if (!u29(u)) return false;
                // 29-bit two's complement.
                std::int32_t i =
                    (u & 0x10000000) ? static_cast<std::int32_t>(u) - 0x20000000 : static_cast<std::int32_t>(u);
                out = Value(static_cast<int>(i));
                return true;
            }
            case kDouble: {
                double d = 0;
                if (!f64(d)) return false;
                out = Value(d);
                return true;
            }
            case kString: {
                std::string s;
                if (!str(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case kXmlDoc:
            case kXml:
            case kDate:
            case kArray:
            case kObject:
            case kByteArray:
            case kVectorInt:
            case kVectorUint:
            case kVectorDouble:
            case kVectorObject:
            case kDictionary:
                return tableItem(marker, out);
            default:
                return fail("unknown marker 0x" + hex(marker));
        }
    }

private:
    struct Traits {
        std::string alias;
        std::vector<std::string> sealed;
        bool dynamic = false;
        std::size_t nameBytes = 0;  // sum of the sealed names' sizes, for the budget
    };

    std::span<const std::uint8_t> in_;
    const Amf3DecodeOptions& opts_;
    // What is left of maxStringBytes for the whole decode. It only goes down.
    std::size_t stringBudget_;
    std::size_t depth_ = 0;
    std::vector<std::string> strings_;
    std::vector<Value> objects_;
    std::deque<Traits> traits_;  // a deque: members read later add traits, and `t` must stay valid

    static std::string hex(std::uint8_t b) {
        const char* digits = "0123456789ABCDEF";
        return {digits[b >> 4], digits[b & 15]};
    }

    bool fail(const std::string& msg) {
        if (error.empty()) error = msg + " (at byte " + std::to_string(pos) + ")";
        return false;
    }

    std::size_t remaining() const { return in_.size() - pos; }

    // `count` items of at least `minBytes` each must still fit in the input; checked
    // before anything is allocated for them.
    bool fits(std::size_t count, std::size_t minBytes, const char* what) {
        // Divides rather than multiplies, so a huge count can't overflow. With 20 bytes left and 8
        // per item, 20 / 8 = 2, so a count of 3 is refused.
        if (count > remaining() / minBytes)
            return fail(std::string(what) + " of length " + std::to_string(count) + " but only " +
                        std::to_string(remaining()) + " bytes left");
        return true;
    }

    bool byte(std::uint8_t& b) {
        if (pos >= in_.size()) return fail("unexpected end of data");
        b = in_[pos++];
        return true;
    }

    bool u29(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            if (i == 3) {
                // The fourth byte has no continuation flag and adds all 8 bits, so the loop can't
                // run past four bytes.
                v = (v << 8) | b;
                return true;
            }
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return true;
    }

    bool be(int bytes, std::uint64_t& v) {
        if (remaining() < static_cast<std::size_t>(bytes)) return fail("unexpected end of data");
        v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | in_[pos++];
        return true;
    }

    bool f64(double& d) {
        std::uint64_t bits = 0;
        if (!be(8, bits)) return false;
        d = std::bit_cast<double>(bits);
        return true;
    }

    // Counts decoded text as copied, not as stored in the input. A reference of a few bytes can
    // copy a long string, so the input size alone puts no bound on memory.
    bool charge(std::size_t n) {
        if (n > stringBudget_) return fail("decoded strings exceed " + std::to_string(opts_.maxStringBytes) + " bytes");
        stringBudget_ -= n;
        return true;
    }

    bool inTable(std::size_t index, std::size_t size, const char* table) {
        if (index < size) return true;
        return fail(std::string(table) + " reference " + std::to_string(index) + " out of range (" +
                    std::to_string(size) + " in the table)");
    }

    // Reads an inline string or a reference to an earlier one. Both are charged: a 1000-byte
    // string used inline once and by reference nine times costs 10000 bytes of the budget.
    bool str(std::string& s) {
        std::uint32_t h = 0;
        if (!u29(h)) return false;
        std::size_t n = h >> 1;
        if (!(h & 1)) {
            if (!inTable(n, strings_.size(), "string")) return false;
            if (!charge(strings_[n].size())) return false;
            s = strings_[n];
            return true;
        }
        if (!fits(n, 1, "string") || !charge(n)) return false;
        s.assign(reinterpret_cast<const char*>(in_.data() + pos), n);
        pos += n;
        // Empty strings take no table entry, which matches the encoder; adding them would shift
        // every later reference.
        if (n > 0) strings_.push_back(s);
        return true;
    }

    // An item of the object table: a reference to an earlier one, or an inline item with
    // `n` (its length or count) in the header.
    bool tableItem(std::uint8_t marker, Value& out) {
        std::uint32_t h = 0;
        if (!u29(h)) return false;
        std::uint32_t n = h >> 1;
        if (!(h & 1)) {
            if (!inTable(n, objects_.size(), "object")) return false;
            // An xml text is a string by value: each reference copies it.
            if (objects_[n].isString() && !charge(objects_[n].asString().size())) return false;
            out = objects_[n];
            return true;
        }
        switch (marker) {
            case kXmlDoc:
            case kXml:
                return xml(n, out);
            case kDate:
                return date(out);
            case kArray:
                return array(n, out);
            case kObject:
                // Objects get the whole header `h`, because it carries further flags above the
                // inline bit. For the other kinds `n` is the length, or has no use, as with a
                // date.
                return object(h, out);
            case kByteArray:
                return byteArray(n, out);
            case kVectorObject:
                return objectVector(n, out);
            case kDictionary:
                return dictionary(n, out);
            default:
                return numberVector(marker, n, out);
        }
    }

    // Opens a level of nesting. Each caller lowers depth_ again on success; after a failure the
    // decode is abandoned, so the count no longer matters.
    bool enter() {
        if (++depth_ > opts_.maxDepth) return fail("nested deeper than " + std::to_string(opts_.maxDepth) + " levels");
        return true;
    }

    bool xml(std::uint32_t n, Value& out) {
        if (!fits(n, 1, "xml text") || !charge(n)) return false;
        out = Value(std::string(reinterpret_cast<const char*>(in_.data() + pos), n));
        pos += n;
        // The text goes into the object table as well, because AMF3 refers to XML by object index,
        // not by string index.
        objects_.push_back(out);
        return true;
    }

    bool date(Value& out) {
        double ms = 0;
        if (!f64(ms)) return false;
        out = Value(Date{ms});
        objects_.push_back(out);
        return true;
    }

    bool byteArray(std::uint32_t n, Value& out) {
        // No charge to the string budget: each byte is copied once from the input, and a later
        // reference shares the same ByteArrayData.
        if (!fits(n, 1, "byte array")) return false;
        auto b = std::make_shared<ByteArrayData>();
        b->bytes.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos),
                        in_.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        out = Value(std::move(b));
        objects_.push_back(out);
        return true;
    }

    // `n` counts the dense items, although the associative pairs come first in the input. Any
    // failure leaves the array partly filled and still in objects_, where releaseObjects finds it.
    bool array(std::uint32_t n, Value& out) {
        if (!fits(n, 1, "array")) return false;
        auto a = std::make_shared<ArrayData>();
        out = Value(a);
        objects_.push_back(out);  // before the items, so that they can refer back to it
        if (!enter()) return false;
        KeyedEntries<std::string> assoc(a->assoc);
        if (!namedValues(assoc)) return false;
        if (!denseValues(n, a->dense)) return false;
        --depth_;
        return true;
    }

    bool denseValues(std::uint32_t n, std::vector<Value>& into) {
        into.reserve(n);  // n was checked against the input
        for (std::uint32_t i = 0; i < n; ++i) {
            into.emplace_back();
            if (!value(into.back())) return false;
        }
        return true;
    }

    // Name-value pairs up to the empty name: dynamic members, associative array parts.
    bool namedValues(KeyedEntries<std::string>& into) {
        for (;;) {
            std::string name;
            if (!str(name)) return false;
            if (name.empty()) return true;
            Value v;
            if (!value(v)) return false;
            // The name is passed as a copy, because the message still needs it when add refuses
            // it.
            if (!into.add(name, std::move(v))) return fail("duplicate name '" + escapeBytes(name) + "'");
        }
    }

    // Points `t` at the traits for an object header: an earlier entry, or a new one read from the
    // input. Header 43 has low bits 011, so the traits are inline; bit 3 makes them dynamic and 43
    // >> 4 = 2 names follow.
    bool traits(std::uint32_t h, const Traits*& t) {
        if ((h & 3) == 1) {  // traits reference
            std::size_t i = h >> 2;
            if (!inTable(i, traits_.size(), "traits")) return false;
            t = &traits_[i];
            return true;
        }
        if ((h & 7) == 7) {
            // An externalizable class defines its own byte layout, so there is no telling where
            // its data ends. The alias is read only to name the class in the error.
            std::string alias;
            if (!str(alias)) return false;
            return fail("externalizable class '" + escapeBytes(alias) + "' cannot be read");
        }
        Traits nt;
        nt.dynamic = (h >> 3) & 1;
        std::size_t count = h >> 4;
        if (!str(nt.alias) || !fits(count, 1, "sealed member list")) return false;
        nt.sealed.resize(count);
        std::unordered_set<std::string> seen;
        for (auto& name : nt.sealed) {
            if (!str(name)) return false;
            // No class has a nameless or repeated member; such traits are not data we wrote.
            if (name.empty()) return fail("sealed member with an empty name");
            if (!seen.insert(name).second) return fail("duplicate name '" + escapeBytes(name) + "'");
            nt.nameBytes += name.size();
        }
        // Added once the alias and all names are read. No object can come between them, so the
        // numbering matches that of the encoder, which adds its entry before writing the names.
        traits_.push_back(std::move(nt));
        t = &traits_.back();
        return true;
    }

    bool object(std::uint32_t h, Value& out) {
        const Traits* t = nullptr;
        if (!traits(h, t)) return false;
        const std::vector<std::string>& sealed = t->sealed;
        bool dynamic = t->dynamic;
        // Without a kept alias the object still gets all its members, but neither the class name
        // nor the sealed list, and would be written back without them.
        bool keepAlias = !t->alias.empty() && (opts_.keepUnregisteredAliases || isClassAliasRegistered(t->alias));
        // A kept alias and sealed list are copied into every object of the class.
        if (!charge(keepAlias ? 2 * t->nameBytes + t->alias.size() : t->nameBytes)) return false;
        auto o = std::make_shared<ObjectData>();
        if (keepAlias) {
            o->alias = t->alias;
            o->sealed = sealed;
            o->dynamic = dynamic;
        }
        out = Value(o);
        // Entered before its members are read, so that a member can refer back to the object that
        // holds it.
        objects_.push_back(out);
        if (!enter()) return false;
        KeyedEntries<std::string> members(o->members);
        // Traits may come by reference, so a few bytes can claim a long sealed list again. Each
        // value takes at least one byte, which makes this check a lower bound.
        if (!fits(sealed.size(), 1, "sealed member values")) return false;
        for (auto& name : sealed) {
            Value v;
            if (!value(v)) return false;
            members.add(name, std::move(v));  // the traits hold no repeats
        }
        // Uses the same KeyedEntries as the sealed members, so a dynamic name that repeats a
        // sealed one is refused too.
        if (dynamic && !namedValues(members)) return false;
        --depth_;
        return true;
    }

    // Reads the three numeric vectors into a plain array. The fixed-length flag is read only to
    // get past it and is not kept, so the value is written back as an array.
    bool numberVector(std::uint8_t marker, std::uint32_t n, Value& out) {
        std::uint8_t fixed = 0;
        if (!byte(fixed)) return false;
        std::size_t width = marker == kVectorDouble ? 8 : 4;
        if (!fits(n, width, "vector")) return false;
        // A level, as the array it becomes is one when written back.
        if (!enter()) return false;
        auto a = std::make_shared<ArrayData>();
        a->dense.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint64_t bits = 0;
            be(static_cast<int>(width), bits);  // cannot fail: the size was checked
            if (marker == kVectorDouble)
                a->dense.emplace_back(std::bit_cast<double>(bits));
            else if (marker == kVectorInt)
                a->dense.push_back(intOrDouble(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits))));
            else
                a->dense.push_back(intOrDouble(static_cast<std::int64_t>(bits)));
        }
        out = Value(std::move(a));
        // Can wait until the items are read, since plain numbers can't refer back to the vector or
        // take table entries of their own.
        objects_.push_back(out);
        --depth_;
        return true;
    }

    bool objectVector(std::uint32_t n, Value& out) {
        std::uint8_t fixed = 0;
        // Must be read with str even though it is dropped: a new name takes an entry in the string
        // table, and later references count on it.
        std::string typeName;  // the element class; the items carry their own traits
        if (!byte(fixed) || !str(typeName) || !fits(n, 1, "vector")) return false;
        auto a = std::make_shared<ArrayData>();
        out = Value(a);
        objects_.push_back(out);
        if (!enter()) return false;
        if (!denseValues(n, a->dense)) return false;
        --depth_;
        return true;
    }

    bool dictionary(std::uint32_t n, Value& out) {
        std::uint8_t weak = 0;
        // Each entry needs at least two bytes, one marker for the key and one for the value.
        if (!byte(weak) || !fits(n, 2, "dictionary")) return false;
        auto d = std::make_shared<DictionaryData>();
        d->weakKeys = weak != 0;
        out = Value(d);
        objects_.push_back(out);
        if (!enter()) return false;
        KeyedEntries<Value> entries(d->entries);
        for (std::uint32_t i = 0; i < n; ++i) {
            Value k, v;
            if (!value(k) || !value(v)) return false;
            // The lookup form is made after the key is fully read and before it is moved into the
            // entry. Container keys go by address, so a key that refers to an earlier container
            // key counts as a repeat.
            auto lookup = dictionaryKey(k);
            if (!entries.add(std::move(lookup), std::move(k), std::move(v))) return fail("duplicate dictionary key");
        }
        --depth_;
        return true;
    }
};

}  // namespace

std::vector<std::uint8_t> amf3Encode(const Value& value) {
    // Drops the error text. A successful encoding has at least its marker byte, so an empty result
    // means failure.
    return amf3EncodeChecked(value).bytes;
}

Amf3EncodeResult amf3EncodeChecked(const Value& value) {
    Encoder enc;
    Amf3EncodeResult r;
    r.ok = enc.value(value);
    if (r.ok)
        r.bytes = std::move(enc.out);
    else
        r.error = std::move(enc.error);
    return r;
}

Amf3DecodeResult amf3Decode(std::span<const std::uint8_t> bytes) {
    // The temporary options live until the call returns, which is as long as the decoder refers to
    // them.
    return amf3Decode(bytes, Amf3DecodeOptions{});
}

Amf3DecodeResult amf3Decode(std::span<const std::uint8_t> bytes, const Amf3DecodeOptions& options) {
    Amf3DecodeResult r;
    if (bytes.empty()) {
        r.error = "no data";
        return r;
    }
    Decoder dec(bytes, options);
    Value v;
    if (!dec.value(v)) {
        r.error = std::move(dec.error);
        // What was read so far may hold cycles; nobody else has seen it.
        dec.releaseObjects();
        return r;
    }
    r.ok = true;
    r.value = std::move(v);
    // Bytes after the first value are not an error; a caller that expects none compares this count
    // with the input size.
    r.consumed = dec.pos;
    return r;
}

// Empties every container reachable from `value`, including those that others still hold;
// dropValueGraph is the one that spares them. Use it only when the whole graph is finished with.
void releaseValueGraph(const Value& value) {
    // Collect first (holding each container), then empty them; a stack, not recursion,
    // since a graph built in code can be deeper than any we decode.
    std::vector<Value> found, stack{value};
    std::unordered_set<const void*> seen;
    while (!stack.empty()) {
        Value v = std::move(stack.back());
        stack.pop_back();
        // Skips values without a container and those already visited, so a cycle ends here.
        if (!v.refPtr() || !seen.insert(v.refPtr()).second) continue;
        switch (v.type()) {
            case Value::Type::Array:
                for (auto& [k, item] : v.asArray()->assoc) stack.push_back(item);
                for (auto& item : v.asArray()->dense) stack.push_back(item);
                break;
            case Value::Type::Object:
                for (auto& [k, item] : v.asObject()->members) stack.push_back(item);
                break;
            case Value::Type::Dictionary:
                for (auto& [k, item] : v.asDictionary()->entries) {
                    stack.push_back(k);
                    stack.push_back(item);
                }
                break;
            default:
                break;
        }
        found.push_back(std::move(v));
    }
    // `found` holds every container until all are empty, so no container is destroyed while it
    // still has children and a deep graph can't exhaust the call stack.
    for (auto& v : found) clearContainer(v);
}

namespace {

// Calls `f` with each value a container holds directly, without copying it.
template <class F>
void forEachChild(const Value& v, F&& f) {
    switch (v.type()) {
        case Value::Type::Array:
            for (const auto& item : v.asArray()->dense) f(item);
            for (const auto& [k, item] : v.asArray()->assoc) f(item);
            break;
        case Value::Type::Object:
            for (const auto& [k, item] : v.asObject()->members) f(item);
            break;
        case Value::Type::Dictionary:
            for (const auto& [k, item] : v.asDictionary()->entries) {
                f(k);
                f(item);
            }
            break;
        default:
            break;
    }
}

// A container value that was moved from keeps its type with no container behind it.
bool holdsValues(const Value& v) {
    return (v.isArray() || v.isObject() || v.isDictionary()) && v.refPtr() != nullptr;
}

// The number of shared owners of the container. dropValueGraph compares it with the references it
// can account for.
long useCount(const Value& v) {
    switch (v.type()) {
        case Value::Type::Array: return v.asArray().use_count();
        case Value::Type::Object: return v.asObject().use_count();
        case Value::Type::Dictionary: return v.asDictionary().use_count();
        default: return 0;
    }
}

}  // namespace

// A caller that copied the value out holds the root as well: its count is 2, less 1 for `found`
// leaves 1, above the 0 inner references of a plain tree, so the graph stays whole. Without a
// copy, cycles are broken here.
Amf3DecodeResult::~Amf3DecodeResult() { dropValueGraph(value); }

void dropValueGraph(Value& value) {
    // A local cycle collection over the graph being dropped: a container that is held more
    // often than the graph's own references to it (plus ours) is held from outside, and
    // keeps itself and everything it reaches. The rest is reachable only from the dropped
    // value or from cycles among themselves, so it goes.
    std::vector<Value> found;
    {
        // The caller's reference is moved, not copied, so that it isn't counted as an outside
        // holder. A scalar or a byte array needs no search and is released with `root`.
        Value root = std::move(value);
        value = Value();
        if (!holdsValues(root)) return;
        found.push_back(std::move(root));
    }
    // `index` gives the position of a container in `found`, and inner[i] counts the references to
    // found[i] from within the graph.
    std::unordered_map<const void*, std::size_t> index{{found[0].refPtr(), 0}};
    std::vector<long> inner(1, 0);
    for (std::size_t i = 0; i < found.size(); ++i) {
        Value current = found[i];  // found may grow while its children are visited
        forEachChild(current, [&](const Value& child) {
            if (!holdsValues(child)) return;
            auto [it, added] = index.emplace(child.refPtr(), found.size());
            if (added) {
                found.push_back(child);
                inner.push_back(0);
            }
            // Counts every reference, not every container: an array that holds the same child
            // twice adds 2, just as the child's owner count does.
            ++inner[it->second];
        });
    }
    // Nothing but `found` and the graph itself may hold a reference from here on.
    std::vector<char> kept(found.size(), 0);
    std::vector<std::size_t> stack;
    // The 1 taken off is the hold of `found`. An array that contains only itself has 2 owners and
    // 1 inner reference; 2 - 1 is not above 1, so it goes. One more holder outside makes it 3 - 1
    // = 2, and it stays. The counts hold only if no other thread copies or drops these values
    // meanwhile.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (useCount(found[i]) - 1 > inner[i]) {
            kept[i] = 1;
            stack.push_back(i);
        }
    while (!stack.empty()) {
        std::size_t i = stack.back();
        stack.pop_back();
        // Spreads the mark to all that a kept container reaches, so an outside holder never finds
        // part of its data emptied. `found` no longer grows here, so no copy is needed, and `at`
        // finds every child because the first pass indexed them all.
        forEachChild(found[i], [&](const Value& child) {
            if (!holdsValues(child)) return;
            std::size_t j = index.at(child.refPtr());
            if (!kept[j]) {
                kept[j] = 1;
                stack.push_back(j);
            }
        });
    }
    // Containers are emptied while `found` still holds them, so their destruction doesn't nest.
    // Kept ones merely lose the extra reference when `found` goes.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!kept[i]) clearContainer(found[i]);
}

// Lets later decodes keep this alias, and the sealed list with it, on objects that carry it.
// Encoding doesn't consult the list and writes whatever alias an object has. Registering an alias
// twice changes nothing.
void registerClassAlias(const std::string& alias) {
    if (alias.empty()) return;
    std::lock_guard lock(aliasMutex);
    aliases().insert(alias);
}

bool isClassAliasRegistered(const std::string& alias) {
    // Takes the lock for each lookup, so aliases may be registered on one thread while another
    // decodes.
    std::lock_guard lock(aliasMutex);
    return aliases().count(alias) > 0;
}

}  // namespace rt

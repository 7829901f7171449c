/*
 * Implements lookup and change in the containers, and two kinds of equality. Object members and
 * dictionary entries are vectors of pairs searched from the front, so a lookup takes linear time
 * and insertion order is kept. Dictionary keys are matched with Value::operator==, which compares
 * numbers by value and containers by address. deepEquals walks the contents instead, through the
 * recursive deepEq, which falls back on operator== for values that are not containers.
 */
#include "runtime/core/Value.hpp"

#include <cmath>
#include <set>

namespace rt {

const Value* ObjectData::find(const std::string& name) const {
    for (auto& [k, v] : members)
        if (k == name) return &v;
    return nullptr;
}
Value* ObjectData::find(const std::string& name) {
    for (auto& [k, v] : members)
        if (k == name) return &v;
    return nullptr;
}
void ObjectData::set(const std::string& name, Value v) {
    // An existing member is overwritten in place and keeps its position; a new name goes to the
    // end.
    if (auto* p = find(name))
        *p = std::move(v);
    else
        members.emplace_back(name, std::move(v));
}
bool ObjectData::remove(const std::string& name) {
    for (auto it = members.begin(); it != members.end(); ++it)
        if (it->first == name) {
            // Erasing invalidates the iterator, so the loop must not go on after it.
            members.erase(it);
            return true;
        }
    return false;
}

const Value* DictionaryData::find(const Value& key) const {
    // The key 1 finds an entry stored under 1.0, while an array used as a key matches that same
    // array and not an equal copy.
    for (auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}
Value* DictionaryData::find(const Value& key) {
    for (auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}
void DictionaryData::set(const Value& key, Value v) {
    if (auto* p = find(key))
        *p = std::move(v);
    else
        entries.emplace_back(key, std::move(v));
}
bool DictionaryData::remove(const Value& key) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first == key) {
            entries.erase(it);
            return true;
        }
    return false;
}

Value Value::array() { return Value(std::make_shared<ArrayData>()); }
Value Value::object(const std::string& alias) {
    auto o = std::make_shared<ObjectData>();
    o->alias = alias;
    return Value(std::move(o));
}
Value Value::dictionary(bool weakKeys) {
    auto d = std::make_shared<DictionaryData>();
    d->weakKeys = weakKeys;
    return Value(std::move(d));
}

double Value::toNumber(double fallback) const {
    if (isInt()) return asInt();
    if (isDouble()) return asDouble();
    return fallback;
}

Value Value::get(const std::string& member) const {
    if (!isObject()) return Value();
    if (auto* p = asObject()->find(member)) return *p;
    return Value();
}

// On a value that is not an object, std::get inside asObject throws std::bad_variant_access.
void Value::set(const std::string& member, Value v) { asObject()->set(member, std::move(v)); }

const void* Value::refPtr() const {
    switch (type()) {
        case Type::Array: return asArray().get();
        case Type::Object: return asObject().get();
        case Type::Dictionary: return asDictionary().get();
        case Type::ByteArray: return asByteArray().get();
        // Values held directly have no address to share; deepEq takes null as the sign to compare
        // by value.
        default: return nullptr;
    }
}

bool Value::sameRef(const Value& o) const {
    auto p = refPtr();
    // Without the check of p, two ints would pass as the same container, both giving null.
    return p && p == o.refPtr();
}

bool Value::operator==(const Value& o) const {
    // Must precede the type check: Value(3) and Value(3.0) have different types but are equal
    // here.
    if (isNumber() && o.isNumber()) return toNumber() == o.toNumber();
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::Undefined:
        case Type::Null: return true;
        case Type::Bool: return asBool() == o.asBool();
        case Type::String: return asString() == o.asString();
        case Type::Date: return asDate() == o.asDate();
        default: return sameRef(o);
    }
}

namespace {
bool deepEq(const Value& a, const Value& b, std::set<std::pair<const void*, const void*>>& seen) {
    // Stricter than operator==: int 3 and double 3.0 differ here, because the types are compared
    // first.
    if (a.type() != b.type()) return false;
    if (!a.refPtr()) {
        // NaN is unequal to itself under ==, so a copy of data holding one would otherwise never
        // compare equal.
        if (a.isDouble() && std::isnan(a.asDouble())) return std::isnan(b.asDouble());
        if (a.isDate() && std::isnan(a.asDate().ms)) return std::isnan(b.asDate().ms);
        return a == b;
    }
    // The pair is noted before descending. Meeting it again means it is still being compared
    // further up or was already found equal, since a difference anywhere ends the whole walk with
    // false. Without this, an array that contains itself would recurse without end.
    if (!seen.insert({a.refPtr(), b.refPtr()}).second) return true;  // cycles
    switch (a.type()) {
        case Value::Type::Array: {
            auto &x = *a.asArray(), &y = *b.asArray();
            if (x.dense.size() != y.dense.size() || x.assoc.size() != y.assoc.size()) return false;
            for (size_t i = 0; i < x.dense.size(); ++i)
                if (!deepEq(x.dense[i], y.dense[i], seen)) return false;
            // Order counts in the associative part: the same keys and values in another order are
            // unequal.
            for (size_t i = 0; i < x.assoc.size(); ++i)
                if (x.assoc[i].first != y.assoc[i].first || !deepEq(x.assoc[i].second, y.assoc[i].second, seen))
                    return false;
            return true;
        }
        case Value::Type::Object: {
            auto &x = *a.asObject(), &y = *b.asObject();
            if (x.alias != y.alias || x.members.size() != y.members.size()) return false;
            for (auto& [k, v] : x.members) {
                // Looked up by name, so member order does not count: {a:1, b:2} equals {b:2, a:1}.
                // The equal sizes checked above rule out extra members in y.
                auto* w = y.find(k);
                if (!w || !deepEq(v, *w, seen)) return false;
            }
            return true;
        }
        case Value::Type::Dictionary: {
            auto &x = *a.asDictionary(), &y = *b.asDictionary();
            if (x.entries.size() != y.entries.size()) return false;
            // Entries are paired by position, keys compared by content, as find would match
            // container keys by address.
            for (size_t i = 0; i < x.entries.size(); ++i)
                if (!deepEq(x.entries[i].first, y.entries[i].first, seen) ||
                    !deepEq(x.entries[i].second, y.entries[i].second, seen))
                    return false;
            return true;
        }
        case Value::Type::ByteArray: return a.asByteArray()->bytes == b.asByteArray()->bytes;
        default: return false;
    }
}
}  // namespace

bool Value::deepEquals(const Value& o) const {
    std::set<std::pair<const void*, const void*>> seen;
    return deepEq(*this, o, seen);
}

const char* typeName(Value::Type t) {
    switch (t) {
        case Value::Type::Undefined: return "undefined";
        case Value::Type::Null: return "null";
        case Value::Type::Bool: return "bool";
        case Value::Type::Int: return "int";
        case Value::Type::Double: return "double";
        case Value::Type::String: return "string";
        case Value::Type::Date: return "date";
        case Value::Type::Array: return "array";
        case Value::Type::Object: return "object";
        case Value::Type::Dictionary: return "dictionary";
        case Value::Type::ByteArray: return "bytearray";
    }
    return "?";
}

}  // namespace rt

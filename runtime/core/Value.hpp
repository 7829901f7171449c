// Dynamic value for stored data: the shape of what the local object store and the
// AMF3 codec carry. Arrays, objects, dictionaries and byte arrays are reference types:
// copies of a Value share the same container, as the stored object graph does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

class Value;

struct ArrayData {
    std::vector<Value> dense;
    // Associative part of an AMF3 array (string keys), kept in insertion order.
    std::vector<std::pair<std::string, Value>> assoc;
};

struct ObjectData {
    // Class alias of a typed object; empty for an anonymous object.
    std::string alias;
    // Names of the sealed members of a typed object, in traits order. Their values are
    // stored in `members` like the dynamic ones.
    std::vector<std::string> sealed;
    bool dynamic = true;
    // Members in insertion order (sealed ones first for typed objects).
    std::vector<std::pair<std::string, Value>> members;

    const Value* find(const std::string& name) const;
    Value* find(const std::string& name);
    void set(const std::string& name, Value v);
    bool remove(const std::string& name);
};

struct DictionaryData {
    bool weakKeys = false;
    std::vector<std::pair<Value, Value>> entries;

    const Value* find(const Value& key) const;
    Value* find(const Value& key);
    void set(const Value& key, Value v);
    bool remove(const Value& key);
};

struct ByteArrayData {
    std::vector<std::uint8_t> bytes;
};

struct Undefined {
    bool operator==(const Undefined&) const = default;
};
struct Null {
    bool operator==(const Null&) const = default;
};
struct Date {
    double ms = 0;  // milliseconds since the epoch, UTC
    bool operator==(const Date&) const = default;
};

class Value {
public:
    enum class Type { Undefined, Null, Bool, Int, Double, String, Date, Array, Object, Dictionary, ByteArray };

    Value() : v_(Undefined{}) {}
    Value(Null) : v_(Null{}) {}
    Value(Undefined) : v_(Undefined{}) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int32_t>(i)) {}
    Value(std::int64_t) = delete;  // be explicit: int or double
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Date d) : v_(d) {}
    Value(std::shared_ptr<ArrayData> a) : v_(std::move(a)) {}
    Value(std::shared_ptr<ObjectData> o) : v_(std::move(o)) {}
    Value(std::shared_ptr<DictionaryData> d) : v_(std::move(d)) {}
    Value(std::shared_ptr<ByteArrayData> b) : v_(std::move(b)) {}

    static Value null() { return Value(Null{}); }
    static Value array();
    static Value object(const std::string& alias = {});
    static Value dictionary(bool weakKeys = false);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }
    bool isNullish() const { return isUndefined() || isNull(); }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isByteArray() const { return type() == Type::ByteArray; }

    bool asBool() const { return std::get<bool>(v_); }
    std::int32_t asInt() const { return std::get<std::int32_t>(v_); }
    double asDouble() const { return std::get<double>(v_); }
    // Int or double as a double; `fallback` for anything else.
    double toNumber(double fallback = 0) const;
    const std::string& asString() const { return std::get<std::string>(v_); }
    Date asDate() const { return std::get<Date>(v_); }
    const std::shared_ptr<ArrayData>& asArray() const { return std::get<std::shared_ptr<ArrayData>>(v_); }
    const std::shared_ptr<ObjectData>& asObject() const { return std::get<std::shared_ptr<ObjectData>>(v_); }
    const std::shared_ptr<DictionaryData>& asDictionary() const {
        return std::get<std::shared_ptr<DictionaryData>>(v_);
    }
    const std::shared_ptr<ByteArrayData>& asByteArray() const {
        return std::get<std::shared_ptr<ByteArrayData>>(v_);
    }

    // Object member access; `get` gives undefined when this is not an object or the
    // member is missing.
    Value get(const std::string& member) const;
    void set(const std::string& member, Value v);  // this must be an object

    // Identity for reference types, value equality for the rest (an int and a double of
    // the same number are equal, as in the stored data's language).
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // Same container (reference types only).
    bool sameRef(const Value& o) const;
    const void* refPtr() const;

    // Deep structural equality, for tests: containers are compared by content.
    bool deepEquals(const Value& o) const;

private:
    std::variant<Undefined, Null, bool, std::int32_t, double, std::string, Date, std::shared_ptr<ArrayData>,
                 std::shared_ptr<ObjectData>, std::shared_ptr<DictionaryData>, std::shared_ptr<ByteArrayData>>
        v_;
};

const char* typeName(Value::Type t);

}  // namespace rt

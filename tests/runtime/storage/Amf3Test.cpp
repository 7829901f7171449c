/*
 * Checks the AMF3 encoder and decoder against each other and against fixed bytes. Small builders
 * make values, the encoder's output is compared with a listed layout, and the decoder must turn
 * that layout back into an equal value. Further tests cover the reference tables, malformed input,
 * the limits on depth and text size, and what the encoder refuses. The last ones are about
 * ownership: values hold their containers by shared pointers, so a graph with a cycle needs help
 * to be freed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "runtime/storage/Amf3.hpp"

using rt::Value;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds an array with dense items only. A container passed twice stays one container, since
// copies of a Value share it; the reference tests depend on this.
Value arr(std::initializer_list<Value> items) {
    Value a = Value::array();
    a.asArray()->dense.assign(items.begin(), items.end());
    return a;
}

// Builds an object with its members in the order given. Without an alias it is an anonymous
// object.
Value obj(std::initializer_list<std::pair<const char*, Value>> members, const std::string& alias = {}) {
    Value o = Value::object(alias);
    for (auto& [k, v] : members) o.set(k, v);
    return o;
}

// Builds an object of a named class. Sealed names belong to the class and are written with its
// traits, with their values following in that order; dynamic tells whether an object may carry
// members beyond them. Members are given separately, so a test can make the two lists disagree.
Value typed(const std::string& alias, std::vector<std::string> sealed,
            std::initializer_list<std::pair<const char*, Value>> members, bool dynamic = false) {
    Value o = obj(members, alias);
    o.asObject()->sealed = std::move(sealed);
    o.asObject()->dynamic = dynamic;
    return o;
}

Value bytesValue(Bytes b) {
    auto d = std::make_shared<rt::ByteArrayData>();
    d->bytes = std::move(b);
    return Value(d);
}

// Joins byte runs, so a long layout can be written in pieces that match its parts.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Decodes with the default options; tests that need other limits or aliases call amf3Decode
// themselves.
rt::Amf3DecodeResult decode(const Bytes& b) {
    return rt::amf3Decode(b);
}

std::string hex(const Bytes& b) {
    std::string s;
    // Room for two digits, a space and the terminating zero. Comparing such text instead of raw
    // bytes makes a failed check readable.
    char buf[4];
    for (auto x : b) {
        std::snprintf(buf, sizeof buf, "%02X ", x);
        s += buf;
    }
    return s;
}

}  // namespace

// Byte layouts as the AMF3 format defines them; each is encoded exactly so and decodes
// back to the same value.
TEST(Amf3, EncodesAndDecodesPublishedLayouts) {
    // Must come before decoding: objects of a class that is not registered come back as anonymous
    // ones, and the typed case would then fail its comparison.
    rt::registerClassAlias("test.Pt");
    // One object used in several cases, and twice within some. It is written out in full at its
    // first use in each case, because reference numbers start again with each encoding.
    Value shared = Value::object();
    Value dict = Value::dictionary();
    dict.asDictionary()->set(Value("k"), Value(1));
    struct Case {
        const char* name;
        Value value;
        Bytes bytes;
    } cases[] = {
        {"undefined", Value(), {0x00}},
        {"null", Value::null(), {0x01}},
        {"false", Value(false), {0x02}},
        {"true", Value(true), {0x03}},
        {"int 0", Value(0), {0x04, 0x00}},
        {"int 0x7F", Value(0x7F), {0x04, 0x7F}},
        {"int 0x80", Value(0x80), {0x04, 0x81, 0x00}},
        {"int 0x3FFF", Value(0x3FFF), {0x04, 0xFF, 0x7F}},
        {"int 0x4000", Value(0x4000), {0x04, 0x81, 0x80, 0x00}},
        {"int 0x1FFFFF", Value(0x1FFFFF), {0x04, 0xFF, 0xFF, 0x7F}},
        {"int 0x200000", Value(0x200000), {0x04, 0x80, 0xC0, 0x80, 0x00}},
        {"int max", Value(268435455), {0x04, 0xBF, 0xFF, 0xFF, 0xFF}},
        {"int -1", Value(-1), {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int min", Value(-268435456), {0x04, 0xC0, 0x80, 0x80, 0x00}},
        {"double", Value(1.5), {0x05, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {"string", Value("hello"), {0x06, 0x0B, 'h', 'e', 'l', 'l', 'o'}},
        {"empty string", Value(""), {0x06, 0x01}},
        {"date", Value(rt::Date{1.5}), {0x08, 0x01, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {"dense array", arr({1, 2}), {0x09, 0x05, 0x01, 0x04, 0x01, 0x04, 0x02}},
        {"anonymous object", obj({{"a", 1}}), {0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01}},
        {"byte array", bytesValue({1, 2, 3}), {0x0C, 0x07, 0x01, 0x02, 0x03}},
        {"dictionary", dict, {0x11, 0x03, 0x00, 0x06, 0x03, 'k', 0x04, 0x01}},
        // The second "ab" is a string reference.
        {"string reference", arr({"ab", "ab"}), {0x09, 0x05, 0x01, 0x06, 0x05, 'a', 'b', 0x06, 0x00}},
        // Sealed traits, then a traits reference (01) for the second object of the class.
        {"typed objects",
         arr({typed("test.Pt", {"x", "y"}, {{"x", 1}, {"y", 2}}), typed("test.Pt", {"x", "y"}, {{"x", 3}, {"y", 4}})}),
         cat({{0x09, 0x05, 0x01},
              {0x0A, 0x23, 0x0F, 't', 'e', 's', 't', '.', 'P', 't', 0x03, 'x', 0x03, 'y', 0x04, 0x01, 0x04, 0x02},
              {0x0A, 0x01, 0x04, 0x03, 0x04, 0x04}})},
        // The same object twice: the second is object reference 1 (the array is 0).
        {"object reference", arr({shared, shared}), {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x02}},
        // A date takes an object slot: the object after it is 2.
        {"date slot",
         arr({Value(rt::Date{0}), shared, shared}),
         {0x09, 0x07, 0x01, 0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x04}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Encoding is checked against the listed bytes first, and decoding then starts from the
        // same list. An error made alike by both sides therefore cannot cancel itself out.
        EXPECT_EQ(hex(rt::amf3Encode(c.value)), hex(c.bytes));
        auto r = decode(c.bytes);
        ASSERT_TRUE(r.ok) << r.error;
        // Decoding the right value is not enough: no byte of the layout may be left unread.
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(r.value.type(), c.value.type());
        EXPECT_TRUE(r.value.deepEquals(c.value));
    }
}

// The integer form holds -268435456 to 268435455, the range of 29 signed bits. The first two
// values lie one step outside it at either end, the last two are the limits of a 32-bit int. Each
// takes 9 bytes, a marker and an 8-byte double, and stays a double when read.
TEST(Amf3, IntegersBeyond29BitsTravelAsDoubles) {
    // The smallest int is written as a subtraction because 2147483648 itself does not fit an int.
    for (int i : {268435456, -268435457, 2147483647, -2147483647 - 1}) {
        auto bytes = rt::amf3Encode(Value(i));
        ASSERT_EQ(bytes.size(), 9u);
        EXPECT_EQ(bytes[0], 0x05);
        auto r = decode(bytes);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(r.value.isDouble());
        EXPECT_EQ(r.value.asDouble(), double(i));
    }
}

// Some kinds have no type of their own here: both xml forms become strings and vectors become
// arrays. A vector number outside the 29-bit range is expected as a double, which is why
// 2147483647.0 stands beside the ints 1 and -1.
TEST(Amf3, DecodesTypesTheEncoderNeverWrites) {
    struct Case {
        const char* name;
        Bytes bytes;
        Value expected;
    } cases[] = {
        {"xml", {0x0B, 0x09, '<', 'a', '/', '>'}, Value("<a/>")},
        {"xml document", {0x07, 0x05, 'x', 'y'}, Value("xy")},
        {"vector int",
         {0x0D, 0x07, 0x00, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF},
         arr({1, -1, 2147483647.0})},
        {"vector uint", {0x0E, 0x05, 0x01, 0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF}, arr({7, 4294967295.0})},
        {"vector double", {0x0F, 0x03, 0x00, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}, arr({1.5})},
        {"vector object", {0x10, 0x05, 0x00, 0x01, 0x04, 0x05, 0x06, 0x03, 'z'}, arr({5, "z"})},
        // The date and the xml take object-table slots 1 and 2; 0A 04 refers to the xml.
        {"xml and date in the object table",
         {0x09, 0x07, 0x01, 0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x0B, 0x03, 'q', 0x0B, 0x04},
         arr({Value(rt::Date{0}), "q", "q"})},
        {"associative array",
         {0x09, 0x03, 0x03, 'k', 0x03, 0x01, 0x02},
         [] {
             // arr() fills the dense part alone, so the named entry is added by hand.
             Value a = arr({false});
             a.asArray()->assoc.emplace_back("k", true);
             return a;
         }()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = decode(c.bytes);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_TRUE(r.value.deepEquals(c.expected));  // strict on int versus double
    }
}

// The three reference tables (strings, objects, traits) count separately; the empty string
// is never in the string table; a container is in the object table while its items are read.
TEST(Amf3, ReferenceTablesCountSeparately) {
    const Bytes graph = {
        0x09, 0x0D, 0x01,                          // array of 6: object 0
        0x0A, 0x0B, 0x01, 0x03, 'a', 0x06, 0x00, 0x01,  // {a: "a"}: object 1, traits 0, "a" is string 0
        0x0A, 0x02,                                // object 1 again
        0x06, 0x00,                                // string 0
        0x0A, 0x01, 0x03, 'b', 0x06, 0x01, 0x01,   // traits 0 again: {b: ""}; "" takes no slot
        0x06, 0x02,                                // string 1 is "b", not ""
        0x09, 0x00,                                // the array itself, still being read
    };
    auto r = decode(graph);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.consumed, graph.size());
    const auto& d = r.value.asArray()->dense;
    ASSERT_EQ(d.size(), 6u);
    EXPECT_TRUE(d[0].deepEquals(obj({{"a", "a"}})));
    // deepEquals would also accept a second object with the same content. sameRef asks for the
    // very same container, which is what a reference must give.
    EXPECT_TRUE(d[1].sameRef(d[0]));
    EXPECT_EQ(d[2], Value("a"));
    EXPECT_TRUE(d[3].deepEquals(obj({{"b", ""}})));
    EXPECT_EQ(d[4], Value("b"));
    EXPECT_TRUE(d[5].sameRef(r.value));
    // The array contains itself, so its links are taken apart explicitly. This comes after the
    // last use of d, which points into that array.
    rt::releaseValueGraph(r.value);

    struct Case {
        const char* name;
        Bytes bytes;
        Value expected;
    } cases[] = {
        // A 4-byte U29 that a writer spelled long.
        {"long-form U29", {0x06, 0x80, 0x80, 0x80, 0x03, 'x'}, Value("x")},
        {"date reference",
         {0x09, 0x05, 0x01, 0x08, 0x01, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0x08, 0x02},
         arr({Value(rt::Date{1.5}), Value(rt::Date{1.5})})},
        {"byte array reference", {0x09, 0x05, 0x01, 0x0C, 0x03, 0x07, 0x0C, 0x02}, arr({bytesValue({7}), bytesValue({7})})},
        {"vector reference",
         {0x09, 0x05, 0x01, 0x0D, 0x03, 0x01, 0, 0, 0, 9, 0x0D, 0x02},
         arr({arr({9}), arr({9})})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cr = decode(c.bytes);
        ASSERT_TRUE(cr.ok) << cr.error;
        EXPECT_EQ(cr.consumed, c.bytes.size());
        EXPECT_TRUE(cr.value.deepEquals(c.expected));
    }

    // A dictionary that holds itself, and our encoder's side: "" is sent inline each time
    // and the strings after it keep their indices.
    auto dr = decode({0x11, 0x03, 0x00, 0x06, 0x03, 'k', 0x11, 0x00});
    ASSERT_TRUE(dr.ok) << dr.error;
    // The reference is read while the dictionary is still being filled, so the dictionary must
    // already be in the object table by then.
    EXPECT_TRUE(dr.value.asDictionary()->find(Value("k"))->sameRef(dr.value));
    rt::releaseValueGraph(dr.value);
    EXPECT_EQ(hex(rt::amf3Encode(arr({"", "c", "", "c"}))),
              hex({0x09, 0x09, 0x01, 0x06, 0x01, 0x06, 0x03, 'c', 0x06, 0x01, 0x06, 0x00}));
}

TEST(Amf3, RoundTripsAGraphWithSharedContainersAndCycles) {
    rt::registerClassAlias("screeens.chords::CHordVO");
    // The record is reached by several paths below: as a dictionary value, as a dictionary key and
    // as a member of the root. After decoding, these must again lead to one object.
    Value record = typed("screeens.chords::CHordVO", {"key", "suffix", "frets"},
                         {{"key", "C"}, {"suffix", "major"}, {"frets", arr({-1, 3, 2, 0, 1, 0})}});
    Value dict = Value::dictionary(true);
    dict.asDictionary()->set(Value("C_major_0"), record);
    dict.asDictionary()->set(Value(7), Value(1.25));
    // An object as a key, beside a string and a number: dictionary keys are values of any of these
    // kinds, unlike the names of object members.
    dict.asDictionary()->set(record, Value("object key"));

    // Null and undefined are different values and must stay so, as must the split between dense
    // items and named ones.
    Value assoc = arr({Value::null(), Value()});
    assoc.asArray()->assoc.emplace_back("name", "x");

    Value root = obj({{"bookramrks", dict},
                      {"again", record},
                      {"when", Value(rt::Date{1700000000123.0})},
                      {"bytes", bytesValue({0, 255, 10})},
                      {"assoc", assoc},
                      {"nan", std::nan("")},
                      {"text", "G\xE2\x99\xAF"}});
    // From here on the graph has cycles, through self and, on the next line, through owner.
    // Encoding, decoding and deepEquals all have to finish on it.
    root.set("self", root);
    record.set("owner", root);  // a dynamic member beyond the sealed ones

    auto bytes = rt::amf3Encode(root);
    ASSERT_FALSE(bytes.empty());
    auto r = decode(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.consumed, bytes.size());
    const Value& v = r.value;
    EXPECT_TRUE(v.deepEquals(root));
    // Equality alone does not show that sharing survived, so identity is checked on each kind of
    // link: the root to itself, the record by two paths, and the record back to the root.
    EXPECT_TRUE(v.get("self").sameRef(v));
    Value rec = v.get("again");
    EXPECT_TRUE(rec.sameRef(*v.get("bookramrks").asDictionary()->find(Value("C_major_0"))));
    EXPECT_TRUE(rec.get("owner").sameRef(v));
    EXPECT_EQ(rec.asObject()->alias, "screeens.chords::CHordVO");
    EXPECT_EQ(rec.asObject()->sealed, (std::vector<std::string>{"key", "suffix", "frets"}));
    // The record was built with dynamic off, but owner is not among its sealed names. It can
    // travel only as a dynamic member, so the decoded object must be marked dynamic.
    EXPECT_TRUE(rec.asObject()->dynamic);
    EXPECT_TRUE(v.get("bookramrks").asDictionary()->weakKeys);
    // A second encode of the decoded graph gives the same bytes.
    EXPECT_EQ(rt::amf3Encode(v), bytes);
    rt::releaseValueGraph(root);  // built here with its cycles; nothing else uses it
}

TEST(Amf3, UnregisteredAliasesDecodeAsAnonymousObjects) {
    // The encoder does not need the class to be registered and writes its alias regardless; the
    // second decode below gets it back from the same bytes.
    Value o = typed("test.NotRegistered", {"a"}, {{"a", 1}, {"b", 2}}, true);
    auto bytes = rt::amf3Encode(o);
    auto r = decode(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    // By default the class is forgotten but its data is not: the sealed a and the dynamic b both
    // become ordinary members.
    EXPECT_TRUE(r.value.asObject()->alias.empty());
    EXPECT_TRUE(r.value.asObject()->sealed.empty());
    EXPECT_TRUE(r.value.deepEquals(obj({{"a", 1}, {"b", 2}})));

    rt::Amf3DecodeOptions keep;
    // With this option the alias and sealed names are kept, so the result equals the typed
    // original even though the class is not registered.
    keep.keepUnregisteredAliases = true;
    auto kept = rt::amf3Decode(bytes, keep);
    ASSERT_TRUE(kept.ok);
    EXPECT_TRUE(kept.value.deepEquals(o));
}

TEST(Amf3, RejectsMalformedInput) {
    Bytes tooDeep;
    // 300 arrays, each holding the next, go past the limit of 256. The input stays small, so depth
    // is the reason for refusal and not size.
    for (int i = 0; i < 300; ++i) tooDeep.insert(tooDeep.end(), {0x09, 0x03, 0x01});
    tooDeep.push_back(0x01);
    // The 33 filler bytes reserve room for the class name, which is copied over them after the
    // three bytes in front. The name has exactly 33 characters; with a longer one the copy would
    // run past the end of the buffer.
    Bytes ext = cat({{0x0A, 0x07, 0x43}, Bytes(33, 'x')});
    std::string extName = "flex.messaging.io.ArrayCollection";
    std::copy(extName.begin(), extName.end(), ext.begin() + 3);
    struct Case {
        const char* name;
        Bytes bytes;
        // Part of the expected error. Looking for a part leaves the rest of the message, such as a
        // position, free to change.
        const char* message;
    } cases[] = {
        {"empty input", {}, "no data"},
        {"truncated integer", {0x04, 0x81}, "end of data"},
        {"truncated double", {0x05, 0x3F, 0xF8}, "end of data"},
        {"truncated string", {0x06, 0x0B, 'h', 'e'}, "only 2 bytes left"},
        {"huge string length", {0x06, 0xBF, 0xFF, 0xFF, 0xFF}, "only 0 bytes left"},
        {"huge array count", {0x09, 0xBF, 0xFF, 0xFF, 0xFF, 0x01}, "bytes left"},
        {"huge byte array", {0x0C, 0xBF, 0xFF, 0xFF, 0xFF}, "bytes left"},
        {"huge dictionary", {0x11, 0xBF, 0xFF, 0xFF, 0xFF, 0x00}, "bytes left"},
        {"huge vector", {0x0F, 0xBF, 0xFF, 0xFF, 0xFF, 0x00, 1, 2, 3}, "bytes left"},
        {"huge sealed count", {0x0A, 0xBF, 0xFF, 0xFF, 0xF3, 0x01}, "bytes left"},
        {"string reference out of range", {0x06, 0x00}, "string reference 0 out of range"},
        {"object reference out of range", {0x09, 0x03, 0x01, 0x09, 0x04}, "object reference 2 out of range"},
        {"traits reference out of range", {0x0A, 0x01}, "traits reference 0 out of range"},
        {"externalizable class", ext, "externalizable class 'flex.messaging.io.ArrayCollection'"},
        {"unknown marker", {0x12}, "unknown marker 0x12"},
        {"unknown marker inside", {0x09, 0x03, 0x01, 0xFF}, "unknown marker 0xFF"},
        {"unterminated object", {0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01}, "end of data"},
        {"missing dense items", {0x09, 0x05, 0x01, 0x01}, "end of data"},
        {"too deep", tooDeep, "deeper than 256"},
        // No encoder writes a name twice: refused, so that what is read can be written back.
        {"repeated member", {0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x00, 0x04, 0x02, 0x01}, "duplicate name 'a'"},
        // A name quoted in a message cannot send control codes to the terminal.
        {"repeated member with control codes",
         {0x0A, 0x0B, 0x01, 0x03, 0x1B, 0x04, 0x01, 0x00, 0x04, 0x02, 0x01},
         "duplicate name '\\x1b'"},
        {"repeated array key", {0x09, 0x01, 0x03, 'a', 0x01, 0x00, 0x01, 0x01}, "duplicate name 'a'"},
        {"member repeating a sealed one",
         {0x0A, 0x1B, 0x01, 0x03, 'a', 0x04, 0x01, 0x00, 0x02, 0x01},
         "duplicate name"},
        {"repeated sealed name", {0x0A, 0x23, 0x01, 0x03, 'a', 0x00, 0x01, 0x01}, "duplicate name 'a'"},
        {"empty sealed name", {0x0A, 0x13, 0x01, 0x01, 0x01}, "empty name"},
        {"repeated dictionary key",
         {0x11, 0x05, 0x00, 0x04, 0x01, 0x04, 0x01, 0x05, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x01},
         "duplicate dictionary key"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = decode(c.bytes);
        EXPECT_FALSE(r.ok);
        // A failed decode hands back undefined and not the part of the graph read so far, so half
        // a value cannot be taken for a whole one.
        EXPECT_TRUE(r.value.isUndefined());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(Amf3, StringReferencesCannotBlowUpMemory) {
    // One 1000-byte string named 2000 times through 2-byte references: a string reference,
    // or an object reference to an xml text.
    for (std::uint8_t marker : {0x06, 0x0B}) {
        SCOPED_TRACE(int(marker));
        std::uint8_t ref = marker == 0x06 ? 0x00 : 0x02;  // string 0, object 1
        // The input is 5007 bytes: 7 here, the 1000-byte text and 2000 references of two bytes.
        // Spelled out, its 2001 items come to 2001000 bytes of text.
        Bytes b = {0x09, 0x9F, 0x23, 0x01, marker, 0x8F, 0x51};  // 2001 items; a text of 1000 bytes
        b.insert(b.end(), 1000, 's');
        for (int i = 0; i < 2000; ++i) b.insert(b.end(), {marker, ref});
        // The default limit lets these two megabytes through, so the failure below is due to the
        // lowered limit and not to the input.
        ASSERT_TRUE(decode(b).ok) << decode(b).error;
        rt::Amf3DecodeOptions small;
        // Far above the 1000 bytes of text actually present but below the total when each mention
        // counts. Charging a text once would let this input pass.
        small.maxStringBytes = 100000;
        auto r = rt::amf3Decode(b, small);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("exceed"), std::string::npos) << r.error;
    }
    // One class with a 1000-byte alias, kept (as amf3dump keeps it) in 2000 objects of
    // two bytes each: a traits reference and nothing else.
    Bytes b = {0x09, 0x9F, 0x23, 0x01, 0x0A, 0x03, 0x8F, 0x51};
    b.insert(b.end(), 1000, 'c');
    for (int i = 0; i < 2000; ++i) b.insert(b.end(), {0x0A, 0x01});
    rt::Amf3DecodeOptions keep;
    keep.keepUnregisteredAliases = true;
    ASSERT_TRUE(rt::amf3Decode(b, keep).ok) << rt::amf3Decode(b, keep).error;
    // The same holds for class names: 2001 objects with a 1000-byte alias count as 2001000 bytes.
    // The option to keep aliases is needed, since without it the name would be dropped.
    keep.maxStringBytes = 100000;
    auto r = rt::amf3Decode(b, keep);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("exceed"), std::string::npos) << r.error;
}

TEST(Amf3, EncoderRefusesWhatCannotBeReadBack) {
    Value emptyMember = obj({{"", 1}});
    Value emptyKey = Value::array();
    emptyKey.asArray()->assoc.emplace_back("", 1);
    Value deep = Value::array();
    // inner shares its array with deep, so pushing into inner extends the chain that hangs from
    // deep.
    Value inner = deep;
    // The array deep is the first level and the loop adds 256 more, which makes 257, one beyond
    // the limit.
    for (int i = 0; i < 256; ++i) {
        Value next = Value::array();
        inner.asArray()->dense.push_back(next);
        inner = next;
    }
    // Containers filled directly, bypassing the de-duplicating setters.
    Value twiceMember = Value::object();
    twiceMember.asObject()->members = {{"a", 1}, {"a", 2}};
    Value twiceKey = Value::array();
    twiceKey.asArray()->assoc = {{"k", 1}, {"k", 2}};
    Value twiceDictKey = Value::dictionary();
    // The int 1 and the double 1.0 count as one dictionary key although their types differ, so
    // this pair is a repetition.
    twiceDictKey.asDictionary()->entries = {{Value(1), Value(1)}, {Value(1.0), Value(2)}};
    // Only the list of sealed names repeats x; the object has a single member of that name. The
    // list must therefore be checked by itself.
    Value twiceSealed = typed("test.Pt", {"x", "x"}, {{"x", 1}});
    Value emptySealed = typed("test.Pt", {""}, {});
    struct Case {
        const char* name;
        Value value;
        const char* message;
    } cases[] = {
        {"empty member name", emptyMember, "empty name"},
        {"empty array key", emptyKey, "empty name"},
        {"257 levels", deep, "deeper than 256"},
        {"repeated member", twiceMember, "duplicate member 'a'"},
        {"repeated array key", twiceKey, "duplicate array key 'k'"},
        {"repeated dictionary key", twiceDictKey, "duplicate dictionary key"},
        {"repeated sealed name", twiceSealed, "duplicate sealed member 'x'"},
        {"empty sealed name", emptySealed, "empty name"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = rt::amf3EncodeChecked(c.value);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        // The plain encoder has no error text: empty bytes are its sign of refusal. A real value
        // takes at least its marker byte, so the two cannot be confused.
        EXPECT_TRUE(rt::amf3Encode(c.value).empty());
    }
    // 256 levels is the most the decoder reads, so the encoder allows exactly that.
    deep = deep.asArray()->dense[0];
    auto ok = rt::amf3EncodeChecked(deep);
    ASSERT_TRUE(ok.ok) << ok.error;
    auto back = decode(ok.bytes);
    ASSERT_TRUE(back.ok) << back.error;
    // The comparison walks the whole chain, so the innermost array must have survived too.
    EXPECT_TRUE(back.value.deepEquals(deep));
}

// At the deepest level the decoder reads, what it accepts writes back: a byte array holds
// no values and is no level, a vector becomes an array and is one.
TEST(Amf3, DepthLimitAgreesBetweenDecoderAndEncoder) {
    struct Case {
        const char* name;
        Bytes innermost;
        bool readable;
    } cases[] = {
        {"byte array", {0x0C, 0x03, 0x2A}, true},
        {"int vector", {0x0D, 0x03, 0x00, 0, 0, 0, 1}, false},
        {"double vector", {0x0F, 0x01, 0x00}, false},
        {"object vector", {0x10, 0x01, 0x00, 0x01}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b;
        // These arrays use up all 256 levels, so an innermost value that counts as a level would
        // be number 257.
        for (int i = 0; i < 256; ++i) b.insert(b.end(), {0x09, 0x03, 0x01});
        b.insert(b.end(), c.innermost.begin(), c.innermost.end());
        auto r = decode(b);
        ASSERT_EQ(r.ok, c.readable) << r.error;
        // A refused layout has nothing to write back; it is enough that depth was the reason
        // given.
        if (!r.ok) {
            EXPECT_NE(r.error.find("deeper than 256"), std::string::npos) << r.error;
            continue;
        }
        // Whatever the decoder accepts has to pass the encoder too. If the encoder counted the
        // byte array as a level, data that was read could not be saved again.
        auto enc = rt::amf3EncodeChecked(r.value);
        ASSERT_TRUE(enc.ok) << enc.error;
        auto back = decode(enc.bytes);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_TRUE(back.value.deepEquals(r.value));
    }
}

// Dropping a decoded value frees its cycles, but nothing that is still held from outside
// the graph, nor what that reaches.
TEST(Amf3, DroppingADecodedCycleFreesItUnlessPartOfItIsStillHeld) {
    // [o, o2] with o.self = o, o.next = o2 and o2.back = o.
    const Bytes graph = {0x09, 0x05, 0x01,                                                 // array of 2
                         0x0A, 0x0B, 0x01, 0x09, 's', 'e', 'l', 'f', 0x0A, 0x02,           //   o {self: o,
                         0x09, 'n', 'e', 'x', 't', 0x0A, 0x01, 0x09, 'b', 'a', 'c', 'k', 0x0A, 0x02, 0x01,  // next: o2 {back: o}}
                         0x01,
                         0x0A, 0x04};  //   o2
    // Weak pointers observe the containers without keeping them alive. Shared ones would count as
    // holders from outside the graph and change the very thing being tested.
    struct Watch {
        std::weak_ptr<rt::ArrayData> root;
        std::weak_ptr<rt::ObjectData> o, o2;
    };
    // Returns weak pointers taken from the result, so the watch can outlive it. The at() calls
    // throw if the array is shorter than expected.
    auto watch = [](const rt::Amf3DecodeResult& r) {
        const auto& d = r.value.asArray()->dense;
        return Watch{r.value.asArray(), d.at(0).asObject(), d.at(1).asObject()};
    };
    Watch w;
    {
        auto r = decode(graph);
        ASSERT_TRUE(r.ok) << r.error;
        const auto& d = r.value.asArray()->dense;
        // First makes sure that the cycles exist. With o pointing to itself, plain reference
        // counting would not free it, so the checks after the block show that the result does more
        // than drop its pointer.
        ASSERT_TRUE(d[0].get("self").sameRef(d[0]));
        ASSERT_TRUE(d[0].get("next").sameRef(d[1]));
        ASSERT_TRUE(d[1].get("back").sameRef(d[0]));
        w = watch(r);
    }
    EXPECT_TRUE(w.root.expired());
    EXPECT_TRUE(w.o.expired());
    EXPECT_TRUE(w.o2.expired());

    // Something still holds o2: o2 and o (which o2 reaches) stay whole; the array goes.
    Value kept;
    {
        auto r = decode(graph);
        // Takes a second handle on o2 before the result ends. Nothing outside holds o directly,
        // but o2 reaches it through back, so cleaning up the result must leave the links of both
        // untouched.
        kept = r.value.asArray()->dense.at(1);
        w = watch(r);
    }
    EXPECT_TRUE(w.root.expired());
    ASSERT_FALSE(w.o.expired());
    // Walks from o2 to o and back again. If the cleanup had emptied o, being alive would not help:
    // the link would be gone.
    EXPECT_TRUE(kept.get("back").get("next").sameRef(kept));
    EXPECT_TRUE(kept.get("back").get("self").sameRef(kept.get("back")));
    // The last handle from outside is given up, so the whole cycle goes. This call also sets its
    // argument to undefined, unlike releaseValueGraph in the last test, where the value is reset
    // by hand.
    rt::dropValueGraph(kept);
    EXPECT_TRUE(kept.isUndefined());
    EXPECT_TRUE(w.o.expired());
    EXPECT_TRUE(w.o2.expired());
}

TEST(Amf3, AResultWhoseValueWasMovedOutEndsQuietly) {
    Value taken;
    {
        auto r = decode({0x09, 0x03, 0x01, 0x04, 0x07});  // [7]
        ASSERT_TRUE(r.ok) << r.error;
        // Moves the array out, so the result ends without it. Its cleanup must cope with the
        // emptied value and must not touch the array, which now belongs to taken.
        taken = std::move(r.value);
    }
    ASSERT_TRUE(taken.isArray());
    EXPECT_EQ(taken.asArray()->dense.at(0).asInt(), 7);
}

TEST(Amf3, ReleasingACyclicGraphFreesIt) {
    auto r = decode({0x0A, 0x0B, 0x01, 0x09, 's', 'e', 'l', 'f', 0x0A, 0x00, 0x01});  // o.self = o
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.value.get("self").sameRef(r.value));
    std::weak_ptr<rt::ObjectData> watch = r.value.asObject();
    // Takes the self link apart, which leaves r.value as the last holder of the object. The
    // assignment on the next line then frees it; without the release, the object would go on
    // holding itself.
    rt::releaseValueGraph(r.value);
    r.value = Value();
    EXPECT_TRUE(watch.expired());
}

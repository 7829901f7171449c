// Writes the fuzzer's seed files (small stored values made by the encoder, plus the
// types it never writes) into the folder given on the command line.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "runtime/storage/Amf3.hpp"
#include "runtime/storage/Folders.hpp"

using rt::Value;

namespace {

// Builds a typed record with fixed traits: three sealed names and no dynamic members, so the
// fields set below have to match the sealed list. The class name is the alias that the fuzz target
// registers before it decodes.
Value chord(const char* key, const char* suffix, std::initializer_list<Value> frets) {
    Value rec = Value::object("screeens.chords::CHordVO");
    rec.asObject()->sealed = {"key", "suffix", "frets"};
    rec.asObject()->dynamic = false;
    Value f = Value::array();
    f.asArray()->dense.assign(frets.begin(), frets.end());
    rec.set("key", key);
    rec.set("suffix", suffix);
    rec.set("frets", f);
    return rec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: amf3_make_seeds FOLDER\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    bool ok = true;
    auto put = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        // The write comes before the old value of ok in the chain, so one failed file does not
        // stop the later ones from being tried, yet ok stays false once it has been cleared. An
        // empty encoding counts as a failure and writes nothing.
        ok = !bytes.empty() && rt::writeFileAtomic(dir / name, bytes) && ok;
    };

    Value fields = Value::dictionary();
    fields.asDictionary()->set(Value("version"), Value(20334));
    fields.asDictionary()->set(Value("refFreq"), Value(440.0));
    fields.asDictionary()->set(Value("notation"), Value("EN"));
    fields.asDictionary()->set(Value("isAgreed"), Value(true));
    Value settings = Value::object();
    settings.set("userData", fields);
    put("settings.amf3", rt::amf3Encode(settings));

    Value marks = Value::dictionary();
    // Two records of the same class with the same sealed names, held as dictionary values, put
    // repeated traits into one seed.
    marks.asDictionary()->set(Value("C_major_0"), chord("C", "major", {-1, 3, 2, 0, 1, 0}));
    marks.asDictionary()->set(Value("D_minor_1"), chord("D", "minor", {-1, -1, 0, 2, 3, 1}));
    Value bookmarks = Value::object();
    bookmarks.set("bookramrks", marks);
    put("bookmarks.amf3", rt::amf3Encode(bookmarks));

    auto bytes = std::make_shared<rt::ByteArrayData>();
    bytes->bytes = {0, 1, 254, 255};
    Value list = Value::array();
    // One element per kind of value. AMF3 integers are 29-bit signed, at most 268435455, so 1 <<
    // 29 (536870912) does not fit and has to be stored as a double, while -1 still fits as an
    // integer.
    list.asArray()->dense = {Value(),
                             Value::null(),
                             Value(false),
                             Value(-1),
                             Value(1 << 29),
                             Value(std::nan("")),
                             Value(rt::Date{1.7e12}),
                             Value(bytes),
                             Value("G\xE2\x99\xAF")};
    // A named entry beside the dense ones makes the array carry both of its parts.
    list.asArray()->assoc.emplace_back("name", "value");
    Value graph = Value::object();
    graph.set("list", list);
    // The second use of the same array gives the encoder a repeated reference, and the next line
    // makes the graph contain itself.
    graph.set("again", list);
    graph.set("self", graph);
    Value weak = Value::dictionary(true);
    // Here an object serves as a key, and the dictionary is then hung on that same object, which
    // closes a second cycle through the key.
    weak.asDictionary()->set(graph, list);
    graph.set("weak", weak);
    put("graph.amf3", rt::amf3Encode(graph));

    // The types only other writers produce: xml, vectors.
    put("vectors.amf3", {0x09, 0x0B, 0x01,                                                  // array of 5
                         0x0B, 0x09, '<',  'a',  '/',  '>',                                 // xml
                         0x0D, 0x05, 0x00, 0,    0,    0,    1,    0xFF, 0xFF, 0xFF, 0xFF,  // vector int
                         0x0E, 0x03, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,                          // vector uint
                         0x0F, 0x03, 0x00, 0x3F, 0xF8, 0,    0,    0,    0,    0,    0,     // vector double
                         0x10, 0x05, 0x00, 0x01, 0x04, 0x05, 0x0A, 0x04});  // vector object, a reference
    if (!ok) std::fprintf(stderr, "amf3_make_seeds: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}

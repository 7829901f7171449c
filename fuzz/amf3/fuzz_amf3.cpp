// Arbitrary bytes into the AMF3 decoder. Whatever it accepts must encode again and
// decode to the same graph, so that a stored file that loads can always be saved.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "runtime/storage/Amf3.hpp"

namespace {

[[noreturn]] void die(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_amf3: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Value::deepEquals compares dates with ==, so a date that is not a time (NaN) never
// equals itself; such graphs are compared by their bytes alone.
bool hasInvalidDate(const rt::Value& root) {
    std::vector<rt::Value> stack{root};
    std::set<const void*> seen;
    while (!stack.empty()) {
        rt::Value v = std::move(stack.back());
        stack.pop_back();
        if (v.isDate() && std::isnan(v.asDate().ms)) return true;
        if (!v.refPtr() || !seen.insert(v.refPtr()).second) continue;
        if (v.isArray()) {
            for (auto& [k, item] : v.asArray()->assoc) stack.push_back(item);
            for (auto& item : v.asArray()->dense) stack.push_back(item);
        } else if (v.isObject()) {
            for (auto& [k, item] : v.asObject()->members) stack.push_back(item);
        } else if (v.isDictionary()) {
            for (auto& [k, item] : v.asDictionary()->entries) {
                stack.push_back(k);
                stack.push_back(item);
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One alias the seeds use, so that typed objects keep their traits on one path.
    static const bool registered = (rt::registerClassAlias("screeens.chords::CHordVO"), true);
    (void)registered;

    auto first = rt::amf3Decode(std::span(data, size));
    if (!first.ok) {
        if (first.error.empty()) die("rejected without a reason", "");
        return 0;
    }
    if (first.consumed == 0 || first.consumed > size) die("consumed out of range", std::to_string(first.consumed));
    auto enc = rt::amf3EncodeChecked(first.value);
    if (!enc.ok) die("decoded value does not encode", enc.error);
    auto second = rt::amf3Decode(enc.bytes);
    if (!second.ok) die("encoded value does not decode", second.error);
    if (second.consumed != enc.bytes.size()) die("re-decode left bytes", std::to_string(second.consumed));
    if (rt::amf3Encode(second.value) != enc.bytes) die("second encoding differs", "");
    if (!second.value.deepEquals(first.value) && !hasInvalidDate(first.value)) die("round trip changed the value", "");
    // Cycles would otherwise show as leaks.
    rt::releaseValueGraph(first.value);
    rt::releaseValueGraph(second.value);
    return 0;
}

#include "runtime/storage/Amf3.hpp"

namespace rt {

std::vector<std::uint8_t> amf3Encode(const Value& value) { return amf3EncodeChecked(value).bytes; }

Amf3EncodeResult amf3EncodeChecked(const Value&) {
    Amf3EncodeResult r;
    r.error = "AMF3 encoding is not available yet";
    return r;
}

Amf3DecodeResult amf3Decode(std::span<const std::uint8_t> bytes) { return amf3Decode(bytes, {}); }

Amf3DecodeResult amf3Decode(std::span<const std::uint8_t>, const Amf3DecodeOptions&) {
    Amf3DecodeResult r;
    r.error = "AMF3 decoding is not available yet";
    return r;
}

void registerClassAlias(const std::string&) {}
bool isClassAliasRegistered(const std::string&) { return false; }

}  // namespace rt

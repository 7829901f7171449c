// AMF3 encoder and decoder for rt::Value, with the string, object and traits reference
// tables and class aliases registered by name. The decoder never trusts its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/Value.hpp"

namespace rt {

struct Amf3DecodeResult {
    bool ok = false;
    Value value;          // undefined when !ok
    std::string error;    // a clear message when !ok
    std::size_t consumed = 0;  // bytes read for the value
};

// Encodes one value. Shared containers are written once and referenced afterwards;
// typed objects are written with their alias and sealed members.
std::vector<std::uint8_t> amf3Encode(const Value& value);

// Decodes one value from the start of `bytes`. Every length, reference index and nesting
// depth is checked against the input; a bad input gives ok == false, never a crash.
Amf3DecodeResult amf3Decode(std::span<const std::uint8_t> bytes);

// Class aliases known to the serialiser. A typed object whose alias is registered keeps
// it when decoded; an unregistered alias decodes as an anonymous object with the same
// members, as the stored data's language does.
void registerClassAlias(const std::string& alias);
bool isClassAliasRegistered(const std::string& alias);

}  // namespace rt

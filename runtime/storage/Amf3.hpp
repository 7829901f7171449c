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
    Value value;               // undefined when !ok
    std::string error;         // a clear message when !ok
    std::size_t consumed = 0;  // bytes read for the value

    Amf3DecodeResult() = default;
    Amf3DecodeResult(const Amf3DecodeResult&) = default;
    Amf3DecodeResult(Amf3DecodeResult&&) = default;
    Amf3DecodeResult& operator=(const Amf3DecodeResult&) = default;
    Amf3DecodeResult& operator=(Amf3DecodeResult&&) = default;
    // Frees the cycles of a value that nobody took out of the result (dropValueGraph).
    ~Amf3DecodeResult();
};

struct Amf3EncodeResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;  // empty when !ok
    std::string error;
};

struct Amf3DecodeOptions {
    // Deeper input is refused, so a hostile file cannot exhaust the stack.
    std::size_t maxDepth = 256;
    // Cap on the string bytes a decode may produce: a short input can name one long
    // string many times through references.
    std::size_t maxStringBytes = std::size_t(64) << 20;
    // Keep the alias of every typed object, registered or not (for inspection tools).
    bool keepUnregisteredAliases = false;
};

// Encodes one value. Shared containers are written once and referenced afterwards;
// typed objects are written with their alias and sealed members. Gives an empty vector
// for a value that AMF3 cannot carry (see amf3EncodeChecked).
std::vector<std::uint8_t> amf3Encode(const Value& value);
// The same, with the reason when the value cannot be written: a member or associative
// key with an empty name, a container nested deeper than the decoder reads back, or a
// length beyond AMF3's 28-bit limit.
Amf3EncodeResult amf3EncodeChecked(const Value& value);

// Decodes one value from the start of `bytes`. Every length, reference index and nesting
// depth is checked against the input; a bad input gives ok == false, never a crash.
Amf3DecodeResult amf3Decode(std::span<const std::uint8_t> bytes);
Amf3DecodeResult amf3Decode(std::span<const std::uint8_t> bytes, const Amf3DecodeOptions& options);

// Empties every container reachable from `value`. Values share their containers, so a
// graph with a cycle (which AMF3 data may hold) is never freed by dropping it; call this
// when such a graph is no longer used by anyone.
void releaseValueGraph(const Value& value);
// Drops `value` (left undefined) the way dropping a plain value would, cycles included:
// the containers of its graph that nothing outside the graph still holds are emptied, so
// they are freed. Anything still held from outside, and all it reaches, is left as it is.
// Holders of stored data (local objects, the settings store, decode results) call it
// when they let go of a value.
void dropValueGraph(Value& value);

// Class aliases known to the serialiser. A typed object whose alias is registered keeps
// it when decoded; an unregistered alias decodes as an anonymous object with the same
// members, as the stored data's language does.
void registerClassAlias(const std::string& alias);
bool isClassAliasRegistered(const std::string& alias);

}  // namespace rt

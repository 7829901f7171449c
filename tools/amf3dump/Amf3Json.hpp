// The JSON form in which amf3dump shows a stored value. JSON has no undefined, dates,
// byte arrays, dictionaries with non-string keys or shared containers, so those are
// written as small objects with a "$" key; see kFormatHelp.
#pragma once

#include <nlohmann/json.hpp>

#include "runtime/core/Value.hpp"

namespace amf3dump {

extern const char* const kFormatHelp;

nlohmann::ordered_json toJson(const rt::Value& value);

}  // namespace amf3dump

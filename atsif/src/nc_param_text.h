#pragma once
// The value text of an NC parameter write, checked strictly against the
// parameter's data type before anything is written: integer types take an
// optional "-" and digits and must fit their type, doubles an optional "-",
// digits and at most one ".", texts at most 31 characters.

#include <cstdint>
#include <string>
#include <string_view>

namespace atsif {

struct ParamValue {
  std::int64_t integer = 0;  // the integer types
  double real = 0;           // double
  std::string text;          // text
};

// 0 with the value, 18 for a text that does not fit the type (0-6).
std::int32_t ParseParamText(std::string_view text, std::int16_t type, ParamValue* out);

}  // namespace atsif

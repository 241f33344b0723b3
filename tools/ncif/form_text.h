#pragma once
// A value an engine export handed out in an output form (kAtsifOut*), as
// ncif prints it: the character, the integer, the double as "%lf", or the
// text (escaped).

#include <cstdint>
#include <cstring>
#include <string>

#include "atsif/atsif.h"
#include "cli/escape.h"
#include "platform/numbers.h"

namespace ncif {

// The buffers the engine fills: a value in output form 4 takes 32 bytes.
inline constexpr std::size_t kValueText = 32;

inline std::string FormText(const char (&out)[kValueText], std::int32_t form) {
  switch (form) {
    case kAtsifOutChar: return cli::EscapedText(std::string(out, out[0] != '\0' ? 1 : 0));
    case kAtsifOutShort: {
      std::int16_t v = 0;
      std::memcpy(&v, out, sizeof v);
      return std::to_string(v);
    }
    case kAtsifOutLong: {
      std::int32_t v = 0;
      std::memcpy(&v, out, sizeof v);
      return std::to_string(v);
    }
    case kAtsifOutDouble: {
      double v = 0;
      std::memcpy(&v, out, sizeof v);
      return platform::FormatC("%lf", v);
    }
    default: return cli::EscapedText(std::string(out, strnlen(out, kValueText)));
  }
}

}  // namespace ncif

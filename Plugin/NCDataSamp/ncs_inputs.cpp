/*
 * Turns a settings word's input text into key values and checked numbers. Read fills the slots
 * that KeyNumber looks in, so it has to run first; TextNumber does the digit work for both
 * KeyNumber and callers that hold plain text.
 */
#include "ncs_inputs.h"

#include <cstring>

#include "ncs_parse.h"

namespace ncsmpx {
bool WordInputs::Read(const char* input, int keys) {
  // Cleared before the key count is checked, so after a refused count each key reads as empty.
  std::memset(slots_, 0, sizeof slots_);
  if (keys < 1 || keys > kMaxKeys) return false;
  char copy[kAtscValueSlotSize] = {};
  std::size_t length = 0;
  for (const char* c = input != nullptr ? input : ""; *c != '\0' && length + 1 < sizeof copy; ++c)
    if (*c != '"') copy[length++] = *c;
  return atscGetInputValue(copy, slots_, keys) == 0;
}

int KeyNumber(const WordInputs& in, int key, std::uint32_t fallback, std::uint32_t most, std::uint32_t* value,
              bool hex) {
  return TextNumber(in.Value(key), fallback, most, value, hex);
}

int TextNumber(const char* text, std::uint32_t fallback, std::uint32_t most, std::uint32_t* value, bool hex) {
  if (text[0] == '\0') {
    *value = fallback;
    return 0;
  }
  // Past 32 bits the value stops growing: any longer number is out of range.
  constexpr std::uint64_t kSaturated = 0x100000000ull;
  std::uint64_t v = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    const int d = DigitValue(*c, hex);
    // The loop runs to the end even once the value is saturated, so a bad character after too many
    // digits still gives 1, not 13.
    if (d < 0) return 1;
    v = v >= kSaturated ? kSaturated : v * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
  }
  if (v > most) return 13;
  *value = static_cast<std::uint32_t>(v);
  return 0;
}

}  // namespace ncsmpx

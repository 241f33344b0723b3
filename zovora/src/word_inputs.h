#pragma once
// The inputs and outputs of the device command words: the "PI" values split
// into slots, number inputs, the values of NC-parameter items, and an output
// text held below 256 characters.

#include <cstddef>
#include <cstdint>

#include "atsCommon/atsc_param.h"

namespace tunectl {

// The longest output of a command word (the caller's buffer holds 256 bytes).
inline constexpr std::size_t kWordOutputSize = 256;

// The values of PI1..PIn of an input text (slot parser: quotes kept).
template <int N>
struct InputSlots {
  char slots[N][kAtscValueSlotSize] = {};
  const char* operator[](int key) const { return slots[key - 1]; }
};

// Splits input (may be null) into slots; 0, or 4 when the split fails.
std::int32_t SplitInput(const char* input, char* slots, std::int32_t count);
template <int N>
std::int32_t SplitInput(const char* input, InputSlots<N>* slots) {
  return SplitInput(input, &slots->slots[0][0], N);
}

// A number input: an empty text takes the default; all decimal digits give
// the number (an overlong one saturates to INT32_MAX, so that it is out of
// every range); anything else is false.
bool NumberInput(const char* text, std::int32_t fallback, std::int32_t* value);

// Saturating parsers of a whole text: decimal digits, an optional "-" and
// decimal digits, hexadecimal digits. False for an empty text or any other
// character.
bool ParseDecimal(const char* text, std::size_t length, std::int64_t* value);
bool ParseSignedDecimal(const char* text, std::size_t length, std::int64_t* value);
bool ParseHex(const char* text, std::size_t length, std::int64_t* value);
// The decimal digits at the start of a text (0 when there are none), saturated.
std::int64_t LeadingDecimal(const char* text, std::size_t length);

// An output text built piece by piece in the caller's buffer: a piece that
// would make it kWordOutputSize characters or longer is refused and the
// pieces before stay.
class WordOutput {
 public:
  explicit WordOutput(char* buffer);
  bool Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Puts a piece in front of what is there.
  bool Prepend(const char* piece);
  std::size_t length() const { return length_; }

 private:
  char* buffer_;
  std::size_t length_ = 0;
};

}  // namespace tunectl

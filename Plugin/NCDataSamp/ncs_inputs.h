#pragma once
// The inputs of NCSMPX32's settings words: the PI keys of an input text and
// numbers read from them, with the sub-code of the key's error entry
// (1 missing or badly formed, 13 out of range).

#include <cstdint>

#include "atsCommon/atsc_param.h"

namespace ncsmpx {

// The values of keys PI1..PIn of an input, taken as the settings words take
// them: the input without its double quotes, blanks dropped by the parser.
class WordInputs {
 public:
  static constexpr int kMaxKeys = 8;
  // False when the parser refuses the input or more keys are asked for
  // than a word has.
  bool Read(const char* input, int keys);
  const char* Value(int key) const { return slots_ + (key - 1) * kAtscValueSlotSize; }
  bool Given(int key) const { return Value(key)[0] != '\0'; }

 private:
  char slots_[kMaxKeys * kAtscValueSlotSize] = {};
};

// A text read as a decimal number without sign within 0..`most` (empty:
// `fallback`), or with `hex` as hexadecimal digits: 0 with the value, else
// the sub-code.
int TextNumber(const char* text, std::uint32_t fallback, std::uint32_t most, std::uint32_t* value, bool hex = false);

// The same for a key: a key read as a decimal number without sign within 0..`most` (empty:
// `fallback`), or with `hex` as hexadecimal digits: 0 with the value, else
// the sub-code.
int KeyNumber(const WordInputs& in, int key, std::uint32_t fallback, std::uint32_t most, std::uint32_t* value,
              bool hex = false);

}  // namespace ncsmpx

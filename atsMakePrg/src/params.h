#pragma once
// The input parameters of one call: the parsed table over the caller's
// string and the values as the maker reads them (cleaned by the table
// parser, or the default of PI1-PI21).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "atsCommon/atsc_param.h"
#include "work_state.h"

namespace tunemp {

class Params {
 public:
  // Parses input into the table and the work record's entries; nothing
  // when the table parser refuses a pair (refused: its 1-based position).
  static std::optional<Params> Parse(const char* input, _stAtmpWork& work, std::int32_t* refused);
  // The table of the work record's entries over the same input string.
  Params(const char* input, const _stAtmpWork& work);

  // The value as given; nothing when the key is absent or its value too long.
  std::optional<std::string> Given(int n) const;
  // The given value when not empty, else the default of PI1-PI21; nothing
  // when neither gives a text.
  std::optional<std::string> Value(int n) const;
  // The keys present in the input, in its order.
  std::array<int, kAtscParamTableEntries> Keys() const;

 private:
  std::array<_stAtsInputParam, kAtscParamTableEntries> table_{};
};

}  // namespace tunemp

/*
 * Parses the input string into a table and mirrors it in the work record as keys, lengths and
 * offsets, from which the constructor rebuilds the table. The entries point into the caller's
 * string, so that string must outlive the object. Value builds on Given and adds the defaults.
 */
#include "params.h"

#include <cstring>

#include "pi_table.h"

namespace tunemp {

std::optional<Params> Params::Parse(const char* input, _stAtmpWork& work, std::int32_t* refused) {
  std::array<_stAtsInputParam, kAtscParamTableEntries> parsed{};
  std::int32_t count = 0, accepted = 0;
  if (atscSetInputParam(input, parsed.data(), &count, &accepted) != 1) {
    *refused = accepted + 1;
    return std::nullopt;
  }
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const _stAtsInputParam& e = parsed[i];
    const std::uint32_t start = e.pszStart != nullptr ? static_cast<std::uint32_t>(e.pszStart - input) : 0;
    work.astParam[i] = {e.nKeyNo, e.nLength, start};
  }
  return Params(input, work);
}

Params::Params(const char* input, const _stAtmpWork& work) {
  for (std::size_t i = 0; i < table_.size(); ++i) {
    const _stAtmpParamEntry& e = work.astParam[i];
    // A key of 0 marks an unused entry; its offset of 0 would otherwise point at the start of the
    // input.
    table_[i] = {e.nKeyNo, e.nLength, e.nKeyNo != 0 ? input + e.dwStart : nullptr};
  }
}

std::optional<std::string> Params::Given(int n) const {
  char value[kAtscElementValueSize] = {};
  if (atscGetElementValue(n, table_.data(), value) != 1) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> Params::Value(int n) const {
  std::optional<std::string> v = Given(n);
  if (v && !v->empty()) return v;
  // Row n - 1 holds PIn, and an empty fallback means the parameter has no default.
  if (n >= 1 && n <= static_cast<int>(kPiRows) && kPiTable[static_cast<std::size_t>(n - 1)].fallback[0] != '\0')
    return std::string(kPiTable[static_cast<std::size_t>(n - 1)].fallback);
  return std::nullopt;
}

std::array<int, kAtscParamTableEntries> Params::Keys() const {
  std::array<int, kAtscParamTableEntries> keys{};
  // The array has a fixed size, so callers must expect 0 for unused entries.
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = table_[i].nKeyNo;
  return keys;
}

}  // namespace tunemp

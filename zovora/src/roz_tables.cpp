// Look-ups in the fixed tables of the ROZ file import.

#include "roz_tables.h"

namespace tunectl {
namespace {

// Linear searches over the constant tables turn codes of the file into numbers and numbers into
// texts. The first matching row wins, and a miss gives 0 or an empty view, not an error.
template <std::size_t N>
std::int32_t Lookup(const RozCodePair (&table)[N], std::int64_t code) {
  for (const RozCodePair& pair : table)
    if (pair.from == code) return pair.to;
  return 0;
}

template <std::size_t N>
std::string_view Named(const RozNamedCode (&table)[N], std::int32_t code) {
  for (const RozNamedCode& row : table)
    if (row.code == code) return row.text;
  return {};
}

}  // namespace

std::int32_t RozChannelNumber(std::int64_t code) {
  // Only bits 16 to 23 pick the group. 0x10064 is group 1 with low part 100 and gives channel 7;
  // 0x40000 gives 73 whatever its low bits.
  const std::int64_t group = (code >> 16) & 0xFF;
  switch (group) {
    case 0: return Lookup(kRozChannelCodes, code & 0xFFFF);
    case 1: return Lookup(kRozGroup1Codes, code & 0xFFFF);
    case 2: return 71;
    case 3: return 72;
    case 4: return 73;
    case 5: return 74;
    case 6: return 75;
    default: return 0;
  }
}

std::int32_t RozGraphConvert(std::int64_t code) { return Lookup(kRozGraphConvert, code); }
std::string_view RozChannelName(std::int32_t channel) { return Named(kRozChannelNames, channel); }
std::string_view RozUnitText(std::int32_t unit) { return Named(kRozUnits, unit); }

}  // namespace tunectl

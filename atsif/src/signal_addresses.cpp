// The subsection offsets of per-system and per-axis PLC signals and of the
// servo parameters (kind 3), by kind and index, on the ZK families.

#include "atsif/atsif.h"
#include "entries.h"

namespace atsif {

// Where an index starts at 1 the base lies one stride below the first offset: kind 4 gives 12977 +
// 320 = 13297 for index 1. An unknown kind or an index out of range gives -1.
std::int32_t Zk3SignalOffset(std::int32_t kind, std::int32_t i) {
  switch (kind) {
    case 0: return i >= 1 && i <= 28 ? 141 + i : -1;
    case 1: return i >= 0 && i <= 31 ? 105700 + 2 * i : -1;
    case 2: return i >= 0 && i <= 7 ? 102589 + 200 * i : -1;
    case 3: return i >= 1 && i <= 128 ? i : -1;
    case 4: return i >= 1 && i <= 4 ? 12977 + 320 * i : -1;
    case 5: return i >= 1 && i <= 4 ? 2908 + 320 * i : -1;
    case 6: return i >= 1 && i <= 4 ? 2930 + 320 * i : -1;
    case 10: return i >= 1 && i <= 8 ? 16192 + 96 * i : -1;
    default: return -1;
  }
}

// Kinds 4 to 6 keep the ZK3 formulas but accept indexes up to 8; the other kinds are passed on, so
// a change in Zk3SignalOffset shows here too.
std::int32_t Zk5SignalOffset(std::int32_t kind, std::int32_t i) {
  switch (kind) {
    case 4: return i >= 1 && i <= 8 ? 12977 + 320 * i : -1;
    case 5: return i >= 1 && i <= 8 ? 2908 + 320 * i : -1;
    case 6: return i >= 1 && i <= 8 ? 2930 + 320 * i : -1;
    default: return Zk3SignalOffset(kind, i);
  }
}

std::int32_t Zk5ySignalOffset(std::int32_t kind, std::int32_t i) {
  switch (kind) {
    case 1: return i >= 0 && i <= 15 ? 100560 + i : -1;
    // The index is neither used nor checked for this kind.
    case 2: return 110301;
    case 4:
      // The stride changes after index 2: indexes 1 to 4 give 10764, 11532, 12684 and 12940.
      if (i == 1 || i == 2) return 9996 + 768 * i;
      return i == 3 || i == 4 ? 11916 + 256 * i : -1;
    case 5:
      if (i == 1 || i == 2) return 768 * i - 236;
      return i == 3 || i == 4 ? 1684 + 160 * i : -1;
    // Without this case the default would return the ZK5 offset.
    case 6: return -1;
    default: return Zk5SignalOffset(kind, i);
  }
}

std::int32_t Zk3GetSvParamAddrEntry(ATS_HANDLE, std::int32_t kind, std::int32_t index, std::int32_t* address) {
  if (address == nullptr) return kAtsifNull;
  *address = kind > 10 ? -1 : Zk3SignalOffset(kind, index);
  // A refused kind or index also returns kAtsifOk, so callers must check the address for -1.
  return kAtsifOk;
}

std::int32_t Zk5GetSvParamAddrEntry(ATS_HANDLE, std::int32_t kind, std::int32_t index, std::int32_t* address) {
  if (address == nullptr) return kAtsifNull;
  *address = Zk5SignalOffset(kind, index);
  return kAtsifOk;
}

std::int32_t Zk5yGetSvParamAddrEntry(ATS_HANDLE, std::int32_t kind, std::int32_t index, std::int32_t* address) {
  if (address == nullptr) return kAtsifNull;
  *address = Zk5ySignalOffset(kind, index);
  return kAtsifOk;
}

}  // namespace atsif

#pragma once
// The sampling set-up's tables (pure): engine channel codes to the NC's
// signal codes, the AT address codes and table, the drive's M-sequence
// signal kinds and shifts, the rate codes and the NC's sampling memory by
// its system/version type.

#include <cstdint>

namespace atsif {

// The NC signal code of an engine (ROZ) channel code; 0 for a code not in
// the map.
std::int32_t MapAtsSignalCode(std::int32_t roz);
// The AT-address code of an NC code in address mode 2 (else the code
// itself); -1 for a code without one.
std::int32_t MapAtModeCode(std::int32_t code, std::int32_t address_mode);

struct AtAddress {
  std::int32_t code, address, size, type;
};
// The AT address row of a mapped code; null when there is none.
const AtAddress* FindAtAddress(std::int32_t mapped);

// The drive's signal kind of a row's code in its M-sequence sampling
// registers, and the shift of a speed channel by the size of the gain.
std::int32_t MsigSignalKind(std::int32_t code);
std::int32_t MsigShift(std::int64_t abs_gain);

// Rate codes 1-6 select the rate exponents 3-8; any other code 0 (the NC's
// own cycle).
std::int32_t RateCodeToExponent(std::int32_t code);
// One rate unit of exponent e in milliseconds: 2^e x 125 / 9 / 1000.
double SmpRateMs(std::int32_t exponent);

// The largest buffer length (item 20) and the capacity in records of an
// NC's sampling memory by its system/version type.
struct SmpMemory {
  std::int32_t largest;
  std::int64_t capacity;
};
SmpMemory GetSmpMemory(std::int32_t type);

}  // namespace atsif

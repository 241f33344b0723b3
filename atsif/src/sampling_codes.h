#pragma once
// The sampling set-up's tables (pure): engine channel codes to the NC's
// signal codes, the AT address codes and table, the drive's M-sequence
// signal kinds and shifts, the rate codes and the NC's sampling memory by
// its system/version type.

#include <cstdint>

#include "atsif/atsif_sampling.h"

namespace atsif {

// The NC signal code of an engine (ROZ) channel code; 0 for a code not in
// the map.
std::int32_t MapAtsSignalCode(std::int32_t roz);
// The engine (ROZ) code of an NC signal code, for reports: codes 0 and 1
// have their own in address mode 2; 0 for a code without one.
std::int32_t NcCodeToAtsCode(std::int32_t nc, std::int32_t address_mode);
// The unit text of an engine code into text (32 bytes); the codes without
// a unit of their own leave it as it is.
void GetUnitText(std::int32_t roz, char* text);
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

// A PLC device channel's NC code (98-100, 148).
bool IsPlcCode(std::int32_t code);
// Marks the channels of a configuration that repeat an earlier one (same
// system, axis and NC code; PLC devices also the same device text; code
// 101 the same four code bytes); the number marked.
std::int32_t CountDuplicateChannels(const AtsifSmpConfigMes& c, const std::int32_t* nc, bool* marks);

}  // namespace atsif

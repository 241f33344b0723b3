#pragma once
// The excitation of an axis through its M-signal registers, shared by the
// frequency-response phases and the gain search, and the unit conversion
// factors of an axis.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunecmn {

// One axis's M-signal registers, in the NC's order.
struct MsigProgram {
  std::int32_t regNum, initRegState, genTimeExp, smpTimeExp, numOfData, gain, addPos;
  std::int32_t smpAddress[2];
};

// Programs the registers of an axis (with a pause of 500 ms after the
// register number when `pause`), the sampling addresses from channel
// `channel` (0 the leading axis, 2 the partner). An engine code.
std::int32_t ProgramAxis(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const MsigProgram& p,
                         std::int32_t channel, bool pause);
// Readies the NC sampling and starts the excitation on the leading axis
// with the other axis's serial number (0 none). An engine code.
std::int32_t StartExcitation(ATS_HANDLE file, std::int32_t system, std::int32_t axis, std::int32_t other_serial);

// The position factor P and the current factor K of an axis. An engine code.
std::int32_t ConversionFactors(ATS_HANDLE file, std::int32_t system, std::int32_t axis, double* k, double* p);

// Half away from zero.
double RoundHalfAway(double x);

}  // namespace tunecmn

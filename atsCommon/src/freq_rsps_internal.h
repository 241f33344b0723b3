#pragma once
// What the frequency-response measurement's files share: the phase
// processing, the join of the phases and the ROZ.ini reads.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "freq_rsps_block.h"

namespace tunecmn {

inline constexpr const char* kFreqRspsSection = "FreqRsps";
// Engine codes of the measurement.
inline constexpr std::int32_t kDataInvalid = 27;
inline constexpr std::int32_t kAmplitudeTooSmall = 79;
inline constexpr std::int32_t kNoPhaseMargin = 80;
inline constexpr std::int32_t kNoGainMargin = 81;
inline constexpr std::int32_t kNoCrossOver = 82;
inline constexpr std::int32_t kAxisOutOfRange = 14;

// The servo parameters read after each phase, in the result text's order.
inline constexpr const char* kResultServoParams[8] = {"VGN1", "SSF2", "FHz1", "FHz2", "SSF6", "FHz4", "FHz5", "VIA"};

// Reads the phase's sampling file into the axis's (and the partner's) rows
// and computes the phase's responses. An engine code.
std::int32_t ProcessPhase(ATS_HANDLE file, int phase);
// Joins the two phases into the open and closed loop of each axis and
// normalises their phases. An engine code.
std::int32_t JoinPhases(ATS_HANDLE file);

// ROZ.ini "FreqRsps" values with their defaults.
double FreqRspsReal(const char* key, double fallback);
std::int32_t FreqRspsLong(const char* key, std::int32_t fallback);
// "SamplingNumber", its default where it is outside 1-65,535.
std::int32_t SamplingNumber();

// Whether the block names a tandem pair.
inline bool IsPair(const PluginFields& f) { return f.bTandemMode != 0; }

}  // namespace tunecmn

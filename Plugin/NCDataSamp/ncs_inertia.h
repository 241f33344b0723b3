#pragma once
// The load inertia estimate of the stream header's second line: axes whose
// sampled columns hold both a velocity and a motor current, the inertia
// their motor sees fitted by least squares, and its ratio to the motor's
// own inertia in percent.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ServoLink/Matrix.h"
#include "atsCommon/ats_types.h"
#include "atsif/atsif_sampling.h"

namespace ncsmpx {

// Writes line 2 of the stream header into `line` (at least 256 bytes):
// "Axis:NAME;Load inertia R.(Calc.):N%" per target axis, joined by ";",
// ended by "\n"; just "\n" without a target. `stat` is the prepared file
// statistics record (period in ms, systems, axes, codes and unit texts of
// the channels, channel c in slot c-1); `columns` is the number of matrix
// columns, column c holding channel c. Gives the NC's ownership for
// adjustments back for the time of the estimate and takes it again.
void InertiaLine(ATS_HANDLE file, const AtsifSmpFileStat& stat, std::int32_t columns, const CMatrix& samples,
                 char* line, std::size_t size);

// The steps of the line, apart for the tests.

inline constexpr int kInertiaTargets = 4;
// Results that carry no ratio.
inline constexpr std::int32_t kInertiaUnusable = -1;    // a value could not be read, or the data are unusable
inline constexpr std::int32_t kInertiaDegenerate = -2;  // a zero or degenerate value
inline constexpr std::int32_t kInertiaTooLarge = -3;    // a ratio above 5000 %

// An axis with a velocity and a current column; every field -1 when empty.
struct InertiaTarget {
  std::int16_t system = -1;
  std::int16_t axis = -1;
  std::int16_t velocity = -1;  // matrix column, from 1
  std::int16_t current = -1;
  std::int32_t result = -1;  // the ratio in percent, or one of the codes above
};
using InertiaTargets = std::array<InertiaTarget, kInertiaTargets>;

// The target axes among the first `columns` channels of `stat`, in the
// order of their first channel; the empty ones last.
InertiaTargets FindInertiaTargets(ATS_HANDLE file, const AtsifSmpFileStat& stat, std::int32_t columns);

// The fit takes every n-th sample row: n for a sampling period in ms of at
// most 7.111, 1 above it.
int DecimationStep(double period);

// The coefficients of t[k] = J a[k] + C sign(v[k]) + O + D v[k], a[k] the
// forward difference (v[k+1] - v[k]) / dt.
struct InertiaFit {
  double inertia;
  double coulomb;
  double offset;
  double viscous;
};
// Least squares over the rows 0..N-2 of the one-column matrices `velocity`
// (rad/s) and `torque`, dt in seconds; nothing for fewer than 5 rows or a
// normal matrix without inverse.
std::optional<InertiaFit> FitInertia(const CMatrix& velocity, const CMatrix& torque, double dt);

// One target's fit from the sample matrix: code 0 and the coefficients, or
// a code.
struct InertiaEstimate {
  std::int32_t code;
  InertiaFit fit;
};
InertiaEstimate EstimateInertia(ATS_HANDLE file, const AtsifSmpFileStat& stat, const CMatrix& samples,
                                const InertiaTarget& target);

// The result of a ratio J / Jm x 100: truncated, kInertiaTooLarge above 5000.
std::int32_t RatioResult(double ratio);

// One entry of the line: the axis's display name and its result.
struct InertiaLineEntry {
  const char* name;
  std::int32_t result;
};
// The line from its entries; false, and the line just "\n", when they
// would make it reach 256 characters.
bool FormatInertiaLine(const InertiaLineEntry* entries, int count, char* line, std::size_t size);

}  // namespace ncsmpx

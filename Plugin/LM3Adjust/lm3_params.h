#pragma once
// The NC parameters of the adjustment: saving them before a run, writing
// them back, switching the lost-motion compensation off for the
// measurement, reading them after a measurement, and writing the fit's
// values and the refinement's LMC1.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "lm3_state.h"

namespace lm3opt {

// Reads the six parameters of every target; sets "saved" on success.
std::int32_t SaveParams(ATS_HANDLE file, Lm3PluginState& state);
// Writes the saved parameters of every target back, in order, going on
// after a failed write: 0, or 1 when any failed (nothing saved: 0).
std::int32_t WriteBackParams(ATS_HANDLE file, const Lm3PluginState& state);
// SSF1 and SSF5 of the targets without the lost-motion compensation bits.
std::int32_t CompensationOff(ATS_HANDLE file, const Lm3PluginState& state);
// The six parameters of both axes into the state's results.
std::int32_t ReadResults(ATS_HANDLE file, Lm3PluginState& state);
// Processing step 6: the fit's values within the NC's limits.
std::int32_t ParameterValues(ATS_HANDLE file);
// Processing step 7: the values written to each axis and its partner, with
// SSF5 bit 1 (lost-motion compensation type 3) set.
std::int32_t WriteResults(ATS_HANDLE file, const Lm3PluginState& state);
// LMC1 of refinement pass `pass` (0..4): the base plus 0, +1, -1, +2, -2,
// within the NC's limits.
std::int32_t PassLmc1(std::int32_t base, int pass, std::int32_t low, std::int32_t high);
// Before a refinement pass: LMC1 of each axis stepped by the pass's offset.
std::int32_t StepLmc1(ATS_HANDLE file, const Lm3PluginState& state);
// After a refinement pass: the spread of each axis; a lower one keeps the
// pass's LMC1 for the final write.
void EvaluateSpread(const Lm3PluginState& state);

}  // namespace lm3opt

#pragma once
// The tuning rules of the velocity loop adjustment: the notch band of a
// frequency and whether a filter covers a peak, the dominant resonance
// peak, the evaluations of the passes, the gain step rule, VGN1 applied
// within its limits, the shallow notch at the phase crossover, and the
// stage machine that the status polls drive.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "vla_measure.h"

namespace vlaopt {

struct NotchBand {
  double low, centre, high;
};
NotchBand BandOf(double frequency, std::int32_t range);
// Slot frequency `filter` covers the peak frequency with the band range and
// frequency ratio given.
bool Covers(double filter, double peak, std::int32_t range, double ratio);
// A frequency inside the single-filter band that a slot already occupies.
bool InSingleFilterBand(double frequency);

struct Peak {
  double frequency = 0;
  double gain = -100;
  double height = 0;
};
Peak DominantPeak(const CMatrix* peaks);

// The depth index of a new filter for a peak.
std::int32_t NewFilterDepth(const Peak& peak);
// The shallow notch frequency for a phase-crossover target; 0 for none.
double ShallowNotchFor(double target);
// The target of the shallow notch: the factor E from the margins and the
// gain margin reference, times the crossover frequency u.
double ShallowTarget(double gain_margin, double phase_margin, double u);

// The VGN1 of the gain step rule, increase or decrease.
std::int32_t GainStep(double peak_gain, double gain_margin, double phase_margin, bool increase);
// Writes VGN1 within its limits (skip flag and phase done as the limit says).
std::int32_t ApplyVgn1(ATS_HANDLE file, std::int32_t value);

// The evaluations (stages 6/13, 9/16, 10 and 19); each leaves the stage for
// the next step.
std::int32_t NotchAndGainUp(ATS_HANDLE file);
std::int32_t GainStepUp(ATS_HANDLE file);
std::int32_t ShallowNotch(ATS_HANDLE file);
std::int32_t GainStepDown(ATS_HANDLE file);

// Stage 0, the start of the run.
std::int32_t StartStage(ATS_HANDLE file);
// The step of stages 3..19.
std::int32_t RunStep(ATS_HANDLE file);
// The percent reported for a stage.
std::int32_t PercentOf(std::int32_t stage);

}  // namespace vlaopt

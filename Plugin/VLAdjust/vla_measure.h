#pragma once
// The adjustment's side of the frequency-response measurement: the calls
// it makes into the common routines and the NC sampling state, gathered in
// one table so that tests can script the measured responses, the
// measurement steps of the passes and the taking of their results.

#include <cstdint>

#include "atsCommon/ats_types.h"

class CMatrix;

namespace vlaopt {

struct MeasureCalls {
  int (*pre_check)(ATS_HANDLE file);
  int (*same_level)(ATS_HANDLE file, std::int32_t system, std::int32_t axis, std::int16_t level);
  int (*gain_configure)(std::int32_t serial, char* flag);
  int (*gain_main)(ATS_HANDLE file);
  int (*gain_sampled)(ATS_HANDLE file);
  int (*gain_data)(ATS_HANDLE file);
  int (*set_measure_info)(ATS_HANDLE file);  // 1/0
  int (*set_freq_params)(ATS_HANDLE file);   // 1/0
  int (*save_servo)(ATS_HANDLE file);
  int (*start)(ATS_HANDLE file, std::int32_t phase);
  int (*exec)(ATS_HANDLE file);
  int (*end)(ATS_HANDLE file);
  int (*restore_servo)(ATS_HANDLE file);
  int (*get_measure_info)(ATS_HANDLE file);
  CMatrix* (*matrix)(ATS_HANDLE file, int kind);
  int (*calc_size)(ATS_HANDLE file);         // 1/0
  std::int32_t (*smp_status)(ATS_HANDLE file, std::int32_t* state);  // NC interface code
  std::int32_t (*smp_stop)(ATS_HANDLE file);                          // NC interface code
};

// The common routines and the NC interface.
const MeasureCalls& EngineCalls();
// The calls in use; `calls` null goes back to the engine's.
const MeasureCalls& Calls();
void UseCalls(const MeasureCalls* calls);

// The results of an ended measurement.
struct Results {
  const CMatrix* response = nullptr;  // 0: frequency, gain dB, phase deg
  const CMatrix* peaks = nullptr;     // 2: frequency, gain dB, height
  const CMatrix* gain_margin = nullptr;
  const CMatrix* phase_margin = nullptr;
  const CMatrix* cross = nullptr;
};
Results FetchResults(ATS_HANDLE file);
// Column 0 of a one-value result, when there is one.
bool HasValue(const CMatrix* m);
double ValueOf(const CMatrix* m);

// The first and second measurement step of a pass (stages 4, 7, 11, 14,
// 17 and 5, 8, 12, 15, 18). Advance the stage; the result is the step's.
std::int32_t FirstMeasureStep(ATS_HANDLE file);
std::int32_t SecondMeasureStep(ATS_HANDLE file);
// Ends the measurement when the parameters changed, writes the excitation's
// servo parameters back and fetches the results. `notch_pass`: the results
// 27 and 79-82 count as success.
std::int32_t TakeResults(ATS_HANDLE file, bool notch_pass, Results* results);
// Writes the excitation's saved servo parameters back (the stop-request
// byte is cleared when that succeeds).
std::int32_t RestoreServo(ATS_HANDLE file);

}  // namespace vlaopt

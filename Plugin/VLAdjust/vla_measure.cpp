#include "vla_measure.h"

#include "ServoLink/Matrix.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsif/atsif_sampling.h"
#include "vla_module.h"

namespace vlaopt {

namespace {

constexpr std::int32_t kPhaseOne = 1;

const MeasureCalls kEngineCalls = {
    atscPreCheckMeasureStart,
    atscIsSameLevel,
    atscGetGainTuningConfigure,
    atscGainTuningMain,
    atscGainTuningGetSampledData,
    atscGetGainTuningData,
    atscSyncSetFreqRspsMeasureInfo,
    atscSetFreqParams,
    atscSyncSaveServoParams,
    atscSyncStartMeasurement,
    atscExecMeasurement,
    atscEndMeasurement,
    atscSyncRestoreServoParams,
    atscSyncGetFreqRspsMeasureInfo,
    atscGetMatrixData,
    atscSyncCalcOutDataSize,
    atsifGetSmpStatus,
    atsifSmpStop,
};

const MeasureCalls* g_calls = &kEngineCalls;

// The passes whose measurement steps look at the skip flag: all but the
// gain step-down pass.
bool Skipped(std::int32_t stage) { return Module().run.skip && stage != 17 && stage != 18; }

bool NoticeOfNotchPass(std::int32_t code) { return code == 27 || (code >= 79 && code <= 82); }

}  // namespace

const MeasureCalls& EngineCalls() { return kEngineCalls; }
const MeasureCalls& Calls() { return *g_calls; }
void UseCalls(const MeasureCalls* calls) { g_calls = calls != nullptr ? calls : &kEngineCalls; }

bool HasValue(const CMatrix* m) { return m != nullptr && m->Row() > 0 && m->Col() > 0; }
double ValueOf(const CMatrix* m) { return HasValue(m) ? (*m)[0][0] : 0.0; }

Results FetchResults(ATS_HANDLE file) {
  const MeasureCalls& c = Calls();
  return Results{c.matrix(file, 0), c.matrix(file, 2), c.matrix(file, 4), c.matrix(file, 5), c.matrix(file, 6)};
}

std::int32_t RestoreServo(ATS_HANDLE file) {
  const int rc = Calls().restore_servo(file);
  if (rc == 0) {
    if (VlaPluginState* state = StateOf(file)) state->stop_request = 0;
  }
  return rc;
}

std::int32_t FirstMeasureStep(ATS_HANDLE file) {
  RunVariables& run = Module().run;
  const MeasureCalls& c = Calls();
  run.phase_done = true;
  if (Skipped(run.stage)) {
    ++run.stage;
    return 0;
  }
  if (c.set_measure_info(file) != 1 || c.set_freq_params(file) != 1 || c.save_servo(file) != 0) {
    ++run.stage;
    return LogFailure(kSrcMeasure, __LINE__, 1);
  }
  run.phase_done = false;
  std::int32_t rc = 0;
  if (run.params_changed) rc = c.start(file, kPhaseOne);
  ++run.stage;
  return rc;
}

std::int32_t SecondMeasureStep(ATS_HANDLE file) {
  RunVariables& run = Module().run;
  if (Skipped(run.stage)) {
    ++run.stage;
    return 0;
  }
  std::int32_t rc = 0;
  if (run.params_changed) rc = Calls().exec(file);
  ++run.stage;
  return rc;
}

std::int32_t TakeResults(ATS_HANDLE file, bool notch_pass, Results* results) {
  RunVariables& run = Module().run;
  run.params_changed = false;
  std::int32_t rc = Calls().end(file);
  if (notch_pass && NoticeOfNotchPass(rc)) rc = 0;
  // Lowered position-loop parameters left on the NC fail the step.
  if (RestoreServo(file) != 0 && rc == 0) rc = LogFailure(kSrcMeasure, __LINE__, 1);
  *results = FetchResults(file);
  // The result stream starts over with this measurement, so that a Read
  // after any pass hands out its text whole, with or without a size word
  // first (the core interface reads the file without one).
  Calls().calc_size(file);
  return rc;
}

}  // namespace vlaopt

// VLAOPT32's run words: the start, the status poll that moves the stage
// machine on while the NC's sampling is idle, and the stop that puts every
// changed parameter back.

#include <cstdio>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_run_journal.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "plugin_frame.h"
#include "vla_measure.h"
#include "vla_module.h"
#include "vla_params.h"
#include "vla_tuning.h"
#include "vla_words.h"

namespace vlaopt {

namespace {

constexpr std::int32_t kNoState = 2;
constexpr std::int32_t kBadInput = 4;
constexpr std::int32_t kNotMeasurable = 18;
constexpr std::uint32_t kPollPauseMs = 500;
constexpr std::uint8_t kStopRequested = 5;
constexpr std::int32_t kStopped = 20;

// Status codes of GET_VLA_STATUS.
constexpr long kFailed = -1, kIdle = 0, kArming = 1, kGainSearch = 2, kMeasuring = 3, kEvaluating = 4,
               kDone = 5, kStopping = 6;

// Stages 3 to 19 split into the gain search at 3, these evaluation stages and the measurement
// stages below. A new stage must be added to one of the two lists, or a poll during sampling
// reports it as failed.
bool EvaluationStage(std::int32_t stage) {
  return stage == 6 || stage == 9 || stage == 10 || stage == 13 || stage == 16 || stage == 19;
}
bool MeasureStage(std::int32_t stage) {
  return stage == 4 || stage == 5 || stage == 7 || stage == 8 || stage == 11 || stage == 12 || stage == 14 ||
         stage == 15 || stage == 17 || stage == 18;
}

// Failed and idle give 0 percent, and stopping repeats the last percentage, since stage 20 says
// nothing about how far the run came. The figure is stored for the next stopping report; a failure
// therefore yields "PO1=0&PO2=-1" and resets it to 0.
void Report(char* output, VlaPluginState* state, long status) {
  long percent = 0;
  if (status == kStopping) {
    percent = state->last_percent;
  } else if (status != kFailed && status != kIdle) {
    percent = PercentOf(Module().run.stage);
  }
  state->last_percent = static_cast<std::int32_t>(percent);
  std::snprintf(output, kyrplugin::kTextSize, "PO1=%ld&PO2=%ld", percent, status);
}

// Hands rc back unchanged whatever RestoreServo returns. Being nonzero, it makes PluginIoctl write
// the saved sets back, so that is not done here.
std::int32_t Failed(ATS_HANDLE file, char* output, VlaPluginState* state, std::int32_t rc) {
  state->result_size = 0;
  Report(output, state, kFailed);
  RestoreServo(file);
  return rc;
}

// A poll that finds the NC's sampling idle: the stage's step.
std::int32_t IdleStep(ATS_HANDLE file, char* output, VlaPluginState* state) {
  RunVariables& run = Module().run;
  // Copied before RunStep, because the measurement steps advance run.stage. The status below thus
  // names the step just done, while Report takes the percentage from the new stage.
  const std::int32_t stage = run.stage;
  if (stage == 1) {
    // Stage 2 marks the finished run: later polls just repeat the done status, and StopVla returns
    // early there, so the adjusted values stay on the NC.
    run.stage = 2;
    Report(output, state, kDone);
    state->stop_request = 0;
    RestoreServo(file);
    // The adjusted values are the run's result: nothing left to put back.
    tunecmn::ForgetParamWrites(file);
    return 0;
  }
  if (stage == 2) {
    Report(output, state, kDone);
    return 0;
  }
  if (stage < 3 || stage >= kStopped) return Failed(file, output, state, LogFailure(kSrcMeasure, __LINE__, 1));
  const std::int32_t rc = RunStep(file);
  if (rc != 0) return Failed(file, output, state, rc);
  if (stage == 3) {
    Report(output, state, kGainSearch);
  } else if (EvaluationStage(stage)) {
    state->stop_request = 0;
    Report(output, state, kEvaluating);
  } else {
    Report(output, state, kMeasuring);
  }
  return 0;
}

}  // namespace

std::int32_t StartVla(ATS_HANDLE file, const char*, char*, char*) {
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (const int rc = Calls().pre_check(file); rc != 0) return rc;
  RunVariables& run = Module().run;
  std::int32_t serial = 0;
  if (const std::int32_t rc = atsifCnvSysAxToAllSrlAx(file, state->system, state->axis, &serial); rc != 0)
    return atscConvertAtsifErr(rc);
  if (serial < 1) return LogFailure(kSrcMeasure, __LINE__, 1);
  run.serial = serial;
  // The table covers serial numbers 1 to 32 at index serial - 1, and 0 means not set. Without an
  // entry, or above 32, the limit already in effect remains.
  if (serial <= kSerialAxes && run.serial_limits[static_cast<std::size_t>(serial - 1)] != 0)
    run.up_limit = run.serial_limits[static_cast<std::size_t>(serial - 1)];
  state->stop_request = 0;
  state->result_size = 0;
  run.stage = 0;
  if (const std::int32_t rc = StartStage(file); rc != 0) return rc;
  // Cleared after StartStage succeeds, so when the first start after Init fails, polls go on
  // reporting idle and leave the sampling state alone.
  state->idle = 0;
  return 0;
}

std::int32_t GetVlaStatus(ATS_HANDLE file, const char*, char* output, char*) {
  if (output == nullptr) return kBadInput;
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (const int rc = Calls().pre_check(file); rc != 0) {
    Report(output, state, rc == kNotMeasurable ? kDone : kFailed);
    return rc;
  }
  if (state->idle != 0) {
    Report(output, state, kIdle);
    return 0;
  }
  // Paces the caller's polling: a poll of a started run blocks for half a second before it looks
  // at the sampling state.
  atscWrapSleep(kPollPauseMs);
  std::int32_t status = -1;
  if (const std::int32_t rc = Calls().smp_status(file, &status); rc != 0) return atscConvertAtsifErr(rc);
  RunVariables& run = Module().run;
  // Handled ahead of the switch, because sampling state 3 would otherwise lead to IdleStep, which
  // treats stage 20 as a failure. States 1 and 2 mean the sampling has not come to rest yet, so
  // the stop is still under way.
  if (run.stage == kStopped) {
    if (status == 0 || status == 3) {
      Report(output, state, kDone);
    } else if (status == 1 || status == 2) {
      Report(output, state, kStopping);
    } else {
      LogFailure(kSrcMeasure, __LINE__, status);
      run.stage = 0;
      Report(output, state, kFailed);
    }
    return 0;
  }
  // The stage machine moves on in state 3 alone. States 1 and 2 just report, so polling faster or
  // slower does not skip a stage.
  switch (status) {
    case 0:
      Report(output, state, kIdle);
      RestoreServo(file);
      return 0;
    case 1:
      Report(output, state, kArming);
      return 0;
    case 2:
      Report(output, state,
             run.stage == 3                ? kGainSearch
             : MeasureStage(run.stage)     ? kMeasuring
             : EvaluationStage(run.stage)  ? kEvaluating
                                           : kFailed);
      return 0;
    case 3:
      return IdleStep(file, output, state);
    default:
      return Failed(file, output, state, LogFailure(kSrcMeasure, __LINE__, 1));
  }
}

std::int32_t StopVla(ATS_HANDLE file, const char*, char*, char*) {
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  state->stop_request = kStopRequested;
  state->result_size = 0;
  RunVariables& run = Module().run;
  // Nothing is put back in these stages; at 20 an earlier stop has already tried, so a second
  // STOP_VLA returns 0 without writing again.
  if (run.stage == 0 || run.stage == 1 || run.stage == 2 || run.stage == kStopped) return 0;
  // Set before the sampling is stopped and the parameters are written, so that even if a
  // write-back fails, later polls take the stopped branch and run no further step.
  run.stage = kStopped;
  Calls().smp_stop(file);
  // Kept rather than returned at once, so a failed servo restore does not prevent the saved sets
  // from being written. If both fail, the write-back's code is the one returned.
  const std::int32_t restored = RestoreServo(file);
  // A write-back that did not happen is not a stop: the caller learns of it
  // and the frame tries once more.
  const std::int32_t undone = WriteSavedSets(file);
  if (undone != 0) return undone;
  return restored == 0 ? 0 : LogFailure(kSrcMeasure, __LINE__, 1);
}

// Called by PluginClose while this open holds the NC. Stages 3 to 19 are the ones with work in
// progress. StopVla uses none of its text arguments, so null is fine, and its result is dropped
// because the close goes on regardless.
void StopUnfinishedRun(ATS_HANDLE file) {
  const std::int32_t stage = Module().run.stage;
  if (stage < 3 || stage > 19) return;
  StopVla(file, nullptr, nullptr, nullptr);
}

}  // namespace vlaopt

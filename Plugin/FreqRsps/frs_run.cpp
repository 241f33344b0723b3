// FRSOPT32's measurement: the excitation gain search (or its stored result),
// phase 1 and phase 2 of the excitation, the responses computed and the
// result text made, in the common routines' order; every end, failure and
// stop writes the servo parameters back and stops the sampling.

#include <cstdio>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/atsif_adjust.h"
#include "atsif/atsif_sampling.h"
#include "frs_words.h"

namespace frsopt {

namespace {

// Drives the measurement as a chain of stages that moves only when the caller polls. StartFrs
// begins the gain search, or goes straight to phase 1 when a stored gain fits, and each
// GetFrsStatus call that finds the sampling idle takes one step through Step. The stage in the
// shared record is the single source for progress, for refusing a second start and for releasing
// the result. Paths that end a run go through EndRun, while the stage itself is set by its
// callers.
constexpr std::int32_t kNoState = 2;
constexpr std::int32_t kBadInput = 4;
constexpr std::int32_t kRunUnderWay = 36;
constexpr std::int32_t kNoResult = 51;
constexpr std::uint32_t kPollPauseMs = 500;
constexpr char kSource[] = "frsMeasure";

// The numbers leave this file: they are reported as PO2, and the entry points and the setting
// words compare the stage with plain 1, 3 and 5. Renumbering must be done in all those places.
enum Stage : std::int32_t { kIdle = 0, kGainSearch = 1, kPhaseOne = 2, kPhaseTwo = 3, kFinished = 5 };

std::int32_t Failure(int line, std::int32_t code) {
  atscErrorCheckLog(kSource, line, static_cast<std::uint32_t>(code));
  return code;
}

// A fixed figure for each stage, not a measured share of the work.
std::int32_t PercentOf(std::int32_t stage) {
  switch (stage) {
    case kGainSearch: return 20;
    case kPhaseOne: return 50;
    case kPhaseTwo: return 80;
    case kFinished: return 100;
    default: return 0;
  }
}

// Phase 1, for example, gives "PO1=50&PO2=2". The caller's buffer must hold 256 bytes.
void Report(char* output, const FrsPluginState& state) {
  std::snprintf(output, 256, "PO1=%d&PO2=%d", PercentOf(state.stage), state.stage);
}

// Set-up, the servo parameters saved and lowered, and phase 1 started.
std::int32_t StartPhases(ATS_HANDLE file, FrsPluginState* state) {
  // A shake amplitude of the user's own replaces the one the search found.
  if (state->amplitude > 0) state->msig_gain = state->amplitude;
  if (atscSyncSetFreqRspsMeasureInfo(file) != 1) return Failure(__LINE__, 1);
  if (atscSetFreqParams(file) != 1) return Failure(__LINE__, 1);
  // Saved before the measurement starts, so that EndRun has the user's values to write back.
  if (const int rc = atscSyncSaveServoParams(file); rc != 0) return rc;
  if (const int rc = atscSyncStartMeasurement(file, 1); rc != 0) return rc;
  // Reached only when the start succeeded; after a failure the old stage remains and the caller
  // cleans up.
  state->stage = kPhaseOne;
  return 0;
}

// Codes with which phase 2 may end and still count as finished; any other nonzero code discards
// the run.
bool EndsWithACondition(std::int32_t code) { return code == 27 || (code >= 79 && code <= 82); }

// The step of a poll that finds the sampling idle.
std::int32_t Step(ATS_HANDLE file, FrsPluginState* state) {
  switch (state->stage) {
    case kGainSearch:
      if (const int rc = atscGainTuningGetSampledData(file); rc != 0) return rc;
      // The search is not done yet: the stage stays, and a later poll tries again.
      if (state->tuning_state != 3) return 0;
      return StartPhases(file, state);
    case kPhaseOne:
      if (const int rc = atscExecMeasurement(file); rc != 0) return rc;
      state->stage = kPhaseTwo;
      return 0;
    case kPhaseTwo: {
      const int rc = atscEndMeasurement(file);
      if (rc != 0 && !EndsWithACondition(rc)) return rc;
      // A text size that cannot be computed does not fail the run; the result just counts as
      // empty.
      if (atscSyncCalcOutDataSize(file) != 1) state->result_size = 0;
      // The write-back comes before the finished stage. If it fails, the stage is still phase 2,
      // so GetFrsStatus treats the step as a failure and resets to idle.
      if (EndRun(file, state) != 0) return Failure(__LINE__, 1);
      state->stage = kFinished;
      return rc;
    }
    default:
      return Failure(__LINE__, 1);
  }
}

}  // namespace

// Sampling stops before the parameters are written back, and the write-back alone decides the
// return value.
std::int32_t EndRun(ATS_HANDLE file, FrsPluginState*) {
  atsifSmpStop(file);
  return atscSyncRestoreServoParams(file) == 0 ? 0 : 1;
}

std::int32_t StartFrs(ATS_HANDLE file, const char*, char*, char*) {
  FrsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (state->stage >= kGainSearch && state->stage <= kPhaseTwo) return kRunUnderWay;
  // The common routines start from their initial values; the setting stays.
  const FrsPluginState setting = *state;
  if (atscInitializeVariable(file) != 1) return Failure(__LINE__, 1);
  state->system = setting.system;
  state->axis = setting.axis;
  state->level = setting.level;
  state->amplitude = setting.amplitude;
  state->partner_system = setting.partner_system;
  state->partner_axis = setting.partner_axis;
  state->tandem_mode = setting.tandem_mode;
  state->result_size = 0;
  state->stage = kIdle;
  if (const int rc = atscPreCheckMeasureStart(file); rc != 0) return rc;
  std::int32_t serial = 0;
  if (const std::int32_t rc = atsifCnvSysAxToAllSrlAx(file, state->system, state->axis, &serial); rc != 0)
    return atscConvertAtsifErr(rc);
  char stored = 0;
  // For a different level, stored stays 0 and the gain search runs again.
  if (atscIsSameLevel(file, state->system, state->axis, state->level) == 1) {
    if (const int rc = atscGetGainTuningConfigure(serial, &stored); rc != 0) return rc;
  }
  if (stored == 0) {
    if (const int rc = atscGainTuningMain(file); rc != 0) return rc;
    state->stage = kGainSearch;
    return 0;
  }
  if (const int rc = atscGetGainTuningData(file); rc != 0) return rc;
  if (const std::int32_t rc = atsifAtsStartAdjust(file); rc != 0) return atscConvertAtsifErr(rc);
  // Marks the search as done, since this path skips it; the stage goes from idle directly to phase
  // 1.
  state->tuning_state = 3;
  return StartPhases(file, state);
}

std::int32_t GetFrsStatus(ATS_HANDLE file, const char*, char* output, char*) {
  if (output == nullptr) return kBadInput;
  FrsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  // Idle and finished answer at once, without the pause or a call to the NC.
  if (state->stage < kGainSearch || state->stage > kPhaseTwo) {
    Report(output, *state);
    return 0;
  }
  // Paces the caller's polling: each poll during a run blocks for half a second.
  atscWrapSleep(kPollPauseMs);
  std::int32_t status = -1;
  if (const std::int32_t rc = atsifGetSmpStatus(file, &status); rc != 0) return atscConvertAtsifErr(rc);
  if (status != 3) {
    Report(output, *state);
    return 0;
  }
  const std::int32_t rc = Step(file, state);
  // A condition code arrives with the stage already finished and keeps its result: code 27 reports
  // "PO1=100&PO2=5" and is returned, and the next poll returns 0.
  if (rc != 0 && state->stage != kFinished) {
    EndRun(file, state);
    state->stage = kIdle;
    state->result_size = 0;
    return rc;
  }
  Report(output, *state);
  return rc;  // 0, or the condition a finished measurement ended with
}

std::int32_t StopFrs(ATS_HANDLE file, const char*, char*, char*) {
  FrsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (state->stage < kGainSearch || state->stage > kPhaseTwo) return 0;
  // Set before EndRun, so the run is over for later calls even if the write-back fails.
  state->stage = kIdle;
  state->result_size = 0;
  return EndRun(file, state) == 0 ? 0 : Failure(__LINE__, 1);
}

std::int32_t GetFrsSmpSize(ATS_HANDLE file, const char*, char* output, char*) {
  FrsPluginState* state = StateOf(file);
  if (state == nullptr) {
    if (output != nullptr) std::snprintf(output, 256, "PO1=0");
    return kNoState;
  }
  if (output == nullptr) return kBadInput;
  // Computed anew on each call, and only for a finished run; otherwise the answer is "PO1=0" with
  // code 51.
  const std::int32_t size = state->stage == kFinished && atscSyncCalcOutDataSize(file) == 1 ? state->result_size : 0;
  std::snprintf(output, 256, "PO1=%d", size);
  return size > 0 ? 0 : kNoResult;
}

}  // namespace frsopt

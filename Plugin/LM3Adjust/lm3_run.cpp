/*
 * Runs the adjustment as a state machine that moves on only when the host polls. StartLm3 checks
 * the NC, saves the parameters, switches compensation off and starts the first program; each
 * GetLm3Status call then checks the NC again and does one small piece of work. Phase 1 measures
 * and fits, phase 2 measures again with LMC1 stepped, phase 3 writes the outcome, phase 4 measures
 * once more and phase 5 closes the run. The position is kept in the state record, the samples and
 * the fit in Lm3Module. StopRun and FailRun switch compensation on and write the parameters back.
 */
#include "lm3_run.h"

#include <cstdio>
#include <cstring>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_param.h"
#include "atsCommon/atsc_run_journal.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/atsif_adjust.h"
#include "atsif/atsif_sampling.h"
#include "atsif/atsif_trigger.h"
#include "lm3_module.h"
#include "lm3_params.h"

namespace lm3opt {

namespace {

constexpr std::int32_t kNoState = 2;
constexpr std::int32_t kFailedStep = 1;
constexpr std::int32_t kDoorOpen = 55, kNotReady = 38, kNotExecReady = 17, kSystemRefused = 18;
constexpr std::int32_t kAlarm1 = 56, kAlarm2 = 57;
constexpr std::int32_t kOperationDone = 2;
constexpr int kChannelsRead = 6;
// The sampled channels of each axis: position, speed and the third channel.
constexpr std::int32_t kChannelCodes[kChannelsRead] = {32, 16, 1, 32, 16, 1};

// Asked at the start and again before each polled step, so a door opened or an alarm raised during
// the run ends it at the next poll. The first refusal found decides the code; 0 means the run may
// go on.
std::int32_t NcChecks(ATS_HANDLE file, const Lm3PluginState& state) {
  std::int32_t door = 0;
  if (const std::int32_t code = atsifGetDoorOpenState(file, &door); code != 0) return Converted(code);
  if (door == 1) return kDoorOpen;
  char ready[2] = {};
  if (const std::int32_t code = atsifGetNcInfo(file, 0, 5, ready, kAtsifOutChar); code != 0) return Converted(code);
  if (ready[0] == 0) return kNotReady;
  for (int q = 0; q < 2; ++q) {
    std::int32_t item12 = 0;
    if (const std::int32_t code = atsifGetNcInfo(file, state.system[q], 12, &item12, kAtsifOutLong); code != 0)
      return Converted(code);
    // A system whose item 12 reads 1 skips the exec-ready question; the other system is still
    // asked.
    if (item12 == 1) continue;
    std::int32_t mode = 0;
    if (const std::int32_t code = atsifChkTuningExecReady(file, state.system[q], &mode); code != 0)
      return Converted(code);
    if (mode != 0) return kNotExecReady;
  }
  // Kept apart from the loop above so that both systems have passed the readiness question before
  // either can answer with kSystemRefused.
  for (int q = 0; q < 2; ++q) {
    std::int32_t item8 = 0;
    if (const std::int32_t code = atsifGetNcInfo(file, state.system[q], 8, &item8, kAtsifOutLong); code != 0)
      return Converted(code);
    if (item8 == 1) return kSystemRefused;
  }
  std::int16_t alarm = 0;
  if (const std::int32_t code = atsifGetNCAlarmState(file, state.system[0], &alarm); code != 0)
    return Converted(code);
  if (alarm == 1) return kAlarm1;
  if (alarm == 2) return kAlarm2;
  return 0;
}

// Starts the selected program; the NC interface leaves the cycle start to
// the operator on the first start of an adjustment (and on the first after
// a reconnect), which the state keeps.
std::int32_t ProgramStart(ATS_HANDLE file, Lm3PluginState& state) {
  std::int32_t started = 0;
  const std::int32_t code = atsifNcProgramStart(file, &started);
  // Written anew at each start, and cleared when the start fails, so MeasurementStep judges only
  // by the program started last.
  state.operator_start = code == 0 && started == 1 ? 1 : 0;
  return Converted(code);
}

// Targets a program's part system, selects the program and starts it.
std::int32_t StartProgram(ATS_HANDLE file, Lm3PluginState& state, int k) {
  // k counts from 0: programs 0 and 2 come through here and run unsampled, programs 1 and 3 go
  // through SampledRun.
  const Lm3TestProgram& p = state.program[k];
  std::int32_t system = p.system, axis = state.axis[0];
  if (const std::int32_t code = atsifSetTargetSysAx(file, &system, &axis); code != 0) return Converted(code);
  if (const std::int32_t code = atsifSelectExecPrg(file, p.system, p.name); code != 0) return Converted(code);
  return ProgramStart(file, state);
}

// 0 done, -1 not yet, else the failure. The NC is given 100 ms before it
// is asked: a program started in this instant has not yet cleared the "has
// run" word of the program before it.
std::int32_t WaitProgram(ATS_HANDLE file) {
  atscWrapSleep(100);
  std::int32_t check = 0;
  if (const std::int32_t code = atsifGetATOPCheck(file, &check); code != 0) return Converted(code);
  // Both answers are needed. While the sampling status is not 0 the step counts as not done, even
  // if the program has finished, and the next poll asks again.
  if (check == kOperationDone) {
    std::int32_t sampling = 0;
    if (const std::int32_t code = atsifGetATSmpStatus(file, &sampling); code != 0) return Converted(code);
    if (sampling == 0) return 0;
  }
  return -1;
}

// Sampling is configured, given its trigger and made ready before the program is selected and
// started. With the start any earlier, the program could be moving before the sampling is ready
// for it.
std::int32_t SampledRun(ATS_HANDLE file, Lm3PluginState& state, int k) {
  std::int32_t systems[kChannelsRead], axes[kChannelsRead];
  for (int c = 0; c < kChannelsRead; ++c) {
    // c / 3 gives axis 1 for channels 0..2 and axis 2 for 3..5, in step with kChannelCodes.
    // ReadSet puts channel c into row 1 + c, so the two positions land in rows 1 and 4.
    systems[c] = state.system[c / 3];
    axes[c] = state.axis[c / 3];
  }
  // Both sampled programs use the larger of their two values, so the two sets are recorded with
  // one and the same configuration: 2 and 5 give 5 for both.
  const double value = state.program[1].sampling_value > state.program[3].sampling_value
                           ? state.program[1].sampling_value
                           : state.program[3].sampling_value;
  if (const std::int32_t code = atsifSetSmpConfigForLm3(file, systems, axes, kChannelCodes, kChannelsRead, value);
      code != 0)
    return Converted(code);
  const Lm3TestProgram& p = state.program[k];
  std::int32_t system = p.system, axis = state.axis[0];
  if (const std::int32_t code = atsifSetTargetSysAx(file, &system, &axis); code != 0) return Converted(code);
  if (const std::int32_t code = atsifSetSmpTrigger(file, 0, 0, 0, "", p.system); code != 0) return Converted(code);
  if (const std::int32_t code = atsifSmpReadyToStart(file, 0.0); code != 0) return Converted(code);
  if (const std::int32_t code = atsifSelectExecPrg(file, p.system, p.name); code != 0) return Converted(code);
  return ProgramStart(file, state);
}

// Reads the NC's sampling file into set `s`: row 0 the time in seconds,
// rows 1..6 the channels.
std::int32_t ReadSet(ATS_HANDLE file, Lm3PluginState& state, int s) {
  Module& m = Lm3Module();
  // The NC's file comes over before its rows can be counted and read.
  if (const std::int32_t code = atsifGetSmpFile(file); code != 0) return Converted(code);
  const std::int32_t lines = atsifGetCHSmpDataLine(file);
  AtsifSmpFileStat stat{};
  if (const std::int32_t code = atsifStatSmpFile(file, 0, &stat); code != 0) return Converted(code);
  // Kept in the state because the measurement text needs the line count and the period long after
  // this step.
  state.set[s].lines = lines;
  state.set[s].period_ms = stat.dPeriod;
  atscLog("lm3Measure", __LINE__, "set %d: %d lines, period %f ms\n", s + 1, lines, stat.dPeriod);
  // An empty recording is refused before the file is opened, so there is no handle to close on
  // this path.
  if (lines <= 0) return kFailedStep;
  std::int32_t handle = -1;
  if (const std::int32_t code = atsifOpenSmpFile(file, &handle); code != 0) return Converted(code);
  CMatrix& set = m.sets[s];
  // From here on a failure goes into `result` instead of returning at once, so that the file is
  // closed on every path.
  std::int32_t result = set.ReNew(7, lines) == 1 ? 0 : kFailedStep;
  std::int32_t row = 0;
  while (result == 0 && row < lines) {
    double values[kChannelsRead] = {};
    std::int32_t count = 0;
    if (const std::int32_t code = atsifReadSmpFileDouble(file, handle, values, kChannelsRead, &count); code != 0) {
      result = Converted(code);
      break;
    }
    if (count == 0) break;
    // Milliseconds to seconds: row 500 at a period of 0.5 ms stands at 0.25 s. With a period of 0
    // the whole time row is 0.
    set[0][row] = stat.dPeriod != 0 ? row * stat.dPeriod / 1000 : 0;
    for (int c = 0; c < kChannelsRead; ++c) set[1 + c][row] = values[c];
    ++row;
  }
  atsifCloseSmpFile(file, handle);
  if (result != 0) return result;
  if (row < lines) {
    // A file shorter than its line count: keep what was read.
    CMatrix read(7, row > 0 ? row : 1);
    // Only the filled columns are copied, so the matrix and the stored line count agree again.
    // With no row read the matrix keeps one column, the count is 0 and the step fails.
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < row; ++c) read[r][c] = set[r][c];
    set = read;
    state.set[s].lines = row;
    if (row == 0) return kFailedStep;
  }
  return 0;
}

// Sampling must be stopped and the ownership released before ReadSet fetches the file; a failure
// of either leaves the set unread.
std::int32_t EndSampling(ATS_HANDLE file, Lm3PluginState& state, int s) {
  if (const std::int32_t code = atsifSmpStop(file); code != 0) return Converted(code);
  if (const std::int32_t code = atsifReleaseTran(file); code != 0) return Converted(code);
  return ReadSet(file, state, s);
}

// One measurement step; -1 when a wait step is not done yet.
std::int32_t RunStep(ATS_HANDLE file, Lm3PluginState& state) {
  // Steps 1 to 5 are one half: start program 0, wait, start program 1 with sampling, wait, read
  // the first set. Steps 6 to 10 do the same with programs 2 and 3 and the second set, and step 10
  // also reads the parameter results.
  switch (state.measurement_step) {
    case 1: return StartProgram(file, state, 0);
    case 2: case 4: case 7: case 9: return WaitProgram(file);
    case 3: return SampledRun(file, state, 1);
    case 5: return EndSampling(file, state, 0);
    case 6: return StartProgram(file, state, 2);
    case 8: return SampledRun(file, state, 3);
    case 10: {
      if (const std::int32_t code = EndSampling(file, state, 1); code != 0) return code;
      return ReadResults(file, state);
    }
    default: return kFailedStep;
  }
}

// A wait that is not over returns 0 without moving the counter, so the next poll repeats the same
// step. Other failures all become kFailedStep, whatever code RunStep gave.
std::int32_t MeasurementStep(ATS_HANDLE file, Lm3PluginState& state) {
  const std::int32_t code = RunStep(file, state);
  if (code == -1) return 0;
  if (code != 0) return kFailedStep;
  const int done = state.measurement_step;
  // Five of the ten steps count towards the progress; the divisor in StartLm3 is built on that
  // number.
  if (done == 3 || done == 4 || done == 8 || done == 9 || done == 10) state.percent += state.percent_step;
  const int next = ++state.measurement_step;
  // A wait step after a start that the operator's cycle start must give.
  const bool operator_wait = (next == 2 || next == 4 || next == 7 || next == 9) && state.operator_start == 1;
  // The status tells what the next poll will do, not what was just done: after step 4 `next` is 5
  // and the host sees kReadingData.
  state.status = next == 5 || next == 10                           ? kReadingData
                 : next == 11                                      ? kEvaluating
                 : (next == 2 && state.phase == 1) || operator_wait ? kWaitingFirst
                                                                   : kProgramsRunning;
  return 0;
}

// One calculation a poll, in a fixed order: the steps hand their findings on through m.fit, and
// ReversalWindows and ModelFit are given nothing else to work from.
std::int32_t ProcessingStep(ATS_HANDLE file, Lm3PluginState& state) {
  Module& m = Lm3Module();
  switch (state.processing_step) {
    case 1: return SpeedPeaks(m.sets, m.fit);
    case 2: return FrictionFit(m.sets, atsifGetAtsCycle(file), m.fit);
    case 3: return ReversalSegments(m.sets, m.fit);
    case 4: return ReversalWindows(m.fit, true);
    case 5: return ModelFit(m.fit);
    case 6: return ParameterValues(file);
    case 7: return WriteResults(file, state);
    default: return kFailedStep;
  }
}

// The shorter evaluation after a refinement measurement: the segments and windows are found again
// and the spread judged, but no new model is fitted and no parameter is written here.
std::int32_t RefinementStep(Lm3PluginState& state) {
  Module& m = Lm3Module();
  switch (state.processing_step) {
    case 1: return ReversalSegments(m.sets, m.fit);
    case 2: return ReversalWindows(m.fit, false);
    case 3: EvaluateSpread(state); return 0;
    default: return kFailedStep;
  }
}

// Setting refine makes the next pass of phase 2 step LMC1 before it measures.
void RestartSteps(Lm3PluginState& state) {
  state.measurement_step = 1;
  state.processing_step = 1;
  state.refine = 1;
}

// Processing steps 1 to 7 do the work. The eighth poll only moves the counter past 8 and changes
// the phase, so the evaluation counts as eight units of progress.
std::int32_t Phase1(ATS_HANDLE file, Lm3PluginState& state) {
  if (state.measurement_step < 11) return MeasurementStep(file, state);
  state.status = kEvaluating;
  if (state.processing_step <= 7) {
    if (const std::int32_t code = ProcessingStep(file, state); code != 0) return code;
  }
  ++state.processing_step;
  state.percent += state.percent_step;
  if (state.processing_step > 8) {
    // Without repeats the refinement is left out and the closing measurement of phase 4 follows
    // directly.
    state.phase = state.repeats > 0 ? 2 : 4;
    RestartSteps(state);
  }
  return 0;
}

std::int32_t Phase2(ATS_HANDLE file, Lm3PluginState& state) {
  // LMC1 is stepped once a pass, in the same poll that starts the pass's first program. Clearing
  // refine keeps the later polls of that pass from stepping it again.
  if (state.refine != 0) {
    if (const std::int32_t code = StepLmc1(file, state); code != 0) return code;
    state.refine = 0;
  }
  if (state.measurement_step < 11) return MeasurementStep(file, state);
  state.status = kEvaluating;
  if (const std::int32_t code = RefinementStep(state); code != 0) return code;
  ++state.processing_step;
  state.percent += state.percent_step;
  if (state.processing_step == 4) {
    RestartSteps(state);
    // Compared before it is counted up, so phase 2 runs repeats + 1 times: with repeats 2 the
    // passes end at 0, 1 and 2, and the third one leads to phase 3.
    if (state.pass >= state.repeats)
      state.phase = 3;
    else
      ++state.pass;
  }
  return 0;
}

std::int32_t Phases(ATS_HANDLE file, Lm3PluginState& state) {
  switch (state.phase) {
    case 1: return Phase1(file, state);
    case 2: return Phase2(file, state);
    case 3: {
      if (const std::int32_t code = WriteResults(file, state); code != 0) return code;
      state.phase = 4;
      state.refine = 0;
      return 0;
    }
    case 4:
      if (state.measurement_step < 11) return MeasurementStep(file, state);
      // Falls through so that the poll that finds the measurement complete also closes the run.
      state.phase = 5;
      [[fallthrough]];
    case 5:
      // Compensation comes on before the record of the parameter writes is dropped: if the switch
      // fails, the run still goes through FailRun and its write-back.
      if (const std::int32_t code = atsifSetMachineCompSts(file, 1); code != 0) return Converted(code);
      // The adjusted values are the run's result: nothing left to put back.
      tunecmn::ForgetParamWrites(file);
      state.percent = 100;
      state.status = kFinished;
      return 0;
    case 6:
      state.percent = 0;
      state.status = kFinished;
      return 0;
    default: return kFailedStep;
  }
}

// A failed run: sampling stopped, machine compensation on, status -1 and
// the saved parameters written back.
void FailRun(ATS_HANDLE file, Lm3PluginState& state) {
  // The return codes are passed over on purpose of the sequence: one call that fails must not keep
  // the later ones from being tried.
  atsifSmpStop(file);
  atsifSetMachineCompSts(file, 1);
  // kFailed lies outside the range of RunActive, so a later stop or close does not stop the run
  // again, and later polls only report.
  state.status = kFailed;
  WriteBackParams(file, state);
}

void Report(const Lm3PluginState& state, char* output) {
  if (output == nullptr) return;
  // The progress is cut to a whole number: 5.26 is reported as 5.
  std::snprintf(output, kAtscErrorTextSize, "PO1=%ld&PO2=%ld", static_cast<long>(state.percent),
                static_cast<long>(state.status));
}

}  // namespace

void StopRun(ATS_HANDLE file, Lm3PluginState& state) {
  // Status 6 ends RunActive at once, and phase 6 lets the next poll report kFinished without any
  // question to the NC.
  state.status = kStopped;
  state.phase = 6;
  atsifSmpStop(file);
  atsifReleaseTran(file);
  atsifSetMachineCompSts(file, 1);
  WriteBackParams(file, state);
}

std::int32_t StartLm3(ATS_HANDLE file, const char* /*input*/, char* /*output*/, char* /*error*/) {
  Lm3PluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  // The measurement runs with the machine compensation off: an NC type
  // without its switch is refused before anything is written.
  std::int16_t switchable = 0;
  if (const std::int32_t code = atsifGetSupportStatus(file, 9, &switchable); code != 0) return Converted(code);
  if (switchable == 0) return ATS_ERR_NO_MACHINE_COMP_SWITCH;
  atsifReleaseTran(file);
  // Settings must have been accepted by SetLm3Setting; a rejected set leaves this at 0.
  if (state->set_accepted != 1) return 1;
  // What a killed run left on the NC goes back first, so that it is never
  // taken as this run's values before; a journal that cannot be settled
  // stops the run before it changes anything.
  if (const std::int32_t code = tunecmn::SettleJournalsOfGoneRuns(file); code != 0) return code;
  if (const std::int32_t code = NcChecks(file, *state); code != 0) return code;
  if (const std::int32_t code = atsifSmpManualEnd(file); code != 0) return Converted(code);
  if (const std::int32_t code = atsifAtsStartAdjust(file); code != 0) return Converted(code);
  // Each program is selected once as a trial, so one that cannot be selected stops the start
  // before a parameter is saved or changed.
  for (const Lm3TestProgram& p : state->program)
    if (const std::int32_t code = atsifSelectExecPrg(file, p.system, p.name); code != 0) return Converted(code);
  // Cleared first so that values saved for an earlier run are not counted as this run's.
  state->saved = 0;
  if (const std::int32_t code = SaveParams(file, *state); code != 0) return code;

  bool compensation_off = false;
  auto failed = [&](std::int32_t code) {
    // Whatever was switched off for the measurement comes back.
    if (compensation_off) atsifSetMachineCompSts(file, 1);
    WriteBackParams(file, *state);
    return code;
  };
  if (const std::int32_t code = CompensationOff(file, *state); code != 0) return failed(code);
  // Set before the switch is tried, so a switch that reports a failure is still followed by
  // switching on. When CompensationOff itself fails, the machine compensation has not been touched
  // and only the parameters go back.
  compensation_off = true;
  if (const std::int32_t code = atsifSetMachineCompSts(file, 0); code != 0) return failed(Converted(code));
  Module& m = Lm3Module();
  ResetFit(m.fit, state->repeats, state->write_tof == 1);
  state->measurement_step = 1;
  state->phase = 1;
  // Step 1 is run directly and not through MeasurementStep, so that the caller gets the real
  // failure code. The polls therefore begin at step 2.
  if (const std::int32_t code = RunStep(file, *state); code != 0) {
    atsifReleaseTran(file);
    return failed(code);
  }
  // Units of progress: 1 for the start, 5 for the first measurement, 8 for its evaluation and 5
  // for the closing measurement make 19. Each pass of phase 2 adds 5 + 3, and there are repeats +
  // 1 passes: repeats 2 gives 19 + 24 = 43 units of about 2.33 percent.
  const int d = state->repeats > 0 ? 8 * state->repeats + 8 : 0;
  state->percent_step = 100.0 / (19 + d);
  state->percent = state->percent_step;
  state->measurement_step = 2;
  state->processing_step = 1;
  // Set only once everything above has succeeded; from here RunActive holds and the polls drive
  // the run.
  state->status = kWaitingFirst;
  state->pass = 0;
  state->refine = 0;
  state->text_size = 0;
  // The text stream goes back to its beginning, so the next finished run is read from its first
  // header.
  state->read_state = 0;
  state->line_index = 0;
  state->pending_at = state->pending_length = 0;
  std::memset(state->results, 0, sizeof state->results);
  return 0;
}

std::int32_t GetLm3Status(ATS_HANDLE file, const char* /*input*/, char* output, char* /*error*/) {
  Lm3PluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  // A run that is over is only reported; the NC is not asked. kStopped is not among these, since
  // the phase 6 branch below turns it into kFinished.
  if (state->status == kIdle || state->status == kFinished || state->status == kFailed) {
    Report(*state, output);
    return 0;
  }
  if (state->phase == 6) {
    state->percent = 0;
    state->status = kFinished;
    Report(*state, output);
    return 0;
  }
  if (const std::int32_t code = NcChecks(file, *state); code != 0) {
    FailRun(file, *state);
    Report(*state, output);
    return code;
  }
  // The output carries the failed status as well as the code being returned, so the host learns of
  // the failure either way.
  if (const std::int32_t code = Phases(file, *state); code != 0) {
    FailRun(file, *state);
    Report(*state, output);
    return code;
  }
  Report(*state, output);
  return 0;
}

std::int32_t StopLm3(ATS_HANDLE file, const char* /*input*/, char* /*output*/, char* /*error*/) {
  Lm3PluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (!RunActive(*state)) return 0;
  StopRun(file, *state);
  return 0;
}

}  // namespace lm3opt

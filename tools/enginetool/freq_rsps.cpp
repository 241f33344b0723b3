/*
 * Measures the frequency response of one axis and writes the result as text. RunFreqRsps checks
 * the options and prepares the outputs before it touches the NC, then opens a Measurement, fills
 * in the plug-in data of its file and runs SearchGain, Measure and WriteResult in that order.
 * These steps share their state through the file handle, and each returns an exit code, where
 * anything but kExitOk ends the run. Whichever way it ends, the Measurement's destructor does the
 * cleaning up.
 */
#include "freq_rsps.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_freq_rsps_fields.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/atsif_adjust.h"
#include "atsif/atsif_sampling.h"
#include "enginecli/interrupt.h"
#include "engine_codes.h"
#include "platform/file_replacement.h"
#include "platform/numbers.h"

namespace enginetool {
namespace {

// Both the pause between two status queries and the amount WaitSampled adds to its count for each
// of them.
constexpr std::uint32_t kPollMs = 50;
// An excitation of 2,048 records at the slowest phase lasts under 4 s.
constexpr std::uint32_t kLongestRunMs = 60000;
// Applies only while the sampling is still in the armed state; in other states the longer limit
// counts.
constexpr std::uint32_t kLongestArmedMs = 10000;
constexpr std::int32_t kSmpFinished = 3, kSmpArmed = 1;

// Stage lines go to standard error and only to a terminal, so they never mix with a result on
// standard output.
void Progress(const char* stage) {
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "fr: %s\n", stage);
}

// The "FreqRsps" file of the measurement, holding the NC lock. Its end,
// on every way out, writes the lowered servo parameters back, stops the
// sampling and gives the NC back.
class Measurement {
 public:
  // Does not throw on failure: the caller must check result() before using file().
  explicit Measurement(ATS_HANDLE device) {
    std::int32_t error = 0;
    file_ = dvOpenFile(device, "FreqRsps", nullptr, &error);
    if (file_ == 0) return;
    lock_ = atsifMutexLock(file_);
  }
  ~Measurement() {
    if (file_ == 0) return;
    // The NC is touched only if the lock was obtained. The unlock comes last, so that the
    // restoring and stopping still happen under the lock.
    if (lock_ == 0) {
      atscSyncRestoreServoParams(file_);
      atsifSmpManualEnd(file_);
      atsifSmpStop(file_);
      atsifMutexUnlock(file_);
    }
    // Needs the open file, so it precedes the close; it runs without the lock too.
    atscDeleteFreqRspsMatrixData(file_);
    dvCloseFile(file_);
  }
  // A copy would restore, unlock and close the same handle a second time.
  Measurement(const Measurement&) = delete;
  Measurement& operator=(const Measurement&) = delete;

  ATS_HANDLE file() const { return file_; }
  // 2 is already an engine code, while the lock's result is an atsif code, which is why the caller
  // converts only the latter.
  std::int32_t result() const { return file_ == 0 ? 2 : lock_; }

 private:
  ATS_HANDLE file_ = 0;
  // Starts nonzero so that the lock counts as not held until atsifMutexLock has returned 0.
  std::int32_t lock_ = 1;
};

int Interrupted() {
  std::printf("interrupted\n");
  return cli::kExitFailure;
}

// Waits until the NC has sampled the excitation. Exit code.
int WaitSampled(ATS_HANDLE file) {
  // Counts the pauses asked for, not clock time, so the real wait is somewhat longer. A sampling
  // that stays armed is given up after 10000 / 50 = 200 pauses, and the message then says 10 s.
  for (std::uint32_t waited = 0;; waited += kPollMs) {
    std::int32_t state = 0;
    if (const std::int32_t rc = atsifGetSmpStatus(file, &state); rc != 0) {
      std::printf("atsif result %d\n", rc);
      return cli::kExitFailure;
    }
    // Tested before the limits, so a sampling that finishes during the last pause still succeeds.
    if (state == kSmpFinished) return cli::kExitOk;
    if ((state == kSmpArmed && waited >= kLongestArmedMs) || waited >= kLongestRunMs) {
      std::printf("the excitation did not end within %u s\n", waited / 1000);
      return cli::kExitFailure;
    }
    // A false result is taken as an interruption; returning lets the Measurement clean up.
    if (!enginecli::Poll(kPollMs)) return Interrupted();
  }
}

// The phase's records as the NC's file gives them: "t_ms,ch1,ch2", then
// per record the index times the period and the first two values.
int WriteSamples(const cli::CommandLine& line, ATS_HANDLE file, const std::filesystem::path& path) {
  AtsifSmpFileStat stat = {};
  std::int32_t smp = -1;
  if (const std::int32_t rc = atsifOpenSmpFile(file, &smp); rc != 0) return EngineFailure(atscConvertAtsifErr(rc));
  // An error here is not returned at once: it keeps the loop from running, and the sampling file
  // is closed before the code is reported.
  std::int32_t rc = atsifStatSmpFile(file, 0, &stat);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    atsifCloseSmpFile(file, smp);
    return line.Failure("cannot write " + path.string());
  }
  out << "t_ms,ch1,ch2\n";
  for (std::int64_t i = 0; rc == 0; ++i) {
    double v[8] = {};
    std::int32_t count = 0;
    // A count of 0 without an error is the end of the records.
    rc = atsifReadSmpFileDouble(file, smp, v, 8, &count);
    if (rc != 0 || count == 0) break;
    // With a period of 0.5, the third record (i = 2) gets the time 1. 17 significant digits let
    // each double be read back exactly, and a record with one value gets 0 as ch2.
    out << platform::FormatC("%.17g,%.17g,%.17g\n", static_cast<double>(i) * stat.dPeriod, v[0], count > 1 ? v[1] : 0.0);
  }
  atsifCloseSmpFile(file, smp);
  if (rc != 0) return EngineFailure(atscConvertAtsifErr(rc));
  // Buffered output may fail only when flushed, and an earlier write error still shows here as
  // well.
  if (!out.flush()) return line.Failure("cannot write " + path.string());
  return cli::kExitOk;
}

// The search for the excitation gain: rounds until the gain is found.
int SearchGain(ATS_HANDLE file) {
  Progress("excitation gain search");
  if (const std::int32_t rc = atscGainTuningMain(file); rc != 0) return EngineFailure(rc);
  // The first excitation of an adjustment waits for the operator's cycle start.
  if (const std::int32_t rc = atsifCycleStart(file); rc != 0) return EngineFailure(atscConvertAtsifErr(rc));
  // Fetched once but read anew each round, as the state changes with the calls below.
  const auto* f = static_cast<const tunecmn::PluginFields*>(dvGetPluginData(file));
  // Has no round limit of its own: it ends with state 3, a nonzero engine result or a failed wait.
  for (;;) {
    if (const int exit = WaitSampled(file); exit != cli::kExitOk) return exit;
    if (const std::int32_t rc = atscGainTuningGetSampledData(file); rc != 0) return EngineFailure(rc);
    if (f->nTuningState == 3) {
      if (isatty(STDERR_FILENO))
        std::fprintf(stderr, "fr: excitation gain %d after %d rounds\n", f->nMsigGain, f->nMeasureState);
      return cli::kExitOk;
    }
  }
}

int Measure(const cli::CommandLine& line, ATS_HANDLE file, const std::optional<std::filesystem::path>& samples) {
  // This call and the next return 1 for success, unlike the calls below, where 0 is success.
  if (atscSyncSetFreqRspsMeasureInfo(file) != 1) return EngineFailure(1);
  if (atscSetFreqParams(file) != 1) return EngineFailure(1);
  // Must precede the measurement, since the destructor's restore depends on the values saved here.
  if (const std::int32_t rc = atscSyncSaveServoParams(file); rc != 0) return EngineFailure(rc);
  Progress("phase 1");
  if (const std::int32_t rc = atscSyncStartMeasurement(file, 1); rc != 0) return EngineFailure(rc);
  if (const int exit = WaitSampled(file); exit != cli::kExitOk) return exit;
  // The sampling file is opened without naming a phase, so phase 1 has to be written out before
  // phase 2 starts.
  if (samples) {
    if (const int exit = WriteSamples(line, file, *samples / "phase1.csv"); exit != cli::kExitOk) return exit;
  }
  Progress("phase 2");
  if (const std::int32_t rc = atscExecMeasurement(file); rc != 0) return EngineFailure(rc);
  if (const int exit = WaitSampled(file); exit != cli::kExitOk) return exit;
  if (samples) {
    if (const int exit = WriteSamples(line, file, *samples / "phase2.csv"); exit != cli::kExitOk) return exit;
  }
  if (const std::int32_t rc = atscEndMeasurement(file); rc != 0) return EngineFailure(rc);
  return cli::kExitOk;
}

// The result stream to FILE (its replacement made before the measurement,
// so that a FILE that cannot be written fails before the NC is touched) or
// standard output.
int WriteResult(const cli::CommandLine& line, ATS_HANDLE file, platform::FileReplacement* copy) {
  // Comes before the first read of the result, and like the read it returns 1 for success.
  if (atscSyncCalcOutDataSize(file) != 1) return EngineFailure(1);
  std::string text;
  for (;;) {
    char buffer[4096];
    std::int32_t read = 0;
    if (atscSyncReadOutData(file, buffer, sizeof buffer, &read) != 1) return EngineFailure(1);
    // The result's length is not known here, so reading goes on until a call succeeds with 0
    // bytes.
    if (read == 0) break;
    text.append(buffer, static_cast<std::size_t>(read));
  }
  if (copy == nullptr) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return cli::kExitOk;
  }
  // Safe to dereference because the caller passes a copy only when --out was given.
  const std::string out = *line.Value("out");
  if (const int error = copy->Write(text.data(), text.size()); error != 0)
    return line.Failure(out + ": " + cli::SystemErrorText(error));
  if (const int error = copy->Commit(); error != 0) return line.Failure(out + ": " + cli::SystemErrorText(error));
  return cli::kExitOk;
}

}  // namespace

int RunFreqRsps(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (args.size() != 1) return line.UsageError("fr takes no arguments: --axis NAME names the axis");
  const auto axis_name = line.Value("axis");
  if (!axis_name) return line.UsageError("fr needs --axis NAME (a display axis name such as $1-X)");
  const auto level = line.Integer("level", 1, 0, 5);
  if (!level) return cli::kExitUsage;
  std::optional<std::filesystem::path> samples;
  if (const auto dir = line.Value("samples")) {
    samples = *dir;
    // An existing folder is not an error, so earlier phase files in it are overwritten.
    std::error_code ec;
    std::filesystem::create_directories(*samples, ec);
    if (ec || !std::filesystem::is_directory(*samples)) return line.Failure("cannot make the folder " + *dir);
  }
  // The result replaces FILE only once it is whole; its new file is made first.
  std::optional<platform::FileReplacement> copy;
  if (const auto out = line.Value("out")) {
    copy.emplace(*out);
    if (copy->error() != 0) return line.Failure(*out + ": " + cli::SystemErrorText(copy->error()));
  }
  // The axis name is looked up on the NC, so the connection has to be set up first.
  if (const std::int32_t rc = atsifNcInit(device); rc != 0) return EngineFailure(atscConvertAtsifErr(rc));
  std::int32_t system = 0, axis = 0;
  if (atsifGetSysAxFromDispAxName(device, axis_name->c_str(), &system, &axis) != 0)
    return line.Failure("the NC has no axis " + *axis_name);

  // Declared before the Measurement and therefore destroyed after it: the watch is still in place
  // while the servo parameters are written back.
  enginecli::InterruptWatch watch;
  Measurement m(device);
  if (m.result() != 0) return EngineFailure(m.file() == 0 ? 2 : atscConvertAtsifErr(m.result()));
  const ATS_HANDLE file = m.file();
  // A device just opened starts without stored excitation gains.
  atscInitPluginData();
  // The axis, level and tandem fields are set after this call, so the initialisation cannot
  // replace them.
  if (atscInitializeVariable(file) != 1) return EngineFailure(2);
  auto* fields = static_cast<tunecmn::PluginFields*>(dvGetPluginData(file));
  fields->nSystem = system;
  fields->nAxis = axis;
  fields->nLevel = static_cast<std::int16_t>(*level);
  std::int32_t partner_system = -1, partner_axis = -1;
  char tandem = 0;
  // If the query fails or reports no tandem, the axis is measured alone.
  if (atscGetSyncroAxisInfo(device, system, axis, &partner_system, &partner_axis, &tandem) == 0 && tandem != 0) {
    // A tandem pair, the measured axis leading.
    fields->nPartnerSystem = partner_system;
    fields->nPartnerAxis = partner_axis;
    fields->bTandemMode = 1;
  }
  if (const std::int32_t rc = atscPreCheckMeasureStart(file); rc != 0) return EngineFailure(rc);
  if (const int exit = SearchGain(file); exit != cli::kExitOk) return exit;
  if (const int exit = Measure(line, file, samples); exit != cli::kExitOk) return exit;
  // Catches a signal that came after the last wait, so that no result is written for an
  // interrupted run.
  if (enginecli::Interrupted()) return Interrupted();
  // The result is read from the measurement's file, so this must happen while m still exists; m
  // cleans up after the return value is made.
  return WriteResult(line, file, copy ? &*copy : nullptr);
}

}  // namespace enginetool

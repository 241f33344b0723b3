#include "nc_run.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/atsif_adjust.h"
#include "atsif/atsif_sampling.h"
#include "atsif/atsif_trigger.h"
#include "cli/escape.h"
#include "enginecli/interrupt.h"
#include "platform/numbers.h"
#include "channel_arg.h"
#include "result.h"

namespace ncif {
namespace {

constexpr std::uint32_t kPollMs = 50;
// A program that runs longer than this is not waited for.
constexpr std::uint32_t kLongestProgramMs = 600000;
constexpr std::int32_t kCallerKindInput = 0, kCallerKindNone = 1;

using enginecli::InterruptWatch;

// Sleeps one poll; false once interrupted.
bool Poll() { return enginecli::Poll(kPollMs); }

// An interrupted run is a failure: said on stderr, as every other failure.
int Interrupted() {
  std::fprintf(stderr, "ncif: interrupted\n");
  return cli::kExitFailure;
}

// A plug-in handle that holds the NC lock; its end stops the sampling it
// may have started (with the drives' own) and gives the NC back.
class LockedRun {
 public:
  LockedRun(ATS_HANDLE device, const char* plugin) {
    std::int32_t error = 0;
    handle_ = dvOpenFile(device, plugin, nullptr, &error);
    if (handle_ == 0) return;
    lock_ = atsifMutexLock(handle_);
  }
  ~LockedRun() {
    if (handle_ == 0) return;
    if (lock_ == 0) {
      // The sampling plug-in's stop leaves a run by hand running: ended first.
      if (sampling_) {
        atsifSmpManualEnd(handle_);
        atsifSmpStop(handle_);
      }
      atsifMutexUnlock(handle_);
    }
    dvCloseFile(handle_);
  }
  LockedRun(const LockedRun&) = delete;
  LockedRun& operator=(const LockedRun&) = delete;

  ATS_HANDLE handle() const { return handle_; }
  // 0 when the handle was opened and holds the lock, else the failure.
  std::int32_t result() const { return handle_ == 0 ? kAtsifFailed : lock_; }
  void Sampling() { sampling_ = true; }

 private:
  ATS_HANDLE handle_ = 0;
  std::int32_t lock_ = kAtsifFailed;
  bool sampling_ = false;
};

// Selects the program for the system, marks the adjustment's start with
// the axis as its target and starts the program.
std::int32_t StartProgram(ATS_HANDLE h, std::int32_t system, std::int32_t axis, const std::string& name) {
  if (const std::int32_t rc = atsifSelectExecPrg(h, system, name.c_str()); rc != 0) return rc;
  if (const std::int32_t rc = atsifSetTargetSysAx(h, &system, &axis); rc != 0) return rc;
  atsifAtsStartAdjust(h);
  std::int32_t started = 0;
  if (const std::int32_t rc = atsifNcProgramStart(h, &started); rc != 0) return rc;
  // The first start of an adjustment leaves the cycle start to its caller.
  return started == 1 ? atsifCycleStart(h) : kAtsifOk;
}

// Waits until the system's program has run: running, then no longer (or
// never seen running within a second, for a program that is over at once).
int WaitForProgram(ATS_HANDLE h, std::int32_t system) {
  bool seen = false;
  for (std::uint32_t waited = 0; waited < kLongestProgramMs; waited += kPollMs) {
    char condition[4] = {};
    if (const std::int32_t rc = atsifGetNcOpCondition(h, system, condition); rc != 0) return Result(rc);
    const bool running = std::strncmp(condition, "AUT", 3) == 0;
    if (running) seen = true;
    if ((seen && !running) || (!seen && waited >= 1000)) {
      std::printf("condition %.3s\n", condition);
      return cli::kExitOk;
    }
    if (!Poll()) return Interrupted();
  }
  std::printf("program still running\n");
  return cli::kExitFailure;
}

// Waits for the NC to finish the sampling run (its buffer full or its end
// trigger), at most `ms`; a run still going then is ended by hand. A run
// still waiting for its start trigger after `armed_ms` is ended and fails.
int WaitForSampling(ATS_HANDLE h, std::uint32_t ms, std::uint32_t armed_ms) {
  for (std::uint32_t waited = 0;; waited += kPollMs) {
    std::int32_t state = 0;
    if (const std::int32_t rc = atsifGetSmpStatus(h, &state); rc != 0) return Result(rc);
    if (state == 3) return cli::kExitOk;
    if (state == 1 && waited >= armed_ms) {
      atsifSmpManualEnd(h);
      std::printf("the trigger did not come within %u s\n", armed_ms / 1000);
      return cli::kExitFailure;
    }
    if (waited >= ms) {
      if (const std::int32_t rc = atsifSmpManualEnd(h); rc != 0) return Result(rc);
      return cli::kExitOk;
    }
    if (!Poll()) return Interrupted();
  }
}

// The sampling file as one line per record, its values as "%.17g" joined
// by ","; prints "period MS" and "records N".
int WriteRecords(const cli::CommandLine& line, ATS_HANDLE h) {
  if (const std::int32_t rc = atsifGetSmpFile(h); rc != 0) return Result(rc);
  AtsifSmpFileStat stat = {};
  if (const std::int32_t rc = atsifStatSmpFile(h, 0, &stat); rc != 0) return Result(rc);
  std::int32_t file = -1;
  if (const std::int32_t rc = atsifOpenSmpFile(h, &file); rc != 0) return Result(rc);
  const auto out_name = line.Value("out");
  std::ofstream out_file;
  if (out_name) {
    out_file.open(*out_name, std::ios::binary | std::ios::trunc);
    if (!out_file) {
      atsifCloseSmpFile(h, file);
      return line.Failure("cannot write " + *out_name);
    }
  }
  std::int64_t records = 0;
  std::int32_t rc = 0;
  for (;;) {
    double values[8] = {};
    std::int32_t count = 0;
    rc = atsifReadSmpFileDouble(h, file, values, 8, &count);
    if (rc != 0 || count == 0) break;
    std::string text;
    for (std::int32_t i = 0; i < count; ++i) text += (i ? "," : "") + platform::FormatC("%.17g", values[i]);
    text += '\n';
    if (out_name) out_file << text;
    else std::fputs(text.c_str(), stdout);
    ++records;
    if (enginecli::Interrupted()) break;
  }
  atsifCloseSmpFile(h, file);
  if (rc != 0) return Result(rc);
  if (enginecli::Interrupted()) return Interrupted();
  if (out_name && !out_file.flush()) return line.Failure("cannot write " + *out_name);
  std::printf("period %s\nrecords %lld\n", platform::FormatC("%.17g", stat.dPeriod).c_str(),
              static_cast<long long>(records));
  return cli::kExitOk;
}

int Sample(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  std::vector<Channel> channels;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const auto c = ParseChannel(args[i]);
    if (!c) return line.UsageError("CHANNEL is SYSTEM:AXIS:ROZ-CODE, not '" + cli::EscapedText(args[i]) + "'");
    channels.push_back(*c);
  }
  if (channels.empty() || channels.size() > static_cast<std::size_t>(kAtsifSmpChannels))
    return line.UsageError("1 to 8 channels SYSTEM:AXIS:ROZ-CODE");
  const std::string trigger = line.Value("trigger").value_or("none");
  if (trigger != "none" && trigger != "input") return line.UsageError("--trigger is none or input");
  const auto period = line.Integer("period-code", 0, 0, 255);
  const auto interval = line.Integer("interval", 1, 1, 65535);
  const auto seconds = line.Integer("seconds", 1, 1, 86400);
  if (!period || !interval || !seconds) return cli::kExitUsage;
  const auto program = line.Value("program");

  InterruptWatch watch;
  LockedRun run(device, "NCDataSampling");
  if (run.result() != 0) return Result(run.result());
  const ATS_HANDLE h = run.handle();
  // Whatever an earlier run left: ended, its trigger reset, the counter back.
  if (const std::int32_t rc = atsifSmpManualEnd(h); rc != 0) return Result(rc);
  if (const std::int32_t rc = atsifInitSmpTrigger(h); rc != 0) return Result(rc);
  if (const std::int32_t rc = atsifResetSmpCounter(h); rc != 0) return Result(rc);
  AtsifSmpConfigMes c = {};
  for (const Channel& ch : channels) {
    c.anSystem[c.nCount] = ch.system, c.anAxis[c.nCount] = ch.axis, c.anRozCode[c.nCount] = ch.code;
    ++c.nCount;
  }
  c.nPeriodCode = static_cast<std::int32_t>(*period);
  c.nInterval = static_cast<std::int32_t>(*interval);
  c.nTime = static_cast<std::int32_t>(*seconds);
  if (const std::int32_t rc = atsifCheckNcsSmpDataEx(h, &c); rc != 0) return Result(rc);
  if (const std::int32_t rc = atsifSetSmpConfigForMesEx(h, &c); rc != 0) return Result(rc);
  // The start trigger: none (sampling at once) or the trigger input of the
  // first channel's system, which the program's start sets.
  const std::int32_t kind = trigger == "input" ? kCallerKindInput : kCallerKindNone;
  const AtsifSmpTriggerDef none = {};
  std::int16_t detail = 0;
  if (const std::int32_t rc = atsifCheckSmpTrigger(h, kind, kCallerKindNone, none, none, channels[0].system, 0, 0, &detail);
      rc != 0) {
    std::printf("trigger detail %d\n", detail);
    return Result(rc);
  }
  if (const std::int32_t rc = atsifSetSmpTriggerEx(h, kind, kCallerKindNone, none, none, channels[0].system, 0, 0);
      rc != 0)
    return Result(rc);
  run.Sampling();
  if (const std::int32_t rc = atsifSmpManualStart(h); rc != 0) return Result(rc);
  if (program) {
    if (const std::int32_t rc = StartProgram(h, channels[0].system, channels[0].axis, *program); rc != 0)
      return Result(rc);
  }
  // The NC ends the run when its buffer of T seconds is full.
  const std::uint32_t longest = static_cast<std::uint32_t>(*seconds) * 1000 + 5000;
  if (const int exit = WaitForSampling(h, longest, longest); exit != cli::kExitOk) return exit;
  return WriteRecords(line, h);
}

std::optional<std::vector<std::int32_t>> Codes(const cli::CommandLine& line, const std::string& text) {
  std::vector<std::int32_t> codes;
  std::size_t at = 0;
  for (;;) {
    const auto comma = text.find(',', at);
    const auto code = cli::ParseInteger(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at), 0, 255);
    if (!code) {
      line.UsageError("--signals takes NC codes separated by commas");
      return std::nullopt;
    }
    codes.push_back(static_cast<std::int32_t>(*code));
    if (comma == std::string::npos) return codes;
    at = comma + 1;
  }
}

int Msig(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (args.size() != 3) return line.UsageError("msig S A [--signals C,C] [--regnum N] [--gain G] [--data N] ...");
  const auto s = cli::ParseInteger(args[1], 1, 255), a = cli::ParseInteger(args[2], 1, 255);
  if (!s || !a) return line.UsageError("S and A are whole numbers from 1");
  const auto system = static_cast<std::int32_t>(*s), axis = static_cast<std::int32_t>(*a);
  const auto regnum = line.Integer("regnum", 11, 1, 31);
  const auto gain = line.Integer("gain", 50000, -2147483647LL, 2147483647LL);
  const auto data = line.Integer("data", 2048, 1, 1 << 24);
  const auto point = line.Integer("point", 1, 0, 255);
  if (!regnum || !gain || !data || !point) return cli::kExitUsage;
  std::vector<std::int32_t> signals = {17, 0};
  if (const auto text = line.Value("signals")) {
    const auto codes = Codes(line, *text);
    if (!codes) return cli::kExitUsage;
    signals = *codes;
  }
  const auto program = line.Value("program");

  InterruptWatch watch;
  LockedRun run(device, "FreqRsps");
  if (run.result() != 0) return Result(run.result());
  const ATS_HANDLE h = run.handle();
  if (const std::int32_t rc = atsifSmpManualEnd(h); rc != 0) return Result(rc);
  atsifAtsStartAdjust(h);
  // The settings in the engine's order, then the start, armed on the
  // system's trigger input.
  const auto v = [](long long x) { return static_cast<std::int32_t>(x); };
  std::int32_t rc = atsifMsigSetRegNum(h, system, axis, v(*regnum));
  if (rc == 0) rc = atsifMsigSetInitRegState(h, system, axis, 1);
  if (rc == 0) rc = atsifMsigSetGenTimeExp(h, system, axis, 0);
  if (rc == 0) rc = atsifMsigSetSmpTimeExp(h, system, axis, 0);
  if (rc == 0) rc = atsifMsigSetNumOfData(h, system, axis, v(*data));
  if (rc == 0) rc = atsifMsigSetGain(h, system, axis, v(*gain), 1);
  if (rc == 0) rc = atsifMsigSetAddPos(h, system, axis, v(*point));
  if (rc == 0)
    rc = atsifMsigSetSmpAddress(h, system, axis, signals.data(), static_cast<std::int32_t>(signals.size()), 0);
  if (rc != 0) return Result(rc);
  if (program) {
    if (const std::int32_t selected = atsifSelectExecPrg(h, system, program->c_str()); selected != 0)
      return Result(selected);
  }
  run.Sampling();
  std::int32_t started = 0;
  if (const std::int32_t start = atsifMsigAddStart(h, system, axis, 0, &started); start != 0) return Result(start);
  // The first start leaves the program's start to its caller.
  if (program && started == 1) {
    std::int32_t again = 0;
    if (const std::int32_t start = atsifNcProgramStart(h, &again); start != 0) return Result(start);
  } else if (started == 1) {
    if (const std::int32_t start = atsifCycleStart(h); start != 0) return Result(start);
  }
  // The program's start sets the trigger input; the records to the number
  // of data take well under a minute.
  if (const int exit = WaitForSampling(h, 60000, 10000); exit != cli::kExitOk) return exit;
  return WriteRecords(line, h);
}

int RunProgram(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (args.size() != 3) return line.UsageError("run S NCNAME");
  const auto s = cli::ParseInteger(args[1], 1, 255);
  if (!s) return line.UsageError("S is a whole number from 1");
  const auto system = static_cast<std::int32_t>(*s);
  InterruptWatch watch;
  if (const std::int32_t rc = StartProgram(device, system, 1, args[2]); rc != 0) return Result(rc);
  return WaitForProgram(device, system);
}

// Waits until standard input ends (or a line is entered) or the command is
// interrupted.
void HoldUntilInputEnds() {
  for (;;) {
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>(kPollMs));
    if (enginecli::Interrupted()) return;
    if (ready > 0) {
      char byte = 0;
      if (read(STDIN_FILENO, &byte, 1) <= 0 || byte == '\n') return;
    } else if (ready < 0 && errno != EINTR) {
      return;
    }
  }
}

// The engine keeps the values it switched off with the handle that did it,
// in this process: "comp off" holds the compensations off until standard
// input ends or the command is interrupted, and then switches them back on;
// "comp on" switches back what the engine keeps (nothing in a new process).
int Comp(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (args.size() != 2 || (args[1] != "off" && args[1] != "on")) return line.UsageError("comp off|on");
  if (args[1] == "off") {
    InterruptWatch watch;
    if (const std::int32_t rc = atsifSetMachineCompSts(device, 0); rc != 0) return Result(rc);
    std::printf("comp off\n");
    std::fflush(stdout);
    HoldUntilInputEnds();
  }
  if (const std::int32_t rc = atsifSetMachineCompSts(device, 1); rc != 0) return Result(rc);
  std::printf("comp on\n");
  return cli::kExitOk;
}

int TriggerGet(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (args.size() != 1) return line.UsageError("trigger-get");
  AtsifSmpTrigger t = {};
  if (const std::int32_t rc = atsifGetSmpTrigger(device, &t); rc != 0) return Result(rc);
  auto text = [](const char* field, std::size_t size) {
    const std::string t(field, strnlen(field, size));
    return t.empty() ? t : " " + cli::EscapedText(t);
  };
  std::printf("start %d%s\nend %d%s\nsystem %d\ndelay %d\nvalue %d\n", t.bStartKind,
              text(t.szStart, sizeof t.szStart).c_str(), t.bEndKind, text(t.szEnd, sizeof t.szEnd).c_str(), t.nSystem,
              t.nDelay, t.nValue);
  return cli::kExitOk;
}

}  // namespace

bool IsRunCommand(const std::string& command) {
  return command == "run" || command == "sample" || command == "msig" || command == "comp" ||
         command == "trigger-get";
}

const char* RunOptionsOf(const std::string& command) {
  if (command == "sample") return "trigger program seconds period-code interval out";
  if (command == "msig") return "signals regnum gain data point program out";
  return "";
}

int RunRunCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (const std::int32_t rc = atsifNcInit(device); rc != 0) return Result(rc);
  if (args[0] == "sample") return Sample(line, device, args);
  if (args[0] == "msig") return Msig(line, device, args);
  if (args[0] == "run") return RunProgram(line, device, args);
  if (args[0] == "comp") return Comp(line, device, args);
  return TriggerGet(line, device, args);
}

}  // namespace ncif

// coreifctl measure, ncs-read, watch, program and ats: a timed NC sampling
// measurement in the order the sampling run dialog drives it, the NC's
// sampling settings read back, the watched parameters, the test-program
// operations one by one, and a legacy ROZ file on the virtual NC.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "KYR2ViewOneTimeAdjustData.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "commands.h"
#include "progress.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MeasureTables.h"
#include "platform/folders.h"

namespace coreifctl {
namespace {

// Little else than setting such a flag is allowed inside a signal handler; MeasureRun::Wait is
// where it is read.
volatile std::sig_atomic_t g_stopMeasure = 0;
void OnStop(int) { g_stopMeasure = 1; }

std::string Shown(const QString& text) { return cli::EscapedText(text.toStdString()); }
void Usage(const std::string& message) { std::fprintf(stderr, "coreifctl: %s (see --help)\n", message.c_str()); }

// The measurement record with the sampled text it was handed, and every
// way out of a run: the sampling stopped, the function file closed, the
// test program deleted once written; SIGINT and SIGTERM end the polls.
class MeasureRun {
 public:
  // The core must outlive the run, because the destructor still calls it. The flag is cleared
  // before the handlers go in, so a stop left from an earlier run does not end this one, and a
  // signal that comes right after the install is kept.
  explicit MeasureRun(CKYR2ViewCoreIF& core) : core_(core) {
    g_stopMeasure = 0;
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  // Runs on each return from Session::Measure once the run exists, so the error returns there need
  // no cleanup of their own. The sampling is stopped before the program is deleted, and the old
  // handlers go back last, so a second Ctrl-C meanwhile only sets the flag.
  ~MeasureRun() {
    if (!finished_) core_.FinishMeasure();
    core_.FinishAdjust();
    if (programWritten_) DeleteProgram();
    CKYR2ViewOneTimeAdjustData::FreeNodeBlock(record.SampledData);
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  MeasureRun(const MeasureRun&) = delete;
  MeasureRun& operator=(const MeasureRun&) = delete;

  void ProgramWritten() { programWritten_ = true; }
  // The part systems of the NC that run programs: with two or more the
  // end-of-test program goes as well.
  int systems = 1;
  // Call once the polls have seen the sampling end: the destructor then leaves out FinishMeasure
  // but still calls FinishAdjust.
  void Finished() { finished_ = true; }
  // Takes the mark off first, so the destructor does not try again when the delete fails. The name
  // and system come from the record, which must still hold what the program was written with.
  std::uint32_t DeleteProgram() {
    programWritten_ = false;
    const int multi = core_.IsMulSys();
    const std::u16string name = record.TestPrgName.toStdU16String();
    return core_.DeleteMeasureProgram(name.c_str(), record.AxisSystemNo, systems, multi);
  }
  // The 500 ms between polls; false when a stop signal came.
  static bool Wait() {
    // Ten slices of 50 ms make up the 500 ms, so a stop signal is noticed after about one slice
    // rather than the whole wait.
    for (int i = 0; i < 10 && g_stopMeasure == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return g_stopMeasure == 0;
  }

  _stMeasurementCommonData record;

 private:
  CKYR2ViewCoreIF& core_;
  bool programWritten_ = false;
  bool finished_ = false;
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

struct MeasureArgs {
  QList<_stChannelSetting> channels;
  long long samples = 4000, interval = 1;
  std::string program, textFile, out;
  bool watch = false;
};

// "SYS:AXIS:CODE", CODE a data code of the sampling plug-in.
std::optional<_stChannelSetting> ParseChannel(const std::string& text, int number) {
  // The first and the last colon split the text, so an axis name may itself hold colons. For
  // 1:X:20, a is 1 and b is 3, which gives system 1, axis X and code 20; 1:20 has a single colon,
  // so a equals b and it is refused.
  const std::size_t a = text.find(':'), b = text.rfind(':');
  if (a == std::string::npos || b == a) return std::nullopt;
  const auto sys = cli::ParseInteger(text.substr(0, a), 1, 8);
  const auto code = cli::ParseInteger(text.substr(b + 1), 1, 999);
  const std::string axis = text.substr(a + 1, b - a - 1);
  if (!sys || !code || axis.empty()) return std::nullopt;
  const int curve = CKYR2ViewCoreIF::GetSmpType(static_cast<int>(*code));
  if (curve < 0) return std::nullopt;
  _stChannelSetting channel;
  channel.Check = 1;
  channel.SysNo = static_cast<int>(*sys);
  channel.AxisName = QString::fromStdString(axis);
  channel.CuverType = curve;
  channel.NCChannelNo = number;
  return channel;
}

// Reads name and value pairs, with --watch the one option that stands alone. The first mistake is
// reported through Usage and ends the parse. A repeated --channel adds a channel, while another
// option given twice keeps its last value.
std::optional<MeasureArgs> ParseMeasure(const std::vector<std::string>& args) {
  MeasureArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--watch") {
      parsed.watch = true;
      continue;
    }
    if (name != "--channel" && name != "--samples" && name != "--interval" && name != "--program" &&
        name != "--text" && name != "--out") {
      Usage("measure does not take " + name);
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      Usage(name + " needs a value");
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (name == "--channel") {
      // The count before the append is the channel's number, so channels run from 0 to 7 and a
      // ninth is turned down.
      const auto channel = ParseChannel(value, static_cast<int>(parsed.channels.size()));
      if (!channel || parsed.channels.size() >= 8) {
        Usage("--channel is SYSTEM:AXIS:CODE with a data code that has a signal kind, at most eight: " + value);
        return std::nullopt;
      }
      parsed.channels.append(*channel);
    } else if (name == "--samples" || name == "--interval") {
      const auto number = cli::ParseInteger(value, 1, name == "--samples" ? 9999999 : 255);
      if (!number) {
        Usage(name + (name == "--samples" ? " is 1 to 9999999" : " is 1 to 255"));
        return std::nullopt;
      }
      (name == "--samples" ? parsed.samples : parsed.interval) = *number;
    } else {
      (name == "--program" ? parsed.program : name == "--text" ? parsed.textFile : parsed.out) = value;
    }
  }
  if (parsed.channels.isEmpty()) {
    Usage("measure needs a --channel");
    return std::nullopt;
  }
  // True when just one of the two is given: a name alone has nothing to write, and a text alone
  // has no name to go under.
  if (parsed.program.empty() != parsed.textFile.empty()) {
    Usage("--program and --text go together");
    return std::nullopt;
  }
  return parsed;
}

// No value means the file could not be opened. An empty file gives an empty string, which still
// counts as present where callers test the optional.
std::optional<std::string> ReadWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteWhole(const std::string& file, const char* data, int length) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (data != nullptr && length > 0) out.write(data, length);
  return static_cast<bool>(out);
}

}  // namespace

// Picks the measure options out of the whole command line and passes over the rest, up to a bare
// --. Both spellings come out as pairs for ParseMeasure: --samples=500 and --samples 500 each give
// --samples, then 500.
std::vector<std::string> MeasureOptionArgs(int argc, char** argv) {
  std::vector<std::string> found;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    for (const char* name : {"--channel", "--samples", "--interval", "--program", "--text"}) {
      const std::string n = name;
      if (arg == n && i + 1 < argc) {
        found.push_back(n);
        // Moves i past the value, so the outer loop does not take it for an option. arg is a copy
        // and keeps the option's name for the rest of this inner loop.
        found.push_back(argv[++i]);
      } else if (arg.rfind(n + "=", 0) == 0) {
        found.push_back(n);
        found.push_back(arg.substr(n.size() + 1));
      }
    }
    if (arg == "--watch") found.push_back(arg);
  }
  return found;
}

// The order is settings, test program, end-of-test program, start, polls, and then the read of the
// samples. Options and the program file are checked before connecting, so a mistake there never
// reaches the NC.
int Session::Measure(const std::vector<std::string>& args) {
  const auto parsed = ParseMeasure(args);
  if (!parsed) return cli::kExitUsage;
  std::optional<std::string> text;
  if (!parsed->textFile.empty() && !(text = ReadWhole(parsed->textFile))) {
    std::fprintf(stderr, "coreifctl: cannot read %s\n", parsed->textFile.c_str());
    return cli::kExitFailure;
  }
  if (const int exit = Connect(true); exit != 0) return exit;
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  window_->SetNc(info);

  MeasureRun run(*core_);
  run.systems = 0;
  // Counts the part systems whose bit in NcSubSysInfo is clear. With NCSysNum 3 and a mask of 4,
  // bits 0 and 1 are clear and bit 2 is set, so systems becomes 2.
  for (int s = 0; s < info.NCSysNum; ++s) run.systems += (info.NcSubSysInfo >> s & 1) == 0 ? 1 : 0;
  // A reference, not a copy: the destructor needs the program name and the sample buffer that end
  // up in this record.
  _stMeasurementCommonData& data = run.record;
  data.ChannelSettings = parsed->channels;
  data.InSamplingTime = QString::number(parsed->samples);
  // The record holds the interval less one, so --interval 1 is stored as 0 and 255 as 254;
  // ncs-read adds the one back.
  data.MCPInterval = static_cast<int>(parsed->interval) - 1;
  // The first channel decides the part system, also for deleting the test program, even when later
  // channels name others.
  data.AxisSystemNo = parsed->channels[0].SysNo;
  data.UseNCPrg = text ? 1 : 0;
  // With a test program the sampling follows the part system's trigger
  // input, which is on while the program runs; without one it starts at once.
  data.SampCond = text ? 0 : 1;
  if (text) {
    data.TestPrgName = QString::fromStdString(parsed->program);
    data.TestProgramData = QString::fromStdString(*text);
  }
  _stVGNAdjustProgress progress;
  if (const std::uint32_t code = core_->GetTimeAdjustProgress(&progress, data.UseNCPrg); code != 0)
    return Failed("polling the sampling", code, false);
  PrintProgress(progress);
  if (parsed->watch) {
    if (const std::uint32_t code = core_->GetWatchOutData(&info, &data); code != 0)
      return Failed("reading the watched parameters", code, false);
    // The values read are the ones written before the run.
    for (_stWatchOutData& w : data.WatchList) w.WatchValues2 = w.WatchValues1;
  }
  if (const std::uint32_t code = core_->WriteMeasureSettingInfo(&data, parsed->watch ? 1 : 0); code != 0)
    return Failed("writing the sampling settings", code, false);
  if (text) {
    const std::uint32_t code = core_->WriteProgram(&data);
    // Marked before the result is looked at, so whatever a failed write may have left on the NC is
    // deleted as well.
    run.ProgramWritten();
    if (code != 0) return Failed("writing the test program", code, false);
    if (const std::uint32_t end = core_->WriteProgramEnd(&data); end != 0)
      return Failed("writing the end-of-test program", end, false);
    std::printf("program %s\n", Shown(data.TestPrgName).c_str());
  }
  if (const std::uint32_t code = core_->StartTimeAdjust(); code != 0) return Failed("starting the sampling", code, false);
  for (;;) {
    // Returning from here is what stops the sampling: the run is not marked finished, so its
    // destructor calls FinishMeasure.
    if (!MeasureRun::Wait()) {
      std::fprintf(stderr, "coreifctl: stopped by a signal; the sampling is stopped\n");
      return cli::kExitFailure;
    }
    const std::uint32_t code = core_->GetTimeAdjustProgress(&progress, 0);
    if (code != 0) return Failed("polling the sampling", code, false);
    PrintProgress(progress);
    if (progress.iStage == 5) break;
  }
  // Set before the read, so a failed read does not lead to FinishMeasure for a sampling that has
  // already ended.
  run.Finished();
  if (const std::uint32_t code = core_->ReadMeasureAdjustedData(&data, 0); code != 0)
    return Failed("reading the sampled data", code, false);
  std::printf("data %d bytes\n", data.SampledDataLength);
  if (!parsed->out.empty() && !WriteWhole(parsed->out, data.SampledData, data.SampledDataLength)) {
    std::fprintf(stderr, "coreifctl: cannot write %s\n", parsed->out.c_str());
    return cli::kExitFailure;
  }
  if (text) {
    // Deleted here rather than left to the destructor, which ignores the result, so that a failure
    // is reported and changes the exit code.
    if (const std::uint32_t code = run.DeleteProgram(); code != 0) return Failed("deleting the test program", code, false);
    std::printf("deleted %s\n", Shown(data.TestPrgName).c_str());
  }
  return cli::kExitOk;
}

int Session::NcsRead(const std::vector<std::string>& args) {
  std::string out;
  if (args.size() == 2 && args[0] == "--out") out = args[1];
  else if (!args.empty()) {
    Usage("ncs-read takes only --out FILE");
    return cli::kExitUsage;
  }
  if (const int exit = Connect(true); exit != 0) return exit;
  _stMeasurementCommonData data;
  const std::uint32_t code = core_->ReadNCSamplingSettingInfo(&data);
  // Frees the buffer on each return below, and stands before the check of the result so a failed
  // read is covered too. The reference makes it free whatever SampledData points to at the end.
  struct Free {
    char*& text;
    ~Free() { CKYR2ViewOneTimeAdjustData::FreeNodeBlock(text); }
  } free{data.SampledData};
  if (code != 0) return Failed("reading the NC's sampling", code, false);
  std::printf("trigger %d %d system %d\n", data.SampCond, data.EndSampCond, data.AxisSystemNo);
  std::printf("buffer cycle %d samples %s interval %d\n", data.InSamplingCycle, Shown(data.InSamplingTime).c_str(),
              data.MCPInterval + 1);
  for (const _stChannelSetting& c : data.ChannelSettings)
    if (c.Check != 0)
      std::printf("channel %d %d %s\n", c.NCChannelNo + 1, coreif::SignalCodeOfString(c.CuverType),
                  Shown(c.AxisName).c_str());
  if (!out.empty() && !WriteWhole(out, data.SampledData, data.SampledDataLength)) {
    std::fprintf(stderr, "coreifctl: cannot write %s\n", out.c_str());
    return cli::kExitFailure;
  }
  return cli::kExitOk;
}

// Prints the first set of values, the one measure --watch also reads before its run. The layout is
// read first because GetWatchOutData takes it as input.
int Session::Watch(const std::vector<std::string>& args) {
  if (!args.empty()) {
    Usage("watch takes no arguments");
    return cli::kExitUsage;
  }
  if (const int exit = Connect(true); exit != 0) return exit;
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  _stMeasurementCommonData data;
  if (const std::uint32_t code = core_->GetWatchOutData(&info, &data); code != 0)
    return Failed("reading the watched parameters", code, false);
  for (const _stWatchOutData& w : data.WatchList) {
    const _stVersionInfo& v = w.WatchValues1;
    std::printf("watch %d %d %s %d %s %s %s %s\n", w.WatchSysNo, w.WatchAxisNo, Shown(w.WatchAxisName).c_str(),
                w.WatchAxisMainType, Shown(v.UICreateVersion).c_str(), Shown(v.UIChangeVersion).c_str(),
                Shown(v.CoreCreateVersion).c_str(), Shown(v.CoreChangeVersion).c_str());
  }
  return cli::kExitOk;
}

int Session::Program(const std::vector<std::string>& args) {
  const std::string what = args.empty() ? std::string() : args[0];
  const std::size_t count = args.size();
  // The counts include the operation's own word, so end NAME FILE SYS is 4. Passing this check
  // also makes the later uses of args[1] and args[2] valid.
  const bool shapeOk = (what == "write" && count == 3) || (what == "select" && count == 3) ||
                       (what == "end" && count == 4) || (what == "delete" && (count == 2 || count == 3)) ||
                       (what == "make" && count == 3);
  if (!shapeOk) {
    Usage("program write NAME FILE | select NAME SYS | end NAME FILE SYS | delete NAME [SYS] | make PATH INPUT");
    return cli::kExitUsage;
  }
  // delete NAME without a system keeps this 1. Otherwise SYS is the last argument, and an empty
  // value afterwards means it was no number from 1 to 8.
  std::optional<long long> sys = 1;
  if (what == "select" || what == "end" || (what == "delete" && count == 3)) sys = cli::ParseInteger(args.back(), 1, 8);
  if (!sys) {
    Usage("SYS is a part system 1 to 8");
    return cli::kExitUsage;
  }
  std::optional<std::string> text;
  if ((what == "write" || what == "end") && !(text = ReadWhole(args[2]))) {
    std::fprintf(stderr, "coreifctl: cannot read %s\n", args[2].c_str());
    return cli::kExitFailure;
  }
  if (const int exit = Connect(true); exit != 0) return exit;
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  window_->SetNc(info);
  const QString name = QString::fromStdString(args[1]);
  std::uint32_t code = 0;
  if (what == "write") {
    code = core_->WriteProgram(name, QString::fromStdString(*text));
  } else if (what == "select") {
    code = core_->SelectExecPrg(name, static_cast<int>(*sys));
  } else if (what == "end") {
    _stMeasurementCommonData data;
    data.TestPrgName = name;
    data.TestProgramData = QString::fromStdString(*text);
    data.AxisSystemNo = static_cast<int>(*sys);
    code = core_->WriteProgramEnd(&data);
    QString end;
    core_->SetPrgEndName(end);
    if (code == 0) std::printf("end %s\n", Shown(end.isEmpty() ? name : end).c_str());
  } else if (what == "delete") {
    const std::u16string wide = name.toStdU16String();
    code = core_->DeleteMeasureProgram(wide.c_str(), static_cast<int>(*sys), 1, core_->IsMulSys());
  } else {
    code = core_->CreatNCProgram(name, QString::fromStdString(args[2]));
  }
  if (code != 0) return Failed("program " + what, code, false);
  std::printf("done\n");
  return cli::kExitOk;
}

// Works on the virtual NC and so never calls Connect. That NC is opened before the file is loaded,
// and the graph information comes last, read from a copy.
int Session::Ats(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    Usage("ats takes FILE");
    return cli::kExitUsage;
  }
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(args[0], error);
  if (error || !std::filesystem::is_regular_file(file, error)) {
    std::fprintf(stderr, "coreifctl: no file %s\n", args[0].c_str());
    return cli::kExitFailure;
  }
  if (const std::uint32_t code = core_->OpenVirtualNC(QStringLiteral("coreifctl-ats")); code != 0)
    return Failed("opening the virtual NC", code, false);
  if (const std::uint32_t code = core_->LoadAtsFile(file.string().c_str(), nullptr); code != 0)
    return Failed("loading " + file.string(), code, false);
  // The graph information is copied into a private folder of this process.
  const std::filesystem::path copy = platform::PrivateTempFolder() / "graph_info.ini";
  int kind = -1;
  if (const std::uint32_t code =
          core_->GetAtsGraphKind(QString::fromStdString(file.string()), QString::fromStdString(copy.string()), &kind);
      code != 0)
    return Failed("reading the graph information", code, false);
  _stAtsIniInfo info;
  CKYR2ViewCoreIF::GetAtsIniFileInfo(QString::fromStdString(copy.string()), &info);
  // The values are already in info, so the copy can go; a failed removal does not change the
  // result.
  std::filesystem::remove(copy, error);
  std::printf("kind %d\ntitle %s\nlabels %s %s\n", kind, Shown(info.TitleName).c_str(), Shown(info.HLabel).c_str(),
              Shown(info.VLabel).c_str());
  std::printf("memo %s\n", Shown(info.Memo).c_str());
  // Indexed by row.kind, so the order here must match the kinds: 0 time, 1 circle, 2 random path,
  // 3 random error. The rows of kAtsSections decide the order of printing.
  const _stCheckDataInfo* checks[] = {&info.TimeCheck, &info.CircleCheck, &info.RandomPathCheck, &info.RandomErrorCheck};
  for (const coreif::AtsSectionRow& row : coreif::kAtsSections) {
    const _stCheckDataInfo& check = *checks[row.kind];
    // The slot count is a second limit, so a larger ChannelNum does not lead past the arrays.
    for (int i = 0; i < check.ChannelNum && i < kAtsChannelSlots; ++i)
      std::printf("channel %d %d %d %d %s\n", row.kind, i + 1, check.CurveType[i], check.SystemNo[i],
                  Shown(check.AxisName[i]).c_str());
  }
  return cli::kExitOk;
}

}  // namespace coreifctl

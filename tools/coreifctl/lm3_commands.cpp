// coreifctl rows, allprm and lm3: the result rows of a parameter kind as
// its node's reader reads them, the NC's whole parameter file, and the
// lost-motion type 3 adjustment of one circle plane in the order the
// adjustment wizard drives it. Every way out of lm3 closes the function
// file (the plug-in then puts back what an unfinished run changed) and
// deletes the test programs it wrote.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "KYR2ViewOneTimeAdjustData.h"
#include "KindParamBlocks.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "commands.h"
#include "progress.h"
#include "result_rows.h"

namespace coreifctl {
namespace {

// Set by the signal handler and polled by Lm3Run::Wait. volatile sig_atomic_t is the type that the
// language lets a handler write while normal code reads it.
volatile std::sig_atomic_t g_stopLm3 = 0;
// Only sets the flag. Closing the function file and deleting programs are not calls that a signal
// handler may make, so they are left to the destructor of Lm3Run, reached when the polling code
// returns.
void OnStopLm3(int) { g_stopLm3 = 1; }

std::string Shown(const QString& text) { return cli::EscapedText(text.toStdString()); }
void Usage(const std::string& message) { std::fprintf(stderr, "coreifctl: %s (see --help)\n", message.c_str()); }

// "--name value" pairs and flags of one command; none after a usage error.
using Options = std::map<std::string, std::string>;
// A value is whatever word comes next, even one that starts with "--". A repeated option keeps its
// last value. A flag is stored with an empty text, so callers test it with count and not by its
// value.
std::optional<Options> ParseOptions(const std::string& command, const std::vector<std::string>& args,
                                    const std::vector<std::string>& withValue, const std::vector<std::string>& flags) {
  Options found;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    const bool flag = std::find(flags.begin(), flags.end(), name) != flags.end();
    if (!flag && std::find(withValue.begin(), withValue.end(), name) == withValue.end()) {
      Usage(command + " does not take " + name);
      return std::nullopt;
    }
    if (flag) {
      found[name] = "";
    } else if (i + 1 >= args.size()) {
      Usage(name + " needs a value");
      return std::nullopt;
    } else {
      found[name] = args[++i];
    }
  }
  return found;
}

// A whole number option within [min, max]; `fallback` when it is absent.
std::optional<int> NumberOption(const Options& options, const std::string& name, int min, int max, int fallback) {
  // The fallback is not checked against the range. Callers use that to recognise a missing option:
  // with a range of 1 to 16 and a fallback of -1, a negative result can only mean "not given".
  // nullopt means that the message has already been printed.
  const auto at = options.find(name);
  if (at == options.end()) return fallback;
  const auto value = cli::ParseInteger(at->second, min, max);
  if (!value) {
    Usage(name + " is a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

void PrintRows(const QList<_stParamEvaluationInfo>& rows) {
  for (const _stParamEvaluationInfo& row : rows)
    std::printf("%s=%s\n", Shown(row.ParamName).c_str(), Shown(row.ParamValue).c_str());
}

// The kinds whose node names a spindle, and those that need a second axis.
bool SpindleKind(int kind) { return kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 8; }
// Kind 6 is in both sets: its first spindle comes from --spindle, and its second from --axis2.
bool TwoAxisKind(int kind) { return kind == 0 || kind == 6 || kind == 9 || kind == 10; }

// A test program's text: ASCII only, since every character goes to the NC
// as one byte.
std::optional<QString> ProgramText(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  // unsigned char matters here: where plain char is signed, bytes from 0x80 up are negative and
  // would never reach the limit in the comparison.
  for (const unsigned char c : bytes) {
    if (c >= 0x80) {
      error = file.string() + " is not ASCII";
      return std::nullopt;
    }
  }
  // Latin-1 maps one byte to one character, so the text keeps its exact length and line ends.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A positive decimal number as the plane keeps it.
std::optional<QString> PositiveNumber(const std::string& text) {
  // The negated comparison also turns away a NaN, which is neither greater than zero nor at most
  // zero. Values up to and including 1e9 pass. The text is handed on as typed, so "10.50" does not
  // become "10.5".
  const auto value = cli::ParseNumber(text);
  if (!value || !(*value > 0) || *value > 1e9) return std::nullopt;
  return QString::fromStdString(text);
}

// One lost-motion run's ends: the signal handlers while it lives, the
// function file closed, the test programs deleted once written, the
// record's result text freed.
class Lm3Run {
 public:
  // The flag is cleared before the handlers are installed; the other way round, a signal arriving
  // in between would be lost. The old handlers are kept for the destructor to put back.
  Lm3Run(CKYR2ViewCoreIF& core, _stLMCProgram& programs) : core_(core), programs_(programs) {
    g_stopLm3 = 0;
    struct sigaction action {};
    action.sa_handler = OnStopLm3;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  // Runs on every return from Lm3 after the object is made, in a fixed order. The function file is
  // closed first, then any programs still marked as written are deleted and the result text is
  // freed. The signal handlers are restored last, so another Ctrl-C during the cleanup only sets
  // the flag and does not end the process halfway.
  ~Lm3Run() {
    core_.FinishAdjust();
    if (written_) DeletePrograms();
    CKYR2ViewOneTimeAdjustData::FreeNodeBlock(record.SampledData);
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  Lm3Run(const Lm3Run&) = delete;
  Lm3Run& operator=(const Lm3Run&) = delete;

  void Written() { written_ = true; }
  // On an NC of several part systems the programs went into each unmasked
  // part system; otherwise once, with the end-of-test program.
  std::uint32_t DeletePrograms() {
    // Cleared before the attempt, so the destructor does not repeat a deletion that Lm3 asked for
    // itself, whether or not it succeeded.
    written_ = false;
    const int multi = core_.IsMulSys();
    if (multi == 0) return core_.DeleteLM3Program(&programs_, system, systems, 0);
    std::uint32_t first = 0;
    // Goes on after a failure so that the remaining part systems are still cleaned, and reports
    // the first code. With systemCount = 3 and mask = 2, bit 1 is set, so system 2 is skipped and
    // systems 1 and 3 are handled.
    for (int s = 1; s <= systemCount; ++s) {
      if ((mask >> (s - 1) & 1) != 0) continue;
      const std::uint32_t code = core_.DeleteLM3Program(&programs_, s, systems, multi);
      if (first == 0) first = code;
    }
    return first;
  }
  // The 500 ms between polls; false when a stop signal came.
  static bool Wait() {
    // Sleeps in ten slices of 50 ms, because sleep_for may carry on with its remaining time after
    // a signal. The flag is thus noticed after about one slice and not only at the end of the half
    // second.
    for (int i = 0; i < 10 && g_stopLm3 == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return g_stopLm3 == 0;
  }

  // Receives the result text. The plane holds a pointer to this record, and the destructor frees
  // the text, so nothing else may free it.
  _stMeasurementCommonData record;
  // Filled in by Lm3 after construction. systemCount counts all part systems of the NC, while
  // systems counts only those whose bit in mask is clear.
  int system = 1, systemCount = 1, systems = 1, mask = 0;

 private:
  CKYR2ViewCoreIF& core_;
  _stLMCProgram& programs_;
  bool written_ = false;
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

// The 1-based number of the axis NAME in part system `system`; -1 when the
// NC has none.
int AxisNumber(const _stNcSysInfo& info, int system, const QString& name) {
  // Also guards the index below, as the part system comes from the command line and the connected
  // NC may have fewer.
  if (system < 1 || system > info.SysAxisLists.size()) return -1;
  const AxisBasicInfoList& list = info.SysAxisLists[system - 1];
  for (int a = 0; a < list.size(); ++a)
    if (list[a].szAxisName == name) return a + 1;
  return -1;
}

// The synchronised partner of an axis (its number in the same part system);
// -1 for an axis without one.
int SyncPartner(const _stNcSysInfo& info, int system, int axis) {
  if (system < 1 || system > info.SysAxisLists.size()) return -1;
  const AxisBasicInfoList& list = info.SysAxisLists[system - 1];
  // Only SyncType 3 counts as having a partner here. The partner is stored by name, so its number
  // comes from a second search in the same part system, which gives -1 if the name is not there.
  if (axis < 1 || axis > list.size() || list[axis - 1].SyncType != 3) return -1;
  return AxisNumber(info, system, list[axis - 1].SyncName);
}

}  // namespace

// Fixes the real type of the session's core object. The static_casts to SessionCore in Rows and
// Lm3 are valid only as long as this makes a SessionCore.
std::unique_ptr<CKYR2ViewCoreIF> MakeSessionCore() { return std::make_unique<SessionCore>(); }

// Works in three stages: check the options that the kind needs, read the layout and build the
// names for the row filter, then read and print the rows. All option checks come before Connect,
// so a wrong command line never touches the NC.
int Session::Rows(const std::vector<std::string>& args) {
  const auto options = ParseOptions("rows", args, {"--kind", "--system", "--axis", "--axis2", "--spindle"}, {});
  if (!options) return cli::kExitUsage;
  if (options->count("--kind") == 0) {
    Usage("rows needs --kind K (0 to 10)");
    return cli::kExitUsage;
  }
  // -1 marks an option that was not given. --kind has already been required, so its fallback is
  // not reached.
  const auto kind = NumberOption(*options, "--kind", 0, 10, -1);
  const auto system = NumberOption(*options, "--system", 1, 16, -1);
  const auto axis = NumberOption(*options, "--axis", 1, 64, -1);
  const auto axis2 = NumberOption(*options, "--axis2", 1, 64, -1);
  const auto spindle = NumberOption(*options, "--spindle", 1, 9, -1);
  if (!kind || !system || !axis || !axis2 || !spindle) return cli::kExitUsage;
  // Kinds 3 and 4 name a spindle only, kind 6 two spindles of a part system.
  const bool spindleOnly = *kind == 3 || *kind == 4;
  // Kinds 3 and 4 pass without a part system or axis, kind 6 needs only the part system here, and
  // the others need both. The index arithmetic in axisText relies on this.
  if ((!spindleOnly && *system < 0) || (!spindleOnly && *kind != 6 && *axis < 0)) {
    Usage("rows --kind " + std::to_string(*kind) + (*kind == 6 ? " needs --system S" : " needs --system S and --axis A"));
    return cli::kExitUsage;
  }
  if (SpindleKind(*kind) && *spindle < 0) {
    Usage("rows --kind " + std::to_string(*kind) + " needs --spindle N");
    return cli::kExitUsage;
  }
  if (TwoAxisKind(*kind) && *axis2 < 0) {
    Usage("rows --kind " + std::to_string(*kind) + " needs --axis2 B");
    return cli::kExitUsage;
  }
  if (const int exit = Connect(true); exit != 0) return exit;
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  window_->SetNc(info);

  // The names the row filter tells axes from spindles by.
  RowTarget target{*system, *axis, *axis2, *spindle, {}, {}};
  // Builds "P2" for axis 2 of kind 7, and otherwise a name such as "$1-X" for axis X of part
  // system 1. An empty result means that the NC has no such axis, which the checks below turn into
  // an error. `a` must be at least 1.
  auto axisText = [&](int a) -> QString {
    if (*kind == 7) return QStringLiteral("P%1").arg(a);
    if (*system > info.SysAxisLists.size() || a > info.SysAxisLists[*system - 1].size()) return {};
    return QStringLiteral("$%1-%2").arg(*system).arg(info.SysAxisLists[*system - 1][a - 1].szAxisName);
  };
  const QString spindleText = QStringLiteral("S%1").arg(*spindle);
  if (*kind == 6) {
    target.testName1 = spindleText;
    target.testName2 = QStringLiteral("S%1").arg(*axis2);
  } else {
    // Kinds 3 and 4 have no axis, so the spindle takes the first name too. For the other spindle
    // kinds it is the second name, even when --axis2 was given.
    target.testName1 = spindleOnly ? spindleText : axisText(*axis);
    target.testName2 = SpindleKind(*kind) ? spindleText : *axis2 > 0 ? axisText(*axis2) : QString();
  }
  // Kinds 3, 4 and 6 carry spindle names here and kind 7 a "P" name; none of these is looked up in
  // the axis lists.
  if (!spindleOnly && *kind != 6 && *kind != 7 && target.testName1.isEmpty()) {
    std::fprintf(stderr, "coreifctl: the NC has no axis %d in part system %d\n", *axis, *system);
    return cli::kExitFailure;
  }
  if (*kind != 6 && *kind != 7 && *axis2 > 0 && axisText(*axis2).isEmpty()) {
    std::fprintf(stderr, "coreifctl: the NC has no axis %d in part system %d\n", *axis2, *system);
    return cli::kExitFailure;
  }
  QList<_stParamEvaluationInfo> rows;
  if (const std::uint32_t code = static_cast<SessionCore&>(*core_).ReadKindRows(*kind, target, rows); code != 0)
    return Failed("reading the rows of kind " + std::to_string(*kind), code, false);
  PrintRows(rows);
  return cli::kExitOk;
}

int Session::AllPrm(const std::vector<std::string>& args) {
  const auto options = ParseOptions("allprm", args, {"--out"}, {});
  if (!options) return cli::kExitUsage;
  if (options->count("--out") == 0) {
    Usage("allprm needs --out FILE");
    return cli::kExitUsage;
  }
  const std::string out = options->at("--out");
  if (const int exit = Connect(true); exit != 0) return exit;
  char* text = nullptr;
  int length = 0;
  const std::uint32_t code = core_->ReadAllPrm(&text, length);
  // Takes ownership before the code is looked at, so that a buffer handed out by a failing call is
  // freed as well.
  const std::unique_ptr<char[]> owned(text);
  if (code != 0) return Failed("reading the parameter file", code, false);
  // Opened only after the read succeeded, because truncation would otherwise destroy an existing
  // file when the NC gives nothing.
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  if (text != nullptr && length > 0) file.write(text, length);
  if (!file) {
    std::fprintf(stderr, "coreifctl: cannot write %s\n", out.c_str());
    return cli::kExitFailure;
  }
  std::printf("parameter file %d bytes\n", length);
  return cli::kExitOk;
}

// Takes one plane through the whole run: check the input, connect, write settings and programs,
// start, poll to 100 percent, read the result, print it, undo on request and delete the programs.
// Once `run` exists, any return leaves the cleanup to its destructor, so later steps can simply
// return on failure.
int Session::Lm3(const std::vector<std::string>& args) {
  const auto options =
      ParseOptions("lm3", args, {"--system", "--axes", "--radius", "--feeds", "--programs", "--level", "--out"},
                   {"--undo"});
  if (!options) return cli::kExitUsage;
  for (const char* name : {"--system", "--axes", "--radius", "--feeds", "--programs"}) {
    if (options->count(name) == 0) {
      Usage("lm3 needs --system S --axes X,Y --radius R --feeds L,H --programs DIR");
      return cli::kExitUsage;
    }
  }
  const auto system = NumberOption(*options, "--system", 1, 16, 1);
  const auto level = NumberOption(*options, "--level", 0, 4, 0);
  if (!system || !level) return cli::kExitUsage;
  const std::string axes = options->at("--axes"), feeds = options->at("--feeds");
  const std::size_t axisComma = axes.find(','), feedComma = feeds.find(',');
  // Accepts exactly one comma with text on both sides: "X,Y" passes, while ",Y", "X," and "X,Y,Z"
  // are refused.
  if (axisComma == std::string::npos || axisComma == 0 || axisComma + 1 >= axes.size() ||
      axes.find(',', axisComma + 1) != std::string::npos) {
    Usage("--axes is two axis names, as X,Y");
    return cli::kExitUsage;
  }
  const auto radius = PositiveNumber(options->at("--radius"));
  const auto low = feedComma == std::string::npos ? std::nullopt : PositiveNumber(feeds.substr(0, feedComma));
  const auto high = feedComma == std::string::npos ? std::nullopt : PositiveNumber(feeds.substr(feedComma + 1));
  if (!radius || !low || !high) {
    Usage("--radius and the two --feeds L,H are positive numbers");
    return cli::kExitUsage;
  }
  // The four circle programs, read and checked before the NC is touched.
  _stLMCProgram programs;
  const std::filesystem::path dir = options->at("--programs");
  struct Slot {
    const char* file;
    const char* number;
    QString _stLMCProgram::*no;
    QString _stLMCProgram::*text;
  };
  // Ties each file name to its program number and to the two members that hold them, through
  // pointers to members. The same table drives the loading here and the end-of-test programs
  // later, so the two cannot drift apart.
  static const Slot kSlots[] = {
      {"L1", "99999996", &_stLMCProgram::LowPrgNo1, &_stLMCProgram::LowPrgText1},
      {"L2", "99999997", &_stLMCProgram::LowPrgNo2, &_stLMCProgram::LowPrgText2},
      {"H1", "99999998", &_stLMCProgram::HighPrgNo1, &_stLMCProgram::HighPrgText1},
      {"H2", "99999999", &_stLMCProgram::HighPrgNo2, &_stLMCProgram::HighPrgText2},
  };
  for (const Slot& slot : kSlots) {
    std::string error;
    const auto text = ProgramText(dir / slot.file, error);
    if (!text) {
      std::fprintf(stderr, "coreifctl: %s\n", error.c_str());
      return cli::kExitFailure;
    }
    programs.*slot.no = QString::fromLatin1(slot.number);
    programs.*slot.text = *text;
  }

  if (const int exit = Connect(true); exit != 0) return exit;
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  window_->SetNc(info);
  const QString first = QString::fromStdString(axes.substr(0, axisComma));
  const QString second = QString::fromStdString(axes.substr(axisComma + 1));
  const int axis1 = AxisNumber(info, *system, first), axis2 = AxisNumber(info, *system, second);
  // AxisNumber gives -1 for an unknown name. Naming one axis twice is refused too, since a plane
  // needs two different ones.
  if (axis1 < 0 || axis2 < 0 || axis1 == axis2) {
    std::fprintf(stderr, "coreifctl: the plane needs two axes of part system %d, not %s\n", *system, axes.c_str());
    return cli::kExitFailure;
  }

  // Made only once the input and the axes are known to be good, as its destructor calls the
  // engine. It keeps a reference to `programs`, which is declared earlier and therefore still
  // exists when the destructor deletes them on the NC.
  Lm3Run run(*core_, programs);
  run.system = *system;
  run.systemCount = info.NCSysNum;
  run.mask = info.NcSubSysInfo;
  run.systems = 0;
  // A set bit takes a part system out of the count: NCSysNum = 3 with NcSubSysInfo = 2 gives 2.
  for (int s = 0; s < info.NCSysNum; ++s) run.systems += (info.NcSubSysInfo >> s & 1) == 0 ? 1 : 0;
  _stCircleFlatInfo plane;
  plane.SystemNo = *system;
  plane.AxisNo1 = axis1;
  plane.AxisNo2 = axis2;
  plane.HorizonAxisName = first;
  plane.VerticalAxisName = second;
  plane.ArcRadius = *radius;
  plane.LowerSpeed = *low;
  plane.UpperSpeed = *high;
  plane.PreciousLevel = *level;
  plane.CircleSystemNo = *system;
  // Lets the engine put the result text into the record that `run` frees.
  plane.MeasureData = &run.record;
  _stCircleAdjustInfo adjust;
  // The list stores the address of the local plane, so values that the engine writes through
  // `adjust` are seen in `plane` later, when its rows are read.
  adjust.FlatList.append(&plane);

  if (const std::uint32_t code = core_->GetLM3AdjustInfo(&info, &adjust); code != 0)
    return Failed("reading the lost-motion parameters", code, false);
  if (const std::uint32_t code = core_->WriteLM3Setting(&adjust, 0); code != 0)
    return Failed("writing the settings", code, false);
  _stVGNAdjustProgress progress;
  // Fills `progress` before the loop tests its percentage, and shows the state before the start.
  core_->GetLM3AdjustProgress(&progress);
  PrintProgress(progress);
  // Marked before the write and not after it: if the write fails partway, some programs may
  // already be on the NC, and the destructor must still try to delete them.
  run.Written();
  if (const std::uint32_t code = core_->WriteLM3TestProgram(&programs, &adjust, 0); code != 0)
    return Failed("writing the test programs", code, false);
  for (const Slot& slot : kSlots) {
    _stMeasurementCommonData end;
    end.TestPrgName = programs.*slot.no;
    end.TestProgramData = programs.*slot.text;
    end.AxisSystemNo = plane.CircleSystemNo;
    if (const std::uint32_t code = core_->WriteProgramEnd(&end); code != 0)
      return Failed("writing the end-of-test program", code, false);
  }
  // The last point to stop before the adjustment starts. A signal that came while the programs
  // were being written is noticed here.
  if (!Lm3Run::Wait()) {
    std::fprintf(stderr, "coreifctl: stopped by a signal; the function file is closed\n");
    return cli::kExitFailure;
  }
  if (const std::uint32_t code = core_->StartLM3Asjust(); code != 0) return Failed("starting the adjustment", code, false);
  CycleStartNotice waiting;
  // Only 100 percent leaves the loop normally. The wait comes before the poll, which spaces the
  // polls and checks for a signal each time round.
  while (progress.iPercent != 100) {
    if (!Lm3Run::Wait()) {
      std::fprintf(stderr, "coreifctl: stopped by a signal; the function file is closed\n");
      return cli::kExitFailure;
    }
    const std::uint32_t code = core_->GetLM3AdjustProgress(&progress);
    // Printed before the code is checked, so the last known percentage and stage stand above the
    // failure message.
    PrintProgress(progress);
    waiting.Poll(progress);
    if (code != 0) return Failed("polling the adjustment", code, false);
    // Finished below 100: the plug-in's run was stopped.
    if (progress.iStage == 6 && progress.iPercent != 100) {
      std::fprintf(stderr, "coreifctl: the adjustment stopped at %d percent\n", progress.iPercent);
      return cli::kExitFailure;
    }
  }
  if (const std::uint32_t code = core_->ReadLM3AdjustedData(&adjust); code != 0)
    return Failed("reading the result", code, false);
  std::printf("result %d bytes\n", run.record.SampledDataLength);
  // Copies by the reported length, so a zero byte inside does not cut the text short. A null
  // pointer or a negative length gives an empty text.
  const std::string text = run.record.SampledData == nullptr
                               ? std::string()
                               : std::string(run.record.SampledData,
                                             static_cast<std::size_t>(std::max(0, run.record.SampledDataLength)));
  if (options->count("--out") != 0) {
    std::ofstream out(options->at("--out"), std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::fprintf(stderr, "coreifctl: cannot write %s\n", options->at("--out").c_str());
      return cli::kExitFailure;
    }
  }
  // The text's head (run figures, the adjusted values, the channel names
  // and units); the sampled values follow it in the text.
  {
    std::istringstream lines(text);
    int shown = 0;
    // The count is tested before getline, so no fifth line is read; a shorter text just ends the
    // loop early.
    for (std::string line; shown < 4 && std::getline(lines, line); ++shown) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::printf("%s\n", cli::EscapedText(line).c_str());
    }
  }
  QList<_stParamEvaluationInfo> rows;
  // -1 tells ReadPlaneRows that an axis has no synchronised partner.
  const int sync1 = SyncPartner(info, *system, axis1), sync2 = SyncPartner(info, *system, axis2);
  if (const std::uint32_t code = static_cast<SessionCore&>(*core_).ReadPlaneRows(plane, sync1, sync2, rows); code != 0)
    return Failed("reading the plane's rows", code, false);
  PrintRows(rows);
  // Comes after the rows are printed, so they show the adjusted parameters and not the restored
  // ones. It also runs before the destructor closes the function file.
  if (options->count("--undo") != 0) {
    if (const std::uint32_t code = core_->RecoverLM3AdjustedParams(); code != 0)
      return Failed("undoing the adjustment", code, false);
    std::printf("undone\n");
  }
  // Deleting here and not leaving it to the destructor lets a failure reach the exit code, as a
  // destructor has no way to report one.
  if (const std::uint32_t code = run.DeletePrograms(); code != 0) return Failed("deleting the test programs", code, false);
  std::printf("deleted\n");
  return cli::kExitOk;
}

}  // namespace coreifctl

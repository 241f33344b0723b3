// coreifctl vgn and frs: the velocity loop gain adjustment and the
// frequency response measurement of one axis, in the order the adjustment
// wizard and the measurement dialog drive them. Every way out closes the
// function file, so that the plug-in ends an unfinished run and writes the
// servo parameters back.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#include "cli/command_line.h"
#include "cli/escape.h"
#include "commands.h"
#include "progress.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/VgnTables.h"
#include "KYR2ViewOneTimeAdjustData.h"

namespace coreifctl {
namespace {

// Set by the signal handler, cleared when a StopSignals is made and read by WaitPoll. A volatile
// sig_atomic_t is a type that a handler may write, and the handler does nothing else, so the
// closing work stays in ordinary code.
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

// SIGINT and SIGTERM ask the run to stop while this lives.
class StopSignals {
 public:
  StopSignals() {
    // Cleared before the handlers go in: a stop from an earlier run must not end this one, and a
    // signal that comes right after they are installed must not be lost.
    g_stop = 0;
    // The flags stay 0, so the handler remains in place after the first signal, and a second one
    // just sets g_stop again.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  ~StopSignals() {
    // Puts back whatever actions were in force before, not the system defaults.
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  // A copy would restore the old actions a second time, perhaps while another StopSignals is in
  // use.
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

// Closes the function file on every way out.
class FinishGuard {
 public:
  // Keeps only a reference, so the core must outlive the guard. Make it before the first call that
  // may open the function file.
  explicit FinishGuard(CKYR2ViewCoreIF& core) : core_(core) {}
  ~FinishGuard() { core_.FinishAdjust(); }
  FinishGuard(const FinishGuard&) = delete;
  FinishGuard& operator=(const FinishGuard&) = delete;

 private:
  CKYR2ViewCoreIF& core_;
};

// Frees the result text the record was handed.
class RecordText {
 public:
  RecordText() = default;
  ~RecordText() { CKYR2ViewOneTimeAdjustData::FreeNodeBlock(record.SampledData); }
  // A copy would free the same text twice.
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;
  // MeasureData points at this record, so the RecordText must live as long as the core may still
  // write through that pointer.
  _stMeasurementCommonData record;
};

struct AdjustArgs {
  int system = 0;
  std::string axis;
  // Left empty when the option is not given, which differs from a given 0. Frs then keeps the
  // value it read from the core, while Vgn takes 0 for the level and the excitation.
  std::optional<int> level, excitation, amplitude, upLimit;
  bool defaults = false, undo = false, twoStep = false;
  std::string out;
};

// Only prints. ParseArgs then returns nothing, and the command turns that into kExitUsage.
void Usage(const std::string& message) { std::fprintf(stderr, "coreifctl: %s (see --help)\n", message.c_str()); }

// "--axis '$S-NAME'" and the options the command knows.
std::optional<AdjustArgs> ParseArgs(const std::string& command, const std::vector<std::string>& args,
                                    const std::vector<std::string>& known) {
  AdjustArgs parsed;
  bool haveAxis = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // This check comes first, so the branches below meet only options the command knows. The last
    // branch relies on it: it takes whatever is left as --level, --excitation or --amplitude.
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      Usage(command + " does not take " + name);
      return std::nullopt;
    }
    if (name == "--defaults" || name == "--undo" || name == "--two-step") {
      (name == "--defaults" ? parsed.defaults : name == "--undo" ? parsed.undo : parsed.twoStep) = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      Usage(name + " needs a value");
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (name == "--axis") {
      // Splits at the first dash, so the axis name may hold further dashes. For $2-X1 the dash is
      // at 2, the system is the text between, 2, and the axis is X1.
      const std::size_t dash = value.find('-');
      const auto system = value.size() > 1 && value[0] == '$' && dash != std::string::npos
                              ? cli::ParseInteger(value.substr(1, dash - 1), 1, 16)
                              : std::nullopt;
      // The system must be tested first: without a dash it is empty, and dash + 1 would wrap round
      // to 0. The second test refuses a value such as $1- that has no name.
      if (!system || dash + 1 >= value.size()) {
        Usage("--axis is $SYSTEM-NAME, not " + value);
        return std::nullopt;
      }
      parsed.system = static_cast<int>(*system);
      parsed.axis = value.substr(dash + 1);
      haveAxis = true;
    } else if (name == "--out") {
      parsed.out = value;
    } else if (name == "--uplimit") {
      const auto number = cli::ParseInteger(value, 1, 32767);
      if (!number) {
        Usage("--uplimit is a whole number from 1 to 32767");
        return std::nullopt;
      }
      parsed.upLimit = static_cast<int>(*number);
    } else {
      // The limit depends on the option and, for --level, on the command: 150 for --amplitude, 3
      // for --level in frs, 7 for --level in vgn and 4 for --excitation.
      const long long max = name == "--amplitude" ? 150 : name == "--level" ? (command == "frs" ? 3 : 7) : 4;
      const auto number = cli::ParseInteger(value, 0, max);
      if (!number) {
        Usage(name + " is a whole number from 0 to " + std::to_string(max));
        return std::nullopt;
      }
      (name == "--level" ? parsed.level : name == "--excitation" ? parsed.excitation : parsed.amplitude) =
          static_cast<int>(*number);
    }
  }
  if (!haveAxis) {
    Usage(command + " needs --axis '$SYSTEM-NAME'");
    return std::nullopt;
  }
  return parsed;
}

// The 500 ms between polls; false when a stop signal came.
bool WaitPoll() {
  // Sleeps in ten steps of 50 ms, so a signal is noticed within about one step and not after the
  // whole wait. If g_stop is already set it returns false without sleeping.
  for (int i = 0; i < 10 && g_stop == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return g_stop == 0;
}

// Goes through the table of names and member pointers, so a field added to kAdjustedFields is
// printed without a change here.
void PrintFields(const _stVGNFRSCommonParam& params) {
  for (const coreif::AdjustedField& f : coreif::kAdjustedFields)
    std::printf("%s=%s\n", f.name, cli::EscapedText((params.*(f.field)).toStdString()).c_str());
}

// For codes that end a run without making it fail, so the text goes to standard output and the
// command carries on to read the result.
void PrintNotice(std::uint32_t code) {
  std::uint32_t style = kStyleInformation;
  const QString text = CKYR2ViewCoreIF::GetErrorMessage(code, &style);
  std::printf("notice %u: %s\n", code, cli::EscapedText(text.toStdString()).c_str());
}

// Callers return this value at once, and leaving their scope lets FinishGuard close the function
// file.
int Interrupted() {
  std::fprintf(stderr, "coreifctl: stopped by a signal; the function file is closed\n");
  return cli::kExitFailure;
}

}  // namespace

int Session::Vgn(const std::vector<std::string>& args) {
  const auto parsed =
      ParseArgs("vgn", args, {"--axis", "--level", "--excitation", "--uplimit", "--defaults", "--undo"});
  // The arguments are checked before Connect, so a wrong option is reported without touching the
  // NC.
  if (!parsed) return cli::kExitUsage;
  if (const int exit = Connect(true); exit != 0) return exit;
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  window_->SetNc(info);

  // One axis object per NC axis, in NC order.
  std::vector<_stVGNAxisInfo> axes;
  int index = -1, partner = -1;
  QString syncName;
  for (int s = 0; s < info.SysAxisLists.size(); ++s) {
    for (const _stAxisBasicInfo& a : info.SysAxisLists[s]) {
      if (s + 1 == parsed->system && a.szAxisName.toStdString() == parsed->axis) {
        // The position in one list over all systems, taken before the element is added. If system
        // 1 has three axes, the first axis of system 2 gets 3. Systems count from 1 on the command
        // line, hence s + 1.
        index = static_cast<int>(axes.size());
        // For another SyncType the name stays empty, so no partner is looked for.
        if (a.SyncType == 3) syncName = a.SyncName;
      }
      axes.emplace_back();
    }
  }
  if (index < 0) {
    std::fprintf(stderr, "coreifctl: the NC has no axis $%d-%s\n", parsed->system, parsed->axis.c_str());
    return cli::kExitFailure;
  }
  // Declared before FinishGuard and so destroyed after it: the record still exists while
  // FinishAdjust runs.
  RecordText result;
  _stVGNSettings settings;
  // The list keeps pointers into axes, so nothing may be added to the vector from here on; a
  // reallocation would leave them dangling.
  for (_stVGNAxisInfo& a : axes) {
    a.ShakeDegree = parsed->level.value_or(0);
    settings.AxisList.append(&a);
  }
  axes[static_cast<std::size_t>(index)].MeasureData = &result.record;
  settings.ObserverChoice = parsed->defaults ? 1 : 0;
  settings.ShakeLevel = parsed->excitation.value_or(0);

  // Destroyed after the guard below, so a signal during FinishAdjust still only sets the flag and
  // does not kill the process halfway.
  StopSignals stopSignals;
  FinishGuard finish(*core_);
  if (const std::uint32_t code = core_->GetVGNAdjustInfo(&info, &settings); code != 0)
    return Failed("reading the velocity-loop parameters", code, false);
  // A new VGN1 upper limit, as the adjustment's settings dialog sets it;
  // the settings write sends it. The motor's own (ROZ.ini, else 100) stands
  // otherwise.
  if (parsed->upLimit) axes[static_cast<std::size_t>(index)].UpLimitOrg = QString::number(*parsed->upLimit);
  // Nothing in this function sets SystemNo1 or AxisName1, so the search has to come after
  // GetVGNAdjustInfo. The partner is looked for in the same system as the chosen axis.
  for (std::size_t i = 0; i < axes.size() && !syncName.isEmpty(); ++i)
    if (axes[i].SystemNo1 == parsed->system && axes[i].AxisName1 == syncName) partner = static_cast<int>(i);
  if (const std::uint32_t code = core_->WriteVGNSettings(&settings, index); code != 0)
    return Failed("writing the settings", code, false);
  if (partner >= 0) {
    if (const std::uint32_t code = core_->WriteVGNParams(&axes[static_cast<std::size_t>(partner)], 0); code != 0)
      return Failed("writing the partner's parameters", code, false);
  }
  _stVGNAdjustProgress progress;
  // Polls once before the start, so the loop has an earlier stage to compare with.
  core_->GetVGNAdjustProgress(&progress);
  PrintProgress(progress);
  if (const std::uint32_t code = core_->StartVGNAdjust(); code != 0) return Failed("starting the adjustment", code, false);
  bool passRead = false;
  CycleStartNotice waiting;
  for (;;) {
    if (!WaitPoll()) return Interrupted();
    // The next call overwrites progress, so the old stage is kept to notice a change.
    const int before = progress.iStage;
    const std::uint32_t code = core_->GetVGNAdjustProgress(&progress);
    PrintProgress(progress);
    waiting.Poll(progress);
    // Tested before the code is taken as an error: at 100 percent a code is a notice about a
    // finished run, while below that it ends the command as a failure.
    if (progress.iPercent == 100) {
      if (code != 0) PrintNotice(code);
      break;
    }
    if (code != 0) return Failed("polling the adjustment", code, false);
    // True once each time stage 5 is left: for polled stages 5, 5, 2 only the third poll reads. A
    // failed read here is reported but does not stop the run.
    if (before == 5 && progress.iStage != 5) {
      const std::uint32_t read = core_->ReadVGNAdjustedData(&settings, partner);
      if (read == 0) passRead = true;
      else std::fprintf(stderr, "coreifctl: reading the pass's result gave code %u\n", read);
    }
  }
  // Without a final text the values of the last pass's result stand.
  if (const std::uint32_t code = core_->ReadVGNAdjustedData(&settings, partner); code != 0) {
    // Only the code for no result text is forgiven, and only if a pass was read before; otherwise
    // the fields printed below would not come from this adjustment.
    if (code != kCoreNoAdjustedData || !passRead) return Failed("reading the result", code, false);
    std::fprintf(stderr, "coreifctl: no final result text; the fields are the last pass's\n");
  }
  PrintFields(axes[static_cast<std::size_t>(index)].CommonParam);
  // Undone after the printing, so the output shows the adjusted values, and before the guard
  // closes the function file.
  if (parsed->undo) {
    if (const std::uint32_t code = core_->RecoverAdjustedParams(); code != 0)
      return Failed("undoing the adjustment", code, false);
    std::printf("undone\n");
  }
  return cli::kExitOk;
}

int Session::Frs(const std::vector<std::string>& args) {
  const auto parsed = ParseArgs("frs", args, {"--axis", "--level", "--amplitude", "--two-step", "--out"});
  if (!parsed) return cli::kExitUsage;
  if (const int exit = Connect(true); exit != 0) return exit;
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  window_->SetNc(info);
  RecordText result;
  _stFreRespondData pond;
  // Stays -1 if no axis matches. Unlike the index in Vgn, this number counts from 1 within the
  // axis's own system.
  pond.AxisNo1 = -1;
  // ParseArgs allows systems from 1 to 16, so the index below cannot be negative, but the NC may
  // have fewer systems than were asked for.
  if (parsed->system <= info.SysAxisLists.size()) {
    const AxisBasicInfoList& list = info.SysAxisLists[parsed->system - 1];
    for (int a = 0; a < list.size(); ++a)
      if (list[a].szAxisName.toStdString() == parsed->axis) pond.AxisNo1 = a + 1;
  }
  if (pond.AxisNo1 < 0) {
    std::fprintf(stderr, "coreifctl: the NC has no axis $%d-%s\n", parsed->system, parsed->axis.c_str());
    return cli::kExitFailure;
  }
  pond.SystemNo1 = parsed->system;
  pond.AxisName1 = QString::fromStdString(parsed->axis);
  pond.MeasureData = &result.record;

  StopSignals stopSignals;
  FinishGuard finish(*core_);
  if (const std::uint32_t code = core_->GetFRSSetting(&pond); code != 0)
    return Failed("reading the shake setting", code, false);
  // The options replace single values after GetFRSSetting has filled the setting, so what was not
  // given keeps the value read. The line printed next shows what will be written.
  if (parsed->level) pond.ShakeLevel = *parsed->level;
  if (parsed->amplitude) pond.ShakeIntensive = *parsed->amplitude;
  std::printf("shake level %d amplitude %d\n", pond.ShakeLevel, pond.ShakeIntensive);
  if (const std::uint32_t code = core_->WriteFRSSetting(&pond, parsed->twoStep ? 1 : 0); code != 0)
    return Failed("writing the shake setting", code, false);
  if (const std::uint32_t code = core_->StartFRSCommand(); code != 0)
    return Failed("starting the measurement", code, false);
  _stVGNAdjustProgress progress{0, 0};
  for (;;) {
    if (!WaitPoll()) return Interrupted();
    const std::uint32_t code = core_->GetFRSAdjustProgress(&progress);
    PrintProgress(progress);
    // At stage 5 a code is a notice and the result is still read, except for kCoreBadStage, which
    // falls through to the failure below as any code at another stage does.
    if (code != 0 && progress.iStage == 5 && code != kCoreBadStage) {
      PrintNotice(code);
      break;
    }
    if (code != 0) return Failed("polling the measurement", code, false);
    if (progress.iStage == 5) break;
  }
  if (const std::uint32_t code = core_->GetFRSAdjustedInfo(&pond, -1); code != 0)
    return Failed("reading the result", code, false);
  PrintFields(pond.CommonParam);
  // The file is written in binary with the length from the record, so the bytes go out unchanged.
  // An existing file is overwritten, and without a result text it ends up empty.
  if (!parsed->out.empty()) {
    std::ofstream out(parsed->out, std::ios::binary | std::ios::trunc);
    if (result.record.SampledData != nullptr)
      out.write(result.record.SampledData, result.record.SampledDataLength);
    if (!out) {
      std::fprintf(stderr, "coreifctl: cannot write %s\n", parsed->out.c_str());
      return cli::kExitFailure;
    }
  }
  return cli::kExitOk;
}

}  // namespace coreifctl

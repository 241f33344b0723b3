/*
 * Runs coreifctl commands against one core interface object and turns each outcome into an exit
 * code and printed text. Session::Run picks a method by the first word, and RunFile feeds Run one
 * line at a time, so the lines of a run file share the object and the NC it has opened. Commands
 * that need an NC call Connect themselves before they read from it. A nonzero engine code normally
 * goes to Failed, which chooses the most telling message and returns the failure exit code, so a
 * caller can return its result directly. The message command needs no NC, because it only looks
 * texts up.
 */
#include "commands.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/escape.h"
#include "coreif/CoreEngine.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MessageTables.h"

namespace coreifctl {
namespace {

// The engine's plain failure, which a lost NC connection gives too.
constexpr std::uint32_t kEngineFailed = 1;

std::string Shown(const QString& text) { return cli::EscapedText(text.toStdString()); }

// Reads a code as 0x hexadecimal or as decimal within 32 bits, and gives nullopt for anything
// else. "0x1F" becomes 1 and then 1 * 16 + 15 = 31.
std::optional<std::uint32_t> CodeOf(const std::string& text) {
  if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
    // The prefix plus one to eight digits: "0x" alone has no value, and a ninth digit would
    // overflow the 32-bit result.
    if (text.size() < 3 || text.size() > 10) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
      const char c = text[i];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
  }
  const auto value = cli::ParseInteger(text, 0, 0xFFFFFFFFLL);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

void Usage(const std::string& message) { std::fprintf(stderr, "coreifctl: %s (see --help)\n", message.c_str()); }

// Scans a half-open range of rows so that the NC states and the measurement states can share the
// code. The first matching row wins, and "-" stands for a status without a row.
std::string StatusString(const coreif::StatusRow* begin, const coreif::StatusRow* end, std::uint32_t status) {
  for (const coreif::StatusRow* row = begin; row != end; ++row)
    if (row->status == status) return std::to_string(row->string);
  return "-";
}

// Unlike StatusString, an unlisted code still gets a number here, that of the general error
// string.
std::string ErrorString(std::uint32_t code) {
  for (const coreif::ErrorRow& row : coreif::kErrorRows)
    if (row.code == code) return std::to_string(row.string);
  return std::to_string(coreif::kOtherError.string);
}

// Codes 8 and kNcNotListed share one string; a code that is none of the four named here falls to
// the general connection string.
std::string CommString(std::uint32_t code) {
  if (code == 8 || code == kNcNotListed) return std::to_string(coreif::kCommNcString);
  if (code == kNcSerialDiffers) return std::to_string(coreif::kCommSerialString);
  if (code == kNcNoSerial) return std::to_string(coreif::kCommNoSerialString);
  return std::to_string(coreif::kCommOtherString);
}

// Prints one record a line with numbers counted from 1, although the lists and the bits of
// NcSubSysInfo count from 0. Bit s belongs to system s + 1: with NcSubSysInfo = 2, system 1 prints
// "sub 0" and system 2 prints "sub 1".
void PrintLayout(const _stNcSysInfo& info) {
  std::printf("systems %d\n", info.NCSysNum);
  for (int s = 0; s < info.SysAxisLists.size(); ++s) {
    const AxisBasicInfoList& axes = info.SysAxisLists[s];
    std::printf("system %d axes %d sub %d\n", s + 1, static_cast<int>(axes.size()), (info.NcSubSysInfo >> s) & 1);
    for (int a = 0; a < axes.size(); ++a) std::printf("axis %d %d %s\n", s + 1, a + 1, Shown(axes[a].szAxisName).c_str());
  }
  std::printf("spindles %d\n", static_cast<int>(info.MainAxisList.size()));
  for (int k = 0; k < info.MainAxisList.size(); ++k)
    std::printf("spindle %d %s\n", k + 1, Shown(info.MainAxisList[k].szAxisName).c_str());
  std::printf("plc-axes %d\n", static_cast<int>(info.PLCAxisList.size()));
  for (int k = 0; k < info.PLCAxisList.size(); ++k)
    std::printf("plc-axis %d %s\n", k + 1, Shown(info.PLCAxisList[k].szAxisName).c_str());
}

}  // namespace

// The initialisers depend on the member order in the class: buffer_ must exist before holder_
// takes its address. core_ is declared last, so it is destroyed first, while the buffer it was
// given is still there. It receives the address of holder_ itself, which stays valid because a
// Session cannot be copied.
Session::Session(std::string device, std::string serial, MainWindow* window)
    : device_(std::move(device)),
      serial_(std::move(serial)),
      window_(window),
      buffer_(new char[kCoreTempBufferSize]),
      holder_(buffer_.get()),
      core_(MakeSessionCore()) {
  core_->SetTempBuffer(&holder_);
}

// Defaulted here and not in the header, where CKYR2ViewCoreIF is only declared and the unique_ptr
// could not delete it.
Session::~Session() = default;

// Tries three explanations in order: a recorded NC silence, a lost connection, then the code's own
// message. It always returns the failure exit code. `connection` marks a failed connect or device
// test, whose text is built from the device and serial as well.
int Session::Failed(const std::string& what, std::uint32_t code, bool connection) {
  std::uint32_t style = 0;
  const QString text = connection ? CKYR2ViewCoreIF::GetCommErrorMessage(code, QString::fromStdString(device_),
                                                                         QString::fromStdString(serial_), style)
                                  : CKYR2ViewCoreIF::GetErrorMessage(code, &style);
  // The engine reports a silent NC as its own failure; the NC library knows why.
  if (const QString silent = CKYR2ViewCoreIF::GetNcSilenceMessage(); !silent.isEmpty()) {
    std::fprintf(stderr, "coreifctl: %s failed with code %u (0x%X): %s\n", what.c_str(), code, code,
                 Shown(silent).c_str());
    return cli::kExitFailure;
  }
  // The probe is limited to the plain failure code, since other codes already say what went wrong.
  // A failed connection step is left out because there was no open connection to lose.
  if (!connection && code == kEngineFailed && !NcAnswers()) {
    std::fprintf(stderr, "coreifctl: %s failed: the connection to the NC %s was lost (code %u (0x%X): %s)\n",
                 what.c_str(), device_.c_str(), code, code, Shown(text).c_str());
    return cli::kExitFailure;
  }
  std::fprintf(stderr, "coreifctl: %s failed with code %u (0x%X): %s\n", what.c_str(), code, code, Shown(text).c_str());
  return cli::kExitFailure;
}

// Without a device name there is nothing to probe, so the NC counts as answering and Failed keeps
// the code's own message.
bool Session::NcAnswers() {
  if (device_.empty()) return true;
  ATS_HANDLE handle = 0;
  if (core_->TestDevice(QString::fromStdString(device_), handle) != 0) return false;
  // The device test hands back a handle when it passes, and the probe has no use for it, so it is
  // closed at once.
  coreif::Engine().atcmCloseDevice(handle);
  return true;
}

int Session::Run(const std::vector<std::string>& args) {
  if (args.empty()) {
    Usage("a command is needed");
    return cli::kExitUsage;
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Prints the usage message itself, so the dispatch lines below only have to return the usage
  // exit code.
  auto noArguments = [&]() {
    if (rest.empty()) return true;
    Usage(command + " takes no arguments");
    return false;
  };
  if (command == "list") return noArguments() ? List() : cli::kExitUsage;
  if (command == "test") return noArguments() ? Test() : cli::kExitUsage;
  if (command == "connect") return noArguments() ? Connect(false) : cli::kExitUsage;
  if (command == "sysinfo") return noArguments() ? SysInfo() : cli::kExitUsage;
  if (command == "virtual") {
    if (rest.size() != 1) {
      Usage("virtual takes NAME");
      return cli::kExitUsage;
    }
    return Virtual(rest[0]);
  }
  if (command == "message") return Message(rest);
  if (command == "log") return Log(rest);
  if (command == "run") return RunFile(rest);
  if (command == "vgn") return Vgn(rest);
  if (command == "frs") return Frs(rest);
  if (command == "measure") return Measure(rest);
  if (command == "ncs-read") return NcsRead(rest);
  if (command == "watch") return Watch(rest);
  if (command == "program") return Program(rest);
  if (command == "ats") return Ats(rest);
  if (command == "rows") return Rows(rest);
  if (command == "allprm") return AllPrm(rest);
  if (command == "lm3") return Lm3(rest);
  Usage("no command " + command);
  return cli::kExitUsage;
}

int Session::List() {
  QList<_stControllerInfo> list;
  if (const std::uint32_t code = core_->GetOnlineNCList(list); code != 0) return Failed("list", code, false);
  for (const _stControllerInfo& c : list)
    std::printf("%s\t%s\t%s\t%s\t%s\n", Shown(c.szAddress).c_str(), Shown(c.szTypeName).c_str(),
                Shown(c.szSoftVersion).c_str(), Shown(c.szSerialNo).c_str(), Shown(c.szState).c_str());
  return cli::kExitOk;
}

int Session::Test() {
  ATS_HANDLE handle = 0;
  const std::uint32_t code = core_->TestDevice(QString::fromStdString(device_), handle);
  if (code != 0) return Failed("the device test of " + device_, code, true);
  coreif::Engine().atcmCloseDevice(handle);
  std::printf("%s passed the device test\n", device_.c_str());
  return cli::kExitOk;
}

// Makes the device the current NC. An empty serial_ means that no serial number was asked for, so
// OpenNC is used; otherwise SetCurrentNC gets the serial too. Commands that only need the
// connection pass quiet = true to keep their own output free of the "connected" line.
int Session::Connect(bool quiet) {
  const QString device = QString::fromStdString(device_);
  const std::uint32_t code =
      serial_.empty() ? core_->OpenNC(device) : core_->SetCurrentNC(device, QString::fromStdString(serial_));
  if (code != 0) return Failed("connecting " + device_, code, true);
  if (!quiet) {
    _stControllerInfo info;
    info.szAddress = device;
    // The details are extra: if they cannot be read, the line is left out and the command still
    // succeeds, because the connection itself was made.
    if (core_->GetOpenNCInfo(device, &info) == 0)
      std::printf("connected %s\t%s\t%s\t%s\n", Shown(info.szDeviceName).c_str(), Shown(info.szTypeName).c_str(),
                  Shown(info.szSoftVersion).c_str(), Shown(info.szSerialNo).c_str());
  }
  return cli::kExitOk;
}

int Session::SysInfo() {
  if (const int exit = Connect(true); exit != 0) return exit;
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  // The window gets the layout as soon as it is read, as in the other commands here that call
  // GetSysInfo.
  window_->SetNc(info);
  PrintLayout(info);
  return cli::kExitOk;
}

// Does not go through Connect, as a virtual NC needs no device; its layout comes from
// GetAtsSysInfo instead of GetSysInfo.
int Session::Virtual(const std::string& name) {
  if (const std::uint32_t code = core_->OpenVirtualNC(QString::fromStdString(name)); code != 0)
    return Failed("opening the virtual NC " + name, code, false);
  _stNcSysInfo info;
  if (const std::uint32_t code = core_->GetAtsSysInfo(&info); code != 0) return Failed("reading the layout", code, false);
  PrintLayout(info);
  return cli::kExitOk;
}

int Session::Message(const std::vector<std::string>& args) {
  // The default kind has no leading dashes, so it cannot be mistaken for an option given by the
  // user.
  std::string kind = "error";
  std::size_t first = 0;
  QString name, serial;
  if (!args.empty() && args[0].rfind("--", 0) == 0) {
    kind = args[0];
    first = 1;
    if (kind == "--comm") {
      // Checks only for NAME and SERIAL. With "--comm A B" `first` becomes 3, equal to the
      // argument count, and the check for missing codes below reports it.
      if (args.size() < 3) {
        Usage("message --comm takes NAME SERIAL CODE...");
        return cli::kExitUsage;
      }
      name = QString::fromStdString(args[1]);
      serial = QString::fromStdString(args[2]);
      first = 3;
    } else if (kind != "--nc-status" && kind != "--measure-status" && kind != "--sub-error") {
      Usage("message knows --comm, --nc-status, --measure-status and --sub-error, not " + kind);
      return cli::kExitUsage;
    }
  }
  if (first >= args.size()) {
    Usage("message takes CODE...");
    return cli::kExitUsage;
  }
  // All codes are parsed before the first is printed, so one bad code gives a usage error and no
  // partial table.
  std::vector<std::uint32_t> codes;
  for (std::size_t i = first; i < args.size(); ++i) {
    const auto code = CodeOf(args[i]);
    if (!code) {
      Usage("not a code: " + args[i]);
      return cli::kExitUsage;
    }
    codes.push_back(*code);
  }
  for (const std::uint32_t code : codes) {
    std::uint32_t style = 0;
    QString text;
    // "-" fills a column that the chosen kind has no value for, which keeps four columns in each
    // line.
    std::string number = "-", shownStyle = "-";
    if (kind == "error") {
      text = CKYR2ViewCoreIF::GetErrorMessage(code, &style);
      number = ErrorString(code);
      shownStyle = std::to_string(style);
    } else if (kind == "--comm") {
      text = CKYR2ViewCoreIF::GetCommErrorMessage(code, name, serial, style);
      number = CommString(code);
      shownStyle = std::to_string(style);
    } else if (kind == "--nc-status") {
      text = CKYR2ViewCoreIF::GetNCStatusMessage(code);
      number = StatusString(std::begin(coreif::kNcStatusRows), std::end(coreif::kNcStatusRows), code);
    } else if (kind == "--measure-status") {
      text = CKYR2ViewCoreIF::GetMeasureStatusMessage(code);
      number = StatusString(std::begin(coreif::kMeasureStatusRows), std::end(coreif::kMeasureStatusRows), code);
    } else {
      text = CKYR2ViewCoreIF::GetSubErrorMessage(code);
      // Of the sub-errors only 19 has a string number to show; the others keep "-".
      if (code == 19) number = std::to_string(coreif::kSubError19String);
    }
    std::printf("%u\t%s\t%s\t%s\n", code, number.c_str(), shownStyle.c_str(), Shown(text).c_str());
  }
  return cli::kExitOk;
}

int Session::Log(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    Usage("log takes PATH LEVEL");
    return cli::kExitUsage;
  }
  const auto level = cli::ParseInteger(args[1], 0, 2);
  if (!level) {
    Usage("LEVEL is 0, 1 or 2");
    return cli::kExitUsage;
  }
  const std::uint32_t code = core_->StartWriteCoreLog(QString::fromStdString(args[0]), static_cast<int>(*level));
  // The engine's "already running" is no failure.
  if (code != 0 && code != 67) return Failed("switching the engine log", code, false);
  // Prints what the engine reports and not the arguments, which matters after code 67, when a log
  // was already running.
  std::printf("engine log %d %s\n", core_->GetLogOutPutEnable(), Shown(core_->GetLogPath()).c_str());
  return cli::kExitOk;
}

int Session::RunFile(const std::vector<std::string>& args) {
  if (args.size() > 1) {
    Usage("run takes at most FILE");
    return cli::kExitUsage;
  }
  std::ifstream file;
  // Standard input serves when no file is named or the name is "-". The file object lives outside
  // the branch because `in` may point to it for the whole loop.
  std::istream* in = &std::cin;
  if (!args.empty() && args[0] != "-") {
    file.open(args[0]);
    if (!file) {
      std::fprintf(stderr, "coreifctl: cannot read %s\n", args[0].c_str());
      return cli::kExitFailure;
    }
    in = &file;
  }
  std::string line;
  int number = 0;
  while (std::getline(*in, line)) {
    ++number;
    // getline leaves the carriage return of a CRLF file, which would otherwise stick to the last
    // word or make an empty line look filled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const bool goOn = line[0] == '-';
    // Words are split at white space without quoting, so an argument cannot contain a space.
    // "-test" and "- test" give the same step.
    std::istringstream words(goOn ? line.substr(1) : line);
    std::vector<std::string> step;
    for (std::string word; words >> word;) step.push_back(word);
    // Checked before the step is run, so a leading "-" does not let it pass. The number counts
    // blank and comment lines too, and so matches the file.
    if (!step.empty() && step[0] == "run") {
      std::fprintf(stderr, "coreifctl: line %d: a run does not run another\n", number);
      return cli::kExitUsage;
    }
    // Flushing before and after each step keeps its standard output in order with the unbuffered
    // error messages when both go to the same place.
    std::fflush(stdout);
    const int exit = Run(step);
    std::fflush(stdout);
    if (exit != 0 && !goOn) return exit;
  }
  return cli::kExitOk;
}

}  // namespace coreifctl

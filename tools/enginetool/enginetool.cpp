// enginetool: the tuning engine driven by hand, over the device manager's
// device of --device: its measurements and its NC program maker.

#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"
#include "cli/command_line.h"
#include "enginecli/device_options.h"
#include "control_run.h"
#include "freq_rsps.h"
#include "make_prg.h"

namespace {

// The options common to the device tools come first and enginetool's own follow. All of them are
// accepted with every command by the parser, so a new option that belongs to one command also
// needs a check in Run.
std::vector<cli::Option> Options() {
  std::vector<cli::Option> options = enginecli::DeviceOptions();
  const std::vector<cli::Option> own = {
      {"axis", "NAME", "fr: the display name of the measured axis ($1-X, ...)"},
      {"level", "N", "fr: the adjustment level 0-5 (default 1), which sets the excitation's minimum amplitude"},
      {"samples", "DIR", "fr: write each phase's sampled records to DIR/phase1.csv and DIR/phase2.csv"},
      {"out", "FILE", "the file the command writes (default standard output)"},
      {"nc", "NCPATH", "makeprg: the NC program the command writes (NCPRG/NAME)"},
      {"broadcast", "", "controllers: list every controller that answers on the local networks"},
      {"smp-buffer", "KIB", "ioctl, run: the engine's sampling buffer of KIB KiB (1024-20480), made at the first open"},
  };
  options.insert(options.end(), own.begin(), own.end());
  return options;
}

// Extends a copy of the shared device variables with the two discovery ports. The list goes into
// the tool's description next to the help text, so a default named here has to be kept in step
// with the code that uses it.
std::vector<std::pair<std::string, std::string>> Environment() {
  auto environment = enginecli::DeviceEnvironment();
  environment.push_back({"KYR_DISCOVERY_QUERY_PORT", "controllers: the UDP port asked (default 43815)"});
  environment.push_back({"KYR_DISCOVERY_REPLY_PORT", "controllers: the TCP port the answers come to (default 43816)"});
  return environment;
}

// Parses the line, refuses options that do not fit the command, then takes one of two ways:
// control commands open their own devices, while fr, makeprg and pilist work on one device opened
// and closed here. Returns the process's exit code on every path.
int Run(int argc, char** argv) {
  cli::CommandLine line(
      {"enginetool",
       "enginetool [OPTIONS] fr --axis NAME [--level N] [--samples DIR] [--out FILE]\n"
       "enginetool [OPTIONS] makeprg TEMPLATE [INPUT] (--out FILE | --nc NCPATH)\n"
       "enginetool [OPTIONS] pilist TEMPLATE\n"
       "enginetool [OPTIONS] controllers [ADDRESS | --broadcast]\n"
       "enginetool [OPTIONS] ioctl [--smp-buffer KIB] WORD [INPUT]\n"
       "enginetool [OPTIONS] run [--smp-buffer KIB] [FILE]",
       "Drives the tuning engine over the device manager's device of --device.\n"
       "fr measures the frequency response of the velocity loop of the axis NAME on a \"FreqRsps\" file:\n"
       "it takes the NC lock, searches the excitation gain (short excitations with a rising gain until the\n"
       "current feedback passes the level's minimum amplitude), lowers FFC, PGN1, PGN2 and SHGC, excites and\n"
       "samples the axis in two phases (the drive cycle and an eighth of it), and writes the result: the axis\n"
       "with its servo parameters, margins, cross-over and vibration peaks, then one line per frequency\n"
       "(Hz, open-loop and closed-loop gain in dB, open-loop and closed-loop phase in degrees); a tandem pair\n"
       "adds \"@@\" and the partner's. The first excitation is started with the cycle start, as an operator\n"
       "would. On every way out, SIGINT and SIGTERM included, the four parameters are written back, the\n"
       "sampling stopped and the NC given back.\n"
       "makeprg makes an NC program from the template file TEMPLATE with the input parameters INPUT\n"
       "(PIn=value joined by '&', as PI5=\"$1-X\"&PI12=2000) and the NC's axis names, G codes and settings:\n"
       "into the local FILE, which it replaces only once the program is whole, or into the NC program NCPATH,\n"
       "which it deletes and creates (refused while the NC protects its programs; a program it could not\n"
       "finish is deleted again). A refused input prints its sub-errors (ERn=\"code\") first.\n"
       "pilist prints the parameters the template uses (POn=\"PIm\" joined by '&').\n"
       "controllers prints the discovery record of the controller at ADDRESS (default 127.0.0.1), or with\n"
       "--broadcast of every controller that answers: address, type, version, serial number, maker code.\n"
       "ioctl runs one device command word (GET_NC_INFO, SET_NC_PARAMS, ...) with its input (PIn=value\n"
       "joined by '&') and prints \"ioctl WORD INPUT: rc=N out=OUTPUT err=SUB-ERRORS\".\n"
       "run runs the steps of FILE (or standard input) in one process, one a line, '#' starting a comment:\n"
       "  device NAME              open the device NAME and make it current\n"
       "  virtual NAME [COMMENT]   create the offline device NAME and make it current\n"
       "  ioctl WORD [INPUT]       a command word on the current device\n"
       "  open NAME [r|w]          open a plug-in (no mode), NC or local file on the device; it becomes current\n"
       "  fioctl WORD [INPUT]      a command word on the current file\n"
       "  poll WORD UNTIL [SECONDS]  the word every 500 ms until its output holds UNTIL (KEY=VALUE or\n"
       "                           KEY>=NUMBER), at most SECONDS (default 600); GET_VLA_STATUS and\n"
       "                           GET_LM3_STATUS print \"waiting for the cycle start\" once as PO2 turns 1\n"
       "  read FILE [CHUNK]        the whole current file into the local FILE (\"-\": standard output)\n"
       "  write NAME FILE          the local FILE into the file NAME (opened \"w\", written, closed)\n"
       "  seek OFFSET ORIGIN       position the current file by lines\n"
       "  delete NAME              delete an NC or local file\n"
       "  start PROGRAM [SYSTEM]   select the NC program and start it (part system 1 by default)\n"
       "  sleep MS                 wait\n"
       "  backup NAME              the current device's data folder into the backup file NAME of the\n"
       "                           documents folder's Kyrolith/ (a new file)\n"
       "  restore NAME             the backup file NAME into the current device's data folder\n"
       "  dir FOLDER               the records of \"/\", \"NCPRG/\" or \"NCMDI/\" of the device, one line each\n"
       "  mirror NCNAME FILE       record the local FILE as the device's mirrored NC program NCNAME\n"
       "  ncdata K1 K2 K3 K4 TEXT  record an NC-data value under four keys for the current file\n"
       "  header FILE              the current NC data sampling file's 296-byte sampling-data header into the\n"
       "                           local FILE (\"-\": standard output); rc=51 while it counts no samples\n"
       "  buffer FILE              the header's samples times channels doubles of the sampling buffer into\n"
       "                           FILE; with samples counted, the buffer needs --smp-buffer\n"
       "  close                    close the current file, or with none the current device\n"
       "The first step that needs a device opens --device. Each step prints itself, \": rc=N\" (the engine\n"
       "result), and \" out=...\", \" err=...\" or \" bytes=N\". A step with a nonzero rc ends the script with\n"
       "exit 1 unless its line starts with '-'; every open file and device is closed at the end, after a\n"
       "failed step and on SIGINT or SIGTERM. A bad line ends the run before any step, with exit 2.\n"
       "A failed engine call prints \"engine result N: TEXT\" and exits 1.",
       Environment()},
      Options());
  // A value from Parse means that the run is already decided, and it is the exit code to return;
  // only an empty result lets the command go on.
  if (auto rc = line.Parse(argc, argv)) return *rc;
  // The command word stays in the list as args[0] and is passed on with it, so the commands count
  // it too: fr, which takes no arguments, expects a size of 1.
  const auto& args = line.Positionals();
  // This has to come before the first use of args[0] below.
  if (args.empty()) return line.UsageError("a command is required");
  // Past this check the command is fr, a program maker command or a control command. The choice at
  // the end relies on it: whatever is neither of the last two is run as fr.
  if (args[0] != "fr" && !enginetool::IsMakePrgCommand(args[0]) && !enginetool::IsControlCommand(args[0]))
    return line.UsageError("unknown command: \"" + args[0] + "\"");
  // From here to the --smp-buffer check, an option given with the wrong command is a usage error
  // instead of being ignored, and it is found before a device is opened. --out has no check here;
  // pilist refuses it in its own code.
  if (line.Has("nc") && args[0] != "makeprg") return line.UsageError("--nc is for makeprg");
  // The three options only fr reads share one check. For example, "pilist T --level 2" stops here
  // with "--level is for fr".
  for (const char* option : {"axis", "level", "samples"})
    if (line.Has(option) && args[0] != "fr") return line.UsageError(std::string("--") + option + " is for fr");
  if (line.Has("broadcast") && args[0] != "controllers") return line.UsageError("--broadcast is for controllers");
  if (line.Has("smp-buffer") && args[0] != "ioctl" && args[0] != "run")
    return line.UsageError("--smp-buffer is for ioctl and run");
  // This branch must stay ahead of OpenDevice: otherwise the device of --device would be opened
  // here as well, even for a script that names other devices.
  if (enginetool::IsControlCommand(args[0])) {
    // These open their devices themselves, through the control library.
    const enginecli::AppliedOptions applied = enginecli::ApplyDeviceOptions(line);
    // As with Parse, a set exit ends the run with that code.
    if (applied.exit) return *applied.exit;
    return enginetool::RunControlCommand(line, applied, args);
  }
  // When opening fails, exit holds the code to return and there is nothing to close. Once it has
  // succeeded, no return may be added before the two closing calls below.
  const enginecli::OpenedDevice opened = enginecli::OpenDevice(line);
  if (opened.exit) return *opened.exit;
  const ATS_HANDLE device = opened.handle;

  // The result is kept rather than returned at once, so that the device is closed after a failed
  // command too. When RunFreqRsps returns, its Measurement has already been destroyed, so the
  // servo parameters are written back and the file is closed while the device is still open.
  const int rc = enginetool::IsMakePrgCommand(args[0]) ? enginetool::RunMakePrgCommand(line, device, args)
                                                       : enginetool::RunFreqRsps(line, device, args);
  // The NC interface is ended before the device is closed because the call still needs the
  // device's handle.
  atsifNcQuit(device);
  dvCloseDevice(device);
  return rc;
}

}  // namespace

// Run is called inside RunMain, with argc and argv captured by reference; both outlive the call
// since they belong to main.
int main(int argc, char** argv) {
  return cli::RunMain("enginetool", [&] { return Run(argc, argv); });
}

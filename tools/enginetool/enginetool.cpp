// enginetool: the tuning engine driven by hand, over the device manager's
// device of --device: its measurements and its NC program maker.

#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"
#include "cli/command_line.h"
#include "enginecli/device_options.h"
#include "freq_rsps.h"
#include "make_prg.h"

namespace {

std::vector<cli::Option> Options() {
  std::vector<cli::Option> options = enginecli::DeviceOptions();
  const std::vector<cli::Option> own = {
      {"axis", "NAME", "fr: the display name of the measured axis ($1-X, ...)"},
      {"level", "N", "fr: the adjustment level 0-5 (default 1), which sets the excitation's minimum amplitude"},
      {"samples", "DIR", "fr: write each phase's sampled records to DIR/phase1.csv and DIR/phase2.csv"},
      {"out", "FILE", "the file the command writes (default standard output)"},
      {"nc", "NCPATH", "makeprg: the NC program the command writes (NCPRG/NAME)"},
  };
  options.insert(options.end(), own.begin(), own.end());
  return options;
}

int Run(int argc, char** argv) {
  cli::CommandLine line(
      {"enginetool",
       "enginetool [OPTIONS] fr --axis NAME [--level N] [--samples DIR] [--out FILE]\n"
       "enginetool [OPTIONS] makeprg TEMPLATE [INPUT] (--out FILE | --nc NCPATH)\n"
       "enginetool [OPTIONS] pilist TEMPLATE",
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
       "A failed engine call prints \"engine result N: TEXT\" and exits 1.",
       enginecli::DeviceEnvironment()},
      Options());
  if (auto rc = line.Parse(argc, argv)) return *rc;
  const auto& args = line.Positionals();
  if (args.empty()) return line.UsageError("a command is required");
  if (args[0] != "fr" && !enginetool::IsMakePrgCommand(args[0]))
    return line.UsageError("unknown command: \"" + args[0] + "\"");
  if (line.Has("nc") && args[0] != "makeprg") return line.UsageError("--nc is for makeprg");
  for (const char* option : {"axis", "level", "samples"})
    if (line.Has(option) && args[0] != "fr") return line.UsageError(std::string("--") + option + " is for fr");
  const enginecli::OpenedDevice opened = enginecli::OpenDevice(line);
  if (opened.exit) return *opened.exit;
  const ATS_HANDLE device = opened.handle;

  const int rc = enginetool::IsMakePrgCommand(args[0]) ? enginetool::RunMakePrgCommand(line, device, args)
                                                       : enginetool::RunFreqRsps(line, device, args);
  atsifNcQuit(device);
  dvCloseDevice(device);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("enginetool", [&] { return Run(argc, argv); });
}

// enginetool: the tuning engine driven by hand, over the device manager's
// device of --device: its measurements and its NC program maker.

#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"
#include "cli/command_line.h"
#include "enginecli/device_options.h"

namespace {

std::vector<cli::Option> Options() {
  std::vector<cli::Option> options = enginecli::DeviceOptions();
  const std::vector<cli::Option> own = {
      {"out", "FILE", "the file the command writes (default standard output)"},
  };
  options.insert(options.end(), own.begin(), own.end());
  return options;
}

int Run(int argc, char** argv) {
  cli::CommandLine line({"enginetool", "enginetool [OPTIONS] COMMAND ...",
                         "Drives the tuning engine over the device manager's device of --device.\n"
                         "A failed engine call prints \"engine result N: TEXT\" and exits 1.",
                         enginecli::DeviceEnvironment()},
                        Options());
  if (auto rc = line.Parse(argc, argv)) return *rc;
  const auto& args = line.Positionals();
  if (args.empty()) return line.UsageError("a command is required");
  const enginecli::OpenedDevice opened = enginecli::OpenDevice(line);
  if (opened.exit) return *opened.exit;
  const ATS_HANDLE device = opened.handle;

  int rc = line.UsageError("unknown command or wrong number of arguments: \"" + args[0] + "\"");
  atsifNcQuit(device);
  dvCloseDevice(device);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("enginetool", [&] { return Run(argc, argv); });
}

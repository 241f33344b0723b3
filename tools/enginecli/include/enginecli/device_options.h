#pragma once
// The options every engine tool shares to name its device: --ncwire (the
// simulated NC's socket), --xnctcp (a YQ30 NC's TCP front), --device,
// --type and --log, with the environment they read.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "atsCommon/ats_types.h"
#include "cli/command_line.h"

namespace enginecli {

std::vector<cli::Option> DeviceOptions();
std::vector<std::pair<std::string, std::string>> DeviceEnvironment();

// A type name of the NC model table, or a family name (ZK3, ZK5, ZK5Y,
// YQ30) for the family's first row.
std::optional<std::string> TypeName(const std::string& given);

// Applies the device options (the socket and port to the environment, the
// engine log) and gives the device's name and controller type, or an exit
// code when the options are wrong (2) or the log cannot be written (1).
struct AppliedOptions {
  std::string name;
  std::string type_name;
  std::optional<int> exit;
};
AppliedOptions ApplyDeviceOptions(const cli::CommandLine& line);

// Applies the device options (the socket and port to the environment, the
// engine log) and opens the device through the device manager with its
// controller type. Nothing and an exit code when the options are wrong (2)
// or the device cannot be opened (1).
struct OpenedDevice {
  ATS_HANDLE handle = 0;
  std::optional<int> exit;
};
OpenedDevice OpenDevice(const cli::CommandLine& line);

}  // namespace enginecli

#pragma once
// enginetool's commands over the control library: controllers (one
// controller's discovery record, or every answering controller's),
// ioctl (one device command word) and run (a script of device, file and
// program steps in one process).

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "enginecli/device_options.h"

namespace enginetool {

bool IsControlCommand(const std::string& command);
// Runs the command of args (args[0] the command word) with the device
// options already applied; an exit code.
int RunControlCommand(const cli::CommandLine& line, const enginecli::AppliedOptions& applied,
                      const std::vector<std::string>& args);

}  // namespace enginetool

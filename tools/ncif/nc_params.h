#pragma once
// ncif's parameter commands: servo parameters by name, spindle parameters
// by SP number, acceleration parameters by their three keys and NC
// parameters by NC parameter number, each through the engine's parameter
// exports on the device handle once the engine has connected.

#include <string>
#include <vector>

#include "atsCommon/ats_types.h"
#include "cli/command_line.h"

namespace ncif {

// Whether the command word names one of the parameter commands.
bool IsParamCommand(const std::string& command);

// Checks the arguments of the parameter command of args (args[0] the
// command word, --form of the line for nc-get), connects the engine and
// runs the command on the device; an exit code.
int RunParamCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args);

}  // namespace ncif

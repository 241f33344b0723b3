#pragma once
// ncif's sampling commands: the measurement and lost-motion sampling
// set-ups (printing the periods, NC channel count, buffer length and the
// channel list the engine keeps for the handle), the M-sequence settings
// of an axis, the drive's information and the unit conversion values.

#include <string>
#include <vector>

#include "atsCommon/ats_types.h"
#include "cli/command_line.h"

namespace ncif {

bool IsSamplingCommand(const std::string& command);
// The options a sampling command takes, separated by blanks.
const char* SamplingOptionsOf(const std::string& command);
// Connects the engine and runs the command (args[0] the command word).
int RunSamplingCommand(const cli::CommandLine& line, ATS_HANDLE handle, const std::vector<std::string>& args);

}  // namespace ncif

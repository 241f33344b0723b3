#pragma once
// ncif's information commands: what the NC is made of (its axes with their
// numbers, display names and drive texts; NC, servo, spindle and PLC-axis
// information by kind), the state of a system, support by kind and the
// system and axis of a display name, each through the engine's exports on
// the device handle once the engine has connected.

#include <string>
#include <vector>

#include "atsCommon/ats_types.h"
#include "cli/command_line.h"

namespace ncif {

bool IsInfoCommand(const std::string& command);
// Whether the command takes --form (info, sv-info).
bool TakesForm(const std::string& command);

// Checks the arguments (args[0] the command word; --system and --form of
// the line), connects the engine and runs the command; an exit code.
int RunInfoCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args);

}  // namespace ncif

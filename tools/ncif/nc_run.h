#pragma once
// ncif's run commands: a program run to its end, an NC sampling run
// (triggered or by hand, with or without a program) and an M-sequence run
// of an axis, each written out record by record from the sampling file;
// the machine compensations switched off and back on; the sampling
// triggers as the NC holds them. The runs hold the NC lock and stop what
// they started on the NC on every way out, SIGINT and SIGTERM included.

#include <string>
#include <vector>

#include "atsCommon/ats_types.h"
#include "cli/command_line.h"

namespace ncif {

bool IsRunCommand(const std::string& command);
// The options a run command takes, separated by blanks.
const char* RunOptionsOf(const std::string& command);
// Connects the engine and runs the command (args[0] the command word).
int RunRunCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args);

}  // namespace ncif

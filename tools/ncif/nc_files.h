#pragma once
// ncif's NC file commands: ls, put, get, cp, rm and protect, each through
// the engine's file exports on a DEVHUB32 file handle named after the NC
// name, so that the handle's plug-in type is the one of the name's folder
// (8 for "NCPRG/...", 9 for "NCMDI/...").

#include <string>
#include <vector>

#include "atsCommon/ats_types.h"
#include "cli/command_line.h"

namespace ncif {

// Whether the command word names one of the NC file commands.
bool IsNcFileCommand(const std::string& command);

// Runs the NC file command of args (args[0] the command word) on the
// device; an exit code.
int RunNcFileCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args);

}  // namespace ncif

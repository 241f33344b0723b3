#pragma once
// enginetool's program maker commands: makeprg makes an NC program from a
// template into a local file (--out) or an NC program (--nc), pilist prints
// the parameters a template uses.

#include <string>
#include <vector>

#include "atsCommon/ats_types.h"
#include "cli/command_line.h"

namespace enginetool {

bool IsMakePrgCommand(const std::string& command);
// Runs the command of args (args[0] the command word) on the device; an exit code.
int RunMakePrgCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args);

}  // namespace enginetool

#pragma once
// nctool fault: a simulated NC (kyr-ncsim) made to refuse an NCWIRE request,
// through its control frames.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace nctool {

// "fault REQUEST [SECTION SUBSECTION]" (--nc-code, --always) or "fault clear";
// args as given, "fault" first.
int Fault(const cli::CommandLine& line, std::uint32_t machine, const std::vector<std::string>& args);

}  // namespace nctool

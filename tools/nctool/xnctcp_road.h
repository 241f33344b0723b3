#pragma once
// nctool's road to YQ30-family machines: the NC API over the suite's TCP
// protocol (xnctcp).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace nctool {

// Whether machine `machine` goes through xnctcp: --xnctcp names the NC's TCP
// front, or the machine's kvocfg.ini section gives the model YQ30.
bool UsesXnctcp(const cli::CommandLine& line, std::uint32_t machine);

// Runs info, read, write, ls, put, get, rm or mv through xnctcp (the arguments as nctool's main
// has them); other commands are refused with a clear message.
int RunThroughXnctcp(const cli::CommandLine& line, std::uint32_t machine, std::uint32_t system,
                     const std::vector<std::string>& args);

}  // namespace nctool

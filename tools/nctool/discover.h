#pragma once
// nctool discover: the controllers that answer controller discovery.

#include <optional>
#include <string>

#include "cli/command_line.h"

namespace nctool {

// Lists the controllers at address (an IPv4 address), or on every local
// network with broadcast, one line each: IP address, type name, software
// version, serial number and maker code.
int Discover(const cli::CommandLine& line, const std::optional<std::string>& address, bool broadcast);

}  // namespace nctool

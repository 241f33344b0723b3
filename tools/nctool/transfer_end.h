#pragma once
// How a put or get that did not complete ends, on both roads (NCLINK32 and
// xnctcp): its message, and 128 + the signal when SIGTERM or SIGINT stopped
// it between two blocks.

#include <optional>
#include <string>

#include "cli/command_line.h"

namespace nctool {

// A put that failed (`why`) after the NC file was made; the incomplete NC
// file was removed, or `removal_failure` says why it remains.
int FailedPut(const cli::CommandLine& line, const std::string& why, const std::string& nc_path,
              const std::optional<std::string>& removal_failure, bool stopped);
// A get that a stop request ended; the partial copy is already removed.
int StoppedGet(const cli::CommandLine& line, const std::string& nc_path);

}  // namespace nctool

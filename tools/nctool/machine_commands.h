#pragma once
// nctool's commands that drive the machine by hand: run a program, run a
// sampling, print a sampling file as columns.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace nctool {

// Selects program NAME of the system and starts it; waits until it ends.
int RunProgram(const cli::CommandLine& line, std::uint32_t machine, std::uint32_t system, const std::string& name);
// Samples CHANNELs ("1:vfb": serial axis and signal) and waits for the end.
int Sample(const cli::CommandLine& line, std::uint32_t machine, const std::vector<std::string>& channels);

// The exit status of a command that SIGTERM or SIGINT stopped
// (platform/stop_signals.h), as a shell gives it for a process the signal
// ended: 128 + the signal.
int StoppedExit();
// Prints a binary sampling file as columns.
int Columns(const cli::CommandLine& line, const std::string& file);

}  // namespace nctool

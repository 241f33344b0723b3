#pragma once
// enginetool fr: the frequency-response measurement of an axis's velocity
// loop, with its excitation gain search, on a "FreqRsps" file of the device.

#include <string>
#include <vector>

#include "atsCommon/ats_types.h"
#include "cli/command_line.h"

namespace enginetool {

int RunFreqRsps(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args);

}  // namespace enginetool

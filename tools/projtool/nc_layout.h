#pragma once
// An NC record of a layout given on the command line: part systems with
// their axis counts, spindles and PLC axes.

#include "NcSysRecords.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace projtool {

// "3,2": two part systems of 3 and 2 axes; nothing for a malformed list, a
// count outside 0..64 or more than 16 part systems.
std::optional<std::vector<int>> ParseAxisCounts(const QString& text);

// Axes X, Y, Z, A, B, C, U, V, W (then X again) in every part system,
// spindles S1.., PLC axes PLC1...
std::unique_ptr<_stNcSysInfo> MakeNcLayout(const std::vector<int>& counts, int spindles, int plcAxes);

}  // namespace projtool

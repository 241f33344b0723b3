#pragma once
// kyr2-shell's curveinfo: a node's graph container offscreen with its
// curve-information tables, after the steps a user takes (an area, two
// measured points, a search point, a press on a block), printed cell by
// cell with the tables' places, frames, division text and row tooltips.

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kyrshell {

class ShellContainer;

struct CurveInfoSteps {
  std::optional<std::pair<int, int>> area;     // point indexes of cursors A and B
  std::optional<std::pair<int, int>> measure;  // point indexes of the two measured points
  std::optional<int> search;                   // the search point's index
  std::optional<int> select;                   // a row of the clickable table pressed
};

// The options --size, --area, --measure, --search and --select through
// `value`; the usage error when one is wrong.
std::optional<std::string> ParseCurveInfoSteps(const std::function<std::optional<std::string>(const char*)>& value,
                                               CurveInfoSteps& steps, int& width, int& height);

// On the container `graph` opened: the steps, 0x500, then the lines
// "cell T R C COLOUR TEXT", "rect T LEFT TOP RIGHT BOTTOM ROWHEIGHT",
// "frame T FIRST LAST COLOUR", "division TEXT" and "tooltip ROW TEXT"
// (tab-separated, control characters escaped). 1 done.
int PrintCurveInfo(ShellContainer& graph, const CurveInfoSteps& steps);

}  // namespace kyrshell

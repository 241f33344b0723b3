#pragma once
// kyr2-shell's curve views: curves and curveinfo drawn in another view of
// the node (--view, the view's curve-change command), the overshoot and
// load inertia boxes of a time graph (--boxes), the curve-change cycle
// of a node (cycle); the torque panel's choices of an opened container
// (torque) are ShellContainer::SelectTorque, defined here.

#include <optional>
#include <string>

class CGraphContainerLogic;
class CKYR2ViewOneTimeAdjustData;

namespace kyrshell {

// How curves draws a node: the curve-change command of --view, and --boxes.
struct CurveViewOptions {
  std::optional<unsigned int> command;
  bool boxes = false;
};

// The curve-change command of a --view name (time, track, error, circle,
// torque); nothing for another name.
std::optional<unsigned int> ViewCommand(const std::string& name);
// The logic set to the command's curve and graph type; false (the reason
// printed) when the view cannot be shown, as the torque view without
// drive/motor rows (message 17877).
bool ApplyCurveView(CGraphContainerLogic& logic, unsigned int command);
// "overshoot CURVE T1..T8" (tab-separated, blanks kept) per curve of the
// overshoot map, then "inertia LINE" per line of the load inertia text
// (what curves --boxes prints instead of the curves).
void PrintBoxes(const CGraphContainerLogic& logic);
// "cycle" and the commands from 17122 until 17122 comes again (at most
// six). 1 done, 0 not done (the reason printed on stderr).
int PrintCycle(CKYR2ViewOneTimeAdjustData& node);

}  // namespace kyrshell

#pragma once
// Which setting dialog a command of the graph container opens: the curve
// setting, the scale dialogs by graph type and node, the graph setting and
// the arbitrary-curve setting. Decisions only: the container makes and runs
// the dialog.

namespace settingdialogs {

enum class Dialog {
  None,
  CurveSetting,            // 17119, 17485
  TimeScale,               // scale commands on the time graph
  TorqueScale,             // on the torque view
  RoundCoordinate,         // on the circle graph of 101, 121 or a ROZ node of a ROZ project
  AdjustCircleCoordinate,  // on the circle graph of any other node
  RandomCoordinate,        // on the arbitrary-path graphs, track view
  RandomErrCoordinate,     // on the arbitrary-path graphs, error view
  GraphSetting,            // 17616, 17619
  RandomCurveSetting,      // 17655, 17679
};

// What the choice reads: roz is 1 when the node has a ROZ file path and the
// main window answers WM_IS_ATS_PROJECT with 1 (asked only for the circle
// graph, see NeedsRozAnswer).
struct Inputs {
  int graphType = 0;
  int nodeType = 0;
  int curveView = 0;
  bool roz = false;
};

// True for the commands of the scale setting (17115, 17484, 17781, 17782, 17876).
bool IsScaleCommand(unsigned int command);
// The circle graph of a node other than 101 and 121 asks whether it is a ROZ node.
bool NeedsRozAnswer(unsigned int command, int graphType, int nodeType);
// The dialog of `command`; None for a command of no setting dialog or a
// scale command on a graph without scale dialog.
Dialog DialogOf(unsigned int command, const Inputs& in);

}  // namespace settingdialogs

// The setting dialog of a command, by graph type, node type and view.

#include "graph/SettingDialogs.h"

namespace settingdialogs {

bool IsScaleCommand(unsigned int command) {
  return command == 17115 || command == 17484 || command == 17781 || command == 17782 || command == 17876;
}

// True in exactly the cases where DialogOf reads in.roz, so the caller has to find that answer
// only then.
bool NeedsRozAnswer(unsigned int command, int graphType, int nodeType) {
  return IsScaleCommand(command) && graphType == 2 && nodeType != 101 && nodeType != 121;
}

// The first three pairs of commands ignore the graph. A scale command depends on it, and graph
// types without a case get no dialog.
Dialog DialogOf(unsigned int command, const Inputs& in) {
  if (command == 17119 || command == 17485) return Dialog::CurveSetting;
  if (command == 17616 || command == 17619) return Dialog::GraphSetting;
  if (command == 17655 || command == 17679) return Dialog::RandomCurveSetting;
  if (!IsScaleCommand(command)) return Dialog::None;
  switch (in.graphType) {
    case 0: return Dialog::TimeScale;
    case 2:
      // Node types 101 and 121 take the round dialog whatever roz holds; for the others roz
      // decides.
      return in.nodeType == 101 || in.nodeType == 121 || in.roz ? Dialog::RoundCoordinate
                                                                : Dialog::AdjustCircleCoordinate;
    case 3:
    case 6: return in.curveView == 2 ? Dialog::RandomErrCoordinate : Dialog::RandomCoordinate;
    case 8: return Dialog::TorqueScale;
    default: return Dialog::None;
  }
}

}  // namespace settingdialogs

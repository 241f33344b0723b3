// The enable rules of the function buttons and the tooltip rules.

#include "graph/ButtonStates.h"

#include "graph/CurveViews.h"

namespace buttonstates {

// Ids 17074, 17602 and 17622 give 0 in curve view 2. Any other id or view gives 1, which makes the
// result usable as a starting value in IsEnabled.
int GetRandomErrCurveBtnEnable(unsigned int id, int curveView) {
  return curveView == 2 && (id == 17074 || id == 17602 || id == 17622) ? 0 : 1;
}

bool IsCurveComposeBtnEnable(int nodeType, int graphType, int curveView, int checkedPositionChannels) {
  if (nodeType == 121) return false;
  if (!(graphType == 2 || (graphType == 3 && curveView == 1))) return false;
  return checkedPositionChannels >= 2;
}

// Ids with a case of their own return at once, so rowEnable and allHidden have no effect on them.
// The others must pass their node rule before the hidden-curve rule is asked.
bool IsEnabled(unsigned int id, int rowEnable, const Inputs& in) {
  switch (id) {
    case 17066: return in.graphType != 6 && in.nodeType != 120 && in.nodeType != 121;
    case 17655: return in.composeEnabled;
    case 17483:
    case 17069:
    case 17485: return in.nodeType != 120;
    case 17782: return in.randomScaleEnabled;
    default: break;
  }
  int own = GetRandomErrCurveBtnEnable(id, in.curveView);
  if (id == 17073 && (in.nodeType == 120 || in.nodeType == 121)) own = 0;
  if (id == 17835 && in.nodeType == 120) own = 0;
  if (own != 1) return false;
  if (id == 17836 && !in.overshootEnabled) return false;
  return !in.allHidden || rowEnable == 1;
}

// The first match wins: id 17066 on node type 101 returns 18974 before the time-curve test is
// reached. Without a match the row's own text number comes back.
unsigned int TooltipText(unsigned int id, unsigned int rowText, int nodeType, int graphType, int curveView) {
  if (id == 17655 && graphType == 2 && nodeType == 101) return 18979;
  if (id == 17066 && (nodeType == 101 || nodeType == 102)) return 18974;
  if (id == 17076 && curveView == 2) return 17858;
  // A time-curve node's curve change goes between time and torque.
  if (id == 17066 && curveviews::IsTimeCurveNode(nodeType)) return 17878;
  return rowText;
}

}  // namespace buttonstates

// The context-menu table and the build of one menu from it.

#include "graph/ContextMenu.h"

#include <iterator>

namespace contextmenu {

namespace {

constexpr _stMenuItem kMenuItems[] = {
    {0x11, 17117, 17155, kFlagCommand, 1},   // hide the current curve
    {0x11, 17116, 17153, kFlagCommand, 1},   // show all curves
    {0x11, 17118, 17158, kFlagSeparator, 1},
    {0x0A, 17679, 17656, kFlagCommand, 1},   // arbitrary curve setting (compose)
    {0x09, 17619, 17620, kFlagCommand, 1},   // graph setting
    {0x11, 17119, 17159, kFlagCommand, 1},   // curve setting
    {0x2B, 17115, 17154, kFlagCommand, 1},   // scale setting
    {-1, -1, -1, 0xFFFFFFFFu, 0},            // end row
};

}  // namespace

int MaskBit(int graphType) {
  switch (graphType) {
    case 0: return 0x1;
    case 2: return 0x2;
    case 4: return 0x10;
    case 8: return 0x20;
    default: return 0;
  }
}

void SetComposeMenuStatus(_stMenuItem& item, const Inputs& in) {
  if (in.graphType != 2 || item.command != 17679) return;
  item.visible = in.nodeType == 101 || in.nodeType == 121 ? 1 : 0;
  if (in.composeEnabled) item.flags &= ~kFlagGrey;
  else item.flags |= kFlagGrey;
}

QList<_stMenuItem> Build(const Inputs& in) {
  QList<_stMenuItem> shown;
  const int bit = MaskBit(in.graphType);
  if (bit == 0) return shown;
  int current = -1;
  for (std::size_t i = 0; i + 1 < std::size(kMenuItems); ++i) {
    _stMenuItem row = kMenuItems[i];  // the table stays as it is
    if ((row.mask & bit) == 0) continue;
    if (row.command == 17117) {
      current = in.currentCurve;
      row.visible = current != -1 ? 1 : 0;
    }
    if (row.command == 17116) row.visible = in.allShown ? 0 : 1;
    if (row.command == 17118) row.visible = current == -1 && in.allShown ? 0 : 1;
    if (row.command == 17119) {
      if (in.curveSettingEnabled) row.flags &= ~kFlagGrey;
      else row.flags |= kFlagGrey;
    }
    SetComposeMenuStatus(row, in);
    if (row.visible == 1) shown.append(row);
  }
  return shown;
}

}  // namespace contextmenu

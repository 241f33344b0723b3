#pragma once
// The right-click menu of the time, circle, FFT and torque graphs: one
// const table of rows (graph-type mask, command, text, flags), copied for
// each menu that is built.

#include <QList>

namespace contextmenu {

inline constexpr unsigned int kFlagCommand = 0x400;  // MF_BYPOSITION
inline constexpr unsigned int kFlagSeparator = 0x800;
inline constexpr unsigned int kFlagGrey = 0x1;

struct _stMenuItem {
  int mask;
  int command;
  int text;
  unsigned int flags;
  int visible;
};

struct Inputs {
  int nodeType = 0;
  int graphType = 0;
  int currentCurve = -1;            // GetCurCurveNo of the first graph window
  bool allShown = false;            // IsCurveAllShow
  bool curveSettingEnabled = true;  // button 17485
  bool composeEnabled = false;      // IsCurveComposeBtnEnable
};

// The graph type's mask bit; 0 for a graph without this menu.
int MaskBit(int graphType);
// The rows that are shown, in table order, flags and visibility set (text
// 17155 is the one row whose text takes the current curve's number).
QList<_stMenuItem> Build(const Inputs& in);
// The compose row on the circle graph: shown for 101 and 121, grey without
// two checked position channels.
void SetComposeMenuStatus(_stMenuItem& item, const Inputs& in);

}  // namespace contextmenu

#pragma once
// The curve views of a data node (time, path track, path error, circle,
// frequency response, torque), the curve-change table that the split
// button and its menu walk, and the axis-type toggle of the frequency
// response. Decisions only: the container applies them to its windows.

#include <QList>

#include <span>

namespace curveviews {

inline constexpr int kViewTime = 0;
inline constexpr int kViewTrack = 1;
inline constexpr int kViewError = 2;
inline constexpr int kViewCircle = 3;
inline constexpr int kViewFrequency = 4;
inline constexpr int kViewTorque = 5;

inline constexpr unsigned int kCommandError = 17120;
inline constexpr unsigned int kCommandTrack = 17121;
inline constexpr unsigned int kCommandTime = 17122;
inline constexpr unsigned int kCommandCircle = 17125;
inline constexpr unsigned int kCommandTorque = 17874;
inline constexpr unsigned int kStringNoDriveMotorData = 17877;

// One menu entry: the view, the graph type it is drawn as, its command, the
// command the button goes to next, the text's string number, its flags. The table
// ends with a row of view -1 (graph type 9).
struct CurveChangeRow {
  int view;
  int graphType;
  unsigned int command;
  unsigned int next;
  unsigned int text;
  unsigned int flags = 1024;  // the menu item's flags, the same for every row
};
std::span<const CurveChangeRow> Rows();  // without the end row
const CurveChangeRow* RowOfCommand(unsigned int command);
const CurveChangeRow* RowOfView(int view);

// The view a node type opens with; false for a type without one.
bool InitialView(int nodeType, int& view);

// The drop-down menu: rows a node type leaves out dropped, torque grey
// unless a torque curve can be drawn, the current view checked.
struct MenuItem {
  unsigned int command;
  unsigned int text;
  bool grey;
  bool checked;
};
QList<MenuItem> MenuItems(int nodeType, int currentView, bool torqueAvailable);

// The command after `command` (the time row goes to the circle on 101 and
// 102 and to torque on 106, 108-112 and 117), an unavailable torque passed
// over; `command` itself without such a row.
unsigned int NextCommand(int nodeType, unsigned int command, bool torqueAvailable);
// The button's command from the current view; 0 without a row (the
// frequency response).
unsigned int ButtonCommand(int nodeType, int currentView, bool torqueAvailable);

// The time-curve nodes whose views are time and torque: 106, 108-112, 117.
bool IsTimeCurveNode(int nodeType);
int IsShowCurveChangeBtn(int nodeType);
// 1 and 2 swap; any other axis type stays.
int ToggledAxisType(int axisType);
// The axis group of source record n of a frequency response.
int CurveDataAxisType(int axisType, bool hasNode, int nodeType, int n);

}  // namespace curveviews

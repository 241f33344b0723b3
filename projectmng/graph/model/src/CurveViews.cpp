// The curve-change table and the decisions over it.

#include "graph/CurveViews.h"

#include <iterator>

namespace curveviews {

namespace {

constexpr unsigned int kStringTime = 17163;
constexpr unsigned int kStringTrack = 17162;
constexpr unsigned int kStringError = 17161;
constexpr unsigned int kStringCircle = 17489;
constexpr unsigned int kStringTorque = 17875;

// The row order is the menu order, since MenuItems walks the rows from the top. The fourth column
// links the commands into a ring: time, track, error, torque and back to time, with circle
// entering at torque.
constexpr CurveChangeRow kCurveChangeTable[] = {
    {kViewTime, 0, kCommandTime, kCommandTrack, kStringTime},
    {kViewTrack, 3, kCommandTrack, kCommandError, kStringTrack},
    {kViewError, 3, kCommandError, kCommandTorque, kStringError},
    {kViewCircle, 2, kCommandCircle, kCommandTorque, kStringCircle},
    {kViewTorque, 8, kCommandTorque, kCommandTime, kStringTorque},
    {-1, 9, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},  // end row
};

// Commands a node type does not offer in its menu. Time curve nodes keep just time and torque; 101
// and 102 also keep circle.
bool LeftOut(int nodeType, unsigned int command) {
  if ((nodeType == 101 || nodeType == 102) && (command == kCommandError || command == kCommandTrack)) return true;
  if (nodeType == 118 && command == kCommandCircle) return true;
  return IsTimeCurveNode(nodeType) &&
         (command == kCommandError || command == kCommandTrack || command == kCommandCircle);
}

// Only the time row's successor depends on the node type, because the table's own one, track, is
// left out for some. So 101 and 102 go time, circle, torque, time, and time curve nodes swap
// between time and torque.
unsigned int NextOfRow(int nodeType, const CurveChangeRow& row) {
  if (row.view != kViewTime) return row.next;
  if (nodeType == 101 || nodeType == 102) return kCommandCircle;
  if (IsTimeCurveNode(nodeType)) return kCommandTorque;
  return row.next;
}

}  // namespace

bool IsTimeCurveNode(int t) { return t == 106 || (t >= 108 && t <= 112) || t == 117; }

// The end row is cut off, so a search for view -1 finds nothing instead of that row.
std::span<const CurveChangeRow> Rows() { return {kCurveChangeTable, std::size(kCurveChangeTable) - 1}; }

// The pointer leads into the static table and must not be freed; null means no row has this
// command.
const CurveChangeRow* RowOfCommand(unsigned int command) {
  for (const CurveChangeRow& row : Rows())
    if (row.command == command) return &row;
  return nullptr;
}

const CurveChangeRow* RowOfView(int view) {
  for (const CurveChangeRow& row : Rows())
    if (row.view == view) return &row;
  return nullptr;
}

// view is written only when the result is true; for an unlisted node type it keeps the caller's
// value.
bool InitialView(int t, int& view) {
  if (t == 101 || t == 102 || t == 121) view = kViewCircle;
  else if (t == 103 || t == 104) view = kViewFrequency;
  else if ((t >= 106 && t <= 117) || t == 120) view = kViewTime;
  else if (t == 118 || t == 119) view = kViewTrack;
  else return false;
  return true;
}

// Without torque data the torque row stays in the list with its third value set, rather than being
// dropped.
QList<MenuItem> MenuItems(int nodeType, int currentView, bool torqueAvailable) {
  QList<MenuItem> items;
  for (const CurveChangeRow& row : Rows()) {
    if (LeftOut(nodeType, row.command)) continue;
    items.append({row.command, row.text, row.command == kCommandTorque && !torqueAvailable, row.view == currentView});
  }
  return items;
}

// An unknown command comes back unchanged. With torque unavailable its row is stepped over: circle
// on a 101 node leads to time, and time on a 106 node leads back to time itself.
unsigned int NextCommand(int nodeType, unsigned int command, bool torqueAvailable) {
  const CurveChangeRow* row = RowOfCommand(command);
  if (!row) return command;
  unsigned int next = NextOfRow(nodeType, *row);
  // The table has no cycle of torque rows, so this ends within its length.
  for (std::size_t guard = 0; next == kCommandTorque && !torqueAvailable && guard < Rows().size(); ++guard) {
    // row cannot be null here, since next is the torque command and the table has a row for it.
    row = RowOfCommand(next);
    next = NextOfRow(nodeType, *row);
  }
  return next;
}

// Works like NextCommand but starts from the shown view; 0 means that view has no row. If torque
// comes next but is unavailable, NextCommand is asked for what follows torque.
unsigned int ButtonCommand(int nodeType, int currentView, bool torqueAvailable) {
  const CurveChangeRow* row = RowOfView(currentView);
  if (!row) return 0;
  const unsigned int next = NextOfRow(nodeType, *row);
  if (next == kCommandTorque && !torqueAvailable) return NextCommand(nodeType, kCommandTorque, torqueAvailable);
  return next;
}

int IsShowCurveChangeBtn(int t) {
  return t == 101 || t == 102 || t == 106 || (t >= 108 && t <= 112) || (t >= 117 && t <= 121) ? 1 : 0;
}

int ToggledAxisType(int axisType) {
  if (axisType == 1) return 2;
  if (axisType == 2) return 1;
  return axisType;
}

// Gives 0 without axis type or node, otherwise group 1 or 2 by comparing n with a limit. For node
// type 102, n of 1 and 2 fall in group 1 and 3 in group 2; for other types group 2 starts at 2.
// MakeImportRules uses the same limits.
int CurveDataAxisType(int axisType, bool hasNode, int nodeType, int n) {
  if (axisType == 0 || !hasNode) return 0;
  return n > (nodeType == 102 ? 2 : 1) ? 2 : 1;
}

}  // namespace curveviews

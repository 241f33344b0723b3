#pragma once
// One row of the parameter key table: the NC parameters that belong to each
// kind of measurement and adjustment node, how their bit fields are cut out
// and addressed, and which controller series and axis kinds they apply to.

#include <QList>
#include <QString>
#include <QStringView>

#include <span>

struct _stParamEvaluationInfo;

struct _stAdjustParamKey {
  int iParamType;        // run of one node kind; -1 only in the end row
  int iRowKind;          // 1 parameter row, 0 heading
  int iLabelID;          // string number of the label; 17207/17208 axis headings
  const char16_t* szKey; // stored key; "AxisName1"/"AxisName2" on axis headings
  int iParamNo;          // NC parameter number; -1 for headings and calculated rows
  int iRadix;            // radix of the NC value before a bit field is cut; -1 whole value
  int iBitCount;         // base-2 digits shown of the bit field; -1 whole value
  int iBitMask;          // 0xFFFF for a whole value
  int iBitShift;         // -1 for a whole value
  int iAddrType;         // 0 "/S%d/A%d", 1 "/A%d", 2 "/P/A%d", 3 "/S%d", 4 plain; -1 headings
  int iValueText;        // 1: the pane shows the value through its value texts
  int iDravik;           // 1: shown for a Dravik project
  int iSelect;           // controller-series and axis-kind selector; 0 always

  QStringView Key() const { return QStringView(szKey); }
  bool IsHeading() const { return iRowKind == 0; }
};

// Labels of the headings of the first and the second axis of a two-axis node.
inline constexpr int kFirstAxisLabel = 17207;
inline constexpr int kSecondAxisLabel = 17208;

// Parameter type of a node type; -1 for a node type without parameter rows.
int GetParamTypeOfNodeType(int nodeType);

// The run of rows of one parameter type (empty for a type without rows).
std::span<const _stAdjustParamKey> GetParamKeyRun(int paramType);

// What a reader asks of a run walk.
struct ParamKeySelection {
  QString ncType;              // NCType of the project's NC
  QString firstAxisName;       // the node's first test axis
  QString secondAxisName;      // the node's second test axis
  bool selectHeadings = false; // the parameter pane filters headings too
  bool dravikProject = false;  // only rows shown for a Dravik project
};

// Whether a row applies under the series rule, given the axis bit (0 or 64)
// of the current axis.
bool IsParamKeyRowApplicable(const _stAdjustParamKey& row, const QString& ncType, int axisBit);

// Walks the run of `paramType` and returns the rows a reader takes, in
// order: parameter rows that pass the series rule (and the Dravik filter
// when asked), and headings (filtered too when selectHeadings is set). The
// axis names may be exchanged on the way, as the axis bit rule does.
QList<const _stAdjustParamKey*> SelectParamKeyRows(int paramType, ParamKeySelection& selection);

// The rows the core interface reads from the NC: selected parameter rows
// with a parameter number, each with an empty value.
QList<_stParamEvaluationInfo> BuildNcParamRows(int paramType, ParamKeySelection& selection);

#pragma once
// The graph container's curve selection without a window: the check images
// of curve-information rows, which curve sets a check box touches, which
// grid carries the check boxes, the curve of a grid row, the colouring of a
// curve's name cell, the function buttons that mirror the curve control's
// mode, and the one-period time shift of a compared curve.

#include "GridModel.h"
#include "GridTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct _stSingleCurveSetting;

namespace curveselection {

// Check images of a grid cell; 3 marks a curve without draw data.
inline constexpr int kCheckUnchecked = 1;
inline constexpr int kCheckChecked = 2;
inline constexpr int kCheckNoData = 3;
inline constexpr int kCheckFixed = 4;

// The grids of the curve information: table 1 (the curve-information grid)
// and table 2 (the time-curve information grid).
inline constexpr int kNoTable = 0;
inline constexpr int kTable1 = 1;
inline constexpr int kTable2 = 2;

// 3 without a setting; 4 for the reference path (tag 0), which cannot be
// hidden; else 2 shown, 1 hidden, 3 for any other value.
int GetCurveDefaultCheckStatus(const _stSingleCurveSetting* setting);
// The curve types whose curve n a check box of curve n shows or hides.
QList<int> CheckBoxCurveTypes(int graphType);
int IsEnableSelectCurveInfo(int graphType, int nodeType);
// The table whose rows carry the check boxes (kNoTable, kTable1, kTable2).
int CurveInfoSelectTable(int graphType, int nodeType);

// The curve of a grid row: from the row upwards, the first column-0 text
// "No." followed by digits gives that number - 1 (at most 9 digits read);
// -1 when none does.
int GetCurveNo(const CGridModel& grid, int row);

// Clears the grid's check boxes and gives every item cell of row i (its
// text split at "@", each item at U+0001) the image imageOfRow(i); a
// negative image leaves the row without check boxes. The number of cells set.
int FillCheckBoxes(CGridModel& grid, const QStringList& rows, const std::function<int(int row)>& imageOfRow);

// The program fields of a cell: a "No." cell of a row with a check box
// colours its number part with `colour`, the rest with `mark`; any other
// cell is plain (mask 0x41).
void GetCurveNameTextCustom(const QString& text, bool rowHasCheckBox, COLORREF colour, COLORREF mark,
                            _GV_ITEM& item);

// The mode buttons the curve control's state checks.
struct ModeButtonChecks {
  bool measure = false;
  bool pan = false;
  bool zoomBox = false;
};
ModeButtonChecks ButtonChecksOfMode(int curveConvent, int measureState);

// The time offset (s) of a compared curve one period left or right of
// `offset`, the period 0.0035 s when `period` is 0; nothing when the new
// offset would lie beyond half the sampling time `samplingTime` (s).
std::optional<double> ShiftedTimeOffset(double offset, double period, double samplingTime, bool left);

}  // namespace curveselection

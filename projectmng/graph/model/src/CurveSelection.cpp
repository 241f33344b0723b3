/*
 * Holds the rules for choosing curves in the information table: which check state a curve starts
 * with, which graph and node types offer a selection, and how grid rows map to curves. Rows are
 * tied to curves by the "No." text in column 0, which GetCurveNo reads back and
 * GetCurveNameTextCustom highlights. The functions keep no state; they work on the grid or item
 * passed in. A separate function moves a time offset by one period within a limited window.
 */
#include "graph/CurveSelection.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureRecords.h"

#include <cmath>

namespace curveselection {
namespace {

constexpr int kTagReference = 0;
constexpr double kEpsilon16 = 2.220446e-16;
constexpr double kDefaultPeriod = 0.0035;
constexpr double kPeriodLimit = 67108864.0;
// The ±T/2 window is widened by 9 x 10^-5 s after rounding to 10^-4 s.
constexpr double kWindowMargin = 0.00009;
constexpr int kMaxCurveDigits = 9;

// Halves go away from zero on both sides, 2.5 to 3 and -2.5 to -3, so left and right shifts behave
// alike.
double RoundHalfAway(double value) { return value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5); }
double RoundTo4(double value) { return RoundHalfAway(value * 1e4) / 1e4; }

}  // namespace

// The reference tag is tested first, so such a curve is fixed whatever its show flag says. Flags
// other than 0 and 1 count as no data.
int GetCurveDefaultCheckStatus(const _stSingleCurveSetting* setting) {
  if (!setting) return kCheckNoData;
  if (setting->CurveAux2 == kTagReference) return kCheckFixed;
  if (setting->CurveIsShow == 1) return kCheckChecked;
  if (setting->CurveIsShow == 0) return kCheckUnchecked;
  return kCheckNoData;
}

QList<int> CheckBoxCurveTypes(int graphType) {
  switch (graphType) {
    case 0: case 4: return {0};
    case 2: return {3};
    case 3: case 6: return {1, 2};
    default: return {};
  }
}

// Has to agree with CurveInfoSelectTable: 1 is returned for exactly those combinations that have a
// table there.
int IsEnableSelectCurveInfo(int graphType, int nodeType) {
  switch (graphType) {
    case 0: case 3: case 4: case 6: return 1;
    case 2: return nodeType == 101 || nodeType == 121 ? 1 : 0;
    default: return 0;
  }
}

int CurveInfoSelectTable(int graphType, int nodeType) {
  if (graphType == 0 || graphType == 4) return kTable2;
  if (graphType == 3 || graphType == 6) return kTable1;
  if (graphType == 2 && (nodeType == 101 || nodeType == 121)) return kTable1;
  return kNoTable;
}

// Walks up from the row to the nearest "No." heading, so the detail rows of a block find their
// curve. "No.12" gives index 11; -1 means no heading was found.
int GetCurveNo(const CGridModel& grid, int row) {
  if (row >= grid.GetRowCount()) row = grid.GetRowCount() - 1;
  for (int r = row; r >= 0; --r) {
    const QString text = grid.GetItemText(r, 0);
    if (!text.startsWith(QStringLiteral("No."))) continue;
    int digits = 0;
    long long number = 0;
    // Nine digits always fit an int. The check below 128 is needed because isDigit also accepts
    // digits of other scripts.
    while (3 + digits < text.size() && digits < kMaxCurveDigits && text[3 + digits].isDigit() &&
           text[3 + digits].unicode() < 128) {
      number = number * 10 + (text[3 + digits].unicode() - u'0');
      ++digits;
    }
    if (digits > 0) return static_cast<int>(number - 1);
  }
  return -1;
}

int FillCheckBoxes(CGridModel& grid, const QStringList& rows, const std::function<int(int row)>& imageOfRow) {
  grid.ClearCellCheckBoxes();
  int set = 0;
  for (int i = 0; i < rows.size(); ++i) {
    QStringList values, names;
    CKYR2ViewOneTimeAdjustData::ParseValue(rows[i], values, 1, &names, QString(QChar(1)), QStringLiteral("@"));
    // Values and names must pair up; a row where they do not gets no boxes, nor does one with a
    // negative image.
    if (values.size() != names.size()) continue;
    const int image = imageOfRow(i);
    if (image < 0) continue;
    for (int j = 0; j < values.size(); ++j) {
      if (grid.SetCellCheckBox(i, j, image)) ++set;
    }
  }
  return set;
}

void GetCurveNameTextCustom(const QString& text, bool rowHasCheckBox, COLORREF colour, COLORREF mark,
                            _GV_ITEM& item) {
  if (rowHasCheckBox && text.startsWith(QStringLiteral("No."))) {
    qsizetype end = text.indexOf(u' ');
    // Without a space after the number the whole text is highlighted. For "No.12 X" the space is
    // at 5, so characters 0 to 4 are marked.
    if (end < 4) end = text.size();
    item.m_bHighlight = 1;
    item.m_nHighlightFirst = 0;
    item.m_nHighlightLast = static_cast<int>(end) - 1;
    item.m_crHighlightBk = colour;
    item.m_crHighlightFg = mark;
    item.mask |= GVIF_FGCLR;
    item.state = 0;
    return;
  }
  item.mask = GVIF_TEXT | GVIF_FORMAT;
  item.m_nHighlightFirst = -1;
  item.m_nHighlightLast = -1;
  item.m_bHighlight = 0;
  item.m_crHighlightBk = CLR_DEFAULT;
  item.m_crHighlightFg = CLR_DEFAULT;
}

ModeButtonChecks ButtonChecksOfMode(int curveConvent, int measureState) {
  ModeButtonChecks checks;
  checks.measure = measureState != 0;
  checks.pan = curveConvent == 2 || curveConvent == 3;
  checks.zoomBox = curveConvent == 4 || curveConvent == 5;
  return checks;
}

std::optional<double> ShiftedTimeOffset(double offset, double period, double samplingTime, bool left) {
  const double p = period == 0.0 ? kDefaultPeriod : period;
  // The stored offset to 10^-4 s, away from zero.
  const double rounded = offset < kEpsilon16 ? std::floor(offset * 1e4) / 1e4 : std::ceil(offset * 1e4) / 1e4;
  // Snaps the offset to whole periods before moving one on. With period 0 the default 0.0035
  // applies: offset 0.0035 gives k = 1, so left returns 0 and right 0.007.
  double k = RoundHalfAway(rounded / p);
  if (k > kPeriodLimit) k = kPeriodLimit;
  if (k < -kPeriodLimit) k = -kPeriodLimit;
  const double shifted = left ? k * p - p : k * p + p;
  const double high = RoundTo4(samplingTime / 2);
  const double value = RoundTo4(shifted);
  // Only the check uses the rounded value; the caller gets the unrounded one. For a sampling time
  // of 0.01 the limit is 0.00509, so 0.007 is refused.
  if (value > high + kWindowMargin || value < -high - kWindowMargin) return std::nullopt;
  return shifted;
}

}  // namespace curveselection

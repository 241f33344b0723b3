// The curve control's scales: curves built from the graph view's draw data,
// extents per graph type, division values and their texts with units, tags
// and labels, the label column, the zoom report and the command switch.

#include "CurveCtrlModel.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

using namespace curve;

// BuildCurvesFromDrawData() picks a row by slot number modulo the table size, so the ninth slot
// uses the first row again. Null slots count too.
const std::array<CurveColorRow, 8> kCurveColorTable = {{
    {0xFF0000, 0xFF8080, 0x0000FF},
    {0x0000FF, 0x8080FF, 0x00FFFF},
    {0x008000, 0x40C040, 0xFFFF00},
    {0xFF00FF, 0xFF80FF, 0x00A5FF},
    {0x0080FF, 0xA0C0FF, 0x98FB98},
    {0xFF0080, 0xFF80C0, 0xC1B6FF},
    {0x000080, 0x8080FF, 0xFFBF00},
    {0x000000, 0x808080, 0x32CD9A},
}};

namespace {

// A value shown with n decimals in unit "from" is shown with m decimals in unit "to" instead;
// DivisionText() multiplies it by 10^(n - m).
struct UnitConversion {
  int n;
  const char* from;
  int m;
  const char* to;
};
// n - m has to equal the power of ten between the two units: 3 for [mm] to [um] and [inch] to
// [minch], 6 for [mm] to [nm]. A new row that breaks this would print a wrong value.
constexpr UnitConversion kUnitConversions[] = {
    {3, "[mm]", 0, "[um]"},      {4, "[mm]", 1, "[um]"},      {5, "[mm]", 2, "[um]"},
    {6, "[mm]", 0, "[nm]"},      {7, "[mm]", 1, "[nm]"},      {3, "[inch]", 0, "[minch]"},
    {4, "[inch]", 1, "[minch]"}, {5, "[inch]", 2, "[minch]"}, {6, "[inch]", 3, "[minch]"},
    {7, "[inch]", 4, "[minch]"},
};

struct ErrorUnitRow {
  const char* x;
  const char* y;
  const char* error;
};
// The X and Y units are matched in this order, so a mixed pair needs one row for each order. [mm]
// with [inch] has no row and gets an empty unit.
constexpr ErrorUnitRow kErrorUnits[] = {
    {"[mm]", "[mm]", "[um]"},         {"[mm]", "[deg]", "[um]"},      {"[deg]", "[mm]", "[um]"},
    {"[inch]", "[inch]", "[minch]"}, {"[inch]", "[deg]", "[minch]"}, {"[deg]", "[inch]", "[minch]"},
    {"[deg]", "[deg]", "[mdeg]"},
};

// Written with m decimals: rounded half away from zero, cut, and a value
// near zero reads "0".
QString WriteWithDecimals(double v, int m) {
  // Half of the last kept digit is added away from zero, so that the cut below rounds: 1.25 with m
  // = 1 becomes 1.3000000 and is cut to "1.3".
  const double half = 0.5 / std::pow(10.0, m);
  QString s = FormatFixed(v + (v < 0 ? -half : half), 7);
  const int point = s.indexOf(QLatin1Char('.'));
  // With m = 0 the point goes as well, so no text ends in a bare point. The min() covers an m
  // beyond the seven decimals written.
  if (point >= 0) s.truncate(m == 0 ? point : std::min<int>(s.size(), point + 1 + m));
  // The test looks at v, not at the text: 0.001 with m = 2 still reads "0.00".
  if (std::fabs(v) < 1.1920929e-7) return QStringLiteral("0");
  return s;
}

// Rounds to two significant digits, towards plus infinity with up and towards minus infinity
// without. For 1234 the factor is 10^(1 - 3) = 0.01, so 12.34 becomes 13 or 12 and the result 1300
// or 1200. Values near zero return unchanged, because log10 of 0 has no finite result.
double RoundSignificant(double v, bool up) {
  if (std::fabs(v) < kEps15) return v;
  const double f = std::pow(10.0, 1 - std::floor(std::log10(std::fabs(v))));
  return up ? std::ceil(v * f) / f : std::floor(v * f) / f;
}

}  // namespace

// Picks the decimals from the size of the value: 10 and more gives 0, from 1 up to 10 gives 1, and
// below 1 gives the zeros after the point plus 2. So 0.5 gives 2 and 0.05 gives 3. A value that
// prints as all zeros gives 8 + 2 = 10.
int DisplayDecimals(double value) {
  const std::string s = platform::FormatC("%.8f", std::fabs(value));
  const auto point = s.find('.');
  if (point >= 2) return 0;
  if (s[0] != '0') return 1;
  int zeros = 0;
  for (std::size_t i = point + 1; i < s.size() && s[i] == '0'; ++i) ++zeros;
  return zeros + 2;
}

// Rounding can lift a value into the next power of ten, where fewer decimals are due, so the count
// is taken again from the rounded value. 9.96 starts with 1 decimal, but 9.96 + 0.05 = 10.01 asks
// for 0, and the text becomes "10". Three rounds at most keep the loop finite should the count not
// settle.
int DivisionTextDecimals(double value) {
  int n = DisplayDecimals(value);
  for (int round = 0; round < 3; ++round) {
    const int again = DisplayDecimals(value + (value < 0 ? -0.5 : 0.5) / std::pow(10.0, n));
    if (again == n) break;
    n = again;
  }
  return n;
}

// decimals is both the precision and the key for the unit change, so it should come from
// DivisionTextDecimals() for the same value. 0.005 in [mm] has 4 decimals, matches the row 4 to 1
// and reads "5.0[um]". Without a matching row the unit stays as given.
QString DivisionText(double value, int decimals, const QString& unit) {
  for (const auto& row : kUnitConversions) {
    if (row.n == decimals && unit == QLatin1String(row.from))
      return WriteWithDecimals(value * std::pow(10.0, row.n - row.m), row.m) + QLatin1String(row.to);
  }
  return WriteWithDecimals(value, decimals) + unit;
}

QString ErrorUnit(const QString& xUnit, const QString& yUnit) {
  for (const auto& row : kErrorUnits)
    if (xUnit == QLatin1String(row.x) && yUnit == QLatin1String(row.y)) return QLatin1String(row.error);
  return {};
}

// ---------------------------------------------------------------- curve building

int CCurveCtrlModel::ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index) {
  return BuildCurvesFromDrawData(data, index, false);
}

// The records' arrays move into the curves without a copy, and the arrays of the curves they
// replace move into the records. Afterwards a record holds either null pointers or a buffer to
// fill again, no longer its own points.
int CCurveCtrlModel::TakeCurveDrawData(const QList<_stCurveDrawData*>& data, int index) {
  return BuildCurvesFromDrawData(data, index, true);
}

// Replaces all curves, then derives the extents, the divisions, the current curve and the radii
// from the new values, in that order, since the later steps work on the results of the earlier
// ones. index is passed on to ComputeExtents(), where it selects the curve that sets the shared
// range.
int CCurveCtrlModel::BuildCurvesFromDrawData(const QList<_stCurveDrawData*>& data, int index, bool take) {
  // Taking the records' arrays, the curves' old arrays go back to them.
  struct Returned {
    // Owns the old arrays between the removal of the old curves and the handover to the records.
    // What no record picks up, for example when there are fewer records than old curves, is freed
    // with the vector.
    std::unique_ptr<double[]> x, y;
    int room = 0;
  };
  std::vector<Returned> returned;
  if (take) {
    // The arrays have to leave the curves before DeleteAllCurves() runs; after that there would be
    // nothing to hand back.
    returned.resize(m_CurveArray.size());
    for (std::size_t i = 0; i < m_CurveArray.size(); ++i) {
      if (!m_CurveArray[i]) continue;
      int xRoom = 0, yRoom = 0;
      returned[i].x = m_CurveArray[i]->m_XArray.Release(&xRoom);
      returned[i].y = m_CurveArray[i]->m_YArray.Release(&yRoom);
      // A record has one count for both arrays, so only the smaller of the two sizes can be
      // promised.
      returned[i].room = std::min(xRoom, yRoom);
    }
  }
  DeleteAllCurves();
  m_HGridLines.clear();
  m_VGridLines.clear();
  m_XTagPos.clear();
  m_YTagPos.clear();
  m_XScaleTexts.clear();
  m_YScaleTexts.clear();
  const bool dark = m_ColorInfo.values[0] != 0;
  for (int i = 0; i < data.size(); ++i) {
    _stCurveDrawData* entry = data[i];
    if (!entry) {
      // The empty slot keeps slot numbers equal to record positions, which callers use as curve
      // indexes. Loops over m_CurveArray therefore have to test for null.
      m_CurveArray.push_back(nullptr);
      continue;
    }
    try {
      auto c = std::make_unique<CCurve>();
      c->m_nGraphType = m_nGraphType;
      c->m_nIndex = i;
      c->m_nFreqKind = m_nFreqKind;
      // A slot without X or Y data has no values to copy.
      const int count = entry->pXData && entry->pYData ? std::max(entry->nCount, 0) : 0;
      if (take) {
        // From here the arrays belong to these locals, so they must have been allocated with
        // new[]. The record's pointers are cleared at once to leave a single owner. With count 0
        // nothing is passed on and the arrays are freed at the end of this block.
        std::unique_ptr<double[]> x(entry->pXData), y(entry->pYData);
        entry->pXData = entry->pYData = nullptr;
        entry->nCount = 0;
        c->TakeValues(count ? std::move(x) : nullptr, count ? std::move(y) : nullptr, count);
        // Only a complete pair goes back. nCount then tells how many values fit into the returned
        // arrays, not how many valid points they hold.
        if (static_cast<std::size_t>(i) < returned.size() && returned[i].x && returned[i].y) {
          entry->pXData = returned[i].x.release();
          entry->pYData = returned[i].y.release();
          entry->nCount = returned[i].room;
        }
      } else {
        c->SetValues(entry->pXData, entry->pYData, count);
      }
      const auto& row = kCurveColorTable[m_CurveArray.size() % kCurveColorTable.size()];
      c->m_crColor = dark ? row.crDark : row.crColor;
      c->m_crColor2 = row.crColor2;
      c->m_strName = entry->strName;
      c->m_strYUnit = entry->strUnit;
      c->m_bCommonRange = m_bCommonRange;
      c->m_nValueKind = entry->nValueKind;
      c->m_nValue = entry->nValue;
      c->m_dXZoom = entry->dXRate;
      // A negative rate is replaced by 1, while a rate of zero passes. Code that divides by the
      // zoom has to check for zero itself, as PixelToData() does.
      c->m_dYZoom = entry->dYRate < -kEps16 ? 1.0 : entry->dYRate;
      c->m_dYMove = entry->dYOffset;
      c->m_dXMove = entry->dXOffset;
      c->m_dBaseValue = entry->dBasePointY;
      // The area limits belong to the control, not to the curve, so the last non-null record
      // decides them. BuildZoomReport() may report them later.
      m_dAreaStartX = entry->dAreaStartX;
      m_dAreaEndX = entry->dAreaEndX;
      m_CurveArray.push_back(std::move(c));
      SetFreqKindFromUnit(entry->strUnit);
    } catch (const std::bad_alloc& error) {
      if (m_pNotify) m_pNotify->Warning(QString::fromLatin1(error.what()));
      // The steps after the loop are skipped in this case; the caller sees it only by the 0.
      return 0;  // the curves built so far stay
    }
  }
  for (auto& c : m_CurveArray)
    if (c) c->m_bSameScale = m_bSameScale;
  CalcScalesFromValues(index);
  ChooseCurrentCurve();
  // The radius rectangles outlive the data, so the points under them are collected again from the
  // new curves before the radii are calculated.
  if (!m_RadiusRects.isEmpty()) {
    for (auto& c : m_CurveArray) {
      if (!c) continue;
      c->CollectRadiusPoints(m_RadiusRects);
      c->CalcRadii();
    }
  }
  m_nSelOvershoot = -1;
  if (m_nGraphType == GRAPH_TIME) {
    for (auto& c : m_CurveArray) {
      if (!c || std::fabs(c->m_dYInitDiv) < kEps16) continue;
      // Solves the formula in SetYDivValue() for the part of the move that does not depend on the
      // zoom. With base 50, initial division 10, zoom 2 and move 0.3 it is 0.3 - 0.5 * (1 - 2) =
      // 0.8; setting the same division again gives -0.5 + 0.8 = 0.3, so the curve does not jump.
      c->m_dYMoveBase = c->m_dYMove - c->m_dBaseValue / (c->m_dYInitDiv * 10) * (1 - c->m_dYZoom);
    }
  }
  return 1;
}

// The extents come first because the initial divisions are made from them. Both are needed before
// grid lines or labels are built.
void CCurveCtrlModel::CalcScalesFromValues(int index) {
  ComputeExtents(index);
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    c->CalcInitXDiv();
    c->CalcInitYDiv();
  }
}

// Finds each curve's own range and the range shared by all of them. The start values are inverted,
// maximum below minimum, so the first value replaces both and a range that met no value can be
// recognised afterwards.
void CCurveCtrlModel::ComputeExtents(int index) {
  double allXMax = -kHalfMax, allXMin = kHalfMax, allYMax = -kHalfMax, allYMin = kHalfMax;
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    double xMax = -kHalfMax, xMin = kHalfMax, yMax = -kHalfMax, yMin = kHalfMax;
    for (int i = 0; i < c->m_XArray.GetSize(); ++i) {
      xMax = std::max(xMax, c->m_XArray[i]);
      xMin = std::min(xMin, c->m_XArray[i]);
    }
    for (int i = 0; i < c->m_YArray.GetSize(); ++i) {
      yMax = std::max(yMax, c->m_YArray[i]);
      yMin = std::min(yMin, c->m_YArray[i]);
    }
    // A curve that is zero throughout has no height to scale. The two path types get -4 to 4
    // instead, the others keep exactly 0.
    if (std::fabs(yMax) < kEps15 && std::fabs(yMin) < kEps15) {
      const bool path = m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2;
      yMax = path ? 4 : 0;
      yMin = path ? -4 : 0;
    }
    // Y is widened outwards to two significant digits, for example a maximum of 0.0234 to 0.024. X
    // starts at 0.1 whatever the data, so a maximum below that is raised to 1 to stay above the
    // start.
    if (m_nGraphType == GRAPH_FFT) {
      yMax = RoundSignificant(yMax, true);
      yMin = RoundSignificant(yMin, false);
      if (xMax < 0.1) xMax = 1;
      xMin = 0.1;
    }
    if (m_nGraphType == GRAPH_FREQUENCY) xMin = 10;
    // The shared range is joined before an empty curve's own extents are set to 0 below; otherwise
    // those zeros would stretch the range of the other curves.
    allXMax = std::max(allXMax, xMax);
    allXMin = std::min(allXMin, xMin);
    allYMax = std::max(allYMax, yMax);
    allYMin = std::min(allYMin, yMin);
    // A curve without values keeps no sentinel extents of its own: they
    // would make divisions of 1e307 and a label column wider than the plot.
    if (c->m_XArray.GetSize() == 0 || c->m_YArray.GetSize() == 0) xMax = xMin = yMax = yMin = 0;
    c->m_dXMax = xMax;
    c->m_dXMin = xMin;
    c->m_dYMax = yMax;
    c->m_dYMin = yMin;
  }
  if (allXMax < allXMin) allXMax = allXMin = 0;  // no curve had X values
  if (allYMax < allYMin) allYMax = allYMin = 0;
  // When index names an existing curve, its range replaces the joined one for all curves. An index
  // without a curve, such as -1, keeps the joined range.
  if (const CCurve* c = GetCurveAt(index)) {
    allXMax = c->m_dXMax;
    allXMin = c->m_dXMin;
    allYMax = c->m_dYMax;
    allYMin = c->m_dYMin;
  }
  // Torque graphs ignore index: both axes start at 0 and end at the maximum of curve 0, or of
  // curve 2 if slot 0 is empty. The lower limits of 10 and 0.1 keep the range from collapsing when
  // the values are tiny.
  if (m_nGraphType == GRAPH_TORQUE) {
    allXMin = 0;
    allYMin = 0;
    const CCurve* base = GetCurveAt(0) ? GetCurveAt(0) : GetCurveAt(2);
    if (base) {
      allXMax = base->m_dXMax;
      allYMax = base->m_dYMax;
    }
    allXMax = std::max(allXMax, 10.0);
    allYMax = std::max(allYMax, 0.1);
  }
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    c->m_dAllXMax = allXMax;
    c->m_dAllXMin = allXMin;
    c->m_dAllYMax = allYMax;
    c->m_dAllYMin = allYMin;
  }
  m_dAllXMax = allXMax;
  m_dAllXMin = allXMin;
  m_dAllYMax = allYMax;
  m_dAllYMin = allYMin;
  m_dDataXMin = allXMin;
  m_dDataXMax = allXMax;
}

// Keeps curve 0 if it is current and visible, and then returns without touching grid lines or
// labels. Otherwise the first visible curve becomes current, or -1 if there is none.
void CCurveCtrlModel::ChooseCurrentCurve() {
  if (m_nCurCurve == 0 && GetCurveAt(0) && GetCurveAt(0)->m_bVisible) return;
  m_nCurCurve = -1;
  for (int i = 0; i < GetCurveCount(); ++i) {
    if (m_CurveArray[i] && m_CurveArray[i]->m_bVisible) {
      m_nCurCurve = i;
      break;
    }
  }
  // The grid lines have to be built before the tags, because CalcTagsAndLabels() copies its
  // positions from them.
  CalcGridLines();
  if (m_bShowScaleTag) CalcTagsAndLabels();
  if (m_pNotify) m_pNotify->Invalidate();
}

// Keeps plain copies of the values and then drops the curves, so curve indexes find nothing until
// new data is built. The copies start with the X values of curve 0, followed by the Y values of
// each existing curve; an empty slot adds no entry.
void CCurveCtrlModel::SetSrcData() {
  if (m_nGraphType != GRAPH_TIME && m_nGraphType != GRAPH_CIRCLE) return;
  m_SrcDataArray.clear();
  auto copy = [this](const CKYR2DoubleArray& values) {
    CurveSourceCopy source;
    source.values.assign(values.GetData(), values.GetData() + values.GetSize());
    source.nCount = values.GetSize();
    m_SrcDataArray.push_back(std::move(source));
  };
  if (const CCurve* first = GetCurveAt(0)) copy(first->m_XArray);
  for (const auto& c : m_CurveArray)
    if (c) copy(c->m_YArray);
  DeleteAllCurves();
}

// Works before any data has arrived: slot 0 is created if it is missing, so that there is a curve
// to hold the rates. Unlike in BuildCurvesFromDrawData(), a negative Y rate is taken as it is.
void CCurveCtrlModel::SetBasicCurveRate(const _stCurveDrawData* data) {
  if (!data) return;
  if (m_CurveArray.empty()) m_CurveArray.push_back(std::make_unique<CCurve>());
  if (!m_CurveArray[0]) m_CurveArray[0] = std::make_unique<CCurve>();
  CCurve& c = *m_CurveArray[0];
  c.m_dXZoom = data->dXRate;
  c.m_dYZoom = data->dYRate;
  c.m_dYMove = data->dYOffset;
  c.m_dXMove = data->dXOffset;
}

// The result is 1 even if index has no curve.
int CCurveCtrlModel::SetCurveOffset(int index, double x, double y) {
  if (CCurve* c = GetCurveAt(index)) {
    c->m_dXOffset = x;
    c->m_dYOffset = y;
  }
  return 1;
}

// The move is not recalculated here. On time and torque graphs the new base takes effect with the
// next SetYDivValue().
void CCurveCtrlModel::SetBasePoint(int index, double y) {
  if (CCurve* c = GetCurveAt(index)) c->m_dBaseValue = y;
}

// ---------------------------------------------------------------- divisions

void CCurveCtrlModel::SetXDivValue(double value) {
  // A division near zero is ignored, since the zoom is found by dividing by it.
  if (std::fabs(value) < kTiny) return;
  // The initial division stays as the reference and only the zoom changes: an initial 10 and a
  // wanted 5 give zoom 2.
  for (auto& c : m_CurveArray)
    if (c) c->m_dXZoom = c->m_dXInitDiv / value;
}

// index is only checked for an existing curve; the division goes to all curves, as they share the
// X axis.
int CCurveCtrlModel::SetXDivValue(int index, const QString& text) {
  if (!GetCurveAt(index)) return 0;
  for (auto& c : m_CurveArray)
    if (c) c->SetXDivText(text);
  GraphRefresh(1, 1, 1);
  return 1;
}

// Changes one curve only, unlike the X division. Text that reads as 0 is refused with 0, because
// the value is a divisor.
int CCurveCtrlModel::SetYDivValue(int index, const QString& text) {
  CCurve* c = GetCurveAt(index);
  const double v = platform::AtofC(text.toLatin1().constData());
  if (!c || v == 0) return 0;
  c->m_dYZoom = c->m_dYInitDiv / v;
  // Changing the zoom must not shift the base value on screen. With base 50 and initial division
  // 10 the base lies 0.5 of the grid height from zero; division 5 means zoom 2 and doubles that,
  // and 0.5 * (1 - 2) = -0.5 takes the gain back. Time graphs add m_dYMoveBase, the part of the
  // move that was there without zoom.
  if (m_nGraphType == GRAPH_TIME && std::fabs(c->m_dYZoom) >= kTiny && std::fabs(c->m_dYInitDiv) >= kTiny) {
    c->m_dYMove = c->m_dBaseValue / c->m_dYInitDiv / 10 * (1 - c->m_dYZoom) + c->m_dYMoveBase;
  } else if (m_nGraphType == GRAPH_TORQUE && std::fabs(c->m_dYInitDiv) >= kEps16) {
    c->m_dYMove = c->m_dBaseValue / c->m_dYInitDiv / 10 * (1 - c->m_dYZoom);
  }
  GraphRefresh(1, 1, 1);
  return 1;
}

QString CCurveCtrlModel::GetXDivValue(int index) const {
  const CCurve* c = GetCurveAt(index);
  if (!c) return {};
  QString text;
  FormatTrimmed(c->GetXDivValue(), text);
  return text;
}

// -1 stands for a missing curve, here and in the similar getters below.
double CCurveCtrlModel::GetYDivValue(int index) const {
  const CCurve* c = GetCurveAt(index);
  return c ? c->GetYDivValue() : -1;
}

double CCurveCtrlModel::GetCurveXInitDiv(int index) const {
  const CCurve* c = GetCurveAt(index);
  return c ? c->m_dXInitDiv : -1;
}

double CCurveCtrlModel::GetCurveYInitDiv(int index) const {
  const CCurve* c = GetCurveAt(index);
  return c ? c->m_dYInitDiv : -1;
}

// Answers for time graphs only; otherwise max and min keep what the caller put in. X can be zoomed
// in from the initial division down to 1/1024 of it, but not out beyond it.
bool CCurveCtrlModel::GetMaxMinCurveHoriDiv(int index, double& max, double& min) const {
  const CCurve* c = GetCurveAt(index);
  if (!c || c->m_nGraphType != GRAPH_TIME) return false;
  max = c->m_dXInitDiv;
  min = c->m_dXInitDiv * 0.0009765625;
  return true;
}

bool CCurveCtrlModel::GetMaxMinCurveVertDiv(int index, double& max, double& min) const {
  const CCurve* c = GetCurveAt(index);
  if (!c || c->m_nGraphType != GRAPH_TIME) return false;
  // Y can also be zoomed out, up to 1024 times the initial division. The lower limit is fixed and
  // does not depend on the data.
  max = c->m_dYInitDiv * 1024;
  min = 1e-6;
  return true;
}

// There is no result to show a missing curve: max and min are then left unchanged, so callers
// should set them first.
void CCurveCtrlModel::GetMaxMinCurveVertValue(int index, double& max, double& min) const {
  if (const CCurve* c = GetCurveAt(index)) {
    max = c->m_dYMax;
    min = c->m_dYMin;
  }
}

double CCurveCtrlModel::GetCurveMaxHoriValue(int index) const {
  const CCurve* c = GetCurveAt(index);
  return c ? c->m_dXMax : -1;
}

double CCurveCtrlModel::GetCurveSamplingTime(int index) const {
  const CCurve* c = GetCurveAt(index);
  return c ? c->m_dXMax - c->m_dXMin : -1;
}

// The fixed limit comes first and the initial division second. axis 1 means X, any other value Y.
// The curve is chosen as in ComputeExtents() for torque graphs.
bool CCurveCtrlModel::GetTorqueCurveMaxMinHoriDiv(double& first, double& second, int axis) const {
  const CCurve* c = GetCurveAt(0) ? GetCurveAt(0) : GetCurveAt(2);
  if (!c) return false;
  if (axis == 1) {
    first = 1;
    second = c->m_dXInitDiv;
  } else {
    first = 0.01;
    second = c->m_dYInitDiv;
  }
  return true;
}

void CCurveCtrlModel::SetHoriMoveTimes(double value) {
  for (auto& c : m_CurveArray)
    if (c) c->m_dXMove = value;
}

// The control keeps the flag as well, because BuildCurvesFromDrawData() copies it into new curves.
void CCurveCtrlModel::SetSameScale(int flag) {
  m_bSameScale = flag;
  for (auto& c : m_CurveArray)
    if (c) c->m_bSameScale = flag;
}

// Remembers the shared X start and the division of the first existing curve. It has to run before
// new data changes the extents, so that HoldHoriCoordinate() can compare afterwards.
void CCurveCtrlModel::BackupHoriInfo() {
  for (const auto& c : m_CurveArray) {
    if (!c) continue;
    m_dBackupXMin = m_dAllXMin;
    m_dBackupXDiv = c->GetXDivValue();
    return;
  }
}

// Moves the curves by the change of the X start, measured in grid widths of 10 divisions. With a
// start that went from 0 to 20 and a saved division of 10, each move grows by 20 / 10 / 10 = 0.2.
// An unchanged start or a saved division of zero leaves the curves alone.
void CCurveCtrlModel::HoldHoriCoordinate() {
  if (std::fabs(m_dAllXMin - m_dBackupXMin) <= kEps16 || std::fabs(m_dBackupXDiv) < kEps16) return;
  for (auto& c : m_CurveArray)
    if (c) c->m_dXMove -= (m_dBackupXMin - m_dAllXMin) / m_dBackupXDiv / 10;
}

int CCurveCtrlModel::SetRoundDivInfo(const QString& text) {
  m_strRoundDivInfo = text;
  return 1;
}

QString CCurveCtrlModel::GetCurveYUnit(int index) const {
  const CCurve* c = GetCurveAt(index);
  return c ? c->m_strYUnit : QString();
}

void CCurveCtrlModel::SetCurveName(int index, const QString& name) {
  CCurve* c = GetCurveAt(index);
  if (c && !name.isEmpty()) c->m_strName = name;
}

// Gives the data values at the grid's edges, x1 left, x2 right, y1 top and y2 bottom. Moves and
// zero positions are fractions of the grid, which spans 10 divisions each way: division 5 with
// move -0.2 and cx 0 gives x1 = 5 * 0.2 * 10 = 10 and x2 = 60.
int CCurveCtrlModel::GetCurveArea(_DBRECT& rect) const {
  if (const CCurve* c = GetCurCurve()) {
    const double cx = m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2 ? c->GetXZeroPos() : 0;
    const double b = c->GetYZeroPos(GetCurveCount());
    const double dx = c->GetXDivValue();
    const double dy = c->GetYDivValue();
    rect.x1 = dx * (-cx - c->m_dXMove) * 10;
    rect.x2 = dx * (1 - cx - c->m_dXMove) * 10;
    rect.y1 = dy * (b - c->m_dYMove) * 10;
    rect.y2 = dy * (b - c->m_dYMove - 1) * 10;
    return 1;
  }
  // Without a current curve the values are read back from the labels. Texts 0 and 10 are the two
  // ends of the 10 divisions, so at least 11 texts are needed.
  if (m_XScaleTexts.size() > 10 && m_YScaleTexts.size() > 10) {
    auto value = [](const QString& t) { return platform::AtofC(t.toLatin1().constData()); };
    rect.x1 = value(m_XScaleTexts[0]);
    rect.x2 = value(m_XScaleTexts[10]);
    rect.y1 = value(m_YScaleTexts[0]);
    rect.y2 = value(m_YScaleTexts[10]);
    return 1;
  }
  return 0;
}

// Converts with the current curve's zoom and pixel scale. Both are divisors, so any of them near
// zero makes the call fail, and x and y then stay unchanged.
bool CCurveCtrlModel::PixelToData(int px, int py, double& x, double& y) const {
  const CCurve* c = GetCurCurve();
  if (!c || !HasGrid()) return false;
  if (std::fabs(c->m_dXZoom) < kEps15 || std::fabs(c->m_dYZoom) < kEps15 || std::fabs(c->m_dXPixPerUnit) < kEps15 ||
      std::fabs(c->m_dYPixPerUnit) < kEps15)
    return false;
  _DBRECT area;
  if (!GetCurveArea(area)) return false;
  // 200 pixels right of the grid's left edge, with zoom 2 and 10 pixels per unit, is 200 / 2 / 10
  // = 10 units beyond x1. Y is subtracted from the top value because pixels count downwards.
  x = (px - m_rcGrid.left) / c->m_dXZoom / c->m_dXPixPerUnit + area.x1;
  y = area.y1 - (py - m_rcGrid.top) / c->m_dYZoom / c->m_dYPixPerUnit;
  return true;
}

// ---------------------------------------------------------------- tags and labels

void CCurveCtrlModel::BitSignalLabels(const CCurve& c) {
  // Cleared before the checks, so a failed conversion leaves no labels rather than the ones for
  // the grid lines.
  m_YTagPos.clear();
  m_YScaleTexts.clear();
  double x, lower, upper;
  // PixelToData() works with the current curve, so c has to be that curve; CalcTagsAndLabels()
  // passes it.
  if (!PixelToData(m_rcGrid.left, m_rcGrid.bottom, x, lower) || !PixelToData(m_rcGrid.left, m_rcGrid.top, x, upper))
    return;
  const double div = c.m_dYInitDiv;
  if (std::fabs(div) < kTiny) return;
  // At most one label per pixel row: a division far below the pixel scale
  // would otherwise make millions of labels.
  const int limit = std::max(m_rcGrid.Height(), 1) + 1;
  // Starts at the first multiple of the division at or above the bottom edge: with lower 2.3,
  // upper 5 and division 1 the labels are 3, 4 and 5. The small margin keeps a label on the top
  // edge despite the rounding errors of repeated adding.
  for (double v = std::ceil(lower / div) * div; v < upper + 1e-8 && m_YTagPos.size() < limit; v += div) {
    KYRPOINT p;
    const_cast<CCurve&>(c).DataToScreen(2, 0, v, p);
    m_YTagPos.append(p.y);
    m_YScaleTexts.append(std::fabs(v) < 1.1920929e-7 ? QStringLiteral("0")
                                                     : QString::fromLatin1(platform::FormatC("%d", static_cast<int>(v)).c_str()));
  }
}

// Needs current grid lines and, for the texts, a current curve. Without a curve the tag positions
// stay but the texts are empty, and the Y scale is not announced to the view.
void CCurveCtrlModel::CalcTagsAndLabels() {
  m_XTagPos.clear();
  m_YTagPos.clear();
  m_XScaleTexts.clear();
  m_YScaleTexts.clear();
  if (!HasGrid()) return;
  m_YTagPos = m_HGridLines;
  const int nv = m_VGridLines.size();
  if (m_nGraphType == GRAPH_FREQUENCY || m_nGraphType == GRAPH_FFT) {
    for (int i = m_nGraphType == GRAPH_FREQUENCY ? 0 : 9; i < nv; i += 9) m_XTagPos.append(m_VGridLines[i]);
    if (nv) m_XTagPos.append(m_VGridLines[nv - 1]);
  } else {
    m_XTagPos = m_VGridLines;
  }
  CCurve* c = GetCurCurve();
  if (!c) return;
  c->BuildXScaleTexts();
  m_XScaleTexts = c->m_XScaleTexts;
  // Curves with another value kind get labels at multiples of their division. BitSignalLabels()
  // then replaces the tag positions taken from the horizontal grid lines, so positions and texts
  // still match.
  if (c->m_nValueKind == 0) {
    c->BuildYScaleTexts(GetCurveCount());
    m_YScaleTexts = c->m_YScaleTexts;
  } else {
    BitSignalLabels(*c);
  }
  if (m_pNotify) m_pNotify->RebuildYScale(m_YTagPos, m_YScaleTexts);
}

// Falls back to the bare margin of 16 if the control is too small, tags are hidden or there is
// nothing to measure text with.
int CCurveCtrlModel::LabelColumnWidth() const {
  if (IsCurveRectTooSmall(190, 380) || !m_bShowScaleTag || !m_pMetrics) return 16;
  // These types are measured with the zoomed divisions, so the column can change while zooming.
  // The others use the initial divisions and keep their width.
  const bool shown = m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2 || m_nGraphType == GRAPH_TORQUE;
  const bool longY = m_nGraphType == GRAPH_TIME || m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2 ||
                     m_nGraphType == GRAPH_FFT;
  int widest = 0;
  for (const auto& c : m_CurveArray) {
    if (!c) continue;
    const double d = shown ? c->GetXDivValue() : c->m_dXInitDiv;
    const double v = shown ? c->GetYDivValue() : c->m_dYInitDiv;
    const QString xText = RoundToDecimals(DivisionTextDecimals(d), FormatFixed(d, 8));
    const QString yText = RoundToDecimals(DivisionTextDecimals(v), FormatFixed(v, 8));
    // The extra eights reserve room for label texts that are longer than the division value
    // itself.
    widest = std::max(widest, m_pMetrics->TextWidth(xText + QStringLiteral("888")));
    widest = std::max(widest, m_pMetrics->TextWidth(yText + (longY ? QStringLiteral("8888888") : QStringLiteral("888"))));
    widest = std::max(widest, m_pMetrics->TextWidth(c->m_strYUnit + QStringLiteral("8")));
  }
  return std::max(widest + 16, 16);
}

// Estimates the points per pixel from the value per division, the points per unit and the pixels
// per division. With division 10, 10000 points over a span of 100 and a grid 500 wide, that is 10
// * 100 / 50 = 20, so the step is 2. Up to 10 points per pixel, and wherever a divisor would be
// zero, the step is 1.
int CCurveCtrlModel::MarkerStep(int index) const {
  const CCurve* c = GetCurveAt(index);
  if (!c) return 1;
  const double d = c->GetXDivValue();
  const int n = c->GetPointCount();
  const double span = c->m_dXMax - c->m_dXMin;
  const int p = (m_rcGrid.right - m_rcGrid.left) / 10;
  if (span == 0 || n == 0 || p == 0) return 1;
  const double perPixel = d * (n / span) / p;
  if (perPixel - 10 > 1e-8) return std::max(1, static_cast<int>(perPixel) / 10);
  return 1;
}

bool CCurveCtrlModel::IsErrorDisplay() const {
  int kind = 0;
  return m_pNotify && m_pNotify->GetDivRandomErrKind(kind) && kind == 2;
}

QStringList CCurveCtrlModel::DivisionInfoTexts() const {
  if (m_nGraphType == GRAPH_CIRCLE) return {m_strRoundDivInfo};
  if (m_nGraphType != GRAPH_RANDOM && m_nGraphType != GRAPH_RANDOM2 && m_nGraphType != GRAPH_TORQUE) return {};
  // IsErrorDisplay() is true only with a notify target, so m_pNotify can be used here unchecked.
  // The value starts at 0.001 in case the target does not fill it in.
  if (IsErrorDisplay() && GetCurveCount() >= 2) {
    double value = 0.001;
    m_pNotify->GetDivRandomErrValue(value);
    QString text = TrimTrailingZeros(QString::fromLatin1(platform::FormatC("%.3f", value).c_str()));
    const CCurve* c0 = GetCurveAt(0);
    const QString unit = c0 ? ErrorUnit(c0->m_strXUnit, c0->m_strYUnit) : QString();
    return {text + unit + QStringLiteral("/Div")};
  }
  const CCurve* c = GetCurCurve();
  if (!c) return {};
  const double dx = c->GetXDivValue(), dy = c->GetYDivValue();
  QString xText = DivisionText(dx, DivisionTextDecimals(dx), c->m_strXUnit);
  QString yText = DivisionText(dy, DivisionTextDecimals(dy), c->m_strYUnit);
  // Both texts are padded on the left to the wider one, so that the two lines end at the same
  // place.
  const int width = std::max(GetTextWidthUnits(xText), GetTextWidthUnits(yText));
  PadLeftToWidth(width, xText);
  PadLeftToWidth(width, yText);
  return {xText, yText};
}

// ---------------------------------------------------------------- reports

double CCurveCtrlModel::GetRandomErrZoomData() const {
  // A zoom near zero counts as 1, since BuildZoomReport() divides by the result. The -1 for a
  // missing curve makes the quotient negative there, and the clamp turns that into 0.001.
  const CCurve* c = GetCurveAt(0);
  if (!c) return -1;
  return std::fabs(c->m_dXZoom) < kEps16 ? 1 : c->m_dXZoom;
}

// Each list gets one entry per slot, with neutral values for an empty slot, so that list positions
// stay equal to curve indexes.
_stAllCurveSetting CCurveCtrlModel::BuildZoomReport() const {
  _stAllCurveSetting s;
  int kind = 0;
  if (m_pNotify) m_pNotify->GetDivRandomErrKind(kind);
  double errorDiv = 0;
  if (kind == 2) {
    double core = 0;
    // A core division that is missing or too small counts as 0.001. It is divided by the zoom of
    // curve 0: 0.01 at zoom 4 gives 0.0025 for every existing curve.
    if (!m_pNotify || !m_pNotify->GetRandomErrCoreDiv(core) || core < 1e-8) core = 0.001;
    errorDiv = std::clamp(core / GetRandomErrZoomData(), 0.001, 999999.999);
  }
  for (const auto& c : m_CurveArray) {
    s.XRates.append(c ? c->m_dXZoom : 1);
    s.YRates.append(c ? c->m_dYZoom : 1);
    s.YOffsets.append(c ? c->m_dYMove : 0);
    s.XOffsets.append(c ? c->m_dXMove : 0);
    s.XDivValues.append(!c ? 1 : kind == 2 ? errorDiv : c->GetXDivValue());
  }
  if (m_nGraphType != GRAPH_TORQUE) {
    const CCurve* last = m_CurveArray.empty() ? nullptr : m_CurveArray.back().get();
    // The area's source is chosen in order: the last curve's own indexes, then the limits stored
    // from the records, then the shared indexes on the current curve. If none applies, the report
    // keeps its default limits.
    if (last && last->m_nAreaStart >= 0 && last->m_nAreaEnd >= 0) {
      s.dAreaStartX = last->GetXValue(last->m_nAreaStart);
      s.dAreaEndX = last->GetXValue(last->m_nAreaEnd);
    } else if (m_bFFTAreaFollowsSelection) {
      s.dAreaStartX = m_dAreaStartX;
      s.dAreaEndX = m_dAreaEndX;
    } else if (const CCurve* cur = GetCurveAt(m_nCurCurve);
               cur && m_nAreaSync == 0 && m_nAreaState != 0 && m_nAreaStart >= 0 && m_nAreaEnd >= 0 &&
               cur->m_XArray.GetSize() > 0) {
      // A shared area (curves' own indexes unset) is the current curve's
      // X at the shared indexes, as it is drawn; not 0 and 0.
      s.dAreaStartX = cur->GetXValue(m_nAreaStart);
      s.dAreaEndX = cur->GetXValue(m_nAreaEnd);
    }
  }
  return s;
}

void CCurveCtrlModel::ReportZoomState() {
  if (!m_pNotify) return;
  if (m_nGraphType != GRAPH_TIME && m_nGraphType != GRAPH_RANDOM && m_nGraphType != GRAPH_TORQUE) return;
  m_pNotify->SaveCurveZoomScale(BuildZoomReport());
}

// Counterpart of ResetGraphicOperation(): a state added to one has to be added to the other, or it
// is lost when the operation is restored.
_stGraphicOperation CCurveCtrlModel::GetGraphicOperation() const {
  _stGraphicOperation op;
  op.MeasureState = m_nMeasureState;
  op.FirstPoint = m_MeasureFirst;
  op.SecondPoint = m_MeasureSecond;
  op.HoverPoint = m_MeasureHover;
  op.nActivePoint = m_nMeasureActive;
  op.AuxCrossLines = m_AuxCrossLines;
  op.AuxLines = m_AuxLines;
  op.nAuxState = m_nAuxState;
  op.AuxEditLine = m_AuxEditLine;
  op.AuxLineBeforeEdit = m_AuxLineBeforeEdit;
  op.AuxEndPixels = m_AuxEndPixels;
  op.nRadiusState = m_nRadiusState;
  op.RadiusRects = m_RadiusRects;
  op.nRadiusSetting = m_nRadiusSetting;
  op.RadiusSpare = m_RadiusSpare;
  op.nCurveConvert = m_nCurveConvert;
  op.nAreaStart = m_nAreaStart;
  op.nAreaEnd = m_nAreaEnd;
  op.rcArea[0] = m_rcArea.left;
  op.rcArea[1] = m_rcArea.top;
  op.rcArea[2] = m_rcArea.right;
  op.rcArea[3] = m_rcArea.bottom;
  op.nAreaFrameSides = m_nAreaFrameSides;
  op.nAreaState = m_nAreaState;
  op.nAreaSync = m_nAreaSync;
  return op;
}

void CCurveCtrlModel::ResetGraphicOperation(_stGraphicOperation op) {
  m_nMeasureState = op.MeasureState;
  m_MeasureFirst = op.FirstPoint;
  m_MeasureSecond = op.SecondPoint;
  m_MeasureHover = op.HoverPoint;
  m_nMeasureActive = op.nActivePoint;
  m_AuxCrossLines = op.AuxCrossLines;
  m_AuxLines = op.AuxLines;
  m_nAuxState = op.nAuxState;
  m_AuxEditLine = op.AuxEditLine;
  m_AuxLineBeforeEdit = op.AuxLineBeforeEdit;
  m_AuxEndPixels = op.AuxEndPixels;
  m_nRadiusState = op.nRadiusState;
  m_RadiusRects = op.RadiusRects;
  m_nRadiusSetting = op.nRadiusSetting;
  m_RadiusSpare = op.RadiusSpare;
  m_nCurveConvert = op.nCurveConvert;
  m_nAreaStart = op.nAreaStart;
  m_nAreaEnd = op.nAreaEnd;
  m_rcArea = {op.rcArea[0], op.rcArea[1], op.rcArea[2], op.rcArea[3]};
  m_nAreaFrameSides = op.nAreaFrameSides;
  m_nAreaState = op.nAreaState;
  m_nAreaSync = op.nAreaSync;
  // Runs after all fields are copied, because the checks work on the members and not on op.
  ValidateGraphicOperation();
}

// A record saved for other data may hold states this control does not
// know: they become 0. Its points and areas are checked where they are
// used: the next rebuild validates the points as after new data, and an
// area outside the current curve is cleared there (CalcAreaRect).
void CCurveCtrlModel::ValidateGraphicOperation() {
  auto known = [](int& state, int low, int high) {
    if (state < low || state > high) state = 0;
  };
  known(m_nMeasureState, 0, 3);
  known(m_nAuxState, 0, 6);
  known(m_nRadiusState, 0, 3);
  known(m_nCurveConvert, 0, 5);
  // The valid area states are 0, 1, 3 and 4; the gap at 2 is why the range check above does not
  // fit.
  if (m_nAreaState != 1 && m_nAreaState != 3 && m_nAreaState != 4) m_nAreaState = 0;
  if (m_nAreaSync != 0 && m_nAreaSync != 1) m_nAreaSync = 0;
  // Falls back to -1 and not to 0, because 0 is itself a valid point number here.
  if (m_nMeasureActive < -1 || m_nMeasureActive > 1) m_nMeasureActive = -1;
  if (m_nCurveConvert == CURVE_DRAG || m_nCurveConvert == CURVE_MOVING || m_nCurveConvert == CURVE_AREA_ZOOMING)
    m_nCurveConvert = CURVE_NONE;  // no drag survives without its press
}

void CCurveCtrlModel::ReportGraphicOperation() {
  if (m_pNotify) m_pNotify->SaveGraphicOperation(GetGraphicOperation());
}

// ---------------------------------------------------------------- command switch

void CCurveCtrlModel::SetMouseMode(int mode, int cursorId) {
  m_nCurveConvert = mode;
  // Forgets the points of an earlier drag, so that the new mode does not start from an old press.
  m_ptDragStart = m_ptDragCur = KYRPOINT{-1, -1};
  // Leaving a mode does not touch the cursor, and cursorId is then ignored.
  if (mode != CURVE_NONE) {
    m_bDefaultCursor = 0;
    m_nCursorId = cursorId;
  }
}

// Runs one command; for the modes, value 1 switches on and any other value off. Starting a mode
// first ends those that would compete for the mouse. The result is 1 for the mode commands, the
// former value for the radius setting and 0 otherwise.
int CCurveCtrlModel::CurveDeal(int code, int value) {
  int result = 0;
  auto panOff = [this] {
    // The comparison relies on the order of the mode constants: modes below CURVE_MOVE_READY are
    // left running.
    if (m_nCurveConvert >= CURVE_MOVE_READY) SetMouseMode(CURVE_NONE, 0);
  };
  auto auxOff = [this] {
    // The lines themselves stay and only lose their selection, whereas radiusOff discards its
    // rectangles.
    for (auto& l : m_AuxLines) l.bSelected = 0;
    m_nAuxState = 0;
  };
  auto radiusOff = [this] {
    m_nRadiusState = 0;
    m_RadiusRects.clear();
  };
  auto measureOff = [this] {
    // The measured points are kept; only the state changes, and the view is told to redraw and to
    // update its curve information.
    m_nMeasureState = MEASURE_OFF;
    if (m_pNotify) {
      m_pNotify->Invalidate();
      m_pNotify->UpdateCurveInfo();
    }
  };
  switch (code) {
    case CONVERT_RESTORE: RestoreScales(); break;
    case CONVERT_SEARCH_POSITION: SetShowSearchPoint(value ? 1 : 0); break;
    case CONVERT_AREA_SELECT: StartAreaSelect(value, 0); break;
    case CONVERT_ZOOMIN_VERT: ZoomInVert(); break;
    case CONVERT_ZOOMOUT_VERT: ZoomOutVert(); break;
    case CONVERT_MEASURE:
      if (value == 1) {
        panOff();
        radiusOff();
        auxOff();
        m_nMeasureState = MEASURE_ON;
        m_nMeasureActive = -1;
      } else {
        measureOff();
      }
      result = 1;
      break;
    case CONVERT_MOVE:
    case CONVERT_AREA_ZOOMIN:
      if (value == 1) {
        // Measuring is not ended here, so a measurement stays on while the user moves or zooms the
        // curves.
        radiusOff();
        auxOff();
        SetMouseMode(code == CONVERT_MOVE ? CURVE_MOVE_READY : CURVE_AREA_ZOOM_READY,
                     code == CONVERT_MOVE ? 0x3205 : 0x3203);
      } else {
        SetMouseMode(CURVE_NONE, 0);
      }
      result = 1;
      break;
    case CONVERT_ZOOMIN: ZoomByFactor(1.25); break;
    case CONVERT_ZOOMOUT: ZoomByFactor(0.8); break;
    case CONVERT_RADIUS_MEASURE:
      if (value == 1) {
        panOff();
        auxOff();
        m_nRadiusState = 1;
      } else {
        radiusOff();
        if (m_pNotify) {
          m_pNotify->Invalidate();
          m_pNotify->UpdateCurveInfo();
        }
      }
      result = 1;
      break;
    case CONVERT_RADIUS_SETTING:
      // Returns the former setting, so a caller can put it back later.
      result = m_nRadiusSetting;
      m_nRadiusSetting = value;
      break;
    case CONVERT_AUXILIARY_LINE:
      if (value == 1) {
        // Of the modes started here, only the auxiliary line also ends measuring.
        measureOff();
        panOff();
        radiusOff();
        auxOff();
        m_nAuxState = 1;
        m_bDefaultCursor = 0;
        m_nCursorId = 0x3203;
      } else {
        auxOff();
        m_ptDragStart = m_ptDragCur = KYRPOINT{-1, -1};
      }
      if (m_pNotify) m_pNotify->Invalidate();
      result = 1;
      break;
    case CONVERT_LOAD_INERTIA_OFF:
      // These two commands only switch off; any other value changes nothing.
      if (value == 0) {
        m_bShowLoadInertia = 0;
        m_rcLoadInertia = {};
      }
      break;
    case CONVERT_OVERSHOOT_OFF:
      if (value == 0) {
        m_bShowOvershoot = 0;
        m_rcOvershoot = {};
        m_nSelOvershoot = -1;
      }
      break;
    default: break;
  }
  // Reached by every command, even an unknown code, so the saved operation follows each change of
  // state.
  ReportGraphicOperation();
  return result;
}

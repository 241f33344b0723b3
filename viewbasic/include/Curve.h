#pragma once
// One curve of the curve control: its values, look, scale state (division
// values, zooms, moves, offsets), its division label texts and the screen
// points computed from all of these; plus the free rounding and text helpers
// the control and the graph dialog share. No widget: the painting reads the
// cached points and the per-column polyline.

#include "CurveRecords.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace curve {
inline constexpr double kEps15 = 2.220446049250313e-15;
inline constexpr double kEps16 = 2.220446049250313e-16;
inline constexpr double kTiny = 1e-8;
inline constexpr double kHalfMax = 8.988465674311579e307;
}  // namespace curve

enum GRAPH_TYPE {
  GRAPH_TIME = 0,
  GRAPH_FREQUENCY = 1,
  GRAPH_CIRCLE = 2,
  GRAPH_RANDOM = 3,
  GRAPH_FFT = 4,
  GRAPH_TEXT3 = 5,  // the graph the graph text selects with the value "3"
  GRAPH_RANDOM2 = 6,
  GRAPH_TEXT3B = 7,  // treated like 5
  GRAPH_TORQUE = 8,
  GRAPH_NONE = 9,
};

struct KYRPOINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const KYRPOINT&) const = default;
};

struct KYRRECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const KYRRECT&) const = default;
};

// Growable array with the framework's sizing rules: SetSize below the
// capacity zeroes the dropped tail and keeps the capacity; above it the
// buffer is replaced by one of exactly n elements.
template <typename T>
class CKYR2Array {
 public:
  CKYR2Array() = default;
  virtual ~CKYR2Array() = default;
  CKYR2Array(const CKYR2Array&) = delete;
  CKYR2Array& operator=(const CKYR2Array&) = delete;

  // Throws std::invalid_argument for a negative n.
  void SetSize(int n);
  // Count only, keeping the elements (for a refill that writes every one).
  void Add(const T& value);
  // Exactly the n elements at `values` (a buffer made for them is not
  // zeroed first: every element is written).
  void Assign(const T* values, int n);
  // Takes over `data` (n elements, made with new[]) as the whole array.
  void Adopt(std::unique_ptr<T[]> data, int n);
  // Gives up the buffer (made with new[]) and its capacity; the array is empty.
  std::unique_ptr<T[]> Release(int* capacity);
  int GetSize() const { return m_nSize; }
  int GetCapacity() const { return m_nCapacity; }
  T& operator[](int i) { return m_pData[i]; }
  const T& operator[](int i) const { return m_pData[i]; }
  T* GetData() { return m_pData.get(); }
  const T* GetData() const { return m_pData.get(); }

 private:
  int m_nSize = 0;
  int m_nCapacity = 0;
  std::unique_ptr<T[]> m_pData;
};

// The decimation of the curve control: of each run of neighbouring points
// in one column (same(i, j): points i and j share it) the first, the
// lowest, the highest and the last (lowest and highest in index order, each
// point once; the first of equal values wins), handed to pick(i) in index
// order. The drawing uses pixel columns; a capped read uses index buckets.
template <typename Same, typename Y, typename Pick>
void PickColumnPoints(int n, Same same, Y y, Pick pick) {
  int i = 0;
  while (i < n) {
    int j = i, lowest = i, highest = i;
    while (j + 1 < n && same(i, j + 1)) {
      ++j;
      if (y(j) < y(lowest)) lowest = j;
      if (y(j) > y(highest)) highest = j;
    }
    const int picks[4] = {i, std::min(lowest, highest), std::max(lowest, highest), j};
    int previous = -1;
    for (int k : picks) {
      if (k == previous) continue;
      pick(k);
      previous = k;
    }
    i = j + 1;
  }
}

class CKYR2DoubleArray : public CKYR2Array<double> {};
class CKYR2PointArray : public CKYR2Array<KYRPOINT> {};

class CCurve {
 public:
  CCurve();
  virtual ~CCurve();
  CCurve(const CCurve&) = delete;
  CCurve& operator=(const CCurve&) = delete;

  QString GetName() const { return m_strName; }
  QString GetXUnit() const { return m_strXUnit; }
  QString GetYUnit() const { return m_strYUnit; }

  // Values: copies both arrays and the curve's own extents.
  void SetValues(const double* x, const double* y, int count);
  // The same without a copy: the curve takes over both arrays (made with
  // new[], `count` values each; a null one leaves that side empty).
  void TakeValues(std::unique_ptr<double[]> x, std::unique_ptr<double[]> y, int count);
  // Appends a pair, widening the own extents (the first pair sets them).
  void AddValue(double x, double y);
  // To be called after writing m_XArray directly: forgets the known order.
  void ValuesChanged() { m_nXOrder = -1; }

  double GetXValue(int index) const;
  double GetYValue(int index) const;  // Y + offset; -1 without Y values
  int CalcInitXDiv();
  int CalcInitYDiv();
  int CalcPixPerUnit(const KYRRECT& rect);
  double GetYZeroPos(int curveCount) const;
  double GetXZeroPos() const;

  int DataToScreen(int mode, double x, double y, KYRPOINT& point);
  int CalcPoints(const KYRRECT& rect, int stopOnLongSegment, int mode);
  int CalcPointsUniformX();
  // The points of the visible slice only (one point beyond each side) and
  // the per-pixel-column polyline; other points are computed on demand by
  // GetScreenPoint. Falls back to CalcPoints when X does not map ascending.
  int CalcVisiblePoints(const KYRRECT& rect, int mode);
  bool IsSegmentTooLong(const KYRPOINT& p, const KYRPOINT& q) const;
  // CalcPoints and CalcVisiblePoints calls so far (tests of recomputation).
  int PointMapCount() const { return m_nPointMaps; }

  // Screen points: the count is the number of X values at the last point
  // computation; a point outside the cached slice is mapped on demand.
  int GetPointCount() const { return m_nPointCount; }
  // No screen points (a plot of zero size shows nothing).
  void ClearPoints();
  // The screen points ascend in x (searches may bisect).
  bool PointsAscending() const { return m_nPointCount > 0 && XMapsAscending(); }
  KYRPOINT GetScreenPoint(int index) const;
  int GetPointSliceFirst() const { return m_nPointFirst; }
  int GetPointSliceCount() const { return m_PointArray.GetSize(); }
  // At most four points per pixel column (first, lowest, highest, last) of
  // the visible slice, in index order: what the painting draws.
  const std::vector<KYRPOINT>& GetDrawPolyline() const { return m_DrawPolyline; }

  double GetYDivValue() const;
  double GetXDivValue() const;  // shown X division, DBL_MAX for a zoom below tiny
  int SetXDivText(const QString& text);
  int SetYDivText(const QString& text);
  int SetXZoom(double zoom);
  void ShiftByPixels(double dx, double dy);

  int BuildXScaleTexts();
  int BuildYScaleTexts(int curveCount);

  // Index searches and hit tests.
  int HitTest(const KYRPOINT& p, int& index) const;
  int FindNearestPoint(double& distance, const KYRPOINT& p, int& index) const;
  // The same result as FindNearestPoint when a point lies within 6
  // pixels (same point, same tie), found by bisection into the 6-pixel
  // window when the points ascend in x; 0 and index -1 otherwise.
  int FindNearestPointInReach(double& distance, const KYRPOINT& p, int& index) const;
  void GetPointIndexAtPixel(int x, int& index, int rounding) const;
  void GetIndexOfXValue(double x, int& index, int forward, int rounding, int byScreenX, int clamp) const;
  int GetPointX(int index) const;
  int GetPixelDistance(int i, int j) const;
  int GetFirstNonNegativeIndex() const;
  int CollectRadiusPoints(const QList<_DBRECT>& boxes);
  int CalcRadii();

  int m_bSelected = 0;
  int m_bVisible = 1;
  int m_bShowTip = 0;
  int m_nIndex = 0;
  QString m_strName;
  std::uint32_t m_crColor = 0xFF0000;
  std::uint32_t m_crColor2 = 0;
  int m_nPenStyle = 0;
  int m_nPenWidth = 1;
  std::uint32_t m_crMarkColor = 0xFF0000;
  int m_nMarkStyle = 0;
  int m_nValueKind = 0;
  CKYR2PointArray m_PointArray;
  CKYR2DoubleArray m_YArray;
  CKYR2DoubleArray m_XArray;
  std::vector<std::unique_ptr<std::vector<int>>> m_RadiusIndexArrays;
  std::vector<double> m_RadiusArray;
  double m_dAllXMax = -1.7976931348623157e308;
  double m_dAllXMin = 1.7976931348623157e308;
  double m_dAllYMax = -1.7976931348623157e308;
  double m_dAllYMin = 1.7976931348623157e308;
  double m_dXMax = 0, m_dXMin = 0, m_dYMax = 0, m_dYMin = 0;
  double m_dXPixPerUnit = 0, m_dYPixPerUnit = 0;
  double m_dXOrigin = 0, m_dYOrigin = 0;
  double m_dXOffset = 0, m_dYOffset = 0;
  QStringList m_XScaleTexts;
  QStringList m_YScaleTexts;
  QString m_strXUnit, m_strYUnit;
  KYRRECT m_rcPlot;
  double m_dXMove = 0;
  double m_dYMove = 0;
  double m_dYMoveBase = 0;
  double m_dXZoom = 1.0, m_dYZoom = 1.0;
  double m_dPrevYZoom = 1.0, m_dPrevXZoom = 1.0;
  int m_nGraphType = GRAPH_TIME;
  int m_nDataType = 0;
  int m_nFreqKind = 0;
  int m_bSameScale = 1;
  double m_dXInitDiv = -1.0, m_dYInitDiv = -1.0;
  int m_bCommonRange = 0;
  int m_nAreaStart = -1, m_nAreaEnd = -1;
  int m_bReversed = 0;
  double m_dSamplingTime = 1.0 / 9.0 / 1000.0;
  _stPretriggerDelayInfo m_PretriggerDelay;
  double m_dBaseValue = 0;
  std::int64_t m_nValue = 0;  // the draw data's 64-bit value

  // The values start .. end (valid indexes) in one pass: the first largest
  // and smallest Y, the sums of Y, Y squared and X as GetXValue gives it.
  // Kept until the values, the range, the X offset or the graph type change,
  // so a refresh that moved only a cursor does not read the values again.
  struct RangeStatistics {
    int start = -1, end = -1;
    const double* values = nullptr;
    int count = 0;
    double xOffset = 0;
    int graphType = 0;
    int maxIndex = 0, minIndex = 0;
    double sumY = 0, sumSquares = 0, sumX = 0;
  };
  const RangeStatistics& Statistics(int start, int end) const;

 private:
  mutable RangeStatistics m_stats;
  mutable bool m_bStatsValid = false;
  // The mapped points and the known X order go with the old values.
  void ValuesReplaced();
  double DivFromRange(double xMax, double xMin, double yMax, double yMin, int axis) const;
  bool XMapsAscending() const;
  KYRPOINT MapPoint(int index) const;
  int MappedX(int index) const { return MapPoint(index).x; }
  double UniformXStep() const;
  void MapTimeRange(int first, int count, KYRPOINT* out) const;
  void BuildDrawPolyline();

  int m_nPointMaps = 0;
  int m_nPointCount = 0;  // screen points (X values at the last computation)
  int m_nPointFirst = 0;  // value index of m_PointArray[0]
  int m_nPointMode = 0;
  mutable int m_nXOrder = -1;  // X values ascending: 1, not: 0, not yet known: -1
  std::vector<KYRPOINT> m_DrawPolyline;
};

// Free functions shared by the control and the graph dialog.
double RoundUpTwoDigits(double v);
double RoundToMultiple(int p, double v);
std::int32_t RoundToPixel(double v);
std::int32_t RoundToPixelWide(int wide, double v);
// log10(a) - log10(b); false (and 0) when a or b is not above epsilon-15.
bool Log10Ratio(double a, double b, double& result);
QString FormatZeroValueText(const QString& text, int flag);
QString RoundToDecimals(int e, const QString& text);
void ReformatScaleTexts(QStringList& texts, int e);
int GetDecimalCount(int mode, double v);
double RoundTwoDigits(int mode, double v);
double RoundToPowerOf(double v, double base, int mode);
int FormatTrimmed(double v, QString& text);
double RoundToMicro(double v);
QString TrimTrailingZeros(const QString& text);
int GetTextWidthUnits(const QString& text);
int PadLeftToWidth(int n, QString& text);
int CircleCentre(const _dbPoint& p1, const _dbPoint& p2, const _dbPoint& p3, double& centreX, double& centreY);
int IsInDbRect(const _DBRECT& box, double x, double y);
// "%.7f" of the value as the control's texts write it (C locale).
QString FormatFixed(double v, int decimals);
// A unit as the scales and texts show it: in one pair of brackets ("mm" and
// "[mm]" both show "[mm]"), empty when there is none.
QString BracketedUnit(QString unit);

#pragma once
// Records the curve control exchanges with the graph view: the draw data of
// one curve that the graph view lends, the pre-trigger bands of a curve, the
// colour theme, and the two view-state records the graph view keeps per data
// node (the zoom state and the interaction state) and hands back when the
// node's graph is opened again.

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// One curve's draw data, built and freed by the graph view and only lent to
// the curve control. A null X or Y pointer stands for a slot without data.
struct _stCurveDrawData {
  double* pXData = nullptr;
  double* pYData = nullptr;
  int nCount = 0;
  QString strName;
  QString strUnit;
  std::int64_t nValue = 0;  // kept with the curve, not interpreted
  int nValueKind = 0;       // 0 analog values, 1 bit signal 0/1, 2 bit signal 0/-1
  double dXRate = 1.0;
  double dYRate = 1.0;
  double dYOffset = 0.0;  // vertical move in plot heights
  double dXOffset = 0.0;  // horizontal move in plot widths
  double dAreaStartX = 0.0;
  double dAreaEndX = 0.0;
  double dBasePointY = 0.0;
};

// Pre-trigger bands of one curve, filled in place by the graph view.
struct _stPretriggerDelayInfo {
  int nCurveIndex = -1;
  double dSamplingPeriod = 0.0;
  int nPretriggerCount = -1;
  int nTriggerPos = -1;
  int nDataCount = -1;
  int nBandFlags = 0;  // bit 0 band T1, bit 1 band T2
};

// Colour theme: a dark-theme flag, then twelve colours (0x00BBGGRR).
struct _stBkColorInfo {
  std::array<std::uint32_t, 13> values{};
};

// Two opposite corners of a rectangle in data units.
struct _DBRECT {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
};

struct _dbPoint {
  double x = 0.0;
  double y = 0.0;
};

struct _dbLine {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
};

// One point of the two-point measurement.
struct _MEASUREPOINT {
  int bOnCurve = 1;     // 1: curve index and point index are valid
  int bOnCrossing = 0;  // 1: the point lies on a grid crossing
  int nCurveIndex = -1;
  int nPointIndex = -1;
  double x = -1.0;
  double y = -1.0;
};

struct _stAuxiliaryLine {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  int bSelected = 0;
};

// A node's zoom state: one entry per curve slot in each list.
struct _stAllCurveSetting {
  QList<double> XRates;
  QList<double> YRates;
  QList<double> YOffsets;  // vertical moves
  QList<double> XOffsets;  // horizontal moves
  QList<double> XDivValues;
  double dAreaStartX = 0.0;  // 0 when unset
  double dAreaEndX = 0.0;
};

// A node's graph interaction state, in the order the curve control fills it.
struct _stGraphicOperation {
  // two-point measurement
  int MeasureState = 0;
  _MEASUREPOINT FirstPoint;
  _MEASUREPOINT SecondPoint;
  _MEASUREPOINT HoverPoint;
  int nActivePoint = -1;
  // auxiliary lines
  QList<_dbLine> AuxCrossLines;
  QList<_stAuxiliaryLine> AuxLines;
  int nAuxState = 0;
  std::array<double, 4> AuxEditLine{-1.0, -1.0, -1.0, -1.0};
  std::array<double, 4> AuxLineBeforeEdit{-1.0, -1.0, -1.0, -1.0};
  std::array<int, 4> AuxEndPixels{-1, -1, -1, -1};
  // radius measurement
  int nRadiusState = 0;
  QList<_DBRECT> RadiusRects;
  int nRadiusSetting = 1;
  QList<double> RadiusSpare;  // neither filled nor read by the control
  // mouse mode and areas
  int nCurveConvert = 0;
  int nAreaStart = -1;
  int nAreaEnd = -1;
  int rcArea[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int nAreaFrameSides = 0;       // 15 once an area rectangle was computed
  int nAreaState = 0;
  int nAreaSync = 0;
};

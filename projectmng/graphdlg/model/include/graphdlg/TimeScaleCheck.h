#pragma once
// The time scale dialog's check: per shown curve its vertical division and
// base point, then the horizontal division of the current curve, each
// against the range the curve's data and the node's sampling give. Nothing
// is stored by the check; it says what the dialog stores or which entry it
// refuses with which message.

#include <QList>
#include <QString>
#include <QStringList>

namespace timescale {

inline constexpr int kRows = 32;
inline constexpr unsigned int kMsgVertDiv = 20654;   // row, smallest, largest division
inline constexpr unsigned int kMsgHoriDiv = 20655;   // smallest, largest division
inline constexpr unsigned int kMsgBasePoint = 20656;  // row, lower, upper bound

// What the first graph window and the node say of one curve of the time set.
struct CurveFacts {
  double yDiv = 0.0;      // the window's division (0 without a window)
  double yInitDiv = 0.0;  // the initial division
  double divMin = 0.0, divMax = 0.0;    // the division's limits
  double dataMin = 0.0, dataMax = 0.0;  // the data's smallest and largest value
  double basePoint = 0.0;               // the stored base point
  double samplingTime = -1.0;           // the data's time span; -1 without data
};

struct Facts {
  bool hasWindow = false;
  QList<CurveFacts> curves;      // every curve of the time set
  QList<double> samplingCycles;  // the node's sampling cycles, seconds
  int currentCurve = 0;
  double xInitDiv = 0.0;  // the current curve's initial horizontal division
  QString xDivText;       // the container's division text of the current curve
};

// The entered texts: rows 0 .. min(curves, 32) - 1 and the horizontal edit.
struct Entries {
  QStringList vertTexts, baseTexts;
  QString horiText;
};

struct Result {
  int ok = 0;
  // A refusal: the message and its arguments, the row (-1 the horizontal
  // edit) and column (2 division, 3 base point) and the text put back.
  unsigned int message = 0;
  QStringList args;
  int row = -1, column = -1;
  QString restored;
  // Accepted: per checked row the base point (unrounded) and the division
  // text; the horizontal text and whether it differs from the container's.
  QList<double> basePoints;
  QStringList vertTexts;
  QString horiText;
  bool horiChanged = false;
};

// The rows the dialog shows and checks: the first 32 curves.
int RowCount(const Facts& facts);
// The horizontal range: a tenth of the shortest sampling cycle (at least
// 1e-6, and 1e-6 without a cycle) to ten times the longest span of data.
void HorizontalRange(const Facts& facts, double& min, double& max);
// The base point's range for data in [dataMin, dataMax] with division d.
void BasePointRange(double dataMin, double dataMax, double d, double& lower, double& upper);
// The check. Without a graph window nothing is accepted (ok 0, no message).
Result Check(const Facts& facts, const Entries& entries);

}  // namespace timescale

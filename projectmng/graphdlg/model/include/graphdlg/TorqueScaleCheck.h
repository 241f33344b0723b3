#pragma once
// The torque scale dialog's check: one vertical and one horizontal division
// for every curve of the torque graph, each between its smallest value and
// the reference curve's initial division; 0 stands for that largest value.

#include <QString>
#include <QStringList>

namespace torquescale {

inline constexpr int kMinCurves = 3;
inline constexpr unsigned int kMsgVertDiv = 20715;  // the largest vertical division
inline constexpr unsigned int kMsgHoriDiv = 20716;  // the largest horizontal division

struct Facts {
  int curves = 0;           // curves of the node's torque set
  bool hasLimits = false;   // a graph window with a reference curve
  double vertMin = 0.01, vertMax = 0.0;
  double horiMin = 1.0, horiMax = 0.0;
  QString vertShown, horiShown;  // the divisions shown now, as the edits show them
};

struct Result {
  int ok = 0;
  unsigned int message = 0;
  QStringList args;
  int edit = -1;  // the refused edit: 0 vertical, 1 horizontal
  QString restored;
  QString vertText, horiText;  // the accepted texts, as the edits then show them
};

// "%.2f" of the vertical and "%.0f" of the horizontal division without
// trailing zeros, as the dialog shows them.
QString VerticalText(double value);
QString HorizontalText(double value);
// Nothing is accepted with fewer than three curves or without limits (no
// message then).
Result Check(const Facts& facts, const QString& vertical, const QString& horizontal);

}  // namespace torquescale

#pragma once
// A node's sampling channels as a table for the curve setting tests.

#include "curvesetting/CurveChannels.h"

#include <iterator>

namespace curvetest {

struct FakeChannel {
  const char* text;
  int curveType;
  const char* unit;
  bool imported;
  int importIndex;
};
// A small node: two position channels, a spindle, a current, an imported
// position and a speed; channel 6 is unused.
inline const FakeChannel kChannels[] = {
    {"$1-X Position", 13486, "mm", false, -1},    {"$1-Y Position", 13486, "MM", false, -1},
    {"S1 Speed", 13493, "r/min", false, -1},      {"X1 Current", 13488, "A", false, -1},
    {"Imported pos", 13486, "mm", true, 0},       {"$1-X Speed", 13492, "mm/min", false, -1},
    {"", 13486, "mm", false, -1},
};

class TableChannels : public curvesetting::ICurveChannels {
 public:
  int Count() const override { return static_cast<int>(std::size(kChannels)); }
  QString DisplayText(int c) const override { return IsKnown(c) ? QString::fromUtf8(kChannels[c].text) : QString(); }
  int CurveType(int c) const override { return IsKnown(c) ? kChannels[c].curveType : -1; }
  QString Unit(int c) const override { return IsKnown(c) ? QString::fromUtf8(kChannels[c].unit) : QString(); }
  bool IsChecked(int c) const override { return IsKnown(c) && kChannels[c].text[0] != 0; }
  bool IsImported(int c) const override { return IsKnown(c) && kChannels[c].imported; }
  int ImportIndex(int c) const override { return IsKnown(c) ? kChannels[c].importIndex : -1; }
  // The NC samples every 2/9 ms; the imported set has a period of its own.
  double SamplingPeriod(int c) const override { return !IsKnown(c) ? 0.0 : ImportIndex(c) == -1 ? 2.0 / 9000 : 0.001; }
  bool IsPosition(int c) const override { return CurveType(c) == 13486; }
};

}  // namespace curvetest

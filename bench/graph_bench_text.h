#pragma once
// The graph benchmarks' sampled data: a header of `lines` points and
// `columns` channels of period 1 ms, units "mm", then the lines of random
// values in -500 .. 500 written with `format` (the same for a seed).

#include "KYR2ViewOneTimeAdjustData.h"

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace benchsupport {

inline std::string GraphBenchText(int lines, int columns, const char* format, unsigned seed) {
  std::string t = "1," + std::to_string(lines) + "," + std::to_string(columns) + ",X,1,9,,0,0\n\nnames\n";
  for (int j = 0; j < columns; ++j) t += j ? ",mm" : "mm";
  t += "\n";
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-500.0, 500.0);
  char buffer[64];
  for (int i = 0; i < lines; ++i) {
    for (int j = 0; j < columns; ++j) {
      const int n = std::snprintf(buffer, sizeof buffer, format, value(random));
      if (j) t += ',';
      t.append(buffer, static_cast<std::size_t>(n));
    }
    t += '\n';
  }
  return t;
}

// A time node (106) of `columns` checked channels, one time curve each.
inline std::unique_ptr<CKYR2ViewOneTimeAdjustData> GraphBenchNode(_stNcSysInfo* nc, int columns) {
  auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(nc);
  node->SetOnetimeBasicInfo(1, 106, QStringLiteral("X_001(11-03-04 12:34:56)"), nullptr);
  for (int j = 0; j < columns; ++j) {
    _stChannelSetting c;
    c.Check = 1;
    c.NCChannelNo = j;
    node->GetAdjMeasureCommonInfoPtr()->ChannelSettings.append(c);
    _stSingleCurveSetting curve;
    curve.No = j;
    curve.ChannelNo1 = j;
    node->AddCurveSetting(curve, 0);
  }
  return node;
}

}  // namespace benchsupport

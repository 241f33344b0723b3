#pragma once
// The lost-motion pages' fakes: a main window that answers the sub-system
// mask, and LMC settings with 48 plane records over an NC's axes.

#include <memory>
#include <vector>

#include "AdjustFakes.h"
#include "coreif/Lm3Records.h"

namespace adjustfake {

struct MaskShell : FakeShell {
  int mask = 0;
  std::optional<int> GetSystemMask() override { return mask; }
};

// Settings whose axis list holds `axes[s]` of system s+1, with 48 plane
// records the test owns.
struct LmcSettings {
  _stCircleAdjustInfo info;
  std::vector<std::unique_ptr<_stCircleFlatInfo>> planes;
  explicit LmcSettings(const QList<QStringList>& axes = {}) {
    for (int s = 0; s < axes.size(); ++s) {
      for (int a = 0; a < axes[s].size(); ++a) {
        auto axis = std::make_unique<_stCircleAxisInfo>();
        axis->SystemNo = s + 1;
        axis->AxisNo = a + 1;
        axis->AxisName = axes[s][a];
        info.AxisList.push_back(std::move(axis));
      }
    }
    for (int i = 0; i < 48; ++i) {
      planes.push_back(std::make_unique<_stCircleFlatInfo>());
      info.FlatList.append(planes.back().get());
    }
  }
};

}  // namespace adjustfake

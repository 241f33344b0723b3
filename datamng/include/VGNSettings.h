#pragma once
// The settings of one velocity-loop gain adjustment run as the adjustment
// wizard hands them to the core interface.

#include <QList>

#include "AdjustRecords.h"

struct _stVGNSettings {
  // 1 lets the core interface put default values into the base parameters
  // 2237, 2243 and 2244 when 2243 and 2244 both read 0.
  int ObserverChoice = 0;
  // The excitation choice; the plug-in gets it plus one as its level.
  int ShakeLevel = 0;
  // One object per NC axis in NC order; the list owns none of them.
  QList<_stVGNAxisInfo*> AxisList;
};

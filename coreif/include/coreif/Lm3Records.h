#pragma once
// The records of the lost-motion type 3 adjustment in the core interface:
// one record per NC axis with its lost-motion parameters as the NC holds
// them, and the wizard's record of all axes and the circle planes to adjust.

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "AdjustRecords.h"

// One NC axis: its place in the NC and the parameter texts by slot.
struct _stCircleAxisInfo {
  static constexpr int kParamCount = 26;
  int SystemNo = -1;  // 1-based part system
  int AxisNo = -1;    // 1-based axis within the part system
  QString AxisName;
  int Counter = 0;
  int Status = 0;  // the wizard's: 2 chosen, 3 adjusted, 4 run without result
  QString Params[kParamCount];  // by slot, numbers in kCircleAxisParamNumbers
  _stCircleParams CircleParams;
};

// The NC parameter number held in each parameter slot of an axis record.
inline constexpr int kCircleAxisParamNumbers[_stCircleAxisInfo::kParamCount] = {
    2202, 2203, 2204, 2257, 2205, 2208, 2215, 2282, 2216, 2241, 2285, 2286, 2239,
    2291, 2237, 2243, 2244, 2139, 2313, 2301, 2302, 2304, 2305, 2306, 2312, 2397,
};

// The slot of a parameter number; -1 for a number without a slot.
inline constexpr int CircleAxisParamSlot(int number) {
  for (int i = 0; i < _stCircleAxisInfo::kParamCount; ++i)
    if (kCircleAxisParamNumbers[i] == number) return i;
  return -1;
}

// The adjustment wizard's record: it owns the axis records; the planes are
// the adjustment objects of its lost-motion nodes, which the nodes own.
struct _stCircleAdjustInfo {
  std::vector<std::unique_ptr<_stCircleAxisInfo>> AxisList;
  QList<_stCircleFlatInfo*> FlatList;
};

namespace coreif {

// The lost-motion parameter map: id and number, in the order every read
// asks them (2202, id 257, only when the map is asked with it).
struct Lm3Param {
  int id;
  int number;
};
inline constexpr Lm3Param kLm3ParamOrder[] = {
    {263, 2282}, {260, 2285}, {257, 2202}, {262, 2239}, {259, 2241}, {261, 2286}, {258, 2216},
};

}  // namespace coreif

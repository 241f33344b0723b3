// The names of the four kinds' nodes on one and on two systems, the "(SUB)"
// mark, the lost-motion order swap and the velocity-loop suffix around "@@".

#include <gtest/gtest.h>

#include "AdjustNodeNames.h"

namespace {

using namespace adjustmng;

TEST(AdjustNodes, Names) {
  const NodeNameSystem one{1, 0, 1};
  const NodeNameSystem two{2, 0, 2};
  const NodeNameSystem sub{2, 0b10, 2};
  struct Row { QString made, expected; };
  const Row rows[] = {
      {MakeVgnNodeName(one, "X", 0, "", "(1)"), "X_VGN(1)"},
      {MakeVgnNodeName(two, "X", 0, "", ""), "$2X_VGN"},
      {MakeVgnNodeName(sub, "B", 0, "", ""), "$2(SUB)B_VGN"},
      {MakeVgnNodeName(one, "Y1", 1, "Y2", "a@@b"), "Y1(Y2)_VGNa"},
      {MakeVgnNodeName(one, "Y2", 2, "", "a@@b"), "Y2_VGNb"},
      {MakeVgnNodeName(one, "Y2", 2, "", "ab"), "Y2_VGN"},
      {MakeG01NodeName(one, "X", "1000"), "X_F1000"},
      {MakeG01NodeName(sub, "B", "500"), "$2B_F500"},
      {MakeTravelNodeName(one, "Z"), "Z_ALL"},
      {MakeTravelNodeName(two, "Z"), "$2Z_ALL"},
      {MakeLmcNodeName(one, "Y", "", "X", "", "10", "1000", "2000"), "XY_R10F1000F2000"},
      {MakeLmcNodeName(one, "X", "", "Y", "", "10", "1000", "2000"), "XY_R10F1000F2000"},
      {MakeLmcNodeName(sub, "X", "V", "Y", "", "5", "1", "2"), "$2(SUB)X(V)_$2(SUB)Y_R5F1F2"},
      {MakeG01NodeName({0, 0, 1}, "X", "1"), ""},
  };
  for (const Row& row : rows) EXPECT_EQ(row.made, row.expected);
}

}  // namespace

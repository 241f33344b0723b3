// The NC system and axis records: defaults, copies and the axis lookups.

#include "NcSysRecords.h"

#include <gtest/gtest.h>

namespace {

_stAxisBasicInfo Axis(const char* name) {
  _stAxisBasicInfo axis;
  axis.szAxisName = name;
  return axis;
}

// Two part systems with 3 and 2 axes, two PLC axes and one main axis.
_stNcSysInfo TwoSystemNc() {
  _stNcSysInfo info;
  info.NCSysNum = 2;
  info.NCAxisNum = {3, 2};
  // X stands in both part systems, and B in system 2 as well as among the PLC axes, so a lookup in
  // the wrong list gives a different index instead of passing by chance.
  info.SysAxisLists = {{Axis("X"), Axis("Y"), Axis("Z")}, {Axis("X"), Axis("B")}};
  info.PLCAxisNum = 2;
  info.PLCAxisList = {Axis("P1"), Axis("B")};
  info.MainAxisNum = 1;
  info.MainAxisList = {Axis("S1")};
  return info;
}

TEST(NcSysRecords, Defaults) {
  const _stAxisBasicInfo axis;
  // Not all defaults are zero, so a zero-filled record is not the same as a constructed one.
  EXPECT_EQ(axis.iAdjust, 2);
  EXPECT_EQ(axis.iAxisType, 0);
  EXPECT_EQ(axis.iAxisMainType, 12);
  EXPECT_EQ(axis.SyncType, 0);
  EXPECT_EQ(axis.iAxisExtInfo, 0);
  for (const QString* text : {&axis.szAxisName, &axis.szDriver, &axis.szDriverSWVer, &axis.szMotor, &axis.szCoder,
                              &axis.ExpressAxis, &axis.IncreaseAxis, &axis.SyncName}) {
    EXPECT_TRUE(text->isEmpty());
  }
  const _stNcSysInfo info;
  EXPECT_EQ(info.NCSysNum, 0);
  EXPECT_TRUE(info.SysAxisLists.isEmpty());
  EXPECT_TRUE(info.NCAxisNum.isEmpty());
  const _stAllPRM prm;
  EXPECT_EQ(prm.ID, -1);
  EXPECT_TRUE(prm.Data.isNull());
  EXPECT_EQ(_stUnitInfo().InputUnit, -1);
  EXPECT_EQ(_stUnitInfo().DisplayUnit, -1);
  EXPECT_EQ(_stALLNodeInfo().ID, -1);
}

TEST(NcSysRecords, NodeKeyPacking) {
  // The third member goes to bits 24 and up, the second to bits 16 to 23 and the first to the low
  // 16 bits, so {5, 4, 2} gives 0x02040005. A member of -1 gives the key -1.
  EXPECT_EQ(ChangeNodeInfoToKey({5, 4, 2}), (2 << 24) | (4 << 16) | 5);
  EXPECT_EQ(ChangeNodeInfoToKey({5, -1, 2}), -1);
  EXPECT_EQ(ChangeNodeInfoToKey({-1, 4, 2}), -1);
  EXPECT_EQ(ChangeNodeInfoToKey({5, 4, -1}), -1);
  EXPECT_EQ(ChangeNodeInfoToKey(_stNodeMsg{}), -1);
  // A large third member sets the sign bit, so a valid key can be negative; callers must compare
  // with -1 and not test for less than zero.
  EXPECT_EQ(static_cast<unsigned>(ChangeNodeInfoToKey({0xFFFF, 11, 255})), 0xFF0BFFFFu);
}

TEST(NcSysRecords, CopiesShareNothing) {
  _stNcSysInfo source = TwoSystemNc();
  _stNcSysInfo copy = source;
  copy.SysAxisLists[0][0].szAxisName = "U";
  EXPECT_EQ(source.SysAxisLists[0][0].szAxisName, "X");

  _stTorqueSettingData torque;
  torque.Texts = {"axis"};
  torque.Drivers = {{"D1", "d1", {{"M1", "m1"}}}};
  torque.Values = {3};
  // Declared first and assigned afterwards, so that the assignment operator runs here and not the
  // copy constructor tested above.
  _stTorqueSettingData torqueCopy;
  torqueCopy = torque;
  torqueCopy.Drivers[0].Motors[0].FirstName = "M2";
  EXPECT_EQ(torque.Drivers[0].Motors[0].FirstName, "M1");
  EXPECT_EQ(torqueCopy.Values, QList<int>{3});
}

// Part system and axis count from 1, and an axis must lie within both the stored count and the
// list. Axis 4 of system 1 passes the count of 4 but not the list of 3, so the lookup returns 0.
TEST(NcSysRecords, GetSystemAxisBasicInfo) {
  _stNcSysInfo info = TwoSystemNc();
  info.NCAxisNum = {4, 2};  // the count allows a fourth axis the list lacks
  struct Case {
    int system;
    int axis;
    int result;
    const char* name;
  };
  const Case cases[] = {{1, 1, 1, "X"}, {1, 3, 1, "Z"}, {2, 2, 1, "B"}, {1, 4, 0, ""}, {1, 5, 0, ""},
                        {2, 3, 0, ""},  {0, 1, 0, ""},  {3, 1, 0, ""},  {1, 0, 0, ""}, {1, -1, 0, ""}};
  for (const auto& c : cases) {
    _stAxisBasicInfo out;
    EXPECT_EQ(GetSystemAxisBasicInfo(&info, c.system, c.axis, &out), c.result) << c.system << "/" << c.axis;
    EXPECT_EQ(out.szAxisName, c.name);
  }
  _stAxisBasicInfo out;
  info.NCAxisNum = {3};  // fewer count entries than part systems
  EXPECT_EQ(GetSystemAxisBasicInfo(&info, 2, 1, &out), 0);
  info.SysAxisLists.clear();
  EXPECT_EQ(GetSystemAxisBasicInfo(&info, 1, 1, &out), 0);
  EXPECT_EQ(GetSystemAxisBasicInfo(nullptr, 1, 1, &out), 0);
}

TEST(NcSysRecords, FindSystemAxisIndex) {
  const _stNcSysInfo info = TwoSystemNc();
  EXPECT_EQ(FindSystemAxisIndex("Y", &info, 1), 2);
  EXPECT_EQ(FindSystemAxisIndex("B", &info, 2), 2);  // the last system
  EXPECT_EQ(FindSystemAxisIndex("B", &info, 3), -1);
  EXPECT_EQ(FindSystemAxisIndex("B", &info, 0), -1);
  EXPECT_EQ(FindSystemAxisIndex("y", &info, 1), -1);
  EXPECT_EQ(FindSystemAxisIndex("", &info, 1), -1);
  _stNcSysInfo unfilled = info;
  unfilled.SysAxisLists.clear();
  EXPECT_EQ(FindSystemAxisIndex("X", &unfilled, 1), -1);
}

// The serial index counts from 0 over one row: system 1 takes 0 to 2, system 2 takes 3 and 4, the
// PLC axes 5 and 6, the main axis 7. The part system counts from 0 here, unlike in the two lookups
// above, and it limits the search among NC axes only: S1 is found even with system 5.
TEST(NcSysRecords, GetAxisSerialIndex) {
  const _stNcSysInfo info = TwoSystemNc();
  struct Case {
    const char* name;
    int system;
    int index;
  };
  const Case cases[] = {
      {"X", 0, 0}, {"Z", 0, 2}, {"X", 1, 3},  {"B", 1, 4},
      {"P1", 0, 5},  // the first PLC axis follows all NC axes
      {"B", 0, 6},   // not compared in system 2, found among the PLC axes
      {"S1", 0, 7},  {"S1", 5, 7}, {"Q", 0, -1}, {"", 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(GetAxisSerialIndex(&info, c.name, c.system), c.index) << c.name << c.system;
  _stNcSysInfo unfilled = info;
  unfilled.SysAxisLists.clear();
  // The counts are still there, but without the axis lists even a main axis gets no index.
  EXPECT_EQ(GetAxisSerialIndex(&unfilled, "S1", 0), -1);
}

}  // namespace

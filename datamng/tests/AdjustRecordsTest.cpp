// The per-kind adjustment objects: defaults and copies between nodes.

#include "AdjustRecords.h"

#include <gtest/gtest.h>

namespace {

// Pins the values a new object starts with. They differ between kinds: system and axis numbers
// begin at 1 for the response record but at -1 for the VGN one, so a common default would break
// one of them.
TEST(AdjustRecords, Defaults) {
  const _stFreRespondData response;
  EXPECT_EQ(response.SystemNo1, 1);
  EXPECT_EQ(response.AxisNo1, 1);
  EXPECT_EQ(response.ShakeLevel, 1);
  EXPECT_EQ(response.MeasureData, nullptr);

  const _stVGNAxisInfo vgn;
  EXPECT_EQ(vgn.SystemNo1, -1);
  EXPECT_EQ(vgn.AxisNo1, -1);
  EXPECT_EQ(vgn.VGNAxisKind, 2);
  EXPECT_EQ(vgn.VGNResultIndex, -1);

  const _stSPMeasurePosData orientation;
  EXPECT_EQ(orientation.StopSPRotateCommandM, "3");
  EXPECT_EQ(orientation.StopSPPositionCommandM, "19");
  EXPECT_EQ(orientation.SPStopCommandM, "5");
  // Eight values of 30 joined by "@@" in a single string; both the separator and the number of
  // entries are part of the default.
  EXPECT_EQ(orientation.STOPSpeed, "30@@30@@30@@30@@30@@30@@30@@30");
  EXPECT_EQ(orientation.Stop_ProgramEnd, "30@@30@@30@@30@@30@@30@@30@@30");

  const _stALLTAxisInfo travel;
  EXPECT_EQ(travel.SlowCtrlMargin, 10);
  EXPECT_EQ(travel.G00set, 1);
  EXPECT_EQ(travel.G01g64set, 1);
  EXPECT_EQ(travel.G01g61g08set, 0);

  EXPECT_EQ(_stMeasureCircleData().RepeateTime, "2");
  EXPECT_EQ(_stMeasureCircleData().Header.SystemNo2, -1);
  EXPECT_EQ(_stCircleFlatInfo().PreciousLevel, -1);
  EXPECT_EQ(_stSPAxisCAxisData().CAxisExtra1, -1);
  EXPECT_EQ(_stMeasureTapData().TapType, 0);
}

// Two fields are first moved off their defaults, so the test fails if the call leaves either of
// them untouched.
TEST(AdjustRecords, InitDoubleAxisHeader) {
  _stMeaDouAxisComInfo header;
  header.AxisName2 = "Y";
  header.SystemNo1 = 2;
  InitDoubleAxisHeader(header);
  EXPECT_TRUE(header.AxisName2.isEmpty());
  EXPECT_EQ(header.SystemNo1, -1);
}

// The copy must carry over the contents of the common data while the destination keeps its own
// MeasureData pointer; taking the source's pointer would tie two nodes to one object.
TEST(AdjustRecords, CopyKeepsEachNodesCommonData) {
  _stMeasurementCommonData sourceCommon;
  sourceCommon.TestPrgName = "O200";
  // A local array stands in for sampled data, so the test relies on neither common record freeing
  // it.
  char buffer[2] = {};
  sourceCommon.SampledData = buffer;
  _stMeasurementCommonData destinationCommon;

  _stALLTAxisInfo source;
  source.MeasureData = &sourceCommon;
  source.AxisName1 = "X";
  source.SlowCtrlMargin = 4;
  _stALLTAxisInfo destination;
  destination.MeasureData = &destinationCommon;

  CopyALLTAxisInfo(source, destination);
  EXPECT_EQ(destination.MeasureData, &destinationCommon);
  EXPECT_EQ(destination.AxisName1, "X");
  EXPECT_EQ(destination.SlowCtrlMargin, 4);
  EXPECT_EQ(destinationCommon.TestPrgName, "O200");
  EXPECT_EQ(destinationCommon.SampledData, buffer);  // keep mode shares the buffer

  // A later change to the copy must not reach the source, which shows that the name is held
  // separately.
  destination.AxisName1 = "Z";
  EXPECT_EQ(source.AxisName1, "X");
}

// With no common data on the source, the record's own fields are still copied and the
// destination's common data stays as it was, shown by "kept".
TEST(AdjustRecords, CopyWithoutCommonDataCopiesOwnFields) {
  _stMeasurementCommonData destinationCommon;
  destinationCommon.TestPrgName = "kept";
  _stVGNAxisInfo source;
  source.NCCurrentValues[13] = "120";
  _stVGNAxisInfo destination;
  destination.MeasureData = &destinationCommon;
  CopyVGNAxisInfo(source, destination);
  EXPECT_EQ(destination.NCCurrentValues[13], "120");
  EXPECT_EQ(destination.MeasureData, &destinationCommon);
  EXPECT_EQ(destinationCommon.TestPrgName, "kept");

  // Here neither side has common data, and the copy must not create any: the pointer stays null.
  _stOptionOrgData option;
  option.Header.AxisName1 = "X";
  _stOptionOrgData optionCopy;
  CopyOptionOrgData(option, optionCopy);
  EXPECT_EQ(optionCopy.Header.AxisName1, "X");
  EXPECT_EQ(optionCopy.MeasureData, nullptr);
}

}  // namespace

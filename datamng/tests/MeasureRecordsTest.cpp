// Measurement, channel and curve records: defaults, resets, copies and the
// colour lookups.

#include "MeasureRecords.h"

#include <gtest/gtest.h>

namespace {

// The system, channel and node numbers start at -1, while Check and SampleType start at 0. Code
// that tests for an unset number must therefore compare with -1, not with 0.
TEST(ChannelSetting, DefaultsAndReset) {
  _stChannelSetting channel;
  EXPECT_EQ(channel.Check, 0);
  EXPECT_EQ(channel.SysNo, -1);
  EXPECT_EQ(channel.CuverType, -1);
  EXPECT_EQ(channel.NCChannelNo, -1);
  EXPECT_EQ(channel.SrcNodeMsg.DataID, -1);
  EXPECT_EQ(channel.SrcNodeMsg.ProjectID, -1);
  EXPECT_EQ(channel.SrcChannelIndex, -1);
  EXPECT_EQ(channel.SampleType, 0);
  // One text and one number are changed first, so that Reset has something to undo.
  channel.AxisName = "X";
  channel.NCChannelNo = 3;
  channel.Reset();
  EXPECT_TRUE(channel.AxisName.isEmpty());
  EXPECT_EQ(channel.NCChannelNo, -1);

  // The two axis types of a watch entry start at 11 and 12, unlike its system number, which starts
  // at -1.
  const _stWatchOutData watch;
  EXPECT_EQ(watch.WatchAxisType, 11);
  EXPECT_EQ(watch.WatchAxisMainType, 12);
  EXPECT_EQ(watch.WatchSysNo, -1);
}

// Reset is not the same as a new record. The lists, the axis system and the sampled data return to
// their defaults, but the program command and the display unit keep what they were given, so a
// caller reusing a record must set those itself.
TEST(MeasurementCommonData, ResetKeepsConstructionOnlyFields) {
  // An array on the stack: Reset may clear the pointer to it but must not free it.
  char buffer[4] = {};
  _stMeasurementCommonData data;
  EXPECT_EQ(data.AxisSystemNo, 1);
  EXPECT_EQ(data.SamplingOption7, 1);
  EXPECT_EQ(data.AuxFlag, 1);
  EXPECT_EQ(data.UnitInput, -1);
  data.ChannelSettings.append(_stChannelSetting{});
  data.WatchList.append(_stWatchOutData{});
  data.AxisSystemNo = 3;
  data.SampledData = buffer;
  data.SampledDataLength = 4;
  data.ProgramCommand.PrgDataLength = 7;
  data.UnitDisplay = 1;
  data.Reset();
  EXPECT_TRUE(data.ChannelSettings.isEmpty());
  EXPECT_TRUE(data.WatchList.isEmpty());
  // Back to the default of 1, not to 0.
  EXPECT_EQ(data.AxisSystemNo, 1);
  EXPECT_EQ(data.SampledData, nullptr);
  EXPECT_EQ(data.SampledDataLength, 0);
  EXPECT_EQ(data.ProgramCommand.PrgDataLength, 7u);
  EXPECT_EQ(data.UnitDisplay, 1);
}

// The second argument of Assign decides about the sampled data: 1 leaves the target without buffer
// and length, 0 makes it point to the source's buffer. Other fields, such as the program name and
// the sampling period, are copied in mode 1 as well.
TEST(MeasurementCommonData, AssignModes) {
  char buffer[4] = {};
  _stMeasurementCommonData source;
  source.TestPrgName = "O100";
  source.SampledData = buffer;
  source.SampledDataLength = 4;
  source.ChannelSettings.append(_stChannelSetting{});
  source.ChannelSettings[0].AxisName = "X";
  source.ProgramCommand.PrgDataLength = 9;
  source.UserSamplingPeriod = 0.5;

  _stMeasurementCommonData dropped;
  dropped.Assign(source, 1);
  EXPECT_EQ(dropped.TestPrgName, "O100");
  EXPECT_EQ(dropped.SampledData, nullptr);
  EXPECT_EQ(dropped.SampledDataLength, 0);
  EXPECT_EQ(dropped.ProgramCommand.PrgDataLength, 0u);  // the program command stays as it was
  EXPECT_EQ(dropped.UserSamplingPeriod, 0.5);

  _stMeasurementCommonData shared;
  // Both records now point to one buffer, which has to outlive them both.
  shared.Assign(source, 0);
  EXPECT_EQ(shared.SampledData, buffer);
  EXPECT_EQ(shared.SampledDataLength, 4);
  // The channel list, unlike the buffer, is independent: a change in the target leaves "X" in the
  // source.
  shared.ChannelSettings[0].AxisName = "Y";
  EXPECT_EQ(source.ChannelSettings[0].AxisName, "X");

  // Assigning a record to itself must change nothing. Carried out literally, mode 1 would drop the
  // record's own buffer.
  source.Assign(source, 1);
  EXPECT_EQ(source.SampledData, buffer);
  EXPECT_EQ(source.ChannelSettings.size(), 1);
}

TEST(SingleCurveSetting, ResetKeepsLookAndSource) {
  _stSingleCurveSetting curve;
  EXPECT_EQ(curve.DealType, 18952);
  EXPECT_EQ(curve.Look.ColorList.size(), 1);
  EXPECT_EQ(curve.Look.ColorList[0].CurveColor, -1);
  EXPECT_EQ(curve.ProtrusionMeasurement, 30.0);
  EXPECT_EQ(curve.CurveAux2, 3);
  // Source node, pen style and colour are changed along with rate and name, to show which of them
  // Reset leaves alone.
  curve.SrcNodeMsg = {1, 4, 2};
  curve.Look.PenStyle = 2;
  curve.Look.ColorList[0].CurveColor = 0xFF;
  curve.XRate = 3.0;
  curve.CurveName = "v";
  curve.Reset();
  EXPECT_EQ(curve.XRate, 1.0);
  EXPECT_TRUE(curve.CurveName.isEmpty());
  EXPECT_EQ(curve.SrcNodeMsg.FunctionKind, 4);
  EXPECT_EQ(curve.Look.PenStyle, 2);
  EXPECT_EQ(curve.Look.ColorList[0].CurveColor, 0xFF);
}

TEST(CurveColors, LookupsGrowTheLists) {
  _stGraphSetting look;
  *GetCurveColorValuePtr(look, 2) = 5;
  // Asking for index 2 extends the list to entries 0, 1 and 2; entry 1, which nobody wrote, holds
  // -1.
  EXPECT_EQ(look.ColorList.size(), 3);
  EXPECT_EQ(GetCurveColorInfo(look, 2).PtColor, 5);
  EXPECT_EQ(GetCurveColorInfo(look, 1).PtColor, -1);
  *GetCurveColorValuePtr(look, -1) = 8;  // the current entry, 0
  EXPECT_EQ(look.ColorList[0].PtColor, 8);

  _stAllChCurveSettings graph;
  EXPECT_EQ(*GetCurveColorEntry(graph, 5), 0xC0C0C0u);  // beyond the list: entry 0
  EXPECT_EQ(*GetCurveColorEntry(graph, 1), 0x505050u);
  // Comparing addresses shows that the pointer leads into GridColor itself, so it must not be kept
  // across a change of that list's size.
  EXPECT_EQ(GetCurveColorEntry(graph, -1), &graph.GridColor[0]);
}

TEST(AllChCurveSettings, ResetAndSelectColorSet) {
  _stAllChCurveSettings graph;
  graph.CurveTitle = "other";
  graph.Curves.append(_stSingleCurveSetting{});
  graph.Reset();
  EXPECT_EQ(graph.CurveTitle, "SAMPLING DATA");
  EXPECT_TRUE(graph.Curves.isEmpty());
  // The parentheses matter: they give eight zeros, where braces would give a list of the two
  // numbers 8 and 0.
  EXPECT_EQ(graph.CurveReverseSettings, QList<int>(8, 0));
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(graph.GridColor, (QList<std::uint32_t>{0xC0C0C0, 0x505050}));
  EXPECT_EQ(graph.ColorSetIndex, 0);
  EXPECT_EQ(graph.SelCurveNo, -1);
  EXPECT_EQ(graph.AreaSelStart, -1.0);
  EXPECT_EQ(graph.TorqueVerDataType, -1);

  // Reset emptied the list, so a curve is added for SelectColorSet to work on.
  graph.Curves.append(_stSingleCurveSetting{});
  graph.SelectColorSet(2);
  EXPECT_EQ(graph.ColorSetIndex, 2);
  // Set 2 needs three entries, so the two grid colours gain a third, equal to entry 0.
  EXPECT_EQ(graph.GridColor, (QList<std::uint32_t>{0xC0C0C0, 0x505050, 0xC0C0C0}));
  // Stops the test if the list is shorter, as the checks below index entry 2.
  ASSERT_EQ(graph.Curves[0].Look.ColorList.size(), 3);
  EXPECT_EQ(graph.Curves[0].Look.ColorSetIndex, 2);
  EXPECT_EQ(graph.Curves[0].Look.ColorList[2].CurveColor, -1);
  EXPECT_EQ(graph.Curves[0].Look.ColorList[2].PtColor, -1);
}

TEST(SmallRecords, Defaults) {
  const _stCurveScaleSetting scale;
  EXPECT_EQ(scale.RoundRcompesation, "1");
  // Two numbers share one text, joined by @@, so it cannot be converted to a number as a whole.
  EXPECT_EQ(scale.RoundAutoCenter, "0@@0");
  EXPECT_EQ(scale.RoundProtrusion, "30@@30");
  EXPECT_EQ(scale.RoundDiv, "0.1");
  const _stCurveSelection selection;
  EXPECT_EQ(selection.DealType, -1);
  const _stParamEvaluationInfo row;
  EXPECT_EQ(row.ParamNo, -1);
  EXPECT_EQ(row.BitCount, -1);
  EXPECT_EQ(row.Select, 0);
  const _stDataImportSettings import;
  EXPECT_EQ(import.CommaSeparator, 1);
  EXPECT_EQ(import.DataRowNo, 1);
  EXPECT_EQ(import.Frequency, 1000.0);
  EXPECT_EQ(import.Radius, 100.0);
  EXPECT_EQ(import.ImportReserve, -1);
}

// A node holds a map of further nodes, so copying has to reach every level: changing the inner
// name or a curve in the copy must not show in the source.
TEST(CompareNodeData, DeepCopyOfNestedImports) {
  char buffer[2] = {};
  _stCompareNodeData nested;
  nested.NodeName = "inner";
  _stCompareNodeData source;
  source.SampledData = buffer;
  source.ImportValues = {1, 2};
  source.ImportedNodes.insert(7, nested);
  source.TimeSettings.Curves.append(_stSingleCurveSetting{});

  _stCompareNodeData copy(source);
  copy.ImportedNodes[7].NodeName = "changed";
  copy.TimeSettings.Curves[0].CurveName = "c";
  EXPECT_EQ(source.ImportedNodes[7].NodeName, "inner");
  EXPECT_TRUE(source.TimeSettings.Curves[0].CurveName.isEmpty());
  EXPECT_EQ(copy.SampledData, buffer);  // borrowed, copied as it is

  copy.Reset();
  EXPECT_TRUE(copy.ImportedNodes.isEmpty());
  EXPECT_EQ(copy.SampledData, nullptr);
  EXPECT_EQ(copy.UnitInput, -1);
  // Reset also reaches the nested curve settings, whose default title is not empty.
  EXPECT_EQ(copy.RandomTrackSettings.CurveTitle, "SAMPLING DATA");
}

}  // namespace

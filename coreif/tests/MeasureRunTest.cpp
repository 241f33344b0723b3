// A timed measurement against the scripted engine: the progress poll, start
// and stop, the settings writer with and without watched parameters, the
// watch inputs and their read-back, the sampled data into the record and
// the capability questions.

#include <gtest/gtest.h>

#include "MeasureTestSupport.h"
#include "SamplingMessages.h"

namespace coreiftest {
namespace {

TEST(MeasureProgress, FirstPollWithoutDevice) {
  // Declared before the core so that it is destroyed after it, and the engine table is still in
  // place while the core is cleaned up.
  ProgramFileEngine engine;
  MeasureCoreIF core;
  _stVGNAdjustProgress progress;
  // The 1 marks a first poll, which is answered with 15 percent and stage 0 without asking the
  // engine. With 0 the status is really asked for, and that needs an open device.
  EXPECT_EQ(core.GetTimeAdjustProgress(&progress, 1), 0u);
  EXPECT_EQ(progress.iPercent, 15);
  EXPECT_EQ(progress.iStage, 0);
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(core.GetTimeAdjustProgress(&progress, 0), 2u);
  EXPECT_EQ(core.StartTimeAdjust(), 2u) << "the function file needs the device";
  EXPECT_TRUE(engine.CallsOf("atpnIoctlFile").empty());
}

using MeasureRun = MeasureNc;

TEST_F(MeasureRun, ProgressAnswers) {
  // PO1 alone selects both numbers: 0 gives 20 and 10, 1 gives 30 and 1, 2 gives 80 and 2, 3 gives
  // 90 and 5. Other values give 0xFFFF and an empty answer gives 4, and both leave the record at
  // its starting 1 and 1.
  const struct {
    const char* answer;
    std::uint32_t result;
    int percent, stage;
  } cases[] = {
      {"PO1=0", 0, 20, 10}, {"PO1=1", 0, 30, 1},     {"PO1=2", 0, 80, 2}, {"PO1=3", 0, 90, 5},
      {"PO1=7", 0xFFFF, 1, 1}, {"PO1=-1", 0xFFFF, 1, 1}, {"", 4, 1, 1},
  };
  for (const auto& c : cases) {
    FileWord("GET_NCS_STATUS", c.answer);
    _stVGNAdjustProgress progress{1, 1};
    EXPECT_EQ(core_.GetTimeAdjustProgress(&progress, 0), c.result) << c.answer;
    EXPECT_EQ(progress.iPercent, c.percent) << c.answer;
    EXPECT_EQ(progress.iStage, c.stage) << c.answer;
  }
  const auto lines = LogLines("atpnIoctlFile:GET_NCS_STATUS");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "atpnIoctlFile:GET_NCS_STATUS, cBuffer:PO1=0, Error:0");
}

TEST_F(MeasureRun, EngineFailuresStopAndClose) {
  for (const char* word : {"GET_NCS_STATUS", "START_NCS"}) {
    engine_.calls.clear();
    FileWord(word, "", 42);
    FileWord("STOP_NCS", "");
    _stVGNAdjustProgress progress{1, 1};
    const std::uint32_t code = std::string(word) == "START_NCS" ? core_.StartTimeAdjust()
                                                                 : core_.GetTimeAdjustProgress(&progress, 0);
    EXPECT_EQ(code, 42u) << word;
    // Only the last two calls matter. The stop word needs the open function file, so it has to
    // come before the close.
    const std::vector<std::string> tail(engine_.calls.end() - 2, engine_.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"atpnIoctlFile STOP_NCS (null)", "atpnCloseFile"})) << word;
    EXPECT_EQ(core_.m_hFile, 0u);
    // Removes the failing answer, so that the next round fails only through its own word.
    engine_.file_words.erase(word);
  }
  // The failure above has already closed the file, so this call succeeds without anything to stop.
  EXPECT_EQ(core_.FinishMeasure(), 0u) << "no function file: nothing to stop";
}

TEST_F(MeasureRun, SettingsWriterOrder) {
  FileWord("SET_NCS_TRIGGER", "");
  FileWord("SET_NCS_SMPBUFF", "");
  FileWord("SET_NCS_SMPDATA", "");
  FileWord("GET_NCS_SMPBUFF", "", 9);  // its answer is not used, not even a failure
  DeviceWord("SET_NC_PARAMS", "");
  _stMeasurementCommonData data;
  data.ChannelSettings = {Channel(1, "X", 13495, 0)};
  _stWatchOutData watch;
  watch.WatchSysNo = 1;
  watch.WatchAxisNo = 1;
  data.WatchList = {watch};
  // With 0 the watch list is ignored even though it has an entry; the 1 further down sends it.
  EXPECT_EQ(core_.WriteMeasureSettingInfo(&data, 0), 0u);
  EXPECT_TRUE(engine_.CallsOf("atcmIoctlDevice").empty()) << "withWatch 0 sends no SET_NC_PARAMS";
  EXPECT_EQ(engine_.CallsOf("atpnIoctlFile").back(), "atpnIoctlFile GET_NCS_SMPBUFF (null)");
  EXPECT_TRUE(LogLines("atpnIoctlFile:GET_NCS_SMPBUFF").empty());

  engine_.calls.clear();
  data.WatchList[0].WatchValues2 = {"1", "2", "3", "4"};
  EXPECT_EQ(core_.WriteMeasureSettingInfo(&data, 1), 0u);
  ASSERT_GE(engine_.calls.size(), 2u);
  // The watched parameters go out before the trigger. The numbers are sent as 2262, 2263, 2264,
  // 2261, while the values are held in the order 2261, 2263, 2262, 2264. The values 1, 2, 3, 4
  // therefore appear as 3, 2, 4, 1.
  EXPECT_EQ(engine_.calls[0], "atcmIoctlDevice SET_NC_PARAMS "
                              "PI1=\"2262/S1/A1,3\"&PI2=\"2263/S1/A1,2\"&PI3=\"2264/S1/A1,4\"&PI4=\"2261/S1/A1,1\"");
  EXPECT_EQ(engine_.calls[1], "atpnIoctlFile SET_NCS_TRIGGER PI1=0&PI2=0&PI4=1");
  EXPECT_EQ(core_.WriteMeasureSettingInfo(nullptr, 1), 4083u);
}

TEST(WatchInputs, Table) {
  auto watch = [](int sys, int axis, int kind, _stVersionInfo values = {}) {
    _stWatchOutData w;
    w.WatchSysNo = sys;
    w.WatchAxisNo = axis;
    w.WatchAxisMainType = kind;
    w.WatchValues2 = values;
    return w;
  };
  // Spindles (kind 10) use numbers of their own and only the axis. NC axes (12) add system and
  // axis, but with system -1 the bare numbers go out and the axis is dropped as well. PLC axes
  // (13) have P in place of the system. A value that contains a quotation mark makes the whole
  // text empty.
  const struct {
    const char* what;
    _stWatchOutData watch;
    int withValues;
    const char* text;
  } cases[] = {
      {"spindle with values", watch(-1, 2, 10, {"1", "2", "3", "4"}), 1,
       "PI1=\"13126/A2,3\"&PI2=\"13127/A2,2\"&PI3=\"13128/A2,4\"&PI4=\"13125/A2,1\""},
      {"NC axis without part system", watch(-1, 2, 12), 0, "PI1=\"2262\"&PI2=\"2263\"&PI3=\"2264\"&PI4=\"2261\""},
      {"NC axis", watch(1, 2, 12), 0, "PI1=\"2262/S1/A2\"&PI2=\"2263/S1/A2\"&PI3=\"2264/S1/A2\"&PI4=\"2261/S1/A2\""},
      {"PLC axis", watch(-1, 3, 13), 0,
       "PI1=\"2262/P/A3\"&PI2=\"2263/P/A3\"&PI3=\"2264/P/A3\"&PI4=\"2261/P/A3\""},
      {"a value that would add keys", watch(1, 1, 12, {"1\"&PI9=\"2", "", "", ""}), 1, ""},
  };
  for (const auto& c : cases) {
    MeasureCoreIF::WatchNumbers numbers;
    // PLC axes take the same four numbers as NC axes, so every kind except 10 asks for 12 here.
    MeasureCoreIF::GetWatchOutParams(numbers, c.watch.WatchAxisMainType == 10 ? 10 : 12);
    EXPECT_EQ(MeasureCoreIF::BuildOneAxisWatchParam(&c.watch, c.withValues, numbers), c.text) << c.what;
    char out[256] = {};
    // The second builder looks the numbers up itself and must give the same text. It returns 1
    // when there is one and 0 when the input was refused.
    EXPECT_EQ(MeasureCoreIF::BuildWatchDataParams(&c.watch, c.withValues, out), *c.text != '\0' ? 1 : 0) << c.what;
    EXPECT_STREQ(out, c.text) << c.what;
  }
  MeasureCoreIF::WatchNumbers kept{{1, "x"}};
  MeasureCoreIF::GetWatchOutParams(kept, 11);
  EXPECT_EQ(kept, (MeasureCoreIF::WatchNumbers{{1, "x"}})) << "another kind leaves the map";
}

TEST_F(MeasureRun, WatchWriteRefusals) {
  DeviceWord("SET_NC_PARAMS", "");
  _stMeasurementCommonData data;
  _stWatchOutData watch;
  watch.WatchSysNo = 1;
  watch.WatchAxisNo = 1;
  // No quotation mark is needed for a refusal: the & alone would start another key.
  watch.WatchValues2.UICreateVersion = "1&PI5=7";
  data.WatchList = {watch};
  EXPECT_EQ(core_.SetWatchOutParams(&data), 4083u);
  // The two values bring 240 digits, and the four keys with their numbers need more than the 16
  // characters that are left of 256.
  watch.WatchValues2.UICreateVersion = QString(120, u'9');
  watch.WatchValues2.UIChangeVersion = QString(120, u'9');
  data.WatchList = {watch};
  EXPECT_EQ(core_.SetWatchOutParams(&data), 4u) << "an input beyond the engine's 256 bytes";
  // Both refusals come before the engine is called, so nothing is written in part.
  EXPECT_TRUE(engine_.calls.empty());
  data.WatchList.clear();
  EXPECT_EQ(core_.SetWatchOutParams(&data), 0u);
  EXPECT_EQ(core_.SetWatchOutParams(nullptr), 2u);
}

TEST_F(MeasureRun, WatchReadOfEveryAxis) {
  _stNcSysInfo sys;
  // Two systems of three axes, one PLC axis and one spindle make eight entries, read in that
  // order: 0 to 5 are the NC axes, 6 is the PLC axis and 7 the spindle.
  sys.NCSysNum = 2;
  sys.NCAxisNum = {3, 3};
  for (const char* names : {"XYZ", "UVW"}) {
    AxisBasicInfoList axes;
    for (const char* n = names; *n != '\0'; ++n) {
      _stAxisBasicInfo a;
      a.szAxisName = QString(QChar(*n));
      axes.append(a);
    }
    sys.SysAxisLists.append(axes);
  }
  _stAxisBasicInfo plc;
  plc.szAxisName = "P1";
  plc.iAxisMainType = 13;
  plc.iAxisType = 5;
  sys.PLCAxisNum = 1;
  sys.PLCAxisList = {plc};
  _stAxisBasicInfo spindle;
  spindle.szAxisName = "S1";
  sys.MainAxisNum = 1;
  sys.MainAxisList = {spindle};
  // Keyed by the bare word, so every axis gets the same answer.
  DeviceWord("GET_NC_PARAMS", "PO1=30&PO2=20&PO3=40&PO4=10");
  _stMeasurementCommonData data;
  EXPECT_EQ(core_.GetWatchOutData(&sys, &data), 0u);
  ASSERT_EQ(data.WatchList.size(), 8);
  EXPECT_EQ(engine_.CallsOf("atcmIoctlDevice").size(), 8u);
  // Entry 4 follows X, Y, Z and U, so it is V, the second axis of system 2. Axis numbers start
  // again at 1 in each system.
  EXPECT_EQ(data.WatchList[4].WatchSysNo, 2);
  EXPECT_EQ(data.WatchList[4].WatchAxisNo, 2);
  EXPECT_EQ(data.WatchList[4].WatchAxisName, "V");
  EXPECT_EQ(data.WatchList[6].WatchAxisMainType, 13);
  EXPECT_EQ(data.WatchList[6].WatchAxisType, 5);
  // The spindle record above sets neither type, so 10 and -1 are filled in by the read.
  EXPECT_EQ(data.WatchList[7].WatchAxisMainType, 10);
  EXPECT_EQ(data.WatchList[7].WatchAxisType, -1);
  EXPECT_EQ(engine_.CallsOf("atcmIoctlDevice")[7],
            "atcmIoctlDevice GET_NC_PARAMS PI1=\"13126/A1\"&PI2=\"13127/A1\"&PI3=\"13128/A1\"&PI4=\"13125/A1\"");
  // The answer follows the input's order: 2262 (slot 3), 2263, 2264, 2261.
  for (const _stWatchOutData& w : data.WatchList) {
    // PO4=10 answers the fourth number sent, 2261, and that one belongs to the first field.
    EXPECT_EQ(w.WatchValues1.UICreateVersion, "10");
    EXPECT_EQ(w.WatchValues1.UIChangeVersion, "20");
    EXPECT_EQ(w.WatchValues1.CoreCreateVersion, "30");
    EXPECT_EQ(w.WatchValues1.CoreChangeVersion, "40");
  }
  DeviceWord("GET_NC_PARAMS", "PO1=30&PO2=20&PO3=40");
  EXPECT_EQ(core_.GetWatchOutData(&sys, &data), 4u) << "an answer short of a value";
  DeviceWord("GET_NC_PARAMS", "", 9);
  EXPECT_EQ(core_.GetWatchOutData(&sys, &data), 9u);
  EXPECT_EQ(core_.GetWatchOutData(nullptr, &data), 2u);
}

TEST_F(MeasureRun, SamplingInfoAndCapabilities) {
  // Both questions use the same word, so the answers are keyed with the input to keep them apart.
  DeviceWord("GET_FUNCTION_STATUS PI1=\"HCYCSMP\"", "PO1=1");
  DeviceWord("GET_FUNCTION_STATUS PI1=\"HSYCTAP\"", "PO1=2");
  _stMeasurementCommonData data;
  data.InSamplingCycle = 9;
  // Five values where six are needed: the answer is refused as a whole, and the 9 stays although
  // PO1 was there.
  FileWord("GET_NCS_SMPBUFF", "PO1=3&PO2=1&PO3=0&PO4=0&PO5=1");
  EXPECT_EQ(core_.GetAdjustSamplingInfo(&data), 4u);
  EXPECT_EQ(data.InSamplingCycle, 9);
  FileWord("GET_NCS_SMPBUFF", "PO1=3&PO2=1&PO3=0&PO4=0&PO5=1&PO6=1");
  EXPECT_EQ(core_.GetAdjustSamplingInfo(&data), 0u);
  EXPECT_EQ(data.InSamplingCycle, 3);
  EXPECT_EQ(datamng::HighCycleSamplingFlag(data), 1);
  _stMeasureTapData tap;
  EXPECT_EQ(core_.GetNCTabType(&tap), 0u);
  EXPECT_EQ(tap.TapType, 2);
  DeviceWord("GET_FUNCTION_STATUS PI1=\"HSYCTAP\"", "");
  EXPECT_EQ(core_.GetNCTabType(&tap), 4u) << "an answer without a value";
  EXPECT_EQ(core_.GetNCTabType(nullptr), 4083u);
  FileWord("GET_NCS_SMPBUFF", "", 5);
  EXPECT_EQ(core_.GetAdjustSamplingInfo(&data), 5u);
  // The engine's failure closes the function file, as it does for the status poll.
  EXPECT_EQ(core_.m_hFile, 0u);
}

TEST_F(MeasureRun, SampledDataReplacesTheText) {
  _stMeasurementCommonData data;
  engine_.result_text = "first text";
  EXPECT_EQ(core_.ReadMeasureAdjustedData(&data, 0), 0u);
  ASSERT_NE(data.SampledData, nullptr);
  EXPECT_STREQ(data.SampledData, "first text");
  EXPECT_EQ(core_.m_hFile, 0u) << "a read closes the function file";
  // The first text is released when the second comes (LeakSanitizer and
  // AddressSanitizer builds see it).
  engine_.result_text = "second";
  EXPECT_EQ(core_.ReadMeasureCircleAdjustedData(&data), 0u);
  EXPECT_STREQ(data.SampledData, "second");
  EXPECT_EQ(data.SampledDataLength, 6);
  engine_.result_text = "";
  EXPECT_EQ(core_.ReadRandomAdjustedData(&data), 0u);
  // The empty read still returns 0, so the code alone does not tell whether new text arrived. It
  // also leaves the function file open.
  EXPECT_STREQ(data.SampledData, "second") << "an empty read leaves the record";
  EXPECT_NE(core_.m_hFile, 0u);
  // The record is local to this test and no fixture frees its text.
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(data.SampledData);
  EXPECT_EQ(core_.ReadMeasureAdjustedData(nullptr, 0), 4083u);
}

}  // namespace
}  // namespace coreiftest

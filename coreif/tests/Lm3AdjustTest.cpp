// The lost-motion type 3 adjustment: the axis records read from the NC,
// the settings and test-program inputs of a plane, the progress poll, the
// result text and the undo, with the mended faults.
#include "KindParamBlocks.h"
#include "ResultTextHandOver.h"
#include "RowsTestSupport.h"

namespace coreiftest {
namespace {

using Lm3 = RowsNc;

// One part system with two axes. NCAxisNum and the length of the axis list have to agree; a test
// below breaks that on purpose to get a refusal.
_stNcSysInfo TwoAxes() {
  _stNcSysInfo sys;
  sys.NCSysNum = 1;
  sys.NCAxisNum = {2};
  _stAxisBasicInfo x, y;
  x.szAxisName = QStringLiteral("X");
  y.szAxisName = QStringLiteral("Y");
  sys.SysAxisLists = {{x, y}};
  return sys;
}

TEST_F(Lm3, TheAxisRecordsHoldTheirParametersWithSSF5Halved) {
  // The value of 2282 arrives in Params[7] shifted right by one: 7 gives 3, and -3 gives -2, where
  // a division would give -1. The value of 2216 arrives in Params[8] unchanged.
  engine_.values["2282/S1/A1"] = "7";
  engine_.values["2282/S1/A2"] = "-3";
  engine_.values["2216/S1/A2"] = "40";
  _stNcSysInfo sys = TwoAxes();
  _stCircleAdjustInfo info;
  ASSERT_EQ(core_.GetLM3AdjustInfo(&sys, &info), 0u);
  ASSERT_EQ(info.AxisList.size(), 2u);
  EXPECT_EQ(info.AxisList[0]->Params[7], QStringLiteral("3"));
  EXPECT_EQ(info.AxisList[1]->Params[7], QStringLiteral("-2")) << "an arithmetic shift";
  EXPECT_EQ(info.AxisList[1]->Params[8], QStringLiteral("40"));
  EXPECT_EQ(info.AxisList[1]->AxisName, QStringLiteral("Y"));
  EXPECT_EQ(info.AxisList[1]->SystemNo, 1);
  EXPECT_EQ(info.AxisList[1]->AxisNo, 2);
  // All seven numbers of an axis travel in one call, each with its system and axis, and inputs[0]
  // is the call for the first axis.
  EXPECT_EQ(engine_.inputs[0], "PI1=\"2282/S1/A1\"&PI2=\"2285/S1/A1\"&PI3=\"2202/S1/A1\"&PI4=\"2239/S1/A1\"&"
                               "PI5=\"2241/S1/A1\"&PI6=\"2286/S1/A1\"&PI7=\"2216/S1/A1\"");
  EXPECT_EQ(LogLines("\n\n<----------------Lostmotion3Adjust---------LM3------------------start-------->").size(), 2u);

  coreif::ParamMap map;
  core_.GetLM3Params(map, 1);
  EXPECT_EQ(map.size(), 6u) << "2202 left out";
}

TEST_F(Lm3, AxisListsShorterThanTheirCountsAndShortAnswersAreRefused) {
  _stNcSysInfo sys = TwoAxes();
  // Three axes are announced but two are listed. The mismatch is found before the first input goes
  // out, so not even the two good axes are read.
  sys.NCAxisNum = {3};
  _stCircleAdjustInfo info;
  EXPECT_EQ(core_.GetLM3AdjustInfo(&sys, &info), kCoreBadArgument);
  EXPECT_TRUE(engine_.inputs.empty());
  EXPECT_EQ(core_.GetLM3AdjustInfo(nullptr, &info), kCoreBadArgument);

  // The second axis's answer lacks a value: the first record stays, the
  // second is dropped and keeps nothing.
  engine_.short_calls.insert(2);
  sys = TwoAxes();
  EXPECT_EQ(core_.GetLM3AdjustInfo(&sys, &info), kCoreBadAnswer);
  EXPECT_EQ(info.AxisList.size(), 1u);
  _stCircleAxisInfo axis;
  axis.SystemNo = 1;
  axis.AxisNo = 1;
  // The count runs on over the two calls just made, so the single read below is number 3.
  engine_.short_calls = {3};
  EXPECT_EQ(core_.ReadLM3Params(&axis), kCoreBadAnswer);
  for (const QString& value : axis.Params) EXPECT_TRUE(value.isEmpty());
}

// Builds one complete plane, X and Y of system 1, with its programs in system 2. info_ points to
// flat_, and flat_ to common_, so a result read through info_ arrives in common_. Tests spoil
// single fields to provoke refusals.
class Lm3Plane : public Lm3 {
 protected:
  void SetUp() override {
    Lm3::SetUp();
    flat_.SystemNo = 1;
    flat_.HorizonAxisName = QStringLiteral("X");
    flat_.VerticalAxisName = QStringLiteral("Y");
    flat_.PreciousLevel = 2;
    flat_.ArcRadius = QStringLiteral("10");
    flat_.LowerSpeed = QStringLiteral("600");
    flat_.UpperSpeed = QStringLiteral("3000");
    flat_.CircleSystemNo = 2;
    flat_.MeasureData = &common_;
    info_.FlatList = {&flat_};
    programs_.LowPrgNo1 = QStringLiteral("O99999996");
    programs_.LowPrgNo2 = QStringLiteral("O99999997");
    programs_.HighPrgNo1 = QStringLiteral("O99999998");
    programs_.HighPrgNo2 = QStringLiteral("O99999999");
    for (QString* text : {&programs_.LowPrgText1, &programs_.LowPrgText2, &programs_.HighPrgText1,
                          &programs_.HighPrgText2})
      *text = QStringLiteral("G02 X0 Y0 I-10. F600\nM30\n");
  }
  void TearDown() override { datamng::HandOverSampledData(common_, nullptr, 0); }
  _stCircleFlatInfo flat_;
  _stMeasurementCommonData common_;
  _stCircleAdjustInfo info_;
  _stLMCProgram programs_;
};

TEST_F(Lm3Plane, TheSettingNamesBothAxesAndTheLevel) {
  engine_.file_words["SET_LM3_SETTING"] = {0, ""};
  ASSERT_EQ(core_.WriteLM3Setting(&info_, 0), 0u);
  // PI1 and PI2 name the axes with their system, PI3 is the plane's PreciousLevel and PI4 is 0.
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile SET_LM3_SETTING PI1=\"$1-X\"&PI2=\"$1-Y\"&PI3=2&PI4=0"), 1u);
  EXPECT_EQ(LogLines("atpnIoctlFile:SET_LM3_SETTING, cInputParam:PI1=").size(), 1u);
  // The list holds one plane, so index 1 is out of range.
  EXPECT_EQ(core_.WriteLM3Setting(&info_, 1), kCoreBadArgument);
}

TEST_F(Lm3Plane, TheTestProgramsGoWithTheirPathsAndRunTimes) {
  engine_.file_words["SET_LM3_PRG"] = {0, ""};
  // The program writes themselves are the program operations' own; the
  // input of the plug-in comes first.
  core_.WriteLM3TestProgram(&programs_, &info_, 0);
  // The leading O is dropped, and S2 comes from CircleSystemNo, not from SystemNo. PI5 and PI6
  // match two full circles of radius 10, a path of about 125.7: at feed 600 per minute that takes
  // 12.6 seconds, given as 13, and at 3000 it takes 2.5 seconds, given as 3.
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile SET_LM3_PRG PI1=\"NCPRG/99999996/S2\"&PI2=\"NCPRG/99999997/S2\"&"
                            "PI3=\"NCPRG/99999998/S2\"&PI4=\"NCPRG/99999999/S2\"&PI5=13&PI6=3"),
            1u);
  EXPECT_EQ(core_.m_nPrgSysNo, 2);
  EXPECT_EQ(core_.m_nCurAxis, 0);
}

TEST_F(Lm3Plane, FeedsAndRadiiThatAreNoPositiveNumbersAreRefusedBeforeAnyCall) {
  struct Case {
    const char *radius, *low, *high;
  };
  // Besides empty, zero and negative texts, "nan" is refused although it can be read as a
  // floating-point value. 1e300 and 1e-300 are both positive, but their quotient overflows a
  // double, so no run time could be formed.
  const Case cases[] = {{"10", "600", ""}, {"10", "0", "3000"}, {"10", "600", "-5"}, {"x", "600", "3000"},
                        {"10", "nan", "3000"}, {"1e300", "1e-300", "3000"}, {"0", "600", "3000"}};
  for (const Case& c : cases) {
    flat_.ArcRadius = QString::fromLatin1(c.radius);
    flat_.LowerSpeed = QString::fromLatin1(c.low);
    flat_.UpperSpeed = QString::fromLatin1(c.high);
    // Reset for each row, so that the 0 checked below must come from this call.
    core_.m_nCurAxis = -1;
    engine_.calls.clear();
    EXPECT_EQ(core_.WriteLM3TestProgram(&programs_, &info_, 0), kCoreBadArgument) << c.radius << " " << c.low;
    EXPECT_EQ(core_.m_nCurAxis, 0) << "set before the check";
    EXPECT_TRUE(engine_.calls.empty()) << c.radius << " " << c.low;
  }
  // The quotation mark would end the value of PI2 early and the rest would become a key of its
  // own, so the name is refused.
  programs_.LowPrgNo2 = QStringLiteral("O1\"&PI9=\"x");
  EXPECT_EQ(core_.WriteLM3TestProgram(&programs_, &info_, 0), kCoreBadArgument);
}

TEST_F(Lm3Plane, ProgressStagesAsTheWizardShowsThem) {
  struct Case {
    const char* answer;
    std::uint32_t code;
    int percent, stage;
  };
  // Stages 1, 4 and 5 are shown one higher, as 2, 5 and 6. Stage 0 becomes 10 with 20 percent,
  // whatever percentage came. Stage 9 is refused but stored as it came. 100 percent is held at 99
  // until stage 5 is reached. An answer without PO2 leaves the record at 1 and 1.
  const Case cases[] = {{"PO1=10&PO2=0", 0u, 20, 10}, {"PO1=55&PO2=5", 0u, 55, 6},
                        {"PO1=55&PO2=9", kCoreBadStage, 55, 9}, {"PO1=100&PO2=1", 0u, 99, 2},
                        {"PO1=100&PO2=4", 0u, 99, 5},          {"PO1=100&PO2=5", 0u, 100, 6},
                        {"PO1=55", kCoreBadAnswer, 1, 1}};
  _stVGNAdjustProgress first;
  // The first poll is answered by the core itself, without an engine call. It has to happen before
  // the table, whose rows expect the engine to be asked.
  ASSERT_EQ(core_.GetLM3AdjustProgress(&first), 0u);
  EXPECT_EQ(first.iPercent, 15);
  EXPECT_EQ(first.iStage, 1);
  EXPECT_TRUE(engine_.calls.empty());
  for (const Case& c : cases) {
    engine_.file_words["GET_LM3_STATUS"] = {0, c.answer};
    _stVGNAdjustProgress p{1, 1};
    EXPECT_EQ(core_.GetLM3AdjustProgress(&p), c.code) << c.answer;
    EXPECT_EQ(p.iPercent, c.percent) << c.answer;
    EXPECT_EQ(p.iStage, c.stage) << c.answer;
  }
}

TEST_F(Lm3Plane, TheResultTextGoesToThePlaneRecordAndTheUndoClosesTheFile) {
  core_.m_nCurAxis = -1;  // as after the NC was closed
  // With no current plane the read is refused before the function file matters.
  EXPECT_EQ(core_.ReadLM3AdjustedData(&info_), kCoreBadArgument);
  core_.m_nCurAxis = 0;
  engine_.result_text = "LMC1:10,12;LMCk:3,4;\r\n";
  engine_.file_words["SET_LM3_SETTING"] = {0, ""};
  // This call opens the function file. The read does not open one itself, as the kCoreNoDevice
  // near the end shows.
  ASSERT_EQ(core_.WriteLM3Setting(&info_, 0), 0u);
  ASSERT_EQ(core_.ReadLM3AdjustedData(&info_), 0u);
  ASSERT_NE(common_.SampledData, nullptr);
  EXPECT_EQ(std::string(common_.SampledData), *engine_.result_text);
  // The length counts the characters of the text without a terminator.
  EXPECT_EQ(common_.SampledDataLength, static_cast<int>(engine_.result_text->size()));
  EXPECT_NE(core_.m_hFile, 0u) << "the function file stays open";

  engine_.file_words["UNDO_LM3_PARAMS"] = {7, ""};
  EXPECT_EQ(core_.RecoverLM3AdjustedParams(), 7u);
  // The undo closes the function file even though the engine answered with 7.
  EXPECT_EQ(core_.m_hFile, 0u);
  EXPECT_EQ(LogLines("atcmIoctlDevice:UNDO_LM3_PARAMS,Error:7").size(), 1u);
  EXPECT_EQ(core_.ReadLM3AdjustedData(&info_), kCoreNoDevice) << "no function file open";
  EXPECT_NE(common_.SampledData, nullptr) << "a failed read keeps the text";
}

TEST_F(Lm3Plane, TheStartWordCarriesNoTexts) {
  engine_.file_words["START_LM3"] = {0, ""};
  EXPECT_EQ(core_.StartLM3Asjust(), 0u);
  // "(null)" shows that a null input was passed; an empty string would leave nothing after the
  // space.
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile START_LM3 (null)"), 1u);
  EXPECT_EQ(LogLines("atpnIoctlFile, Command:START_LM3, Error:0").size(), 1u);
}

}  // namespace
}  // namespace coreiftest

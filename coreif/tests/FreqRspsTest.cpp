// The frequency response measurement against the scripted engine: the
// shake setting, start, progress, result and the stop word.

#include <gtest/gtest.h>

#include "VgnTestSupport.h"

namespace coreiftest {
namespace {

// The summary line carries units, as in "9.80dB", which the result test expects to be stripped
// from the single values. No sample rows follow the column heads.
constexpr const char* kResult =
    "0,3,5,0\n"
    "Axis : $1-X;VGN1 : 120;FHz1 : 0;Gain Margin  : 9.80dB;Phase Margin : 40.00deg;Cross Freq.  : 75.00Hz;"
    "Vib. Peaks : 620Hz, 8.00dB, 9.00dB 1450Hz, 3.00dB, 4.00dB;Anti Vib. Peaks :;\n"
    "Freq,Open Loop,Closed Loop,Open Loop,Closed Loop\n";

// Opens the NC through the base fixture and points pond_ at record_, so a result read through
// pond_ leaves its text in record_, and TearDown has to free it.
class FreqRsps : public OpenNc {
 protected:
  void SetUp() override {
    OpenNc::SetUp();
    pond_.SystemNo1 = 1;
    pond_.AxisNo1 = 1;
    pond_.AxisName1 = "X";
    pond_.MeasureData = &record_;
  }
  void TearDown() override { CKYR2ViewOneTimeAdjustData::FreeNodeBlock(record_.SampledData); }
  _stMeasurementCommonData record_;
  _stFreRespondData pond_;
};

TEST_F(FreqRsps, ShakeSettingOfTheAxis) {
  // Levels 0, 2 and 3 are kept, and 7 becomes 1. Amplitudes 80 and 150 are kept, while 151 and -1
  // become 0. Two or four values instead of three give code 4, and an engine failure gives its own
  // code; both leave level 1 and amplitude 0.
  const struct {
    std::int32_t code;
    const char* answer;
    std::uint32_t result;
    int level, amplitude;
  } cases[] = {
      {0, "PO1=\"$1-X\"&PO2=2&PO3=80", 0, 2, 80},  {0, "PO1=0&PO2=7&PO3=150", 0, 1, 150},
      {0, "PO1=0&PO2=0&PO3=151", 0, 0, 0},        {0, "PO1=0&PO2=3&PO3=-1", 0, 3, 0},
      {0, "PO1=0&PO2=2", 4, 1, 0},                {0, "PO1=0&PO2=2&PO3=1&PO4=1", 4, 1, 0},
      {5, "PO1=0&PO2=2&PO3=80", 5, 1, 0},
  };
  for (const auto& c : cases) {
    // The key includes the input, so a wrongly built axis name would find no answer and get 3 from
    // the base engine.
    FileWord("GET_FRS_SETTING PI1=\"$1-X\"", c.answer, c.code);
    // Values that no row expects, so a field the call failed to write would show.
    pond_.ShakeLevel = 9;
    pond_.ShakeIntensive = 99;
    EXPECT_EQ(core_.GetFRSSetting(&pond_), c.result) << c.answer;
    EXPECT_EQ(pond_.ShakeLevel, c.level) << c.answer;
    EXPECT_EQ(pond_.ShakeIntensive, c.amplitude) << c.answer;
  }
  // Seven calls share one open: the function file stays open between them, also after the row with
  // the engine's code 5.
  EXPECT_EQ(engine_.CountOf("atpnOpenFile FreqRsps"), 1u);
  EXPECT_EQ(LogLines("---------------------------------- FRS ----------------------------------").size(), 7u);
  EXPECT_EQ(LogLines("atpnIoctlFile:GET_FRS_SETTING,cInput：PI1=\"$1-X\", cOutPut:PO1=0&PO2=7&PO3=150, Error:0, "
                     "SubError:")
                .size(),
            1u);
  // The log shows the level after correction: the answer had 7, the line has 1.
  EXPECT_EQ(LogLines("FRS Final ShakeLevel:1, ShakeValue:150").size(), 1u);
  EXPECT_EQ(core_.GetFRSSetting(nullptr), 2u);
}

TEST_F(FreqRsps, WritesTheSettingInOneOrTwoSteps) {
  FileWord("SET_FRS_SETTING", "");
  pond_.ShakeLevel = 2;
  pond_.ShakeIntensive = 80;
  ASSERT_EQ(core_.WriteFRSSetting(&pond_, 1), 0u);
  ASSERT_EQ(core_.WriteFRSSetting(&pond_, 0), 0u);
  // With 1 as second argument the call first sends amplitude -1 and then the real 80; with 0 it
  // sends only the real one. That makes three lines from two calls.
  EXPECT_EQ(engine_.CallsOf("atpnIoctlFile"),
            (std::vector<std::string>{"atpnIoctlFile SET_FRS_SETTING PI1=\"$1-X\"&PI2=2&PI3=-1",
                                      "atpnIoctlFile SET_FRS_SETTING PI1=\"$1-X\"&PI2=2&PI3=80",
                                      "atpnIoctlFile SET_FRS_SETTING PI1=\"$1-X\"&PI2=2&PI3=80"}));
  EXPECT_EQ(LogLines("atpnIoctlFile:SET_FRS_SETTING,cInput:PI1=\"$1-X\"&PI2=2&PI3=-1, Error:0, subError:").size(), 1u);
  // A refused setting closes the function file.
  engine_.file_queues["SET_FRS_SETTING"] = {{13, ""}};
  EXPECT_EQ(core_.WriteFRSSetting(&pond_, 1), 13u);
  EXPECT_EQ(core_.m_hFile, 0u);
  // The queued 13 met the first step, the one with -1, so the second step was not sent and the
  // count stays at 2.
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile SET_FRS_SETTING PI1=\"$1-X\"&PI2=2&PI3=80"), 2u);
  EXPECT_EQ(core_.WriteFRSSetting(nullptr, 0), 2u);
}

TEST_F(FreqRsps, StartAndProgress) {
  FileWord("START_FRS", "");
  ASSERT_EQ(core_.StartFRSCommand(), 0u);
  // Stage 0 is shown as 11, and 1, 3 and 5 as they are. Stage 4 gives 0xFFFF, though percent and
  // stage are still stored. A missing value gives 4 and changes nothing. Engine codes 80 and 27
  // set stage 5 and keep the file open, while 61 leaves the record alone and closes it.
  const struct {
    std::int32_t code;
    const char* answer;
    std::uint32_t result;
    int percent, stage;
    bool open;
  } cases[] = {
      {0, "PO1=40&PO2=0", 0, 40, 11, true},   {0, "PO1=5&PO2=1", 0, 5, 1, true},
      {0, "PO1=60&PO2=3", 0, 60, 3, true},    {0, "PO1=100&PO2=5", 0, 100, 5, true},
      {0, "PO1=40&PO2=4", 0xFFFF, 40, 4, true}, {0, "PO1=40", 4, 7, 7, true},
      {80, "", 80, 7, 5, true},               {27, "", 27, 7, 5, true},
      {61, "", 61, 7, 7, false},
  };
  for (const auto& c : cases) {
    FileWord("GET_FRS_STATUS", c.answer, c.code);
    // The 7s show which fields a call left untouched.
    _stVGNAdjustProgress progress{7, 7};
    EXPECT_EQ(core_.GetFRSAdjustProgress(&progress), c.result) << c.code << " " << c.answer;
    EXPECT_EQ(progress.iPercent, c.percent) << c.answer;
    EXPECT_EQ(progress.iStage, c.stage) << c.answer;
    EXPECT_EQ(core_.m_hFile != 0, c.open) << c.code;
  }
  EXPECT_EQ(LogLines("atpnIoctlFile:GET_FRS_STATUS,cOutPut:PO1=40&PO2=0, Error:0").size(), 1u);
  FileWord("START_FRS", "", 36);
  EXPECT_EQ(core_.StartFRSCommand(), 36u);
  // A refused start closes the function file, as a refused setting does.
  EXPECT_EQ(core_.m_hFile, 0u);
  EXPECT_EQ(core_.GetFRSAdjustProgress(nullptr), 2u);
}

TEST_F(FreqRsps, ResultIntoTheRecordThenClosed) {
  engine_.result_text = kResult;
  ASSERT_EQ(core_.GetFRSAdjustedInfo(&pond_, -1), 0u);
  EXPECT_EQ(pond_.CommonParam.GainMargin, "9.80");
  EXPECT_EQ(pond_.CommonParam.CrossFreq, "75.00");
  // Unlike the single values above, the list of peaks keeps its units.
  EXPECT_EQ(pond_.CommonParam.ResponsePoint, "620Hz, 8.00dB, 9.00dB 1450Hz, 3.00dB, 4.00dB");
  EXPECT_EQ(std::string(record_.SampledData), kResult);
  EXPECT_EQ(core_.m_hFile, 0u);

  // A text that cannot be stored leaves the function file open.
  engine_.result_text = "one line only";
  EXPECT_EQ(core_.GetFRSAdjustedInfo(&pond_, -1), 4082u);
  EXPECT_NE(core_.m_hFile, 0u);
  engine_.read_fails = true;
  EXPECT_EQ(core_.GetFRSAdjustedInfo(&pond_, -1), 4084u);
  // The file was still open from the call before, so it is the failed read that closes it.
  EXPECT_EQ(core_.m_hFile, 0u);
  EXPECT_EQ(core_.GetFRSAdjustedInfo(nullptr, -1), 2u);
}

TEST_F(FreqRsps, StopWordOnTheOpenFile) {
  // Without an open function file there is nothing to stop: the call succeeds and does not reach
  // the engine.
  EXPECT_EQ(core_.StopAdjustOrMeasure("STOP_FRS"), 0u);
  EXPECT_TRUE(engine_.calls.empty());
  FileWord("STOP_FRS", "");
  ASSERT_EQ(core_.OpenFileHandle("FreqRsps"), 0u);
  EXPECT_EQ(core_.StopAdjustOrMeasure("STOP_FRS"), 0u);
  // The word goes out with a null input, which the scripted engine records as "(null)".
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile STOP_FRS (null)"), 1u);
  EXPECT_EQ(LogLines("atpnIoctlFile:STOP_FRS: Error:0").size(), 1u);
}

}  // namespace
}  // namespace coreiftest

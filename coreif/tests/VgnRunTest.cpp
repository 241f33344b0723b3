// The velocity loop gain adjustment's run against the scripted engine: the
// progress poll, the undo, and the result text cut into the axis object and
// handed to its measurement record.

#include <gtest/gtest.h>

#include "ResultTextHandOver.h"
#include "VgnTestSupport.h"

namespace coreiftest {
namespace {

// The result text of the plug-in: numbers line, adjusted-data line, rows.
constexpr const char* kResult =
    "0,3,5,0\r\n"
    "Axis : $1-X;VGN1 : 1 200;SSF2 : 0016;FHz1:850;FHz2 : 0;SSF6 : 0020;FHz4 : 620;FHz5 : 0;VIA : 33;"
    "Gain Margin  : 12.5dB;Phase Margin : 45.20deg;Cross Freq.  : 88.00Hz;"
    "Vib. Peaks : 620Hz, 12.00dB, 10.00dB;Anti Vib. Peaks : 700Hz, -20.00dB;\r\n"
    "Freq,Open Loop,Closed Loop,Open Loop,Closed Loop\r\n";

// Text of a synchronised pair: two complete blocks, each with a numbers line and a data line,
// divided by a line "@@". Its lines end in "\n" alone, where the single axis text uses "\r\n", so
// both kinds of break are covered.
constexpr const char* kPairResult =
    "0,3,5,0\n"
    "Axis : $1-X;VGN1 : 1200;FHz1 : 850;Gain Margin  : 12.5dB;\n"
    "10,1,1,1,1\n"
    "@@\n"
    "0,3,5,0\n"
    "Axis : $1-U;VGN1 : 1100;FHz1 : 800;Gain Margin  : 11.0dB;\n";

TEST(VgnProgress, FirstPollWithoutEngineOrDevice) {
  FileWordEngine engine;
  VgnCoreIF core;
  _stVGNAdjustProgress progress;
  // A fresh progress record marks the first poll. It gets 15 percent and stage 0 without an engine
  // call, even though no NC is open.
  EXPECT_EQ(core.GetVGNAdjustProgress(&progress), 0u);
  EXPECT_EQ(progress.iPercent, 15);
  EXPECT_EQ(progress.iStage, 0);
  EXPECT_TRUE(engine.calls.empty());
  // The record now holds 15 percent, so the same object no longer counts as a first poll.
  EXPECT_EQ(core.GetVGNAdjustProgress(&progress), 2u) << "later polls need the device";
  EXPECT_EQ(core.GetVGNAdjustProgress(nullptr), 4083u);
}

using VgnRun = OpenNc;

TEST_F(VgnRun, ProgressAnswers) {
  const struct {
    std::int32_t code;
    const char* answer;
    std::uint32_t result;
    int percent, stage;
  } cases[] = {
      {0, "PO1=10&PO2=0", 0, 20, 10},      {0, "PO1=15&PO2=1", 0, 20, 2},    {0, "PO1=16&PO2=2", 0, 16, 3},
      {0, "PO1=40&PO2=3", 0, 40, 4},       {0, "PO1=70&PO2=4", 0, 70, 5},    {0, "PO1=100&PO2=5", 0, 100, 6},
      {0, "PO1=40&PO2=7", 0xFFFF, 40, 7},  {0, "PO1=0&PO2=-1", 0xFFFF, 20, -1},
      {0, "PO1=40", 4, 1, 1},              {0, "PO1=40&PO2=3&PO3=1", 4, 1, 1},
      {60, "", 60, 100, 6},                {27, "", 27, 100, 6},             {82, "", 82, 100, 6},
      {61, "PO1=40&PO2=3", 61, 1, 1},      {2, "", 2, 1, 1},
  };
  // Stages 1 to 5 are reported one higher and stage 0 as 10; other stages are kept and give
  // 0xFFFF. The percentages 0, 10 and 15 are raised to 20, while 16 passes unchanged. The codes
  // 60, 27 and 82 are returned but also set 100 percent and stage 6.
  for (const auto& c : cases) {
    FileWord("GET_VLA_STATUS", c.answer, c.code);
    // Filled with 1 and 1 so that the poll goes to the engine. Where the expected values are again
    // 1 and 1, the answer was refused and the record left alone.
    _stVGNAdjustProgress progress{1, 1};
    EXPECT_EQ(core_.GetVGNAdjustProgress(&progress), c.result) << c.code << " " << c.answer;
    EXPECT_EQ(progress.iPercent, c.percent) << c.code << " " << c.answer;
    EXPECT_EQ(progress.iStage, c.stage) << c.code << " " << c.answer;
  }
  EXPECT_EQ(engine_.CountOf("atpnOpenFile VelocityLoopAdjust"), 1u) << "the poll leaves the file open";
  EXPECT_EQ(LogLines("atpnIoctlFile:GET_VLA_STATUS, szOutput:PO1=40&PO2=3, Error:0").size(), 1u);
}

TEST_F(VgnRun, StartAndUndo) {
  FileWord("START_VLA", "");
  FileWord("UNDO_VLA_PARAMS", "");
  // Starting opens the function file and leaves it open for the polls that follow.
  ASSERT_EQ(core_.StartVGNAdjust(), 0u);
  EXPECT_EQ(LogLines("atpnIoctlFile:START_VLA:,Error:0").size(), 1u);
  ASSERT_EQ(core_.RecoverAdjustedParams(), 0u);
  // The undo uses the file opened by the start and then closes it. Both words go out without
  // input, recorded as "(null)".
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"atpnOpenFile VelocityLoopAdjust",
                                                     "atpnIoctlFile START_VLA (null)",
                                                     "atpnIoctlFile UNDO_VLA_PARAMS (null)", "atpnCloseFile"}));
  EXPECT_EQ(core_.m_hFile, 0u);
  FileWord("UNDO_VLA_PARAMS", "", 1);
  EXPECT_EQ(core_.RecoverAdjustedParams(), 1u);
  EXPECT_EQ(core_.m_hFile, 0u) << "the undo closes the file also when it fails";
  FileWord("START_VLA", "", 18);
  EXPECT_EQ(core_.StartVGNAdjust(), 18u);
}

TEST(VgnResult, SecondLineCutIntoItems) {
  // The second line is taken without its break and closed with ";", unless it ends with one
  // already, so that the items can be cut at that sign.
  EXPECT_EQ(VgnCoreIF::GetVGNAdjustedData("a\r\nVGN1 : 5\r\nrest"), "VGN1 : 5;");
  EXPECT_EQ(VgnCoreIF::GetVGNAdjustedData("a\nVGN1 : 5;\nrest"), "VGN1 : 5;");
  EXPECT_EQ(VgnCoreIF::GetVGNAdjustedData("a\nVGN1 : 5\n"), "VGN1 : 5;") << "a break at the very end ends the line";
  EXPECT_EQ(VgnCoreIF::GetVGNAdjustedData("a\nVGN1 : 5"), "") << "a second line without its break";
  EXPECT_EQ(VgnCoreIF::GetVGNAdjustedData("only one line\n"), "");
  EXPECT_EQ(VgnCoreIF::GetVGNAdjustedData("a\nb\nc"), "") << "a line of one character";
  EXPECT_EQ(VgnCoreIF::GetVGNAdjustedData(""), "");
  EXPECT_EQ(VgnCoreIF::GetVGNAdjustedData(nullptr), "");

  const struct {
    const char* item;
    std::uint32_t bit;
    const char* value;
  } items[] = {
      {"VGN1 : 1 200", 8, "1 200"},          {"SSF2 : 0016", 16, "0016"},   {"FHz1:850", 32, "850"},
      {"Gain Margin  : 12.5dB", 1024, "12.5dB"}, {"Cross Freq.  : 88Hz", 4096, "88Hz"},
      {"Vib. Peaks : 620Hz, 1dB", 8192, "620Hz, 1dB"}, {"Anti Vib. Peaks : 1Hz", 0, "1Hz"},
      {" VGN1 : 5", 0, "5"},                 {"VIA", 0x100000, "VIA"},      {"", 0, ""},
  };
  for (const auto& c : items) {
    // A copy, because ParseVGNAdjustedInfo cuts the name off in place and leaves the value. The
    // name must match from the first character: a leading blank or "Anti " before "Vib. Peaks"
    // gives 0, though the value is still cut out. Without a colon the text stays whole.
    std::string item = c.item;
    EXPECT_EQ(VgnCoreIF::ParseVGNAdjustedInfo(item), c.bit) << c.item;
    EXPECT_EQ(item, c.value) << c.item;
  }
  _stVGNFRSCommonParam params;
  // The bit chooses the field, here the same 8 that GetParamMapID gives for 2205. The blank inside
  // the number is removed, so "1 200" is stored as 1200.
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedParams(8, "1 200", &params), 1);
  // The unit is cut off behind the number, whereas the list of peaks under 8192 keeps its units.
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedParams(2048, "45.2 deg", &params), 1);
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedParams(8192, "620Hz, 1dB", &params), 1);
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedParams(0, "1", &params), 0);
  // 3 is not the bit of one item, so nothing is stored; an empty value is turned down in the same
  // way.
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedParams(3, "1", &params), 0);
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedParams(32, "", &params), 0);
  EXPECT_EQ(params.SV005Adjusted, "1200");
  EXPECT_EQ(params.PhaseMargin, "45.2");
  EXPECT_EQ(params.ResponsePoint, "620Hz, 1dB") << "kept as it stands";
  EXPECT_TRUE(params.SV038Adjusted.isEmpty());
}

TEST(VgnResult, StoredIntoTheBlockAndTheRecord) {
  _stVGNFRSCommonParam params;
  _stMeasurementCommonData record;
  auto text = Block(kResult);
  // Taken before the call, which empties the pointer. It is compared later to show that the record
  // holds the very same block and not a copy.
  const char* handed = text.get();
  // The -1 at the end stands for an axis without a partner; the pair test passes 1 instead.
  ASSERT_EQ(VgnCoreIF::SaveVGNFRSAdjustedInfo(1, 1, text, static_cast<int>(std::strlen(kResult)), &params, &record, -1),
            0u);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(record.SampledData, handed);
  EXPECT_EQ(record.SampledDataLength, static_cast<int>(std::strlen(kResult)));
  EXPECT_EQ(params.SV005Adjusted, "1200");
  EXPECT_EQ(params.SV033Adjusted, "0016");
  EXPECT_EQ(params.SV038Adjusted, "850");
  EXPECT_EQ(params.SV083Adjusted, "0020");
  EXPECT_EQ(params.SV087Adjusted, "620");
  EXPECT_EQ(params.SV008Adjusted, "33");
  EXPECT_EQ(params.GainMargin, "12.5");
  EXPECT_EQ(params.PhaseMargin, "45.20");
  EXPECT_EQ(params.CrossFreq, "88.00");
  EXPECT_EQ(params.ResponsePoint, "620Hz, 12.00dB, 10.00dB");
  EXPECT_TRUE(params.SV037Adjusted.isEmpty()) << "not in the text";

  // A text of one line: 4082, and the record holds it in place of the first.
  auto single = Block("0,3,5,0\n");
  const char* second = single.get();
  // The text has no second line to take values from, but the block still passes to the record, so
  // the raw data stays available in spite of the error.
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedInfo(1, 1, single, 8, &params, &record, -1), 4082u);
  EXPECT_EQ(record.SampledData, second);
  EXPECT_EQ(record.SampledDataLength, 8);

  // Refused arguments leave the text with the caller and the record as it was.
  const struct {
    int system, axis;
    bool params, record;
  } refused[] = {{0, 1, true, true}, {1, 0, true, true}, {1, 1, false, true}, {1, 1, true, false}};
  for (const auto& c : refused) {
    // A new block for each case. The refused call leaves it in the unique_ptr, which releases it
    // at the end of the round.
    auto kept = Block(kResult);
    EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedInfo(c.system, c.axis, kept, 10, c.params ? &params : nullptr,
                                                c.record ? &record : nullptr, -1),
              4083u);
    EXPECT_NE(kept, nullptr);
  }
  std::unique_ptr<char[]> none;
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedInfo(1, 1, none, 0, &params, &record, -1), 4083u);
  // The refused calls released nothing, so the record still points to the block of the one-line
  // text.
  EXPECT_EQ(record.SampledData, second);
  // The record holds a plain pointer, so the test has to free the last block itself.
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(record.SampledData);
}

TEST(VgnResult, PairJoinsThePartnersValues) {
  _stVGNFRSCommonParam params;
  _stMeasurementCommonData record;
  auto text = Block(kPairResult);
  ASSERT_EQ(VgnCoreIF::SaveVGNFRSAdjustedInfo(1, 1, text, static_cast<int>(std::strlen(kPairResult)), &params, &record, 1),
            0u);
  // Own value first, partner's behind "@@". This is the form that the request builder and the
  // limit writer later cut back to the part before the mark.
  EXPECT_EQ(params.SV005Adjusted, "1200@@1100");
  // The stored text keeps the blank before the partner's 800, whereas both VGN1 values come
  // without one.
  EXPECT_EQ(params.SV038Adjusted, "850@@ 800");
  EXPECT_EQ(params.GainMargin, "12.5@@11.0");
  std::vector<std::string> partner;
  // Returns the items of the block behind "@@", starting with the partner's axis name. The result
  // is 0 when there is no such block.
  EXPECT_EQ(VgnCoreIF::GetSpeedDrivenParamInfo(partner, kPairResult), 1);
  EXPECT_EQ(partner.front(), "Axis : $1-U");
  EXPECT_EQ(VgnCoreIF::GetSpeedDrivenParamInfo(partner, kResult), 0) << "no partner block";
  EXPECT_EQ(VgnCoreIF::GetSpeedDrivenParamInfo(partner, nullptr), 0);

  // A pair's text without the partner's block: 4082, the text kept.
  auto single = Block(kResult);
  EXPECT_EQ(VgnCoreIF::SaveVGNFRSAdjustedInfo(1, 1, single, 10, &params, &record, 1), 4082u);
  // The pointer is empty despite the error: the block now belongs to the record and is freed
  // through it below.
  EXPECT_EQ(single, nullptr);
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(record.SampledData);
}

TEST(VgnResult, HandOverKeepsTheNodesOwnBuffer) {
  _stMeasurementCommonData record;
  char own[8] = "joined";
  // This buffer lies on the stack and did not come from AllocateNodeBlock, so it must never reach
  // FreeNodeBlock. The fourth argument names it as the one to spare.
  record.SampledData = own;
  char* first = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(4);
  datamng::HandOverSampledData(record, first, 4, own);  // the node's buffer is not freed
  EXPECT_EQ(record.SampledData, first);
  // Handing over the block that is already held must not free it, or the record would point to
  // released memory.
  datamng::HandOverSampledData(record, first, 4);  // the same text again
  EXPECT_EQ(record.SampledData, first);
  // The length becomes 0 although 9 is passed, because without a text there is nothing to measure.
  datamng::HandOverSampledData(record, nullptr, 9);  // frees the block
  EXPECT_EQ(record.SampledData, nullptr);
  EXPECT_EQ(record.SampledDataLength, 0);
}

TEST(VgnResult, BitFieldsInBaseTwo) {
  const struct {
    const char* value;
    int shift, mask, digits;
    const char* bits;
  } cases[] = {
      {"13", 2, 12, 2, "11"}, {"13", 2, 12, 4, "0011"}, {"13", 2, 12, 1, "1"}, {"13", 2, 12, 0, ""},
      {"", 2, 12, 2, ""},     {"224", 5, 0xE0, 3, "111"}, {"22", 1, 0xE, 3, "011"},
  };
  // The value is masked first, then shifted, then written in base two with the given number of
  // digits. For "13" the mask 12 leaves 1100, the shift by 2 gives 11, and four digits make 0011.
  // For "22" the mask 0xE leaves 110, and the shift by 1 gives 011 in three digits.
  for (const auto& c : cases)
    EXPECT_EQ(CKYR2ViewCoreIF::ParseVGNAdjustData(c.value, c.shift, c.mask, c.digits), c.bits) << c.value;
}

// Two axes of one system share a single measurement record, as both point to record_. The text
// handed over during a test stays in that record, so TearDown frees it.
class VgnRead : public OpenNc {
 protected:
  void SetUp() override {
    OpenNc::SetUp();
    for (auto& a : axes_) {
      a.SystemNo1 = 1;
      a.MeasureData = &record_;
      settings_.AxisList.append(&a);
    }
    axes_[0].AxisNo1 = 1;
    axes_[1].AxisNo1 = 2;
    engine_.result_text = kResult;
  }
  void TearDown() override { CKYR2ViewOneTimeAdjustData::FreeNodeBlock(record_.SampledData); }
  _stMeasurementCommonData record_;
  _stVGNAxisInfo axes_[2];
  _stVGNSettings settings_;
};

TEST_F(VgnRead, ResultOfTheCurrentAxis) {
  ASSERT_EQ(core_.OpenFileHandle("VelocityLoopAdjust"), 0u);
  // Stands for the index that WriteVGNSettings would have set. It alone chooses the object: the
  // values land in axes_[1], although the text itself names $1-X.
  core_.m_nCurAxis = 1;
  // The text held before is released by the hand-over.
  record_.SampledData = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(16);
  ASSERT_EQ(core_.ReadVGNAdjustedData(&settings_, -1), 0u);
  EXPECT_EQ(axes_[1].CommonParam.SV005Adjusted, "1200");
  EXPECT_TRUE(axes_[0].CommonParam.SV005Adjusted.isEmpty());
  EXPECT_EQ(std::string(record_.SampledData), kResult);
  // Reading the result leaves the function file open.
  EXPECT_NE(core_.m_hFile, 0u);

  // Equal to the number of axes, so one past the last valid index.
  core_.m_nCurAxis = 2;
  EXPECT_EQ(core_.ReadVGNAdjustedData(&settings_, -1), 4083u);
  _stVGNSettings empty;
  core_.m_nCurAxis = 0;
  EXPECT_EQ(core_.ReadVGNAdjustedData(&empty, -1), 4083u);
  EXPECT_EQ(core_.ReadVGNAdjustedData(nullptr, -1), 4083u);
  // A record the text cannot go to: the reader drops it.
  axes_[0].MeasureData = nullptr;
  ASSERT_EQ(core_.OpenFileHandle("VelocityLoopAdjust"), 0u);  // the text from its start again
  EXPECT_EQ(core_.ReadVGNAdjustedData(&settings_, -1), 4083u);
  // The current axis still has no record, yet the code is 4082 and not 4083: the text is read
  // before the record is looked at. A failing read likewise gives its own code, 4084, below.
  engine_.result_text = "";
  EXPECT_EQ(core_.ReadVGNAdjustedData(&settings_, -1), 4082u) << "no result text";
  engine_.read_fails = true;
  EXPECT_EQ(core_.ReadVGNAdjustedData(&settings_, -1), 4084u);
}

TEST_F(VgnRead, BaseParametersAfterTheRun) {
  // The request is the one BuildAdjustParams makes for the base values, and the answers are taken
  // in its order: 2243, 2244, 2237.
  DeviceWord("GET_NC_PARAMS PI1=\"2243/S1/A2\"&PI2=\"2244/S1/A2\"&PI3=\"2237/S1/A2\"", "PO1=100&PO2=90&PO3=101");
  _stVGNFRSCommonParam params;
  ASSERT_EQ(core_.GetVGNFRSAdjustedParams(1, 2, &params), 0u);
  EXPECT_EQ(params.SV043Adjusted, "100");
  EXPECT_EQ(params.SV044Adjusted, "90");
  EXPECT_EQ(params.SV037Adjusted, "101");
  EXPECT_EQ(LogLines("atcmIoctlDevice:GET_NC_PARAMS: cInputParam:").size(), 1u);
  EXPECT_EQ(core_.GetVGNFRSAdjustedParams(0, 2, &params), 4083u);
  // An axis number of 0 is refused here, as axes count from 1.
  EXPECT_EQ(core_.GetVGNFRSAdjustedParams(1, 0, &params), 4083u);
  EXPECT_EQ(core_.GetVGNFRSAdjustedParams(1, 2, nullptr), 4083u);
  // The engine reports success, but the text holds no values, which gives 4 and not an argument
  // error.
  DeviceWord("GET_NC_PARAMS PI1=\"2243/S1/A2\"&PI2=\"2244/S1/A2\"&PI3=\"2237/S1/A2\"", "none");
  EXPECT_EQ(core_.GetVGNFRSAdjustedParams(1, 2, &params), 4u);
}

}  // namespace
}  // namespace coreiftest

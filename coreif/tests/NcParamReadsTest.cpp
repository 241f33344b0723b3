// Parameter reads of one axis, of all spindles, the common parameters of a
// node, the selection method, the parameter file and the simulation path.
#include "NodeFixtures.h"
#include "RowsTestSupport.h"
#include "platform/folders.h"

namespace coreiftest {
namespace {

using NcReads = RowsNc;

TEST(ParamAddress, OneAddressPerKind) {
  struct Case {
    int number, kind, a, b;
    const char* address;
  };
  // Kind 0 writes a after /S and b after /A, kinds 1 and 2 write just b after /A or /P/A, and kind
  // 3 writes b after /S. A part that is 0 is dropped, so 3106 of kind 1 with b = 0 stays "3106".
  // The unknown kind 9 gives the bare number.
  const Case cases[] = {{2203, 0, 1, 2, "2203/S1/A2"}, {2203, 0, 0, 0, "2203"},  {3106, 1, -1, 2, "3106/A2"},
                        {1205, 3, 0, 2, "1205/S2"},    {13001, 2, -1, 4, "13001/P/A4"}, {2203, 9, 1, 2, "2203"},
                        {3106, 1, -1, 0, "3106"}};
  for (const Case& c : cases)
    EXPECT_EQ(RowsCoreIF::BuildParams(c.number, c.kind, c.a, c.b), QString::fromLatin1(c.address)) << c.address;
}

TEST_F(NcReads, ThirteenNumbersGoInTwoCallsAndAFailingSecondKeepsTwelve) {
  std::vector<std::uint32_t> numbers;
  // Numbers 2200 to 2212: twelve fill the first input, and 2212 goes alone into the second, where
  // it is PI1 again. No values are scripted, so each answer is the address itself.
  for (std::uint32_t i = 0; i < 13; ++i) numbers.push_back(2200 + i);
  std::vector<std::string> values;
  ASSERT_EQ(core_.GetAxisParams(numbers, 0, values, 1, 2), 0u);
  EXPECT_EQ(values.size(), 13u);
  EXPECT_EQ(values[12], "2212/S1/A2");
  EXPECT_EQ(engine_.inputs.back(), "PI1=\"2212/S1/A2\"");

  // The engine numbers its calls by the size of inputs. Clearing the list restarts the count, so
  // call 2 is the second batch of the next read.
  engine_.inputs.clear();
  engine_.failing_calls = {2};
  EXPECT_EQ(core_.GetAxisParams(numbers, 0, values, 1, 2), 5u);
  EXPECT_EQ(values.size(), 12u);
  EXPECT_EQ(core_.GetAxisParams({}, 0, values, 1, 2), 255u);
}

TEST_F(NcReads, OneParameterNeedsItsValue) {
  QString value = QStringLiteral("kept");
  engine_.values["2203/S1/A2"] = "33";
  ASSERT_EQ(core_.GetAxisParam(2203, 0, value, 1, 2), 0u);
  EXPECT_EQ(value, QStringLiteral("33"));
  // The first read was call 1, so this shortens the next one. Its single address is dropped and
  // the answer is empty, which must leave the earlier 33 in place.
  engine_.short_calls = {2};
  EXPECT_EQ(core_.GetAxisParam(2203, 0, value, 1, 2), kCoreBadAnswer);
  EXPECT_EQ(value, QStringLiteral("33"));
  EXPECT_EQ(core_.GetAxisParam(0, 0, value, 1, 2), 255u);
}

TEST_F(NcReads, EverySpindleInBatchesOfTwelve) {
  std::vector<std::string> values;
  ASSERT_EQ(core_.GetSPPLCAxisParams(3106, 2, 1, values), 0u);
  EXPECT_EQ(engine_.inputs[0], "PI1=\"3106/A1\"&PI2=\"3106/A2\"");
  engine_.inputs.clear();
  // Twenty spindles split into 12 and 8, so the second input starts again at PI1 with axis 13.
  ASSERT_EQ(core_.GetSPPLCAxisParams(3106, 20, 1, values), 0u);
  ASSERT_EQ(engine_.inputs.size(), 2u) << "all twenty would not fit one input";
  EXPECT_EQ(engine_.inputs[1].rfind("PI1=\"3106/A13\"", 0), 0u);
  EXPECT_EQ(values.size(), 20u);
  EXPECT_EQ(values[19], "3106/A20");
  EXPECT_EQ(core_.GetSPPLCAxisParams(3106, 0, 1, values), 255u);
}

TEST_F(NcReads, TheSelectionMethodTakesAPlainInputOnly) {
  engine_.values["1300"] = "2";
  int method = -1;
  ASSERT_EQ(core_.GetSPSelectMethod("PI1=\"1300\"", method), 0u);
  EXPECT_EQ(method, 2);
  EXPECT_EQ(LogLines("atcmIoctlDevice:GET_NC_PARAMS: cInputParam:PI1=\"1300\", OutputParam:PO1=2, Error:0").size(), 1u);
  engine_.inputs.clear();
  // In turn: a repeated key, a backslash, a wrong key number, a value without quotes, an empty
  // input and a key without a value. Each is refused before the engine is called, which the empty
  // inputs list proves.
  for (const char* input : {"PI1=\"1300\"&PI1=\"1\"", "PI1=\"13\\00\"", "PI2=\"1300\"", "PI1=1300x", "", "PI1"})
    EXPECT_EQ(core_.GetSPSelectMethod(input, method), kCoreBadArgument) << input;
  EXPECT_TRUE(engine_.inputs.empty());
  // The refused inputs were not recorded, so the next read is call 1.
  engine_.short_calls = {1};
  EXPECT_EQ(core_.GetSPSelectMethod("PI1=\"1300\"", method), kCoreBadAnswer);
}

TEST_F(NcReads, CommonParametersJoinTheAxesWithAnAmpersand) {
  nodetest::NodeFile file;
  file.nc_.NCSysNum = 1;
  file.nc_.NCAxisNum = {2};
  // The axis list has to hold as many entries as NCAxisNum says, here two for the single system.
  file.nc_.SysAxisLists = {{_stAxisBasicInfo{}, _stAxisBasicInfo{}}};
  auto node = file.MakeNode(101);
  engine_.values["2201/S1/A1"] = "a";
  engine_.values["2201/S1/A2"] = "b";
  ASSERT_EQ(core_.GetCommonParams(node.get()), 0u);
  // The reference is read again after the second GetCommonParams, so it relies on the node keeping
  // the same common info object.
  const StringTriple& texts = node->GetAdjMeasureCommonInfoPtr()->ExtraTexts;
  EXPECT_EQ(texts.First, QStringLiteral("a&b"));
  EXPECT_EQ(texts.Second, QStringLiteral("2202/S1/A1&2202/S1/A2"));
  // A short answer of the second axis: 4, the second axis adds nothing.
  engine_.inputs.clear();
  // Call 2 loses its last address, 2218/S1/A2, so the third text ends with the ampersand and
  // nothing behind it.
  engine_.short_calls = {2};
  EXPECT_EQ(core_.GetCommonParams(node.get()), kCoreBadAnswer);
  EXPECT_EQ(texts.Third, QStringLiteral("2218/S1/A1&"));
  EXPECT_EQ(core_.GetCommonParams(nullptr), kCoreBadArgument);
}

TEST_F(NcReads, TheParameterFileIsReadWholeAndClosed) {
  engine_.result_text = std::string("N1 P2203 A1 V33\r\n");
  char* text = nullptr;
  int length = 0;
  ASSERT_EQ(core_.ReadAllPrm(&text, length), 0u);
  // The caller owns the returned array and must release it with delete[]. The length comes
  // separately, so the text is not measured by its terminator.
  std::unique_ptr<char[]> owned(text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, length), *engine_.result_text);
  EXPECT_EQ(engine_.CountOf("atpnOpenFile NCPRM/ALL.PRM"), 1u);
  EXPECT_EQ(engine_.CountOf("atpnCloseFile"), 1u);
  engine_.file_errors["NCPRM/ALL.PRM"] = 9;
  EXPECT_EQ(core_.ReadAllPrm(&text, length), 9u);
  // This core never opened an NC, so the read stops with the no-device code.
  CKYR2ViewCoreIF closed;
  EXPECT_EQ(closed.ReadAllPrm(&text, length), kCoreNoDevice);
}

TEST(SimulationPath, ProgramFolderSlashName) {
  const QString folder = QString::fromStdString(platform::ProgramFolder().string());
  EXPECT_EQ(CKYR2ViewCoreIF::GetSimulateCurveDataFilePath(102), folder + QStringLiteral("/LMC.csv"));
  // A number without a file gives the folder with its slash, not an empty string, so callers
  // cannot detect it by testing for emptiness.
  EXPECT_EQ(CKYR2ViewCoreIF::GetSimulateCurveDataFilePath(999), folder + QStringLiteral("/"));
}

}  // namespace
}  // namespace coreiftest

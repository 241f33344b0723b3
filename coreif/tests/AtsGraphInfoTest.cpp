// Legacy ROZ files on the virtual NC against the scripted engine, and the
// readers of the graph-information ini file: axis and sampling-type texts,
// every section of a file, a file that python3's configparser wrote.

#include <gtest/gtest.h>

#include <filesystem>

#include "MeasureTestSupport.h"
#include "testsupport/test_support.h"

namespace coreiftest {
namespace {

// Checks the static text parsers on tables of cases, then whole ini files written to a temporary
// folder, and last the calls that hand ATS file paths to the engine. The parser rules come back
// inside the ini sections: $2-Z gives system 2 and axis Z in both places. The path tests run on
// the MeasureNc fixture, set an answer for a command word with DeviceWord and read the engine's
// call list to see whether, and with which text, the word was sent.
TEST(AtsTexts, AxisNames) {
  const struct {
    const char* text;
    int sys;
    const char* axis;
  } cases[] = {
      {"$2-Z", 2, "Z"}, {"X1", 1, "X"}, {"S1-2", -1, "S2"}, {"", 1, "NON"},
      {"$1", 1, "NON"}, {"$1-", 1, "NON"}, {"S1", 1, "NON"}, {"X", 1, "NON"}, {"P", 1, "NON"},
  };
  for (const auto& c : cases) {
    // No case expects 99, so a system number that DivideAxisName failed to write would show up.
    int sys = 99;
    QString axis;
    CKYR2ViewCoreIF::DivideAxisName(QString::fromUtf8(c.text), &sys, &axis);
    EXPECT_EQ(sys, c.sys) << c.text;
    EXPECT_EQ(axis, c.axis) << c.text;
  }
}

TEST(AtsTexts, SamplingTypes) {
  // The leading number selects the curve and the texts after it fill the two monitor fields:
  // 1002,X1,Y gives 13487, X1 and Y. An opening bracket separates like a comma, but the closing
  // one stays in the text, hence B) for 1010(A,B). A number without a curve gives -1, and so does
  // one too long for an int, which still sets the flag to 1.
  const struct {
    const char* text;
    int flag, curve;
    const char* first;
    const char* second;
  } cases[] = {
      {"1002,X1,Y", 1, 13487, "X1", "Y"}, {"7", 0, 13492, "", ""},     {"76", 0, -1, "", ""},
      {"1010(A,B)", 1, 13495, "A", "B)"}, {"", 0, -1, "", ""},          {"x", 0, -1, "", ""},
      {"99999999999999", 1, -1, "", ""},
  };
  for (const auto& c : cases) {
    _stCheckDataInfo check;
    CKYR2ViewCoreIF::GetIniSmpData(check, QString::fromUtf8(c.text), 3);
    EXPECT_EQ(check.HighCode[3], c.flag) << c.text;
    EXPECT_EQ(check.CurveType[3], c.curve) << c.text;
    EXPECT_EQ(check.MonitorType[3], c.first) << c.text;
    EXPECT_EQ(check.MonitorRate[3], c.second) << c.text;
  }
  _stCheckDataInfo check;
  CKYR2ViewCoreIF::GetIniSmpData(check, QStringLiteral("1"), 8);  // beyond the eight channels: nothing
  CKYR2ViewCoreIF::GetIniSmpData(check, QStringLiteral("1"), -1);
  // Element 7 is the last valid one, next to the refused index 8; it still holds -1, the value of
  // a channel that was never filled.
  EXPECT_EQ(check.CurveType[7], -1);
}

class AtsIni : public testing::Test {
 protected:
  // The file name is fixed, so a test holds one ini file at a time.
  QString Write(const std::string& text) {
    const auto file = dir_.path() / "ats_81000001_0.ini";
    kyrtest::WriteText(file, text);
    return QString::fromStdString(file.string());
  }
  kyrtest::TempDir dir_;
};

TEST_F(AtsIni, EverySection) {
  const QString path = Write(
      "[GRAPH_DATA]\nTITLE_NAME=Kurve \xC3\xA4\nH_LABEL=t\nV_LABEL=v\n"
      "[CIRCLE_DATA]\nFEED_SPEED=1000\nCIRCLE_RADIUS=10\nCIRCLE_ANGLE=45\n"
      "[MEMO]\nLINE=2\nVALUE_1=a\nVALUE_2=b\n"
      "[MEASUREMENT_TIME_AXIS_DATA]\nLOOP_BACK_1=3\nLOOP_BACK_VALUE_1=0.5\nV_DIV_VALUE_32=9\n"
      "[MEASUREMENT_CIRCLE_DRAW_DATA]\nTITLE_NAME=Kreis\nGRAPH_SHOW_1=1\nGRAPH_DATA1_1=2\nGRAPH_CONVERT_1=30\n"
      "GRAPH_CONVERT_2=4\nGRAPH_CONVERT_3=-1\nGRAPH_CONVERT_4=0x15\nGRAPH_DATA2_32=7\n"
      "[MEASUREMENT_ARBITRARY_ERROR_CHECK_DATA]\nCH_NUM=3\nTHREAD_PITCH=1.25\n"
      "SAMPLING_TYPE_1=1002,X1,Y\nAXIS_NAME_1=$2-Z\nSAMPLING_TYPE_2=73\nAXIS_NAME_2=X10\n"
      "AXIS_NAME_3=S1-2\nPOLARITY_CONVERSION_3=1\nGEAR_VALUE_3=3/2\n");
  _stAtsIniInfo info;
  CKYR2ViewCoreIF::GetAtsIniFileInfo(path, &info);
  EXPECT_EQ(info.TitleName, QString::fromUtf8("Kurve \xC3\xA4"));
  EXPECT_EQ(info.CircleAngle, "45");
  // LINE=2 makes the reader take VALUE_1 and VALUE_2; they are joined by CR LF, although the file
  // itself has bare LF, and nothing follows the last one.
  EXPECT_EQ(info.Memo, "a\r\nb");
  EXPECT_EQ(info.LoopBack[0], 3);
  EXPECT_EQ(info.LoopBackValue[0], "0.5");
  EXPECT_EQ(info.VDivValue[31], "9");
  EXPECT_EQ(info.CircleDraw.Title, "Kreis");
  EXPECT_EQ(info.CircleDraw.Show[0], 1);
  EXPECT_EQ(info.CircleDraw.Data1[0], 2);
  EXPECT_EQ(info.CircleDraw.DealType[0], 18952) << "a conversion beyond the table counts as 0";
  EXPECT_EQ(info.CircleDraw.DealType[1], 18958);
  // The -1 of GRAPH_CONVERT_3 lies below the table and gets the entry of 0, just as 30 does from
  // above.
  EXPECT_EQ(info.CircleDraw.DealType[2], 18952);
  EXPECT_EQ(info.CircleDraw.DealType[3], 0) << "0x15 reads as 21";
  EXPECT_EQ(info.CircleDraw.DealType[4], 18952) << "a missing key reads as 0";
  EXPECT_EQ(info.CircleDraw.Data2[31], 7);
  const _stCheckDataInfo& check = info.RandomErrorCheck;
  EXPECT_EQ(check.ChannelNum, 3);
  EXPECT_EQ(check.ThreadPitch, "1.25");
  EXPECT_EQ(check.SystemNo[0], 2);
  EXPECT_EQ(check.AxisName[0], "Z");
  EXPECT_EQ(check.CurveType[0], 13487);
  // SAMPLING_TYPE_2 is 73, which makes the channel a PLC signal: X10 is kept whole with system -1
  // and not divided into axis and number.
  EXPECT_EQ(check.SystemNo[1], -1) << "a PLC signal names its device";
  EXPECT_EQ(check.AxisName[1], "X10");
  EXPECT_EQ(check.SystemNo[2], -1);
  EXPECT_EQ(check.AxisName[2], "S2");
  EXPECT_EQ(check.PolarityConversion[2], 1);
  EXPECT_EQ(check.GearValue[2], "3/2");
  // There is no AXIS_NAME_4, and the result is the NON that an empty text gives in the AxisNames
  // table.
  EXPECT_EQ(check.AxisName[3], "NON");
  // Sections that the file lacks leave an empty title and no channels.
  EXPECT_EQ(info.TimeDraw.Title, "");
  EXPECT_EQ(info.TimeCheck.ChannelNum, 0);
}

TEST_F(AtsIni, DefaultsAndBounds) {
  _stAtsIniInfo info;
  CKYR2ViewCoreIF::GetAtsIniFileInfo(QString::fromStdString((dir_.path() / "missing.ini").string()), &info);
  EXPECT_EQ(info.CircleAngle, "30") << "a missing angle";
  EXPECT_EQ(info.Memo, "");
  const QString path = Write("[CIRCLE_DATA]\nCIRCLE_ANGLE=0.0\n[MEMO]\nLINE=2147483647\nVALUE_1=" +
                             std::string(400, 'm') + "\n[GRAPH_DATA]\nTITLE_NAME=\"quoted\"\n");
  CKYR2ViewCoreIF::GetAtsIniFileInfo(path, &info);
  // An angle of 0.0 is replaced by 30 just as a missing one is.
  EXPECT_EQ(info.CircleAngle, "30");
  // The enclosing double quotes are taken off the value.
  EXPECT_EQ(info.TitleName, "quoted");
  // A huge line count is cut; each value is read within 256 bytes.
  EXPECT_EQ(info.Memo.section(QStringLiteral("\r\n"), 0, 0).size(), 255);
  // The count is cut to 4096 lines, which need 4095 separators; the lines without a VALUE key stay
  // empty.
  EXPECT_EQ(info.Memo.count(QStringLiteral("\r\n")), 4095);
  // There is no result to compare: the call only has to return without writing through the null
  // pointer.
  CKYR2ViewCoreIF::GetAtsIniFileInfo(path, nullptr);
}

using AtsFiles = MeasureNc;

TEST_F(AtsFiles, PathsAreCheckedBeforeTheEngine) {
  const std::string longPath = "/" + std::string(250, 'a');  // 251 characters
  DeviceWord("LOAD_ATS_FILE", "");
  const struct {
    const char* what;
    const char* first;
    const char* second;
    std::uint32_t code;
  } cases[] = {
      {"251 characters", longPath.c_str(), nullptr, 4},
      {"second of 251 characters", "/data/a.ats", longPath.c_str(), 4},
      {"relative", "a.ats", nullptr, 4},
      {"no path", nullptr, nullptr, 4},
      {"a second path alone", nullptr, "/data/b.ats", 4},
      {"a quote", "/data/a\".ats", nullptr, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(core_.LoadAtsFile(c.first, c.second), c.code) << c.what;
  // The empty call list shows that each 4 was decided before the engine was reached. The quote has
  // to be caught there too, since it would end the quotes around PI1.
  EXPECT_TRUE(engine_.calls.empty());
  // Taking the slash off, putting it back and cutting at 250 leaves the longest path that is
  // accepted; one more character gives 4, as above. The temporary string behind c_str() lives
  // until the call has returned.
  EXPECT_EQ(core_.LoadAtsFile(longPath.substr(1).insert(0, "/").substr(0, 250).c_str(), nullptr), 0u)
      << "250 characters";
  EXPECT_EQ(core_.LoadAtsFile("/data/a.ats", "/data/b.ats"), 0u);
  EXPECT_EQ(engine_.calls.back(), "atcmIoctlDevice LOAD_ATS_FILE PI1=\"/data/a.ats\"&PI2=\"/data/b.ats\"");
  int kind = -1;
  DeviceWord("GET_ATS_GRAPH_INFO", "PO1=3");
  EXPECT_EQ(core_.GetAtsGraphKind(QStringLiteral("/data/a.ats"), QString(), &kind), 0u);
  EXPECT_EQ(kind, 3);
  // An empty second path is still sent, as PI2 with empty quotes.
  EXPECT_EQ(engine_.calls.back(), "atcmIoctlDevice GET_ATS_GRAPH_INFO PI1=\"/data/a.ats\"&PI2=\"\"");
  EXPECT_EQ(core_.GetAtsGraphKind(QString::fromStdString(longPath), QString(), &kind), 4u);
  // The second path is held to the same rules as the first: copy.ini is relative and gives 4.
  EXPECT_EQ(core_.GetAtsGraphKind(QStringLiteral("/data/a.ats"), QStringLiteral("copy.ini"), &kind), 4u);
}

TEST_F(AtsFiles, LostMotionResultText) {
  engine_.result_text = "LM3 result\r\n";
  _stMeasurementCommonData data;
  EXPECT_EQ(core_.ReadAtsLM3AdjustedData(&data), 0u);
  ASSERT_NE(data.SampledData, nullptr);
  EXPECT_STREQ(data.SampledData, "LM3 result\r\n");
  // Ten characters of text plus CR and LF; the terminating zero is not counted.
  EXPECT_EQ(data.SampledDataLength, 12);
  EXPECT_EQ(engine_.CountOf("atpnOpenFile Lostmotion3Adjust (null)"), 1u);
  // The read opened the Lostmotion3Adjust file itself and leaves no file handle behind.
  EXPECT_EQ(core_.m_hFile, 0u);
  // The text belongs to the caller after the read and is released with FreeNodeBlock.
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(data.SampledData);
  EXPECT_EQ(core_.ReadAtsLM3AdjustedData(nullptr), 2u);
}

}  // namespace
}  // namespace coreiftest

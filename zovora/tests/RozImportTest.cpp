// The ROZ file import through the device command words GET_ATS_GRAPH_INFO and
// LOAD_ATS_FILE on a virtual device: graph-information files and converted
// data texts in the private temporary folder, the device's ROZ entries, the
// bounds on what a file may claim, and a graph-information file read back by
// python3's configparser.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "roz_reader.h"
#include "atsCommon/atsc_settings.h"
#include "testsupport/test_support.h"
#include "zovora/atcm.h"

namespace {

// An LF follows each line, the last one included, so a fixture ends in a newline and more text can
// be appended or cut off at a line boundary.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A frequency-response file: gain ("[dB]") or phase ("[deg]"), rows of
// frequency, value, unused, second value.
std::string FreqFile(bool gain, const std::vector<std::string>& rows, const std::vector<std::string>& memo = {},
                     const std::string& memo_count = "") {
  std::vector<std::string> l = {"Kind,1", "0,(Detail)", std::string(gain ? "Gain" : "Phase") + ",(Title)",
                                "[PlotStart]"};
  l.insert(l.end(), rows.begin(), rows.end());
  l.push_back("[PlotEnd]");
  // The plot count sits in the second field, and four lines follow per plot, so two plots take the
  // eight lines of the loop below. RefusedFilesAndInputs edits this exact line to claim a third
  // plot.
  l.push_back("x,2,(PlotNum)");
  for (int i = 0; i < 8; ++i) l.push_back(std::to_string(i) + ",(Plot)");
  // The label of the second axis block tells gain from phase and comes back as V_LABEL in the
  // graph information; the first block is the frequency axis.
  l.insert(l.end(), {"[AxisInfo]", "Frequency [Hz],(LabelName)", "[AxisInfo]",
                     std::string(gain ? "[dB]" : "[deg]") + ",(LabelName)"});
  // An empty memo_count writes the true number of memo lines. A given one is written as it stands,
  // so a test can claim more lines than the file holds, or an impossible count.
  l.push_back("[MemoInfo]," + (memo_count.empty() ? std::to_string(memo.size()) : memo_count));
  l.insert(l.end(), memo.begin(), memo.end());
  return Lines(l);
}

// A lost-motion curve (detail 0 type 3, detail 1 type 4).
std::string LostMotionFile(int detail, const std::vector<std::string>& rows) {
  // The radius is given in units a thousand times larger than the output: 0.01 here becomes
  // CIRCLE_RADIUS=10.000000. The feed of 1000 and the angle of 90 further down are carried over
  // unchanged.
  std::vector<std::string> l = {"Kind,2", std::to_string(detail) + ",(Detail)", "Lost motion,(Title)",
                                "0.01,(m_dRefRadius)", "1000,(m_dFeed)", "[PlotStart]"};
  l.insert(l.end(), rows.begin(), rows.end());
  l.insert(l.end(), {"[PlotEnd]", "x,1,(PlotNum)", "1,(c)", "1,(d)", "1,(t)", "1,(p)", "[AxisInfo]",
                     "Position,(LabelName)", "[AxisInfo]", "[mm],(LabelName)", "[GraphInfo],90,m_dCirAngle",
                     "[MemoInfo],0"});
  return Lines(l);
}

// The head of a lost-motion block of the converted text.
std::string LostMotionHead(int rows) {
  // The row count is the second field. A block whose curve was not supplied still has this whole
  // head, with a count of 0.
  return "1, " + std::to_string(rows) +
         ", 2, 1.7, 5, 1,\nTOF:;LMC type2:;LMC type3:;LMC1:;LMCk:;LMCc:;\nPosition FeedBack, Position FeedBack\nmm, mm\n";
}

// A time-data file of version 101 with the given channel lines (code, unit,
// axis name), sampling type 3 and base count 15.
struct TimeChannel {
  int code;
  int unit;
  std::string axis;
};
// Builds the sections in the order a version 101 file has them. The plot, axis and colour sections
// are written for 32 entries however many channels are passed; the channel list alone follows the
// argument.
std::string TimeFile(const std::vector<TimeChannel>& channels) {
  // Each row is a time followed by a pair of numbers per channel. The converted text takes the
  // first of each pair, so these rows become "5,6" and "7,8".
  std::vector<std::string> l = {"[ATSFileTimeVersion],101", "Kind,0", "0,(Detail)", "Time data,(Title)",
                                "[PlotStart]", "0.000,5,1.5,6,2.5", "0.001,7,3.5,8,4.5", "[PlotEnd]", "x,32"};
  for (int i = 0; i < 32 * 4; ++i) l.push_back("1,(Plot)");
  l.insert(l.end(), {"[AxisInfo]", "Time,(LabelName)", "[AxisInfo]", "Value,(LabelName)", "<AxisXSetInfo>",
                     "[sec],(HLabel)", "<OrgWaveInfo>," + std::to_string(channels.size())});
  // The claimed channel count on the line above is the size of the vector, so passing more than
  // eight channels makes a file that claims more than a record keeps.
  for (const TimeChannel& c : channels)
    l.push_back("x," + std::to_string(c.code) + ",x,x," + std::to_string(c.unit) + ",x," + c.axis + ",0");
  l.insert(l.end(), {"<DrawSetting>", "Speeds,(Title)"});
  // Axis labels run from V1 to V32, which lets the tests check the first and last keys by name.
  for (int k = 0; k < 32; ++k) l.insert(l.end(), {"<AxisXSetInfo>", "V" + std::to_string(k + 1), "x,1,16,0,1"});
  l.insert(l.end(), {"<GraphSetting>", "7,(Grid)"});
  for (int k = 0; k < 32; ++k) l.push_back("3,4,5");
  // The 15 is the base count and the 3 the sampling type. The polarity and gear lists hold one
  // value per channel in channel order, two in all, even when more channels are claimed.
  l.insert(l.end(), {"<TimeData>", "x,15,3", "[MemoInfo],0", "[Polarity],1,-1", "[GearValue],1/1,2/1"});
  return Lines(l);
}

// Gives each test its own virtual device and folder, so graph-information files, data texts and
// load flags from one test cannot satisfy another. Tests write an input with Fixture, send it
// through Word, then read the results through GraphInfoPath and DataTextPath.
class RozImport : public testing::Test {
 protected:
  void SetUp() override {
    std::int32_t error = -1;
    device_ = atcmCreateVirtualDevice("ROZ-BENCH", "import", &error);
    ASSERT_NE(device_, 0u) << error;
  }
  // GoogleTest calls this even when SetUp failed its assertion, hence the test for 0. It runs
  // before the members are destroyed, so the device is closed while dir_ still exists.
  void TearDown() override {
    if (device_ != 0) atcmCloseDevice(device_);
  }

  std::string Fixture(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    kyrtest::WriteText(path, text);
    return path;
  }
  // Both buffers are emptied first, so a check of output_ or error_ after the call cannot pass on
  // text left by an earlier one. They stay filled afterwards for use in failure messages.
  std::int32_t Word(const char* word, const std::string& input) {
    output_[0] = error_[0] = '\0';
    return atcmIoctlDevice(device_, word, input.c_str(), output_, error_);
  }
  std::string TempPath(const std::string& name) const {
    char path[4096];
    // EXPECT is used because the fatal ASSERT macros need a function returning void.
    EXPECT_EQ(atscGetTempFilePath(name.c_str(), path, sizeof path), 0);
    return path;
  }
  // The wave type is 0 for time data, 1 for gain, 2 for phase, and 3 or 4 for the two lost-motion
  // curves. The name holds the device handle as eight hexadecimal digits and must match the one
  // the import writes.
  std::string GraphInfoPath(int wave_type) const {
    char name[32];
    std::snprintf(name, sizeof name, "ats_%08x_%d.ini", device_, wave_type);
    return TempPath(name);
  }
  // The kind is coarser than the wave type: 0 is time data, 1 the frequency response with gain and
  // phase together, 2 both lost-motion curves. Passing a wave type here would pick another file.
  std::string DataTextPath(int kind) const {
    char name[32] = {};
    EXPECT_EQ(dvGetAtsSmpFileName(device_, kind, name), 0);
    return TempPath(name);
  }
  static bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }

  kyrtest::TempDir dir_;
  ATS_HANDLE device_ = 0;
  char output_[256] = {};
  char error_[256] = {};
};

// With no phase file the two degree columns are filled with 0, and the unused third input field is
// dropped: "10.0,-3.5,x,0.9" becomes "10.0,-3.5,0.9,0,0".
TEST_F(RozImport, GainAloneGivesZeroPhasesAndItsGraphInformation) {
  const std::string gain = Fixture("gain.ats", FreqFile(true, {"10.0,-3.5,x,0.9", "20.0,-6.0,x,0.8"}));
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + gain), 0) << error_;
  EXPECT_EQ(kyrtest::ReadText(DataTextPath(1)),
            "0,2,5,0\n"
            "Axis :;VGN1 :;SSF2 :;FHz1 :;FHz2 :;SSF6 :;FHz4 :;FHz5 :;VIA :;Gain Margin  :;Phase Margin :;"
            "Cross Freq.  :;Vib. Peaks :;Anti Vib. Peaks :;\n"
            "Freq,Open Loop,Closed Loop,Open Loop,Closed Loop\n"
            "Hz,dB,dB,deg,deg\n"
            "10.0,-3.5,0.9,0,0\n"
            "20.0,-6.0,0.8,0,0\n");
  const std::string ini = kyrtest::ReadText(GraphInfoPath(1));
  // A search from the end limited to position 0 succeeds just when the text begins with this
  // string, so it pins the byte-order mark, the CR LF endings and the first section together.
  EXPECT_EQ(ini.rfind("\xEF\xBB\xBF\r\n[GRAPH_DATA]\r\nTITLE_NAME=Gain\r\nPLOT_NUM=2\r\n", 0), 0u) << ini;
  EXPECT_NE(ini.find("\r\nV_LABEL=[dB]\r\n[MEMO]\r\nLINE=0\r\n"), std::string::npos) << ini;
  EXPECT_EQ(dvGetAtsSmpFileFlg(device_, 1), 1);
  EXPECT_EQ(dvGetAtsSmpFileFlgfromWaveType(device_, 2), 0);  // the partner's entry is cleared
}

TEST_F(RozImport, PairsMakeOneTextAndOtherPairsAreRefused) {
  const std::string gain = Fixture("gain.ats", FreqFile(true, {"10.0,-3.5,x,0.9"}));
  const std::string phase = Fixture("phase.ats", FreqFile(false, {"10.0,-170,x,-20"}));
  const std::string lm3 = Fixture("lm3.ats", LostMotionFile(0, {"0.001,0.002"}));
  const std::string lm4 = Fixture("lm4.ats", LostMotionFile(1, {"0.003,0.004", "0.005,0.006"}));

  // The phase first: the text still puts the gain columns first.
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + phase + "&PI2=" + gain), 0) << error_;
  const std::string frs = kyrtest::ReadText(DataTextPath(1));
  EXPECT_NE(frs.find("Hz,dB,dB,deg,deg\n10.0,-3.5,0.9,-170,-20\n"), std::string::npos) << frs;

  // The curves are passed in reverse order too. The type 3 block must still come first, with its
  // one row, then "@@", then the two rows of type 4. Values are scaled by a thousand, so 0.001 is
  // written as 1.
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + lm4 + "&PI2=" + lm3), 0) << error_;
  EXPECT_EQ(kyrtest::ReadText(DataTextPath(2)),
            LostMotionHead(1) +
            "1.000000000000e+00,2.000000000000e+00\n"
            "@@\n" +
            LostMotionHead(2) +
            "3.000000000000e+00,4.000000000000e+00\n5.000000000000e+00,6.000000000000e+00\n");
  const std::string ini = kyrtest::ReadText(GraphInfoPath(3));
  EXPECT_NE(ini.find("[CIRCLE_DATA]\r\nFEED_SPEED=1000\r\nCIRCLE_RADIUS=10.000000\r\nCIRCLE_ANGLE=90\r\n"),
            std::string::npos)
      << ini;

  // A gain and a lost-motion curve are no pair: 66, and neither keeps a
  // graph-information file.
  ::remove(GraphInfoPath(1).c_str());
  ::remove(GraphInfoPath(3).c_str());
  // Fresh file names are needed here. An unchanged file that was already loaded is not converted
  // again, so reusing the earlier ones could leave the graph-information files absent for the
  // wrong reason.
  const std::string other_gain = Fixture("gain2.ats", FreqFile(true, {"30.0,-1,x,1"}));
  const std::string other_lm = Fixture("lm3b.ats", LostMotionFile(0, {"1,2"}));
  EXPECT_EQ(Word("LOAD_ATS_FILE", "PI1=" + other_gain + "&PI2=" + other_lm), 66);
  // Both inputs are reported, since neither file is wrong by itself, and the second parameter's
  // entry comes first.
  EXPECT_STREQ(error_, "ER2=1&ER1=1");
  EXPECT_FALSE(Exists(GraphInfoPath(1)));
  EXPECT_FALSE(Exists(GraphInfoPath(3)));
}

TEST_F(RozImport, TimeDataOfVersion101) {
  const std::string time = Fixture("time.ats", TimeFile({{16, 3, "X1"}, {33, 5, "Y1"}}));
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + time), 0) << error_;
  // Sampling type 3, base count 15: 2^0 * 15 / 9 = 1.66..., cut to 1.6. The
  // speed feedback in r/min is channel 10, not 9.
  EXPECT_EQ(kyrtest::ReadText(DataTextPath(0)),
            "1, 2, 2, 1.6, 1, 15, , 0, 0\n\n"
            "X1 Speed FeedBack, Y1 Position Command\n"
            "r/min, mm\n"
            "5,6\n7,8\n");
  const std::string ini = kyrtest::ReadText(GraphInfoPath(0));
  // Version 101 writes only the labels of the axis keys.
  EXPECT_NE(ini.find("[MEASUREMENT_TIME_AXIS_DATA]\r\nH_LABEL=[sec]\r\nV_LABEL_1=V1\r\nV_LABEL_2=V2\r\n"),
            std::string::npos)
      << ini;
  EXPECT_NE(ini.find("V_LABEL_32=V32\r\n[MEASUREMENT_TIME_DRAW_DATA]\r\nTITLE_NAME=Speeds\r\nGRAPH_SHOW_1=1\r\nGRAPH_DATA1_1=1\r\nGRAPH_CONVERT_1=4\r\n"
                     "GRAPH_DATA2_1=2\r\n"),
            std::string::npos)
      << ini;
  EXPECT_EQ(ini.find("H_EXPONENT"), std::string::npos);
  EXPECT_NE(ini.find("[MEASUREMENT_TIME_GRAPH_DATA]\r\nGRID_COLOR=7\r\nGRAPH_COLOR_1=3\r\nPLOT_COLOR_1=4\r\n"),
            std::string::npos);
  // Code 16 with unit 3 becomes sampling type 10, and code 33 becomes 1. The second entries of the
  // polarity and gear lists, -1 and 2/1, must land on the second channel.
  EXPECT_NE(ini.find("[MEASUREMENT_TIME_CHECK_DATA]\r\nCH_NUM=2\r\nAXIS_NAME_1=X1\r\nSAMPLING_TYPE_1=10\r\n"
                     "POLARITY_CONVERSION_1=1\r\nGEAR_VALUE_1=1/1\r\nAXIS_NAME_2=Y1\r\nSAMPLING_TYPE_2=1\r\n"
                     "POLARITY_CONVERSION_2=-1\r\nGEAR_VALUE_2=2/1\r\n"),
            std::string::npos)
      << ini;
  EXPECT_EQ(ini.find("CIRCLE_CHECK"), std::string::npos);  // those sections begin with version 114
}

TEST_F(RozImport, ChannelsAndFieldsStayWithinTheRecord) {
  // Twelve channels claimed: eight are kept. An axis name of 60 characters
  // keeps its first 32.
  std::vector<TimeChannel> channels(12, {33, 5, "Z"});
  channels[0].axis = std::string(60, 'A');
  const std::string time = Fixture("time12.ats", TimeFile(channels));
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + time), 0) << error_;
  const std::string ini = kyrtest::ReadText(GraphInfoPath(0));
  EXPECT_NE(ini.find("CH_NUM=8\r\nAXIS_NAME_1=" + std::string(32, 'A') + "\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("AXIS_NAME_9"), std::string::npos);
  // The third field of the data text is the channel count, and it must be cut to eight just as in
  // the graph information. The rows carry values for two channels, and the load still succeeds.
  EXPECT_NE(kyrtest::ReadText(DataTextPath(0)).find("1, 2, 8, 1.6"), std::string::npos);
}

TEST_F(RozImport, PlcChannelsAreNamedAfterTheirDevice) {
  // The top byte picks the device (1 X in hexadecimal, 3 M in decimal), the
  // low 16 bits its number; groups 0x40000 and 0x50000 are channels 73 and 74.
  const std::string time =
      Fixture("plc.ats", TimeFile({{(1 << 24) | (4 << 16) | 0x1F, 1, "ignored"}, {(3 << 24) | (5 << 16) | 31, 1, ""},
                                   {(40 << 24) | (6 << 16) | 1, 1, "past the table"}}));
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + time), 0) << error_;
  const std::string ini = kyrtest::ReadText(GraphInfoPath(0));
  // The first code is 0x0104001F: device 1 gives the letter X, group 4 gives channel 73, and the
  // number 0x1F is printed in hexadecimal. The axis name in the file is not used.
  EXPECT_NE(ini.find("AXIS_NAME_1=X1F\r\nSAMPLING_TYPE_1=73\r\n"), std::string::npos) << ini;
  // The same number 31 under device 3 is printed in decimal, giving M31, even though the file's
  // axis name is empty.
  EXPECT_NE(ini.find("AXIS_NAME_2=M31\r\nSAMPLING_TYPE_2=74\r\n"), std::string::npos) << ini;
  // Device 40 has no letter, so no AXIS_NAME_3 key is written at all: SAMPLING_TYPE_3 follows
  // straight after the keys of channel 2. Its group 6 still gives channel 75.
  EXPECT_NE(ini.find("SAMPLING_TYPE_2=74\r\nPOLARITY_CONVERSION_2=-1\r\nGEAR_VALUE_2=2/1\r\nSAMPLING_TYPE_3=75\r\n"),
            std::string::npos)
      << ini;
}

TEST_F(RozImport, AFailedConversionLeavesNoGraphInformationFile) {
  const std::string gain = Fixture("gain.ats", FreqFile(true, {"10.0,-3.5,x,0.9"}));
  // The first, good conversion puts a graph-information file in place, so the check at the end
  // proves that the failure removes it and does not merely write none.
  ASSERT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + gain), 0) << error_;
  ASSERT_TRUE(Exists(GraphInfoPath(1)));
  // The same file changed: its wave type is read, then its memo is missing.
  std::string broken = FreqFile(true, {"10.0,-3.5,x,0.9"});
  // Cuts everything from the memo section to the end of the file; the parts that decide the wave
  // type stay intact.
  broken.erase(broken.find("[MemoInfo]"));
  kyrtest::WriteText(gain, broken);
  // The two entries are access and modification time. A fixed time far in the past is sure to
  // differ from the one just recorded, whereas rewriting the file at once might leave the same
  // time and skip the conversion.
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, gain.c_str(), times, 0), 0);
  EXPECT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + gain), 65);
  EXPECT_FALSE(Exists(GraphInfoPath(1)));
}

// The curve is passed as the second parameter with no first one. Its block is placed by its type,
// so the missing type 3 block comes first as a bare head with 0 rows, and the "@@" separator
// stays.
TEST_F(RozImport, ALostMotionCurveAloneLeavesTheOtherBlockEmpty) {
  const std::string lm4 = Fixture("lm4.ats", LostMotionFile(1, {"0.003,0.004"}));
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI2=" + lm4), 0) << error_;
  EXPECT_EQ(kyrtest::ReadText(DataTextPath(2)),
            LostMotionHead(0) +
            "@@\n" +
            LostMotionHead(1) +
            "3.000000000000e+00,4.000000000000e+00\n");
  EXPECT_EQ(dvGetAtsSmpFileFlg(device_, 2), 1);
}

TEST_F(RozImport, MemoLinesAreBoundedAndEndWithTheFile) {
  // The memo claims five lines but holds two before the file ends.
  const std::string ends = Fixture("memo.ats", FreqFile(true, {"1,2,3,4"}, {"first", "second"}, "5"));
  ASSERT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + ends), 0) << error_;
  const std::string ini = kyrtest::ReadText(GraphInfoPath(1));
  // LINE keeps the claimed 5, while a VALUE key is written just for the two lines that were read.
  EXPECT_NE(ini.find("[MEMO]\r\nLINE=5\r\nVALUE_1=first\r\nVALUE_2=second\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("VALUE_3"), std::string::npos);

  // These are the nearest counts outside the accepted range of 0 to 10000 on either side.
  for (const char* count : {"10001", "-1"}) {
    const std::string bad = Fixture("memo-bad.ats", FreqFile(true, {"1,2,3,4"}, {"x"}, count));
    EXPECT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + bad), 65) << count;
    EXPECT_STREQ(error_, "ER1=1");
  }
  // The largest accepted count, claimed by a memo with no lines at all: a short memo is no error,
  // so this succeeds.
  const std::string most = Fixture("memo-most.ats", FreqFile(true, {"1,2,3,4"}, {}, "10000"));
  EXPECT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + most), 0) << error_;
}

TEST_F(RozImport, RefusedFilesAndInputs) {
  // The code tells two refusals apart: 65 for a file that cannot be read as expected, 66 for a
  // readable one whose plots do not suit.
  struct Case {
    const char* what;
    std::string text;
    std::int32_t code;
  };
  // One field per row is too few, since the value columns are missing.
  std::string one_column = FreqFile(true, {"10.0"});
  std::string three_plots = FreqFile(true, {"1,2,3,4"});
  // The 13 is the length of the text being replaced. Four extra plot lines go in with the new
  // count, so the file stays consistent with three plots and is refused for the count, not for a
  // broken layout.
  three_plots.replace(three_plots.find("x,2,(PlotNum)"), 13, "x,3,(PlotNum)\n0,(a)\n0,(b)\n0,(c)\n0,(d)");
  std::string no_memo = FreqFile(true, {"1,2,3,4"});
  no_memo.erase(no_memo.find("[MemoInfo]"));
  const Case cases[] = {
      {"no plot block", "Kind,1\n0\nGain\n", 65},
      {"one column", one_column, 65},
      {"three plots", three_plots, 66},
      {"no memo", no_memo, 65},
      {"empty file", "", 65},
  };
  for (const Case& c : cases) {
    const std::string path = Fixture("bad.ats", c.text);
    EXPECT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + path), c.code) << c.what;
    EXPECT_STREQ(error_, "ER1=1") << c.what;
  }
  EXPECT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + (dir_ / "missing.ats").string()), 65);
  // Without the first parameter the error still names it. The same holds below, where the input
  // has a key the word does not take.
  EXPECT_EQ(Word("GET_ATS_GRAPH_INFO", ""), 65);
  EXPECT_STREQ(error_, "ER1=1");
  EXPECT_EQ(Word("LOAD_ATS_FILE", "PI3=x"), 65);
  EXPECT_STREQ(error_, "ER1=1");
  // Paths are taken up to 250 characters.
  struct LongCase {
    const char* word;
    std::size_t length;
    const char* key;
    const char* error;
  };
  // A length of 251 is the first one refused. In the third case the first path is short, so the
  // error must name the second parameter, whose path is the long one.
  const LongCase long_cases[] = {
      {"LOAD_ATS_FILE", 251, "PI1=", "ER1=1"},
      {"LOAD_ATS_FILE", 261, "PI1=", "ER1=1"},
      {"LOAD_ATS_FILE", 251, "PI1=/a&PI2=", "ER2=1"},
      {"GET_ATS_GRAPH_INFO", 261, "PI1=", "ER1=1"},
  };
  for (const LongCase& c : long_cases) {
    // The leading slash counts towards the length, hence one letter fewer. Code 4 separates a path
    // that is too long from one that cannot be opened, which gives 65.
    EXPECT_EQ(Word(c.word, c.key + ("/" + std::string(c.length - 1, 'p'))), 4) << c.word << " " << c.length;
    EXPECT_STREQ(error_, c.error) << c.word << " " << c.length;
  }
}

// Removing the data text turns it into a marker: it reappears just when the file is converted
// again.
TEST_F(RozImport, AnUnchangedFileIsConvertedOnce) {
  const std::string gain = Fixture("gain.ats", FreqFile(true, {"10.0,-3.5,x,0.9"}));
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + gain), 0) << error_;
  const std::string frs = DataTextPath(1);
  ASSERT_TRUE(Exists(frs));
  ::remove(frs.c_str());
  // The load flag is cleared by hand so that its return to 1 can come from nothing but the second
  // load.
  ASSERT_EQ(dvSetAtsLoadFlg(device_, 1, 0), 0);
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + gain), 0) << error_;
  EXPECT_FALSE(Exists(frs));                   // not converted again
  EXPECT_EQ(dvGetAtsSmpFileFlg(device_, 1), 1);  // but loaded again
  // The other command word shares the same memory of the file: it still answers with wave type 1,
  // but converts nothing.
  ASSERT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + gain), 0);
  EXPECT_STREQ(output_, "PO1=1");
  EXPECT_FALSE(Exists(frs));

  // A new file time converts it again.
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  // The content stays the same and the file time alone changes, which is enough to bring the data
  // text back.
  ASSERT_EQ(::utimensat(AT_FDCWD, gain.c_str(), times, 0), 0);
  ASSERT_EQ(Word("LOAD_ATS_FILE", "PI1=" + gain), 0) << error_;
  EXPECT_TRUE(Exists(frs));
}

TEST_F(RozImport, GraphInformationIsCopiedAndConvertedFromTheAnsiCodePage) {
  // Without the byte-order mark the file is in the ANSI code page (0xE9 is
  // "é"); with it, its text is UTF-8 already.
  const std::string ansi = Fixture("ansi.ats", FreqFile(true, {"1,2,3,4"}, {"Caf\xE9"}));
  const std::string utf8 = Fixture("utf8.ats", "\xEF\xBB\xBF" + FreqFile(false, {"1,2,3,4"}, {"Caf\xC3\xA9"}));
  const std::string copy = (dir_ / "copy.ini").string();
  // For this word the second parameter is a destination for a copy, not a second input as in
  // LOAD_ATS_FILE.
  ASSERT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + ansi + "&PI2=" + copy), 0) << error_;
  EXPECT_STREQ(output_, "PO1=1");
  EXPECT_EQ(kyrtest::ReadText(copy), kyrtest::ReadText(GraphInfoPath(1)));
  EXPECT_NE(kyrtest::ReadText(copy).find("VALUE_1=Caf\xC3\xA9\r\n"), std::string::npos);
  // The copy is overwritten by the phase file's information, and the answer changes to wave type
  // 2. Converting this memo from the code page a second time would turn the two bytes of the
  // accented letter into two characters.
  ASSERT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + utf8 + "&PI2=" + copy), 0) << error_;
  EXPECT_STREQ(output_, "PO1=2");
  EXPECT_NE(kyrtest::ReadText(copy).find("VALUE_1=Caf\xC3\xA9\r\n"), std::string::npos);
  // The source is good and the destination folder does not exist, so the error names the second
  // parameter.
  EXPECT_EQ(Word("GET_ATS_GRAPH_INFO", "PI1=" + utf8 + "&PI2=" + (dir_ / "no/such/folder.ini").string()), 65);
  EXPECT_STREQ(error_, "ER2=1");

  // The graph-information files stay in the private temporary folder.
  struct stat st {};
  const std::string folder = GraphInfoPath(1).substr(0, GraphInfoPath(1).rfind('/'));
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask drops the file-type bits, leaving the permissions: full access for the owner and none
  // for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(RozReader, LinesThroughTheWindow) {
  kyrtest::TempDir dir;
  // The byte-order mark below is a separate literal because a hexadecimal escape takes in as many
  // hex digits as follow, and the "a" after it is one.
  const std::string path = (dir / "lines.ats").string();
  // A line longer than the 1,024-byte window is cut to it; the next line
  // reads whole. CR before LF is dropped; the last line needs no LF.
  kyrtest::WriteText(path, "\xEF\xBB\xBF" "a,b\r\n" + std::string(3000, 'x') + ",tail\nv,,w\r\nend");
  // Held in an optional so that this reader can be destroyed before the end of the test, which
  // frees its place. The reference below is dead after that reset.
  std::optional<tunectl::RozReader> first(std::in_place);
  tunectl::RozReader& reader = *first;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_TRUE(reader.utf8());
  EXPECT_EQ(reader.line(), "a,b");
  // Tokens are numbered from 1, and the byte-order mark is not part of the first line.
  EXPECT_EQ(reader.Token(2), "b");
  EXPECT_FALSE(reader.HasToken(3));
  ASSERT_TRUE(reader.Next());
  EXPECT_EQ(reader.line(), std::string(tunectl::kRozWindowSize, 'x'));
  ASSERT_TRUE(reader.Next());
  // An empty field between two commas counts as a token, so "v,,w" has three.
  EXPECT_EQ(reader.TokenCount(), 3);
  EXPECT_EQ(reader.Token(2), "");
  EXPECT_EQ(reader.Token(3), "w");
  // A part of the line is enough for a match, and the reader is left standing on the line found.
  EXPECT_TRUE(reader.Find("en"));
  EXPECT_EQ(reader.line(), "end");
  EXPECT_FALSE(reader.Next());
  // A search goes forward from the current place and does not start over, so a line already passed
  // is not found again.
  EXPECT_FALSE(reader.Find("end"));

  // Two readers at once; a third is refused until one closes.
  tunectl::RozReader second;
  // The first reader has reached the end of its file but still holds its place, so this one takes
  // the second and last.
  EXPECT_TRUE(second.Open(path));
  {
    tunectl::RozReader third;
    EXPECT_FALSE(third.Open(path));
  }
  first.reset();
  tunectl::RozReader again;
  EXPECT_TRUE(again.Open(path));
}

TEST(RozImportInterop, ConfigparserReadsTheGraphInformationFile) {
  KYR_REQUIRE_PYTHON("configparser");
  kyrtest::TempDir dir;
  std::int32_t error = -1;
  const ATS_HANDLE device = atcmCreateVirtualDevice("ROZ-PY", "", &error);
  ASSERT_NE(device, 0u) << error;
  const std::string time = (dir / "time.ats").string();
  // The second code is group 2 with number 5 and no device in the top byte. Such a channel is
  // written with its number, as "71/5,0".
  kyrtest::WriteText(time, TimeFile({{16, 3, "X1"}, {65536 * 2 + 5, 1, "M"}}));
  const std::string copy = (dir / "graph.ini").string();
  char output[256] = {}, err[256] = {};
  ASSERT_EQ(atcmIoctlDevice(device, "GET_ATS_GRAPH_INFO", ("PI1=" + time + "&PI2=" + copy).c_str(), output, err), 0)
      << err;
  // The script reads the copy in the test's own folder, so the device is no longer needed.
  atcmCloseDevice(device);
  // Equal counts of LF and CR LF mean that no LF stands alone. Interpolation is off so that a
  // percent sign is plain text, and the identity key transform makes key names match by case. The
  // parser is strict by default, so a repeated section or key also fails the script with a nonzero
  // exit code.
  const kyrtest::ProcessResult result = kyrtest::RunPython(
      "import configparser, sys\n"
      "raw = open(sys.argv[1], 'rb').read()\n"
      "body = raw[3:]\n"
      "assert raw[:3] == b'\\xef\\xbb\\xbf', raw[:3]\n"
      "assert body.endswith(b'\\r\\n') and body.count(b'\\n') == body.count(b'\\r\\n'), 'a line without CR LF'\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1], encoding='utf-8-sig')\n"
      "print(c['GRAPH_DATA']['TITLE_NAME'], c['MEASUREMENT_TIME_CHECK_DATA']['SAMPLING_TYPE_2'],\n"
      "      c['MEASUREMENT_TIME_DRAW_DATA']['GRAPH_CONVERT_32'], c['MEMO']['LINE'])\n",
      {copy});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // In order: the title, the sampling type of the second channel, the last of the 32 conversion
  // keys, and the memo count of an empty memo.
  EXPECT_EQ(result.output, "Time data 71/5,0 4 0\n");
}

}  // namespace

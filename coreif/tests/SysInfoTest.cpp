// The layout of the open NC read into the NC system information.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "FakeEngine.h"

namespace coreiftest {
namespace {

// Scripts an engine with one open NC and checks how GetSysInfo turns its keyed text answers into
// an _stNcSysInfo record. SetUp stores a complete base layout, and a test replaces single answers
// before it reads. The NC answer gives the counts of part systems, spindles and PLC axes, and a
// system answer gives its axis count, so these numbers decide which further requests go out.
// Failing or short answers are followed through to the returned code and to what the record then
// holds.
class SysInfo : public testing::Test {
 protected:
  void SetUp() override {
    engine_.ncs["127.0.0.1"] = {};
    // GetSysInfo returns 2 on an interface without an open NC, so the open has to come before
    // every reading.
    ASSERT_EQ(core_.OpenNC("127.0.0.1"), 0u);
    // Two part systems of 3 and 0 axes, one spindle, no PLC axis.
    Word("GET_NC_INFO", "PO1=\"C1ZK5\"&PO2=1&PO3=2&PO4=1&PO5=0&PO6=5&PO7=0&PO8=0&PO9=0");
    Word("GET_SYSTEM_INFO PI1=1", "PO1=3&PO2=2");
    Word("GET_SYSTEM_INFO PI1=2", "PO1=0&PO2=0");
    Word("GET_AXIS_INFO PI1=1&PI2=1", "PO1=\"X\"&PO2=\"X\"&PO3=\"U\"&PO4=0&PO5=0&PO6=\"\"&PO8=0&PO11=\"KVD-20A\"&PO12=\"KVD-B0120\"&PO14=\"KVM-104\"&PO15=\"KVE-18\"");
    Word("GET_AXIS_INFO PI1=1&PI2=2", "PO1=\"Y\"&PO2=\"Y\"&PO3=\"V\"&PO5=1&PO6=\"P6\"&PO8=1&PO9=1&PO10=\"X\"");
    Word("GET_AXIS_INFO PI1=1&PI2=3", "PO1=\"Z\"&PO4=1&PO5=2&PO6=\"W\"&PO10=\"ignored\"");
    Word("GET_SP_INFO PI1=1", "PO1=\"S1\"&PO4=7&PO11=\"KVS-30\"&PO14=\"KVM-S1\"");
  }
  // Stores an answer with error code 0 under the word and its input. Storing the same key again
  // replaces the answer from SetUp, which is how a test changes one part of the layout.
  void Word(const std::string& key, const std::string& answer) { engine_.words[key] = {0, answer}; }

  FakeEngine engine_;
  TestCoreIF core_;
};

TEST_F(SysInfo, TwoSystemsOfThreeAndNoAxes) {
  _stNcSysInfo info;
  info.NCType = "ZK5";
  ASSERT_EQ(core_.GetSysInfo(&info), 0u);
  EXPECT_EQ(info.NCSysNum, 2);
  EXPECT_EQ(info.MainAxisNum, 1);
  EXPECT_EQ(info.PLCAxisNum, 0);
  EXPECT_EQ(info.NCSysType, 5);
  EXPECT_EQ(info.NCAxisNum, (QList<std::uint32_t>{3, 0}));
  EXPECT_EQ(info.NcSubSysInfo, 1);  // PO2=2 sets the bit as 1 does; 0 sets none
  ASSERT_EQ(info.SysAxisLists.size(), 2);
  ASSERT_EQ(info.SysAxisLists[0].size(), 3);
  EXPECT_TRUE(info.SysAxisLists[1].isEmpty());
  const _stAxisBasicInfo& x = info.SysAxisLists[0][0];
  EXPECT_EQ(x.szAxisName, "X");
  EXPECT_EQ(x.IncreaseAxis, "U");
  EXPECT_EQ(x.szDriver, "KVD-20A");
  EXPECT_EQ(x.szDriverSWVer, "KVD-B0120");
  EXPECT_EQ(x.szMotor, "KVM-104");
  EXPECT_EQ(x.szCoder, "KVE-18");
  // The main type tells the kinds of axis apart: 12 for an axis of a part system, 10 for the
  // spindle below and 13 for the PLC axis in PlcAxes.
  EXPECT_EQ(x.iAxisMainType, 12);
  EXPECT_EQ(x.iAdjust, 2);
  // PO9=1 with PO10: a partner by name, PO6 replaced.
  const _stAxisBasicInfo& y = info.SysAxisLists[0][1];
  // PO5=1 alone does not decide here. For Z, without PO9, the type is the 2 of its PO5.
  EXPECT_EQ(y.SyncType, 3);
  EXPECT_EQ(y.SyncName, "X");
  EXPECT_EQ(y.iAxisExtInfo, 1);
  EXPECT_EQ(y.iAxisType, 0);  // no PO4
  // Without PO9 the PO10 value stays unused.
  const _stAxisBasicInfo& z = info.SysAxisLists[0][2];
  EXPECT_EQ(z.SyncType, 2);
  EXPECT_EQ(z.SyncName, "W");
  EXPECT_EQ(z.iAxisType, 1);
  ASSERT_EQ(info.MainAxisList.size(), 1);
  EXPECT_EQ(info.MainAxisList[0].szAxisName, "S1");
  // The spindle answer holds PO4=7, yet the type stays -1: PO4 is the type for a system axis such
  // as Z, not for a spindle.
  EXPECT_EQ(info.MainAxisList[0].iAxisType, -1);
  EXPECT_EQ(info.MainAxisList[0].iAxisMainType, 10);
  EXPECT_EQ(info.MainAxisList[0].szDriver, "KVS-30");
  EXPECT_TRUE(info.PLCAxisList.isEmpty());
  EXPECT_EQ(core_.m_strNCType, "ZK5");
}

TEST_F(SysInfo, PlcAxes) {
  Word("GET_NC_INFO", "PO1=1&PO2=1&PO3=1&PO4=0&PO5=1&PO6=0");
  Word("GET_SYSTEM_INFO PI1=1", "PO1=0");
  Word("GET_PLCAX_INFO PI1=1", "PO1=\"P1\"&PO2=4&PO11=\"KVD-10A\"");
  _stNcSysInfo info;
  ASSERT_EQ(core_.GetSysInfo(&info), 0u);
  ASSERT_EQ(info.PLCAxisList.size(), 1);
  EXPECT_EQ(info.PLCAxisList[0].szAxisName, "P1");
  EXPECT_EQ(info.PLCAxisList[0].iAxisType, 4);
  EXPECT_EQ(info.PLCAxisList[0].iAxisMainType, 13);
  // A system without axes still gets its entry, so the index of a count matches the part system.
  EXPECT_EQ(info.NCAxisNum, QList<std::uint32_t>{0});
}

// Answers that lack what is read give 4 and leave the record as it was.
TEST_F(SysInfo, ShortAndBadAnswers) {
  const struct {
    const char* ncInfo;
    std::uint32_t code;
  } cases[] = {
      {"PO1=1&PO2=1&PO3=0&PO4=1&PO5=0&PO6=0", 4},  // no part system
      {"PO1=1&PO2=1&PO3=2&PO4=1&PO5=0", 4},        // five values: the sixth is read
      {"PO1=1&PO2=1&PO3=2", 4},
      {"PO1=1&PO2", 4},
      {"", 4},
      {"PO1=1&PO2=1&PO3=99999&PO4=1&PO5=0&PO6=0", 4},  // beyond any NC
  };
  for (const auto& c : cases) {
    Word("GET_NC_INFO", c.ncInfo);
    _stNcSysInfo info;
    // The 7 is a marker. Finding it again shows that the counts are checked before the record is
    // written.
    info.NCSysNum = 7;
    EXPECT_EQ(core_.GetSysInfo(&info), c.code) << c.ncInfo;
    EXPECT_EQ(info.NCSysNum, 7) << c.ncInfo;
    EXPECT_TRUE(info.SysAxisLists.isEmpty()) << c.ncInfo;
  }
  EXPECT_EQ(core_.GetSysInfo(nullptr), 2u);
}

TEST_F(SysInfo, AFailingWordStopsTheReading) {
  engine_.words["GET_AXIS_INFO PI1=1&PI2=2"] = {13, ""};
  _stNcSysInfo info;
  EXPECT_EQ(core_.GetSysInfo(&info), 13u);
  // Both system lists exist although the reading stopped at the second axis of the first system.
  ASSERT_EQ(info.SysAxisLists.size(), 2);
  EXPECT_EQ(info.SysAxisLists[0].size(), 1);  // what was read stays
  // Here the engine reports success but the text is empty, so the code is 4 and not an engine
  // error.
  Word("GET_AXIS_INFO PI1=1&PI2=2", "");
  _stNcSysInfo empty;
  EXPECT_EQ(core_.GetSysInfo(&empty), 4u);
  TestCoreIF closed;
  EXPECT_EQ(closed.GetSysInfo(&empty), 2u);
}

TEST_F(SysInfo, EveryCallWritesItsLogLine) {
  AppLog log;
  // Cleared so that the call list starts level with the new log and both can be compared one to
  // one.
  engine_.calls.clear();
  _stNcSysInfo info;
  ASSERT_EQ(core_.GetSysInfo(&info), 0u);
  const std::vector<std::string> lines = log.Messages();
  ASSERT_EQ(lines.size(), engine_.calls.size());
  ASSERT_EQ(lines.size(), 7u);  // NC, two systems, three axes, one spindle
  EXPECT_EQ(lines[0],
            "atcmIoctlDevice:GET_NC_INFO\n cOutputParam:PO1=\"C1ZK5\"&PO2=1&PO3=2&PO4=1&PO5=0&PO6=5&PO7=0&PO8=0&PO9=0, "
            "Error:0");
  EXPECT_EQ(lines[1], "atcmIoctlDevice:GET_SYSTEM_INFO: cInputParam:PI1=1,cOutputParam:PO1=3&PO2=2, Error:0");
  // Starts at 1 because the NC word has no input and its line has another form, checked above.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // "atcmIoctlDevice WORD INPUT" against "atcmIoctlDevice:WORD: cInputParam:INPUT,..."
    const std::string& call = engine_.calls[i];
    // The prefix "atcmIoctlDevice " is 16 characters long, so the search finds the blank behind
    // the word: "GET_SYSTEM_INFO PI1=1" splits into the word and "PI1=1".
    const std::size_t space = call.find(' ', 16);
    const std::string word = call.substr(16, space - 16), input = call.substr(space + 1);
    EXPECT_EQ(lines[i].rfind("atcmIoctlDevice:" + word + ": cInputParam:" + input + ",", 0), 0u) << lines[i];
  }
}

}  // namespace
}  // namespace coreiftest

// coreifctl measure, program, watch and ats against the NC data sampling
// plug-in on a kyr-ncsim of the demo machine: a timed measurement of X with
// its test program started by nctool once the sampling waits for it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "testsupport/test_support.h"

namespace {

// One trailing carriage return is removed, so "a\r\nb" and "a\nb" both give "a" and "b". Empty
// lines are kept, because the measurement test works out the number of data rows from the number
// of lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A cell that is not a number becomes 0, as strtod returns that when it can convert nothing. An
// empty line gives an empty vector, so callers that index the result need a line with enough
// cells.
std::vector<double> Values(const std::string& line) {
  std::vector<double> values;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) values.push_back(std::strtod(cell.c_str(), nullptr));
  return values;
}

// Members are destroyed in reverse order: the simulator goes before the folder that holds its
// socket and files, and the environment variables are given back last.
class MeasureCommands : public testing::Test {
 protected:
  // The environment has to be complete before the simulator is launched, since it and the later
  // tools take it over when they start. The final check waits until the NC has announced its
  // socket.
  void SetUp() override {
    const std::string machine = kyrtest::DemoMachine(dir_.path());
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("coreifmeasure").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs", (dir_ / "fs").string(),
        "--discovery-port", "0", "--speed", "max", "--print-endpoints"});
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
  }

  // Runs the tool to its end and returns exit code and output together. A test that has to act
  // while the tool is still running uses a LineProcess instead, as the timed measurement does.
  kyrtest::ProcessResult Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
  std::string Programs() {
    return kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire", socket_, "ls", "M01:\\PRG\\USER\\"}).output;
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(MeasureCommands, TimedRunWithItsTestProgram) {
  const auto text = dir_ / "F";
  // The four incremental moves add up to zero, so X ends where it began. Going both ways gives
  // speeds of both signs.
  kyrtest::WriteText(text, "G91 G01 X30. F1000\nX-30.\nX30.\nX-30.\nM30\n");
  const auto data = dir_ / "D";
  kyrtest::LineProcess tool({KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, "measure", "--channel", "1:X:10",
                             "--channel", "1:X:11", "--samples", "4000", "--program", "O4321", "--text",
                             text.string(), "--out", data.string()});
  std::vector<std::string> lines;
  bool started = false;
  std::string during;
  for (std::string line; !(line = tool.Line()).empty();) {
    lines.push_back(line);
    // At this line the sampling is waiting for the program to run. The listing is taken before the
    // start, while the program must still be on the NC; it is compared with the one made after the
    // tool has ended.
    if (!started && line == "percent 30 stage 1") {
      started = true;
      during = Programs();
      kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire", socket_, "run", "4321", "--system", "1"});
    }
  }
  ASSERT_EQ(tool.Wait(), 0) << testing::PrintToString(lines);
  EXPECT_TRUE(started);
  EXPECT_EQ(lines.front(), "percent 15 stage 0");
  EXPECT_EQ(lines.back(), "deleted O4321");
  EXPECT_NE(during.find(" 4321"), std::string::npos) << during;
  const std::string after = Programs();
  EXPECT_EQ(after.find(" 4321"), std::string::npos) << after;
  EXPECT_EQ(after.find("KYR2-END"), std::string::npos) << "the end-of-test program of part system 2 goes too";

  const std::vector<std::string> d = Lines(kyrtest::ReadText(data));
  // The lines d[0] and d[2] are indexed below, so a short file has to end the test here.
  ASSERT_GT(d.size(), 100u);
  const std::vector<double> head = Values(d[0]);
  ASSERT_GE(head.size(), 3u);
  EXPECT_EQ(head[2], 2) << d[0];
  // Four lines precede the data, hence the - 4: the second number of the first line is the count
  // of data rows, the third the number of channels.
  EXPECT_EQ(static_cast<std::size_t>(head[1]), d.size() - 4) << d[0];
  EXPECT_NE(d[2].find("Speed FeedBack"), std::string::npos) << d[2];
  EXPECT_NE(d[2].find("Current Command"), std::string::npos) << d[2];
  // F1000 on a 10 mm lead: the speed's plateau is 100 r/min.
  double plateau = 0;
  // The first column is the speed feedback, the channel named first on the command line. The
  // absolute value lets the moves back count too. 1000 mm/min over 10 mm per turn gives 100 r/min,
  // and the check accepts 95 to 105.
  for (std::size_t r = 4; r < d.size(); ++r) plateau = std::max(plateau, std::fabs(Values(d[r])[0]));
  EXPECT_NEAR(plateau, 100.0, 5.0);
}

TEST_F(MeasureCommands, ProgramsWatchAndRefusals) {
  const auto text = dir_ / "P";
  kyrtest::WriteText(text, "G91 G01 X1. F600\nM30\n");
  auto r = Tool({"program", "write", "O1234", text.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(Programs().find(" 1234"), std::string::npos);
  // The number is given without the O here and with it in the other calls; both forms are
  // accepted.
  r = Tool({"program", "select", "1234", "1"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  r = Tool({"program", "end", "O1234", text.string(), "1"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("end KYR2-END"), std::string::npos) << r.output;
  EXPECT_NE(Programs().find("KYR2-END"), std::string::npos) << "the simulated NC takes the end name";
  r = Tool({"program", "delete", "O1234"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(Programs().find(" 1234"), std::string::npos);
  // A name that leads out of the program folder is refused with exit 1, unlike the wrong measure
  // channel at the end, which is a usage error with exit 2.
  r = Tool({"program", "write", "../PRM", text.string()});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("4083"), std::string::npos) << r.output;

  r = Tool({"watch"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // The blank at the end belongs to the match: it keeps code 12 from matching a longer number such
  // as 120.
  EXPECT_NE(r.output.find("watch 1 1 X 12 "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("watch -1 1 S1 10 "), std::string::npos) << r.output;

  r = Tool({"measure", "--channel", "1:X:76"});
  EXPECT_EQ(r.exit_code, 2) << "a data code without a signal kind";
}

// A time-data ROZ file of version 101 with two channels and a memo of two
// lines, as the older tool wrote them.
std::string TimeRozFile() {
  // The sections stand in a fixed sequence, and the per-channel ones are written for 32 channels
  // although only two carry data: 32 * 4 = 128 plot lines, 32 blocks of three lines with the names
  // V1 to V32, and 32 lines after the grid setting.
  std::vector<std::string> l = {"[ATSFileTimeVersion],101", "Kind,0", "0,(Detail)", "Time data,(Title)",
                                "[PlotStart]", "0.000,5,1.5,6,2.5", "0.001,7,3.5,8,4.5", "[PlotEnd]", "x,32"};
  for (int i = 0; i < 32 * 4; ++i) l.push_back("1,(Plot)");
  l.insert(l.end(), {"[AxisInfo]", "Time,(LabelName)", "[AxisInfo]", "Value,(LabelName)", "<AxisXSetInfo>",
                     "[sec],(HLabel)", "<OrgWaveInfo>,2", "x,16,x,x,3,x,X1,0", "x,33,x,x,5,x,Y1,0", "<DrawSetting>",
                     "Speeds,(Title)"});
  for (int k = 0; k < 32; ++k) l.insert(l.end(), {"<AxisXSetInfo>", "V" + std::to_string(k + 1), "x,1,16,0,1"});
  l.insert(l.end(), {"<GraphSetting>", "7,(Grid)"});
  for (int k = 0; k < 32; ++k) l.push_back("3,4,5");
  l.insert(l.end(), {"<TimeData>", "x,15,3", "[MemoInfo],2", "first memo", "second memo", "[Polarity],1,-1",
                     "[GearValue],1/1,2/1"});
  std::string text;
  for (const std::string& line : l) text += line + "\n";
  return text;
}

TEST_F(MeasureCommands, RozFileOnTheVirtualNc) {
  const auto file = dir_ / "time.ats";
  kyrtest::WriteText(file, TimeRozFile());
  const auto r = Tool({"ats", file.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::vector<std::string> lines = Lines(r.output);
  // Entries up to lines[5] are read below, so fewer than six lines must stop the test.
  ASSERT_GE(lines.size(), 6u) << r.output;
  EXPECT_EQ(lines[1], "title Time data");
  EXPECT_EQ(lines[2], "labels Time Value");
  // The two memo lines are joined by a carriage return and a line feed, which the tool prints as
  // escapes so that the memo stays on one output line.
  EXPECT_EQ(lines[3], "memo first memo\\x0D\\x0Asecond memo");
  EXPECT_EQ(lines[4], "channel 0 1 13495 1 X");
  EXPECT_EQ(lines[5], "channel 0 2 13486 1 Y");
  EXPECT_EQ(Tool({"ats", (dir_ / "missing.ats").string()}).exit_code, 1);
}

}  // namespace

// coreifctl rows, allprm and lm3 against a kyr-ncsim of the demo machine:
// the result rows as the nodes read them, the NC's parameter file as the
// engine's file API reads it, and a whole lost-motion run through the
// plug-in with the operator's cycle start given by nctool.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sstream>

#include "testsupport/test_support.h"

namespace {

// SSF5, LMC1, LMC2, LMCk, LMCc, LMCD (items 40.81 ...).
const char* const kSixItems[] = {"81", "15", "40", "84", "85", "38"};

std::string Joined(const std::vector<std::string>& lines) {
  std::ostringstream text;
  for (const std::string& line : lines) text << line << "\n";
  return text.str();
}

// Each test gets a simulated NC of its own, reached through the socket in dir_. The members are
// declared in the order they must outlive each other: destruction runs backwards, so ncsim_ goes
// first, then the folder it works in, and the saved environment variables last.
class Lm3Commands : public testing::Test {
 protected:
  // The variables are set before the simulator starts because a child process takes over the
  // environment as it is at its start. The programs run later by Nctool and Run inherit the same
  // values, so tool and simulator agree on the IPC namespace.
  void SetUp() override {
    const std::string machine = kyrtest::DemoMachine(dir_.path());
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("coreiflm3").c_str(), 1);
    // The journal of a run's changes goes to a state folder of the test.
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs", (dir_ / "fs").string(),
        "--discovery-port", "0", "--speed", "max", "--print-endpoints"});
    // Waiting for the endpoint line holds the test back until the NC has announced its socket. A
    // fatal failure here makes gtest skip the test body.
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
  }

  std::string Nctool(std::vector<std::string> args) const {
    // Only the output is passed on, not the exit code: a failed read or write shows up only in the
    // text a test compares afterwards.
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire", socket_});
    return kyrtest::RunProcess(args).output;
  }
  // The six lost-motion parameters of X and Y.
  std::string Six() const {
    // The raw output of the six reads is strung together without parsing, so two calls compare
    // equal only if nctool prints the same text for each item and both axes.
    std::string values;
    for (const char* item : kSixItems) values += Nctool({"read", "40", item, "--axes", "1,2", "--type", "int16"});
    return values;
  }
  void SetSix() const {
    // Twelve different values are written: item 81 gets 2 for X and 3 for Y, item 15 gets 5 and 6,
    // and so on up to 17 and 18 for item 38. A restore that mixed up axes or items would therefore
    // change what Six() returns.
    int v = 2;
    for (const char* item : kSixItems) {
      Nctool({"write", "40", item, "--axes", "1,2", "--type", "int16", std::to_string(v), std::to_string(v + 1)});
      v += 3;
    }
  }
  void WritePrograms(const std::filesystem::path& dir) const {
    std::filesystem::create_directories(dir);
    kyrtest::WriteText(dir / "L1", "G04 X0.1\nM30\n");
    kyrtest::WriteText(dir / "H1", "G04 X0.1\nM30\n");
    // In G91 a G02 block with X0 Y0 ends where it starts, so I-10 makes a full circle of radius
    // 10. That and the feeds F1000 here and F3000 in H2 match the --radius 10 and --feeds
    // 1000,3000 the lm3 tests pass. The second block repeats the circle at the modal feed.
    kyrtest::WriteText(dir / "L2", "G91 G17\nG02 X0 Y0 I-10 J0 F1000\nG02 X0 Y0 I-10 J0\nM30\n");
    kyrtest::WriteText(dir / "H2", "G91 G17\nG02 X0 Y0 I-10 J0 F3000\nG02 X0 Y0 I-10 J0\nM30\n");
  }

  // Runs coreifctl; gives the cycle start once the run waits for its first
  // program, and `signal` once the run is past `signalAt` percent.
  std::vector<std::string> Run(std::vector<std::string> args, int& exit, int signal = 0, int signalAt = 0) {
    // The connection option goes in front of whatever the caller passes, so it precedes the
    // subcommand.
    args.insert(args.begin(), {KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_});
    kyrtest::LineProcess tool(args);
    std::vector<std::string> lines;
    bool started = false, signalled = false;
    // The first empty string from Line() ends the loop. Lines printed after a signal are still
    // collected, so a test sees the clean-up output as well.
    for (std::string line; !(line = tool.Line()).empty();) {
      lines.push_back(line);
      // The whole line has to match, and `started` makes sure the cycle start is written once even
      // if the same progress line comes again.
      if (!started && line == "percent 20 stage 2") {
        started = true;
        Nctool({"write", "1300", "3", "--system", "1", "--type", "int32", "1"});
      }
      int percent = 0;
      // The comparison is strict: with signalAt 40 a line "percent 40 ..." does not trigger, the
      // first one from 41 on does. Lines that are not progress lines fail the sscanf and are
      // passed over; signal 0 turns the whole step off.
      if (signal != 0 && !signalled && std::sscanf(line.c_str(), "percent %d", &percent) == 1 && percent > signalAt) {
        signalled = true;
        tool.Signal(signal);
      }
    }
    exit = tool.Wait();
    return lines;
  }

  // The lines of the form KEY=VALUE.
  static std::vector<std::string> RowLines(const std::vector<std::string>& lines) {
    // Progress lines are dropped by their prefix, even if they contain an equals sign. The order
    // of the remaining rows is kept, which lets a caller pick the last block of them.
    std::vector<std::string> rows;
    for (const std::string& line : lines)
      if (line.find('=') != std::string::npos && line.rfind("percent", 0) != 0) rows.push_back(line);
    return rows;
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"},
      state_{"XDG_STATE_HOME"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(Lm3Commands, RowsOfTheVelocityLoopAndTheLostMotionKinds) {
  const auto log = dir_ / "log";
  std::filesystem::create_directory(log);
  int exit = -1;
  const auto lines = Run({"--log", log.string(), "rows", "--kind", "1", "--system", "1", "--axis", "1"}, exit);
  ASSERT_EQ(exit, 0) << Joined(lines);
  ASSERT_EQ(lines.size(), 22u) << Joined(lines);
  std::string vgn1 = Nctool({"read", "40", "4", "--axes", "1", "--type", "int16"});
  // Cuts the line feeds nctool ends its output with, so the value can be compared with a single
  // row. If the output held nothing but line feeds, npos + 1 wraps to 0 and the string becomes
  // empty.
  vgn1.erase(vgn1.find_last_not_of("\n") + 1);
  EXPECT_EQ(lines[0], "SV005Adjusted=" + vgn1);
  // Two reads of 12 and 10 items.
  std::vector<int> items;
  for (const auto& entry : std::filesystem::directory_iterator(log)) {
    std::istringstream text(kyrtest::ReadText(entry.path()));
    for (std::string line; std::getline(text, line);) {
      if (line.find("GET_NC_PARAMS: cInputParam:") == std::string::npos) continue;
      // Counting stops at the output part, so an '&' in the reply is not counted. Items are joined
      // by '&', hence the + 1: eleven separators mean 12 items. Together the two reads cover the
      // 22 rows checked above.
      const std::string input = line.substr(0, line.find(",cOutputParam"));
      items.push_back(static_cast<int>(std::count(input.begin(), input.end(), '&')) + 1);
      EXPECT_EQ(input.find("PI13="), std::string::npos) << input;
    }
  }
  EXPECT_EQ(items, (std::vector<int>{12, 10}));

  const auto plane = Run({"rows", "--kind", "10", "--system", "1", "--axis", "1", "--axis2", "2"}, exit);
  ASSERT_EQ(exit, 0) << Joined(plane);
  ASSERT_EQ(plane.size(), 50u);
  // Kind 10 gives 25 rows for each axis: rows 0 to 24 belong to --axis and end in "Fir", rows 25
  // to 49 belong to --axis2 and end in "Sec". The size check comes first because key.size() - 3
  // would wrap around for a shorter key.
  for (std::size_t i = 0; i < plane.size(); ++i) {
    const std::string key = plane[i].substr(0, plane[i].find('='));
    EXPECT_TRUE(key.size() > 3 && key.substr(key.size() - 3) == (i < 25 ? "Fir" : "Sec")) << i << " " << key;
  }
}

TEST_F(Lm3Commands, AllPrmGivesTheBytesTheEngineReads) {
  // The NC writes its parameter file when it is read; it ends in "%" without a line feed.
  const auto out = dir_ / "all.prm";
  int exit = -1;
  const auto lines = Run({"allprm", "--out", out.string()}, exit);
  ASSERT_EQ(exit, 0) << Joined(lines);
  const auto steps = dir_ / "steps";
  const auto engine = dir_ / "engine.prm";
  // The script makes the engine tool open the NC's file, store what it reads in engine.prm and
  // close it again. This is a second read apart from the one allprm did, and both must give the
  // same bytes.
  kyrtest::WriteText(steps, "open NCPRM/ALL.PRM r\nread " + engine.string() + "\nclose\n");
  const auto r = kyrtest::RunProcess({KYR_ENGINETOOL_PROGRAM, "--ncwire", socket_, "run", steps.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(kyrtest::ReadText(out), kyrtest::ReadText(engine));
  // The simulator keeps its file system under the --fs folder, so the file can also be read
  // directly from disk as the third copy to compare.
  const std::string file = kyrtest::ReadText(dir_ / "fs" / "M01" / "PRM" / "ALL.PRM");
  EXPECT_EQ(kyrtest::ReadText(out), file);
  EXPECT_EQ(file.rfind("%\r\n$1\r\n", 0), 0u);
  EXPECT_EQ(file.back(), '%');
}

TEST_F(Lm3Commands, Lm3RunsToTheEndAndUndoes) {
  // The parameters get their known, distinct values before `before` is taken; otherwise equal
  // values could hide an undo that puts them back in the wrong place.
  SetSix();
  const std::string before = Six();
  WritePrograms(dir_ / "prg");
  int exit = -1;
  const auto lines = Run({"lm3", "--system", "1", "--axes", "X,Y", "--radius", "10", "--feeds", "1000,3000",
                          "--programs", (dir_ / "prg").string(), "--undo", "--out", (dir_ / "result.txt").string()},
                         exit);
  ASSERT_EQ(exit, 0) << Joined(lines);
  EXPECT_EQ(lines.front(), "percent 15 stage 1");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "percent 100 stage 6"), lines.end()) << Joined(lines);
  // The first program waits for the operator's cycle start, said once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "waiting for the cycle start"), 1) << Joined(lines);
  EXPECT_NE(kyrtest::ReadText(dir_ / "result.txt").find("LMC1:"), std::string::npos);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("LMC1:") != std::string::npos; }));
  const auto rows = RowLines(lines);
  ASSERT_GE(rows.size(), 50u);
  // The run may print other rows earlier, so only the last 50 are taken as the plane's result. The
  // size check above keeps rows.end() - 50 inside the vector.
  const std::vector<std::string> plane(rows.end() - 50, rows.end());
  EXPECT_EQ(plane.front().rfind("PGNFir=", 0), 0u) << plane.front();
  EXPECT_EQ(plane.back().rfind("PGMSPSec=", 0), 0u) << plane.back();
  // The order counts: the parameters are put back first, then the programs are deleted, and
  // nothing is printed after that.
  EXPECT_EQ(lines[lines.size() - 2], "undone");
  EXPECT_EQ(lines.back(), "deleted");
  EXPECT_EQ(Six(), before);
  EXPECT_EQ(Nctool({"ls", "M01:\\PRG\\USER\\"}).find("9999999"), std::string::npos);
  // Everything is back or taken as the result: no journal is left.
  const auto journals = dir_ / "state" / "kyrolith";
  EXPECT_TRUE(!std::filesystem::exists(journals) || std::filesystem::is_empty(journals));
}

TEST_F(Lm3Commands, ASignalDuringTheRunPutsTheParametersBackAndDeletesThePrograms) {
  SetSix();
  const std::string before = Six();
  WritePrograms(dir_ / "prg");
  int exit = -1;
  // There is no --undo here, so the parameters can only come back through the handling of SIGTERM.
  // It is sent at the first progress line above 40 percent.
  const auto lines = Run({"lm3", "--system", "1", "--axes", "X,Y", "--radius", "10", "--feeds", "1000,3000",
                          "--programs", (dir_ / "prg").string()},
                         exit, SIGTERM, 40);
  // This is an EXPECT so that the checks of parameters, programs and journal still run when the
  // exit code is wrong.
  EXPECT_EQ(exit, 1) << Joined(lines);
  EXPECT_EQ(Six(), before);
  EXPECT_EQ(Nctool({"ls", "M01:\\PRG\\USER\\"}).find("9999999"), std::string::npos);
  const auto journals = dir_ / "state" / "kyrolith";
  EXPECT_TRUE(!std::filesystem::exists(journals) || std::filesystem::is_empty(journals));
}

TEST_F(Lm3Commands, WrongArgumentsAreRefusedBeforeTheNcIsTouched) {
  WritePrograms(dir_ / "prg");
  const std::string prg = (dir_ / "prg").string();
  std::filesystem::create_directories(dir_ / "bad");
  // L1 lacks its closing M30 and H2 below carries a character outside ASCII in its comment, while
  // L2 and H1 are copies of good programs. The folder is complete, so the refusal has to come from
  // the contents.
  kyrtest::WriteText(dir_ / "bad" / "L1", "G04 X0.1\n");
  std::filesystem::copy(dir_ / "prg" / "L2", dir_ / "bad" / "L2");
  std::filesystem::copy(dir_ / "prg" / "H1", dir_ / "bad" / "H1");
  kyrtest::WriteText(dir_ / "bad" / "H2", "G02 X0 Y0 I-10 J0 F3000 (\xC3\xA4)\nM30\n");
  // The same opening arguments complete a run in Lm3RunsToTheEndAndUndoes, so a case built by
  // `with` fails because of what it appends.
  const std::vector<std::string> lm3 = {"lm3", "--system", "1", "--axes", "X,Y", "--radius", "10"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = lm3;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Exit 2 stands for a command line that is wrong in itself, such as a missing option, a single
  // feed or a negative radius. Exit 1 stands for a well-formed one that fails on what it refers
  // to: axis 9, axis Q, a folder that does not exist or the programs in "bad".
  const struct {
    std::vector<std::string> args;
    int exit;
  } cases[] = {
      {{"rows", "--system", "1", "--axis", "1"}, 2},
      {{"rows", "--kind", "11", "--system", "1", "--axis", "1"}, 2},
      {{"rows", "--kind", "10", "--system", "1", "--axis", "1"}, 2},
      {{"rows", "--kind", "3"}, 2},
      {{"rows", "--kind", "1", "--system", "1", "--axis", "9"}, 1},
      {{"allprm"}, 2},
      {{"vgn", "--axis", "$1-X", "--kind", "1"}, 2},
      {with({"--feeds", "1000", "--programs", prg}), 2},
      {with({"--feeds", "0,3000", "--programs", prg}), 2},
      {with({"--feeds", "1000,3000", "--programs", prg, "--level", "5"}), 2},
      {{"lm3", "--system", "1", "--axes", "X", "--radius", "10", "--feeds", "1000,3000", "--programs", prg}, 2},
      {{"lm3", "--system", "1", "--axes", "X,Y", "--radius", "-1", "--feeds", "1000,3000", "--programs", prg}, 2},
      {with({"--feeds", "1000,3000", "--programs", (dir_ / "none").string()}), 1},
      {with({"--feeds", "1000,3000", "--programs", (dir_ / "bad").string()}), 1},
      {{"lm3", "--system", "1", "--axes", "X,Q", "--radius", "10", "--feeds", "1000,3000", "--programs", prg}, 1},
  };
  // The listing is taken once before all cases and compared once after them, so a program left
  // behind by one of the cases makes the last check fail without telling which.
  const std::string files = Nctool({"ls", "M01:\\PRG\\USER\\"});
  for (const auto& c : cases) {
    int exit = -1;
    const auto lines = Run(c.args, exit);
    EXPECT_EQ(exit, c.exit) << c.args[0] << " " << c.args.back() << "\n" << Joined(lines);
  }
  EXPECT_EQ(Nctool({"ls", "M01:\\PRG\\USER\\"}), files);
}

}  // namespace

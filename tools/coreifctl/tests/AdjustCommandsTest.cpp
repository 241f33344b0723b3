// coreifctl vgn and frs against the velocity-loop and frequency-response
// plug-ins on a kyr-ncsim of the demo machine, with the operator's cycle
// start given by nctool when the first excitation waits for it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "testsupport/test_support.h"

namespace {

// X's VGN1, SSF2, FHz1, FHz2, SSF6, FHz4, FHz5 (items 40.4 ...).
const char* const kSevenItems[] = {"4", "32", "37", "45", "82", "86", "87"};

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0';
}

class AdjustCommands : public testing::Test {
 protected:
  void SetUp() override { StartNc({}); }

  // The simulated NC of the demo machine, with `options` of its own.
  void StartNc(const std::vector<std::string>& options) {
    const std::string machine = kyrtest::DemoMachine(dir_.path());
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    // The engine's settings of the demo machines, as make run gives them.
    std::filesystem::create_directories(dir_ / "root" / "KYR2");
    std::filesystem::copy_file(kyrtest::SourceDir() / "resources/machines/demo-ROZ.ini", dir_ / "root" / "KYR2" / "ROZ.ini");
    ipcNamespace_ = kyrtest::UniqueName("coreifvgn");
    setenv("KYR_IPC_NAMESPACE", ipcNamespace_.c_str(), 1);
    // The journal of a run's parameter changes goes to a state folder of the test.
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    // Private folders (the simulated NC's among them) lie in the test's own
    // folder, so a process the test kills leaves none behind elsewhere.
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    std::vector<std::string> command{KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs",
                                     (dir_ / "fs").string(), "--discovery-port", "0", "--speed", "max",
                                     "--print-endpoints"};
    command.insert(command.end(), options.begin(), options.end());
    ncsim_ = std::make_unique<kyrtest::LineProcess>(command);
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
  }

  std::string Seven() const {
    std::string values;
    for (const char* item : kSevenItems) {
      const auto r = kyrtest::RunProcess(
          {KYR_NCTOOL_PROGRAM, "--ncwire", socket_, "read", "40", item, "--axes", "1", "--type", "int16"});
      values += r.output;
    }
    return values;
  }

  // Runs coreifctl, gives the cycle start once the excitation is armed
  // (unless `press` is false); the lines it printed and its exit code.
  std::vector<std::string> Run(std::vector<std::string> args, int& exit, bool press = true) {
    args.insert(args.begin(), {KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_});
    kyrtest::LineProcess tool(args);
    std::vector<std::string> lines;
    bool started = false;
    for (std::string line; !(line = tool.Line()).empty();) {
      lines.push_back(line);
      if (press && !started && (line == "percent 20 stage 2" || line == "percent 20 stage 1")) {
        started = true;
        kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire", socket_, "write", "74", "70", "--type", "int32", "0"});
      }
    }
    exit = tool.Wait();
    return lines;
  }

  static std::string Field(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines)
      if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return "(none)";
  }

  // X's SV parameters by number (item 40, subsection number - 1), as text lines.
  std::string Params(std::initializer_list<int> numbers) const {
    std::string values;
    for (int number : numbers)
      values += kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire", socket_, "read", "40",
                                     std::to_string(number - 1), "--axes", "1", "--type", "int16"})
                    .output;
    return values;
  }

  // A killed run cannot remove its shared memory: the test does, once every
  // process of its namespace (the simulated NC too) has ended.
  void RemoveWhatKilledRunsLeft() {
    ncsim_.reset();
    kyrtest::RemoveSharedMemoryOf(ipcNamespace_);
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"},
      state_{"XDG_STATE_HOME"}, runtime_{"XDG_RUNTIME_DIR"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::string ipcNamespace_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(AdjustCommands, VgnRunsToTheEndAndUndoes) {
  const std::string before = Seven();
  const auto log = dir_ / "log";
  std::filesystem::create_directory(log);
  int exit = -1;
  // The demo X runs at VGN1 150, above the engine's default ceiling of 100:
  // the demo's settings raise it to 600, and --uplimit sets the axis's own,
  // as the settings dialog does.
  const auto lines = Run({"--log", log.string(), "vgn", "--axis", "$1-X", "--uplimit", "500", "--undo"}, exit);
  std::ostringstream shown;
  for (const std::string& line : lines) shown << line << "\n";
  ASSERT_EQ(exit, 0) << shown.str();
  EXPECT_EQ(lines.front(), "percent 15 stage 0");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "percent 100 stage 6"), lines.end()) << shown.str();
  // The first excitation waits for the operator's cycle start, said once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "waiting for the cycle start"), 1) << shown.str();
  for (const char* name : {"GainMargin", "PhaseMargin", "CrossFreq", "SV005Adjusted"})
    EXPECT_TRUE(IsNumber(Field(lines, name))) << name << "=" << Field(lines, name);
  // The demo's crossover target lets the gain rise above X's VGN1 150.
  EXPECT_GT(std::atoi(Field(lines, "SV005Adjusted").c_str()), 150) << shown.str();
  EXPECT_NE(Field(lines, "ResponsePoint").find("Hz"), std::string::npos);
  EXPECT_EQ(lines.back(), "undone");
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(log)) text += kyrtest::ReadText(entry.path());
  EXPECT_NE(text.find("---------------------------------- VGN ----------------------------------"), std::string::npos);
  EXPECT_NE(text.find("atpnIoctlFile:UNDO_VLA_PARAMS, Error:0"), std::string::npos);
  EXPECT_NE(text.find("GET_VLA_VGN_UPLIMIT: cInputParam:PI1=\"$1-X\",cOutputParam:PO1=600"), std::string::npos);
  EXPECT_NE(text.find("SET_VLA_VGN_UPLIMIT: cInputParam:PI1=\"$1-X\"&PI2=500,cOutputParam:PO1=500"), std::string::npos);
  EXPECT_EQ(Seven(), before);
}

TEST_F(AdjustCommands, FrsWritesTheResultText) {
  const std::string before = Seven();
  const auto out = dir_ / "frs.txt";
  int exit = -1;
  const auto lines = Run({"frs", "--axis", "$1-X", "--out", out.string()}, exit);
  ASSERT_EQ(exit, 0);
  std::istringstream text(kyrtest::ReadText(out));
  std::string first, second;
  std::getline(text, first);
  std::getline(text, second);
  EXPECT_EQ(second.rfind("Axis : $1-X;", 0), 0u) << second;
  // The demo X axis resonates near 1,450 Hz.
  const std::string peaks = Field(lines, "ResponsePoint");
  bool near = false;
  for (std::size_t at = 0; (at = peaks.find("Hz,", at)) != std::string::npos; ++at) {
    const std::size_t start = peaks.find_last_of(' ', at);
    const double hz = std::atof(peaks.substr(start == std::string::npos ? 0 : start + 1, at).c_str());
    near = near || (hz > 1450 * 0.97 && hz < 1450 * 1.03);
  }
  EXPECT_TRUE(near) << peaks;
  EXPECT_EQ(Seven(), before);
}

// The NC dies in the middle of a run: the failure says that the
// connection to it was lost, and at which step.
TEST_F(AdjustCommands, ALostNcIsNamedAsSuch) {
  auto args = std::vector<std::string>{KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, "vgn", "--axis", "$1-X"};
  args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
  kyrtest::LineProcess tool(args);
  std::string failure;
  for (std::string line; !(line = tool.Line()).empty();) {
    if (line.rfind("percent 20", 0) == 0 && ncsim_->Running()) ncsim_->Signal(SIGKILL);
    if (line.rfind("coreifctl: ", 0) == 0) failure = line;
  }
  EXPECT_EQ(tool.Wait(), 1);
  EXPECT_EQ(failure.rfind("coreifctl: polling the adjustment failed: the connection to the NC ", 0), 0u) << failure;
  EXPECT_NE(failure.find(" was lost (code 1 (0x1): The engine failed.)"), std::string::npos) << failure;
  RemoveWhatKilledRunsLeft();
}

TEST_F(AdjustCommands, WrongArgumentsNeedNoNc) {
  int exit = -1;
  Run({"vgn"}, exit);
  EXPECT_EQ(exit, 2);
  Run({"vgn", "--axis", "X"}, exit);
  EXPECT_EQ(exit, 2);
  Run({"frs", "--axis", "$1-X", "--amplitude", "151"}, exit);
  EXPECT_EQ(exit, 2);
  Run({"vgn", "--axis", "$1-X", "--uplimit", "0"}, exit);
  EXPECT_EQ(exit, 2);
  Run({"sysinfo", "--undo"}, exit);
  EXPECT_EQ(exit, 2);
  Run({"vgn", "--axis", "$1-Q"}, exit);
  EXPECT_EQ(exit, 1);
}

// A run killed (SIGKILL) while X's position-loop parameters are lowered for
// the excitation leaves them lowered and its journal behind: the next run
// puts them back before it reads its own baseline, and ends with X as it was.
TEST_F(AdjustCommands, TheRunAfterAKilledOnePutsTheParametersBack) {
  for (const char* command : {"vgn", "frs"}) {
    SCOPED_TRACE(command);
    const std::string before = Params({3, 4, 57});
    std::vector<std::string> args{KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, command, "--axis", "$1-X"};
    if (std::string(command) == "vgn") {
      args.insert(args.end(), {"--uplimit", "500"});
    } else {
      args.insert(args.end(), {"--out", (dir_ / "frs.txt").string()});
    }
    {
      kyrtest::LineProcess killed(args);
      // Nobody gives the cycle start: the run waits with the gains lowered.
      for (std::string line; (line = killed.Line()) != "percent 20 stage 1" && line != "percent 20 stage 2";)
        ASSERT_FALSE(line.empty()) << "the run ended before it waited";
      killed.Signal(SIGKILL);
      killed.Wait();
    }
    ASSERT_NE(Params({3, 4, 57}), before) << "the excitation lowered nothing";
    int exit = -1;
    std::vector<std::string> again(args.begin() + 2, args.end());
    const auto lines = Run(again, exit);
    std::ostringstream shown;
    for (const std::string& line : lines) shown << line << "\n";
    // The frequency response's own result is FrsWritesTheResultText's to check.
    if (std::string(command) == "vgn") {
      EXPECT_EQ(exit, 0) << shown.str();
    }
    EXPECT_EQ(Params({3, 4, 57}), before) << shown.str();
    const auto journals = dir_ / "state" / "kyrolith";
    EXPECT_TRUE(std::filesystem::exists(journals) && std::filesystem::is_empty(journals));
  }
  RemoveWhatKilledRunsLeft();
}

// A journal the NC's values no longer match is never settled by guessing:
// the run refuses and changes nothing. A damaged journal is set aside and
// the run goes on from the NC's values.
TEST_F(AdjustCommands, AJournalThatCannotBeSettledStopsTheRun) {
  const std::vector<std::string> args{KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, "vgn", "--axis", "$1-X",
                                      "--uplimit", "500"};
  {
    kyrtest::LineProcess killed(args);
    for (std::string line; (line = killed.Line()) != "percent 20 stage 2";)
      ASSERT_FALSE(line.empty()) << "the run ended before it waited";
    killed.Signal(SIGKILL);
    killed.Wait();
  }
  const auto journals = dir_ / "state" / "kyrolith";
  ASSERT_TRUE(std::filesystem::exists(journals));
  std::vector<std::filesystem::path> left(std::filesystem::directory_iterator(journals), {});
  ASSERT_EQ(left.size(), 1u);
  const std::filesystem::path journal = left.front();
  // Someone set PGN1 (SV003) by hand after the kill.
  kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire", socket_, "write", "40", "2", "--axes", "1", "--type", "int16",
                       "21"});
  const std::string set = Params({3, 4, 57});
  ASSERT_EQ(set, "21\n40\n90\n");
  int exit = -1;
  const auto refused = Run({"vgn", "--axis", "$1-X", "--uplimit", "500"}, exit, false);
  EXPECT_NE(exit, 0);
  EXPECT_EQ(Params({3, 4, 57}), set);
  EXPECT_TRUE(std::filesystem::exists(journal));

  kyrtest::WriteText(journal, "kyrolith servo journal 1\nnc garbage\n");
  Run({"vgn", "--axis", "$1-X", "--uplimit", "500"}, exit);
  EXPECT_EQ(exit, 0);
  EXPECT_FALSE(std::filesystem::exists(journal));
  std::size_t aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(journals))
    aside += e.path().filename().string().find(".damaged-") != std::string::npos;
  EXPECT_EQ(aside, 1u);
  // Taken as found: the run's baseline was the NC's values, not the journal's.
  EXPECT_EQ(Params({3, 4, 57}), set);
  RemoveWhatKilledRunsLeft();
}

// An NC that freezes (SIGSTOP) while X's gains are lowered ends the run once
// it has answered nothing for the deadline (3 s here), with the deadline's
// text instead of the engine's; the journal stays for what could not be put
// back, and the first run after the NC answers again settles it.
TEST_F(AdjustCommands, AFrozenNcEndsTheRunAfterItsDeadline) {
  kyrtest::WriteText(dir_ / "kvocfg.ini", "[System]\nNcDeadline=3\n");
  const std::string before = Params({3, 4, 57});
  {
    // Through sh only to see the tool's standard error among its lines.
    kyrtest::LineProcess frozen({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", KYR_COREIFCTL_PROGRAM,
                                 "--ncwire=" + socket_, "vgn", "--axis", "$1-X", "--uplimit", "500"});
    for (std::string line; (line = frozen.Line()) != "percent 20 stage 2";)
      ASSERT_FALSE(line.empty()) << "the run ended before it waited";
    ncsim_->Pause();
    std::string last;
    for (std::string line; !(line = frozen.Line()).empty();) last = line;
    EXPECT_EQ(frozen.Wait(), 1);
    EXPECT_NE(last.find("The NC did not answer for 3 s."), std::string::npos) << last;
    ncsim_->Resume();
  }
  const auto journals = dir_ / "state" / "kyrolith";
  ASSERT_TRUE(std::filesystem::exists(journals) && !std::filesystem::is_empty(journals));
  int exit = -1;
  const auto lines = Run({"vgn", "--axis", "$1-X", "--uplimit", "500"}, exit);
  std::ostringstream shown;
  for (const std::string& line : lines) shown << line << "\n";
  EXPECT_EQ(exit, 0) << shown.str();
  EXPECT_EQ(Params({3, 4, 57}), before);
  EXPECT_TRUE(std::filesystem::is_empty(journals));
}

// The simulated NC's operator gives the cycle start by itself: the whole
// adjustment runs to 100 % with nobody writing it.
class AdjustCommandsWithOperator : public AdjustCommands {
 protected:
  void SetUp() override { StartNc({"--operator"}); }
};

TEST_F(AdjustCommandsWithOperator, VgnEndsWithNobodyGivingTheCycleStart) {
  int exit = -1;
  const auto lines = Run({"vgn", "--axis", "$1-X", "--uplimit", "500", "--undo"}, exit, false);
  std::ostringstream shown;
  for (const std::string& line : lines) shown << line << "\n";
  ASSERT_EQ(exit, 0) << shown.str();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "percent 100 stage 6"), lines.end()) << shown.str();
  // A poll may miss the operator's second; never said twice.
  EXPECT_LE(std::count(lines.begin(), lines.end(), "waiting for the cycle start"), 1) << shown.str();
}

}  // namespace

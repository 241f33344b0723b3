// coreifctl vgn, frs and lm3 killed (SIGKILL) at five moments each, which
// differ in what the run has changed on a kyr-ncsim of the demo machine:
// the next coreifctl start on the NC puts every parameter back to its
// value before the killed run, deletes the test programs, says so, and
// leaves no journal.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "coreifctl_on_nc.h"
#include "testsupport/test_support.h"

namespace {

enum class Command { kVgn, kFrs, kLm3 };

// When the run is killed: at the first line that `at` takes (a line of its
// output, and whether the cycle start was given yet), then `delayMs` later
// (without `at`, `delayMs` after its start); with `programsWritten`, once
// the end-of-test program is on the NC after that line.
struct Moment {
  const char* name;
  bool (*at)(const std::string& line, bool pressed);
  int delayMs = 0;
  bool programsWritten = false;
};

struct Case {
  Command command;
  Moment moment;
};

int Percent(const std::string& line) {
  int percent = -1;
  return std::sscanf(line.c_str(), "percent %d", &percent) == 1 ? percent : -1;
}
bool Has(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

bool FirstLine(const std::string&, bool) { return true; }
bool Waiting(const std::string& line, bool) { return line == "percent 20 stage 2" || line == "percent 20 stage 1"; }
bool AfterThePress(const std::string&, bool pressed) { return pressed; }
bool Stage3(const std::string& line, bool pressed) { return pressed && Has(line, " stage 3"); }
bool Stage4(const std::string& line, bool pressed) { return pressed && Has(line, " stage 4"); }
bool SecondPhase(const std::string& line, bool pressed) { return pressed && Has(line, " stage 2"); }
bool From80(const std::string& line, bool) { return Percent(line) >= 80 && Percent(line) < 100; }
bool From90(const std::string& line, bool) { return Percent(line) >= 90 && Percent(line) < 100; }

const Case kCases[] = {
    // Before the first write; the gains lowered while the excitation waits
    // for the cycle start; the first excitation; the tuning passes, which
    // change the gain and the notch filters; the last pass.
    {Command::kVgn, {"BeforeTheFirstWrite", FirstLine}},
    {Command::kVgn, {"WaitingForTheCycleStart", Waiting}},
    {Command::kVgn, {"Measuring", Stage3}},
    {Command::kVgn, {"Tuning", Stage4}},
    {Command::kVgn, {"JustBeforeThePutBack", From90}},
    // frs prints its first line when the gains are lowered: its first
    // moment is a time after its start, while it connects.
    {Command::kFrs, {"BeforeTheFirstWrite", nullptr, 300}},
    {Command::kFrs, {"WaitingForTheCycleStart", Waiting}},
    {Command::kFrs, {"MeasuringThePhaseOne", AfterThePress, 1000}},
    {Command::kFrs, {"MeasuringThePhaseTwo", SecondPhase}},
    {Command::kFrs, {"JustBeforeThePutBack", From80}},
    // The settings only; the five programs on the NC; the compensation off
    // while the first program waits; the circles measured; the refinement
    // with the fitted values written.
    {Command::kLm3, {"BeforeTheFirstWrite", FirstLine}},
    {Command::kLm3, {"AfterTheProgramsAreWritten", FirstLine, 0, true}},
    {Command::kLm3, {"WaitingForTheCycleStart", Waiting}},
    {Command::kLm3, {"Measuring", Stage3}},
    {Command::kLm3, {"JustBeforeThePutBack", From90}},
};

const char* NameOf(Command c) { return c == Command::kVgn ? "vgn" : c == Command::kFrs ? "frs" : "lm3"; }

void PrintTo(const Case& c, std::ostream* out) { *out << NameOf(c.command) << " " << c.moment.name; }

// The lines of `now` that differ from `before` (both parameter files in the
// same order), or empty.
std::string Changed(const std::string& before, const std::string& now) {
  std::istringstream a(before), b(now);
  std::string changed;
  for (;;) {
    std::string x, y;
    const bool more = static_cast<bool>(std::getline(a, x)), moreNow = static_cast<bool>(std::getline(b, y));
    if (!more && !moreNow) break;
    if (x != y) changed += x + " -> " + y + "\n";
  }
  return changed;
}

class KilledRuns : public CoreIfCtlOnNc, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    StartNc({});
    // Lost-motion values that the adjustment's switch-off and fit change.
    int v = 2;
    for (const char* item : {"81", "15", "40", "84", "85", "38"}) {
      Nctool({"write", "40", item, "--axes", "1,2", "--type", "int16", std::to_string(v), std::to_string(v + 1)});
      v += 3;
    }
    const auto prg = dir_ / "prg";
    std::filesystem::create_directories(prg);
    kyrtest::WriteText(prg / "L1", "G04 X0.1\nM30\n");
    kyrtest::WriteText(prg / "H1", "G04 X0.1\nM30\n");
    kyrtest::WriteText(prg / "L2", "G91 G17\nG02 X0 Y0 I-10 J0 F1000\nG02 X0 Y0 I-10 J0\nM30\n");
    kyrtest::WriteText(prg / "H2", "G91 G17\nG02 X0 Y0 I-10 J0 F3000\nG02 X0 Y0 I-10 J0\nM30\n");
  }
  void TearDown() override { RemoveWhatKilledRunsLeft(); }

  std::vector<std::string> Args(Command c) const {
    std::vector<std::string> args{KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, NameOf(c)};
    if (c == Command::kVgn) args.insert(args.end(), {"--axis", "$1-X", "--uplimit", "500"});
    if (c == Command::kFrs) args.insert(args.end(), {"--axis", "$1-X", "--out", (dir_ / "frs.txt").string()});
    if (c == Command::kLm3)
      args.insert(args.end(), {"--system", "1", "--axes", "X,Y", "--radius", "10", "--feeds", "1000,3000",
                               "--programs", (dir_ / "prg").string()});
    return args;
  }

  void PressFor(Command c) const {
    if (c == Command::kLm3) Nctool({"write", "1300", "3", "--system", "1", "--type", "int32", "1"});
    else PressCycleStart();
  }

  // Every parameter of the NC, as its parameter file gives them, and the
  // machine compensation values the lost-motion measurement switches off
  // (items 41 and 6, items 63 and 64 of the four axes).
  std::string AllParams() const {
    const auto file = dir_ / "all.prm";
    std::filesystem::remove(file);
    Nctool({"get", "M01:\\PRM\\ALL.PRM", file.string()});
    std::string text = kyrtest::ReadText(file) + "\n";
    for (int k = 142; k <= 147; ++k)
      text += "53." + std::to_string(k) + " " + Nctool({"read", "53", std::to_string(k), "--type", "int16"});
    for (int j = 0; j < 4; ++j) {
      const std::string offset = std::to_string(105700 + 2 * j);
      text += "55." + offset + " " + Nctool({"read", "55", offset, "--type", "int32"});
    }
    for (const char* item : {"63", "64"})
      text += std::string("59.") + item + " " + Nctool({"read", "59", item, "--axes", "1,2,3,4", "--type", "int16"});
    return text;
  }
  std::string Programs() const { return Nctool({"ls", "M01:\\PRG\\USER\\"}); }

  // Runs the command and kills it at the case's moment; false when it
  // ended before.
  bool KillAt(const Case& c) {
    kyrtest::LineProcess run(Args(c.command));
    bool pressed = false;
    auto kill = [&](int delayMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      run.Signal(SIGKILL);
    };
    if (c.moment.at == nullptr) {
      kill(c.moment.delayMs);
    } else {
      for (std::string line;;) {
        line = run.Line();
        if (line.empty()) return false;
        if (c.moment.at(line, pressed)) {
          if (c.moment.programsWritten) {
            const auto end = dir_ / "fs" / "M01" / "PRG" / "USER" / "KYR2-END";
            for (int i = 0; i < 2000 && !std::filesystem::exists(end); ++i)
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!std::filesystem::exists(end)) return false;
          }
          kill(c.moment.delayMs);
          break;
        }
        if (!pressed && Waiting(line, false)) {
          pressed = true;
          PressFor(c.command);
        }
      }
    }
    while (!run.Line().empty()) {
    }
    run.Wait();
    return true;
  }
};

TEST_P(KilledRuns, TheNextStartPutsTheNcBackAsItWas) {
  const Case c = GetParam();
  const std::string params = AllParams(), programs = Programs();
  ASSERT_FALSE(params.empty());
  ASSERT_TRUE(KillAt(c)) << "the run ended before its moment";
  const std::string killedParams = AllParams(), killedPrograms = Programs();

  const auto next = kyrtest::RunProcess({KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, "sysinfo"});
  EXPECT_EQ(next.exit_code, 0) << next.output;
  EXPECT_EQ(Changed(params, AllParams()), "") << next.output;
  EXPECT_EQ(Programs(), programs) << next.output;
  // What it did is said; nothing is left to settle.
  if (killedParams != params) {
    EXPECT_NE(next.output.find("were put back"), std::string::npos) << next.output;
  }
  if (killedPrograms != programs) {
    EXPECT_NE(next.output.find("were deleted"), std::string::npos) << next.output;
  }
  std::string left;
  if (std::filesystem::exists(Journals()))
    for (const auto& e : std::filesystem::directory_iterator(Journals())) left += e.path().filename().string() + " ";
  EXPECT_EQ(left, "") << next.output;
}

INSTANTIATE_TEST_SUITE_P(CommandAndMoment, KilledRuns, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(NameOf(info.param.command)) + "_" + info.param.moment.name;
                         });

}  // namespace

namespace {

// A journal of a killed lost-motion run that the NC's values no longer
// match is never settled by guessing: the next start says so and keeps it,
// and a run refuses to start on it. A damaged one is set aside.
class KilledLm3Journal : public KilledRuns {};

TEST_F(KilledLm3Journal, ThatCannotBeSettledIsKeptAndADamagedOneIsSetAside) {
  const Case waiting{Command::kLm3, {"WaitingForTheCycleStart", Waiting}};
  ASSERT_TRUE(KillAt(waiting));
  std::vector<std::filesystem::path> left(std::filesystem::directory_iterator(Journals()), {});
  ASSERT_EQ(left.size(), 1u);
  const std::filesystem::path journal = left.front();
  // Someone set X's SSF5 by hand after the kill.
  Nctool({"write", "40", "81", "--axes", "1", "--type", "int16", "77"});
  const std::string set = AllParams();

  const auto next = kyrtest::RunProcess({KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, "sysinfo"});
  EXPECT_EQ(next.exit_code, 0) << next.output;
  EXPECT_NE(next.output.find("neither its values before nor during it"), std::string::npos) << next.output;
  EXPECT_NE(next.output.find("SSF5 of system 1 axis 1 77 (before the run 2, during it 0)"), std::string::npos)
      << next.output;
  EXPECT_TRUE(std::filesystem::exists(journal));
  auto args = Args(Command::kLm3);
  args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
  const auto refused = kyrtest::RunProcess(args);
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  EXPECT_NE(refused.output.find("coreifctl: writing the test programs failed"), std::string::npos) << refused.output;
  EXPECT_EQ(Changed(set, AllParams()), "") << refused.output;
  EXPECT_TRUE(std::filesystem::exists(journal));

  kyrtest::WriteText(journal, "kyrolith run journal 1\nnc garbage\nparam 1 1 SSF5\n");
  const auto aside = kyrtest::RunProcess({KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, "sysinfo"});
  EXPECT_EQ(aside.exit_code, 0) << aside.output;
  EXPECT_NE(aside.output.find("was set aside as " + journal.string() + ".damaged-"), std::string::npos)
      << aside.output;
  EXPECT_FALSE(std::filesystem::exists(journal));
  // Taken as found: nothing of the damaged journal was written.
  EXPECT_EQ(Changed(set, AllParams()), "");
}

}  // namespace

// enginetool fr as a user runs it, against a kyr-ncsim of the demo machine
// running as fast as it computes: the measured responses of X and B, checked
// against scipy's estimate from the sampled records, the servo parameters
// as they were after every way out (success, a refused write, SIGTERM), and
// the NC lock free again.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/test_support.h"

namespace {

// The four parameters the measurement lowers (FFC, PGN1, PGN2, SHGC) and
// VGN1, as NC items of section 40 by serial axis.
const std::vector<std::pair<std::string, std::string>> kServoItems = {
    {"FFC", "14"}, {"PGN1", "2"}, {"PGN2", "3"}, {"SHGC", "56"}, {"VGN1", "5"}};

class EngineToolFr : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("enginetool-fr").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine", Machine(), "--socket",
                                 socket_, "--fs", (dir_ / "fs").string(), "--discovery-port", "0", "--speed", "max",
                                 "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    ASSERT_TRUE(ncsim_->ok());
  }
  // The description the NC runs: the demo machine.
  virtual std::string Machine() { return kyrtest::DemoMachine(dir_.path(), {}); }
  std::vector<std::string> Fr(const std::string& axis, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {KYR_ENGINETOOL_PROGRAM, "--ncwire=" + socket_, "fr", "--axis", axis};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  std::string Nctool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    return kyrtest::RunProcess(argv).output;
  }
  // The servo parameters of a serial axis, by name.
  std::map<std::string, std::string> Servo(int serial) const {
    std::map<std::string, std::string> values;
    for (const auto& [name, item] : kServoItems)
      values[name] = Nctool({"read", "40", item, "--axis=" + std::to_string(serial), "--type=int16"});
    return values;
  }
  bool LockFree() const {
    const auto r = kyrtest::RunProcess({KYR_NCIF_PROGRAM, "--ncwire=" + socket_, "--plugin", "FreqRsps", "lock"});
    return r.output.substr(0, 7) == "lock 0\n";
  }
  // The engine's result against scipy's estimate from the phase-1 records:
  // the open loop (ch1 - ch2 -> ch2) at the given frequencies, and the first
  // two vibration peaks of the result's header.
  std::string Check(const std::filesystem::path& result, const std::filesystem::path& samples) const {
    const auto r = kyrtest::RunPython(R"(
import sys, re, numpy as np
from scipy import signal
text = open(sys.argv[1]).read().split('\n')
head = text[1]
rows = np.array([[float(x) for x in l.split(',')] for l in text[4:] if l.count(',') == 4])
d = np.loadtxt(sys.argv[2], delimiter=',', skiprows=1)
fs = 1000.0 / np.median(np.diff(d[:, 0]))
e, y = d[:, 1] - d[:, 2], d[:, 2]
f, pxy = signal.csd(e, y, fs=fs, nperseg=512)
f, pxx = signal.welch(e, fs=fs, nperseg=512)
h = pxy / pxx
worst = 0.0
for fq in (200, 300, 620, 1000, 1450):
    i = np.argmin(abs(f - fq))
    j = np.argmin(abs(rows[:, 0] - f[i]))
    worst = max(worst, abs(20 * np.log10(abs(h[i])) - rows[j, 1]))
peaks = [float(p) for p in re.findall(r'(\d+)Hz, [-\d.]+dB, [-\d.]+dB', head.split('Vib. Peaks :')[1].split(';')[0])]
print('%d %.1f %.1f %s %s' % (len(rows), rows[0, 0], rows[-1, 0], ' '.join('%.0f' % p for p in peaks[:2]),
      'ok' if worst < 1.5 else 'off by %.2f dB' % worst))
)",
                                      {result.string(), samples.string()});
    return r.exit_code == 0 ? r.output : "python: " + r.output;
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

// X and B: the search finds a gain, both phases run, the result names the
// axis and its servo parameters and holds the resonances of the machine
// (620 and 1,450 Hz on X); scipy's open loop from the same records agrees.
TEST_F(EngineToolFr, TheResponsesOfXAndBAgreeWithScipyAndTheParametersComeBack) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  struct Case {
    std::string axis;
    int serial;
    std::string line;  // the start of the result's axis line
  };
  for (const Case& c : {Case{"$1-X", 1, "Axis : $1-X;VGN1 : 150;"}, Case{"$2-B", 4, "Axis : $2-B;VGN1 : 120;"}}) {
    SCOPED_TRACE(c.axis);
    const auto before = Servo(c.serial);
    const auto samples = dir_ / ("samples" + std::to_string(c.serial));
    const auto out = dir_ / ("fr" + std::to_string(c.serial) + ".txt");
    const auto r = kyrtest::RunProcess(Fr(c.axis, {"--samples", samples.string(), "--out", out.string()}));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto text = kyrtest::ReadText(out);
    EXPECT_EQ(text.substr(0, 10), "0,631,5,0\n") << text.substr(0, 200);
    EXPECT_NE(text.find("\n" + c.line), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(text.find("@@"), std::string::npos) << "a single axis has no partner part";
    const auto check = Check(out, samples / "phase1.csv");
    EXPECT_EQ(check.substr(check.size() - 3), "ok\n") << check;
    if (c.serial == 1) {
      unsigned rows = 0;
      double first = 0, last = 0, low = 0, high = 0;
      ASSERT_EQ(std::sscanf(check.c_str(), "%u %lf %lf %lf %lf", &rows, &first, &last, &low, &high), 5) << check;
      EXPECT_EQ(rows, 631u);
      EXPECT_EQ(first, 10);
      EXPECT_EQ(last, 2250);
      EXPECT_NEAR(low, 620, 620 * 0.03) << check;
      EXPECT_NEAR(high, 1450, 1450 * 0.03) << check;
    }
    EXPECT_EQ(Servo(c.serial), before);
    EXPECT_TRUE(LockFree());
  }
}

// Requests the NC refuses (once or every time): the lowering of a
// parameter, its read, its write back, the sampling file's open, the start
// of the sampling. The measurement fails with the engine's result, no
// result file is written, and the parameters and the NC lock are as they
// were.
TEST_F(EngineToolFr, ARefusedRequestFailsTheRunAndLeavesTheParameters) {
  const auto before = Servo(1);
  const std::vector<std::vector<std::string>> faults = {
      {"514", "40", "2", "--always"},   // PGN1 written: lowered nor written back
      {"514", "40", "56"},              // SHGC lowered, once
      {"513", "40", "3", "--always"},   // PGN2 read
      {"273", "--always"},              // every file open: the sampling file
      {"514", "74", "1", "--always"},   // the sampling command
  };
  for (const auto& fault : faults) {
    std::vector<std::string> args = {"fault"};
    args.insert(args.end(), fault.begin(), fault.end());
    SCOPED_TRACE(testing::PrintToString(args));
    ASSERT_EQ(Nctool(args).substr(0, 8), "request ");
    const auto r = kyrtest::RunProcess(Fr("$1-X", {"--out", (dir_ / "fr.txt").string()}));
    Nctool({"fault", "clear"});
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("engine result "), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "fr.txt")) << "no result file for a failed run";
    EXPECT_EQ(Servo(1), before);
    EXPECT_TRUE(LockFree());
  }
}

// SIGTERM while the parameters are lowered for an excitation: they are
// written back, the sampling is ended and the NC is given back.
TEST_F(EngineToolFr, SigtermDuringTheExcitationRestoresTheParameters) {
  const auto before = Servo(1);
  kyrtest::LineProcess fr(Fr("$1-X", {"--out", (dir_ / "fr.txt").string()}));
  bool lowered = false;
  for (int i = 0; i < 1200 && !lowered && fr.Running(); ++i) {
    lowered = Servo(1)["PGN1"] != before.at("PGN1");
    if (!lowered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(lowered) << "the run lowered PGN1";
  fr.Signal(SIGTERM);
  EXPECT_EQ(fr.Line(), "interrupted");
  EXPECT_EQ(fr.Wait(), 1);
  EXPECT_EQ(Servo(1), before);
  EXPECT_NE(Nctool({"read", "74", "110"}), "1\n") << "no sampling left armed";
  EXPECT_TRUE(LockFree());
}

// The search's settings in ROZ.ini decide how it ends; on X the current
// feedback comes to about three times the gain. Each failed search leaves
// the parameters and the NC lock as they were.
TEST_F(EngineToolFr, TheSearchSettingsDecideItsEnd) {
  const auto before = Servo(1);
  const struct {
    const char* settings;
    const char* output;  // the start of what the tool prints; "" for success
  } cases[] = {
      {"MinAmplitude2.Value=10\n", ""},                                     // the first round passes
      {"VibrationCheckValue=1\n", "engine result 24:"},                     // 2.8 x 0.5 >= 1
      {"MinAmplitude2.Value=100000\n", "engine result 25:"},                  // never enough in 20 rounds
      {"CoefficientOfCurrentFB=10\n", "engine result 26:"},                 // weaker than 10 x 2 x gain, 3 times
      {"MinAmplitude2.Value=301\nInitialMSignalGain=150\n", "engine result 34:"},  // passes with M above 150
      {"DeltaMSignalGain=0\n", "engine result 1:"},                         // no step to rise by
  };
  // A program folder of its own: the engine's libraries linked, ROZ.ini its own.
  const auto program = dir_ / "program";
  std::filesystem::create_directories(program);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KYR_ENGINETOOL_PROGRAM).parent_path()))
    if (entry.path().extension() == ".so") std::filesystem::create_symlink(entry.path(), program / entry.path().filename());
  kyrtest::ScopedEnv program_dir("KYR_PROGRAM_DIR");
  setenv("KYR_PROGRAM_DIR", program.c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    kyrtest::WriteText(program / "ROZ.ini", std::string("[FreqRsps]\n") + c.settings);
    const auto r = kyrtest::RunProcess(Fr("$1-X", {"--out", (dir_ / "fr.txt").string()}));
    if (*c.output == 0) {
      EXPECT_EQ(r.exit_code, 0) << r.output;
    } else {
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.output.substr(0, std::string(c.output).size()), c.output) << r.output;
    }
    EXPECT_EQ(Servo(1), before);
    EXPECT_TRUE(LockFree());
  }
}

// The tandem machine: the pair X2, Z2 of system 2 (serial axes 2, 3); the
// machine's own items follow its description.
class EngineToolFrTandem : public EngineToolFr {
 protected:
  std::string Machine() override {
    const auto file = dir_ / "tandem.ini";
    kyrtest::WriteText(file, kyrtest::ReadText(kyrtest::SourceDir() / "resources/machines/zk5-tandem.ini") + Items());
    return file.string();
  }
  virtual std::string Items() { return ""; }
};

// Either axis of the pair: the result holds the measured axis, "@@", then
// the partner's part; both axes' parameters come back.
TEST_F(EngineToolFrTandem, APairGivesBothAxesAndRestoresBoth) {
  for (const auto& [axis, partner] : std::vector<std::pair<std::string, std::string>>{{"$2-Z2", "$2-X2"},
                                                                                     {"$2-X2", "$2-Z2"}}) {
    SCOPED_TRACE(axis);
    const auto x2 = Servo(2), z2 = Servo(3);
    const auto out = dir_ / "fr.txt";
    const auto r = kyrtest::RunProcess(Fr(axis, {"--out", out.string()}));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto text = kyrtest::ReadText(out);
    const auto split = text.find("\n@@\n");
    ASSERT_NE(split, std::string::npos) << text.substr(0, 300);
    EXPECT_EQ(text.substr(0, 10), "0,631,5,0\n");
    EXPECT_EQ(text.substr(split + 4, 10), "0,631,5,0\n");
    EXPECT_EQ(text.find("\nAxis : " + axis + ";"), 9u) << text.substr(0, 200);
    EXPECT_EQ(text.find("\nAxis : " + partner + ";", split), split + 13) << text.substr(split, 200);
    // The first part: its two header lines, the lines of names and units, 631 rows.
    EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(split), '\n'), 634);
    EXPECT_EQ(Servo(2), x2);
    EXPECT_EQ(Servo(3), z2);
    EXPECT_TRUE(LockFree());
  }
}

// Z2 turns the other way (its CCW setting, item 127.21, is 1): the
// partner's excitation gain is the axis's negated in every round of the
// search (as the engine log shows them), and the partner's part follows.
class EngineToolFrTandemOpposite : public EngineToolFrTandem {
 protected:
  std::string Items() override { return "\n[Items]\n127.21@2.2=int32:1\n"; }
};

TEST_F(EngineToolFrTandemOpposite, ThePartnersGainIsNegated) {
  const auto log = dir_ / "engine.log";
  const auto logged = kyrtest::RunProcess({KYR_ENGINETOOL_PROGRAM, "--ncwire=" + socket_, "--log", log.string(), "fr",
                                           "--axis", "$2-X2", "--out", (dir_ / "fr2.txt").string()});
  ASSERT_EQ(logged.exit_code, 0) << logged.output;
  const std::string text = kyrtest::ReadText(log);
  int lead = 0, partner = 0;
  for (std::size_t at = 0; (at = text.find("lSystemNumber(2), lAxisNumber(", at)) != std::string::npos; ++at) {
    int axis = 0;
    long gain = 0;
    if (std::sscanf(text.c_str() + at, "lSystemNumber(2), lAxisNumber(%d), lMsigGain(%ld)", &axis, &gain) != 2) continue;
    if (axis == 1) {
      EXPECT_GT(gain, 0);
      ++lead;
    } else {
      EXPECT_LT(gain, 0);
      ++partner;
    }
  }
  EXPECT_GE(lead, 1);
  EXPECT_EQ(partner, lead);
  const auto result = kyrtest::ReadText(dir_ / "fr2.txt");
  EXPECT_NE(result.find("\n@@\n0,631,5,0\nAxis : $2-Z2;"), std::string::npos) << result.substr(0, 200);
}

// What the tool refuses before it touches the NC.
TEST_F(EngineToolFr, AnUnknownAxisOrLevelIsRefused) {
  const auto unknown = kyrtest::RunProcess(Fr("$1-Q"));
  EXPECT_EQ(unknown.exit_code, 1) << unknown.output;
  const auto level = kyrtest::RunProcess(Fr("$1-X", {"--level", "6"}));
  EXPECT_EQ(level.exit_code, 2) << level.output;
  // A result file that cannot be made fails before the measurement.
  const auto out = kyrtest::RunProcess(Fr("$1-X", {"--out", (dir_ / "no/such/fr.txt").string()}));
  EXPECT_EQ(out.exit_code, 1) << out.output;
  EXPECT_NE(out.output.find("no/such/fr.txt: No such file or directory"), std::string::npos) << out.output;
  EXPECT_EQ(Nctool({"read", "74", "110"}), "0\n") << "no sampling was ever started";
  EXPECT_TRUE(LockFree());
}

}  // namespace

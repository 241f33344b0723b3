// nctool sample against a kyr-ncsim of the demo machine running as fast as
// it computes: each run hands back its own file, a start trigger waits for
// its event, axes the NC does not have are refused before anything starts.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "testsupport/test_support.h"

namespace {

struct SamplingFile {
  std::uint32_t channels = 0, period = 0, records = 0;
  std::vector<std::uint32_t> words;
};

// The header of a binary sampling file as the NC writes it, and its records.
std::optional<SamplingFile> ReadHeader(const std::string& raw) {
  if (raw.size() < 1250) return std::nullopt;
  auto le = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(raw[at + i])) << (8 * i);
    return v;
  };
  SamplingFile f;
  f.channels = le(82, 2), f.period = le(68, 4);
  if (f.channels == 0 || f.channels > 8 || (raw.size() - 1250) % (8 * f.channels) != 0) return std::nullopt;
  f.records = static_cast<std::uint32_t>((raw.size() - 1250) / (8 * f.channels));
  for (std::uint32_t c = 0; c < f.channels; ++c) f.words.push_back(le(100 + 4 * c, 4));
  return f;
}

class NcToolSample : public testing::Test {
 protected:
  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, namespace_{"KYR_IPC_NAMESPACE"};
  void SetUp() override { chmod(dir_.path().c_str(), 0700); }

  // A kyr-ncsim of the demo machine at `speed`, its file system in a folder of `name`.
  std::unique_ptr<kyrtest::BackgroundProcess> Serve(const std::string& name, const std::string& speed) {
    const std::string socket = (dir_ / (name + ".sock")).string();
    sockets_[name] = socket;
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-sample").c_str(), 1);
    auto nc = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine",
                                 (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(), "--socket", socket,
                                 "--fs", (dir_ / (name + "-fs")).string(), "--discovery-port", "0", "--speed", speed,
                                 "--print-endpoints"},
        "ncwire " + socket + "\n");
    EXPECT_TRUE(nc->ok());
    return nc;
  }
  kyrtest::ProcessResult Run(const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire=" + sockets_[name]});
    return kyrtest::RunProcess(args);
  }
  std::string File(const std::string& name) { return kyrtest::ReadText(dir_ / (name + "-fs/M01/LOG/NCSAMP.BIN")); }

  kyrtest::TempDir dir_;
  std::map<std::string, std::string> sockets_;
};

// Runs of changing channels, periods and buffers one after another while a
// thread keeps a core busy (besides the NC computing as fast as it can):
// every file has the channels, period and records of the run that asked.
TEST_F(NcToolSample, TwoHundredBackToBackRunsEachHandBackTheirOwnFile) {
  const auto nc = Serve("nc", "max");
  std::atomic<bool> busy{true};
  std::thread load([&] {
    volatile std::uint64_t x = 0;
    while (busy) x = x + 1;
  });
  const std::vector<std::pair<std::string, std::uint32_t>> signals = {
      {"pfb", 0x300}, {"vfb", 0x1100}, {"tcmd", 0x2000}, {"pcmd", 0x000}, {"droop", 0x1200}};
  int wrong = 0;
  for (int run = 0; run < 200 && wrong < 5; ++run) {
    const int channels = 1 + run % 4, blocks = 1 + run % 3, period = 1 + run % 2;
    std::vector<std::string> args = {"sample", "--period=" + std::to_string(period), "--blocks=" + std::to_string(blocks)};
    std::vector<std::uint32_t> words;
    for (int c = 0; c < channels; ++c) {
      const auto& [signal, code] = signals[static_cast<std::size_t>((run + c) % 5)];
      const int axis = 1 + (run + c) % 3;
      args.push_back(std::to_string(axis) + ":" + signal);
      words.push_back(0x1000000 + code + static_cast<std::uint32_t>(axis));
    }
    const auto sample = Run("nc", args);
    const std::uint32_t records = 1024u * static_cast<std::uint32_t>(blocks);
    const auto file = ReadHeader(File("nc"));
    const bool right = sample.exit_code == 0 &&
                       sample.output == std::to_string(records) + " records in M01:\\LOG\\NCSAMP.BIN\n" && file &&
                       file->words == words && file->records == records &&
                       file->period == 16u * static_cast<std::uint32_t>(period);  // cycles of 16 ticks
    EXPECT_TRUE(right) << "run " << run << ": " << sample.output
                       << (file ? " file of " + std::to_string(file->channels) + " channels, " +
                                      std::to_string(file->records) + " records"
                                : " no sound file");
    wrong += !right;
  }
  busy = false;
  load.join();
}

// An axis or signal the NC does not have is refused before the NC is
// touched: the previous run's file and state stay.
TEST_F(NcToolSample, AChannelOfAnAxisTheNcDoesNotHaveIsRefused) {
  const auto nc = Serve("nc", "max");
  ASSERT_EQ(Run("nc", {"sample", "4:pfb"}).exit_code, 0);  // B, the fourth serial axis
  const auto before = File("nc");
  for (const char* channel : {"99:pcmd", "5:vfb"}) {
    const auto refused = Run("nc", {"sample", "1:pfb", channel});
    EXPECT_EQ(refused.exit_code, 1) << channel << ": " << refused.output;
    EXPECT_NE(refused.output.find("the NC has no axis"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("1-4"), std::string::npos) << refused.output;
  }
  EXPECT_EQ(Run("nc", {"sample", "1:speed"}).exit_code, 2);
  EXPECT_EQ(Run("nc", {"sample", "1:pfb", "--trigger=sometimes"}).exit_code, 2);
  EXPECT_EQ(Run("nc", {"read", "74", "110"}).output, "3\n");  // item 110: still finished
  EXPECT_TRUE(File("nc") == before);
}

// A trigger that never comes ends in a clear error after the timeout, and
// the NC is not left armed.
TEST_F(NcToolSample, ATriggerThatNeverComesTimesOut) {
  const auto nc = Serve("nc", "max");
  const auto waited = Run("nc", {"sample", "1:pfb", "--trigger=variable:#150=7", "--timeout=1"});
  EXPECT_EQ(waited.exit_code, 1) << waited.output;
  EXPECT_NE(waited.output.find("trigger did not come within 1 s"), std::string::npos) << waited.output;
  EXPECT_EQ(Run("nc", {"read", "74", "110"}).output, "0\n");  // item 110: idle again
}

// SIGTERM or SIGINT while the run waits for its trigger resets the NC's
// sampling, and nctool exits with 128 + the signal, its temporary folder and
// named objects gone with it.
TEST_F(NcToolSample, AStoppedSamplingIsResetAndLeavesNothing) {
  auto nc = Serve("nc", "max");
  std::filesystem::create_directory(dir_ / "tmp");
  kyrtest::ScopedEnv tmpdir{"TMPDIR"};
  setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    kyrtest::LineProcess sample({KYR_NCTOOL_PROGRAM, "--ncwire=" + sockets_["nc"], "sample", "1:pfb",
                                 "--trigger=variable:#150=7", "--timeout=60"});
    bool armed = false;
    for (int i = 0; i < 2000 && !armed; ++i) {
      armed = Run("nc", {"read", "74", "110"}).output == "1\n";
      if (!armed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(armed);
    sample.Signal(signal);
    EXPECT_EQ(sample.Wait(), 128 + signal);
    EXPECT_EQ(Run("nc", {"read", "74", "110"}).output, "0\n");  // item 110: idle again
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "tmp"));
  }
  nc.reset();  // the NC's own modal area goes with it
  std::string left;
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm"))
    if (e.path().filename().string().find(std::getenv("KYR_IPC_NAMESPACE")) != std::string::npos)
      left += e.path().filename().string() + " ";
  EXPECT_EQ(left, "") << "named objects left behind";
}

// A run armed on a PLC device or a common variable starts when it is set,
// and its file is that run's.
TEST_F(NcToolSample, ADeviceOrVariableTriggerStartsTheRunWhenItIsSet) {
  const auto nc = Serve("nc", "max");
  const struct {
    const char* trigger;
    std::vector<std::string> set;  // nctool write of the event
  } kCases[] = {{"--trigger=device:M120", {"write", "1100", "120", "1", "--system=3"}},
                {"--trigger=variable:#120=5", {"write", "1200", "120", "5", "--type=double"}}};
  for (const auto& c : kCases) {
    kyrtest::ProcessResult sample;
    std::thread sampler([&] { sample = Run("nc", {"sample", "2:vfb", "3:pfb", c.trigger, "--timeout=60"}); });
    bool armed = false;
    for (int i = 0; i < 2000 && !armed; ++i) {
      armed = Run("nc", {"read", "74", "110"}).output == "1\n";
      if (!armed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(armed) << c.trigger;
    EXPECT_EQ(Run("nc", c.set).exit_code, 0) << c.trigger;
    sampler.join();
    EXPECT_EQ(sample.exit_code, 0) << c.trigger << ": " << sample.output;
    const auto file = ReadHeader(File("nc"));
    ASSERT_TRUE(file) << c.trigger;
    EXPECT_EQ(file->words, (std::vector<std::uint32_t>{0x1001102, 0x1000303})) << c.trigger;
  }
}

// A sampling armed for a block of a program starts when the program gets
// there; the same program and seed give the same file at the wall clock's
// pace and as fast as the model computes.
TEST_F(NcToolSample, AProgramsBlockTriggerGivesTheSameFileAtEverySpeed) {
  kyrtest::WriteText(dir_ / "O4000", "N10 G91 G01 X0.3 F900\nN20 X-0.3\nN30 Y0.2\nM30\n");
  std::map<std::string, std::string> files;
  for (const std::string speed : {"max", "1"}) {
    const auto nc = Serve(speed, speed);
    ASSERT_EQ(Run(speed, {"put", (dir_ / "O4000").string(), "M01:\\PRG\\USER\\O4000"}).exit_code, 0);
    kyrtest::ProcessResult sample;
    std::thread sampler([&] {
      sample = Run(speed, {"sample", "1:pcmd", "1:pfb", "1:vfb", "1:tcmd", "2:pfb", "--trigger=program:20", "--timeout=60"});
    });
    // The program starts once the sampling waits for its trigger.
    bool armed = false;
    for (int i = 0; i < 2000 && !armed; ++i) {
      armed = Run(speed, {"read", "74", "110"}).output == "1\n";
      if (!armed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(armed);
    const auto run = Run(speed, {"run", "O4000", "--system=1", "--timeout=60"});
    sampler.join();
    EXPECT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(sample.exit_code, 0) << sample.output;
    files[speed] = File(speed);
  }
  const auto header = ReadHeader(files["max"]);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->records, 1024u);
  EXPECT_TRUE(files["max"] == files["1"]) << "the files differ";
}

}  // namespace

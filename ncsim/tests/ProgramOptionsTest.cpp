// kyr-ncsim's command line: the seed of the measurement noise, the speed of
// simulated time, the simulated operator; its stop signal on the largest
// machine a description may give.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data_requests.h"
#include "testsupport/test_support.h"

extern char** environ;

namespace {

std::vector<std::string> Serve(const std::string& seed) {
  return {KYR_NCSIM_PROGRAM, "--machine", (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(),
          "--discovery-port", "0", "--seed", seed, "--print-endpoints"};
}

TEST(NcsimProgram, ASeedOfZeroOrMoreServesAnyOtherIsAUsageError) {
  {
    kyrtest::BackgroundProcess nc(Serve("18446744073"), "ncwire ");
    EXPECT_TRUE(nc.ok());
  }
  for (const char* bad : {"-1", "seven", ""}) {
    SCOPED_TRACE(bad);
    const auto run = kyrtest::RunProcess(Serve(bad));
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find("seed"), std::string::npos) << run.output;
  }
}

// The largest machine: 8 systems of 16 axes and 2 spindles each, 16 PLC axes.
std::string LargestMachine() {
  std::string axes, text = "[Machine]\nFamily=ZK5\n";
  for (int a = 1; a <= 16; ++a) axes += (a > 1 ? "," : "") + std::string("A") + std::to_string(a);
  for (int s = 1; s <= 8; ++s)
    text += "[System" + std::to_string(s) + "]\nAxes=" + axes + "\nSpindles=S" + std::to_string(2 * s - 1) + ",S" +
            std::to_string(2 * s) + "\n";
  text += "[PlcAxes]\nAxes=";
  for (int a = 1; a <= 16; ++a) text += (a > 1 ? "," : "") + std::string("P") + std::to_string(a);
  return text + "\n";
}

TEST(NcsimProgram, AStopSignalEndsItOnTheLargestMachine) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "largest.ini", LargestMachine());
  const std::string machine = (dir / "largest.ini").string();
  const char* argv[] = {KYR_NCSIM_PROGRAM, "--machine", machine.c_str(), "--discovery-port", "0",
                        "--print-endpoints", nullptr};
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  // Serving once it printed its endpoints; then moving for a moment.
  std::string printed;
  char c;
  while (printed.find("ncwire ") == std::string::npos && read(out[0], &c, 1) == 1) printed += c;
  close(out[0]);
  ASSERT_NE(printed.find("ncwire "), std::string::npos) << printed;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  // A hang shows as a process still there long after the signal (the bound
  // is generous: the answer comes within a second).
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "kyr-ncsim did not answer SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(NcsimProgram, ASpeedFactorOrMaxServesAnythingElseIsAUsageError) {
  for (const char* good : {"max", "20", "0.5"}) {
    auto args = Serve("1");
    args.insert(args.end() - 1, {"--speed", good});
    kyrtest::BackgroundProcess nc(args, "ncwire ");
    EXPECT_TRUE(nc.ok()) << good;
  }
  for (const char* bad : {"0", "fast", "2000", "-1", ""}) {
    SCOPED_TRACE(bad);
    auto args = Serve("1");
    args.insert(args.end() - 1, {"--speed", bad});
    const auto run = kyrtest::RunProcess(args);
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find("--speed"), std::string::npos) << run.output;
  }
}

// A connection to kyr-ncsim's socket that sends one request at a time.
class Wire {
 public:
  explicit Wire(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Wire() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return connected_; }
  ncwire::Answer Send(const ncwire::Request& q) {
    if (!ncwire::WriteFrame(fd_, ncwire::EncodeRequest(q))) return {};
    const auto frame = ncwire::ReadFrame(fd_, 10000);
    return frame ? ncwire::DecodeAnswer(*frame).value_or(ncwire::Answer{}) : ncwire::Answer{};
  }
  std::int32_t Write(ncsim::layout::Row row, std::uint32_t system, std::int32_t value) {
    std::vector<std::uint8_t> data(4);
    ncwire::WriteU32(data.data(), static_cast<std::uint32_t>(value));
    return Send(ncsimtest::DataRequest(514, ncsimtest::Address(system), row, 0, 3, data)).result;
  }
  std::optional<std::int32_t> Read(ncsim::layout::Row row, std::uint32_t system) {
    const auto a = Send(ncsimtest::DataRequest(513, ncsimtest::Address(system), row, 0, 3, std::vector<std::uint8_t>(4)));
    if (a.result != 0 || a.blocks.empty() || a.blocks[0].bytes.size() < 4) return std::nullopt;
    return static_cast<std::int32_t>(ncwire::ReadU32(a.blocks[0].bytes.data()));
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// With --operator the engine's start of a program (the start word, item 37,
// written 0) gets its cycle start: system 1 runs (no program is selected,
// so the run ends at once) and its start word reads 1, then 2.
// Waiting for it without --operator is the in-process test's (ProgramTest).
TEST(NcsimProgram, WithTheOperatorTheEnginesStartOfAProgramGetsItsCycleStart) {
  auto args = Serve("1");
  args.insert(args.end() - 1, {"--speed", "max", "--operator"});
  kyrtest::LineProcess nc(args);
  std::string line;
  while (!(line = nc.Line()).empty() && line.rfind("ncwire ", 0) != 0) {
  }
  ASSERT_EQ(line.rfind("ncwire ", 0), 0u) << line;
  Wire wire(line.substr(7));
  ASSERT_TRUE(wire.connected());
  const ncsim::layout::Row kTargetAxis{74, 76}, kStartWord{74, 75};
  ASSERT_EQ(wire.Write(kTargetAxis, 0, 1), 0);
  ASSERT_EQ(wire.Write(kStartWord, 1, 0), 0);
  // Simulated time runs as fast as the model computes: the second passes
  // within moments; the bound only ends a hang.
  std::optional<std::int32_t> started;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((started = wire.Read(kStartWord, 1)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(started == 1 || started == 2) << (started ? std::to_string(*started) : "no answer");
}

}  // namespace

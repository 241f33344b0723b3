// kyr-ncsim's command line: the seed of the measurement noise, the speed of
// simulated time; its stop signal on the largest machine a description may give.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

}  // namespace

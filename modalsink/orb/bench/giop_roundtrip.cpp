// Two-way modalGetConfig calls on loopback, 10,000 per iteration: our stub
// against our adapter (modalctl serve), against omniORB's servant, and
// omniORB's client against ours, each over omniORB's client against
// omniORB's servant of the same IDL in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "median_reporter.h"
#include "modalorb/client.h"
#include "modalorb/ncmodal.h"

// main passes RunInRounds a callback that starts one server process of each kind and keeps them in
// g_ours and g_omni. Each benchmark goes through Run, which pairs a client function with one of
// these servers, and a client answers seconds, or -1 on failure. Run hands those seconds to the
// benchmark library as the measured time. Once the rounds are over both servers are stopped, and
// the ratios are printed only if the rounds succeeded.
extern char** environ;

namespace {

constexpr int kCalls = 10000;

struct Server {
  pid_t pid = -1;
  std::string ior;
};

// Starts a server whose first output line is "ior IOR"; stopped by its PID.
Server Start(std::vector<std::string> argv) {
  // The caller gets an empty ior when the pipe fails or the first line lacks the "ior " prefix.
  Server s;
  int out[2];
  if (::pipe(out) != 0) return s;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> args;
  // The pointers refer to argv's own strings, so argv must stay unchanged until posix_spawn has
  // returned; the list has to end with a null.
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn(&s.pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  FILE* f = ::fdopen(out[0], "r");
  char line[4096];
  if (f && std::fgets(line, sizeof line, f)) {
    std::string text = line;
    // The line end is found from the start of the line, so the 4 prefix characters come off the
    // length: in "ior IOR:00\n" it is at 10, and 6 characters are taken.
    if (text.starts_with("ior ")) s.ior = text.substr(4, text.find_first_of("\r\n") - 4);
  }
  // The rest of the output (each call's line) is read and dropped so the server never blocks.
  if (f) std::thread([f] {
      // The detached thread owns f from here on and closes it at end of output.
      char drop[4096];
      while (std::fgets(drop, sizeof drop, f)) {}
      std::fclose(f);
    }).detach();
  return s;
}

void Stop(Server& s) {
  // kill would take 0 or -1 as a group of processes, so a server that was not started must not get
  // that far.
  if (s.pid <= 0) return;
  ::kill(s.pid, SIGTERM);
  ::waitpid(s.pid, nullptr, 0);
  s.pid = -1;
}

std::uint16_t FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  // The port stays 0, so bind lets the system pick one and getsockname reads it back.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

Server g_ours, g_omni;

// Seconds of n calls by omniORB's client, as it times them itself.
double OmniClient(const std::string& ior) {
  std::string command = std::string(KYR_OMNI_PEER) + " bench '" + ior + "' " + std::to_string(kCalls);
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return -1;
  long long ns = -1;
  if (std::fscanf(p, "ns %lld", &ns) != 1) ns = -1;
  ::pclose(p);
  // Nanoseconds to seconds: 2500000000 gives 2.5.
  return ns < 0 ? -1 : static_cast<double>(ns) * 1e-9;
}

double OurClient(const std::string& ior) {
  Environment env;
  ncModal stub(modalorb::string_to_object(ior, env));
  std::int32_t count_set = 0, area = 0;
  // One call before the clock starts keeps the first call's set-up out of the measured time.
  stub.modalGetConfig(1, 0, 0, count_set, area, env);
  auto begin = std::chrono::steady_clock::now();
  // The first failed call ends the loop, and the partial time is then dropped for -1.
  for (int i = 0; i < kCalls && !env.failed(); ++i) stub.modalGetConfig(i, 0, 0, count_set, area, env);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return env.failed() ? -1 : s;
}

void Run(benchmark::State& state, double (*client)(const std::string&), const Server& server) {
  for (auto _ : state) {
    double s = client(server.ior);
    if (s < 0) {
      state.SkipWithError("the calls failed");
      return;
    }
    state.SetIterationTime(s);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_OmniToOmni(benchmark::State& state) { Run(state, OmniClient, g_omni); }
void BM_OursToOurs(benchmark::State& state) { Run(state, OurClient, g_ours); }
void BM_OursToOmni(benchmark::State& state) { Run(state, OurClient, g_omni); }
void BM_OmniToOurs(benchmark::State& state) { Run(state, OmniClient, g_ours); }

// With manual time only what Run reports counts, so starting omniORB's client process is left out.
BENCHMARK(BM_OmniToOmni)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursToOurs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursToOmni)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OmniToOurs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter reporter;
  bool ok = benchsupport::RunInRounds(argc, argv, &reporter, [] {
    g_ours = Start({KYR_MODALCTL, "serve", "--port", std::to_string(FreePort()), "--host", "127.0.0.1",
                    "--listen", "127.0.0.1"});
    g_omni = Start({KYR_OMNI_PEER, "serve", "-ORBendPoint", "giop:tcp:127.0.0.1:" + std::to_string(FreePort()),
                    "-ORBmaxGIOPVersion", "1.0"});
  });
  // Stopping comes before the check of ok, so a failed run ends its servers too.
  Stop(g_ours);
  Stop(g_omni);
  modalorb::CloseClientConnections();
  if (!ok) return 2;
  reporter.PrintRatio("ours against ours (target at most 1.5)", "BM_OursToOurs", "BM_OmniToOmni");
  reporter.PrintRatio("our stub against omniORB's servant", "BM_OursToOmni", "BM_OmniToOmni");
  reporter.PrintRatio("omniORB's client against our adapter", "BM_OmniToOurs", "BM_OmniToOmni");
  return 0;
}

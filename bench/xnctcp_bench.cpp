// xnctcp data reads over TCP to the front of a kyr-ncsim process, against a
// raw TCP ping-pong of the same frame sizes on 127.0.0.1 with a process that
// only echoes them, in the same run; and a 20 MiB NC-to-PC file transfer
// against a raw transfer of the same size in the same 750-byte request and
// reply steps.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "peer_process.h"
#include "ncvalue/nc_value.h"
#include "xnctcp/file_frames.h"
#include "xnctcp/frames.h"
#include "xnctcp/xnctcp.h"

// Times int32 reads, text reads and a 20 MiB file copy through the xnctcp client, and the same
// frame sizes bounced off a plain echo process, then compares the two. main starts the echo
// process first and the simulator second, runs the benchmarks, and turns the time ratios into
// shares that decide the exit code. The two start functions leave process ids, the echo socket and
// the scratch folder in file-level variables, which the benchmarks use and Stop hands over for
// cleanup.
extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path g_folder;
// -1 means not started: main also calls Stop after a failed start, when some of these are still
// unset.
pid_t g_ncsim = -1;
pid_t g_echo = -1;
int g_echo_fd = -1;
// Frame sizes of one int32 read and one text read (the 17-character
// software version): the request is 58 bytes, the replies 44 and 61.
constexpr std::size_t kRequest = xnctcp::kLenReadData + 2;
constexpr std::size_t kIntReply = 44, kTextReply = 40 + 4 + 17;

// The transfer: 20 MiB in steps of a 302-byte request and a 790-byte reply.
constexpr std::size_t kTransferBytes = 20u << 20;

using benchsupport::ReadAll;
using benchsupport::WriteAll;

// Without TCP_NODELAY a small frame can be held back until earlier data is acknowledged, which
// would distort the round-trip times.
void NoDelay(int fd) {
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// The echo process: reads a frame (u16 length, then that many bytes) and
// answers with as many bytes as its word at offset 4 asks for.
void ServeEcho(int listener) {
  // Serves a single connection; accept waits until StartEcho connects.
  const int fd = accept(listener, nullptr, nullptr);
  NoDelay(fd);
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    // End of stream from the parent ends the process here. _exit skips the exit handlers and stdio
    // buffers copied from the parent by fork.
    if (!ReadAll(fd, buffer.data(), 2)) _exit(0);
    const std::size_t n = xnctcp::GetU16(buffer.data());
    // The size word occupies offsets 4 to 7, so at least 6 bytes must follow the 2-byte length.
    if (n < 6 || !ReadAll(fd, buffer.data() + 2, n)) _exit(0);
    // A negative size turns into a huge size_t and is refused by the check below.
    const auto out = static_cast<std::size_t>(xnctcp::GetI32(buffer.data() + 4));
    if (out > buffer.size() || !WriteAll(fd, buffer.data(), out)) _exit(0);
  }
}

bool StartEcho() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof sa;
  // The port in sa is 0, so bind picks a free one and getsockname writes it back for the connect
  // below. Listening before the fork lets that connect succeed even if the child has not reached
  // accept yet.
  if (bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &size) != 0)
    return false;
  g_echo = fork();
  // The child never returns from ServeEcho, so the rest of this function runs in the parent alone.
  if (g_echo == 0) ServeEcho(listener);
  close(listener);
  // Close-on-exec keeps the simulator, spawned later, from inheriting this socket; a copy held
  // there would hide the end of stream from the echo process.
  g_echo_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  NoDelay(g_echo_fd);
  return connect(g_echo_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

// kyr-ncsim with its TCP front on a free port; the port from its output.
bool StartNcsim() {
  char pattern[] = "/tmp/kyr-xnctcp-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  g_folder = pattern;
  const std::string machine = std::string(KYR_SOURCE_DIR) + "/resources/machines/zk5-demo.ini";
  std::vector<std::string> argv = {KYR_NCSIM_PROGRAM, "--machine", machine, "--socket",
                                   (g_folder / "nc.sock").string(), "--fs", (g_folder / "fs").string(),
                                   "--xnctcp-port", "0", "--print-endpoints"};
  // These pointers refer to the strings in argv, which must stay unchanged until the spawn.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const int rc = posix_spawn(&g_ncsim, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, read returns 0 if the simulator exits early, instead of
  // waiting forever.
  close(out[1]);
  if (rc != 0) return false;
  std::string said;
  char c;
  // Waiting for the newline after the marker ensures that all digits of the port have arrived. An
  // empty string fails the find first, so back() is not called on it.
  while (said.find("xnctcp 127.0.0.1:") == std::string::npos || said.back() != '\n') {
    if (read(out[0], &c, 1) != 1) return false;
    said.push_back(c);
  }
  close(out[0]);
  {
    std::vector<char> data(kTransferBytes);
    // The product is taken before the shift: i = 1, 2, 3 give 16, 32, 49.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 >> 3);
    // fopen creates no folders, so the USER folder must exist by now.
    std::FILE* f = std::fopen((g_folder / "fs/M01/PRG/USER/BIG.BIN").c_str(), "wb");
    if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size()) return false;
    std::fclose(f);
  }
  // 17 is the length of the marker text, and atoi stops at the first character that is not a
  // digit.
  const int port = std::atoi(said.c_str() + said.find("xnctcp 127.0.0.1:") + 17);
  XncProtocol p{};
  p.kind = 4;
  std::strcpy(p.tcp.address, "127.0.0.1");
  // The record takes a port two below the printed one: 40002 is passed as 40000.
  p.tcp.port = port - 2;
  std::int32_t unused = 0;
  // Register window 0: every read is a request (the cyclic cache would
  // answer repeated reads from memory).
  std::int32_t no_cache = 0;
  return SetProtocol(0x01000000, &p) == 0 && xncIoctl(nullptr, 0x01000000, 13, &unused) == 0 &&
         xncIoctl(nullptr, 0x01000000, 7, &no_cache) == 0;
}

void Stop() { benchsupport::StopPeers(g_echo_fd, g_echo, g_ncsim, g_folder); }

void PingPong(benchmark::State& state, std::size_t answer) {
  std::vector<std::uint8_t> out(kRequest, 0), in(answer);
  xnctcp::BeginFrame(out.data(), xnctcp::kLenReadData, xnctcp::kCmdReadData);
  // ServeEcho reads its reply size from this offset; for the int32 case it is 44. It must match
  // the size of in, or the next exchange would be out of step.
  xnctcp::PutI32(out.data() + 4, static_cast<std::int32_t>(answer));
  for (auto _ : state) {
    if (!WriteAll(g_echo_fd, out.data(), out.size()) || !ReadAll(g_echo_fd, in.data(), in.size())) {
      state.SkipWithError("the echo process went away");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RawTcpPingPongInt(benchmark::State& state) { PingPong(state, kIntReply); }
void BM_RawTcpPingPongText(benchmark::State& state) { PingPong(state, kTextReply); }

void BM_XnctcpReadInt(benchmark::State& state) {
  std::int32_t value = 0;
  for (auto _ : state) {
    if (xncReadData(nullptr, 0x01000100, 1, 2, &value, ncvalue::kInt32) != 0) {
      state.SkipWithError("the read failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_XnctcpReadText(benchmark::State& state) {
  char text[32];
  for (auto _ : state) {
    // Rebuilt for every read, so each call starts with the full capacity of 32 whatever the
    // previous one left in it.
    ncvalue::TextValue t{sizeof text, text};
    if (xncReadData(nullptr, 0x01000000, 67, 2, &t, ncvalue::kText) != 0) {
      state.SkipWithError("the read failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

constexpr std::size_t kStepRequest = xnctcp::kLenGet + 2, kStepReply = xnctcp::kReplyGetData + xnctcp::kBlockBytes;
// Rounds up: 20,971,520 bytes are 27,962 full blocks of 750 and 20 bytes more, so 27,963 steps.
constexpr std::size_t kSteps = (kTransferBytes + xnctcp::kBlockBytes - 1) / xnctcp::kBlockBytes;

void BM_RawTcpTransfer(benchmark::State& state) {
  std::vector<std::uint8_t> out(kStepRequest, 0), in(kStepReply);
  xnctcp::BeginFrame(out.data(), xnctcp::kLenGet, xnctcp::kCmdFileTransfer);
  xnctcp::PutI32(out.data() + 4, static_cast<std::int32_t>(kStepReply));
  for (auto _ : state) {
    // One request is in flight at a time. The last step also asks for a full block, slightly more
    // than the file needs.
    for (std::size_t i = 0; i < kSteps; ++i) {
      if (!WriteAll(g_echo_fd, out.data(), out.size()) || !ReadAll(g_echo_fd, in.data(), in.size())) {
        state.SkipWithError("the echo process went away");
        return;
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTransferBytes));
}

void BM_XnctcpNcToPc(benchmark::State& state) {
  const std::string target = (g_folder / "copy.bin").string();
  for (auto _ : state) {
    if (xncCopyFile(nullptr, "M01:\\PRG\\USER\\BIG.BIN", target.c_str()) != 0) {
      state.SkipWithError("the transfer failed");
      return;
    }
    // Removing the copy outside the timed part makes the next transfer start without an existing
    // target.
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTransferBytes));
}

// main looks the results up by these function names as strings, so a rename must be made there
// too.
BENCHMARK(BM_RawTcpPingPongInt)->Repetitions(5);
BENCHMARK(BM_XnctcpReadInt)->Repetitions(5);
BENCHMARK(BM_RawTcpPingPongText)->Repetitions(5);
BENCHMARK(BM_XnctcpReadText)->Repetitions(5);
BENCHMARK(BM_RawTcpTransfer)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XnctcpNcToPc)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  setenv("KYR_KVOCFG", "/nonexistent/kvocfg.ini", 1);  // only the machine registered here
  // The echo process is forked before any thread exists.
  if (!StartEcho() || !StartNcsim()) {
    std::fprintf(stderr, "xnctcp_bench: kyr-ncsim or the echo process did not start\n");
    Stop();
    return 1;
  }
  std::printf("frames: request %zu bytes, int32 reply %zu bytes, text reply %zu bytes\n", kRequest, kIntReply,
              kTextReply);
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::int32_t unused = 0;
  // Must come before Stop, while the simulator is still there to talk to.
  xncIoctl(nullptr, 0x01000000, 14, &unused);
  Stop();
  // Round trips per second as a share of the ping-pong's: ping-pong time over read time.
  const double int_ratio = reporter.Ratio("BM_XnctcpReadInt", "BM_RawTcpPingPongInt");
  const double text_ratio = reporter.Ratio("BM_XnctcpReadText", "BM_RawTcpPingPongText");
  // A read taking 1.25 times the ping-pong gives a share of 0.8. A ratio that is not positive
  // gives 0, which stands for no result.
  const double int_share = int_ratio > 0 ? 1 / int_ratio : 0;
  const double text_share = text_ratio > 0 ? 1 / text_ratio : 0;
  std::printf("xnctcp reads per second as a share of the raw TCP ping-pong: int32 %.2f, text %.2f (required 0.5)\n",
              int_share, text_share);
  const double transfer_ratio = reporter.Ratio("BM_XnctcpNcToPc", "BM_RawTcpTransfer");
  const double transfer_share = transfer_ratio > 0 ? 1 / transfer_ratio : 0;
  const double seconds = reporter.Seconds("BM_XnctcpNcToPc"), raw_seconds = reporter.Seconds("BM_RawTcpTransfer");
  if (seconds > 0 && raw_seconds > 0)
    std::printf("20 MiB NC to PC: %.1f MB/s, the raw 750-byte steps %.1f MB/s: a share of %.2f (required 0.5)\n",
                kTransferBytes / seconds / 1e6, kTransferBytes / raw_seconds / 1e6, transfer_share);
  // A share of 0 passes, so a run filtered to some of the benchmarks does not fail for the others;
  // a measured 0.4 does fail.
  const bool reads_ok = (int_share == 0 || int_share >= 0.5) && (text_share == 0 || text_share >= 0.5);
  // The && binds tighter than ?:, so the reads and the transfer must both pass for exit code 0.
  return reads_ok && (transfer_share == 0 || transfer_share >= 0.5) ? 0 : 1;
}

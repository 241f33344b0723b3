// NCLINK32 item reads through NCWIRE to a kyr-ncsim process, against a raw
// Unix-socket ping-pong of the same frame sizes with a process that only
// echoes them, in the same run.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kvo/kvocfg.h"
#include "kvo/ncwire.h"
#include "kvo/ncwire_frame.h"
#include "median_reporter.h"
#include "peer_process.h"
#include "nclink/nclink32.h"
#include "ncsim/model.h"


namespace {

namespace fs = std::filesystem;

fs::path g_folder;
// The -1 values here and below mean "not started". StopPeers skips such a descriptor or process,
// so Stop can run after a Start that gave up at any step.
pid_t g_ncsim = -1;
pid_t g_echo = -1;
int g_echo_fd = -1;
// Frame sizes of one int32 read and one text read (of 32 bytes), as NCWIRE
// sends and the NC answers them.
std::size_t g_int_request = 0, g_int_answer = 0, g_text_request = 0, g_text_answer = 0;

int Connect(const fs::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // At most size - 1 bytes are copied, so the zeroed last byte still ends the string; a longer
  // path would be cut.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Up to 200 tries, 10 ms apart, give the peer about two seconds to bind and listen. Callers need
  // no other signal that a process just started is ready.
  for (int i = 0; i < 200; ++i) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    usleep(10000);
  }
  close(fd);
  return -1;
}

using benchsupport::ReadAll;
using benchsupport::WriteAll;

// The echo process: reads a u32 request size and a u32 answer size, then
// that many request bytes, and answers with that many bytes.
void ServeEcho(const fs::path& path) {
  // Runs in the forked child and never returns: every way out is _exit, which skips the exit
  // handlers and stdio buffers copied from the parent.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 1) != 0) _exit(1);
  // One connection is served for the whole run. When the parent closes it, the next ReadAll fails
  // and the process ends.
  const int fd = accept(listener, nullptr, nullptr);
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    std::uint8_t head[8];
    if (!ReadAll(fd, head, 8)) _exit(0);
    // The request size counts these 8 header bytes, so only in - 8 remain to be read. For a
    // request of 40 and an answer of 24, the loop reads 8, then 32, and sends 24 bytes of whatever
    // the buffer holds, since only the length matters.
    const std::uint32_t in = ncwire::ReadU32(head), out = ncwire::ReadU32(head + 4);
    if (in > buffer.size() || out > buffer.size() || !ReadAll(fd, buffer.data(), in - 8) ||
        !WriteAll(fd, buffer.data(), out))
      _exit(0);
  }
}

// Records the sizes of the frames one read exchanges, with a model of the
// same machine in this process.
void MeasureFrames(ncsim::Model& model, std::int32_t type, std::size_t* request, std::size_t* answer) {
  // While the handler is set, it answers the read in this process and notes both frame sizes. If a
  // read exchanges several frames, the last one's sizes stay.
  ncwire::SetInProcessHandler([&](std::span<const std::uint8_t> frame) {
    *request = frame.size();
    auto back = model.HandleFrame(frame);
    *answer = back.size();
    return back;
  });
  char text[32];
  nclink::BytesItem item{sizeof text, text};
  std::int32_t value;
  // Type 3 picks the int32 read, any other value the text read. The arguments must stay the same
  // as in BM_NclinkReadInt and BM_NclinkReadText, or the ping-pong would carry other sizes than
  // the reads it is compared with.
  if (type == 3) kvoGetData(0, 0x01000100, 1, 2, 0, &value, 3);
  else kvoGetData(0, 0x01000000, 67, 2, 0, &item, 16);
  // The handler refers to this call's parameters, so it has to be removed before they go out of
  // scope; later reads then go to the kyr-ncsim process.
  ncwire::SetInProcessHandler({});
}

bool Start() {
  char pattern[] = "/tmp/kyr-nclink-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  g_folder = pattern;
  const std::string socket = (g_folder / "nc.sock").string();
  const std::string machine = std::string(KYR_SOURCE_DIR) + "/resources/machines/zk5-demo.ini";
  g_ncsim = benchsupport::StartNcsim(KYR_NCSIM_PROGRAM, KYR_SOURCE_DIR, g_folder, socket);
  if (g_ncsim < 0) return false;
  const std::string config = (g_folder / "kvocfg.ini").string();
  std::FILE* f = std::fopen(config.c_str(), "w");
  std::fprintf(f, "[System]\nNcWire=%s\n[Machine01]\nName=M01:\nKind=3\nIP=127.0.0.1\n", socket.c_str());
  std::fclose(f);
  setenv("KYR_KVOCFG", config.c_str(), 1);
  kvocfgReload();
  const int probe = Connect(socket);  // wait until kyr-ncsim listens
  if (probe < 0) return false;
  close(probe);

  const fs::path echo = g_folder / "echo.sock";
  g_echo = fork();
  if (g_echo == 0) ServeEcho(echo);
  g_echo_fd = Connect(echo);
  auto description = ncsim::LoadDescription(machine, nullptr);
  if (!description) return false;
  // The model gets a file system folder of its own, apart from the "fs" folder that the running
  // kyr-ncsim uses.
  ncsim::Model model(std::move(*description), g_folder / "measure-fs");
  MeasureFrames(model, 3, &g_int_request, &g_int_answer);
  MeasureFrames(model, 16, &g_text_request, &g_text_answer);
  // A request must be longer than its 8-byte header for the echo process to have a remainder to
  // read.
  return g_echo_fd >= 0 && g_int_request > 8 && g_text_answer > 8;
}

void Stop() { benchsupport::StopPeers(g_echo_fd, g_echo, g_ncsim, g_folder); }

void PingPong(benchmark::State& state, std::size_t request, std::size_t answer) {
  std::vector<std::uint8_t> out(request, 0x5a), in(answer);
  // The two sizes overwrite the first 8 filler bytes, so the bytes on the wire still add up to
  // exactly the request size.
  ncwire::WriteU32(out.data(), static_cast<std::uint32_t>(request));
  ncwire::WriteU32(out.data() + 4, static_cast<std::uint32_t>(answer));
  for (auto _ : state) {
    if (!WriteAll(g_echo_fd, out.data(), out.size()) || !ReadAll(g_echo_fd, in.data(), in.size())) {
      state.SkipWithError("the echo process went away");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RawPingPongInt(benchmark::State& state) { PingPong(state, g_int_request, g_int_answer); }
void BM_RawPingPongText(benchmark::State& state) { PingPong(state, g_text_request, g_text_answer); }

void BM_NclinkReadInt(benchmark::State& state) {
  std::int32_t value = 0;
  for (auto _ : state) {
    if (kvoGetData(0, 0x01000100, 1, 2, 0, &value, 3) != 0) {
      state.SkipWithError("the read failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NclinkReadText(benchmark::State& state) {
  char text[32];
  for (auto _ : state) {
    nclink::BytesItem item{sizeof text, text};
    if (kvoGetData(0, 0x01000000, 67, 2, 0, &item, 16) != 0) {
      state.SkipWithError("the read failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// A repetition count set on the benchmark takes precedence over --benchmark_repetitions, so these
// cases run five rounds whatever the command line says.
BENCHMARK(BM_RawPingPongInt)->Repetitions(5);
BENCHMARK(BM_NclinkReadInt)->Repetitions(5);
BENCHMARK(BM_RawPingPongText)->Repetitions(5);
BENCHMARK(BM_NclinkReadText)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  // Arguments are checked before Start, so a rejected command line leaves no process or folder
  // behind.
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  if (!Start()) {
    std::fprintf(stderr, "nclink_bench: kyr-ncsim or the echo process did not start\n");
    Stop();
    return 1;
  }
  std::printf("frames: int32 read %zu + %zu bytes, text read %zu + %zu bytes\n", g_int_request, g_int_answer,
              g_text_request, g_text_answer);
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The peers can go before the results are worked out, because the reporter already holds the
  // times of every round.
  Stop();
  // Reads per second as a share of the ping-pong's: ping-pong time over read time.
  const double int_ratio = reporter.Ratio("BM_NclinkReadInt", "BM_RawPingPongInt");
  const double text_ratio = reporter.Ratio("BM_NclinkReadText", "BM_RawPingPongText");
  // Ratio gives read time over ping-pong time, and the share is its inverse. A read of 20 us
  // against a ping-pong of 12 us gives 1.667 and a share of 0.60, which passes; 30 us gives 2.5
  // and 0.40, which makes the program return 1.
  const double int_share = int_ratio > 0 ? 1 / int_ratio : 0;
  const double text_share = text_ratio > 0 ? 1 / text_ratio : 0;
  std::printf("NCLINK32 reads per second as a share of the raw ping-pong: int32 %.2f, text %.2f (required 0.5)\n",
              int_share, text_share);
  if (int_share == 0 || text_share == 0) return 0;  // filtered run
  return int_share >= 0.5 && text_share >= 0.5 ? 0 : 1;
}

// kyr-ncsim: the simulated NC as a process. It serves the model of one
// machine description until SIGTERM, SIGINT or SIGHUP ends it cleanly.

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "cli/command_line.h"
#include "ncsim/clock_driver.h"
#include "ncsim/description.h"
#include "ncsim/discovery.h"
#include "kvo/modal_area.h"
#include "ncsim/model.h"
#include "ncsim/tcp_front.h"
#include "ncsim/wire_server.h"
#include "platform/leftovers.h"

namespace fs = std::filesystem;

namespace {

// A new private folder (0700) for the socket and the NC file system, marked
// with its owner; the folders there of simulators that were killed go first.
std::optional<fs::path> MakePrivateFolder() {
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  if (!base || !*base) base = std::getenv("TMPDIR");
  if (!base || !*base) base = "/tmp";
  platform::SweepAbandonedFolders(base, "kyr-ncsim-");
  std::string pattern = (fs::path(base) / "kyr-ncsim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return std::nullopt;
  platform::MarkFolderOwner(pattern);
  return fs::path(pattern);
}

// A socket given on the command line must lie in a folder of this user that
// nobody else can write to.
bool IsPrivateFolder(const fs::path& folder) {
  struct stat st{};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 022) == 0;
}

// A discovery port: the option, else the environment, else the default.
std::optional<std::uint16_t> DiscoveryPort(const cli::CommandLine& line, const char* option, const char* variable,
                                           std::uint16_t fallback) {
  if (line.Has(option)) {
    const auto port = line.Integer(option, fallback, 0, 65535);
    if (!port) return std::nullopt;
    return static_cast<std::uint16_t>(*port);
  }
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return fallback;
  const auto port = cli::ParseInteger(text, 1, 65535);
  return port ? static_cast<std::uint16_t>(*port) : fallback;
}

// Starts the discovery answer. A port given on the command line must be
// served; a taken default port (another kyr-ncsim answers there) only costs
// the answer, and kyr-ncsim says so.
bool StartDiscovery(const cli::CommandLine& line, ncsim::DiscoveryResponder& discovery, std::uint16_t port,
                    std::uint16_t reply_port, std::string* error) {
  if (discovery.Start(port, reply_port, error)) return true;
  if (line.Has("discovery-port")) return false;
  std::fprintf(stderr, "kyr-ncsim: serving without the discovery answer: %s\n", error->c_str());
  error->clear();
  return true;
}

int Run(int argc, char** argv) {
  // Signals are taken by sigwait below, never by a serving thread; blocked
  // from the start, so that a stop that comes early still finds the clean-up
  // of the private folder and the named objects.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);

  cli::CommandLine line(
      {"kyr-ncsim", "kyr-ncsim --machine FILE [--socket PATH] [--fs DIR] [--xnctcp-port PORT] [--discovery-port PORT]\n"
       "          [--discovery-reply-port PORT] [--seed N] [--speed FACTOR|max] [--operator] [--print-endpoints]",
       "Serves the simulated NC of the machine description FILE until SIGTERM, SIGINT or SIGHUP. Its NCWIRE front is a\n"
       "Unix socket: PATH, or \"ncwire\" in a new private folder. The NC file system (drive M01:) is the folder\n"
       "DIR, or a folder beside the socket that is removed at the end; files of the description are written\n"
       "into it unless a file of that name exists. With --print-endpoints one line per front is printed once\n"
       "it is ready: \"ncwire PATH\", with --xnctcp-port the TCP front of the YQ30 protocol on 127.0.0.1\n"
       "(0: a free port) as \"xnctcp 127.0.0.1:PORT\", and \"discovery 127.0.0.1:PORT\". The discovery answer\n"
       "listens on UDP 127.0.0.1 only and answers only this machine; its ports default to KYR_DISCOVERY_QUERY_PORT\n"
       "and KYR_DISCOVERY_REPLY_PORT, else 43815 and 43816. When the default query port is taken, kyr-ncsim\n"
       "serves without the discovery answer and says so. --seed seeds the machine's measurement noise (default 1):\n"
       "the same description, programs and seed give the same samples. --speed runs simulated time FACTOR times\n"
       "the wall clock (default 1), or with max as fast as the model computes, each request served between two\n"
       "steps of the model; counters, sampling periods, the machine's motion, the NC's calendar and the times of\n"
       "the files it writes are all in simulated time. With --operator a simulated operator gives the cycle start\n"
       "the NC waits for (the engine's start of a program or of an excitation that leaves it to the operator) one\n"
       "simulated second after the NC began to wait, as a write of 0 to the cycle-start item would; without it\n"
       "the NC waits until somebody gives it.\n"
       "Every folder and named object it made is removed when it ends.",
       {{"XDG_RUNTIME_DIR", "where the private folder is made (else $TMPDIR, else /tmp)"},
        {"TMPDIR", "where the private folder is made when XDG_RUNTIME_DIR is not set"},
        {"KYR_DISCOVERY_QUERY_PORT", "the UDP port of the discovery answer (default 43815)"},
        {"KYR_DISCOVERY_REPLY_PORT", "the TCP port the discovery answers go to (default 43816)"},
        {"KYR_IPC_NAMESPACE", "prefix of its named shared objects (the modal data area)"}}},
      {{"machine", "FILE", "the machine description (resources/machines/*.ini)"},
       {"socket", "PATH", "the socket of the NCWIRE front (its folder must be private to this user)"},
       {"fs", "DIR", "the folder of the NC file system"},
       {"xnctcp-port", "PORT", "serve the YQ30 TCP protocol on 127.0.0.1:PORT (0: a free port)"},
       {"discovery-port", "PORT", "UDP port of the discovery answer on 127.0.0.1 (0: a free port)"},
       {"discovery-reply-port", "PORT", "TCP port the discovery answers are sent to"},
       {"seed", "N", "seed of the measurement noise, 0 or more (default 1)"},
       {"speed", "FACTOR", "simulated seconds per second of wall time, 0.01-1000, or max (default 1)"},
       {"operator", "", "give the cycle start the NC waits for, one simulated second after it began to wait"},
       {"print-endpoints", "", "print one line per front once it is ready"}});
  if (auto rc = line.Parse(argc, argv)) return *rc;
  if (!line.Positionals().empty()) return line.UsageError("unexpected argument \"" + line.Positionals()[0] + "\"");
  const auto machine = line.Value("machine");
  if (!machine) return line.UsageError("--machine FILE is required");

  const auto seed = line.Integer("seed", 1, 0, std::numeric_limits<long long>::max());
  if (!seed) return cli::kExitUsage;

  // 0 stands for max: as fast as the model computes.
  double speed = 1;
  if (const auto text = line.Value("speed"); text && *text != "max") {
    const auto factor = cli::ParseNumber(*text);
    if (!factor || !(*factor >= 0.01 && *factor <= 1000))
      return line.UsageError("--speed wants a factor 0.01-1000 or max, not \"" + *text + "\"");
    speed = *factor;
  } else if (text) {
    speed = 0;
  }

  std::string error;
  auto description = ncsim::LoadDescription(*machine, &error);
  if (!description) return line.Failure(error);

  const auto folder = MakePrivateFolder();
  if (!folder) return line.Failure("cannot make a private folder: " + cli::SystemErrorText(errno));
  fs::path socket = *folder / "ncwire";
  if (const auto given = line.Value("socket")) {
    socket = fs::absolute(*given);
    if (!IsPrivateFolder(socket.parent_path())) {
      fs::remove_all(*folder);
      return line.Failure(socket.parent_path().string() +
                          ": the socket's folder must belong to this user and be closed to others");
    }
  }
  std::optional<std::int64_t> xnctcp_port;
  if (const auto port = line.Value("xnctcp-port")) {
    xnctcp_port = cli::ParseInteger(*port, 0, 65535);
    if (!xnctcp_port) {
      fs::remove_all(*folder);
      return line.UsageError("--xnctcp-port wants a port 0-65535, not \"" + *port + "\"");
    }
  }
  const auto discovery_port = DiscoveryPort(line, "discovery-port", "KYR_DISCOVERY_QUERY_PORT", ncsim::kDiscoveryQueryPort);
  const auto discovery_reply_port =
      DiscoveryPort(line, "discovery-reply-port", "KYR_DISCOVERY_REPLY_PORT", ncsim::kDiscoveryReplyPort);
  if (!discovery_port || !discovery_reply_port) {
    fs::remove_all(*folder);
    return cli::kExitUsage;
  }
  const ncsim::DiscoveryIdentity identity{description->discovery_version, description->serial};
  const fs::path fs_root = line.Value("fs") ? fs::absolute(*line.Value("fs")) : *folder / "fs";

  int rc = cli::kExitOk;
  {
    ncsim::Model model(std::move(*description), fs_root, static_cast<std::uint64_t>(*seed));
    model.SetOperator(line.Has("operator"));
    ncsim::WireServer server(model);
    ncsim::TcpFront tcp_front(model);
    ncsim::DiscoveryResponder discovery(identity);
    if (!server.Start(socket, &error) ||
        (xnctcp_port && !tcp_front.Start(static_cast<std::uint16_t>(*xnctcp_port), &error))) {
      rc = line.Failure(error);
    } else if (!StartDiscovery(line, discovery, *discovery_port, *discovery_reply_port, &error)) {
      tcp_front.Stop();
      server.Stop();
      rc = line.Failure(error);
    } else {
      // The modal data area is named after the socket, as the loaders of
      // the processes that reach this NC name it.
      if (!model.PublishModalData(kvo::ModalAreaName(socket.string())))
        std::fprintf(stderr, "kyr-ncsim: no modal data area; modal reads fall back to requests\n");
      if (line.Has("print-endpoints")) {
        std::printf("ncwire %s\n", socket.c_str());
        if (xnctcp_port) std::printf("xnctcp 127.0.0.1:%u\n", static_cast<unsigned>(tcp_front.port()));
        if (discovery.port() != 0) std::printf("discovery 127.0.0.1:%u\n", static_cast<unsigned>(discovery.port()));
        std::fflush(stdout);
      }
      // The machine moves at the chosen pace until a stop signal.
      std::atomic<bool> running{true};
      std::thread motion([&] {
        if (speed == 0) {
          ncsim::FreeRunner runner(model);
          while (running) runner.Step();
          return;
        }
        platform::SystemClock clock;
        ncsim::ClockDriver driver(model, clock, speed);
        // Steps of at most 100 ms of wall time's worth of simulated time, so
        // that a stop signal is answered soon whatever the machine costs to move.
        while (running) {
          driver.Step(static_cast<std::uint64_t>(900 * std::max(1.0, speed)));
          clock.Sleep(2);
        }
      });
      int signal_number = 0;
      sigwait(&stop, &signal_number);
      running = false;
      motion.join();
      tcp_front.Stop();
      discovery.Stop();
      server.Stop();
    }
  }
  std::error_code ec;
  fs::remove_all(*folder, ec);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr-ncsim", [&] { return Run(argc, argv); });
}

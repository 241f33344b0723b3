// Each long-running program, stopped by SIGTERM or SIGINT while it is under
// way, leaves nothing in /dev/shm, its temporary folder or the runtime folder;
// one stopped by SIGKILL leaves what it held, and the next start removes it.
// Every case has its own TMPDIR, XDG_RUNTIME_DIR and IPC namespace.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MainAppFixtures.h"
#include "abandoned.h"
#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kUnderWayDeadline = 30s;

// The folders and environment of one case, and the simulated NC that the
// nctool cases talk to (started in the same environment, so that its own
// folder and objects are counted too, after it has stopped).
class Case {
 public:
  Case() {
    chmod(work_.path().c_str(), 0700);
    kyrtest::WriteText(folders_.config(), mainapptest::ConfigText(folders_.logFolder().string()));
    kyrtest::WriteText(work_ / "kvocfg.ini", "[System]\nOnNcComputer=1\n");
  }

  const fs::path& work() const { return work_.path(); }
  fs::path runtime() const { return folders_.runtime(); }
  std::string socket() const { return (work_ / "nc.sock").string(); }
  std::string Namespace() const { return std::getenv("KYR_IPC_NAMESPACE"); }

  void ServeNc() {
    nc_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine", Machine(), "--socket", socket(), "--fs",
                                 (work_ / "fs").string(), "--discovery-port", "0", "--print-endpoints"},
        "ncwire " + socket() + "\n");
    ASSERT_TRUE(nc_->ok());
  }
  void StopNc() { nc_.reset(); }
  kyrtest::ProcessResult Nc(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket()});
    return kyrtest::RunProcess(args);
  }

  // What lies in the case's temporary and runtime folders and its objects in
  // /dev/shm; the platform layer's folder of guard files itself stays.
  std::set<std::string> Left() const {
    std::set<std::string> left;
    for (const auto& [tag, folder] : {std::pair{"tmp/", folders_.work() / "tmp"}, {"run/", folders_.runtime()}}) {
      std::error_code ec;
      for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        left.insert(tag + fs::relative(it->path(), folder, ec).string());
    }
    left.erase("run/kyrolith-ipc");
    const std::string head = "kyr-" + std::to_string(geteuid()) + "-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev/shm", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(head, 0) == 0 && name.find(Namespace()) != std::string::npos) left.insert("shm/" + name);
    }
    return left;
  }

  static std::string Machine() { return (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(); }

 private:
  kyrtest::TempDir work_;
  mainapptest::AppFolders folders_{std::string()};
  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG", (work_ / "kvocfg.ini").string()};
  kyrtest::ScopedEnv platform_{"QT_QPA_PLATFORM", std::string("offscreen")};
  std::unique_ptr<kyrtest::BackgroundProcess> nc_;
};

bool Connects(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

struct Program {
  const char* name;
  bool needs_nc;
  // Sets the case up once, before the first start.
  std::function<void(Case&)> prepare;
  // The command line of a start.
  std::function<std::vector<std::string>(Case&)> argv;
  // True once the start is under way (polled); the process and its output.
  std::function<bool(Case&, kyrtest::LineProcess&)> under_way;
  bool exits_with_signal;  // a stop signal's exit code is 128 + the signal, else 0
  int StoppedCode(int signal) const { return exits_with_signal ? 128 + signal : 0; }
};

const std::string kBig = "M01:\\PRG\\USER\\BIG.BIN";

const Program kPrograms[] = {
    // Its report goes to standard error: the shell it is started from puts
    // it on the standard output, and execs it, so that the signal is its own.
    {"MODALSINK", false, {},
     [](Case&) {
       const std::string port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
       return std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", KYR_MODALSINK_PROGRAM,
                                       "-A", "127.0.0.1", "-P", port};
     },
     [](Case&, kyrtest::LineProcess& p) { return p.Line().find("serving ncModal") != std::string::npos; }, false},
    {"nctool sample", true, {},
     [](Case& c) {
       // Sampling still armed by a killed run is reset first, so that only
       // this run's arming tells that it is under way.
       c.Nc({"write", "74", "1", "0"});  // the sampling command (the engine's item 12)
       for (int i = 0; i < 500 && c.Nc({"read", "74", "110"}).output != "0\n"; ++i) std::this_thread::sleep_for(10ms);
       return std::vector<std::string>{KYR_NCTOOL_PROGRAM, "--ncwire=" + c.socket(), "sample", "1:pfb",
                                       "--trigger=variable:#150=7", "--timeout=60"};
     },
     [](Case& c, kyrtest::LineProcess&) { return c.Nc({"read", "74", "110"}).output == "1\n"; }, true},
    {"nctool get", true,
     [](Case& c) {
       kyrtest::WriteText(c.work() / "big.bin", std::string(20 * 65536, 'b'));
       ASSERT_EQ(c.Nc({"put", (c.work() / "big.bin").string(), kBig}).exit_code, 0);
       ASSERT_EQ(c.Nc({"fault", "276", "--delay", "100"}).exit_code, 0);  // each block read late
     },
     [](Case& c) {
       fs::remove(c.work() / ".got.bin.nctool-part");  // a killed run's partial copy
       return std::vector<std::string>{KYR_NCTOOL_PROGRAM, "--ncwire=" + c.socket(), "get", kBig,
                                       (c.work() / "got.bin").string()};
     },
     [](Case& c, kyrtest::LineProcess&) { return fs::exists(c.work() / ".got.bin.nctool-part"); }, true},
    {"kyr-procmgr wait-ready", false, {},
     [](Case&) { return std::vector<std::string>{KYR_PROCMGR_PROGRAM, "wait-ready"}; },
     [](Case&, kyrtest::LineProcess& p) { return p.Line() == "waiting"; }, true},
    {"KYR2Main", false, {},
     [](Case&) { return std::vector<std::string>{KYR_MAIN_PROGRAM}; },
     [](Case& c, kyrtest::LineProcess&) {
       return Connects((c.runtime() / (c.Namespace() + "kyrolith-main.sock")).string());
     },
     false},
    {"kyr-ncsim", false, {},
     [](Case&) {
       return std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine", Case::Machine(), "--discovery-port", "0",
                                       "--print-endpoints"};
     },
     [](Case&, kyrtest::LineProcess& p) { return p.Line().rfind("ncwire ", 0) == 0; }, false},
};

// True once no process holds an object of `left`: the kernel lets go of a
// killed process's last locks a moment after its parent has seen it end,
// and a user's next start comes later than that.
bool Released(const std::set<std::string>& left) {
  for (const std::string& entry : left) {
    if (entry.rfind("shm/", 0) == 0 && fs::exists("/dev/shm/" + entry.substr(4)) &&
        !leftovers::Abandoned(entry.substr(4)))
      return false;
  }
  return true;
}

// Starts the program and waits until it is under way; false when it never is.
bool StartUnderWay(const Program& program, Case& c, std::unique_ptr<kyrtest::LineProcess>& process) {
  process = std::make_unique<kyrtest::LineProcess>(program.argv(c));
  const auto until = std::chrono::steady_clock::now() + kUnderWayDeadline;
  while (!program.under_way(c, *process)) {
    if (!process->Running() || std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(StoppedPrograms, AStopSignalLeavesNothingAndWhatSigkillLeftGoesAtTheNextStart) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    Case c;
    if (program.needs_nc) {
      ASSERT_NO_FATAL_FAILURE(c.ServeNc());
    }
    if (program.prepare) {
      ASSERT_NO_FATAL_FAILURE(program.prepare(c));
    }
    const std::set<std::string> before = c.Left();
    std::unique_ptr<kyrtest::LineProcess> run;

    ASSERT_TRUE(StartUnderWay(program, c, run)) << "the first start never got under way";
    run->Signal(SIGTERM);
    EXPECT_EQ(run->Wait(), program.StoppedCode(SIGTERM));
    EXPECT_EQ(c.Left(), before) << "left after SIGTERM";

    ASSERT_TRUE(StartUnderWay(program, c, run)) << "the start to be killed never got under way";
    run->Signal(SIGKILL);
    EXPECT_EQ(run->Wait(), -1);
    std::set<std::string> killed;
    for (const std::string& entry : c.Left())
      if (!before.count(entry)) killed.insert(entry);
    EXPECT_NE(killed, std::set<std::string>{}) << "a killed run leaves what it held";
    for (int i = 0; i < 500 && !Released(killed); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(Released(killed)) << "the killed run's objects are still held";

    ASSERT_TRUE(StartUnderWay(program, c, run)) << "the start after a killed one never got under way";
    run->Signal(SIGINT);
    EXPECT_EQ(run->Wait(), program.StoppedCode(SIGINT));
    EXPECT_EQ(c.Left(), before) << "the killed run's leftovers are not swept";

    c.StopNc();
    EXPECT_EQ(c.Left(), std::set<std::string>{}) << "left once everything has ended";
  }
}

}  // namespace

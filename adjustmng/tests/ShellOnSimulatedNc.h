#pragma once
// A kyr-ncsim of the demo machine on a private socket (with its operator
// unless the test gives cycle starts itself), and kyr2-shell run against it
// with folders, registry, NC configuration and IPC names of the test's own;
// discovery answers on loopback only.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

class ShellOnSimulatedNc : public testing::Test {
 protected:
  enum class Operator { kSimulated, kNone };
  explicit ShellOnSimulatedNc(const std::string& name, Operator nc_operator = Operator::kSimulated)
      : name_space_(kyrtest::UniqueName(name)), operator_(nc_operator) {}

  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    const auto programs = kyrtest::LinkedProgramFolder(dir_ / "bin", {});
    setenv("KYR_PROGRAM_DIR", programs.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    std::filesystem::create_directories(dir_ / "registry");
    setenv("KYR_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", name_space_.c_str(), 1);
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    std::vector<std::string> ncsim{KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path()),
                                   "--socket", socket_, "--fs", (dir_ / "fs").string(), "--discovery-port", "0",
                                   "--discovery-reply-port", reply_port, "--speed", "max", "--print-endpoints"};
    if (operator_ == Operator::kSimulated) ncsim.push_back("--operator");
    ncsim_ = std::make_unique<kyrtest::LineProcess>(ncsim);
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
  }
  void TearDown() override {
    ncsim_.reset();
    kyrtest::RemoveSharedMemoryOf(name_space_);
  }

  std::string Project() const { return (dir_ / "demo.kyr").string(); }
  kyrtest::ProcessResult Shell(std::vector<std::string> args) const {
    args.insert(args.begin(), KYR_SHELL_PROGRAM);
    return kyrtest::RunProcess(args);
  }
  // kyr2-shell run with `args`, sent SIGINT at its first output line that
  // starts with `prefix`.
  struct Interrupted {
    int exit_code = -1;
    std::string output;
    bool signalled = false;
  };
  Interrupted ShellInterruptedAt(std::vector<std::string> args, const std::string& prefix) const {
    args.insert(args.begin(), KYR_SHELL_PROGRAM);
    kyrtest::LineProcess shell(args);
    Interrupted run;
    for (std::string line; !(line = shell.Line()).empty();) {
      run.output += line + "\n";
      if (!run.signalled && line.rfind(prefix, 0) == 0) {
        run.signalled = true;
        shell.Signal(SIGINT);
      }
    }
    run.exit_code = shell.Wait();
    return run;
  }
  // kyr2-shell run with `args` (its standard error among its lines), the
  // simulated NC stopped (SIGSTOP) at the shell's first output line that
  // starts with `prefix` (`signalled`) and let go once the shell ended.
  Interrupted ShellWithNcFrozenAt(std::vector<std::string> args, const std::string& prefix) const {
    args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", KYR_SHELL_PROGRAM});
    kyrtest::LineProcess shell(args);
    Interrupted run;
    for (std::string line; !(line = shell.Line()).empty();) {
      run.output += line + "\n";
      if (!run.signalled && line.rfind(prefix, 0) == 0) {
        run.signalled = true;
        ncsim_->Pause();
      }
    }
    run.exit_code = shell.Wait();
    if (run.signalled) ncsim_->Resume();
    return run;
  }
  // VGN1 of axis X (item 40, subsection 4) as the NC holds it.
  std::string NcVgn1() const {
    const auto read =
        kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "--system", "1", "--axis", "1", "read", "40", "4"});
    std::string text = read.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  kyrtest::TempDir dir_;
  std::string name_space_;
  Operator operator_;
  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"},
      kvocfg_{"KYR_KVOCFG"}, ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

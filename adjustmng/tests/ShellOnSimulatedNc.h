#pragma once
// A kyr-ncsim of the demo machine on a private socket with its operator,
// and kyr2-shell run against it with folders, registry and IPC names of the
// test's own; discovery answers on loopback only.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

class ShellOnSimulatedNc : public testing::Test {
 protected:
  explicit ShellOnSimulatedNc(const std::string& name) : name_space_(kyrtest::UniqueName(name)) {}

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
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path()), "--socket", socket_, "--fs",
        (dir_ / "fs").string(), "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max",
        "--operator", "--print-endpoints"});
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
  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"},
      ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

#pragma once
// The fixture of the coreifctl tests that drive a kyr-ncsim of the demo
// machine: the NC on a private socket, the engine's settings as make run
// gives them, and every folder a run writes (journals, private folders) in
// the test's own folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

class CoreIfCtlOnNc : public testing::Test {
 protected:
  // The simulated NC of the demo machine, with `options` of its own.
  void StartNc(const std::vector<std::string>& options) {
    const std::string machine = kyrtest::DemoMachine(dir_.path());
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    // The engine's settings of the demo machines, as make run gives them.
    std::filesystem::create_directories(dir_ / "root" / "KYR2");
    std::filesystem::copy_file(kyrtest::SourceDir() / "resources/machines/demo-ROZ.ini",
                               dir_ / "root" / "KYR2" / "ROZ.ini");
    ipcNamespace_ = kyrtest::UniqueName("coreifctl");
    setenv("KYR_IPC_NAMESPACE", ipcNamespace_.c_str(), 1);
    // The journal of a run's parameter changes goes to a state folder of the test.
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    // Private folders (the simulated NC's among them) lie in the test's own
    // folder, so a process the test kills leaves none behind elsewhere.
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    std::vector<std::string> command{KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs",
                                     (dir_ / "fs").string(), "--discovery-port", "0", "--speed", "max",
                                     "--print-endpoints"};
    command.insert(command.end(), options.begin(), options.end());
    ncsim_ = std::make_unique<kyrtest::LineProcess>(command);
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
  }

  // nctool on the simulated NC; its output.
  std::string Nctool(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire", socket_});
    return kyrtest::RunProcess(args).output;
  }

  // The operator's cycle start for the excitation of vgn and frs.
  void PressCycleStart() const { Nctool({"write", "74", "70", "--type", "int32", "0"}); }

  std::filesystem::path Journals() const { return dir_ / "state" / "kyrolith"; }

  // A killed run cannot remove its shared memory: the test does, once every
  // process of its namespace (the simulated NC too) has ended.
  void RemoveWhatKilledRunsLeft() {
    ncsim_.reset();
    kyrtest::RemoveSharedMemoryOf(ipcNamespace_);
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"},
      state_{"XDG_STATE_HOME"}, runtime_{"XDG_RUNTIME_DIR"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::string ipcNamespace_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

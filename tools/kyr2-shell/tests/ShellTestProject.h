#pragma once
// A test of kyr2-shell of its own: a private folder with the program
// folder, the user's configuration, registry, data and runtime folders and
// its own name space for the named objects, all undone at the end.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/test_support.h"

namespace kyrshelltest {

class ShellTestProject : public testing::Test {
 protected:
  explicit ShellTestProject(std::string space) : space_(std::move(space)) {}

  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    const auto programs = kyrtest::LinkedProgramFolder(dir_ / "bin", {});
    setenv("KYR_PROGRAM_DIR", programs.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    std::filesystem::create_directories(dir_ / "registry");
    setenv("KYR_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName(space_).c_str(), 1);
  }

  static kyrtest::ProcessResult Run(const char* program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    return kyrtest::RunProcess(args);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;

 private:
  std::string space_;
};

}  // namespace kyrshelltest

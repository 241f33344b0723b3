#pragma once
// Shared set-up of the NCLINK32 tests: a private kvocfg.ini, a private name
// space for named objects, and the demo machine.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kvo/kvocfg.h"
#include "ncsim/description.h"
#include "testsupport/test_support.h"

namespace nclinktest {

inline ncsim::MachineDescription Demo() {
  std::string error;
  auto m = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines/zk5-demo.ini", &error);
  EXPECT_TRUE(m) << error;
  return m.value_or(ncsim::MachineDescription{});
}

// Points KVOCFG at a configuration of the test's own (machine 1, ZK5, by IP).
inline void UseConfig(const kyrtest::TempDir& dir, const std::string& extra_system = "",
                      const std::string& extra_machine = "") {
  kyrtest::WriteText(dir / "kvocfg.ini", "[System]\nWireTimeout=1000\n" + extra_system +
                                             "[Machine01]\nName=M01:\nKind=3\nModel=ZK5\nIP=127.0.0.1\n" +
                                             extra_machine);
  setenv("KYR_KVOCFG", (dir / "kvocfg.ini").c_str(), 1);
  unsetenv("KYR_NCWIRE");
  kvocfgReload();
}

// Puts back, when it ends, what a test's UseOwnNamespace and UseConfig (and
// its own program folder or trace log) change in the environment.
struct KeepsEnvironment {
  kyrtest::ScopedEnv space{"KYR_IPC_NAMESPACE"}, config{"KYR_KVOCFG"}, wire{"KYR_NCWIRE"},
      programDir{"KYR_PROGRAM_DIR"}, ticklog{"KYR_TICKLOG"};
};

// NCLINK32 builds its caches and opens the device-use table from the
// configuration at its first use in a process (as the loaded library does),
// so a test of another cache configuration needs a fresh process: when the
// program runs more tests than this one, the test is run again alone (this
// program, filtered to it) and that run's result reported as this test's.
// True where the test is to go on; false in the calling process.
inline bool InOwnProcess() {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (unit.test_to_run_count() <= 1) return true;
  const testing::TestInfo* test = unit.current_test_info();
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (!test || n <= 0) {
    ADD_FAILURE() << "cannot run the test in a process of its own";
    return false;
  }
  const kyrtest::ProcessResult alone =
      kyrtest::RunProcess({std::string(self, static_cast<std::size_t>(n)),
                           std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()});
  EXPECT_EQ(alone.exit_code, 0) << "the test run alone:\n" << alone.output;
  return false;
}

// The first line of such a test.
#define KYR_IN_OWN_PROCESS()                  \
  do {                                        \
    if (!nclinktest::InOwnProcess()) return;  \
  } while (0)

inline void UseOwnNamespace() {
  static const std::string name = kyrtest::UniqueName("nclink");
  setenv("KYR_IPC_NAMESPACE", name.c_str(), 1);
}

}  // namespace nclinktest

#pragma once
// Shared set-up of the NCLINK32 tests: a private kvocfg.ini, a private name
// space for named objects, and the demo machine.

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

inline void UseOwnNamespace() {
  static const std::string name = kyrtest::UniqueName("nclink");
  setenv("KYR_IPC_NAMESPACE", name.c_str(), 1);
}

}  // namespace nclinktest

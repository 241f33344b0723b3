#pragma once
// The demo machine description of resources/machines, for the tests.

#include <gtest/gtest.h>

#include "ncsim/description.h"
#include "testsupport/test_support.h"

namespace ncsimtest {

inline ncsim::MachineDescription Demo() {
  std::string error;
  auto m = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines/zk5-demo.ini", &error);
  EXPECT_TRUE(m) << error;
  return m.value_or(ncsim::MachineDescription{});
}

// The demo machine with a sampling cycle of one tick (exponent 3), for the
// tests that give the NC's sampling period (item 13) in ticks.
inline ncsim::MachineDescription DemoInTicks() {
  ncsim::MachineDescription m = Demo();
  m.sampling_cycle = 3;
  return m;
}

}  // namespace ncsimtest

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

}  // namespace ncsimtest

// The graph container's logic needs no widgets: this test program, which
// links the logic and everything it needs, loads no Qt6Widgets.

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(GraphModelLink, TestProgramLoadsNoWidgets) {
  KYR_REQUIRE_TOOL("ldd");
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  const auto result = kyrtest::RunProcess({"ldd", self.string()});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("libKYR2ViewBasicModel"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Qt6Widgets"), std::string::npos) << result.output;
}

}  // namespace

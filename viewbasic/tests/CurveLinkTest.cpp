// The curve model's library needs no widgets: neither it nor anything it
// loads links Qt6Widgets (it paints through QtGui only), so the model runs
// without a display.

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(CurveModelLink, LibraryLoadsNoWidgets) {
  KYR_REQUIRE_TOOL("ldd");
  const auto library = kyrtest::ProgramDir() / "libKYR2ViewBasicModel.so";
  const auto result = kyrtest::RunProcess({"ldd", library.string()});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("libKYR2ViewDataMng"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Qt6Widgets"), std::string::npos) << result.output;
}

}  // namespace

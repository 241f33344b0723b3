#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/test_support.h"

namespace {

TEST(Support, MissingToolsAndModulesAreNamed) {
  auto tool = kyrtest::MissingTool("kyr-no-such-tool");
  ASSERT_TRUE(tool);
  EXPECT_NE(tool->find("kyr-no-such-tool"), std::string::npos);
  EXPECT_FALSE(kyrtest::MissingTool("sh"));

  if (kyrtest::MissingTool("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  auto module = kyrtest::MissingPython({"kyr_no_such_module"});
  ASSERT_TRUE(module);
  EXPECT_NE(module->find("kyr_no_such_module"), std::string::npos);
  EXPECT_FALSE(kyrtest::MissingPython({"json"}));
}

TEST(Support, RunPythonPassesArgumentsAndCollectsOutput) {
  KYR_REQUIRE_PYTHON("sys");
  auto result = kyrtest::RunPython("import sys; print(sys.argv[1:]); sys.exit(3)", {"a b", "c"});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.output, "['a b', 'c']\n");
}

TEST(Support, TempDirIsRemovedAfterUse) {
  std::filesystem::path kept;
  {
    kyrtest::TempDir dir;
    kept = dir.path();
    std::ofstream(dir / "x") << "x";
    EXPECT_TRUE(std::filesystem::exists(dir / "x"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_NE(kyrtest::UniqueName("a"), kyrtest::UniqueName("a"));
}

}  // namespace

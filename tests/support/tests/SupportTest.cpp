#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testsupport/circle_glitches.h"
#include "testsupport/test_support.h"

namespace {

// A clockwise turn from 45 to 330 degrees of radius 9.95 about (cx, cy),
// with a bump of 2 µm from 180 to 190 degrees.
void Turn(double cx, double cy, bool bump, std::vector<double>& x, std::vector<double>& y) {
  x.clear(), y.clear();
  for (double a = 45; a < 330; a += 0.25) {
    const double r = 9.95 + (bump && a >= 180 && a <= 190 ? 0.002 : 0.0);
    x.push_back(cx + r * std::cos(-a * std::numbers::pi / 180));
    y.push_back(cy + r * std::sin(-a * std::numbers::pi / 180));
  }
}

TEST(Support, CircleCentreAndQuadrantGlitches) {
  std::vector<double> x, y;
  Turn(-10, 3, false, x, y);
  const auto centre = kyrtest::CircleCentre(x, y);
  EXPECT_NEAR(centre[0], -10, 1e-9);
  EXPECT_NEAR(centre[1], 3, 1e-9);
  Turn(0, 0, true, x, y);
  const auto glitch = kyrtest::QuadrantGlitches(x, y);
  EXPECT_NEAR(glitch[2], 2.0, 1e-9) << "after the X turn at 180 degrees";
  for (std::size_t k : {0u, 1u, 3u}) EXPECT_NEAR(glitch[k], 0.0, 1e-9) << k;
  EXPECT_EQ(kyrtest::CircleCentre({1, 2}, {1, 2}), (std::array<double, 2>{0, 0})) << "two points";
}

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

TEST(Support, ScopedEnvPutsBackTheEarlierValueOrItsAbsence) {
  setenv("KYR_SUPPORT_SET", "before", 1);
  unsetenv("KYR_SUPPORT_UNSET");
  {
    kyrtest::ScopedEnv set("KYR_SUPPORT_SET", "during");
    kyrtest::ScopedEnv unset("KYR_SUPPORT_UNSET", "during");
    kyrtest::ScopedEnv removed("KYR_SUPPORT_SET", std::nullopt);
    EXPECT_EQ(std::getenv("KYR_SUPPORT_SET"), nullptr);
    EXPECT_STREQ(std::getenv("KYR_SUPPORT_UNSET"), "during");
  }
  EXPECT_STREQ(std::getenv("KYR_SUPPORT_SET"), "before");
  EXPECT_EQ(std::getenv("KYR_SUPPORT_UNSET"), nullptr);
  unsetenv("KYR_SUPPORT_SET");
}

TEST(Support, TheInstallScriptListsTheToolsTheChecksCall) {
  const auto packages = kyrtest::InstalledPackages();
  for (const char* package : {"python3-olefile", "python3-numpy", "python3-scipy", "libgsf-bin"})
    EXPECT_NE(std::find(packages.begin(), packages.end(), package), packages.end()) << package;
  EXPECT_EQ(std::find(packages.begin(), packages.end(), "#"), packages.end()) << "comments are not packages";
}

// Under CI a missing tool that the install script installs fails the check;
// elsewhere it skips, and a tool the script does not install always skips.
TEST(Support, UnderCiAnInstalledToolThatIsMissingIsRequired) {
  KYR_REQUIRE_PYTHON();
  kyrtest::TempDir shadow;
  // A module of that name that cannot be imported hides the installed one.
  kyrtest::WriteText(shadow / "olefile.py", "raise ImportError('hidden by the test')\n");
  kyrtest::ScopedEnv path("PYTHONPATH", shadow.path().string());
  kyrtest::ScopedEnv noPath("PATH", "/kyr-no-such-folder");
  for (const char* ci : {"true", "false"}) {
    kyrtest::ScopedEnv set("CI", std::string(ci));
    const bool underCi = std::string(ci) == "true";
    bool required = !underCi;
    auto olefile = kyrtest::MissingPython({"olefile"}, &required);
    ASSERT_TRUE(olefile) << ci;
    EXPECT_EQ(required, underCi) << *olefile;
    EXPECT_NE(olefile->find("python3-olefile"), std::string::npos) << *olefile;
    required = !underCi;
    auto gsf = kyrtest::MissingTool("gsf", &required);
    ASSERT_TRUE(gsf) << ci;
    EXPECT_EQ(required, underCi) << *gsf;
    EXPECT_NE(gsf->find("libgsf-bin"), std::string::npos) << *gsf;
    required = true;
    EXPECT_TRUE(kyrtest::MissingTool("kyr-no-such-tool", &required));
    EXPECT_FALSE(required) << "a tool the install script does not install is never required";
    required = true;
    EXPECT_TRUE(kyrtest::MissingPython({"kyr_no_such_module"}, &required));
    EXPECT_FALSE(required);
  }
}

// Run only as a child of the test below: a test that leaves the program
// folder and the current directory changed.
TEST(Support, DISABLED_LeavesTheProgramFolderChanged) {
  setenv("KYR_PROGRAM_DIR", "/kyr-removed-folder", 1);
  ASSERT_EQ(chdir("/"), 0);
}

TEST(Support, DISABLED_FindsTheProcessAsItWas) {
  EXPECT_STRNE(std::getenv("KYR_PROGRAM_DIR"), "/kyr-removed-folder");
  EXPECT_NE(std::filesystem::current_path(), std::filesystem::path("/"));
}

TEST(Support, ATestThatLeavesTheProcessChangedFailsAndTheNextFindsItPutBack) {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  const auto run = kyrtest::RunProcess({std::string(self, n), "--gtest_also_run_disabled_tests",
                                        "--gtest_filter=Support.DISABLED_*"});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("KYR_PROGRAM_DIR=/kyr-removed-folder"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("current directory / (was "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("1 FAILED TEST"), std::string::npos) << "only the test that changed it" << run.output;
}

}  // namespace

namespace {

// A line that never comes fails the test within its deadline and stops the
// process instead of hanging; the lines before it read as usual (both
// come in one write, so the half line is there when the wait begins).
TEST(Support, ALineProcessLineHasADeadline) {
  kyrtest::LineProcess process({"/bin/sh", "-c", "printf 'one\\nhalf'; exec sleep 600"});
  EXPECT_EQ(process.Line(), "one");
  std::string rest = "-";
  EXPECT_NONFATAL_FAILURE(rest = process.Line(std::chrono::milliseconds(200)), "no whole line within 200 ms");
  EXPECT_EQ(rest, "half");
  EXPECT_FALSE(process.Running());
  EXPECT_EQ(process.Wait(), -1);
}

}  // namespace

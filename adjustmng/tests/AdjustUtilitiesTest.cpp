// The shared small functions: set bits of a system mask, the OS version
// code and the ALL.PRM node name reduction.

#include <gtest/gtest.h>

#include "AdjustUtilities.h"

namespace {

TEST(AdjustUtilities, CountSetBits) {
  EXPECT_EQ(CountSetBits(3, 0b1011), 2);
  EXPECT_EQ(CountSetBits(0, 0xFFFFFFFFu), 0);
  EXPECT_EQ(CountSetBits(-1, 0xFFu), 0);
  EXPECT_EQ(CountSetBits(40, 0xFFFFFFFFu), 32);
}

TEST(AdjustUtilities, OSVersionTable) {
  struct Row { int major, minor, code; };
  for (const Row row : {Row{6, 1, 5}, Row{5, 0, 0}, Row{10, 0, 0}, Row{6, 3, 6}, Row{5, 1, 4}, Row{6, 0, 3}}) {
    EXPECT_EQ(adjustmng::OSVersionKind(row.major, row.minor), row.code) << row.major << "." << row.minor;
  }
  EXPECT_EQ(GetOSVersionKind(), 0);
}

TEST(AdjustUtilities, AllPrmNameReduction) {
  struct Row { const char* name; bool second; const char* kept; };
  for (const Row row : {
           Row{"ALL.PRM (21-03-04 10:25:30)", false, "210304102530"},
           Row{"a-b c:d", false, "abcd"},
           Row{"x(a.b/c_d)", false, "a.b/c_d"},
           Row{"ALL.PRM(1)(21-03-04 10:25:30)", true, "210304102530"},
           Row{"ALL.PRM (21-03-04)", true, "210304"},
           Row{"", false, ""},
       }) {
    EXPECT_EQ(adjustmng::ReduceAllPrmName(QString::fromUtf8(row.name), row.second), QString::fromUtf8(row.kept))
        << row.name;
  }
  // Without the second cut, the first "(" decides: the later "(" stays.
  EXPECT_EQ(adjustmng::ReduceAllPrmName(QStringLiteral("ALL.PRM(1)(21-03-04 10:25:30)")),
            QStringLiteral("1(210304102530"));
}

}  // namespace

#include <unistd.h>

#include <string>

#include "testsupport/test_support.h"

namespace {

TEST(AdjustUtilities, ModelLinksNoWidgetsAndNoEngine) {
  KYR_REQUIRE_TOOL("ldd");
  const auto result = kyrtest::RunProcess({"ldd", "/proc/" + std::to_string(::getpid()) + "/exe"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("libKYR2ViewLogicAdjustMngModel"), std::string::npos) << result.output;
  // No widgets, and no engine or NC link library: the model reaches them
  // through the core interface alone.
  for (const char* library : {"Qt6Widgets", "libTUNE", "libKVO", "libNCLINK", "libNCWIRE"})
    EXPECT_EQ(result.output.find(library), std::string::npos) << library << "\n" << result.output;
}

}  // namespace

// exprcalc evaluates its arguments the way the graph view does.

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ToolCase {
  std::vector<std::string> args;
  int exit_code;
  std::string output;
};

// The rows pin less obvious rules. Powers group from the left, so 2^3^2 is 8^2 = 64, and a leading
// minus binds tighter than the power, so -2^2 is 4. Values enter with six decimals, which turns
// 0.0000001 into 0 and leaves @A+@B at 2. With --check, one invalid expression is enough for exit
// code 1.
const ToolCase kToolCases[] = {
    {{"2^3^2"}, 0, "Ans = 64\n"},
    {{"--", "-2^2"}, 0, "Ans = 4\n"},
    {{"x=3", "x*2", "Ans+1"}, 0, "Ans = 3\nAns = 6\nAns = 7\n"},
    {{"1<2"}, 1, "Error: Unknown operator <. (col 2)\n"},
    {{"--a", "-3", "@A^2"}, 0, "Ans = 9\n"},
    {{"--a", "0.0000001", "--b=2", "@A+@B"}, 0, "Ans = 2\n"},
    {{"--a", "1", "@A+@D"}, 1, "Error: Syntax error in part \"@D\". (col 12)\n"},
    {{"--check", "--seed", "5", "1/@A", "@A/0", "3+4"}, 1, "valid\ninvalid\ninvalid\n"},
    {{"--check", "--seed=5", "1/(@A-@A)"}, 0, "valid\n"},
};

TEST(ExprCalcTool, Table) {
  const std::string tool = (kyrtest::ProgramDir() / "exprcalc").string();
  for (const ToolCase& c : kToolCases) {
    std::vector<std::string> argv = {tool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const kyrtest::ProcessResult result = kyrtest::RunProcess(argv);
    // The last argument is printed on failure to tell which row broke.
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args.back();
    EXPECT_EQ(result.output, c.output) << c.args.back();
  }
}

TEST(ExprCalcTool, DomainErrorsAndUsage) {
  const std::string tool = (kyrtest::ProgramDir() / "exprcalc").string();
  // A division by zero is not a failed run: the tool exits with 0, answers 0 and adds a notice.
  kyrtest::ProcessResult result = kyrtest::RunProcess({tool, "5/0"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.output.find("Ans = 0\n"), std::string::npos);
  EXPECT_NE(result.output.find("outside an operation's domain"), std::string::npos);
  // Exit code 2 marks wrong usage: no expression, a value that is not a number, or --check
  // combined with --a.
  EXPECT_EQ(kyrtest::RunProcess({tool}).exit_code, 2);
  EXPECT_EQ(kyrtest::RunProcess({tool, "--a", "x", "@A"}).exit_code, 2);
  EXPECT_EQ(kyrtest::RunProcess({tool, "--check", "--a", "1", "@A"}).exit_code, 2);
  EXPECT_EQ(kyrtest::RunProcess({tool, "--help"}).exit_code, 0);
}

}  // namespace

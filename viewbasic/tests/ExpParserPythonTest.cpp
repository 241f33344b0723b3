// The evaluator against python3 on generated formulas of + - * / and
// parentheses: python parses each text with its own grammar (ast) and
// evaluates it in doubles, with the evaluator's one rule that a divisor
// below 2.220446e-16 in magnitude gives 0 and a math error.

#include "ExpParser.h"

#include "platform/numbers.h"
#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads one formula per line and prints its value and flag as a pair in the same order. A small
// divisor gives 0 and the evaluation goes on, so 1+5/0 prints 1.0 and 1. The flag is cleared
// before each line. repr writes enough digits to read the same double back.
constexpr const char* kPythonEvaluator = R"PY(
import ast, sys

class MathError:
    hit = False

def ev(node):
    if isinstance(node, ast.Expression):
        return ev(node.body)
    if isinstance(node, ast.Constant):
        return float(node.value)
    if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
        return -ev(node.operand)
    if isinstance(node, ast.BinOp):
        a = ev(node.left)
        b = ev(node.right)
        if isinstance(node.op, ast.Add):
            return a + b
        if isinstance(node.op, ast.Sub):
            return a - b
        if isinstance(node.op, ast.Mult):
            return a * b
        if isinstance(node.op, ast.Div):
            if abs(b) < 2.220446e-16:
                MathError.hit = True
                return 0.0
            return a / b
    raise ValueError(ast.dump(node))

for line in open(sys.argv[1]):
    MathError.hit = False
    value = ev(ast.parse(line.strip(), mode="eval"))
    print(repr(value), int(MathError.hit))
)PY";

class FormulaGenerator {
 public:
  // The fixed seed makes a failing formula come back on the next run of the same build.
  explicit FormulaGenerator(unsigned seed) : random_(seed) {}

  std::string Formula(int depth) {
    // At depth 0 only the first two picks remain, both plain numbers, and this ends the recursion.
    // Above that, three picks in seven fall to the default case and join two smaller formulas.
    const int pick = Draw(depth <= 0 ? 2 : 7);
    switch (pick) {
      case 0: return Number();
      // Number() never has a sign of its own, so no operand starts with "--", which the evaluator
      // refuses. A minus after an operator, as in 3*-2, can occur.
      case 1: return "-" + Number();
      case 2: return "(" + Formula(depth - 1) + ")";
      case 3: return "-(" + Formula(depth - 1) + ")";
      default: {
        static const char* const kOps[] = {"+", "-", "*", "/"};
        return Formula(depth - 1) + Space() + kOps[Draw(4)] + Space() + Formula(depth - 1);
      }
    }
  }

 private:
  int Draw(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::string Space() { return Draw(4) == 0 ? " " : ""; }
  // to_string writes no leading zeros, which python3 would refuse in an integer such as 012.
  std::string Number() {
    switch (Draw(4)) {
      case 0: return std::to_string(Draw(10));
      case 1: return std::to_string(Draw(1000));
      case 2: return std::to_string(Draw(100)) + "." + std::to_string(Draw(1000));
      default: return "0." + std::to_string(Draw(100));
    }
  }
  std::mt19937 random_;
};

TEST(ExpParserPython, ArithmeticAgreesWithPython) {
  KYR_REQUIRE_PYTHON();
  FormulaGenerator generator(20261217);
  std::vector<std::string> formulas;
  std::string listing;
  while (formulas.size() < 3000) {
    std::string formula = generator.Formula(5);
    // An overlong formula is dropped and another drawn, since the evaluator would answer it with
    // an error text.
    if (formula.size() > CExpParser::kMaxExpr) continue;
    listing += formula + "\n";
    formulas.push_back(std::move(formula));
  }
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "formulas.txt", listing);
  const kyrtest::ProcessResult python = kyrtest::RunPython(kPythonEvaluator, {(dir / "formulas.txt").string()});
  ASSERT_EQ(python.exit_code, 0) << python.output;

  std::istringstream answers(python.output);
  int flagged = 0;
  for (const std::string& formula : formulas) {
    std::string value_text;
    int python_flag = -1;
    ASSERT_TRUE(answers >> value_text >> python_flag) << formula;
    // A new parser for each formula is needed because the math error flag stays set across
    // ParseData calls.
    CExpParser parser;
    const double value = parser.ParseData(formula.c_str());
    EXPECT_STREQ(parser.GetResultDescription(), "") << formula;
    // 17 significant digits tell any two different doubles apart, so the results must agree
    // exactly, not just closely.
    EXPECT_EQ(platform::FormatC("%.17g", value), platform::FormatC("%.17g", platform::AtofC(value_text.c_str())))
        << formula;
    EXPECT_EQ(parser.GetMathError(), python_flag == 1) << formula;
    flagged += python_flag;
  }
  // The generated set reaches the zero-divisor rule too.
  EXPECT_GT(flagged, 0);
}

}  // namespace

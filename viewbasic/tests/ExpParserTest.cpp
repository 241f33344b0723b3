/*
 * Checks the formula evaluator against tables of formulas with their value, error text and math
 * error flag, then its variables, length limits, parameters and validity checks. ParseData returns
 * a number and leaves the text and the flag on the parser, while Parse returns the text and stores
 * the answer as Ans. Variables and the flag outlive a call, so the table tests build a new parser
 * for each row. The validity checks put random numbers in place of parameters, and a fixed seed
 * set beforehand makes their results repeatable. Number tokens are compared with strtod at the
 * end.
 */
#include "ExpParser.h"

#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// One evaluation with ParseData: the value, the description and the flag.
struct DataCase {
  const char* formula;
  // An error can still come with the part computed so far: "1<2" returns 1, and "2+(*3)" returns
  // 0.
  double value;
  const char* description;
  // Independent of the description: a domain error sets the flag and leaves the text empty, and a
  // syntax error does the reverse.
  bool math_error;
};

// Powers group from the left, so 2^3^2 is 8^2 = 64, and a sign binds before the power, so -2^2 is
// 4. A domain error gives 0 for its own part only: 1+5/0 goes on to 1. Columns count from 1, and a
// missing end is reported one past the text, as column 7 for the six characters of "2*(3+4".
// Neighbouring operator characters are read as one operator, hence "+*" in the message for "2+*3".
const DataCase kDataCases[] = {
    {"1+2*3", 7, "", false},
    {"2^3^2", 64, "", false},
    {"-2^2", 4, "", false},
    {"2^-2", 0.25, "", false},
    {"2*-3", -6, "", false},
    {"2-3-4", -5, "", false},
    {"24/4/3", 2, "", false},
    {"7%3", 1, "", false},
    {"-7%3", -1, "", false},
    {" 1 +\t2 ", 3, "", false},
    {"(1+2)*(3+4)", 21, "", false},
    {"1.5e2+1E-1", 150.1, "", false},
    {"pi", 3.141592653589793, "", false},
    {"sqrt(16)+SIN(0)+cos(0)", 5, "", false},
    {"atan(1)*4", 3.141592653589793, "", false},
    {"asin(1)", 1.5707963267948966, "", false},
    {"acos ( 1 )", 0, "", false},
    {"tan(0)", 0, "", false},
    // Domain errors give 0 with the flag, not an error text.
    {"5/0", 0, "", true},
    {"5%0", 0, "", true},
    {"0^2", 0, "", true},
    {"sqrt(-1)", 0, "", true},
    {"asin(2)", 0, "", true},
    {"acos(-1.5)", 0, "", true},
    {"tan(2)", 0, "", true},
    {"1+5/0", 1, "", true},
    // Inside the tolerance the border value, never NaN.
    {"sqrt(-1e-17)", 0, "", false},
    {"asin(1.0000000000000001)", 1.5707963267948966, "", false},
    // Errors: the text and its column.
    {"1<2", 1, "Error: Unknown operator <. (col 2)", false},
    {"2*(3+4", 0, "Error: Parenthesis ) missing. (col 7)", false},
    {"SIN(0)+foo(1)", 0, "Error: Unknown function foo. (col 14)", false},
    {"", 0, "Error: Empty expression. (col 1)", false},
    {"   ", 0, "Error: Empty expression. (col 4)", false},
    {"2+", 0, "Error: Unexpected end of expression. (col 3)", false},
    {"2+*3", 2, "Error: Unknown operator +*. (col 2)", false},
    {"2+(*3)", 0, "Error: Value expected. (col 4)", false},
    {"--2", 0, "Error: Value expected. (col 2)", false},
    {"1 2", 1, "Error: Unexpected part \"2\". (col 3)", false},
    {"2 sin(1)", 2, "Error: Unexpected part \"sin\". (col 3)", false},
    {"1)", 1, "Error: Unknown operator ). (col 2)", false},
    {"1<=2", 1, "Error: Unknown operator <=. (col 2)", false},
    {"3+y", 0, "Error: Unknown variable y. (col 3)", false},
    {"1+#2", 0, "Error: Syntax error in part \"#2\". (col 3)", false},
    {"@A+1", 0, "Error: Syntax error in part \"@A+1\". (col 1)", false},
    {"1e308*10", INFINITY, "Error: Syntax error. (col 9)", false},
};

TEST(ExpParser, ParseDataTable) {
  for (const DataCase& c : kDataCases) {
    CExpParser parser;
    const double value = parser.ParseData(c.formula);
    EXPECT_STREQ(parser.GetResultDescription(), c.description) << c.formula;
    EXPECT_EQ(parser.GetMathError(), c.math_error) << c.formula;
    // EXPECT_NEAR cannot compare infinities: their difference is NaN, which is within no
    // tolerance.
    if (std::isinf(c.value)) {
      EXPECT_TRUE(std::isinf(value)) << c.formula;
    } else {
      EXPECT_NEAR(value, c.value, 1e-12) << c.formula;
    }
  }
}

TEST(ExpParser, ParseWritesAnsAndKeepsVariables) {
  CExpParser parser;
  EXPECT_STREQ(parser.Parse("1+2*3"), "Ans = 7");
  EXPECT_STREQ(parser.Parse("2^3^2"), "Ans = 64");
  EXPECT_STREQ(parser.Parse("-2^2"), "Ans = 4");
  EXPECT_STREQ(parser.Parse("x=3"), "Ans = 3");
  // Variable names ignore case: X finds the x set one line earlier, and "ans" below finds Ans.
  EXPECT_STREQ(parser.Parse("X*2"), "Ans = 6");
  // Ans is the previous result, 6 from X*2, so this gives 7.
  EXPECT_STREQ(parser.Parse("Ans+1"), "Ans = 7");
  // The right side is evaluated with the old x before the assignment, so 3 becomes 4.
  EXPECT_STREQ(parser.Parse("x = x + 1"), "Ans = 4");
  EXPECT_STREQ(parser.Parse("x"), "Ans = 4");
  // The text shows six significant digits.
  EXPECT_STREQ(parser.Parse("0.1/3"), "Ans = 0.0333333");
  // An error keeps the earlier answer and variables.
  EXPECT_STREQ(parser.Parse("x=="), "Error: Unknown operator ==. (col 2)");
  EXPECT_STREQ(parser.Parse("ans"), "Ans = 0.0333333");
  // A copy has its own variables and its own text.
  CExpParser copy(parser);
  EXPECT_STREQ(copy.Parse("x"), "Ans = 4");
  // The copy started with x = 4. Changing it there must leave the first parser's x alone, which
  // the next line checks.
  copy.Parse("x=10");
  EXPECT_STREQ(parser.Parse("x"), "Ans = 4");
}

TEST(ExpParser, MathErrorStaysUntilAValidityCheck) {
  CExpParser parser;
  parser.ParseData("1/0");
  EXPECT_TRUE(parser.GetMathError());
  parser.ParseData("1+1");
  // 1+1 has no error of its own; the flag still comes from 1/0. A caller who reuses a parser can't
  // read it as the state of the last formula.
  EXPECT_TRUE(parser.GetMathError());
  // A valid formula is valid even after an earlier domain error.
  parser.SetRandomSeed(7);
  // The validity check clears the old flag before it judges the formula. Otherwise the earlier 1/0
  // would make 1/@A invalid.
  EXPECT_EQ(parser.IsValid("1/@A"), 1);
  EXPECT_FALSE(parser.GetMathError());
  CExpParserEx checker;
  checker.ParseData("sqrt(-4)");
  // The derived checker must drop the flag left by sqrt(-4) in the same way.
  EXPECT_EQ(checker.IsValid("@A+1"), 1);
}

TEST(ExpParser, LengthLimits) {
  CExpParser parser;
  // 255 characters are evaluated whole: the last digit counts.
  std::string text = "1" + std::string(253, ' ') + "2";
  // 1 + 253 + 1 characters. The message below names column 255, which proves that the text was
  // read to its end.
  ASSERT_EQ(text.size(), 255u);
  parser.ParseData(text.c_str());
  EXPECT_STREQ(parser.GetResultDescription(), "Error: Unexpected part \"2\". (col 255)");
  // 252 spaces and the three characters of 1+2 again fill the limit exactly; one more space then
  // goes over it.
  text = std::string(252, ' ') + "1+2";
  EXPECT_EQ(parser.ParseData(text.c_str()), 3);
  EXPECT_STREQ(parser.GetResultDescription(), "");
  // 256 are refused, and the value is not the previous one.
  text += " ";
  // The refusal returns 0, not the 3 left from the call before.
  EXPECT_EQ(parser.ParseData(text.c_str()), 0);
  EXPECT_STREQ(parser.GetResultDescription(),
               "Error: Too long expression, maximum number of characters exceeded. (col 256)");

  // Tokens: 31 characters of a number, 30 of a name.
  const std::string number31 = "1" + std::string(30, '0');
  EXPECT_EQ(parser.ParseData(number31.c_str()), 1e30);
  const std::string number32 = number31 + "0";
  // The prefix puts the 32-digit number at column 3. The message shows its first 31 digits, the
  // most a number token holds.
  parser.ParseData(("1+" + number32).c_str());
  EXPECT_STREQ(parser.GetResultDescription(),
               ("Error: Too long part \"" + number31 + "\", maximum number of characters exceeded. (col 3)").c_str());
  const std::string name30(30, 'v');
  // A name may have 30 characters, one less than a number. The next line reads the variable back,
  // so the full name was stored.
  EXPECT_STREQ(parser.Parse((name30 + "=2").c_str()), "Ans = 2");
  EXPECT_STREQ(parser.Parse((name30 + "*3").c_str()), "Ans = 6");
  const std::string name31(31, 'v');
  EXPECT_STREQ(parser.Parse((name31 + "=2").c_str()),
               ("Error: Too long part \"" + name31 + "\", maximum number of characters exceeded. (col 1)").c_str());
  // An overlong function name gets the same message as an overlong variable, not "Unknown
  // function".
  EXPECT_STREQ(parser.Parse((name31 + "(1)").c_str()),
               ("Error: Too long part \"" + name31 + "\", maximum number of characters exceeded. (col 1)").c_str());
  // A run of operator characters is one token too, so 40 asterisks are reported as too long and
  // cut to 31.
  const std::string ops(40, '*');
  EXPECT_STREQ(parser.Parse(("1" + ops + "2").c_str()),
               ("Error: Too long part \"" + std::string(31, '*') + "\", maximum number of characters exceeded. (col 2)")
                   .c_str());
  // A bad part is shown cut to the token size.
  EXPECT_STREQ(parser.Parse(("#" + std::string(40, 'x')).c_str()),
               ("Error: Syntax error in part \"#" + std::string(30, 'x') + "\". (col 1)").c_str());
  // A null pointer is treated like an empty text.
  EXPECT_STREQ(parser.Parse(nullptr), "Error: Empty expression. (col 1)");
}

TEST(ExpParser, Parameters) {
  CExpParser parser;
  std::vector<std::string> list;
  // Distinct parameters come in upper case and in descending order, each once: "@b+@a+@c+@b" gives
  // @C, @B, @A, whatever their order in the formula.
  EXPECT_EQ(parser.GetDistinctPara("@A+@C*@A", &list), 1);
  EXPECT_EQ(list, (std::vector<std::string>{"@C", "@A"}));
  EXPECT_EQ(parser.GetDistinctPara("@b+@a+@c+@b", &list), 1);
  EXPECT_EQ(list, (std::vector<std::string>{"@C", "@B", "@A"}));
  // This list keeps the order of the formula and its repeats, and only the case is changed.
  EXPECT_EQ(parser.GetAllParas("@a+@c*@A", &list), 1);
  EXPECT_EQ(list, (std::vector<std::string>{"@A", "@C", "@A"}));
  // One bad parameter fails the whole call, and the list is emptied although @A had come before
  // it.
  EXPECT_EQ(parser.GetAllParas("@a+@1", &list), 0);
  EXPECT_TRUE(list.empty());
  // Old contents must go even when a formula without parameters succeeds.
  list = {"stale"};
  EXPECT_EQ(parser.GetAllParas("1+2", &list), 1);
  EXPECT_TRUE(list.empty());
  // Collecting does not need a complete formula: "@A+" returns 1 here, while the validity checks
  // below refuse it.
  EXPECT_EQ(parser.GetAllParas("@A+", &list), 1);
  EXPECT_EQ(parser.GetAllParas("1+@", &list), 0);
  EXPECT_EQ(parser.GetAllParas("", &list), 0);
  EXPECT_EQ(parser.GetAllParas(std::string(256, '1').c_str(), &list), 0);
  EXPECT_EQ(parser.GetAllParas("@A", nullptr), 0);
  EXPECT_EQ(parser.GetDistinctPara("@A", nullptr), 0);

  struct BracketCase {
    const char* formula;
    const char* bracketed;
  };
  // A parameter that already stands in brackets somewhere is left alone everywhere, so the last @B
  // in "@C-(@B)+@B" stays bare while @C gets its brackets.
  const BracketCase kCases[] = {
      {"@A*(@A)", "@A*(@A)"},
      {"@A+@B", "(@A)+(@B)"},
      {"@A^2+@A", "(@A)^2+(@A)"},
      {"@C-(@B)+@B", "(@C)-(@B)+@B"},
      {"1+2", "1+2"},
  };
  for (const BracketCase& c : kCases) {
    std::string text = c.formula;
    // The text is changed in place.
    parser.OptimizingFormula(text);
    EXPECT_EQ(text, c.bracketed) << c.formula;
  }
  // A negative value in place of a bracketed parameter stays one operand.
  EXPECT_EQ(parser.ParseData("(-3.000000)^2"), 9);
}

struct ValidCase {
  const char* formula;
  int ex_valid;    // CExpParserEx::IsValid
  int base_valid;  // CExpParser::IsValid
};

// The two checks differ where the numbers decide. 1/(@A-@A) divides by 0 for any value, and
// sqrt(-@A) is negative for any positive one, so the base check refuses both and the derived one
// accepts them. The smallest value drawn is 0.000101, so asin(@A*20000) gets at least 2.02,
// outside its domain. A formula without parameters, such as 3+4, is invalid for both, and so is an
// error that lies in the constants, as in @A/0.
const ValidCase kValidCases[] = {
    {"1/@A", 1, 1},
    {"@A/0", 0, 0},
    {"1/(@A-@A)", 1, 0},
    {"3+4", 0, 0},
    {"sqrt(@A)", 1, 1},
    {"sqrt(-@A)", 1, 0},
    {"sqrt(-1)*@A", 0, 0},
    {"@A*@B+@C", 1, 1},
    {"@a*2", 1, 1},
    {"@A+foo(1)", 0, 0},
    {"@A+", 0, 0},
    {"@A<2", 0, 0},
    {"0^@A", 0, 0},
    {"@A^0.5", 1, 1},
    {"asin(@A*20000)", 1, 0},
    {"asin(2)+@A", 0, 0},
    {"@A%0", 0, 0},
    {"@A%@B", 1, 1},
};

TEST(ExpParserValidity, TableWithFixedSeed) {
  for (const ValidCase& c : kValidCases) {
    CExpParserEx checker;
    checker.SetRandomSeed(12345);
    EXPECT_EQ(checker.IsValid(c.formula), c.ex_valid) << c.formula;
    CExpParser parser;
    parser.SetRandomSeed(12345);
    EXPECT_EQ(parser.IsValid(c.formula), c.base_valid) << c.formula;
  }
}

// Opens the parameter filling of the validity checks.
struct ValidityProbe : CExpParserEx {
  using CExpParser::NewRandomState;
  using CExpParser::WithRandomParameters;
};

TEST(ExpParserValidity, SameSeedSameDrawsAndNoSharedGenerator) {
  // Each check draws from a generator of its own: with one seed the same
  // text comes out every time, whatever else draws in between.
  ValidityProbe probe;
  probe.SetRandomSeed(99);
  // The state belongs to the caller and moves on with each fill. Asking for a new one starts again
  // from the seed, which is why the second text below equals the first.
  std::uint32_t state = probe.NewRandomState();
  const std::string first = probe.WithRandomParameters("(@B)+(@A)", {"@B", "@A"}, state);
  // Seeding and drawing from the C library's generator in between must not change the second text.
  std::srand(1);
  (void)std::rand();
  state = probe.NewRandomState();
  EXPECT_EQ(probe.WithRandomParameters("(@B)+(@A)", {"@B", "@A"}, state), first);

  // The values are "%f" of 1/r with r in 1, 101, ... 9901.
  std::set<std::string> allowed;
  // That makes 100 different texts, from (1.000000) down to (0.000101). The brackets belong to the
  // filled-in value, so the bare @A below comes back bracketed.
  for (int r = 1; r <= 9901; r += 100) allowed.insert(platform::FormatC("(%f)", 1.0 / r));
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string text = probe.WithRandomParameters("@A", {"@A"}, state);
    EXPECT_TRUE(allowed.count(text)) << text;
    seen.insert(text);
  }
  // 2000 draws from 100 values should meet nearly all of them; a generator stuck on a few would
  // fail here.
  EXPECT_GT(seen.size(), 90u);

  // So @A lies between 0.000101 and 1 in every round.
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    CExpParser parser;
    parser.SetRandomSeed(seed);
    // Both roots stay in their domain at the ends: 0.000101 - 0.0001 is still positive, and 1 - 1
    // is 0. In the next line @A - 1.5 is at most -0.5, so each round fails.
    EXPECT_EQ(parser.IsValid("sqrt(@A-0.0001)+sqrt(1-@A)"), 1) << seed;
    EXPECT_EQ(parser.IsValid("sqrt(@A-1.5)"), 0) << seed;
  }
}

TEST(ExpParserValidity, SymbolicCheck) {
  CExpParserEx checker;
  EXPECT_EQ(checker.CheckFormula_Param("1/(@A)"), 1);
  EXPECT_STREQ(checker.GetResultDescription(), "");
  // The divisor holds no parameter and is 0, so no value of @A could help. In 1/(@A) above, the
  // divisor depends on a parameter and is accepted.
  EXPECT_EQ(checker.CheckFormula_Param("@A/(3-3)"), 0);
  // Arguments that depend on parameters count as inside the domain, while sqrt(-2) and tan(2)
  // below are refused for their constants.
  EXPECT_EQ(checker.CheckFormula_Param("sqrt(@A-@B)+tan(@C)"), 1);
  EXPECT_EQ(checker.CheckFormula_Param("sqrt(-2)+@A"), 0);
  EXPECT_EQ(checker.CheckFormula_Param("tan(2)*@A"), 0);
  // An assignment passes this check and is kept: the next line divides by the k set here.
  EXPECT_EQ(checker.CheckFormula_Param("k=2"), 1);
  EXPECT_EQ(checker.CheckFormula_Param("@A/k"), 1);
  EXPECT_EQ(checker.CheckFormula_Param(""), 0);
  EXPECT_STREQ(checker.GetResultDescription(), "Error: Empty expression. (col 1)");
  EXPECT_EQ(checker.CheckFormula_Param("@D+1"), 0);
  EXPECT_STREQ(checker.GetResultDescription(), "Error: Syntax error in part \"@D+1\". (col 1)");
  EXPECT_EQ(checker.CheckFormula_Param("foo(@A)"), 0);
  EXPECT_STREQ(checker.GetResultDescription(), "Error: Unknown function foo. (col 8)");
  // A check that completed keeps its result when a part is left over.
  EXPECT_EQ(checker.CheckFormula_Param("@A<2"), 1);
  EXPECT_STREQ(checker.GetResultDescription(), "Error: Unknown operator <. (col 3)");
}

}  // namespace

namespace {

TEST(ExpParser, NumberTokensReadAsStrtodReadsThem) {
  // Broken tokens are included on purpose: strtod stops at the first character that does not fit,
  // so "1.2.3" reads as 1.2 and "1e+" as 1. The others reach overflow, subnormal results and
  // 9007199254740993, which lies halfway between two doubles.
  std::vector<std::string> tokens = {".",     "..",    "1.2.3", "1e",      "1e+",     "1E-",      "0.5",
                                     ".5",    "5.",    "007",   "1e308",   "1e309",   "1e-320",   "1e-400",
                                     "2.5e3", "1e+10", "12e-3", "0.000001", "9007199254740993", "2.2250738585072011e-308"};
  std::mt19937 random(27);
  const char kChars[] = "0123456789.e";
  for (int i = 0; i < 3000; ++i) {
    // The first character is a digit or a point, never "e". Up to 23 more follow, which keeps each
    // token under the 31 characters a number may have.
    std::string token(1, "0123456789."[random() % 11]);
    const std::size_t length = random() % 24;
    // sizeof counts the closing zero of the string, and the -1 keeps it out of the draw.
    for (std::size_t k = 0; k < length; ++k) token += kChars[random() % (sizeof kChars - 1)];
    tokens.push_back(token);
  }
  for (const std::string& token : tokens) {
    const double expected = platform::StrtodC(token.c_str(), nullptr);
    // "%a" writes the exact value in hex, so a difference in the last bit shows.
    EXPECT_EQ(platform::FormatC("%a", ReadNumberToken(token.c_str())), platform::FormatC("%a", expected)) << token;
  }
}

}  // namespace

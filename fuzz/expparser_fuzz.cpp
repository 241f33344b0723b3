// libFuzzer target for the formula evaluator (formulas come from project
// files and the formula history).
//
// The input is cut at zero bytes into formulas, evaluated in turn by one
// evaluator and one checker (variables carry over), and once as an
// arbitrary calculation over three short channels. Checks that every result
// description is a terminated text of at most 254 characters and either
// empty, "Ans = ..." or an error text, and that a value without an error is
// finite.

#include "ExpParser.h"
#include "GraphViewRoutines.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckDescription(const char* text, bool parse) {
  const std::size_t length = strnlen(text, 255);
  Check(length < 255);
  if (length == 0) return;
  Check(std::strncmp(text, "Error: ", 7) == 0 || (parse && std::strncmp(text, "Ans = ", 6) == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> formulas;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    formulas.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  CExpParser parser;
  CExpParserEx checker;
  checker.SetRandomSeed(1);
  for (const std::string& formula : formulas) {
    CheckDescription(parser.Parse(formula.c_str()), true);
    const double value = parser.ParseData(formula.c_str());
    CheckDescription(parser.GetResultDescription(), false);
    if (parser.GetResultDescription()[0] == '\0') Check(std::isfinite(value));
    checker.IsValid(formula.c_str());
    CheckDescription(checker.GetResultDescription(), false);
    checker.CheckFormula_Param(formula.c_str());
    CheckDescription(checker.GetResultDescription(), false);
    std::vector<std::string> params;
    if (checker.GetDistinctPara(formula.c_str(), &params) == 1) Check(params.size() <= formula.size() / 2);
  }

  const double a[] = {1.5, -1e300, 0};
  const double b[] = {-2, 1e-300, 7};
  const double c[] = {0, 3, NAN};
  double out[3] = {};
  int count = 0;
  if (CalcArbitraryData(formulas.front().c_str(), a, b, c, 3, out, &count) == 0) Check(count == 3);
  return 0;
}

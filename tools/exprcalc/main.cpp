// exprcalc: evaluates formulas the way the graph view does, for people and
// checks. Each FORMULA is evaluated in turn by one evaluator (so "x=3" and
// "Ans" carry over) and prints "Ans = <value>" or the evaluator's error
// text. With --a/--b/--c the parameters "@A", "@B", "@C" take those values
// as one sample of the arbitrary calculation; --check prints whether the
// graph view would accept the formula.

#include "ExpParser.h"
#include "GraphViewRoutines.h"
#include "cli/command_line.h"
#include "platform/numbers.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct Sample {
  double values[3] = {0, 0, 0};
  bool given = false;
};

// Reads --a, --b and --c; nothing (after a usage error) for a bad number.
std::optional<Sample> ReadSample(const cli::CommandLine& line) {
  Sample sample;
  const char* const names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    const std::optional<std::string> text = line.Value(names[i]);
    if (!text) continue;
    const std::optional<double> value = cli::ParseNumber(*text);
    if (!value) {
      line.UsageError("--" + std::string(names[i]) + " needs a number, not \"" + *text + "\"");
      return std::nullopt;
    }
    sample.values[i] = *value;
    sample.given = true;
  }
  return sample;
}

// A value outside an operation's domain is no error to the graph view (it
// takes 0); people are told on standard error.
void ReportMathError(CExpParser& parser, const std::string& formula) {
  if (!parser.GetMathError()) return;
  std::fprintf(stderr, "exprcalc: %s: a value lay outside an operation's domain and gave 0\n", formula.c_str());
  parser.ClearMathError();
}

bool Evaluate(CExpParser& parser, const std::string& formula, const Sample& sample) {
  if (!sample.given) {
    const char* result = parser.Parse(formula.c_str());
    std::printf("%s\n", result);
    ReportMathError(parser, formula);
    return std::strstr(result, "Error") == nullptr;
  }
  CArbitraryFormulaText text(formula.c_str());
  const double value = parser.ParseData(text.TextFor(sample.values[0], sample.values[1], sample.values[2]).c_str());
  const char* error = parser.GetResultDescription();
  if (error[0] != '\0') {
    std::printf("%s\n", error);
    return false;
  }
  std::printf("%s\n", platform::FormatC("Ans = %g", value).c_str());
  ReportMathError(parser, formula);
  return true;
}

int Run(int argc, char** argv) {
  cli::CommandLine line(
      {"exprcalc", "exprcalc [--a X] [--b Y] [--c Z] [--] FORMULA...\nexprcalc --check [--seed N] [--] FORMULA...",
       "A formula that begins with \"-\" follows \"--\". Exit 1 when a formula gives an error text or, with "
       "--check, is not accepted."},
      {{"a", "X", "value of @A (one sample of the arbitrary calculation)"},
       {"b", "Y", "value of @B"},
       {"c", "Z", "value of @C"},
       {"check", "", "print \"valid\" or \"invalid\" as the graph view's formula check decides"},
       {"seed", "N", "seed of the check's random parameter values (default: the clock)"}});
  if (const std::optional<int> stop = line.Parse(argc, argv)) return *stop;
  if (line.Positionals().empty()) return line.UsageError("no formula given");
  const std::optional<Sample> sample = ReadSample(line);
  if (!sample) return cli::kExitUsage;
  const std::optional<long long> seed = line.Integer("seed", -1, 0, 0xFFFFFFFFLL);
  if (!seed) return cli::kExitUsage;
  if (line.Has("check") && sample->given) return line.UsageError("--check takes no parameter values");

  bool all_good = true;
  if (line.Has("check")) {
    for (const std::string& formula : line.Positionals()) {
      CExpParserEx checker;
      if (*seed >= 0) checker.SetRandomSeed(static_cast<std::uint32_t>(*seed));
      const bool valid = checker.IsValid(formula.c_str()) == 1;
      std::printf("%s\n", valid ? "valid" : "invalid");
      all_good = all_good && valid;
    }
    return all_good ? cli::kExitOk : cli::kExitFailure;
  }
  CExpParser parser;
  for (const std::string& formula : line.Positionals()) all_good = Evaluate(parser, formula, *sample) && all_good;
  return all_good ? cli::kExitOk : cli::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("exprcalc", [&] { return Run(argc, argv); });
}

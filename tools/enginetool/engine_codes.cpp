/*
 * Puts the engine's numeric result codes into words and reports a failed call in one printed line.
 * EngineFailure asks EngineCodeText for the sentence, which looks the number up in a constant
 * table, and hands back the exit code, so a caller can end with a single return statement.
 */
#include "engine_codes.h"

#include <cstdio>

#include "cli/command_line.h"

namespace enginetool {
namespace {

// Holds a pointer only: the texts are string literals, which live as long as the program.
struct CodeText {
  std::int32_t code;
  const char* text;
};

// The codes the engine's measurements and its program maker report.
constexpr CodeText kCodeTexts[] = {
    {1, "the engine failed"},
    {2, "no engine handle or no plug-in data"},
    {3, "the command is not handled"},
    {4, "a missing or invalid argument"},
    {5, "a file could not be opened"},
    {6, "the output buffer is too small"},
    {7, "the NC interface failed (7)"},
    {8, "the connection to the NC failed"},
    {10, "the NC interface failed (6)"},
    {14, "the axis is outside 1-32"},
    {16, "a template line could not be read, replaced or written"},
    {17, "the NC is not ready for tuning"},
    {18, "the part system is busy"},
    {19, "the axis refuses a measurement"},
    {24, "the axis vibrates under the excitation"},
    {25, "no excitation gain found within the rounds"},
    {26, "the current feedback stays too weak"},
    {27, "the measurement data are invalid"},
    {30, "no stored excitation gain for the axis"},
    {34, "the excitation gain is out of range"},
    {37, "the axis refuses a measurement (support status)"},
    {38, "the NC is not ready"},
    {43, "the NC sampling did not reach the expected state"},
    {51, "no valid sampling data"},
    {55, "the machine door is open"},
    {56, "the NC is in alarm"},
    {57, "the NC is in alarm (2)"},
    {61, "the servo parameter PC2 is 0"},
    {64, "the drives of the tandem pair differ"},
    {70, "the NC sampling did not reach the expected state"},
    {79, "the excitation response is too small"},
    {80, "no phase margin found"},
    {81, "no gain margin found"},
    {82, "no cross-over found"},
    {83, "the NC's programs are protected"},
    {87, "the sampled data repeat"},
    {88, "the NC's command type is not supported"},
};

}  // namespace

std::string EngineCodeText(std::int32_t code) {
  // A plain scan in table order, so of two entries with the same code only the first would ever be
  // shown.
  for (const CodeText& c : kCodeTexts)
    if (c.code == code) return c.text;
  // A code without an entry gets the same words as code 1; the number EngineFailure prints beside
  // them still tells the two apart.
  return "the engine failed";
}

// Callers test for success first: a 0 passed here would also be printed as a failure.
int EngineFailure(std::int32_t code) {
  std::printf("engine result %d: %s\n", code, EngineCodeText(code).c_str());
  return cli::kExitFailure;
}

}  // namespace enginetool

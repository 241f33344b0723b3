/*
 * Answers ncif's information commands by querying the engine and printing the result as plain
 * text. RunInfoCommand looks the word up in kCommands, checks the arguments against that row,
 * initialises the engine for the device and only then lets Run pick the query. Most single values
 * go through PrintValue and FormText, while axes, state, support and find format their own output.
 * Engine return codes other than 0 end in Result, except for the optional texts of the axis
 * listing.
 */
#include "nc_info.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "atsif/atsif.h"
#include "atsif/shared_state.h"
#include "cli/escape.h"
#include "form_text.h"
#include "result.h"
#include "tunemm/tunemm32.h"

namespace ncif {
namespace {

// Bounds for ParseInteger that make the later cast to int32_t lossless.
constexpr long long kNumberLow = std::numeric_limits<std::int32_t>::min();
constexpr long long kNumberHigh = std::numeric_limits<std::int32_t>::max();
// Servo information kinds of the texts `axes` prints.
constexpr std::int32_t kDriveText = 101, kMotorText = 103, kDetectorText = 104;

struct Command {
  const char* word;
  std::size_t numbers;  // whole-number arguments after the word
  const char* usage;
  bool takes_form;
};
// A new row also needs a branch in Run, where a word without one ends up in FindAxis. The row of
// find has 0 numbers because its argument is a name, which RunInfoCommand counts separately.
constexpr Command kCommands[] = {
    {"axes", 0, "axes", false},
    {"info", 1, "info KIND [--system S] [--form F]", true},
    {"sv-info", 3, "sv-info S A KIND [--form F]", true},
    {"sp-info", 2, "sp-info SPINDLE KIND", false},
    {"plc-info", 2, "plc-info AXIS KIND", false},
    {"state", 1, "state S", false},
    {"support", 1, "support KIND", false},
    {"find", 0, "find NAME", false},
};

// The pointer refers to the static table, so it stays valid for the whole run; nullptr means an
// unknown word.
const Command* Find(const std::string& word) {
  for (const Command& c : kCommands)
    if (word == c.word) return &c;
  return nullptr;
}

// out is taken by reference, so the engine call written as the first argument has filled it before
// this body reads it. It is not read when rc reports a failure.
int PrintValue(std::int32_t rc, const char (&out)[kValueText], std::int32_t form) {
  if (rc != 0) return Result(rc);
  std::printf("%s\n", FormText(out, form).c_str());
  return cli::kExitOk;
}

// A text of an axis for the listing: "-" for an empty one or one the NC
// does not give.
std::string AxisText(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t kind) {
  char text[kValueText] = {};
  if (atsifGetSVInfo(h, system, axis, kind, text, kAtsifOutText) != 0 || text[0] == '\0') return "-";
  // strnlen stops at the buffer's end, so a text filling all 32 bytes needs no terminator.
  return cli::EscapedText(std::string(text, strnlen(text, sizeof text)));
}

// One line per axis of every system: system, axis, all-serial number,
// display name, drive, motor and detector.
int Axes(ATS_HANDLE h) {
  const auto* header = static_cast<const atsif::Header*>(tmGetBlock(atsif::kSharedBlockNumber));
  if (header == nullptr) return Result(kAtsifFailed);
  // Systems and axes count from 1, the array from 0. The kMaxSystems bound keeps the index inside
  // anAxisCount even if the block reports more systems.
  for (std::int32_t s = 1; s <= header->nSystemCount && s <= atsif::kMaxSystems; ++s)
    for (std::int32_t a = 1; a <= header->anAxisCount[s - 1]; ++a) {
      std::int32_t number = 0;
      char name[kValueText] = {};
      // A failure here or at the name ends the listing, and the lines already printed stay. The
      // drive, motor and detector texts only turn into "-".
      if (const std::int32_t rc = atsifCnvSysAxToAllSrlAx(h, s, a, &number); rc != 0) return Result(rc);
      if (const std::int32_t rc = atsifGetDispAxNameFromSysAx(h, s, a, name); rc != 0) return Result(rc);
      std::printf("%d\t%d\t%d\t%s\t%s\t%s\t%s\n", s, a, number,
                  cli::EscapedText(std::string(name, strnlen(name, sizeof name))).c_str(),
                  AxisText(h, s, a, kDriveText).c_str(), AxisText(h, s, a, kMotorText).c_str(),
                  AxisText(h, s, a, kDetectorText).c_str());
    }
  return cli::kExitOk;
}

int State(ATS_HANDLE h, std::int32_t system) {
  char mode[4] = {}, condition[4] = {};
  std::int32_t ready = 0;
  if (const std::int32_t rc = atsifGetNcOpMode(h, system, mode); rc != 0) return Result(rc);
  if (const std::int32_t rc = atsifGetNcOpCondition(h, system, condition); rc != 0) return Result(rc);
  if (const std::int32_t rc = atsifChkTuningExecReady(h, system, &ready); rc != 0) return Result(rc);
  // Printed after all three queries succeeded, so a failure leaves no partial state on the output.
  // The precision of 3 keeps printf within the four-byte buffers.
  std::printf("mode %.3s\ncondition %.3s\nready 0x%x\n", mode, condition, static_cast<unsigned>(ready));
  return cli::kExitOk;
}

int FindAxis(ATS_HANDLE h, const std::string& name) {
  std::int32_t system = 0, axis = 0;
  if (const std::int32_t rc = atsifGetSysAxFromDispAxName(h, name.c_str(), &system, &axis); rc != 0)
    return Result(rc);
  std::printf("%d %d\n", system, axis);
  return cli::kExitOk;
}

int Run(const Command& c, ATS_HANDLE h, const std::vector<std::int32_t>& n, const std::string& text,
        std::int32_t system, std::int32_t form) {
  // Aligned because the chosen form may have the engine store a double here, and zeroed so that
  // unwritten bytes read as an end of text.
  alignas(double) char out[kValueText] = {};
  const std::string word = c.word;
  if (word == "axes") return Axes(h);
  // Only this command uses system; form matters here and for sv-info, while the spindle and PLC
  // queries are fixed to text.
  if (word == "info") return PrintValue(atsifGetNcInfo(h, system, n[0], out, form), out, form);
  if (word == "sv-info") return PrintValue(atsifGetSVInfo(h, n[0], n[1], n[2], out, form), out, form);
  if (word == "sp-info") return PrintValue(atsifGetSPInfo(h, n[0], n[1], out, kAtsifOutText), out, kAtsifOutText);
  if (word == "plc-info")
    return PrintValue(atsifGetPLCInfo(h, n[0], n[1], out, kAtsifOutText), out, kAtsifOutText);
  if (word == "state") return State(h, n[0]);
  if (word == "support") {
    std::int16_t answer = 0;
    if (const std::int32_t rc = atsifGetSupportStatus(h, n[0], &answer); rc != 0) return Result(rc);
    std::printf("%d\n", answer);
    return cli::kExitOk;
  }
  return FindAxis(h, text);
}

}  // namespace

bool IsInfoCommand(const std::string& command) { return Find(command) != nullptr; }

bool TakesForm(const std::string& command) {
  const Command* c = Find(command);
  return c != nullptr && c->takes_form;
}

// args must hold at least the command word, which is read unchecked.
int RunInfoCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  const Command* command = Find(args[0]);
  if (command == nullptr) return line.UsageError("unknown information command");
  const bool named = std::string(command->word) == "find";
  // The 1 stands for the command word: "sv-info 1 2 101" has 3 + 1 = 4 entries, "find X" has 0 + 1
  // + 1 = 2.
  if (args.size() != command->numbers + 1 + (named ? 1 : 0)) return line.UsageError(command->usage);
  std::vector<std::int32_t> numbers;
  for (std::size_t i = 1; i <= command->numbers; ++i) {
    const auto number = cli::ParseInteger(args[i], kNumberLow, kNumberHigh);
    if (!number) return line.UsageError(std::string(command->usage) + ": '" + cli::EscapedText(args[i]) +
                                        "' is no whole number");
    numbers.push_back(static_cast<std::int32_t>(*number));
  }
  const auto system = line.Integer("system", 0, 0, kNumberHigh);
  const auto form = line.Integer("form", kAtsifOutText, kAtsifOutChar, kAtsifOutText);
  if (!system || !form) return cli::kExitUsage;
  // Comes after the argument and option checks, so a usage error never touches the engine.
  if (const std::int32_t rc = atsifNcInit(device); rc != 0) return Result(rc);
  // args[1] is read only for find, since a command such as axes has no second entry.
  return Run(*command, device, numbers, named ? args[1] : std::string(), static_cast<std::int32_t>(*system),
             static_cast<std::int32_t>(*form));
}

}  // namespace ncif

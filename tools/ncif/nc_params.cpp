#include "nc_params.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atsif/atsif.h"
#include "cli/escape.h"
#include "platform/numbers.h"
#include "form_text.h"
#include "result.h"

namespace ncif {
namespace {

// No parameter takes a text this long: a longer one is a usage error
// before the engine is asked.
constexpr std::size_t kMaxInputText = 256;
// The buffer of an NC name the engine fills.
constexpr std::size_t kNameSize = 32;
constexpr std::int32_t kTypeLast = 6;
constexpr long long kNumberLow = std::numeric_limits<std::int32_t>::min();
constexpr long long kNumberHigh = std::numeric_limits<std::int32_t>::max();

// The arguments of a command, checked: its numbers in their order and its
// one text (NAME or TEXT), if any.
struct Arguments {
  std::vector<std::int32_t> numbers;
  std::string text;
  std::int32_t form = kAtsifOutText;
};

struct Command {
  const char* word;
  // The arguments as the usage shows them: NAME and TEXT are texts, every
  // other one a number.
  const char* arguments;
  const char* options;  // shown in the usage; nc-get's --form
  int (*run)(ATS_HANDLE, const Arguments&);
};

// The value a read export gave, or its result.
int Print(std::int32_t rc, std::int32_t value) {
  if (rc != 0) return Result(rc);
  std::printf("%d\n", value);
  return cli::kExitOk;
}

int Done(std::int32_t rc) { return rc != 0 ? Result(rc) : cli::kExitOk; }

int SvGet(ATS_HANDLE h, const Arguments& a) {
  std::int32_t value = 0;
  const std::int32_t rc = atsifGetSVParam(h, a.numbers[0], a.numbers[1], a.text.c_str(), &value);
  return Print(rc, value);
}

int SvSet(ATS_HANDLE h, const Arguments& a) {
  return Done(atsifSetSVParam(h, a.numbers[0], a.numbers[1], a.text.c_str(), a.numbers[2]));
}

int SvLimit(ATS_HANDLE h, const Arguments& a) {
  std::int32_t minimum = 0, maximum = 0, format = 0;
  if (const std::int32_t rc = atsifGetSVLimit(h, a.text.c_str(), &minimum, &maximum, &format); rc != 0)
    return Result(rc);
  std::printf("%d %d %d\n", minimum, maximum, format);
  return cli::kExitOk;
}

int SpGet(ATS_HANDLE h, const Arguments& a) {
  std::int32_t value = 0;
  const std::int32_t rc = atsifGetSPParam(h, a.numbers[0], a.numbers[1], &value);
  return Print(rc, value);
}

int SpSet(ATS_HANDLE h, const Arguments& a) {
  return Done(atsifSetSPParam(h, a.numbers[0], a.numbers[1], a.numbers[2]));
}

int NcGet(ATS_HANDLE h, const Arguments& a) {
  alignas(double) char out[kValueText] = {};
  if (const std::int32_t rc = atsifGetNcParam(h, a.numbers[0], a.numbers[1], a.numbers[2], out, a.form); rc != 0)
    return Result(rc);
  std::printf("%s\n", FormText(out, a.form).c_str());
  return cli::kExitOk;
}

int NcSet(ATS_HANDLE h, const Arguments& a) {
  return Done(atsifSetNcParam(h, a.numbers[0], a.numbers[1], a.numbers[2], a.text.c_str(), kAtsifOutText));
}

int AccelGet(ATS_HANDLE h, const Arguments& a) {
  std::int32_t value = 0;
  const auto& n = a.numbers;
  const std::int32_t rc = atsifGetAccelParam(h, n[0], n[1], n[2], n[3], n[4], &value);
  return Print(rc, value);
}

// "NAME TYPE", or the type alone for a parameter without a name. The
// engine's parameter index is the NC parameter number in every family's
// table, so the number goes to both exports as it is.
int ParamName(ATS_HANDLE h, const Arguments& a) {
  const std::int32_t number = a.numbers[0];
  const std::int32_t type = atsifGetDataTypeFromAtsPara(h, number);
  if (type < 0 || type > kTypeLast) return Result(type);
  char name[kNameSize] = {};
  const std::int32_t rc = atsifGetParaName(h, number, name);
  if (rc == kAtsifUnknownParam) {
    std::printf("%d\n", type);
    return cli::kExitOk;
  }
  if (rc != 0) return Result(rc);
  std::printf("%s %d\n", cli::EscapedText(std::string(name, strnlen(name, sizeof name))).c_str(), type);
  return cli::kExitOk;
}

constexpr Command kCommands[] = {
    {"sv-get", "S A NAME", "", SvGet},
    {"sv-set", "S A NAME VALUE", "", SvSet},
    {"sv-limit", "NAME", "", SvLimit},
    {"sp-get", "SPINDLE NUMBER", "", SpGet},
    {"sp-set", "SPINDLE NUMBER VALUE", "", SpSet},
    {"nc-get", "S A NUMBER", " [--form F]", NcGet},
    {"nc-set", "S A NUMBER TEXT", "", NcSet},
    {"accel-get", "S A K1 K2 K3", "", AccelGet},
    {"param-name", "NUMBER", "", ParamName},
};

const Command* Find(const std::string& word) {
  for (const Command& c : kCommands)
    if (word == c.word) return &c;
  return nullptr;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    words.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return words;
}

// Takes one argument into `parsed`; the reason when it is malformed.
std::optional<std::string> TakeArgument(std::string_view name, const std::string& given, Arguments* parsed) {
  if (name == "NAME" || name == "TEXT") {
    if (name == "TEXT" && given.size() > kMaxInputText)
      return std::string(name) + " holds at most " + std::to_string(kMaxInputText) + " bytes";
    parsed->text = given;
    return std::nullopt;
  }
  const auto number = cli::ParseInteger(given, kNumberLow, kNumberHigh);
  if (!number)
    return std::string(name) + " must be a whole number from " + std::to_string(kNumberLow) + " to " +
           std::to_string(kNumberHigh) + ", not '" + cli::EscapedText(given) + "'";
  parsed->numbers.push_back(static_cast<std::int32_t>(*number));
  return std::nullopt;
}

// The arguments of the command, or the exit code of a usage error.
std::optional<Arguments> Parse(const cli::CommandLine& line, const Command& command,
                               const std::vector<std::string>& args, int* exit) {
  const std::vector<std::string_view> names = Words(command.arguments);
  if (args.size() != names.size() + 1) {
    *exit = line.UsageError(std::string(command.word) + " " + command.arguments + command.options);
    return std::nullopt;
  }
  Arguments parsed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const auto reason = TakeArgument(names[i], args[i + 1], &parsed)) {
      *exit = line.UsageError(std::string(command.word) + ": " + *reason);
      return std::nullopt;
    }
  }
  if (*command.options != '\0') {
    const auto form = line.Integer("form", kAtsifOutText, kAtsifOutChar, kAtsifOutText);
    if (!form) {
      *exit = cli::kExitUsage;
      return std::nullopt;
    }
    parsed.form = static_cast<std::int32_t>(*form);
  }
  return parsed;
}

}  // namespace

bool IsParamCommand(const std::string& command) { return Find(command) != nullptr; }

int RunParamCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  const Command* command = Find(args[0]);
  if (command == nullptr) return line.UsageError("unknown parameter command");
  int exit = cli::kExitUsage;
  const std::optional<Arguments> arguments = Parse(line, *command, args, &exit);
  if (!arguments) return exit;
  if (const std::int32_t rc = atsifNcInit(device); rc != 0) return Result(rc);
  return command->run(device, *arguments);
}

}  // namespace ncif

/*
 * Turns script text into steps and tests answers against poll conditions. ParseScript cuts the
 * text into lines; ParseScriptLine takes off the blanks and the leading dash, finds the verb in a
 * table and leaves the other words to ParseArguments. The first bad line ends the parse with its
 * number and without steps. PollSatisfied works on the other end, searching an answer's KEY=VALUE
 * pairs for a condition of the kind ParseCondition makes.
 */
#include "control_script.h"

#include <cstdlib>
#include <string_view>

#include "cli/command_line.h"

namespace enginetool {
namespace {

constexpr std::int64_t kDefaultPollSeconds = 600;
constexpr std::int64_t kDefaultChunk = 4096;
constexpr std::int64_t kMaxChunk = 1 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Carriage returns go too, so a script with CRLF line ends parses the same. The result is a view
// into the caller's text, which must outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The next blank-separated word; rest moves past it and the blanks after it.
std::string NextWord(std::string_view& rest) {
  // rest must not begin with a blank, or the word comes out empty. At the end of the text it is
  // empty as well, which is how callers notice a missing word.
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string word(rest.substr(0, end));
  rest.remove_prefix(end);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  return word;
}

struct Verb {
  const char* name;
  StepKind kind;
};
// A verb added here also needs a case in ParseArguments, whose switch would otherwise let its
// arguments through unchecked, and one in the runner.
constexpr Verb kVerbs[] = {
    {"device", StepKind::kDevice}, {"ioctl", StepKind::kIoctl}, {"open", StepKind::kOpen},
    {"fioctl", StepKind::kFioctl}, {"poll", StepKind::kPoll},   {"read", StepKind::kRead},
    {"write", StepKind::kWrite},   {"seek", StepKind::kSeek},   {"delete", StepKind::kDelete},
    {"start", StepKind::kStart},   {"sleep", StepKind::kSleep}, {"close", StepKind::kClose},
    {"virtual", StepKind::kVirtual}, {"backup", StepKind::kBackup}, {"restore", StepKind::kRestore},
    {"dir", StepKind::kDir},         {"mirror", StepKind::kMirror}, {"ncdata", StepKind::kNcData},
    {"header", StepKind::kHeader},   {"buffer", StepKind::kBuffer},
};

std::optional<PollCondition> ParseCondition(const std::string& text) {
  PollCondition c;
  // Looked for before the plain "=", which it contains: otherwise PO1>=5 would become the key
  // "PO1>" with the value 5.
  if (const auto at = text.find(">="); at != std::string::npos) {
    c.key = text.substr(0, at);
    c.value = text.substr(at + 2);
    c.at_least = true;
    char* end = nullptr;
    std::strtod(c.value.c_str(), &end);
    // The number must use up the whole value, so 5mm is refused. An empty value needs its own
    // test, since strtod stops at its terminator too.
    if (c.value.empty() || *end != '\0') return std::nullopt;
  } else if (const auto eq = text.find('='); eq != std::string::npos) {
    c.key = text.substr(0, eq);
    // An empty value is allowed here: KEY= waits for the key to be empty.
    c.value = text.substr(eq + 1);
  } else {
    return std::nullopt;
  }
  if (c.key.empty()) return std::nullopt;
  return c;
}

ParsedLine Bad(std::string error) { return {std::nullopt, std::move(error)}; }

// The words after the verb, by kind; rest is what follows the verb.
ParsedLine ParseArguments(ScriptStep step, std::string_view rest) {
  const auto number = [](const std::string& text, long long min, long long max) {
    return cli::ParseInteger(text, min, max);
  };
  switch (step.kind) {
    case StepKind::kVirtual:
      step.word = NextWord(rest);
      if (step.word.empty()) return Bad("takes NAME [COMMENT]");
      // The rest of the line is taken as it stands, blanks included, so a comment may have several
      // words.
      step.input = std::string(rest);
      break;
    case StepKind::kNcData:
      for (std::int32_t& key : step.keys) {
        const auto k = number(NextWord(rest), 0, INT32_MAX);
        if (!k) return Bad("takes K1 K2 K3 K4 TEXT");
        key = static_cast<std::int32_t>(*k);
      }
      step.input = std::string(rest);
      break;
    case StepKind::kMirror:
      step.word = NextWord(rest);
      step.input = NextWord(rest);
      // Words end at blanks and there is no quoting, so neither name can contain one; whatever is
      // left over is an error.
      if (step.word.empty() || step.input.empty() || !rest.empty()) return Bad("takes NCNAME FILE");
      break;
    case StepKind::kDevice:
    case StepKind::kDelete:
    case StepKind::kBackup:
    case StepKind::kRestore:
    case StepKind::kDir:
      step.word = NextWord(rest);
      if (step.word.empty() || !rest.empty()) return Bad("takes one NAME");
      break;
    case StepKind::kIoctl:
    case StepKind::kFioctl:
      step.word = NextWord(rest);
      if (step.word.empty()) return Bad("takes WORD [INPUT]");
      step.input = std::string(rest);
      break;
    case StepKind::kOpen:
      step.word = NextWord(rest);
      // No mode for a plug-in's name: the device manager takes none there.
      step.mode = rest.empty() ? "" : NextWord(rest);
      if (step.word.empty() || !rest.empty() || (!step.mode.empty() && step.mode != "r" && step.mode != "w"))
        return Bad("takes NAME [r|w]");
      break;
    case StepKind::kPoll: {
      step.word = NextWord(rest);
      const auto until = ParseCondition(NextWord(rest));
      const std::string seconds = NextWord(rest);
      // A missing word takes the default of 600 s; a written one must be 1 to 86400, a day at
      // most.
      const auto s = seconds.empty() ? std::optional<long long>(kDefaultPollSeconds) : number(seconds, 1, 86400);
      if (step.word.empty() || !until || !s || !rest.empty())
        return Bad("takes WORD KEY=VALUE|KEY>=NUMBER [SECONDS]");
      step.until = *until;
      step.number = *s;
      break;
    }
    case StepKind::kRead: {
      step.input = NextWord(rest);
      const std::string chunk = NextWord(rest);
      const auto c = chunk.empty() ? std::optional<long long>(kDefaultChunk) : number(chunk, 1, kMaxChunk);
      if (step.input.empty() || !c || !rest.empty()) return Bad("takes FILE|- [CHUNK of 1 to 1048576 bytes]");
      step.number = *c;
      break;
    }
    case StepKind::kHeader:
    case StepKind::kBuffer:
      step.input = NextWord(rest);
      if (step.input.empty() || !rest.empty()) return Bad("takes FILE|-");
      break;
    case StepKind::kWrite:
      step.word = NextWord(rest);
      step.input = NextWord(rest);
      if (step.word.empty() || step.input.empty() || !rest.empty()) return Bad("takes NAME FILE");
      break;
    case StepKind::kSeek: {
      // Each NextWord moves rest, so the offset has to be read in a statement before the origin.
      const auto offset = number(NextWord(rest), INT32_MIN, INT32_MAX);
      const auto origin = number(NextWord(rest), INT32_MIN, INT32_MAX);
      if (!offset || !origin || !rest.empty()) return Bad("takes OFFSET ORIGIN");
      step.number = *offset;
      step.number2 = *origin;
      break;
    }
    case StepKind::kStart: {
      step.word = NextWord(rest);
      const std::string system = NextWord(rest);
      const auto s = system.empty() ? std::optional<long long>(1) : number(system, 1, 8);
      if (step.word.empty() || !s || !rest.empty()) return Bad("takes PROGRAM [SYSTEM 1-8]");
      step.number = *s;
      break;
    }
    case StepKind::kSleep: {
      const auto ms = number(NextWord(rest), 0, 3600000);
      if (!ms || !rest.empty()) return Bad("takes MS (0 to 3600000)");
      step.number = *ms;
      break;
    }
    case StepKind::kClose:
      if (!rest.empty()) return Bad("takes nothing");
      break;
  }
  return {std::move(step), {}};
}

}  // namespace

ParsedLine ParseScriptLine(const std::string& line) {
  std::string_view text = Trim(line);
  // A blank or comment line gives neither a step nor an error.
  if (text.empty() || text.front() == '#') return {};
  ScriptStep step;
  if (text.front() == '-') {
    step.may_fail = true;
    // Blanks may follow the dash. A dash alone leaves an empty verb and ends as an unknown step.
    text = Trim(text.substr(1));
  }
  step.text = std::string(text);
  std::string_view rest = text;
  const std::string verb = NextWord(rest);
  for (const Verb& v : kVerbs) {
    if (verb != v.name) continue;
    step.kind = v.kind;
    // rest points into line, not into step.text, so it stays valid when step is moved.
    ParsedLine parsed = ParseArguments(std::move(step), rest);
    // The verb goes in front, as in "sleep takes MS (0 to 3600000)".
    if (!parsed.step) parsed.error = verb + " " + parsed.error;
    return parsed;
  }
  return Bad("unknown step \"" + verb + "\"");
}

ParsedScript ParseScript(const std::string& text) {
  ParsedScript script;
  std::size_t start = 0;
  int number = 0;
  // start may equal the size after a final newline; that gives one more empty line, which is
  // counted but adds no step.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ++number;
    ParsedLine parsed = ParseScriptLine(line);
    if (!parsed.error.empty()) return {{}, number, parsed.error};
    if (parsed.step) script.steps.push_back(std::move(*parsed.step));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return script;
}

bool PollSatisfied(const PollCondition& until, const std::string& output) {
  std::size_t at = 0;
  while (at < output.size()) {
    // A pair runs to the next "&" outside double quotes.
    std::size_t end = at;
    bool quoted = false;
    // In A="1&2"&B=3 the first & is inside quotes, so the pairs are A="1&2" and B=3. An unclosed
    // quote runs to the end of the output.
    while (end < output.size() && (quoted || output[end] != '&')) {
      if (output[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string pair = output.substr(at, end - at);
    // Moved on before the tests below, whose continue would otherwise read the same pair for ever.
    at = end + 1;
    const auto eq = pair.find('=');
    if (eq == std::string::npos || pair.substr(0, eq) != until.key) continue;
    std::string value = pair.substr(eq + 1);
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!until.at_least) {
      // Compared as text, so 1 does not match 1.0. On a mismatch the search goes on, as the key
      // may come again.
      if (value == until.value) return true;
      continue;
    }
    char* parsed_end = nullptr;
    const double v = std::strtod(value.c_str(), &parsed_end);
    // For KEY>=7 a value of 7.5 is enough, while 7mm is not wholly a number and does not count.
    if (!value.empty() && *parsed_end == '\0' && v >= std::strtod(until.value.c_str(), nullptr)) return true;
  }
  return false;
}

}  // namespace enginetool

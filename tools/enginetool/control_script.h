#pragma once
// The steps of enginetool's run scripts: one step a line, "#" comments and
// blank lines skipped, a leading "-" letting the step fail without ending
// the script. INPUT is the rest of the line as written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace enginetool {

enum class StepKind {
  kDevice, kVirtual, kIoctl, kOpen, kFioctl, kPoll, kRead, kWrite, kSeek, kDelete, kStart, kSleep, kClose,
  kBackup, kRestore, kDir, kMirror, kNcData, kHeader, kBuffer,
};

// What a poll waits for in the word's output: KEY=VALUE (the value with or
// without its double quotes) or KEY>=NUMBER.
struct PollCondition {
  std::string key;
  std::string value;
  bool at_least = false;
};

struct ScriptStep {
  StepKind kind = StepKind::kClose;
  std::string text;   // the line as printed: without its "-" and outer blanks
  bool may_fail = false;
  std::string word;   // a name, command word, program or file of the step
  std::string input;  // ioctl/fioctl input; write: the local file; read, header, buffer: the output file;
                      // virtual: the comment
  PollCondition until;
  std::int64_t number = 0;   // poll seconds, read chunk, seek offset, start system, sleep ms
  std::int64_t number2 = 0;  // seek origin
  std::int32_t keys[4] = {};  // ncdata
  std::string mode;          // open: "r", "w" or empty (none given)
};

// One line: nothing for a comment or a blank line, else the step or an error
// sentence.
struct ParsedLine {
  std::optional<ScriptStep> step;
  std::string error;
};
ParsedLine ParseScriptLine(const std::string& line);

// A whole script: its steps, or the number (1-based) and error of its first
// bad line.
struct ParsedScript {
  std::vector<ScriptStep> steps;
  int bad_line = 0;
  std::string error;
};
ParsedScript ParseScript(const std::string& text);

// True when the output text holds the condition's pair.
bool PollSatisfied(const PollCondition& until, const std::string& output);

}  // namespace enginetool

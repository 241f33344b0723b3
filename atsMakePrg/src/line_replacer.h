#pragma once
// One template line made into a program line: the part-system line "$n",
// the repetition markers (which move the reader back to a block's first
// line), and the keywords replaced from left to right outside NC comments.

#include <cstdint>
#include <string>
#include <string_view>

#include "keyword_rules.h"
#include "template_reader.h"
#include "work_state.h"

namespace tunemp {

// A line with its line end grows to at most this many characters.
inline constexpr std::size_t kMaxProgramLine = 263;

class LineReplacer {
 public:
  struct Repeats {
    std::int32_t blocks = 1;   // PI14
    std::int32_t systems = 1;  // PI3
  };
  enum class Outcome { kLine, kMarker, kFailed };
  struct Result {
    Outcome outcome = Outcome::kLine;
    std::string text;
    Failure failure = Failure::kNone;
  };

  LineReplacer(KeywordRules& rules, TemplateReader& reader, _stAtmpWork& work, Repeats repeats,
               std::int32_t system);

  Result Replace(std::string_view line);

  std::int32_t system() const { return system_; }
  // Whether the part-system block repeats and the line at offset is its first.
  bool StartsSystemBlock(std::int32_t offset) const { return systems_.active && offset == systems_.start; }

 private:
  struct Block {
    std::int32_t repeats = 1;
    std::int32_t counter = 1;  // passes still to run
    bool active = false;
    std::int32_t start = 0;    // template offset of the block's first line
  };
  bool Marker(std::string_view line);
  void Start(Block& block);
  // true when the block runs again.
  bool End(Block& block);
  void TakeSystemOf(std::string_view line);

  KeywordRules& rules_;
  TemplateReader& reader_;
  _stAtmpWork& work_;
  Block blocks_, systems_;
  std::int32_t system_;
  int depth_ = 0;  // open NC comments, across lines
};

}  // namespace tunemp

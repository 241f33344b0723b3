/*
 * Makes template lines into program lines one at a time, keeping the part system, the comment
 * depth and two repetition blocks between calls. Replace takes a "$n" first, then looks for a
 * marker, and only a line without one is scanned for keywords. A block repeats because End moves
 * the shared reader back, so the caller has to go on reading from that same reader. The pass
 * number reaches the keyword rules through nBlockBase in the work record.
 */
#include "line_replacer.h"

#include "keyword_scan.h"
#include "numbers.h"

namespace tunemp {
namespace {

bool Holds(std::string_view line, std::string_view marker) { return line.find(marker) != std::string_view::npos; }

bool IsMarkerRule(KeywordRule rule) {
  return rule == KeywordRule::kLoopStart || rule == KeywordRule::kLoopEnd || rule == KeywordRule::kLoopSysStart ||
         rule == KeywordRule::kLoopSysEnd;
}

bool IsTapRule(KeywordRule rule) { return rule == KeywordRule::kTapCw || rule == KeywordRule::kTapCcw; }

}  // namespace

LineReplacer::LineReplacer(KeywordRules& rules, TemplateReader& reader, _stAtmpWork& work, Repeats repeats,
                           std::int32_t system)
    : rules_(rules), reader_(reader), work_(work), system_(system) {
  blocks_.repeats = repeats.blocks;
  systems_.repeats = repeats.systems;
}

void LineReplacer::Start(Block& block) {
  // A counter other than 1 means passes are still outstanding, so a start marker met again then
  // must not reset them.
  if (block.counter != 1) return;
  if (block.repeats != 1) {
    block.active = true;
    block.start = reader_.next_offset();
    block.counter = block.repeats;
  }
  work_.nBlockBase = block.repeats - block.counter + 1;
}

// With 3 repeats the counter runs 3, 2, 1 while nBlockBase runs 1, 2, 3; the third end marker
// finds the counter below 2 and lets reading go on. The counter stays at 1, which Start needs to
// accept the block again.
bool LineReplacer::End(Block& block) {
  if (!block.active) return false;
  if (block.counter < 2) {
    block.active = false;
    work_.nBlockBase = 1;
    return false;
  }
  reader_.SeekTo(block.start);
  --block.counter;
  work_.nBlockBase = block.repeats + 1 - block.counter;
  return true;
}

bool LineReplacer::Marker(std::string_view line) {
  if (Holds(line, "<LOOP_START>")) {
    Start(blocks_);
  } else if (Holds(line, "<LOOP_SYS_START>")) {
    Start(systems_);
  } else if (Holds(line, "<LOOP_END>")) {
    End(blocks_);
  } else if (Holds(line, "<LOOP_SYS_END>")) {
    // Each further pass is made for the next part system; the end marker of the last pass leaves
    // the number alone.
    if (End(systems_)) ++system_;
  } else {
    return false;
  }
  return true;
}

void LineReplacer::TakeSystemOf(std::string_view line) {
  const std::size_t dollar = line.find('$');
  if (dollar == std::string_view::npos) return;
  std::size_t end = dollar + 1;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  const std::optional<std::int32_t> n = DigitsValue(line.substr(dollar + 1, end - dollar - 1));
  // "$2" selects part system 2, while "$9" or a "$" without digits keeps the current one.
  if (n && *n >= 1 && *n <= 8) system_ = *n;
}

LineReplacer::Result LineReplacer::Replace(std::string_view line) {
  TakeSystemOf(line);
  if (Marker(line)) return {Outcome::kMarker, "", Failure::kNone};
  std::string text(line);
  std::size_t from = 0;   // where the scan goes on
  std::size_t start = 0;  // the line's start or the end of the last replacement
  bool carry_minus = false;  // a tap code's "-" waiting for the keyword right after it
  while (const std::optional<Pair> pair = NextPair(text, from, depth_)) {
    const std::string name = text.substr(pair->open + 1, pair->close - pair->open - 1);
    const std::optional<Keyword> keyword = FindKeyword(name);
    if (!keyword) {
      // Going on just behind the "<" rather than behind the ">" leaves the rest of the unknown
      // name open to the search.
      from = pair->open + 1;
      continue;
    }
    if (IsMarkerRule(keyword->rule)) return {Outcome::kMarker, "", Failure::kNone};
    Replacement r = rules_.Replace(*keyword, name, system_, work_.nBlockBase);
    if (r.failure != Failure::kNone) {
      text.replace(pair->open, pair->close + 1 - pair->open, "?");
      return {Outcome::kFailed, text, r.failure};
    }
    // The waiting sign is applied to this value as text, so "5" becomes "-5" and "-5" becomes "5".
    if (carry_minus) r.text = Negated(r.text);
    carry_minus = false;
    std::size_t replaced = pair->close + 1 - pair->open;
    if (IsTapRule(keyword->rule) && r.text == "-") {
      const std::size_t after = pair->close + 1;
      if (after < text.size() && text[after] == '-') {
        r.text.clear();
        ++replaced;  // the two signs cancel
      } else if (after < text.size() && text[after] == '<') {
        // Carried to the next keyword, when that is one.
        int depth = depth_;
        // Looks ahead with a copy of the depth, because the main scan will pass over the same text
        // again.
        const std::optional<Pair> next = NextPair(text, after, depth);
        const std::optional<Keyword> k =
            next && next->open == after ? FindKeyword(text.substr(after + 1, next->close - after - 1)) : std::nullopt;
        if (k && !IsMarkerRule(k->rule)) {
          r.text.clear();
          carry_minus = true;
        }
      }
    }
    // Measured before the text is changed, with a swallowed "-" already counted in replaced.
    if (text.size() - replaced + r.text.size() > kMaxProgramLine) {
      text[0] = '?';
      return {Outcome::kFailed, text, Failure::kFailed};
    }
    // The $n of the part system: "$<PI2>" where the search started.
    if (keyword->row == 2 && pair->open == start + 1 && text[start] == '$') {
      const std::optional<std::int32_t> n = DigitsValue(r.text);
      if (n && *n >= 1 && *n <= 8) system_ = *n;
    }
    text.replace(pair->open, replaced, r.text);
    // The scan resumes behind the inserted value, so a "<" inside a value is not taken for a
    // keyword.
    from = start = pair->open + r.text.size();
  }
  return {Outcome::kLine, text, Failure::kNone};
}

}  // namespace tunemp

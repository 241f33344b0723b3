/*
 * Copies a template to the sink line by line, ending at the template's end or at the first
 * failure.
 */
#include "program_lines.h"

#include <string>

namespace tunemp {

Failure WriteProgramLines(TemplateReader& reader, LineReplacer& replacer, LineSink& sink) {
  std::string line;
  for (;;) {
    std::int32_t offset = 0;
    const TemplateReader::Result read = reader.Next(&line, &offset);
    if (read == TemplateReader::Result::kEnd) return Failure::kNone;
    if (read == TemplateReader::Result::kFailed) return Failure::kFailed;
    const LineReplacer::Result r = replacer.Replace(line);
    // A marker line puts nothing into the program, not even an empty line.
    if (r.outcome == LineReplacer::Outcome::kMarker) continue;
    if (replacer.StartsSystemBlock(offset) && !sink.Write("$" + std::to_string(replacer.system()) + "\r\n"))
      return Failure::kFailed;
    // A line that the replacement emptied is left out.
    const auto is_end = [](char c) { return c == '\r' || c == '\n'; };
    // True when only a line end is left of a line that had text; a template line that was already
    // blank is kept.
    const bool emptied = !r.text.empty() && is_end(r.text.front()) && !is_end(line.front());
    if (!emptied && !r.text.empty() && !sink.Write(r.text)) return Failure::kFailed;
    if (r.outcome == LineReplacer::Outcome::kFailed) return r.failure;
  }
}

}  // namespace tunemp

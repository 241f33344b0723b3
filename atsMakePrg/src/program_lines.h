#pragma once
// The maker's line loop: every template line read, replaced and written in
// turn, the part-system line "$n" before each pass of a repeated part-system
// block, until the template ends or a line fails.

#include "keyword_rules.h"
#include "line_replacer.h"
#include "line_sink.h"
#include "template_reader.h"

namespace tunemp {

// kNone when the whole template was written; kFailed for a line that could
// not be read, replaced or written; else the failing keyword's reason. The
// failing line is written before the loop ends.
Failure WriteProgramLines(TemplateReader& reader, LineReplacer& replacer, LineSink& sink);

}  // namespace tunemp

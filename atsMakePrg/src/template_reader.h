#pragma once
// Reads a template line by line through the work record's 1,024-byte
// window: a line holds at most 261 characters before its line end (CR LF,
// LF or CR), and comes back with its line end made CR LF; the last line
// keeps no line end when the template has none. The template is read as
// bytes and positioned by file offset, so a repeated block is read again
// from its first line.

#include <cstdint>
#include <cstdio>
#include <string>

#include "work_state.h"

namespace tunemp {

inline constexpr std::size_t kMaxLineCharacters = 261;

class TemplateReader {
 public:
  enum class Result { kLine, kEnd, kFailed };

  TemplateReader(std::FILE* file, _stAtmpWork& work) : file_(file), work_(work) {}

  // The next line into line, and the template offset it starts at. kFailed
  // for a line that is too long or a template that cannot be read.
  Result Next(std::string* line, std::int32_t* offset);
  // The next line is read from offset (a line start given out before).
  void SeekTo(std::int32_t offset);
  std::int32_t next_offset() const { return work_.nNextLine; }

 private:
  bool Fill();

  std::FILE* file_;
  _stAtmpWork& work_;
  bool at_end_ = false;  // the file has nothing beyond the window
};

}  // namespace tunemp

#include "template_reader.h"

#include <cstring>
#include <limits>

namespace tunemp {

bool TemplateReader::Fill() {
  if (work_.nBuffered == 0 && std::fseek(file_, work_.nNextLine, SEEK_SET) != 0) return false;
  while (!at_end_ && work_.nBuffered < kWindowSize) {
    const std::size_t got = std::fread(work_.acLine + work_.nBuffered, 1,
                                       static_cast<std::size_t>(kWindowSize - work_.nBuffered), file_);
    work_.nBuffered += static_cast<std::int32_t>(got);
    if (got == 0) {
      if (std::ferror(file_)) return false;
      at_end_ = true;
    }
  }
  return true;
}

TemplateReader::Result TemplateReader::Next(std::string* line, std::int32_t* offset) {
  if (!Fill()) return Result::kFailed;
  *offset = work_.nNextLine;
  const char* window = work_.acLine;
  const std::size_t buffered = static_cast<std::size_t>(work_.nBuffered);
  if (buffered == 0) return Result::kEnd;
  std::size_t length = 0;
  while (length < buffered && window[length] != '\r' && window[length] != '\n') ++length;
  if (length > kMaxLineCharacters) return Result::kFailed;
  std::size_t consumed = length;
  line->assign(window, length);
  if (length < buffered) {
    // A CR that ends the window ends the template: a window is short of
    // full only when it holds the whole rest of the file.
    consumed += window[length] == '\r' && length + 1 < buffered && window[length + 1] == '\n' ? 2 : 1;
    line->append("\r\n");
  }
  // Offsets are 32-bit; a template beyond them is not a template.
  if (static_cast<std::int64_t>(work_.nNextLine) + static_cast<std::int64_t>(consumed) >
      std::numeric_limits<std::int32_t>::max())
    return Result::kFailed;
  std::memmove(work_.acLine, window + consumed, buffered - consumed);
  work_.nBuffered -= static_cast<std::int32_t>(consumed);
  work_.nNextLine += static_cast<std::int32_t>(consumed);
  return Result::kLine;
}

void TemplateReader::SeekTo(std::int32_t offset) {
  work_.nNextLine = offset;
  work_.nBuffered = 0;
  at_end_ = false;
}

}  // namespace tunemp

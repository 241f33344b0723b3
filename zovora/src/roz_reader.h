#pragma once
// Reads an ROZ file line by line through a 1,024-byte window. A line ends at
// a line feed (a CR before it is dropped); a line longer than the window is
// cut to it. Tokens are separated by commas and numbered from 1; token 0 is
// the whole line. At most two readers are open in the process at once.

#include <cstddef>
#include <string>
#include <string_view>

namespace tunectl {

inline constexpr std::size_t kRozWindowSize = 1024;

class RozReader {
 public:
  RozReader() = default;
  ~RozReader();
  RozReader(const RozReader&) = delete;
  RozReader& operator=(const RozReader&) = delete;

  // Opens the file and reads its first line (a UTF-8 byte-order mark is taken
  // off it). False when it cannot be read or two readers are open already.
  bool Open(const std::string& path);
  // True when the file began with the UTF-8 byte-order mark.
  bool utf8() const { return utf8_; }

  // The next line; false at the end of the file (the line is then empty).
  bool Next();
  std::string_view line() const { return line_; }
  bool HasToken(int n) const;
  std::string_view Token(int n) const;
  int TokenCount() const;
  // Goes on from the current line to the first line that contains marker;
  // false at the end of the file.
  bool Find(std::string_view marker);

 private:
  bool Fill();

  int fd_ = -1;
  bool counted_ = false;
  bool utf8_ = false;
  bool eof_ = false;
  char window_[kRozWindowSize];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t consumed_ = 0;  // bytes of the current line and its end in the window
  bool skip_rest_ = false;    // the current line was cut; its rest goes unread
  std::string_view line_;
};

}  // namespace tunectl

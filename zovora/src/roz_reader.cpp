// The ROZ file window and its tokens.

#include "roz_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace tunectl {
namespace {

// Reads a file line by line through one fixed window and splits lines at commas into tokens
// counted from 1. Open loads the first line, Next moves on, and Find searches forward from the
// current line. Lines and tokens are views into the window, valid only until the following Next. A
// shared counter limits how many readers hold a slot at once.
constexpr int kMostOpenReaders = 2;
std::atomic<int> g_open_readers{0};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

RozReader::~RozReader() {
  if (fd_ >= 0) ::close(fd_);
  // The slot is tracked apart from the descriptor, since a reader whose open failed also keeps its
  // slot until it is destroyed.
  if (counted_) g_open_readers.fetch_sub(1);
}

bool RozReader::Open(const std::string& path) {
  if (fd_ >= 0 || counted_) return false;
  // fetch_add returns the count before adding: 0 and 1 pass, 2 is refused and the addition is
  // taken back.
  if (g_open_readers.fetch_add(1) >= kMostOpenReaders) {
    g_open_readers.fetch_sub(1);
    return false;
  }
  counted_ = true;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) return false;
  if (!Next()) return true;  // an empty file reads as one empty line
  if (line_.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    utf8_ = true;
    line_.remove_prefix(kUtf8Mark.size());
  }
  return true;
}

bool RozReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    // Moving the unread bytes to the front makes room but breaks existing views, which is why Next
    // empties line_ first.
    std::memmove(window_, window_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ < kRozWindowSize) {
    const ssize_t n = ::read(fd_, window_ + end_, kRozWindowSize - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<std::size_t>(n);
    // Searching the new bytes is enough, as Next calls this only when the unread ones hold no line
    // feed.
    if (std::memchr(window_ + end_ - n, '\n', static_cast<std::size_t>(n)) != nullptr) break;
  }
  return true;
}

bool RozReader::Next() {
  begin_ += consumed_;
  consumed_ = 0;
  line_ = {};
  if (fd_ < 0) return false;
  // The rest of a cut line is passed over up to its line feed.
  while (skip_rest_) {
    const void* lf = std::memchr(window_ + begin_, '\n', end_ - begin_);
    if (lf != nullptr) {
      begin_ = static_cast<std::size_t>(static_cast<const char*>(lf) - window_) + 1;
      skip_rest_ = false;
      break;
    }
    begin_ = end_;
    if (!Fill()) return false;
    if (begin_ == end_ && eof_) return false;
  }
  const char* lf = static_cast<const char*>(std::memchr(window_ + begin_, '\n', end_ - begin_));
  if (lf == nullptr) {
    Fill();
    lf = static_cast<const char*>(std::memchr(window_ + begin_, '\n', end_ - begin_));
  }
  std::size_t length;
  if (lf != nullptr) {
    length = static_cast<std::size_t>(lf - (window_ + begin_));
    consumed_ = length + 1;
  } else if (end_ - begin_ == kRozWindowSize) {
    // A line longer than the window is returned cut to the window's size.
    length = kRozWindowSize;
    consumed_ = length;
    skip_rest_ = true;
  } else {
    if (begin_ == end_) return false;  // nothing left
    // A last line without a line feed still counts as a line.
    length = end_ - begin_;
    consumed_ = length;
  }
  line_ = std::string_view(window_ + begin_, length);
  if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  return true;
}

bool RozReader::HasToken(int n) const {
  if (n == 0) return true;
  return n > 0 && n <= TokenCount();
}

int RozReader::TokenCount() const {
  if (line_.empty()) return 0;
  int count = 1;
  for (const char c : line_)
    if (c == ',') ++count;
  return count;
}

// In "a,,b" token 2 is empty, and so is the absent token 4; HasToken tells them apart.
std::string_view RozReader::Token(int n) const {
  if (n == 0) return line_;
  if (n < 0) return {};
  std::string_view rest = line_;
  for (int i = 1; i < n; ++i) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return {};
    rest.remove_prefix(comma + 1);
  }
  return rest.substr(0, rest.find(','));
}

bool RozReader::Find(std::string_view marker) {
  if (fd_ < 0) return false;
  do {
    if (line_.find(marker) != std::string_view::npos) return true;
  } while (Next());
  return false;
}

}  // namespace tunectl

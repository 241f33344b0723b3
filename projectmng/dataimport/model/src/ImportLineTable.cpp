/*
 * Indexes a text file by the byte offset at which each line ends and reads lines back on demand,
 * so the content need not stay in memory. Line i runs from m_lines[i - 1] (0 for the first) up to
 * m_lines[i], line feed included. The descriptor opened by LoadImportFile stays open for the
 * readers until ReleaseFlie, after which they fail. Lines are cut into fields by the free
 * functions at the end, which return views into the caller's bytes.
 */
#include "dataimport/ImportLineTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dataimport {
namespace {

// 4 x 1048576 = 4194304 bytes. ForEachLine exceeds it for a single longer line.
constexpr std::int64_t kReadBlock = 4 << 20;

// pread until `size` bytes are in or the file ends; the bytes read.
std::int64_t ReadAt(int fd, char* to, std::int64_t size, std::int64_t offset) {
  // Callers compare the returned count with the size they asked for; a smaller one means end of
  // file or a read error.
  std::int64_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, to + done, static_cast<std::size_t>(size - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

}  // namespace

CImportLineTable::~CImportLineTable() { ReleaseFlie(); }

void CImportLineTable::ReleaseFlie() {
  if (m_fd >= 0) ::close(m_fd);
  // Marks the table closed, so a second release does nothing. The line offsets are kept.
  m_fd = -1;
}

bool CImportLineTable::LoadImportFile(const std::string& path, const ImportLimits& limits) {
  ReleaseFlie();
  m_lines.clear();
  m_bTruncated = false;
  m_limits = limits;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Reading at offsets needs a regular file, and an empty one has no lines. The descriptor is not
  // yet in m_fd, so it is closed here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  std::int64_t size = info.st_size;
  if (size > limits.nMaxFileBytes) {
    m_bTruncated = true;
    size = limits.nMaxFileBytes;
  }
  // A negative limit counts as 0, which leaves the table empty and makes the load fail.
  const std::size_t maxLines = static_cast<std::size_t>(std::max(limits.nMaxLines, 0));
  std::vector<char> block(static_cast<std::size_t>(std::min(size, kReadBlock)));
  std::int64_t at = 0;
  while (at < size && m_lines.size() < maxLines) {
    const std::int64_t want = std::min<std::int64_t>(size - at, static_cast<std::int64_t>(block.size()));
    const std::int64_t got = ReadAt(fd, block.data(), want, at);
    if (got <= 0) break;  // the file shrank: what was read so far is the file
    const char* p = block.data();
    const char* end = p + got;
    while (m_lines.size() < maxLines) {
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (!lf) break;
      p = static_cast<const char*>(lf) + 1;
      // Offsets are absolute, so a line that spans two blocks needs no joining: "ab\ncd\n" gives 3
      // and 6.
      m_lines.push_back(at + (p - block.data()));
    }
    at += got;
    if (got < want) {
      // The real end replaces the reported size, so the check for a last line below does not point
      // past the data.
      size = at;
      break;
    }
  }
  // Bytes after the last line feed: "ab\ncd" has lastEnd 3 and size 5, so 5 is added as the end of
  // line two. When the byte limit cut the file, that rest may be half a line and is left out.
  const std::int64_t lastEnd = m_lines.empty() ? 0 : m_lines.back();
  if (lastEnd < size) {
    if (m_lines.size() >= maxLines) m_bTruncated = true;  // lines beyond the table are not silently lost
    else if (!m_bTruncated) m_lines.push_back(size);      // a last line without line feed counts
  }
  // Also reached when the byte limit falls before the first line feed.
  if (m_lines.empty()) {
    ReleaseFlie();
    return false;
  }
  return true;
}

int CImportLineTable::GetPreViewRowCount(int configuredRows) const {
  const int rows = configuredRows > 0 ? configuredRows : m_limits.nDefaultPreviewRows;
  return std::min(rows, GetLineCount());
}

bool CImportLineTable::ReadLine(int line, std::string& out) const {
  out.clear();
  if (m_fd < 0 || line < 0 || line >= GetLineCount()) return false;
  const std::int64_t begin = line == 0 ? 0 : m_lines[static_cast<std::size_t>(line - 1)];
  const std::int64_t length = m_lines[static_cast<std::size_t>(line)] - begin;
  out.resize(static_cast<std::size_t>(length));
  if (ReadAt(m_fd, out.data(), length, begin) != length) {
    out.clear();
    return false;
  }
  return true;
}

// Appends to what `out` already holds; a short read cuts it back to its former length.
bool CImportLineTable::ReadUsedBytes(std::string& out) const {
  if (m_fd < 0) return false;
  const std::int64_t length = GetUsedBytes();
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(length));
  if (ReadAt(m_fd, out.data() + base, length, 0) != length) {
    out.resize(base);
    return false;
  }
  return true;
}

// False means either a short read or that `each` stopped the walk; a caller that stops on purpose
// has to tell them apart itself. The view passed to `each` is valid only during that call, because
// the block is reused.
bool CImportLineTable::ForEachLine(int first, int end, const std::function<bool(int, std::string_view)>& each) const {
  if (m_fd < 0) return false;
  first = std::max(first, 0);
  end = std::min(end, GetLineCount());
  std::vector<char> block;
  int line = first;
  while (line < end) {
    const std::int64_t begin = line == 0 ? 0 : m_lines[static_cast<std::size_t>(line - 1)];
    // As many whole lines as fit into one block (at least one line).
    int last = line;
    while (last + 1 < end && m_lines[static_cast<std::size_t>(last + 1)] - begin <= kReadBlock) ++last;
    const std::int64_t length = m_lines[static_cast<std::size_t>(last)] - begin;
    block.resize(static_cast<std::size_t>(length));
    if (ReadAt(m_fd, block.data(), length, begin) != length) return false;
    for (int i = line; i <= last; ++i) {
      // File offsets are made relative to the block, which starts at `begin`.
      const std::int64_t from = (i == 0 ? 0 : m_lines[static_cast<std::size_t>(i - 1)]) - begin;
      const std::int64_t to = m_lines[static_cast<std::size_t>(i)] - begin;
      if (!each(i, std::string_view(block.data() + from, static_cast<std::size_t>(to - from)))) return false;
    }
    line = last + 1;
  }
  return true;
}

// Returns 0 for a line outside the table or a closed file, -1 for a failed read, else the field
// count. The fields point into m_lineBuffer and last until the next call.
int CImportLineTable::GetLineData(int line, std::string_view separators, LineFields& fields) const {
  fields.clear();
  if (line < 0 || line >= GetLineCount() || m_fd < 0) return 0;
  if (!ReadLine(line, m_lineBuffer)) return -1;
  return SplitFields(m_lineBuffer, separators, fields);
}

int CImportLineTable::GetImportDataColCount(std::string_view separators) const {
  int columns = 0;
  const bool ok = ForEachLine(0, GetLineCount(), [&](int, std::string_view line) {
    columns = std::max(columns, CountLineColumns(line, separators));
    return columns < kMaxFields;
  });
  // Tested before `ok`, because reaching the limit stops the walk and makes ForEachLine return
  // false without a read error.
  if (columns >= kMaxFields) return kMaxFields;
  return ok ? columns : -1;
}

bool IsSeparator(char c, std::string_view separators) { return separators.find(c) != std::string_view::npos; }

std::string_view StripLineBreak(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// Neighbouring separators enclose an empty field: "a,,b" gives three fields, and an empty line
// gives one. Once kMaxFields is reached, the rest of the line is dropped, not joined to the last
// field.
int SplitFields(std::string_view line, std::string_view separators, LineFields& fields) {
  fields.clear();
  line = StripLineBreak(line);
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size() && fields.size() < kMaxFields; ++i) {
    if (!IsSeparator(line[i], separators)) continue;
    fields.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  if (fields.size() < kMaxFields) fields.push_back(line.substr(start));
  return static_cast<int>(fields.size());
}

// Trailing separators are removed first, so "a,b,," counts 2 columns although SplitFields returns
// 4 fields for it. An empty line counts 1.
int CountLineColumns(std::string_view line, std::string_view separators) {
  line = StripLineBreak(line);
  while (!line.empty() && IsSeparator(line.back(), separators)) line.remove_suffix(1);
  int count = 1;
  for (char c : line) count += IsSeparator(c, separators) ? 1 : 0;
  return std::min(count, kMaxFields);
}

}  // namespace dataimport

#pragma once
// An imported text file as a table of line offsets over positioned reads.
// The file is never read into memory as a whole and never mapped: a file
// that shrinks while it is open makes a read come short, which fails the
// read instead of faulting the process.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dataimport {

// The bounds of one import; the defaults are the product's, tests make them
// small.
struct ImportLimits {
  std::int64_t nMaxFileBytes = 0x6400000;  // 100 MiB: longer files are used up to here (truncated)
  int nMaxLines = 2620416;                 // entries of the line table
  int nDefaultPreviewRows = 10000;         // [DATAIMPORT] PREVIEW_MAXROWNUM when not above 0
};

inline constexpr int kMaxFields = 32;

// The fields of one line: views into the table's line buffer, valid until
// the next read.
using LineFields = std::vector<std::string_view>;

class CImportLineTable {
 public:
  CImportLineTable() = default;
  ~CImportLineTable();
  CImportLineTable(const CImportLineTable&) = delete;
  CImportLineTable& operator=(const CImportLineTable&) = delete;

  // Opens the file and builds the line table: one entry per line feed (the
  // offset after it), one more for a last line without line feed unless the
  // file was cut. A file longer than the byte cap, or with more lines than
  // the table holds, is truncated. False for an empty or unreadable file.
  bool LoadImportFile(const std::string& path, const ImportLimits& limits = {});
  // Closes the file (the table stays).
  void ReleaseFlie();

  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  bool IsTruncated() const { return m_bTruncated; }
  bool IsOpen() const { return m_fd >= 0; }
  const ImportLimits& Limits() const { return m_limits; }
  // Bytes of the file up to the end of its last counted line.
  std::int64_t GetUsedBytes() const { return m_lines.empty() ? 0 : m_lines.back(); }
  // PREVIEW_MAXROWNUM when above 0, else the default; at most the line count.
  int GetPreViewRowCount(int configuredRows) const;

  // Line i (0-based) with its line break, into `out`; false when there is
  // no such line or the file came short.
  bool ReadLine(int line, std::string& out) const;
  // The file's bytes [0, GetUsedBytes()) appended to `out`; false when short.
  bool ReadUsedBytes(std::string& out) const;
  // Lines [first, end) in order, read in large blocks; the callback gets the
  // 0-based line and its bytes with the line break and returns false to
  // stop. False when the file came short or the callback stopped.
  bool ForEachLine(int first, int end, const std::function<bool(int, std::string_view)>& each) const;

  // The line cut at the separators (trailing CR and LF bytes removed first),
  // at most 32 fields; 0 fields for a line beyond the table, -1 when the
  // file came short.
  int GetLineData(int line, std::string_view separators, LineFields& fields) const;
  // The largest column count of all lines (the real CR and LF bytes and
  // trailing separators left out), 32 as soon as a line reaches 32; -1 when
  // the file came short.
  int GetImportDataColCount(std::string_view separators) const;

 private:
  int m_fd = -1;
  std::vector<std::int64_t> m_lines;
  bool m_bTruncated = false;
  ImportLimits m_limits;
  mutable std::string m_lineBuffer;
};

bool IsSeparator(char c, std::string_view separators);
// Trailing CR and LF bytes removed.
std::string_view StripLineBreak(std::string_view line);
// The line cut at every separator: consecutive separators give empty fields,
// at most 32 fields.
int SplitFields(std::string_view line, std::string_view separators, LineFields& fields);
// Column count of one line: its separators (trailing ones left out) plus 1.
int CountLineColumns(std::string_view line, std::string_view separators);

}  // namespace dataimport

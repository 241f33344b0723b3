#pragma once
// Line and field access over a stored CSV text of sampled or imported data.
// The text has a stored length and no terminator: it is copied once into a
// private buffer whose line feeds become terminators, so that every number
// is read with atof's rules and stops at its line's end.

#include "GraphViewRoutines.h"

#include <QList>

#include <cstddef>
#include <string>
#include <vector>

class CCsvLines {
 public:
  CCsvLines(const char* text, std::size_t length);
  // Lines counted from 0; a final line feed opens no further line.
  int Count() const { return static_cast<int>(m_Starts.size()); }
  const char* Line(int index) const { return m_Buffer.data() + m_Starts[static_cast<std::size_t>(index)]; }

 private:
  std::string m_Buffer;
  std::vector<std::size_t> m_Starts;
};

// The comma-separated fields of one line, counted from 1, trimmed of white
// space (header and unit lines).
class CCsvFields {
 public:
  explicit CCsvFields(const char* line);
  int Count() const { return static_cast<int>(m_Fields.size()); }
  // Empty for a field the line does not have.
  std::string Field(int number) const;

 private:
  std::vector<std::string> m_Fields;
};

// One data line (line number `line`, the first data line is 5): on line 5
// one column of `capacity` values per field is created (at most
// `maxColumns`) and appended to `columns`; on every data line field k's
// atof value goes to column `first` + k. Fields beyond the columns are
// ignored; a full column takes no more values unless `grow` is set, which
// doubles its capacity. Throws std::bad_alloc when a column cannot be made.
void ParseCsvDataLine(const char* line, int lineNo, QList<_stCurveTempData*>& columns, int capacity, int first,
                      int maxColumns, bool grow = false);

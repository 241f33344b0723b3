/*
 * Cuts CSV text into lines and fields and turns data lines into columns of numbers. CCsvLines
 * keeps its own copy of the text and ends the lines in place, CCsvFields gives the trimmed fields
 * of one line, and ParseCsvDataLine appends one value per column. The columns are created when
 * line number 5 is passed in, so that line has to come before the later data lines.
 */
#include "graph/CsvLines.h"

#include <platform/numbers.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

CCsvLines::CCsvLines(const char* text, std::size_t length) {
  if (!text || length == 0) return;
  m_Buffer.assign(text, length);
  std::size_t start = 0;
  for (;;) {
    m_Starts.push_back(start);
    const void* feed = std::memchr(m_Buffer.data() + start, '\n', length - start);
    if (!feed) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(feed) - m_Buffer.data());
    m_Buffer[at] = '\0';
    start = at + 1;
    // A line feed at the very end starts no further line: "a\nb\n" gives starts 0 and 2 only.
    if (start == length) break;
  }
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// atof of a field that starts at p: the plain decimal forms through
// from_chars (correctly rounded, as strtod), anything else (a sign, hex,
// overflow, trailing letters) through the C-locale strtod. `next` receives
// where reading stopped.
double ReadField(const char* p, const char* end, const char** next) {
  const char* q = p;
  while (q < end && (*q == ' ' || *q == '\t')) ++q;
  double value = 0;
  const auto [stop, error] = std::from_chars(q, end, value, std::chars_format::general);
  // The fast result counts only if the number ends at a field boundary; otherwise the whole field
  // is read again from p.
  if (error == std::errc() && (stop == end || *stop == ',' || *stop == '\r' || *stop == ' ')) {
    *next = stop;
    return value;
  }
  return platform::StrtodC(p, next);
}

// Doubles the room, with at least 1000 values: 0 becomes 1000, 1000 becomes 2000. Above 2^29 it
// goes straight to the largest int, as doubling could overflow. The old array is freed after the
// copy, so a failed allocation leaves the column intact.
void GrowColumn(_stCurveTempData* column) {
  const int capacity = std::max(column->nCapacity, 0);
  const int grown = capacity > (1 << 29) ? 0x7FFFFFFF : std::max(capacity * 2, 1000);
  auto values = std::make_unique<double[]>(static_cast<std::size_t>(grown));
  if (column->nCount > 0) std::memcpy(values.get(), column->pValue, sizeof(double) * static_cast<std::size_t>(column->nCount));
  delete[] column->pValue;
  column->pValue = values.release();
  column->nCapacity = grown;
}

}  // namespace

// An empty line has one empty field and a trailing comma adds another; a null line has none.
CCsvFields::CCsvFields(const char* line) {
  if (!line) return;
  const char* p = line;
  for (;;) {
    const char* end = std::strchr(p, ',');
    const char* stop = end ? end : p + std::strlen(p);
    const char* a = p;
    const char* b = stop;
    while (a < b && IsBlank(*a)) ++a;
    while (b > a && IsBlank(b[-1])) --b;
    m_Fields.emplace_back(a, b);
    if (!end) break;
    p = end + 1;
  }
}

// Fields are numbered from 1; a number out of range gives an empty string.
std::string CCsvFields::Field(int number) const {
  if (number < 1 || number > Count()) return {};
  return m_Fields[static_cast<std::size_t>(number - 1)];
}

void ParseCsvDataLine(const char* line, int lineNo, QList<_stCurveTempData*>& columns, int capacity, int first,
                      int maxColumns, bool grow) {
  if (!line) return;
  if (lineNo == 5) {
    int fields = 1;
    // Four commas mean five columns, limited by maxColumns.
    for (const char* p = line; *p; ++p) fields += *p == ',';
    fields = std::min(fields, maxColumns);
    for (int k = 0; k < fields; ++k) {
      auto column = std::make_unique<_stCurveTempData>();
      column->pValue = new double[static_cast<std::size_t>(std::max(capacity, 0))];
      column->nCapacity = std::max(capacity, 0);
      columns.append(column.release());
    }
  }
  const int last = static_cast<int>(columns.size());
  const char* p = line;
  const char* lineEnd = line + std::strlen(line);
  for (int index = first; index < last; ++index) {
    _stCurveTempData* column = columns[index];
    const char* stop = nullptr;
    const double value = ReadField(p, lineEnd, &stop);
    if (column->nCount >= column->nCapacity && grow) GrowColumn(column);
    // A full column that may not grow drops the value, while reading goes on with the next column.
    if (column->nCount < column->nCapacity) column->pValue[column->nCount++] = value;
    const char* comma = *stop == ',' ? stop : static_cast<const char*>(std::memchr(stop, ',', lineEnd - stop));
    // A line with too few fields leaves the remaining columns without a value for it.
    if (!comma) break;
    p = comma + 1;
  }
}

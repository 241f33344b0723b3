// The commanded path of an NC program: coordinates line by line, the axes
// they match, and the program file read whole.

#include "graph/StandardData.h"

#include "GraphViewRoutines.h"
#include "platform/numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <string>

namespace standarddata {
namespace {

constexpr qint64 kReadBlock = 0x100000;

bool IsBreak(char c) { return c == '\r' || c == '\n'; }
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }
bool IsAxisLetter(char c) { return c == 'X' || c == 'Y' || c == 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// atof of a run of digits, signs and points in the C locale. Up to 15
// significant digits and 22 fraction digits the value is the exactly rounded
// quotient of two exact doubles, which is what strtod gives; longer runs go
// through strtod itself.
double ReadRun(const char* run, std::uint32_t n) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint32_t i = 0;
  bool negative = false;
  if (i < n && (run[i] == '+' || run[i] == '-')) negative = run[i++] == '-';
  std::uint64_t mantissa = 0;
  int significant = 0, fraction = 0;
  bool digits = false, point = false, exact = true;
  for (; i < n; ++i) {
    const char c = run[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    // A second point or a later sign ends the number, so "1.2.3" reads as 1.2 and "5-3" as 5.
    if (!IsDigit(c)) break;
    digits = true;
    if (point) ++fraction;
    // Leading zeros do not use up the 15 digits: "0.0012" has 2 significant and 4 fraction digits
    // and is computed as 12 / 10^4.
    if (mantissa != 0 || c != '0') ++significant;
    if (significant > 15) {
      exact = false;
      break;
    }
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // A run of signs and points alone is zero, as atof gives it.
  if (!digits) return negative ? -0.0 : 0.0;
  if (exact && fraction <= 22) {
    const double value = static_cast<double>(mantissa) / kPow10[fraction];
    return negative ? -value : value;
  }
  // The run lies inside a longer text; the copy ends it with a zero byte so that the conversion
  // stops where the run does.
  const std::string copy(run, n);
  return platform::AtofC(copy.c_str());
}

}  // namespace

// One buffer holds the three columns one after the other: 4 lines give 12 values, with Y from
// index 4 and Z from index 8. The line count is an upper limit for the points. The pointers refer
// to this buffer, so another call makes pointers taken earlier invalid.
int AllocateBufferForStandarData(const char* text, std::uint32_t length, _stStandardData& data) {
  const unsigned lines = CountTextLines(text, length);
  data.buffer.assign(static_cast<std::size_t>(lines) * 3, 0.0);
  data.nCapacity = static_cast<int>(lines);
  data.nCount = 0;
  data.pXData = data.buffer.data();
  data.pYData = data.pXData + lines;
  data.pZData = data.pYData + lines;
  return 1;
}

// A letter that is absent, or the last character of the line, returns 1 and leaves the value, so
// the caller's earlier coordinate stays. A letter directly before another axis letter reads as 0,
// as X in "XY5". Anything else that is not a number, such as the blank in "X 10", returns 0 and
// refuses the line. Only the first occurrence of the letter counts.
int GetValue(const char* text, std::uint32_t start, std::uint32_t end, double& value, char letter) {
  if (!text || start >= end) return 1;
  const char* found = static_cast<const char*>(std::memchr(text + start, letter, end - start));
  if (!found) return 1;
  const auto at = static_cast<std::uint32_t>(found - text);
  if (at + 1 >= end) return 1;
  const std::uint32_t first = at + 1;
  std::uint32_t last = first;
  while (last < end && IsNumberChar(text[last])) ++last;
  if (last == first) {
    if (!IsAxisLetter(text[first])) return 0;
    value = 0.0;
    return 1;
  }
  value = ReadRun(text + first, last - first);
  return 1;
}

// Coordinates carry over from line to line: "X10 Y5" followed by "Y8" gives the points (10, 5, 0)
// and (10, 8, 0). The search runs on an uppercase copy, so small axis letters count too and the
// caller's text is not changed.
int ParseStandardData(const char* text, std::uint32_t length, _stStandardData& data) {
  if (!text) return 0;
  AllocateBufferForStandarData(text, length, data);
  std::string upper(text, length);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const char* t = upper.data();
  double x = 0.0, y = 0.0, z = 0.0;
  std::uint32_t position = 0;
  // The second test keeps the writes below within the three columns.
  while (position < length && data.nCount < data.nCapacity) {
    const std::uint32_t start = position;
    bool skip = false, axis = false;
    while (position < length && !IsBreak(t[position])) {
      const char c = t[position];
      // A bracket or a comma anywhere drops the whole line, including coordinates that stand
      // before it.
      skip = skip || c == '(' || c == ')' || c == ',';
      axis = axis || IsAxisLetter(c);
      ++position;
    }
    const std::uint32_t end = position;
    while (position < length && IsBreak(t[position])) ++position;
    if (skip || !axis) continue;
    // Work on copies, so that a line refused at Z does not leave its new X and Y behind for the
    // next point.
    double nx = x, ny = y, nz = z;
    if (!GetValue(t, start, end, nx, 'X') || !GetValue(t, start, end, ny, 'Y') || !GetValue(t, start, end, nz, 'Z'))
      continue;
    x = nx, y = ny, z = nz;
    data.pXData[data.nCount] = x;
    data.pYData[data.nCount] = y;
    data.pZData[data.nCount] = z;
    ++data.nCount;
  }
  return 1;
}

// The index of the last break character after the line, not the first: "AB\r\nC" from 0 gives 3.
// Blank lines that follow are passed over as well. Without a break the answer is the length.
std::uint32_t GetLineEndIndex(const char* text, std::uint32_t position, std::uint32_t length) {
  if (!text) return length;
  std::uint32_t i = position;
  while (i < length && !IsBreak(text[i])) ++i;
  if (i >= length) return length;
  while (i + 1 < length && IsBreak(text[i + 1])) ++i;
  return i;
}

// Returns 0 with the position unmoved when a number character stands there. Otherwise it returns 1
// and the position moves on to the line's break or to the end.
int NextValidPos(const char* text, std::uint32_t& position, std::uint32_t end) {
  if (!text || position >= end) return 1;
  if (IsNumberChar(text[position])) return 0;
  while (position < end && text[position] != '\n' && text[position] != '\r') ++position;
  return 1;
}

// The first capital X, Y or Z in the name decides, wherever it stands, so "SZ1" gives 2.
int AxisLetterIndex(const QString& name) {
  for (const QChar c : name) {
    if (c == u'X') return 0;
    if (c == u'Y') return 1;
    if (c == u'Z') return 2;
  }
  return -1;
}

QString AxisLetter(const QString& name) {
  const int index = AxisLetterIndex(name);
  return index < 0 ? QString() : QString(QChar(u"XYZ"[index]));
}

// The results point into the data's own buffer and are valid only while that buffer is. Names
// without an axis letter are passed over and a third axis is ignored. With fewer than two axes the
// outputs are not written.
int GetStandarData(const _stStandardData& data, const QStringList& axisNames, const double*& x, const double*& y,
                   int& count) {
  const double* arrays[3] = {data.pXData, data.pYData, data.pZData};
  std::vector<const double*> chosen;
  for (const QString& name : axisNames) {
    const int index = AxisLetterIndex(name);
    if (index >= 0) chosen.push_back(arrays[index]);
  }
  if (chosen.size() < 2) return 0;
  x = chosen[0];
  y = chosen[1];
  count = data.nCount;
  return 1;
}

// Kind 4 counts for every node on graph type 0. Otherwise node types 111 and 117 need the kind of
// their own number, and the remaining ones need 106.
int IsCurveStandardType(int graphType, bool hasNode, int nodeType, int kind) {
  if (graphType != 0 || !hasNode) return 0;
  if (kind == 4) return 1;
  if (nodeType == 111) return kind == 111 ? 1 : 0;
  if (nodeType == 117) return kind == 117 ? 1 : 0;
  return kind == 106 ? 1 : 0;
}

// The caller's text is replaced only after the full size was read, so a failure leaves the former
// content.
ReadResult ReadProgramFrom(QIODevice& device, qint64 size, QByteArray& text, QString* why) {
  const auto fail = [why](const QString& reason) {
    if (why) *why = reason;
    return ReadResult::kFailed;
  };
  if (size < 0) return fail(QStringLiteral("the size of the file is unknown"));
  if (size > kMaxProgramFileSize) return fail(QStringLiteral("the file is larger than 32 MiB"));
  QByteArray read(size, '\0');  // QByteArray keeps a zero byte after its data
  qint64 done = 0;
  // A read may return less than was asked for, so the loop goes on from the bytes already there.
  while (done < size) {
    const qint64 n = device.read(read.data() + done, std::min(kReadBlock, size - done));
    // Zero bytes before the full size has to end the loop too, or it would never finish.
    if (n <= 0) return fail(n < 0 ? device.errorString() : QStringLiteral("the file ended before its size"));
    done += n;
  }
  text = std::move(read);
  return ReadResult::kRead;
}

// A missing file is reported without a reason; a file that exists but cannot be opened or read in
// full gives one.
ReadResult ReadProgramFile(const QString& path, QByteArray& text, QString* why) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return ReadResult::kMissing;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (why) *why = file.errorString();
    return ReadResult::kFailed;
  }
  return ReadProgramFrom(file, file.size(), text, why);
}

}  // namespace standarddata

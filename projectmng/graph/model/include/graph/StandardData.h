#pragma once
// The commanded path of an NC program as a standard (reference) curve: the
// X, Y and Z coordinates read line by line from the program text, which two
// of them match the node's sampled axes, the program file read into memory
// and the kinds of curve a standard curve may be laid over. No widgets.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

#include <cstdint>
#include <vector>

// The parsed coordinates. X, Y and Z are consecutive thirds of one buffer of
// 3 x capacity doubles, owned by the record (never the data manager's
// shared scratch area, which other containers and nodes still use).
struct _stStandardData {
  double* pXData = nullptr;
  double* pYData = nullptr;
  double* pZData = nullptr;
  int nCount = 0;
  int nCapacity = 0;
  std::vector<double> buffer;
};

namespace standarddata {

// The largest program file that is read (32 MiB).
inline constexpr qint64 kMaxProgramFileSize = 32LL * 1024 * 1024;

// Capacity = the number of lines (1 plus the runs of CR and LF); the three
// arrays point into a cleared buffer of 3 x capacity doubles.
int AllocateBufferForStandarData(const char* text, std::uint32_t length, _stStandardData& data);

// Reads the coordinates: modal X, Y, Z from 0; a line with "(", ")" or ","
// or without any of X, Y, Z is skipped, as is a line whose coordinate cannot
// be read (the running values stay). Never reads beyond `length`. 1 done,
// 0 without a text.
int ParseStandardData(const char* text, std::uint32_t length, _stStandardData& data);

// One coordinate of the (upper-cased) line [start, end): the letter absent
// or last in the line leaves `value` (1); else the run of digits, signs and
// points after it read as atof reads it in the C locale; no such run: 0 when
// X, Y or Z follows (1), a failure otherwise (0).
int GetValue(const char* text, std::uint32_t start, std::uint32_t end, double& value, char letter);

// The line functions of the same text format (the parser does not need
// them): the index of the last CR/LF of the break that ends the line from
// `position` (the length when the text ends first); NextValidPos: 0 at a
// digit, sign or point, else `position` moved to the line's end (at LF, at
// `end`, or before a CR) and 1.
std::uint32_t GetLineEndIndex(const char* text, std::uint32_t position, std::uint32_t length);
int NextValidPos(const char* text, std::uint32_t& position, std::uint32_t end);

// The position in "XYZ" of the first of X, Y, Z in an axis name; -1 for
// none.
int AxisLetterIndex(const QString& name);
// The axis name reduced to that letter; empty for none.
QString AxisLetter(const QString& name);

// The horizontal and vertical arrays of the first two sampled axes that
// name a letter. 0 with fewer than two.
int GetStandarData(const _stStandardData& data, const QStringList& axisNames, const double*& x, const double*& y,
                   int& count);

// Whether a standard curve may be laid over curves of this kind: only on the
// time graph (0) of a node; kind 4 always, else 111 for node 111, 117 for
// node 117, 106 for every other node.
int IsCurveStandardType(int graphType, bool hasNode, int nodeType, int kind);

// A program file read whole: the bytes with a zero byte after them (not
// counted in the size). Refused (and `text` untouched): a file that cannot
// be opened or read whole, or one above kMaxProgramFileSize.
enum class ReadResult { kRead, kMissing, kFailed };
ReadResult ReadProgramFile(const QString& path, QByteArray& text, QString* why = nullptr);
// The same from an open device that should hold `size` bytes; fewer bytes
// than that (a short read) refuse it.
ReadResult ReadProgramFrom(QIODevice& device, qint64 size, QByteArray& text, QString* why = nullptr);

}  // namespace standarddata

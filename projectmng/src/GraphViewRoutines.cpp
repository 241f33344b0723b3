/*
 * Numeric and text helpers for curve data: they grow value columns, pad and round label text, swap
 * unit labels, derive angles and evaluate a formula for each sample. For a formula,
 * CalcArbitraryData first checks that the arrays it names exist, then CArbitraryFormulaText cuts
 * the prepared formula into pieces once, and TextFor fills in the values of one sample at a time
 * for the parser. FormatDivisionText builds on RoundDecimalText and then strips the zeros it
 * leaves. Null or empty input is answered with a fixed return value or by leaving the data alone.
 */
#include "GraphViewRoutines.h"

#include "ExpParser.h"
#include "SharedTables.h"
#include "ValueTypes.h"
#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr double kEpsilon = 2.220446e-16;
constexpr double kPi = 3.141592653589793;
constexpr int kColumnGrowth = 1000;

double ValueOf(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }

// Swaps a unit label from one column of the unit-label table to the other.
void SwapUnitLabel(QString& label, bool toImperial) {
  const QString wanted = label.trimmed().toLower();
  if (wanted.isEmpty()) return;
  for (const _stUnitLabel& row : UnitLabelTable) {
    const QStringView from(toImperial ? row.szMetric : row.szInch);
    const QStringView to(toImperial ? row.szInch : row.szMetric);
    // An empty cell in the source column ends the search, so later rows are not reached.
    if (from.isEmpty()) return;
    if (wanted != from) continue;
    // Only the trimmed part is replaced, so outer spaces survive, though the whole label turns
    // lower case.
    label = label.toLower();
    label.replace(wanted, to.toString());
    return;
  }
}

// "%f" of the value: to_chars writes what printf writes in the C locale,
// much faster; infinities and NaNs keep the C-locale helper's spelling.
void AppendFixed6(std::string& text, double value) {
  if (!std::isfinite(value)) {
    text += platform::FormatC("%f", value);
    return;
  }
  // The largest finite double needs a sign, 309 integer digits, a point and six decimals, 317
  // characters in all, so the conversion cannot run out of room.
  char buffer[400];
  const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  text.append(buffer, written.ptr);
}

}  // namespace

// Adds one value, growing a full column by kColumnGrowth. The value is dropped without notice when
// there is no column or buffer, when the capacity would overflow or when allocation fails; the
// column then stays as it was. pValue must come from new[], because growing releases it with
// delete[].
void AppendCurveTempValue(double value, _stCurveTempData* column) {
  if (column == nullptr || column->pValue == nullptr) return;
  if (column->nCount >= column->nCapacity) {
    if (column->nCapacity > INT_MAX - kColumnGrowth) return;
    const int capacity = column->nCapacity + kColumnGrowth;
    double* grown = new (std::nothrow) double[static_cast<std::size_t>(capacity)];
    if (grown == nullptr) return;
    std::copy(column->pValue, column->pValue + column->nCount, grown);
    delete[] column->pValue;
    column->pValue = grown;
    column->nCapacity = capacity;
  }
  column->pValue[column->nCount++] = value;
}

// Returns the width before padding, even when spaces were added. Mode 0 pads on the right, mode 1
// on the left, and other modes leave the text alone.
int PadTextToWidth(int width, QString& text, int mode) {
  const int units = GetTextWidthUnits(text);
  if (width <= units) return units;
  const QString spaces(width - units, u' ');
  if (mode == 0) {
    text += spaces;
  } else if (mode == 1) {
    text.prepend(spaces);
  }
  return units;
}

// Splits at the first "@@" only: mode 1 returns what precedes it, mode 2 what follows. Without a
// marker both give an empty text, while other modes return the text whole.
QString GetTextAroundDoubleAt(QString text, int mode) {
  if (text.isEmpty()) return QString();
  if (mode != 1 && mode != 2) return text;
  const qsizetype at = text.indexOf(QStringLiteral("@@"));
  if (at < 0) return QString();
  return mode == 1 ? text.left(at) : text.mid(at + 2);
}

int RoundDecimalText(QString& text) {
  double value = ValueOf(text);
  // Half a unit of the sixth decimal, added away from zero, turns the cut below into rounding:
  // 1.23456749 becomes 1.23456799, prints as 1.2345680 and is cut to 1.234568.
  value += value < 0 ? -0.0000005 : 0.0000005;
  QString rounded = QString::fromLatin1(platform::FormatC("%.7f", value).c_str());
  const qsizetype point = rounded.indexOf(u'.');
  if (point >= 0) rounded.truncate(point + 7);
  text = rounded;
  FormatZeroValueText(text, 0);
  return 1;
}

int FormatDivisionText(double value, QString& text) {
  text = QString::fromLatin1(platform::FormatC("%.7f", value).c_str());
  RoundDecimalText(text);
  // Requiring a point protects the zeros of whole numbers: "100.000000" shrinks to "100." and then
  // "100", where the loop ends.
  while (text.contains(u'.')) {
    const QChar last = text.back();
    if (last != u'0' && last != u'.') break;
    text.chop(1);
  }
  return 0;
}

double RoundAwayFromZero(const double* value) {
  if (value == nullptr) return 0;
  return *value > 0 ? std::ceil(*value) : std::floor(*value);
}

// A run of CR and LF characters counts as one break, so "\r\n" adds one line and blank lines add
// none.
unsigned CountTextLines(const char* text, unsigned length) {
  unsigned lines = 1;
  if (text == nullptr) return lines;
  bool inBreak = false;
  for (unsigned i = 0; i < length; ++i) {
    const bool isBreak = text[i] == '\r' || text[i] == '\n';
    if (isBreak && !inBreak) ++lines;
    inBreak = isBreak;
  }
  return lines;
}

double GetArrayMaxValue(const std::vector<double>& values) {
  if (values.empty()) return -1;
  return *std::max_element(values.begin(), values.end());
}

int IsAllValuesEqual(const std::vector<double>& values) {
  if (values.empty()) return 0;
  for (const double value : values) {
    // The negated comparison makes a NaN count as unequal, even to itself.
    if (!(std::fabs(value - values.front()) <= kEpsilon)) return 0;
  }
  return 1;
}

void ToImperialUnitLabel(QString& label) { SwapUnitLabel(label, true); }

void ToMetricUnitLabel(QString& label) { SwapUnitLabel(label, false); }

void ScaleValues(double factor, double* values, int count) {
  if (values == nullptr || count < 1 || std::fabs(factor - 1) < kEpsilon) return;
  for (int i = 0; i < count; ++i) values[i] *= factor;
}

// Writes the slope of each of the n - 1 steps in degrees, from -90 to 90. The direction of travel
// is lost in atan, so a step and its reverse give the same angle unless the step is vertical. A
// single point is valid and yields a count of 0.
int CalcHorizontalAxisAngle(const double* x, const double* y, int n, double* out, int* outCount) {
  if (x == nullptr || y == nullptr || out == nullptr || outCount == nullptr || n < 1) return 1;
  *outCount = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const double dx = x[i + 1] - x[i];
    const double dy = y[i + 1] - y[i];
    // Near-vertical steps are handled apart, to avoid dividing by almost zero; a repeated point
    // counts as 0 degrees.
    if (std::fabs(dx) > kEpsilon) {
      out[i] = std::atan(dy / dx) * 180 / kPi;
    } else if (dy < -kEpsilon) {
      out[i] = -90;
    } else if (std::fabs(dy) <= kEpsilon) {
      out[i] = 0;
    } else {
      out[i] = 90;
    }
    ++*outCount;
  }
  return 0;
}

int CalcDegreeProjection(const double* a, const double* b, int n, double angle, double* out) {
  if (a == nullptr || b == nullptr || out == nullptr) return 1;
  double lowest = DBL_MAX;
  // The shared minimum of both columns must be known before any output is written; with that done
  // first, out may be the same array as a or b.
  for (int i = 0; i < n; ++i) lowest = std::min({lowest, a[i], b[i]});
  const double factor = std::cos(angle * kPi / 180);
  for (int i = 0; i < n; ++i) out[i] = factor * ((a[i] - lowest) + (b[i] - lowest));
  return 0;
}

// Each piece is literal text followed by a parameter slot, 0 to 2 for @A to @C, and the closing
// piece has slot -1. A prepared "(@A)+(@B)" becomes "(" with 0, ")+(" with 1 and ")" with -1.
CArbitraryFormulaText::CArbitraryFormulaText(const char* formula) {
  std::string prepared = formula != nullptr ? formula : "";
  CExpParser().OptimizingFormula(prepared);
  // Cut into literal pieces and parameter slots, so that each sample's text
  // is written in one pass.
  std::string literal;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (prepared[i] == '@' && i + 1 < prepared.size() && prepared[i + 1] >= 'A' && prepared[i + 1] <= 'C') {
      m_Pieces.push_back({std::move(literal), prepared[i + 1] - 'A'});
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      literal.clear();
      ++i;
      continue;
    }
    literal += prepared[i];
  }
  m_Pieces.push_back({std::move(literal), -1});
}

// The returned reference is to m_strText, which the next call overwrites.
const std::string& CArbitraryFormulaText::TextFor(double a, double b, double c) {
  const double values[] = {a, b, c};
  m_strText.clear();
  for (const Piece& piece : m_Pieces) {
    m_strText += piece.literal;
    if (piece.param >= 0) AppendFixed6(m_strText, values[piece.param]);
    // An overlong text is cut to one character above the limit, not to the limit itself, so that
    // it is still recognisably too long and a shortened formula is not taken for the real one.
    if (m_strText.size() > static_cast<std::size_t>(CExpParser::kMaxExpr)) {
      m_strText.resize(CExpParser::kMaxExpr + 1);
      break;
    }
  }
  return m_strText;
}

int CalcArbitraryData(const char* formula, const double* a, const double* b, const double* c, int n, double* out,
                      int* outCount) {
  if (formula == nullptr || n < 1 || out == nullptr || outCount == nullptr) return 1;
  // Only the arrays the formula names are required; a missing one that it does not name is read as
  // 0 below. These tests precede the reset of outCount, so a refused call writes nothing.
  if ((std::strstr(formula, "@A") != nullptr && a == nullptr) ||
      (std::strstr(formula, "@B") != nullptr && b == nullptr) ||
      (std::strstr(formula, "@C") != nullptr && c == nullptr)) {
    return 1;
  }
  CExpParser parser;
  CArbitraryFormulaText text(formula);
  *outCount = 0;
  for (int i = 0; i < n; ++i) {
    const std::string& sample = text.TextFor(a != nullptr ? a[i] : 0, b != nullptr ? b[i] : 0, c != nullptr ? c[i] : 0);
    out[i] = parser.ParseData(sample.c_str());
    ++*outCount;
  }
  return 0;
}

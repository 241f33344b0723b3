#pragma once
// Small routines that the graph container and its evaluations share:
// column growth while sampled data is parsed, text padding and separators,
// six-decimal and division texts, array helpers, metric and imperial unit
// labels, the projections of a pair of curves, and the arbitrary
// calculation of a formula over three curves. None keeps state.

#include <QString>

#include <string>
#include <vector>

// One column while a block of sampled data is parsed; the value array is
// built with new[] and freed by the parser.
struct _stCurveTempData {
  double* pValue = nullptr;
  int nCapacity = 0;
  int nCount = 0;
};

// One parsed source column; its value array belongs to the graph container.
struct _stCurveSrcData {
  double* pValue = nullptr;
  int nCount = 0;
  QString strName;
  int nAxisGroup = 0;
};

// A source column with the trigger values and point count of its block.
struct _stCurveSrcDataEx : _stCurveSrcData {
  int nTriggerA = 0;
  int nTriggerB = 0;
  int nBlockPoints = 0;
  int nReserved = 0;
};

// Appends one value; a full column grows by 1000 entries, a column without
// a value array ignores the value.
void AppendCurveTempValue(double value, _stCurveTempData* column);

// The width of the text in half-width units before padding; pads it with
// spaces to `width` units, after the text (mode 0) or before it (mode 1).
int PadTextToWidth(int width, QString& text, int mode);
// The part before (mode 1) or after (mode 2) the first "@@"; any other mode
// gives the whole text.
QString GetTextAroundDoubleAt(QString text, int mode);
// The number rounded to six decimals in place ("0" near zero); returns 1.
int RoundDecimalText(QString& text);
// A division label: six decimals without trailing zeros; returns 0.
int FormatDivisionText(double value, QString& text);
double RoundAwayFromZero(const double* value);
// 1 plus the number of CR/LF runs among the first `length` bytes.
unsigned CountTextLines(const char* text, unsigned length);
// The largest value, -1 for an empty array.
double GetArrayMaxValue(const std::vector<double>& values);
// 1 when every value lies within 2.220446e-16 of the first; 0 when empty.
int IsAllValuesEqual(const std::vector<double>& values);
void ToImperialUnitLabel(QString& label);
void ToMetricUnitLabel(QString& label);
void ScaleValues(double factor, double* values, int count);

// Return codes of the calculations: 0 done, 1 refused.
int CalcHorizontalAxisAngle(const double* x, const double* y, int n, double* out, int* outCount);
int CalcDegreeProjection(const double* a, const double* b, int n, double angle, double* out);
// The text of an arbitrary-calculation formula for one sample: the formula
// with its parameters bracketed once, then every "@A", "@B" and "@C"
// replaced by the sample's value written "%f". A text that grows beyond
// the evaluator's limit is cut just past it, so the evaluator refuses it.
class CArbitraryFormulaText {
 public:
  explicit CArbitraryFormulaText(const char* formula);
  const std::string& TextFor(double a, double b, double c);

 private:
  struct Piece {
    std::string literal;
    int param = -1;  // 0 "@A", 1 "@B", 2 "@C" after the literal; -1 none
  };
  std::vector<Piece> m_Pieces;
  std::string m_strText;
};

// out[i] = the formula with "@A", "@B", "@C" replaced by a[i], b[i], c[i]
// written "%f"; refused for a parameter whose array is missing.
int CalcArbitraryData(const char* formula, const double* a, const double* b, const double* c, int n, double* out,
                      int* outCount);

#pragma once
// The formula of an arbitrary data calculation, read once and evaluated
// per point with the same result, bit for bit, as writing each point's
// values "%f" into the bracketed formula and handing the text to the
// expression parser (CalcArbitraryData).
//
// A formula whose every "@A", "@B", "@C" stands bracketed after the
// bracketing and that reads cleanly with the parser's grammar (numbers,
// PI, + - * / % ^, unary minus, the parser's functions) becomes a small
// stack program evaluated over blocks of points. Values enter it rounded
// to six decimals as "%f" writes them; a point whose text would pass the
// parser's 255 characters gives 0 as the parser does, and a point whose
// value is too large to round this way (or is not finite) goes through
// the text path. Any other formula (variables, assignments, unknown
// names, syntax errors, a key left unbracketed) takes the text path whole.

#include <string>
#include <vector>

class CArbitraryFormulaProgram {
 public:
  // `formula`: the upper-cased formula as stored (not yet bracketed).
  explicit CArbitraryFormulaProgram(const std::string& formula);
  // True when the formula became a program (else every point is a text).
  bool IsCompiled() const { return m_bCompiled; }
  // out[i] for i < n from a[i], b[i], c[i]; a null array reads as 0.
  void Evaluate(const double* a, const double* b, const double* c, int n, double* out) const;

 private:
  enum Op : unsigned char { kConst, kParam, kNeg, kAdd, kSub, kMul, kDiv, kMod, kPow, kSqrt, kSin, kCos, kTan, kAsin, kAcos, kAtan };
  struct Instr {
    Op op;
    int param;     // kParam: 0 "@A", 1 "@B", 2 "@C"
    double value;  // kConst
  };
  bool Compile(const std::string& prepared);
  std::string m_strFormula;  // as given, for the text path
  std::vector<Instr> m_Program;
  int m_nDepth = 0;
  int m_nLiteralLength = 0;  // characters of the bracketed formula besides its keys
  int m_nKeyCount[3] = {0, 0, 0};
  bool m_bCompiled = false;
};

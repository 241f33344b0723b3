/*
 * Compiles a formula over the keys @A, @B and @C into a stack program and runs it over arrays of
 * points, a block at a time. The constructor prepares the text, and Reader feeds the parser's own
 * tokens to Compiler, whose recursive descent emits the operations in postfix order. Evaluate
 * first rounds the inputs to what their "%f" text would read back as, so the program works on the
 * numbers the text route would see. A formula that does not compile, or a point whose value cannot
 * be rounded this way, goes through CArbitraryFormulaText and CExpParser::ParseData instead.
 */
#include "graph/ArbitraryFormulaProgram.h"

#include "ExpParser.h"
#include "GraphViewRoutines.h"

#include <platform/text.h>

#include <string>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The parser's own limits and constants (ExpParser.cpp).
constexpr double kEpsilon = 2.220446e-16;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
// Points handled per pass over the program. Each stack slot and each key's value row is this many
// doubles, so 600 points run as 256, 256 and 88.
constexpr int kBlock = 256;

enum Kind { kEnd, kOperator, kNumber, kName, kFunction, kKey, kBad };

// The parser's own tokens over the bracketed formula, "@A".."@C" as keys:
// the parser's reader itself, so that both read every text alike.
class Reader : public CExpParser {
 public:
  Kind kind = kEnd;
  std::string token;
  int key = -1;

  bool Begin(const char* text) {
    return Guarded([&] { BeginExpression(text, true); });
  }
  bool Next() {
    return Guarded([&] { ReadToken(true); });
  }
  // A name followed by "=": an assignment (or a token the parser refuses).
  bool AssignmentAhead() {
    // A refused token counts as an assignment here, so Compile gives up and the formula takes the
    // text route.
    char name[kMaxToken + 1];
    bool assignment = true;
    if (!Guarded([&] { assignment = TakeAssignment(true, name); })) return true;
    return assignment;
  }
  bool Is(char c) const { return kind == kOperator && token.size() == 1 && token[0] == c; }

 private:
  // Runs one parser step and copies its token into kind and token. After a false return both still
  // hold the previous token, so the caller must stop there.
  template <typename Step>
  bool Guarded(Step step) {
    try {
      step();
    } catch (...) {
      return false;  // the parser would end the text with an error
    }
    token = m_szToken;
    switch (m_nTokenType) {
      // An empty operator token marks the end of the text.
      case TOK_OPERATOR: kind = token.empty() ? kEnd : kOperator; break;
      case TOK_NUMBER: kind = kNumber; break;
      case TOK_NAME: kind = kName; break;
      case TOK_FUNCTION: kind = kFunction; break;
      // The key token is "@" and a letter, so "@B" gives key 1.
      case TOK_PARAM: kind = kKey, key = token[1] - 'A'; break;
      default: kind = kBad; break;
    }
    return true;
  }
};

// Op codes of the compiled pairs, in the order of CArbitraryFormulaProgram::Op.
enum { cConst, cParam, cNeg, cAdd, cSub, cMul, cDiv, cMod, cPow, cSqrt, cSin, cCos, cTan, cAsin, cAcos, cAtan };

struct Compiler {
  Reader& reader;
  std::vector<std::pair<int, double>>& out;  // (op, value or key)
  int depth = 0, maxDepth = 0;

  // `change` is the net effect on the stack: 1 for a push, 0 for a unary operation, -1 for a
  // binary one. "1+2*3" holds three operands before the first operation, so maxDepth becomes 3,
  // which later sizes the evaluation stack.
  void Emit(int op, double value, int change) {
    out.emplace_back(op, value);
    depth += change;
    maxDepth = std::max(maxDepth, depth);
  }
  // The parser's levels; false where the parser would raise an error.
  bool Level2();
  bool Binary(bool (Compiler::*next)(), const char* ops);
  bool Level4() { return Binary(&Compiler::Level5, "+-"); }
  bool Level5() { return Binary(&Compiler::Level6, "*/%"); }
  bool Level6() { return Binary(&Compiler::Level7, "^"); }
  bool Level7();
  bool Level9();
  bool Level10();
  bool Number();
};

bool Compiler::Level2() { return Level4(); }

// Parses one left-associative level: `next` reads the operands and `ops` lists the operators taken
// here. The operation is emitted after both operands, so "2^3^2" runs as (2^3)^2 = 64.
bool Compiler::Binary(bool (Compiler::*next)(), const char* ops) {
  if (!(this->*next)()) return false;
  for (;;) {
    if (reader.kind != kOperator || reader.token.size() != 1 || !std::strchr(ops, reader.token[0])) return true;
    const char c = reader.token[0];
    if (!reader.Next() || !(this->*next)()) return false;
    const int op = c == '+' ? cAdd : c == '-' ? cSub : c == '*' ? cMul : c == '/' ? cDiv : c == '%' ? cMod : cPow;
    Emit(op, 0, -1);
  }
}

// The sign binds tighter than "^" because Level6 calls this level for its operands: "-2^2" is
// (-2)^2 = 4. One minus is taken; a second one in a row makes the compile fail.
bool Compiler::Level7() {
  if (reader.Is('-')) {
    if (!reader.Next() || !Level9()) return false;
    Emit(cNeg, 0, 0);
    return true;
  }
  return Level9();
}

bool Compiler::Level9() {
  if (reader.kind != kFunction) return Level10();
  static const struct {
    const char* name;
    int op;
  } kFunctions[] = {{"SQRT", cSqrt}, {"SIN", cSin}, {"COS", cCos}, {"TAN", cTan},
                    {"ASIN", cAsin}, {"ACOS", cAcos}, {"ATAN", cAtan}};
  int op = -1;
  for (const auto& f : kFunctions)
    if (platform::EqualsNoCase(reader.token.c_str(), f.name)) op = f.op;
  // A function token missing from the table fails the compile instead of being guessed at. The
  // argument is a single Level10 operand, so a signed one needs brackets.
  if (op < 0 || !reader.Next() || !Level10()) return false;
  Emit(op, 0, 0);
  return true;
}

bool Compiler::Level10() {
  if (!reader.Is('(')) return Number();
  if (!reader.Next() || !Level2() || !reader.Is(')')) return false;
  return reader.Next();
}

bool Compiler::Number() {
  if (reader.kind == kNumber) {
    Emit(cConst, ReadNumberToken(reader.token.c_str()), 1);
  } else if (reader.kind == kName && platform::EqualsNoCase(reader.token.c_str(), "PI")) {
    Emit(cConst, kPi, 1);
  } else if (reader.kind == kKey) {
    Emit(cParam, reader.key, 1);
  } else {
    return false;  // variables, a missing value
  }
  return reader.Next();
}

}  // namespace

CArbitraryFormulaProgram::CArbitraryFormulaProgram(const std::string& formula) : m_strFormula(formula) {
  std::string prepared = formula;
  // Only the copy is rewritten; m_strFormula keeps the text as given, which is what Evaluate hands
  // to CArbitraryFormulaText.
  CExpParser().OptimizingFormula(prepared);
  m_bCompiled = Compile(prepared);
}

bool CArbitraryFormulaProgram::Compile(const std::string& prepared) {
  // The reader gets a C string, so a zero byte inside would let a mere prefix compile.
  if (prepared.find('\0') != std::string::npos) return false;
  // Each key must stand as "(@X)": only then does its value's text, with
  // or without a sign, read as one operand.
  int literal = static_cast<int>(prepared.size());
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (prepared[i] != '@') continue;
    if (i + 1 >= prepared.size() || prepared[i + 1] < 'A' || prepared[i + 1] > 'C') return false;
    if (i == 0 || prepared[i - 1] != '(' || i + 2 >= prepared.size() || prepared[i + 2] != ')') return false;
    ++m_nKeyCount[prepared[i + 1] - 'A'];
    // The two characters of the key give way to the value's text. "(@A)+(@A)" has 9 characters and
    // leaves 5; with 1.5 written as "1.500000" the full text is 5 + 2 * 8 = 21 long.
    literal -= 2;
  }
  m_nLiteralLength = literal;
  std::vector<std::pair<int, double>> code;
  Reader r;
  Compiler compiler{r, code};
  if (!r.Begin(prepared.c_str()) || r.kind == kEnd) return false;
  // An assignment ("x=...") keeps a variable between points: the text path.
  if (r.kind == kName && r.AssignmentAhead()) return false;
  // Tokens left over after a complete expression, such as a stray ")", refuse the whole formula.
  if (!compiler.Level2() || r.kind != kEnd) return false;
  // m_Program is filled only once the whole text has parsed, so a refused formula leaves no
  // partial program.
  for (const auto& [op, value] : code) {
    Instr instr{static_cast<Op>(op), 0, 0.0};
    if (op == cParam) instr.param = static_cast<int>(value);
    else instr.value = value;
    m_Program.push_back(instr);
  }
  m_nDepth = std::max(compiler.maxDepth, 1);
  return true;
}

namespace {

// v as strtod reads v written "%f", and the length of that text; false
// when |v| is too large to round this way (or v is not finite).
inline bool RoundAsFixed6(double v, double& rounded, int& length) {
  const double p = v * 1e6;
  // Below this bound a double still has room for a half, so ties in p can be seen. The negated
  // test also catches NaN.
  if (!(std::fabs(p) < 4.0e15)) return false;
  // p + e is v * 10^6 exactly; "%f" rounds that half to even.
  const double e = std::fma(v, 1e6, -p);
  double r = std::nearbyint(p);
  const double d = p - r;
  // p may land on a tie only through its own rounding; the sign of e then tells which side the
  // exact product lies on, and r moves there. With e = 0 the tie is real and the even neighbour
  // stays: 0.0078125 gives 7812.5, then 7812, as "%f" writes 0.007812.
  if (std::fabs(d) == 0.5 && e != 0 && ((d > 0) == (e > 0))) r += d > 0 ? 1 : -1;
  rounded = r / 1e6;
  const auto units = static_cast<std::uint64_t>(std::fabs(r)) / 1000000u;
  int digits = 1;
  for (std::uint64_t q = units; q >= 10; q /= 10) ++digits;
  // The 7 is the point and six decimals: -12.5 is written "-12.500000", 1 + 2 + 7 = 10 characters.
  // The sign comes from v, not r, since a tiny negative value is still written "-0.000000".
  length = (std::signbit(v) ? 1 : 0) + digits + 7;
  return true;
}

}  // namespace

void CArbitraryFormulaProgram::Evaluate(const double* a, const double* b, const double* c, int n, double* out) const {
  if (n <= 0 || !out) return;
  const double* in[3] = {a, b, c};
  // One parser serves all points of the call in rising order, so a variable assigned at one point
  // is still there for the next.
  CExpParser parser;
  CArbitraryFormulaText text(m_strFormula.c_str());
  const auto textPath = [&](int i) {
    const std::string& sample = text.TextFor(a ? a[i] : 0, b ? b[i] : 0, c ? c[i] : 0);
    out[i] = parser.ParseData(sample.c_str());
  };
  if (!m_bCompiled) {
    for (int i = 0; i < n; ++i) textPath(i);
    return;
  }
  std::vector<double> values(3 * kBlock), stack(static_cast<std::size_t>(m_nDepth) * kBlock);
  std::vector<unsigned char> special(kBlock);  // 0 program, 1 too long, 2 text path
  for (int start = 0; start < n; start += kBlock) {
    const int m = std::min(kBlock, n - start);
    std::fill(special.begin(), special.begin() + m, 0);
    int length[kBlock];
    std::fill(length, length + m, m_nLiteralLength);
    for (int k = 0; k < 3; ++k) {
      // A key the formula does not use is not rounded, so a huge value in its array cannot send
      // points to the text route.
      if (!m_nKeyCount[k]) continue;
      double* v = values.data() + k * kBlock;
      for (int j = 0; j < m; ++j) {
        int l = 0;
        const double x = in[k] ? in[k][start + j] : 0.0;
        if (!RoundAsFixed6(x, v[j], l)) {
          special[j] = 2;
          // A placeholder: the program still runs over this point, but its result is dropped for
          // that of textPath.
          v[j] = 0;
        }
        length[j] += m_nKeyCount[k] * l;
      }
    }
    int sp = 0;
    // Slot `from` places below the next free one: top(0) is where a push writes, top(1) the last
    // operand, top(2) the left operand of a binary operation.
    auto top = [&](int from) { return stack.data() + static_cast<std::size_t>(sp - from) * kBlock; };
    for (const Instr& instr : m_Program) {
      switch (instr.op) {
        case kConst: std::fill(top(0), top(0) + m, instr.value); ++sp; break;
        case kParam: std::copy(values.data() + instr.param * kBlock, values.data() + instr.param * kBlock + m, top(0)); ++sp; break;
        case kNeg: { double* x = top(1); for (int j = 0; j < m; ++j) x[j] = -x[j]; break; }
        case kAdd: { double* l = top(2); const double* r = top(1); for (int j = 0; j < m; ++j) l[j] = l[j] + r[j]; --sp; break; }
        case kSub: { double* l = top(2); const double* r = top(1); for (int j = 0; j < m; ++j) l[j] = l[j] - r[j]; --sp; break; }
        case kMul: { double* l = top(2); const double* r = top(1); for (int j = 0; j < m; ++j) l[j] = l[j] * r[j]; --sp; break; }
        case kDiv: {
          double* l = top(2); const double* r = top(1);
          // A divisor within kEpsilon of zero yields 0 instead of an infinity or NaN; kMod does
          // the same.
          for (int j = 0; j < m; ++j) l[j] = std::fabs(r[j]) < kEpsilon ? 0.0 : l[j] / r[j];
          --sp; break;
        }
        case kMod: {
          double* l = top(2); const double* r = top(1);
          for (int j = 0; j < m; ++j) l[j] = std::fabs(r[j]) < kEpsilon ? 0.0 : std::fmod(l[j], r[j]);
          --sp; break;
        }
        case kPow: {
          double* l = top(2); const double* r = top(1);
          // The base is tested, not the exponent, so 0^0 gives 0 where std::pow alone would give
          // 1.
          for (int j = 0; j < m; ++j) l[j] = std::fabs(l[j]) < kEpsilon ? 0.0 : std::pow(l[j], r[j]);
          --sp; break;
        }
        case kSqrt: { double* x = top(1); for (int j = 0; j < m; ++j) x[j] = x[j] < -kEpsilon ? 0.0 : std::sqrt(x[j] < 0 ? 0 : x[j]); break; }
        case kSin: { double* x = top(1); for (int j = 0; j < m; ++j) x[j] = std::sin(x[j]); break; }
        case kCos: { double* x = top(1); for (int j = 0; j < m; ++j) x[j] = std::cos(x[j]); break; }
        case kAtan: { double* x = top(1); for (int j = 0; j < m; ++j) x[j] = std::atan(x[j]); break; }
        // Arguments beyond a quarter turn either way give 0, so TAN(2) is 0.
        case kTan: { double* x = top(1); for (int j = 0; j < m; ++j) x[j] = std::fabs(x[j]) - kHalfPi > kEpsilon ? 0.0 : std::tan(x[j]); break; }
        case kAsin: case kAcos: {
          double* x = top(1);
          for (int j = 0; j < m; ++j) {
            const double v = x[j];
            if (v > 1 + kEpsilon || v < -1 - kEpsilon) { x[j] = 0.0; continue; }
            // Values a rounding error outside -1 to 1 are pulled back to the limit, since asin and
            // acos would return NaN for them.
            const double y = v > 1 ? 1 : (v < -1 ? -1 : v);
            x[j] = instr.op == kAsin ? std::asin(y) : std::acos(y);
          }
          break;
        }
      }
    }
    // A compiled program leaves exactly one operand, so the result lies in slot 0.
    const double* result = stack.data();
    for (int j = 0; j < m; ++j) {
      if (special[j] == 2) textPath(start + j);
      else if (length[j] > CExpParser::kMaxExpr) out[start + j] = 0.0;  // the parser refuses the text
      else out[start + j] = result[j];
    }
  }
}

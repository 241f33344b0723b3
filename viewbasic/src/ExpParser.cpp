/*
 * Evaluates arithmetic expressions by recursive descent and checks formulas that contain
 * parameters such as @A. BeginExpression copies the text and reads the first token; from then on
 * each parse level finds its first token in m_szToken and leaves there the first one it did not
 * use. Syntax errors are thrown as CExpError, while domain errors only set m_bMathError and let
 * the evaluation run on with 0. The validity checks put random numbers in place of the parameters
 * and evaluate the result. CExpParserEx adds a second walk over the same grammar, in which a
 * parameter stays unknown, for formulas whose trial numbers hit a domain error.
 */
#include "ExpParser.h"

#include "platform/numbers.h"
#include "platform/text.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// One tolerance serves two purposes: a divisor or power base smaller than this counts as zero, and
// a function argument may overshoot its domain by this much.
constexpr double kEpsilon = 2.220446e-16;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr int kValidityRounds = 10;

constexpr int kOpAdd = 10;
constexpr int kOpSubtract = 11;
constexpr int kOpMultiply = 12;
constexpr int kOpDivide = 13;
constexpr int kOpModulo = 14;
constexpr int kOpPower = 16;

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The minus and the brackets are left out on purpose of the run: they form tokens of their own, so
// "2*-3" splits into "*" and "-", while "**" stays one token that no level accepts.
constexpr std::array<bool, 256> kOperatorRunChars = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : std::string_view("&|<>=+/*%^!")) table[c] = true;
  return table;
}();

// The cast keeps bytes above 127 from becoming negative indexes where char is signed.
bool IsOperatorRunChar(char c) { return kOperatorRunChars[static_cast<unsigned char>(c)]; }

bool EqualsNoCase(const char* a, const char* b) { return platform::EqualsNoCase(a, b); }

const char* MessageOf(int err_no) {
  switch (err_no) {
    case EXP_ERR_SYNTAX_PART: return "Syntax error in part \"%s\".";
    case EXP_ERR_SYNTAX: return "Syntax error.";
    case EXP_ERR_PARENTHESIS: return "Parenthesis ) missing.";
    case EXP_ERR_EMPTY: return "Empty expression.";
    case EXP_ERR_UNEXPECTED_PART: return "Unexpected part \"%s\".";
    case EXP_ERR_UNEXPECTED_END: return "Unexpected end of expression.";
    case EXP_ERR_VALUE_EXPECTED: return "Value expected.";
    case EXP_ERR_UNKNOWN_OPERATOR: return "Unknown operator %s.";
    case EXP_ERR_UNKNOWN_FUNCTION: return "Unknown function %s.";
    case EXP_ERR_UNKNOWN_VARIABLE: return "Unknown variable %s.";
    case EXP_ERR_UNKNOWN_OPERATOR_ALONE: return "Unknown operator.";
    case EXP_ERR_TOO_LONG: return "Too long expression, maximum number of characters exceeded.";
    case EXP_ERR_TOO_LONG_PART: return "Too long part \"%s\", maximum number of characters exceeded.";
    case EXP_ERR_DEFINE_VARIABLE: return "Defining variable failed.";
    case EXP_ERR_INTEGER_EXPECTED: return "Integer value expected in function %s.";
    default: return "Unknown error.";
  }
}

void CopyText(char* buffer, std::size_t capacity, const std::string& text) {
  platform::CopyToBuffer8(text, buffer, capacity);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Stepping over the inserted text matters when it contains the searched one: replacing "@A" by
    // "(@A)" would otherwise find its own result again and not end.
    at += to.size();
  }
}

}  // namespace

// A number token read as strtod reads it in the C locale: from_chars
// (much faster, the same correctly rounded value) where it reads the token,
// strtod for what it refuses (a lone ".", values out of range).
double ReadNumberToken(const char* token) {
  const char* end = token + std::strlen(token);
  double value = 0;
  const std::from_chars_result read = std::from_chars(token, end, value);
  if (read.ec == std::errc()) return value;
  return platform::StrtodC(token, nullptr);
}

namespace {

// The draws of the validity checks: the runtime's rand() sequence (0..32767)
// from a state of the check's own.
int NextDraw(std::uint32_t& state) {
  // The multiplication is meant to wrap at 32 bits. The state is updated in place, so the next
  // call continues the sequence.
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

}  // namespace

CExpParser::CExpParser()
    : m_szExpr{},
      m_pPos(nullptr),
      m_szToken{},
      m_nTokenType(TOK_NONE),
      m_dAnswer(0),
      m_szResult{},
      m_bMathError(0),
      m_nTokenCol(1) {}

CExpParser::CExpParser(const CExpParser& other) { *this = other; }

CExpParser& CExpParser::operator=(const CExpParser& other) {
  if (this == &other) return *this;
  std::memcpy(m_szExpr, other.m_szExpr, sizeof m_szExpr);
  // The position points into this object's own copy of the text.
  m_pPos = other.m_pPos == nullptr ? nullptr : m_szExpr + (other.m_pPos - other.m_szExpr);
  std::memcpy(m_szToken, other.m_szToken, sizeof m_szToken);
  m_nTokenType = other.m_nTokenType;
  m_dAnswer = other.m_dAnswer;
  std::memcpy(m_szResult, other.m_szResult, sizeof m_szResult);
  m_Variables = other.m_Variables;
  m_bMathError = other.m_bMathError;
  m_nTokenCol = other.m_nTokenCol;
  m_oRandomSeed = other.m_oRandomSeed;
  return *this;
}

// ---------------------------------------------------------------- errors

void CExpParser::Throw(int err_no, const char* part) const {
  // The column reported is that of the current token; a caller that needs another one sets
  // m_nTokenCol before the call. `part` matters only for messages with a %s, and null is printed
  // as an empty text.
  CExpError error;
  error.m_nCol = m_nTokenCol;
  error.m_nErrNo = err_no;
  const char* message = MessageOf(err_no);
  const std::string text = std::strstr(message, "%s") != nullptr
                               ? platform::FormatC(message, part != nullptr ? part : "")
                               : std::string(message);
  CopyText(error.m_szMsg, sizeof error.m_szMsg, text);
  throw error;
}

// Written without allocating, so that reporting an error cannot fail; only
// a text and an integer are formatted, which no locale changes.
void CExpParser::WriteError(const CExpError& error) {
  // The validity checks search m_szResult for the word "Error" to tell a failure, so this prefix
  // cannot change alone.
  std::snprintf(m_szResult, sizeof m_szResult, "Error: %.200s (col %i)", error.m_szMsg, error.m_nCol);
}

void CExpParser::WriteUnknownError() {
  std::snprintf(m_szResult, sizeof m_szResult, "Error: %s (col %i)", MessageOf(0), m_nTokenCol);
}

// ---------------------------------------------------------------- tokens

bool CExpParser::TokenIs(char c) const {
  // The end of the text is an operator token with an empty string, so it matches none of the
  // characters asked for here.
  return m_nTokenType == TOK_OPERATOR && m_szToken[0] == c && m_szToken[1] == '\0';
}

void CExpParser::getToken() { ReadToken(false); }

// Skips blanks, picks the token type from the first character and leaves m_pPos just behind the
// token. Only with `params` set are @A, @B and @C tokens; without it an "@" ends in the bad-token
// branch.
void CExpParser::ReadToken(bool params) {
  m_nTokenType = TOK_NONE;
  m_szToken[0] = '\0';
  if (m_pPos == nullptr) m_pPos = m_szExpr;
  while (IsBlank(*m_pPos)) ++m_pPos;
  m_nTokenCol = static_cast<int>(m_pPos - m_szExpr) + 1;

  const char* start = m_pPos;
  const char c = *m_pPos;
  int max_length = kMaxToken;
  // m_pPos is not moved past the terminator, so reading again at the end yields the end again.
  if (c == '\0') {
    m_nTokenType = TOK_OPERATOR;
    return;
  }
  if (c == '(' || c == ')' || c == '-') {
    ++m_pPos;
    m_nTokenType = TOK_OPERATOR;
  } else if (IsOperatorRunChar(c)) {
    while (IsOperatorRunChar(*m_pPos)) ++m_pPos;
    m_nTokenType = TOK_OPERATOR;
  } else if (IsDigitOrPoint(c)) {
    while (IsDigitOrPoint(*m_pPos)) ++m_pPos;
    // The exponent and its sign belong to the number: "1e-3" is one token, where stopping at the
    // letter would leave a name, a minus and another number.
    if (*m_pPos == 'E' || *m_pPos == 'e') {
      ++m_pPos;
      if (*m_pPos == '+' || *m_pPos == '-') ++m_pPos;
      while (IsDigit(*m_pPos)) ++m_pPos;
    }
    m_nTokenType = TOK_NUMBER;
  } else if (IsLetter(c) || c == '_') {
    while (IsNameChar(*m_pPos)) ++m_pPos;
    // A look ahead over blanks, without moving m_pPos, makes "sin (1)" a function call; a name
    // with no bracket after it is a variable.
    const char* next = m_pPos;
    while (IsBlank(*next)) ++next;
    m_nTokenType = *next == '(' ? TOK_FUNCTION : TOK_NAME;
    max_length = kMaxName;
  } else if (params && c == '@' && (m_pPos[1] == 'A' || m_pPos[1] == 'B' || m_pPos[1] == 'C')) {
    m_pPos += 2;
    m_nTokenType = TOK_PARAM;
  } else {
    // The whole rest of the text becomes the bad token, so that the error message can quote it.
    m_pPos += std::strlen(m_pPos);
    m_nTokenType = TOK_BAD;
  }

  const std::size_t length = static_cast<std::size_t>(m_pPos - start);
  // The copy is cut to the buffer before the length is judged, so the error for an overlong token
  // can still show its beginning.
  const std::size_t kept = length < static_cast<std::size_t>(kMaxToken) ? length : kMaxToken;
  std::memcpy(m_szToken, start, kept);
  m_szToken[kept] = '\0';
  if (m_nTokenType == TOK_BAD) Throw(EXP_ERR_SYNTAX_PART, m_szToken);
  // A number, name or operator run that does not fit the token is refused,
  // never evaluated cut short.
  if (length > static_cast<std::size_t>(max_length)) Throw(EXP_ERR_TOO_LONG_PART, m_szToken);
}

// Clears the previous answer and token before anything can throw, then loads the text and its
// first token. m_bMathError is left as it is: IsValid relies on it adding up over several
// evaluations.
void CExpParser::BeginExpression(const char* expr, bool params) {
  m_dAnswer = 0;
  m_szExpr[0] = '\0';
  m_pPos = m_szExpr;
  m_szToken[0] = '\0';
  m_nTokenType = TOK_NONE;
  m_nTokenCol = 1;
  if (expr == nullptr) expr = "";
  // A text of kMaxExpr characters is evaluated whole; a longer one is
  // refused, never evaluated cut short.
  const std::size_t length = strnlen(expr, kMaxExpr + 1);
  if (length > static_cast<std::size_t>(kMaxExpr)) {
    // The column names the first character that no longer fits.
    m_nTokenCol = kMaxExpr + 1;
    Throw(EXP_ERR_TOO_LONG);
  }
  std::memcpy(m_szExpr, expr, length);
  m_szExpr[length] = '\0';
  ReadToken(params);
  if (m_nTokenType == TOK_OPERATOR && m_szToken[0] == '\0') Throw(EXP_ERR_EMPTY);
}

// Called once the expression is complete, when only the empty end token may be left. "2 3" leaves
// a number and is an unexpected part; "2)" and "2**3" leave an operator token and give an unknown
// operator.
void CExpParser::CheckEnd() {
  if (m_nTokenType != TOK_OPERATOR) Throw(EXP_ERR_UNEXPECTED_PART, m_szToken);
  if (m_szToken[0] != '\0') Throw(EXP_ERR_UNKNOWN_OPERATOR, m_szToken);
}

// ---------------------------------------------------------------- evaluation

const char* CExpParser::Parse(const char* expr) {
  // "x=2*3" gives "Ans = 6" and defines both x and Ans. CheckEnd comes before Ans is stored, so a
  // text with something left over does not change Ans.
  Guarded([&] {
    BeginExpression(expr, false);
    double value = 0;
    parse_level1(value);
    m_dAnswer = value;
    CheckEnd();
    StoreVariable("Ans", value);
    CopyText(m_szResult, sizeof m_szResult, platform::FormatC("Ans = %g", value));
  });
  return m_szResult;
}

double CExpParser::ParseData(const char* expr) {
  // An empty m_szResult marks success. The returned number does not tell: it is 0 when the error
  // came before a value was ready, and 0 is also an ordinary result.
  Guarded([&] {
    BeginExpression(expr, false);
    double value = 0;
    parse_level1(value);
    m_dAnswer = value;
    // Overflow ends here as an error: 1e300*1e300 is infinite although its syntax is correct.
    if (!std::isfinite(value)) Throw(EXP_ERR_SYNTAX);
    CheckEnd();
    m_szResult[0] = '\0';
  });
  return m_dAnswer;
}

// Telling "a=2" from "a+2" takes one token more than the current one. On true, `name` holds the
// target and the current token is the first one of the right-hand side.
bool CExpParser::TakeAssignment(bool params, char (&name)[kMaxToken + 1]) {
  if (m_nTokenType != TOK_NAME) return false;
  std::memcpy(name, m_szToken, sizeof name);
  const char* saved_pos = m_pPos;
  const int saved_col = m_nTokenCol;
  ReadToken(params);
  if (TokenIs('=')) {
    ReadToken(params);
    return true;
  }
  // No assignment, so position, column, text and type all go back to the name; restoring only some
  // of them would make the next level read a wrong token.
  m_pPos = saved_pos;
  m_nTokenCol = saved_col;
  std::memcpy(m_szToken, name, sizeof name);
  m_nTokenType = TOK_NAME;
  return false;
}

void CExpParser::parse_level1(double& answer) {
  char name[kMaxToken + 1];
  if (!TakeAssignment(false, name)) {
    parse_level2(answer);
    return;
  }
  // The right-hand side is evaluated before the name is stored, so "x=x+1" still reads the old x.
  parse_level2(answer);
  StoreVariable(name, answer);
}

void CExpParser::parse_level2(double& answer) { parse_level3(answer); }

void CExpParser::parse_level3(double& answer) { parse_level4(answer); }

// Returns -1 at the end of the text, for runs of several characters and for operators that belong
// to another level. That is what ends the loop in ParseBinaryLevel and hands the token back to the
// caller.
int CExpParser::CurrentOperator(std::initializer_list<int> ops) const {
  if (m_nTokenType != TOK_OPERATOR || m_szToken[0] == '\0' || m_szToken[1] != '\0') return -1;
  const int op = get_operator_id(m_szToken);
  for (const int wanted : ops) {
    if (op == wanted) return op;
  }
  return -1;
}

// One left-associative level: operands of the next level joined by `ops`.
void CExpParser::ParseBinaryLevel(double& answer, void (CExpParser::*next)(double&), std::initializer_list<int> ops) {
  (this->*next)(answer);
  // Each result becomes the left operand of the next round: "10-4-3" goes from 10 to 6 to 3.
  for (int op = CurrentOperator(ops); op != -1; op = CurrentOperator(ops)) {
    getToken();
    double rhs = 0;
    (this->*next)(rhs);
    answer = eval_operator(op, answer, rhs);
  }
}

void CExpParser::parse_level4(double& answer) {
  ParseBinaryLevel(answer, &CExpParser::parse_level5, {kOpAdd, kOpSubtract});
}

void CExpParser::parse_level5(double& answer) {
  ParseBinaryLevel(answer, &CExpParser::parse_level6, {kOpMultiply, kOpDivide, kOpModulo});
}

// Powers use the same loop and so group from the left too: "2^3^2" is 8^2 = 64.
void CExpParser::parse_level6(double& answer) { ParseBinaryLevel(answer, &CExpParser::parse_level7, {kOpPower}); }

void CExpParser::parse_level7(double& answer) {
  // The sign is taken below the power level and binds tighter: "-2^2" is (-2)^2 = 4, and "2^-1"
  // works. Only one minus is taken; in "--2" the second one reaches parse_number, which expects a
  // value.
  if (TokenIs('-')) {
    getToken();
    parse_level8(answer);
    answer = -answer;
    return;
  }
  parse_level8(answer);
}

void CExpParser::parse_level8(double& answer) { parse_level9(answer); }

void CExpParser::parse_level9(double& answer) {
  if (m_nTokenType != TOK_FUNCTION) {
    parse_level10(answer);
    return;
  }
  char name[kMaxToken + 1];
  // The name is copied because getToken overwrites m_szToken, and it is needed again after the
  // argument has been evaluated.
  std::memcpy(name, m_szToken, sizeof name);
  getToken();
  parse_level10(answer);
  answer = eval_function(name, answer);
}

void CExpParser::parse_level10(double& answer) {
  if (!TokenIs('(')) {
    parse_number(answer);
    return;
  }
  getToken();
  // Going back to level 2, not level 1, restarts the whole precedence chain inside the brackets
  // but allows no assignment there.
  parse_level2(answer);
  if (!TokenIs(')')) Throw(EXP_ERR_PARENTHESIS);
  getToken();
}

void CExpParser::parse_number(double& answer) {
  if (m_nTokenType == TOK_NUMBER) {
    answer = ReadNumberToken(m_szToken);
  } else if (m_nTokenType == TOK_NAME) {
    answer = eval_variable(m_szToken);
  } else {
    // An empty token means the text stopped where a value was due, as in "2+"; anything else is a
    // token in the wrong place, as in "2+)".
    Throw(m_szToken[0] != '\0' ? EXP_ERR_VALUE_EXPECTED : EXP_ERR_UNEXPECTED_END);
  }
  getToken();
}

int CExpParser::get_operator_id(const char* op) const {
  if (op == nullptr || op[0] == '\0' || op[1] != '\0') return -1;
  switch (op[0]) {
    case '+': return kOpAdd;
    case '-': return kOpSubtract;
    case '*': return kOpMultiply;
    case '/': return kOpDivide;
    case '%': return kOpModulo;
    case '^': return kOpPower;
    default: return -1;
  }
}

// A divisor or power base that counts as zero breaks out of the switch to the flag below and gives
// 0 instead of throwing, so the rest of the expression is still parsed.
double CExpParser::eval_operator(int op_id, double lhs, double rhs) {
  switch (op_id) {
    case kOpAdd: return lhs + rhs;
    case kOpSubtract: return lhs - rhs;
    case kOpMultiply: return lhs * rhs;
    case kOpDivide:
      if (std::fabs(rhs) < kEpsilon) break;
      return lhs / rhs;
    case kOpModulo:
      if (std::fabs(rhs) < kEpsilon) break;
      // fmod keeps the sign of the left operand: (-7)%3 is -1.
      return std::fmod(lhs, rhs);
    case kOpPower:
      if (std::fabs(lhs) < kEpsilon) break;
      return std::pow(lhs, rhs);
    default: Throw(EXP_ERR_UNKNOWN_OPERATOR_ALONE);
  }
  m_bMathError = 1;
  return 0;
}

double CExpParser::eval_function(const char* name, double value) {
  // Inside the tolerance the argument is moved onto the domain, so that a
  // rounding error just outside it gives the border value, not a NaN.
  const auto outside = [this] {
    m_bMathError = 1;
    return 0.0;
  };
  if (EqualsNoCase(name, "SQRT")) {
    if (value < -kEpsilon) return outside();
    return std::sqrt(value < 0 ? 0 : value);
  }
  if (EqualsNoCase(name, "SIN")) return std::sin(value);
  if (EqualsNoCase(name, "COS")) return std::cos(value);
  if (EqualsNoCase(name, "ATAN")) return std::atan(value);
  if (EqualsNoCase(name, "TAN")) {
    // The tangent is allowed only from -pi/2 to pi/2, in radians: TAN(2) sets the error flag and
    // yields 0.
    if (std::fabs(value) - kHalfPi > kEpsilon) return outside();
    return std::tan(value);
  }
  if (EqualsNoCase(name, "ASIN") || EqualsNoCase(name, "ACOS")) {
    if (value > 1 + kEpsilon || value < -1 - kEpsilon) return outside();
    const double x = value > 1 ? 1 : (value < -1 ? -1 : value);
    return EqualsNoCase(name, "ASIN") ? std::asin(x) : std::acos(x);
  }
  Throw(EXP_ERR_UNKNOWN_FUNCTION, name);
}

double CExpParser::eval_variable(const char* name) {
  // PI is answered before the stored variables are searched, so an assignment to PI does not
  // change what it reads as.
  if (EqualsNoCase(name, "PI")) return kPi;
  for (const Variable& variable : m_Variables) {
    if (EqualsNoCase(variable.name.c_str(), name)) return variable.value;
  }
  Throw(EXP_ERR_UNKNOWN_VARIABLE, name);
}

void CExpParser::StoreVariable(const char* name, double value) {
  try {
    std::string key(name, strnlen(name, kMaxName));
    // Names are compared without regard to case, as in eval_variable, so "ans" overwrites "Ans"
    // instead of adding a second entry.
    for (Variable& variable : m_Variables) {
      if (EqualsNoCase(variable.name.c_str(), key.c_str())) {
        variable.value = value;
        return;
      }
    }
    m_Variables.push_back({std::move(key), value});
  } catch (const std::bad_alloc&) {
    // A failed allocation is turned into a CExpError, so it is reported like an error in the
    // expression.
    Throw(EXP_ERR_DEFINE_VARIABLE);
  }
}

// ---------------------------------------------------------------- parameters

int CExpParser::GetAllParas(const char* formula, std::vector<std::string>* list) {
  if (list == nullptr || formula == nullptr) return 0;
  list->clear();
  try {
    return CollectParas(formula, *list);
  } catch (...) {
    list->clear();
    return 0;
  }
}

int CExpParser::CollectParas(const char* formula, std::vector<std::string>& found) {
  const std::size_t length = strnlen(formula, kMaxExpr + 1);
  if (length == 0 || length > static_cast<std::size_t>(kMaxExpr)) return 0;
  const std::string upper = platform::ToUpperAscii(std::string_view(formula, length));
  // Each "@" needs a letter behind it, or the whole list is dropped. Duplicates are kept:
  // "@a+@B*@A" gives @A, @B, @A. A formula with no "@" returns 1 with an empty list, which is why
  // callers test for empty as well.
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (upper[i] != '@') continue;
    if (i + 1 >= upper.size() || upper[i + 1] < 'A' || upper[i + 1] > 'Z') {
      found.clear();
      return 0;
    }
    found.push_back(upper.substr(i, 2));
  }
  return 1;
}

int CExpParser::GetDistinctPara(const char* formula, std::vector<std::string>* list) {
  if (list == nullptr) return 0;
  try {
    return CollectDistinctParas(formula, *list);
  } catch (...) {
    list->clear();
    return 0;
  }
}

int CExpParser::CollectDistinctParas(const char* formula, std::vector<std::string>& found) {
  std::vector<std::string> all;
  if (GetAllParas(formula, &all) == 0) {
    found.clear();
    return 0;
  }
  found.clear();
  // Builds the list in descending order without duplicates. From @A, @C, @B, @A it becomes @A,
  // then @C @A, then @C @B @A, and the last @A is already known.
  for (const std::string& param : all) {
    bool known = false;
    auto at = found.end();
    for (auto it = found.begin(); it != found.end(); ++it) {
      if (*it == param) {
        known = true;
        break;
      }
      if (at == found.end() && *it < param) at = it;
    }
    if (!known) found.insert(at, param);
  }
  return 1;
}

void CExpParser::OptimizingFormulaPara1(std::string& formula, const std::string& param) {
  if (param.empty()) return;
  // A bracketed occurrence counts as a sign that the work is done, so a second run over
  // "(@A)+(@B)" changes nothing.
  if (formula.find("(" + param + ")") != std::string::npos) return;
  if (formula.find(param) == std::string::npos) return;
  try {
    // The brackets are added in a copy, so a throw halfway cannot leave only some occurrences
    // changed.
    std::string bracketed = formula;
    ReplaceAll(bracketed, param, "(" + param + ")");
    formula.swap(bracketed);
  } catch (...) {
    // Out of memory: the formula stays as it was.
  }
}

void CExpParser::OptimizingFormula(std::string& formula) {
  OptimizingFormulaPara1(formula, "@A");
  OptimizingFormulaPara1(formula, "@B");
  OptimizingFormulaPara1(formula, "@C");
}

// ---------------------------------------------------------------- validity

std::uint32_t CExpParser::NewRandomState() const {
  // A set seed makes the checks repeatable; without one the clock gives each check its own start.
  if (m_oRandomSeed) return *m_oRandomSeed;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// Every occurrence of one parameter gets the same number. `state` moves on with each draw, so a
// caller that keeps it gets further draws in the next round.
std::string CExpParser::WithRandomParameters(const std::string& formula, const std::vector<std::string>& params,
                                             std::uint32_t& state) const {
  std::string text = formula;
  for (const std::string& param : params) {
    // r runs from 1 to 9901 in steps of 100, and 1/r is at least 0.000101, so six decimals never
    // print it as zero. A draw of 41 gives r = 4101 and the text "(0.000244)".
    const int r = (NextDraw(state) * 100) % 10000 + 1;
    ReplaceAll(text, param, platform::FormatC("(%f)", 1.0 / r));
  }
  return text;
}

int CExpParser::IsValid(const char* formula) {
  try {
    // An earlier evaluation's domain error says nothing about this formula.
    m_bMathError = 0;
    std::vector<std::string> params;
    // This also stops a null formula before ToUpperAscii sees it. A formula without parameters,
    // such as "2+3", is not valid here.
    if (GetDistinctPara(formula, &params) == 0 || params.empty()) return 0;
    // The parameter names were collected in upper case and are replaced by exact match, so the
    // formula has to be in upper case too.
    std::string prepared = platform::ToUpperAscii(formula);
    OptimizingFormula(prepared);
    std::uint32_t state = NewRandomState();
    bool succeeded = false;
    for (int round = 0; round < kValidityRounds; ++round) {
      const std::string text = WithRandomParameters(prepared, params, state);
      ParseData(text.c_str());
      if (std::strstr(m_szResult, "Error") == nullptr) succeeded = true;
    }
    // One round without an error text is enough, but a domain error in any of the rounds refuses
    // the formula, because the flag is not cleared between them.
    if (succeeded && m_bMathError == 0) return 1;
    m_bMathError = 0;
    return 0;
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------- CExpParserEx

void CExpParserEx::getToken() { ReadToken(true); }

int CExpParserEx::IsValid(const char* formula) {
  if (formula == nullptr) return 0;
  try {
    m_bMathError = 0;
    std::string text = platform::ToUpperAscii(formula);
    OptimizingFormula(text);
    int result = CheckFormula_Value(text.c_str());
    // The trial numbers alone may have caused the domain error, so the formula is walked again
    // with unknown parameters. "1/(@A-@A)" divides by zero in the trial but passes the walk, as
    // its divisor depends on a parameter; "@A/0" fails both. A syntax error in the trial is final.
    if (result == 1 && m_bMathError != 0) {
      m_bMathError = 0;
      result = CheckFormula_Param(text.c_str());
    }
    return result;
  } catch (...) {
    return 0;
  }
}

int CExpParserEx::CheckFormula_Value(const char* formula) {
  try {
    m_bMathError = 0;
    std::vector<std::string> params;
    if (GetDistinctPara(formula, &params) == 0 || params.empty()) return 0;
    std::uint32_t state = NewRandomState();
    const std::string text = WithRandomParameters(formula, params, state);
    ParseData(text.c_str());
    return std::strstr(m_szResult, "Error") == nullptr ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int CExpParserEx::CheckFormula_Param(const char* formula) {
  int passed = 0;
  bool completed = false;
  Guarded([&] {
    // With parameters switched on, the formula goes in as it is, with nothing put in place of @A,
    // @B or @C.
    BeginExpression(formula, true);
    _stValue value;
    passed = check_level1(value);
    completed = true;
    CheckEnd();
    m_szResult[0] = '\0';
  });
  return completed ? passed : 0;
}

// The check levels follow the grammar of the parse levels one by one, so a change to either chain
// has to be made in both. They return 1 or 0 for the domain tests and carry a kind next to the
// value; syntax errors are still thrown.
int CExpParserEx::check_level1(_stValue& value) {
  char name[kMaxToken + 1];
  if (!TakeAssignment(true, name)) return check_level2(value);
  const int passed = check_level2(value);
  StoreVariable(name, value.dValue);
  return passed;
}

int CExpParserEx::check_level2(_stValue& value) { return check_level3(value); }

int CExpParserEx::check_level3(_stValue& value) { return check_level4(value); }

int CExpParserEx::CheckBinaryLevel(_stValue& value, int (CExpParserEx::*next)(_stValue&),
                                   std::initializer_list<int> ops) {
  int passed = (this->*next)(value);
  for (int op = CurrentOperator(ops); op != -1; op = CurrentOperator(ops)) {
    getToken();
    _stValue rhs;
    const int rhs_passed = (this->*next)(rhs);
    // The operator is checked even after an operand failed, and the walk goes on, so a syntax
    // error further right is still found. A failure stays in `passed` to the end.
    const int op_passed = Check_operator(op, value, rhs, value);
    passed = passed && rhs_passed && op_passed;
  }
  return passed;
}

int CExpParserEx::check_level4(_stValue& value) {
  return CheckBinaryLevel(value, &CExpParserEx::check_level5, {kOpAdd, kOpSubtract});
}

int CExpParserEx::check_level5(_stValue& value) {
  return CheckBinaryLevel(value, &CExpParserEx::check_level6, {kOpMultiply, kOpDivide, kOpModulo});
}

int CExpParserEx::check_level6(_stValue& value) {
  return CheckBinaryLevel(value, &CExpParserEx::check_level7, {kOpPower});
}

int CExpParserEx::check_level7(_stValue& value) {
  if (!TokenIs('-')) return check_level8(value);
  getToken();
  const int passed = check_level8(value);
  // Only the number is negated; the kind stays, so a negated parameter remains unknown.
  value.dValue = -value.dValue;
  return passed;
}

int CExpParserEx::check_level8(_stValue& value) { return check_level9(value); }

int CExpParserEx::check_level9(_stValue& value) {
  if (m_nTokenType != TOK_FUNCTION) return check_level10(value);
  char name[kMaxToken + 1];
  std::memcpy(name, m_szToken, sizeof name);
  getToken();
  // The argument needs an object of its own: Check_function resets its result before it reads the
  // argument.
  _stValue arg;
  const int arg_passed = check_level10(arg);
  const int function_passed = Check_function(name, arg, value);
  return arg_passed && function_passed;
}

int CExpParserEx::check_level10(_stValue& value) {
  if (!TokenIs('(')) return check_number(value);
  getToken();
  const int passed = check_level2(value);
  if (!TokenIs(')')) Throw(EXP_ERR_PARENTHESIS);
  getToken();
  return passed;
}

int CExpParserEx::check_number(_stValue& value) {
  if (m_nTokenType == TOK_NUMBER) {
    value = {ReadNumberToken(m_szToken), TOK_NUMBER, 0};
  } else if (m_nTokenType == TOK_NAME) {
    value = {eval_variable(m_szToken), TOK_NAME, 0};
  } else if (m_nTokenType == TOK_PARAM) {
    // The 0 is only a filler; the kind says that the value is unknown, and the domain tests look
    // at the kind first.
    value = {0, TOK_PARAM, 0};
  } else {
    Throw(m_szToken[0] != '\0' ? EXP_ERR_VALUE_EXPECTED : EXP_ERR_UNEXPECTED_END);
  }
  getToken();
  return 1;
}

int CExpParserEx::Check_operator(int op_id, const _stValue& lhs, const _stValue& rhs, _stValue& result) {
  // One unknown operand makes the result unknown, so "2*@A" used as a divisor is not tested for
  // zero.
  const int kind = lhs.nKind == TOK_PARAM || rhs.nKind == TOK_PARAM ? TOK_PARAM : TOK_NUMBER;
  double value = 0;
  int passed = 1;
  switch (op_id) {
    case kOpDivide:
    case kOpModulo:
      // An unknown divisor is taken as acceptable, since some value of the parameter may fit. Only
      // a known divisor near zero fails, and the same holds for the base of a power below.
      if (rhs.nKind == TOK_PARAM) break;
      if (std::fabs(rhs.dValue) < kEpsilon) {
        passed = 0;
        break;
      }
      value = op_id == kOpDivide ? lhs.dValue / rhs.dValue : std::fmod(lhs.dValue, rhs.dValue);
      break;
    case kOpPower:
      if (lhs.nKind == TOK_PARAM) break;
      if (std::fabs(lhs.dValue) < kEpsilon) {
        passed = 0;
        break;
      }
      value = std::pow(lhs.dValue, rhs.dValue);
      break;
    default: value = eval_operator(op_id, lhs.dValue, rhs.dValue); break;
  }
  // Written last because CheckBinaryLevel passes the same object as left operand and result.
  result = {value, kind, 0};
  return passed;
}

int CExpParserEx::Check_function(const char* name, const _stValue& arg, _stValue& result) {
  static constexpr const char* kFunctions[] = {"SQRT", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN"};
  bool known = false;
  for (const char* function : kFunctions) known = known || EqualsNoCase(name, function);
  // The name is checked before the argument's kind, so an unknown function is an error even when
  // it is applied to a parameter.
  if (!known) Throw(EXP_ERR_UNKNOWN_FUNCTION, name);
  result = {0, TOK_NUMBER, 0};
  if (arg.nKind == TOK_PARAM) {
    result.nKind = TOK_PARAM;
    return 1;
  }
  const double x = arg.dValue;
  // These tests mirror the limits in eval_function and run before it, so a known argument outside
  // the domain returns 0 here without setting m_bMathError.
  if (EqualsNoCase(name, "SQRT") && x < -kEpsilon) return 0;
  if (EqualsNoCase(name, "TAN") && std::fabs(x) - kHalfPi > kEpsilon) return 0;
  if ((EqualsNoCase(name, "ASIN") || EqualsNoCase(name, "ACOS")) && std::fabs(x) - 1 > kEpsilon) return 0;
  result.dValue = eval_function(name, x);
  return 1;
}

#pragma once
// The formula evaluator of the graph view's arbitrary calculation.
//
// CExpParser evaluates narrow arithmetic texts: "+ - * / % ^", parentheses,
// the functions SQRT SIN COS TAN ASIN ACOS ATAN, PI, variables ("x=3") and
// "Ans". Precedence is the product's own: "^" is left-associative (2^3^2 is
// 64) and a unary minus binds before the power (-2^2 is 4, 2^-2 is 0.25).
// Values outside an operation's domain give 0 and set the math-error flag;
// syntax and name errors are written into the result description as
// "Error: <message> (col <column>)". No exception leaves the class.
//
// CExpParserEx checks a formula over the parameters "@A", "@B" and "@C"
// before the graph view accepts it: once with random parameter values and,
// when those hit a domain limit, symbolically with parameters standing for
// any value.
//
// The random draws of the validity checks come from a generator made for
// each check; SetRandomSeed makes them repeatable (tests, tools).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Kinds of the current token.
enum {
  TOK_NONE = -1,
  TOK_OPERATOR = 0,  // an operator, a parenthesis, or the end of the text (empty token)
  TOK_NUMBER = 1,
  TOK_NAME = 2,      // a variable name
  TOK_FUNCTION = 3,  // a name followed by "("
  TOK_PARAM = 4,     // "@A", "@B" or "@C" (CExpParserEx only)
  TOK_BAD = 5,
};

// Error numbers of the result description.
enum {
  EXP_ERR_SYNTAX_PART = 1,
  EXP_ERR_SYNTAX = 2,
  EXP_ERR_PARENTHESIS = 3,
  EXP_ERR_EMPTY = 4,
  EXP_ERR_UNEXPECTED_PART = 5,
  EXP_ERR_UNEXPECTED_END = 6,
  EXP_ERR_VALUE_EXPECTED = 7,
  EXP_ERR_UNKNOWN_OPERATOR = 101,
  EXP_ERR_UNKNOWN_FUNCTION = 102,
  EXP_ERR_UNKNOWN_VARIABLE = 103,
  EXP_ERR_UNKNOWN_OPERATOR_ALONE = 104,
  EXP_ERR_TOO_LONG = 200,
  EXP_ERR_TOO_LONG_PART = 201,  // a number, name or operator run beyond the token buffer
  EXP_ERR_DEFINE_VARIABLE = 300,
  EXP_ERR_INTEGER_EXPECTED = 400,
};

// The exception record used inside the parser; it never leaves it.
struct CExpError {
  int m_nRow = -1;
  int m_nCol = 0;      // 1-based column of the current token's first character
  int m_nErrNo = 0;
  char m_szMsg[255] = {};
};

// The value of a number token, as the C locale's strtod reads it.
double ReadNumberToken(const char* token);

// A value of the symbolic check: kind is the token kind it came from, 1 for
// a computed number, 4 when a parameter took part.
struct _stValue {
  double dValue = 0;
  int nKind = TOK_NUMBER;
  int nReserved = 0;
};

class CExpParser {
 public:
  static constexpr int kMaxExpr = 255;   // characters of an expression
  static constexpr int kMaxToken = 31;   // characters of a token
  static constexpr int kMaxName = 30;    // characters of a variable or function name

  CExpParser();
  CExpParser(const CExpParser& other);
  CExpParser& operator=(const CExpParser& other);
  ~CExpParser() = default;

  // Evaluates `expr`; on success stores the value as "Ans" and returns
  // "Ans = %g", else the error text.
  const char* Parse(const char* expr);
  // Evaluates `expr` and returns the value; the result description is empty
  // on success and the error text on failure (the value is then the last
  // one computed, 0 when the error came first).
  double ParseData(const char* expr);
  const char* GetResultDescription() const { return m_szResult; }

  // 1 when the formula has parameters and evaluates without an error and
  // without a domain problem in ten rounds of random parameter values.
  int IsValid(const char* formula);

  // The parameters "@X" of a formula in order of appearance (repeats
  // included); 0 for an empty or over-long formula, a null list, or an "@"
  // not followed by a letter (the list is then emptied).
  int GetAllParas(const char* formula, std::vector<std::string>* list);
  // Each parameter once, in descending order ("@C" before "@A").
  int GetDistinctPara(const char* formula, std::vector<std::string>* list);

  // Brackets every "@A", "@B" and "@C" once, so that a negative value put in
  // its place stays one operand ("(@A)^2" with -3 is (-3.000000)^2).
  void OptimizingFormula(std::string& formula);
  void OptimizingFormulaPara1(std::string& formula, const std::string& param);

  // Repeatable random draws for the validity checks; nothing means seeded
  // from the clock at every check.
  void SetRandomSeed(std::optional<std::uint32_t> seed) { m_oRandomSeed = seed; }
  bool GetMathError() const { return m_bMathError != 0; }
  void ClearMathError() { m_bMathError = 0; }

  // The grammar, one level per precedence step.
  void getToken();
  void parse_level1(double& answer);
  void parse_level2(double& answer);
  void parse_level3(double& answer);
  void parse_level4(double& answer);
  void parse_level5(double& answer);
  void parse_level6(double& answer);
  void parse_level7(double& answer);
  void parse_level8(double& answer);
  void parse_level9(double& answer);
  void parse_level10(double& answer);
  void parse_number(double& answer);
  int get_operator_id(const char* op) const;
  double eval_operator(int op_id, double lhs, double rhs);
  double eval_function(const char* name, double value);
  double eval_variable(const char* name);
  int row() const { return -1; }
  int col() const { return m_nTokenCol; }

 protected:
  struct Variable {
    std::string name;
    double value = 0;
  };

  // Starts reading `expr` (error 200 above kMaxExpr characters, error 4 when
  // it is blank) and reads its first token.
  void BeginExpression(const char* expr, bool params);
  // Reads the next token; with `params` "@A".."@C" are parameter tokens.
  void ReadToken(bool params);
  // Error 5 or 101 for a token left over after the expression.
  void CheckEnd();
  int CollectParas(const char* formula, std::vector<std::string>& found);
  int CollectDistinctParas(const char* formula, std::vector<std::string>& found);
  [[noreturn]] void Throw(int err_no, const char* part = nullptr) const;
  void WriteError(const CExpError& error);
  void WriteUnknownError();
  // Runs one evaluation; whatever it throws ends as the error text.
  template <typename Body>
  void Guarded(Body body) {
    try {
      body();
    } catch (const CExpError& error) {
      WriteError(error);
    } catch (...) {
      WriteUnknownError();
    }
  }
  void StoreVariable(const char* name, double value);
  // The current token is the one-character operator token `c`.
  bool TokenIs(char c) const;
  // At a name followed by "=": takes both, keeps the name and returns true;
  // otherwise leaves the position where it was.
  bool TakeAssignment(bool params, char (&name)[kMaxToken + 1]);
  // The current token's operator id when it is one of `ops`, else -1.
  int CurrentOperator(std::initializer_list<int> ops) const;
  void ParseBinaryLevel(double& answer, void (CExpParser::*next)(double&), std::initializer_list<int> ops);
  // Draws r in 1, 101, ... 9901 and writes "(%f)" of 1 / r for each
  // distinct parameter into a copy of `formula`.
  std::string WithRandomParameters(const std::string& formula, const std::vector<std::string>& params,
                                   std::uint32_t& state) const;
  std::uint32_t NewRandomState() const;

  char m_szExpr[kMaxExpr + 1];
  const char* m_pPos;
  char m_szToken[kMaxToken + 1];
  int m_nTokenType;
  double m_dAnswer;
  char m_szResult[255];
  std::vector<Variable> m_Variables;
  unsigned char m_bMathError;
  int m_nTokenCol;
  std::optional<std::uint32_t> m_oRandomSeed;
};

class CExpParserEx : public CExpParser {
 public:
  CExpParserEx() = default;

  // 1 when the formula with random parameter values evaluates without an
  // error and, where those values hit a domain limit, the symbolic check
  // passes too.
  int IsValid(const char* formula);
  // One evaluation with random parameter values: 1 without an error.
  int CheckFormula_Value(const char* formula);
  // The symbolic check in which the parameters stand for any value.
  int CheckFormula_Param(const char* formula);

  void getToken();
  int check_level1(_stValue& value);
  int check_level2(_stValue& value);
  int check_level3(_stValue& value);
  int check_level4(_stValue& value);
  int check_level5(_stValue& value);
  int check_level6(_stValue& value);
  int check_level7(_stValue& value);
  int check_level8(_stValue& value);
  int check_level9(_stValue& value);
  int check_level10(_stValue& value);
  int check_number(_stValue& value);
  int Check_operator(int op_id, const _stValue& lhs, const _stValue& rhs, _stValue& result);
  int Check_function(const char* name, const _stValue& arg, _stValue& result);

 private:
  int CheckBinaryLevel(_stValue& value, int (CExpParserEx::*next)(_stValue&), std::initializer_list<int> ops);
};

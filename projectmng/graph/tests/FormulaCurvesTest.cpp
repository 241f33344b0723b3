// Formula curves: channels aligned at their trigger points, the formula's
// results against the text evaluation of CalcArbitraryData, bit for bit.

#include "GraphFixtures.h"

#include "graph/ArbitraryFormulaProgram.h"

#include "GraphViewRoutines.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using graphtest::Header;

// The channels' trigger positions as a node records them per compared node
// (these tests show no compare node); kRecorded keeps what the node says.
constexpr int kRecorded = -1000;
// Replaces just the trigger position, and only after the base class has succeeded, so all other
// fields and its refusals stay real. The channel is range-checked before it indexes the array. The
// marker -1000 differs from the bad positions tested below, such as -5, so those still get
// through.
class TriggerLogic : public CGraphContainerLogic {
 public:
  // One entry per data channel, counted from 1: 101 makes the point at index 100 the trigger
  // point.
  int trigger[3] = {kRecorded, kRecorded, kRecorded};
  int GetTriggerInfo(int dataChannel, _stSingleCurveSetting& setting, _stCurveSrcDataEx& out) const override {
    const int ok = CGraphContainerLogic::GetTriggerInfo(dataChannel, setting, out);
    if (ok && dataChannel >= 0 && dataChannel < 3 && trigger[dataChannel] != kRecorded) out.nTriggerA = trigger[dataChannel];
    return ok;
  }
};

// MakeNode builds the node with a formula curve, a test may then move triggers or reverse a
// channel, and Run calculates. Because A is i and B is 1000 + i, a result tells which point of
// each channel went into it.
class FormulaCurves : public ::testing::Test {
 protected:
  // Two channels of `points` points: A = i, B = 1000 + i.
  void MakeNode(int points) {
    std::string text = Header(points, 2) + "mm,mm\n";
    for (int i = 0; i < points; ++i) text += std::to_string(i) + "," + std::to_string(1000 + i) + "\n";
    node_ = comparetest::MakeTimeNode(&nc_, 1, 2, 10, 106);
    for (int i = 0; i < 2; ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    logic_.SetNode(node_.get(), _stNodeMsg{1, 4, 1});
    logic_.SetGraphWindows({&window_});
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    _stSingleCurveSetting& s = Curve();
    s.DealType = kDealArbitraryCalculation;
    // These bind the keys: @A to channel 0, @B to channel 1. The -1 leaves @C without a channel,
    // which the refusal test depends on.
    s.ChannelNo1 = 0, s.ChannelNo2 = 1, s.ChannelNo3 = -1;
  }
  // Returns the node's own setting by reference, so changes made through it reach the calculation
  // directly.
  _stSingleCurveSetting& Curve() { return *node_->GetCurveSetting(0, CURVE_TIME); }
  // The calculation into arrays of the calculated length.
  long Run(const QString& formula) {
    Curve().Formula = formula;
    // Asked after the formula is set, since the length is worked out from the curve's setting. It
    // can be -1 for a refused trigger; the arrays then still get one element, so their pointers
    // stay valid.
    const int length = logic_.GetArbitraryDataCalcDataLength(Curve());
    x_.assign(static_cast<std::size_t>(std::max(length, 1)), -7.0);
    // The -7 here and the -3 in nCount are markers: finding them afterwards proves that a refused
    // calculation wrote nothing.
    y_.assign(x_.size(), -7.0);
    draw_ = _stCurveDrawData();
    draw_.pXData = x_.data();
    draw_.pYData = y_.data();
    draw_.nCount = -3;
    const long code = logic_.DealCurveArbitraryDataCalculate(Curve(), &draw_);
    // The vectors own the memory, and the next Run may move it, so no pointer to it is left
    // behind.
    draw_.pXData = draw_.pYData = nullptr;
    return code;
  }

  // The order of these members matters. They are destroyed from last to first, so logic_ goes
  // before the node it was given by raw pointer, the node before nc_, and window_ before the model
  // it refers to.
  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  TriggerLogic logic_;
  CCurveCtrlModel model_;
  CCurveCtrlGraphWindow window_{model_};
  std::vector<double> x_, y_;
  _stCurveDrawData draw_;
};

// With a single channel there is nothing to align against, so trigger 101 shifts nothing: the
// length stays 1000 and index 100 holds 100 * 2.
TEST_F(FormulaCurves, OneChannelKeepsItsTriggerPoint) {
  MakeNode(1000);
  logic_.trigger[0] = 101;
  ASSERT_EQ(Run(QStringLiteral("@A*2")), 0);
  ASSERT_EQ(draw_.nCount, 1000);
  EXPECT_EQ(y_[100], 200.0) << "point 100 at index 100";
  EXPECT_EQ(y_[999], 1998.0);
  EXPECT_EQ(x_[100], logic_.GetCurveSrcData(0)->pValue[100]) << "the time column aligned the same way";
  const std::vector<double> upper = y_;
  ASSERT_EQ(Run(QStringLiteral("@a*2")), 0) << "a key in lower case";
  EXPECT_EQ(y_, upper);
}

TEST_F(FormulaCurves, TwoChannelsAlignOnTheirTriggers) {
  MakeNode(1000);
  logic_.trigger[0] = 101;
  logic_.trigger[1] = 51;
  Curve().Formula = QStringLiteral("@A-@B");
  // The longest part before a trigger plus the longest part from it: max(100, 50) + max(900, 950)
  // = 1050. A therefore starts at index 0 and B at index 50, and a channel counts as 0 wherever it
  // has no point.
  EXPECT_EQ(logic_.GetArbitraryDataCalcDataLength(Curve()), 1050) << "100 points before, 950 from the trigger";
  ASSERT_EQ(Run(QStringLiteral("@A-@B")), 0);
  ASSERT_EQ(draw_.nCount, 1050);
  EXPECT_EQ(y_[49], 49.0) << "B is 0 before its first value";
  EXPECT_EQ(y_[50], 50.0 - 1000.0) << "B's first value at index 50";
  EXPECT_EQ(y_[100], 100.0 - 1050.0) << "both trigger points at index 100";
  EXPECT_EQ(y_[1049], 0.0 - 1999.0) << "A ended at 1000";

  // The time graph gives the curve its calculated length.
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  ASSERT_GE(model_.GetCurveCount(), 1);
  EXPECT_EQ(model_.GetCurveAt(0)->m_YArray.GetSize(), 1050);
}

TEST_F(FormulaCurves, ReversedChannelEntersNegated) {
  MakeNode(10);
  // The second entry belongs to channel B. Its sign changes before the formula is applied, so
  // @A+@B at point 3 is 3 - 1003.
  node_->GetAllCurveSettingData(CURVE_TIME)->CurveReverseSettings = {0, 1};
  ASSERT_EQ(Run(QStringLiteral("@A+@B")), 0);
  ASSERT_EQ(draw_.nCount, 10);
  EXPECT_EQ(y_[3], 3.0 - 1003.0);
}

// Code 1 stands for a formula that is refused, code 2 for missing input: no formula, no arrays or
// a trigger outside the column.
TEST_F(FormulaCurves, RefusedFormulasAndTriggerRecords) {
  MakeNode(10);
  EXPECT_EQ(Run(QString()), 2) << "empty formula";
  EXPECT_EQ(draw_.nCount, -3) << "the draw data untouched";
  EXPECT_EQ(y_[0], -7.0);
  EXPECT_EQ(Run(QStringLiteral("@A+") + QString(297, u'1')), 1) << "300 characters";
  EXPECT_EQ(y_[0], -7.0);
  EXPECT_EQ(Run(QStringLiteral("@A+\u00b5")), 1) << "a character beyond ASCII";
  EXPECT_EQ(Run(QStringLiteral("@C*2")), 1) << "a key without a channel";
  _stCurveDrawData none;
  // The curve still holds "@C*2", which alone would give 1; the 2 shows that the arrays are
  // checked before the formula.
  EXPECT_EQ(logic_.DealCurveArbitraryDataCalculate(Curve(), &none), 2) << "no arrays";

  // A trigger record that does not fit the column: nothing placed from outside it.
  for (const int trigger : {-5, 11, 1000000}) {
    // With 10 points, 11 is the first position past the end. Run has only one-element arrays here,
    // because the length is -1, so the refusal has to come before any value is written.
    logic_.trigger[1] = trigger;
    EXPECT_EQ(Run(QStringLiteral("@A-@B")), 2) << trigger;
    EXPECT_EQ(logic_.GetArbitraryDataCalcDataLength(Curve()), -1) << trigger;
  }
}

// ---------------------------------------------------------------- the formula against the text evaluation

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A random formula of the parser's operators, functions and keys.
std::string RandomFormula(std::mt19937& rng, int depth) {
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* kKeys[] = {"@A", "@B", "@C", "@a"};
  static const char* kNumbers[] = {"2", "0.5", "1e-7", "3.25", "1E3", ".5", "PI", "0", "7"};
  static const char* kFunctions[] = {"SQRT", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "sqrt"};
  static const char* kOps[] = {"+", "-", "*", "/", "%", "^"};
  if (depth <= 0 || pick(4) == 0) return pick(3) ? kKeys[pick(4)] : kNumbers[pick(9)];
  switch (pick(4)) {
    case 0: return std::string(kFunctions[pick(8)]) + "(" + RandomFormula(rng, depth - 1) + ")";
    case 1: return "-" + RandomFormula(rng, depth - 1);
    case 2: return "(" + RandomFormula(rng, depth - 1) + ")";
    default: return RandomFormula(rng, depth - 1) + kOps[pick(6)] + RandomFormula(rng, depth - 1);
  }
}

// Runs each formula through CalcArbitraryData and EvaluateArbitraryFormula on the same three
// columns. Return codes must agree for refused formulas too; counts and values are compared only
// where both succeed.
TEST(FormulaCurvesDifferential, SameResultsAsTheTextEvaluation) {
  // Chosen around the steps of a six-decimal text: values near half of 1e-6, both zeros, and
  // magnitudes up to 1e250, whose fixed notation is longer than 255 characters.
  std::vector<double> values = {1e-7, -4e-7, 0.5e-6, -0.5e-6, 1.5e-6, 2.5e-6, 1e24, 1e250, -1e250, 0.0, -0.0,
                                1.0000005, 4503599627.3705, 4.0e9, 3.9999999999e9, 123456.7890125, -2.0, 1.0, -1.0,
                                0.7853981633974483, 1.5707963267948966, 1e25, -0.0000001};
  // A fixed seed repeats the same sequence of draws in each run.
  std::mt19937 rng(85);
  std::uniform_real_distribution<double> uniform(-10.0, 10.0);
  for (int i = 0; i < 40; ++i) values.push_back(uniform(rng));
  for (int i = 0; i < 8; ++i) values.push_back(uniform(rng) * 1e9);
  const int n = static_cast<int>(values.size());
  // B is reversed and C shuffled, so one index combines different values in the three keys.
  std::vector<double> a = values, b(values.rbegin(), values.rend()), c(values);
  std::shuffle(c.begin(), c.end(), rng);

  // Hand-written edge cases: bracketed and bare keys, signs next to powers, unknown names and
  // keys, unfinished and empty texts, and a long chain of additions.
  std::vector<std::string> formulas = {"SQRT(@A*@A+@B*@B)/2-@A", "(@A)+@A", "x=@A*2", "@A+foo(1)", "@A**2",
                                       "@D+1", "@A+", "", "(@A)^2+@B", "-@A^2", "2^-@A", "@A%@B", "pi*@C",
                                       "@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A+@A"};
  for (int i = 0; i < 400; ++i) formulas.push_back(RandomFormula(rng, 5));
  int compiled = 0;
  for (std::string formula : formulas) {
    for (char& ch : formula) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (formula.size() > 255) continue;
    compiled += CArbitraryFormulaProgram(formula).IsCompiled() ? 1 : 0;
    // The two fills differ, so an element that neither evaluation writes cannot pass as equal.
    std::vector<double> want(values.size(), 11.0), got(values.size(), 12.0);
    int wantCount = 0, gotCount = 0;
    const int wantCode = CalcArbitraryData(formula.c_str(), a.data(), b.data(), c.data(), n, want.data(), &wantCount);
    const int gotCode = CGraphContainerLogic::EvaluateArbitraryFormula(got.data(), &gotCount, a.data(), b.data(), c.data(),
                                                                       n, formula.c_str());
    ASSERT_EQ(gotCode, wantCode) << formula;
    if (wantCode) continue;
    ASSERT_EQ(gotCount, wantCount) << formula;
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(Bits(got[static_cast<std::size_t>(i)]), Bits(want[static_cast<std::size_t>(i)]))
          << formula << " at A=" << platform::FormatC("%.17g", a[static_cast<std::size_t>(i)])
          << " B=" << platform::FormatC("%.17g", b[static_cast<std::size_t>(i)]) << ": "
          << platform::FormatC("%.17g", got[static_cast<std::size_t>(i)]) << " vs "
          << platform::FormatC("%.17g", want[static_cast<std::size_t>(i)]);
  }
  // Guards the comparison itself: if nearly everything were evaluated as text, both sides would
  // agree without the compiled program being tested.
  EXPECT_GT(compiled, 300) << "most formulas run as a program, not as texts";
  EXPECT_TRUE(CArbitraryFormulaProgram("SQRT(@A*@A+@B*@B)/2-@A").IsCompiled());
  EXPECT_FALSE(CArbitraryFormulaProgram("(@A)+@A").IsCompiled()) << "a key left unbracketed";
}

TEST(FormulaCurvesDifferential, ValuesEnterAsFixedSixDecimals) {
  const double a[] = {0.0000001, -0.0000004, 1.0000005, 2.0};
  double out[4];
  int count = 0;
  // B and C may be null because the formula does not name them; the last check shows that a null
  // column for a key in use gives 1.
  ASSERT_EQ(CGraphContainerLogic::EvaluateArbitraryFormula(out, &count, a, nullptr, nullptr, 4, "@A*1000000"), 0);
  // The exact product would be 0.1, so a 0 proves that the sample was cut to six decimals before
  // multiplying.
  EXPECT_EQ(out[0], 0.0) << "0.0000001 is written 0.000000";
  EXPECT_TRUE(std::signbit(out[1])) << "-0.000000";
  EXPECT_EQ(out[3], 2000000.0);
  const double huge[] = {1e250};
  ASSERT_EQ(CGraphContainerLogic::EvaluateArbitraryFormula(out, &count, huge, nullptr, nullptr, 1, "@A"), 0);
  // 1e250 has 251 digits; with the point and six decimals the text is 258 characters long.
  EXPECT_EQ(out[0], 0.0) << "a sample text beyond 255 characters gives 0";
  EXPECT_EQ(CGraphContainerLogic::EvaluateArbitraryFormula(out, &count, nullptr, nullptr, nullptr, 1, "@A"), 1);
}

}  // namespace

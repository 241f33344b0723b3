// The FFT graph: the marked area of each time curve becomes its spectrum in
// dB; curves that cannot be converted are named, and a graph where none
// converts stays the time graph.

#include "GraphFixtures.h"

#include <platform/numbers.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using graphtest::ContainerTest;
using graphtest::Header;

// Each test first builds its data with MakeSines or MakeNode, then sets the graph type, and lets
// ResetStandardCurveDrawData do the conversion. Results are read from model_, and the messages
// raised on the way from messages_.
class FftCurves : public ContainerTest {
 protected:
  // `points` samples every 2/9 ms: column 1 the two sines, column 2 the
  // same at half amplitude, column 3 constant (or all three constant).
  void MakeSines(int points, bool allConstant = false) {
    std::string text = Header(points, 3, 1, 2) + "mm,mm,mm\n";
    // This spacing means 4500 samples per second, so the spectrum reaches 2250 Hz and both sines,
    // 620 and 1450 Hz, lie inside it.
    const double t = 2.0 / 9.0 / 1000.0;
    for (int k = 0; k < points; ++k) {
      const double s = std::sin(2 * M_PI * 620 * k * t) + 0.5 * std::sin(2 * M_PI * 1450 * k * t);
      // Seventeen significant digits bring a double back unchanged from text, which the 1e-9
      // comparison of the two amplitudes relies on.
      text += allConstant ? std::string("1,2,3") : platform::FormatC("%.17g,%.17g,3", s, 0.5 * s);
      text += "\n";
    }
    MakeNode(3, text);
    // Installed before parsing, so the message counts in the tests include anything reported while
    // the data is read.
    logic_.SetMessageSink([this](unsigned int number, const QString& message, unsigned int) {
      messages_.push_back({number, message});
      return 1;
    });
    // A failure here leaves only this helper; the calling test would carry on.
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
  }
  std::vector<std::pair<unsigned int, QString>> messages_;
};

TEST_F(FftCurves, TwoOfThreeConvertAndTheThirdIsNamed) {
  MakeSines(1024);
  logic_.SetGraphType(kGraphTypeFFT);
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(4), 1);
  EXPECT_EQ(logic_.GetGraphType(), kGraphTypeFFT);
  // The curve that fails keeps its place as a null entry, so the indexes of the others still match
  // their curves, and users of the model must check for null.
  ASSERT_EQ(model_.GetCurveCount(), 3);
  ASSERT_NE(model_.GetCurveAt(0), nullptr);
  ASSERT_NE(model_.GetCurveAt(1), nullptr);
  EXPECT_EQ(model_.GetCurveAt(2), nullptr) << "a constant curve has no spectrum";
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].first, 20600u);
  EXPECT_TRUE(messages_[0].second.contains(QStringLiteral("Curve 3"))) << messages_[0].second.toStdString();
  EXPECT_FALSE(messages_[0].second.contains(QStringLiteral("Curve 1")));

  const CCurve* spectrum = model_.GetCurveAt(0);
  ASSERT_EQ(spectrum->m_YArray.GetSize(), 512) << "half of the 1024-point area";
  // About 4.39 Hz. 620 Hz falls near bin 141, at 619.6 Hz, so the peak may miss the true frequency
  // by up to one bin.
  const double bin = 1.0 / (1024 * 2.0 / 9.0 / 1000.0);  // Hz
  int peak = 0;
  for (int k = 1; k < 512; ++k)
    if (spectrum->m_YArray[k] > spectrum->m_YArray[peak]) peak = k;
  EXPECT_NEAR(spectrum->m_XArray[peak], 620.0, bin);
  EXPECT_NEAR(spectrum->m_XArray[1], bin, 1e-9);
  EXPECT_NEAR(spectrum->m_YArray[peak], 0.0, 1.5) << "a unit sine near 0 dB (Hann scalloping aside)";
  // Half the amplitude is 6 dB lower at every bin.
  const CCurve* half = model_.GetCurveAt(1);
  EXPECT_NEAR(spectrum->m_YArray[peak] - half->m_YArray[peak], 20 * std::log10(2.0), 1e-9);
  EXPECT_EQ(spectrum->m_strName, QStringLiteral("Frequency [Hz]"));
  EXPECT_EQ(spectrum->m_strYUnit, QStringLiteral("Amplitude [dB]"));
}

// The request for an FFT graph is taken back during the reset: the type reads time again,
// FFTFellBack reports it, and the message is 20599 instead of 20600. The curves keep all 64
// points, where a spectrum would have 32.
TEST_F(FftCurves, NoneConvertsKeepsTheTimeGraph) {
  MakeSines(64, true);
  logic_.SetGraphType(kGraphTypeFFT);
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(4), 1);
  EXPECT_EQ(logic_.GetGraphType(), kGraphTypeTime);
  EXPECT_EQ(logic_.FFTFellBack(), 1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].first, 20599u);
  ASSERT_NE(model_.GetCurveAt(0), nullptr);
  EXPECT_EQ(model_.GetCurveAt(0)->m_YArray.GetSize(), 64) << "the time curves stay";
}

TEST_F(FftCurves, AreasOutsideTheCurveGiveEmptyEntries) {
  MakeSines(100);
  // Area 1 starts 4 before the end of 100 points with 64 points (it would
  // read 60 values past the end); area 2 is whole; area 3 is too short.
  QList<_stFFTConvertInfo> areas(3);
  // Entry i applies to curve i. 96 + 64 = 160 runs past the 100 points; 36 + 64 = 100 ends exactly
  // with the last one and is accepted; a start of -1 lies before the first point.
  areas[0].nStart = 96, areas[0].nCount = 64;
  areas[1].nStart = 36, areas[1].nCount = 64;
  areas[2].nStart = -1, areas[2].nCount = 64;
  logic_.SetFFTInfoList(areas);
  logic_.SetGraphType(kGraphTypeFFT);
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  EXPECT_EQ(model_.GetCurveAt(0), nullptr);
  ASSERT_NE(model_.GetCurveAt(1), nullptr);
  EXPECT_EQ(model_.GetCurveAt(1)->m_YArray.GetSize(), 32);
  EXPECT_EQ(model_.GetCurveAt(2), nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  // Both refused curves share a single message, in curve order.
  EXPECT_TRUE(messages_[0].second.contains(QStringLiteral("Curve 1, Curve 3")));
}

TEST_F(FftCurves, LargestAreaAndPeriodText) {
  MakeNode(2, Header(1000, 2) + "mm,mm\n");
  auto& sources = logic_.GetCurveSrcArray();
  for (int n : {1000, 700}) {
    // Only the count is filled in, as the largest area depends on nothing else. The columns are
    // handed back through DeleteCurveSrcData below.
    auto* column = new _stCurveSrcData;
    column->nCount = n;
    sources.append(column);
  }
  // The shortest column sets the limit, cut down to a power of two: 700 gives 512, and 3 gives 2.
  EXPECT_EQ(logic_.GetFFTMaxPointCount(), 512);
  sources[1]->nCount = 3;
  EXPECT_EQ(logic_.GetFFTMaxPointCount(), 2) << "below 4: the area button refuses";
  sources[1]->nCount = 0;
  EXPECT_EQ(logic_.GetFFTMaxPointCount(), 0);
  logic_.DeleteCurveSrcData(sources);
  // With no columns nothing limits the size, and the answer is 2^30, the largest power of two in a
  // 32-bit int.
  EXPECT_EQ(logic_.GetFFTMaxPointCount(), 1073741824);

  // 1.777... would round to 1.8.
  EXPECT_EQ(CGraphContainerLogic::CutPeriodText(16 / 9.0), QStringLiteral("1.7")) << "cut, not rounded";
  EXPECT_EQ(CGraphContainerLogic::CutPeriodText(1.0), QStringLiteral("1.0"));
  EXPECT_EQ(CGraphContainerLogic::CutPeriodText(0.25), QStringLiteral("0.2"));
}

}  // namespace

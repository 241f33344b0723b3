// The FFT graph: the marked area of every time curve turned into its
// amplitude spectrum in dB, the check of the outcome and the period text.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <CURVCALC32/curvcalc.h>
#include <lang/language_resource.h>

#include <bit>
#include <climits>
#include <cstdint>

namespace {

constexpr unsigned int kStringFFTCurveName = 17157;
constexpr unsigned int kStringFFTVerticalName = 17164;
constexpr unsigned int kStringFFTHorizontalName = 17169;
constexpr unsigned int kStringFFTNoneConverted = 20599;
constexpr unsigned int kStringFFTSomeFailed = 20600;
constexpr unsigned int kMbIconError = 0x10;

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

}  // namespace

// Without a sink the message is dropped and the answer is 0.
int CGraphContainerLogic::Message(unsigned int number, const QString& text, unsigned int flags) const {
  return m_messageSink ? m_messageSink(number, text, flags) : 0;
}

// The shortest column sets the limit, so that one point count fits them all: 3000 points give
// 2048. A column with no points gives 0.
int CGraphContainerLogic::GetFFTMaxPointCount() const {
  int smallest = INT_MAX;
  for (const _stCurveSrcData* src : m_arrCurveSrcData)
    if (src && src->nCount < smallest) smallest = src->nCount;
  if (smallest <= 0) return 0;
  return static_cast<int>(std::bit_floor(static_cast<unsigned int>(smallest)));
}

// The period in ms, taken from the first source that applies: the user's period for NCSAMP
// imports, the import's own period for sampling type 2, else the tick cycle at nine ticks per ms,
// where 18 gives 2.
double CGraphContainerLogic::GetFFTPeriodms(int curve) const {
  if (m_pNode) {
    if (m_pNode->IsNCSAMPImportData()) return m_pNode->GetUserSamplingPeriodms(-1);
    if (m_pNode->GetSamplingType(curve, m_nCurveChangeType) == 2)
      return m_pNode->GetImportPeriodms(curve, m_nCurveChangeType);
  }
  return m_nSamplingCycle / 9.0;
}

// Keeps one decimal by cutting, not rounding: 1.777778 becomes "1.7".
QString CGraphContainerLogic::CutPeriodText(double periodMs) {
  QString text = QString::asprintf("%f", periodMs);
  const qsizetype point = text.indexOf(u'.');
  if (point >= 0 && point + 2 < text.size()) text.truncate(point + 2);
  return text;
}

// Returns a new record that the caller must free, or null for a curve that cannot be converted.
// IsFFTConvertSuccess later counts those nulls. Running out of memory is not caught here but in
// DealCurveFFT.
_stCurveDrawData* CGraphContainerLogic::MakeFFTCurve(int curve, const _stCurveDrawData* draw) const {
  if (curve < 0 || curve >= m_FFTInfoList.size() || !draw || !draw->pYData) return nullptr;
  const _stFFTConvertInfo& area = m_FFTInfoList[curve];
  if (area.nCount < 4 || draw->nCount < area.nCount) return nullptr;
  // The area must lie inside the curve, not only be as long as it.
  if (area.nStart < 0 || area.nStart > draw->nCount - area.nCount) return nullptr;
  auto record = std::make_unique<_stCurveDrawData>();
  const auto n = static_cast<std::size_t>(area.nCount);
  // The arrays belong to these pointers until the conversion has succeeded, so an early return
  // frees them.
  std::unique_ptr<double[]> x(new double[n]);
  std::unique_ptr<double[]> y(new double[n]);
  _stFFTConvResult out{x.get(), y.get(), 0};
  // Points into the curve's own values without a copy, so draw must outlive the call.
  double* values = draw->pYData + area.nStart;
  int rc = 0;
  const bool imported =
      m_pNode && (m_pNode->IsNCSAMPImportData() || m_pNode->GetSamplingType(curve, m_nCurveChangeType) == 2);
  // Imported data has its period in ms and needs the other library call; the node's own samples
  // pass their tick count directly.
  if (imported) {
    const _stFFTConvData in{values, area.nCount, GetFFTPeriodms(curve)};
    rc = grphConvertExtDataFFT(&in, &out);
  } else {
    const _stFFTConvTickData in{values, static_cast<std::uint32_t>(area.nCount), m_nSamplingCycle};
    rc = grphConvertFFT(&in, &out);
  }
  // A count above the area's would reach past the arrays allocated here, so it is treated as a
  // failure.
  if (rc != 0 || out.count < 0 || out.count > area.nCount) return nullptr;
  record->pXData = x.release();
  record->pYData = y.release();
  record->nCount = out.count;
  record->strName = Text(kStringFFTHorizontalName);
  record->strUnit = Text(kStringFFTVerticalName);
  return record.release();
}

// Returns 0 if every curve was converted, 1 if some failed and 2 if none succeeded or the list is
// empty. Results 1 and 2 also send a message; curve numbers in it start at 1.
int CGraphContainerLogic::IsFFTConvertSuccess(const QList<_stCurveDrawData*>& converted) const {
  QStringList failed;
  for (int i = 0; i < converted.size(); ++i)
    if (!converted[i]) failed << Text(kStringFFTCurveName).replace(QStringLiteral("%d"), QString::number(i + 1));
  if (converted.isEmpty() || failed.size() == converted.size()) {
    Message(kStringFFTNoneConverted, Text(kStringFFTNoneConverted), kMbIconError);
    return 2;
  }
  if (!failed.isEmpty()) {
    Message(kStringFFTSomeFailed, Text(kStringFFTSomeFailed).replace(QStringLiteral("%s"), failed.join(u", ")),
            kMbIconError);
    return 1;
  }
  return 0;
}

// Replaces the time records in draws by their spectra. The areas in m_FFTInfoList must be set
// before, which is why ResetStandardCurveDrawData fills them first in mode 4.
void CGraphContainerLogic::DealCurveFFT(QList<_stCurveDrawData*>& draws) {
  m_bFFTFellBack = 0;
  IGraphWindow* window = GetFirstGraphWindow();
  if (m_nGraphType != kGraphTypeFFT || !IsFFTPointCountValid(m_FFTInfoList) || !window || !window->HasCurveCtrl())
    return;
  QList<_stCurveDrawData*> spectra;
  try {
    for (int c = 0; c < draws.size(); ++c) spectra.append(MakeFFTCurve(c, draws[c]));
  } catch (const std::bad_alloc&) {
    // A spectrum that cannot be held counts as failed.
    while (spectra.size() < draws.size()) spectra.append(nullptr);
  }
  // With no spectrum at all draws is left untouched and the graph type returns to time, so the
  // caller goes on to hand over the time curves. m_bFFTFellBack records this.
  if (IsFFTConvertSuccess(spectra) == 2) {
    DeleteCurveDrawData(spectra);
    m_nGraphType = kGraphTypeTime;
    window->SetGraphType(kGraphTypeTime);
    window->FFTAreaSelect(0, 0);
    m_bFFTFellBack = 1;
    return;
  }
  // The time records must be freed before the assignment, which would otherwise lose their
  // pointers. draws then owns the spectra, with null entries holding the places of failed curves.
  DeleteCurveDrawData(draws);
  draws = spectra;
  window->SetGraphType(kGraphTypeFFT);
}

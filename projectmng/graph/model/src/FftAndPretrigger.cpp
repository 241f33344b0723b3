// Default FFT areas, the selected area across data of different periods,
// the pre-trigger and delay areas, and the sampling periods of the data.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cmath>

namespace {

// This is an absolute limit, about the spacing of doubles just above 1. For larger values only
// equal numbers pass, so big products need the scaled test used in IsSameSamplingTime.
constexpr double kEps = 2.220446e-16;

// The largest power of two not above n (0 below 1.1920929e-7).
int PowerOfTwoBelow(int n) {
  // Zero and negative counts have no power of two below them.
  if (n < 1) return 0;
  // Comparing m with n / 2 before doubling keeps m from overflowing for large n. 1000 gives 512
  // and 4 gives 4.
  int m = 1;
  while (m <= n / 2) m *= 2;
  return m;
}

}  // namespace

void CGraphContainerLogic::GetDefaultFFTInfos(const QList<_stCurveDrawData*>& draws,
                                              QList<_stFFTConvertInfo>& out) const {
  // Without curves the old areas in out are kept, because the clear comes after this test.
  if (draws.isEmpty()) return;
  out.clear();
  for (const _stCurveDrawData* d : draws) {
    _stFFTConvertInfo info;
    if (!d || !d->pXData) {
      // A curve without data still gets an entry, since MakeFFTCurve looks its area up by the
      // curve's index.
      info.dStartX = -1.0, info.dEndX = -1.0, info.nCount = -1, info.nStart = -1, info.nEnd = -1;
      out.append(info);
      continue;
    }
    const int n = d->nCount;
    const int m = PowerOfTwoBelow(n);
    // At least 4 points are needed. With 1000 points the area is the first 512, indexes 0 to 511;
    // with 3 points m is 2 and the count becomes -1.
    if (m - 1 >= 3 && m - 1 <= n - 1) {
      info.dStartX = d->pXData[0], info.dEndX = d->pXData[m - 1], info.nCount = m, info.nStart = 0, info.nEnd = m - 1;
    } else {
      info.dStartX = -1.0, info.dEndX = -1.0, info.nCount = -1, info.nStart = 0, info.nEnd = m - 1;
    }
    out.append(info);
  }
}

// One area under 4 points rejects the whole set, including the -1 entries of GetDefaultFFTInfos.
// An empty list passes.
int CGraphContainerLogic::IsFFTPointCountValid(const QList<_stFFTConvertInfo>& infos) {
  for (const _stFFTConvertInfo& info : infos)
    if (info.nCount < 4) return 0;
  return 1;
}

void CGraphContainerLogic::SetDefaultFFTAreaSelect() {
  if (IGraphWindow* w = GetFirstGraphWindow()) w->CalcFFTDefaultAreaNonSyn();
}

// Runs after each successful rebuild of the draw data. It acts only if an area is being selected
// or is selected, and not when IsSamePeriodTime returns 1.
void CGraphContainerLogic::UpdateAreaSelect() {
  IGraphWindow* w = GetFirstGraphWindow();
  if (!m_pNode || !w || IsSamePeriodTime() == 1) return;
  const _stGraphicOperation operation = m_pNode->GetGraphicOperation();
  if (operation.nAreaState != 3 && !w->IsAeraSelected()) return;
  _stAllChCurveSettings* set = m_pNode->GetAllCurveSettingData(m_nCurveChangeType);
  if (!set) return;
  double start = 0, end = 0;
  w->GetAreaSelectRect(start, end, 0);
  // A window area within kEps of the stored one is set again with the exact stored values.
  if (std::fabs(start - set->AreaSelStart) <= kEps && std::fabs(end - set->AreaSelEnd) <= kEps) {
    start = set->AreaSelStart, end = set->AreaSelEnd;
    w->UpdateAreaSelectRect(start, end, 0);
  }
  // Otherwise the area selection ends, which the container's select button
  // does when it lands.
}

void CGraphContainerLogic::SetPretriggerDelayAera() {
  IGraphWindow* w = GetFirstGraphWindow();
  if (!m_pNode || !w) return;
  for (int i = 0; i < w->GetCurveCount(); ++i) {
    _stPretriggerDelayInfo info;
    // The record is preset for each curve because the node's result is not checked: if the node
    // fills in nothing, the window receives these values and not those of the previous curve.
    info.nCurveIndex = -1, info.dSamplingPeriod = 0.0, info.nPretriggerCount = -1, info.nTriggerPos = -1,
    info.nDataCount = -1, info.nBandFlags = 0;
    m_pNode->GetPretriggerDelayInfo(i, info);
    w->SetCurvePretriggerDelayInfo(i, info);
  }
}

int CGraphContainerLogic::IsShowPreTriggerDelayAera() const {
  const IGraphWindow* w = GetFirstGraphWindow();
  return m_pNode && w ? w->IsCurCurveShowPreTriggerDelayAera(2) : 0;
}

// Forms the text for the window's current curve; delay selects the area. The trigger position
// counts from 1, so a trigger at point 1 means 0 ms of pre-trigger.
QString CGraphContainerLogic::PretriggerText(int delay) const {
  IGraphWindow* w = GetFirstGraphWindow();
  if (!m_pNode || !w) return {};
  const _stPretriggerDelayInfo* info = w->GetCurCurvePretriggerDelayInfo();
  if (!info) return {};
  // Stays 0 when the band's bit is not set, which shows as " 0[msec]".
  double ms = 0;
  // Band 1 (bit 0) is the pre-trigger area up to the trigger position, band
  // 2 (bit 1) the delay from the delay position (nPretriggerCount) on.
  if (!delay && (info->nBandFlags & 1)) ms = (info->nTriggerPos - 1) * info->dSamplingPeriod * 1000;
  // The period is in seconds, hence the factor 1000. With 1000 points, a delay position of 900 and
  // a period of 0.001 the delay is 100 ms.
  if (delay && (info->nBandFlags & 2)) ms = (info->nDataCount - info->nPretriggerCount) * info->dSamplingPeriod * 1000;
  // Rounded away from zero, as the product shows it (12.2 ms shows 13).
  const double shown = ms >= 0 ? std::ceil(ms) : std::floor(ms);
  return QString::fromStdString(platform::FormatC(" %0.0f[msec]", shown));
}

// The index passed in is ignored here and in GetDataDelay: the text is for the window's current
// curve.
QString CGraphContainerLogic::GetDataPretrigger(int) const { return PretriggerText(0); }
QString CGraphContainerLogic::GetDataDelay(int) const { return PretriggerText(1); }

// Compares each cycle with the first one. No node or no cycles counts as not the same.
int CGraphContainerLogic::IsSamePeriod() const {
  if (!m_pNode) return 0;
  QList<double> cycles;
  m_pNode->GetDataNodeSamplingCycle(cycles);
  if (cycles.isEmpty()) return 0;
  for (const double c : cycles)
    if (std::fabs(c - cycles[0]) > kEps) return 0;
  return 1;
}

// Compares durations, not periods: 4000 points at 1 ms and 1000 points at 4 ms both last 4000 ms
// and count as equal. Unchecked channels and channels without a column are passed over.
int CGraphContainerLogic::IsSameSamplingTime() const {
  if (!m_pNode) return 0;
  std::vector<double> times;
  const int settings = m_pNode->GetChannelSettingCount();
  for (int i = 0; i < settings; ++i) {
    _stChannelSetting* c = m_pNode->GetChannelSetting(i);
    if (!c || !c->Check) continue;
    // A channel taken from another node is looked up by that node and its channel number there;
    // otherwise the loop index serves.
    const _stNodeMsg* identity = IsUnsetNodeMsg(c->SrcNodeMsg) ? nullptr : &c->SrcNodeMsg;
    const int own = identity ? c->SrcChannelIndex : i;
    const _stCurveSrcData* column = GetCurveSrcData(GetCurveSrcDataIndex(own, nullptr, identity));
    if (!column) continue;
    // m_nSamplingCycle counts ninths of a millisecond, so 9 is 1 ms. Imported data replaces this
    // with a period of its own.
    double periodMs = m_nSamplingCycle / 9.0;
    if (m_pNode->GetSamplingType(i, nullptr) == 2) periodMs = m_pNode->GetImportPeriodms(i, nullptr);
    else if (m_pNode->IsNCSAMPImportData()) periodMs = m_pNode->GetUserSamplingPeriodms(-1);
    times.push_back(periodMs * column->nCount);
  }
  if (times.empty()) return 0;
  // The limit grows with the duration, since rounding in period times count grows with it too.
  for (const double t : times)
    if (std::fabs(t - times[0]) > kEps * std::max(1.0, std::fabs(times[0]))) return 0;
  return 1;
}

// Writes the smallest cycle of the node's data. cycle may be null, in which case the result only
// tells whether there is one.
int CGraphContainerLogic::OnGetCurveSamplingCycle(double* cycle) const {
  if (!m_pNode) return 0;
  QList<double> cycles;
  m_pNode->GetDataNodeSamplingCycle(cycles);
  // Without any cycle there is no smallest one: nothing is written.
  if (cycles.isEmpty()) return 0;
  double smallest = cycles[0];
  for (const double c : cycles)
    if (c < smallest - kEps) smallest = c;
  if (cycle) *cycle = smallest;
  return 1;
}

// -1 stands for no time, when node, window or the curve's time setting is missing.
double CGraphContainerLogic::GetCurveSamplingTime(int curve) const {
  const IGraphWindow* w = GetFirstGraphWindow();
  if (!m_pNode || !w || !m_pNode->GetCurveSetting(curve, kCurveTypeTime)) return -1;
  return w->GetCurveSamplingTime(curve);
}

// What the curve-information table asks of the node's channels: the
// checked axis name of a channel, the two position-droop channels of a
// spindle synchronisation and the channels and factors of the first shown
// position-droop difference curve.

#include "graph/GraphContainerLogic.h"

#include "AdjustRecords.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "lang/language_resource.h"

namespace {

constexpr unsigned int kStringPositionDroop = 13488;
constexpr int kDealDifference = 18953;

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

QString CGraphContainerLogic::GetChannelCheckedAxisName(int channel) const {
  if (!m_pNode || channel < 0 || channel >= m_pNode->GetChannelSettingCount()) return {};
  if (m_pNode->IsChannelChecked(channel) != 1) return {};
  return m_pNode->GetChannelDispStr(channel, 1);
}

void CGraphContainerLogic::GetSynSPPosDevChannel(int& first, int& second) const {
  if (!m_pNode || m_pNode->GetNodeType() != 111) return;
  const auto* sync = static_cast<const _stSPAxisSynInfo*>(m_pNode->GetAdjustDataObject());
  if (!sync) return;
  first = second = -1;
  const QString& a = sync->Header.AxisName1;
  const QString& b = sync->Header.AxisName2;
  if (a.isEmpty() || b.isEmpty()) return;
  const QString droop = Text(kStringPositionDroop);
  for (int i = 0; i < m_pNode->GetChannelSettingCount(); ++i) {
    const QString text = m_pNode->GetChannelDispStr(i, 1);
    if (!text.contains(droop)) continue;
    if (text.contains(a) && first == -1) first = i;
    if (text.contains(b) && second == -1) second = i;
  }
}

void CGraphContainerLogic::GetChannelAndCoef(int& channel1, int& channel2, double& a, double& b) const {
  if (!m_pNode) return;
  const _stAllChCurveSettings* settings = m_pNode->GetAllCurveSettingData(kCurveTypeTime);
  if (!settings) return;
  const QString droop = Text(kStringPositionDroop);
  for (int i = 0; i < settings->Curves.size(); ++i) {
    const _stSingleCurveSetting& curve = settings->Curves[i];
    if (curve.CurveIsShow == 0 || curve.DealType != kDealDifference) continue;
    // Both data channels name the droop after their first character.
    if (m_pNode->GetDataStr(i, 0, m_nCurveChangeType).indexOf(droop) > 0 &&
        m_pNode->GetDataStr(i, 1, m_nCurveChangeType).indexOf(droop) > 0) {
      channel1 = curve.ChannelNo1;
      channel2 = curve.ChannelNo2;
      ParseScale(curve.Scale, a, b);
      return;
    }
  }
}

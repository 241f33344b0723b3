// The container's curves in step with the node's curve settings:
// visibility, colours and styles, divisions and base points.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"

namespace {

// Carries the curve settings stored in the node for the current m_nCurveChangeType over to the
// first graph window, which is the one these methods draw to. Some passes also write back:
// ShowCurve stores the visibility, OnUpdateColorAndStyle stores default colours where none was
// chosen, and UpdateBasePoint stores a base point pulled into the curve's range. Node and window
// may each be missing, so both are checked before use.
constexpr double kEpsilon16 = 2.220446e-16;

// The first column of the default colour table, by curve index & 7.
constexpr std::uint32_t kDefaultCurveColors[8] = {0xFF0000, 0x0000FF, 0x008000, 0xFF00FF,
                                                  0x0080FF, 0xFF0080, 0x000080, 0x000000};

bool UsesNodeColors(int graphType) { return graphType == 0 || graphType == 3 || graphType == 4 || graphType == 6; }

}  // namespace

int CKYR2ViewLogicGraphContainerDlg::ShowCurve(int curve, int show) {
  if (curve < 0 || m_arrGraphDlg.empty() || !m_pNodeData) return 0;
  _stAllChCurveSettings* settings = m_pNodeData->GetAllCurveSettingData(m_nCurveChangeType);
  if (!settings || curve >= settings->Curves.size()) return 0;
  // Stored before the window is told, so the choice stays in the settings whatever the window
  // returns.
  settings->Curves[curve].CurveIsShow = show;
  return m_arrGraphDlg[0]->ShowCurve(curve, show);
}

int CKYR2ViewLogicGraphContainerDlg::SetCurveShow() {
  _stAllChCurveSettings* settings = m_pNodeData ? m_pNodeData->GetAllCurveSettingData(m_nCurveChangeType) : nullptr;
  if (!settings) return 0;
  // ShowCurve writes back the same value it is given here, so the pass leaves the settings as they
  // were.
  for (int i = 0; i < settings->Curves.size(); ++i) ShowCurve(i, settings->Curves[i].CurveIsShow);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnUpdateColorAndStyle() {
  if (!m_pNodeData || !UsesNodeColors(m_nGraphType)) {
    SetDefaultColorAndStyle();
    return 1;
  }
  m_pNodeData->SetThemeColor(static_cast<int>(m_stBkColorInfo.values[0]));
  if (m_arrGraphDlg.empty()) return 1;
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  const int count = m_pNodeData->GetCurveCount(m_nCurveChangeType);
  for (int i = 0; i < count; ++i) {
    _stSingleCurveSetting* setting = m_pNodeData->GetCurveSetting(i, m_nCurveChangeType);
    _stCurveInfo info;
    // A curve missing from either the settings or the window is skipped; the others still get
    // their look.
    if (!setting || !first->GetCurveInfo(i, info)) continue;
    _stGraphSetting& look = setting->Look;
    GetCurveColorInfo(look, -1);  // the current entry exists from here on
    _stCurveColorInfo& colors = look.ColorList[look.ColorSetIndex];
    // The eight colours repeat: curve 9 gives 9 & 7 = 1 and so 0x0000FF, the same as curve 1.
    const int fallback = static_cast<int>(kDefaultCurveColors[i & 7]);
    if (colors.CurveColor == -1) colors.CurveColor = fallback;  // a default colour, once applied, is the setting's
    if (colors.PtColor == -1) colors.PtColor = fallback;
    info.nPenStyle = look.PenStyle;
    info.crColor = static_cast<std::uint32_t>(colors.CurveColor);
    info.crMarkColor = static_cast<std::uint32_t>(colors.PtColor);
    info.nMarkStyle = look.PtStyle;
    first->SetCurveInfo(i, info);
    first->ShowTip(i, look.PtStyle != 0 ? 1 : 0);
  }
  first->SetGridColor(m_pNodeData->GetGridColor(m_nCurveChangeType));
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::SetYDivValue(int curve, const QString& text) {
  if (m_arrGraphDlg.empty()) return 0;
  const int done = m_arrGraphDlg[0]->SetYDivValue(curve, text);
  if (m_nGraphType == kGraphTypeTime) SetTimeCurveName();
  else if (m_nGraphType == kGraphTypeFrequency) SetFrequencyCurveName();
  return done;
}

void CKYR2ViewLogicGraphContainerDlg::SetBasePoint(int curve, double y) {
  // Torque graphs draw from a base of 0 whatever y says; the stored base point is not touched
  // here.
  if (!m_arrGraphDlg.empty()) m_arrGraphDlg[0]->SetBasePoint(curve, m_nGraphType == kGraphTypeTorque ? 0.0 : y);
}

void CKYR2ViewLogicGraphContainerDlg::UpdateBasePoint() {
  _stAllChCurveSettings* settings = m_pNodeData ? m_pNodeData->GetAllCurveSettingData(m_nCurveChangeType) : nullptr;
  if (!settings) return;
  for (int i = 0; i < settings->Curves.size(); ++i) {
    double max = 0.0, min = 0.0;
    m_logic.GetMaxMinCurveBasePointValue(i, max, min);
    // A reference to the stored setting, so the clamp is kept: with a range of 2 to 5, 1 becomes
    // 2, 7 becomes 5 and 3 stays.
    double& base = settings->Curves[i].BasePointY;
    if (base - min < -kEpsilon16) base = min;
    else if (base - max > kEpsilon16) base = max;
    if (!m_arrGraphDlg.empty()) SetBasePoint(i, base);
  }
}

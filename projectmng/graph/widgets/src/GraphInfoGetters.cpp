// What the graph windows and the curve-information table ask the
// container: all-hidden, the end of area selection, the error division,
// and the per-curve texts.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "graph/CurveViews.h"
#include "lang/language_resource.h"

#include <QAbstractButton>

namespace {

constexpr unsigned int kStringTorqueCurves[3] = {17880, 17881, 17882};
constexpr unsigned int kStringTorqueHorizontal = 17883;
constexpr unsigned int kStringTorqueVertical = 17888;
constexpr unsigned int kStringProgramCurveNo = 17183;

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

// Takes the text by value, so the replacement works on a copy. A '@' becomes the control character
// U+0006; all other characters stay as they are.
QString CellText(QString text) { return text.replace(u'@', QChar(0x0006)); }

}  // namespace

// Only the first graph window is asked; without windows the answer is 0, the same as "not all
// hidden".
int CKYR2ViewLogicGraphContainerDlg::OnIsAllCurveHide() const {
  return m_arrGraphDlg.empty() ? 0 : m_arrGraphDlg[0]->IsAllCurveHide();
}

// QAbstractButton::setChecked does not emit clicked(), so the select handler is called by hand
// after the button is unchecked. The order matters for a handler that reads the button's state.
int CKYR2ViewLogicGraphContainerDlg::OnQuitAreaSelect() {
  if (QAbstractButton* select = FuncButton(17060)) select->setChecked(false);
  OnBtnClickedSelect();
  return 0;
}

// Either output pointer may be null when the caller wants only the other value. Without a node the
// answer is 0 and both outputs stay untouched.
int CKYR2ViewLogicGraphContainerDlg::OnGetDivRandomErrValue(int* view, double* division) const {
  if (!m_pNodeData) return 0;
  if (view) *view = m_nCurveChangeType;
  if (division) {
    _stErrCurveScaleSetting setting;
    setting.AutoScaling = 1;
    // Filled in before the call, so 0.001 is the division reported whenever the node leaves the
    // setting unchanged.
    setting.Division = 0.001;
    m_pNodeData->GetCurveRandomErrCoordinateSetting(setting);
    *division = setting.Division;
  }
  return 1;
}

// The range check also guards the index into the three string ids. Curve 0 reads as "No.1 "
// followed by string 17880.
QString CKYR2ViewLogicGraphContainerDlg::GetNodeInfoTorque(int curve) const {
  if (!m_pNodeData || curve < 0 || curve > 2) return {};
  return QStringLiteral("No.%1 %2").arg(curve + 1).arg(Text(kStringTorqueCurves[curve]));
}

// The curve index is ignored: every curve shares one axis name, with a space put in front of it.
QString CKYR2ViewLogicGraphContainerDlg::GetHoriAxisCurveNameTorque(int) const {
  return m_pNodeData ? u' ' + Text(kStringTorqueHorizontal) : QString();
}

QString CKYR2ViewLogicGraphContainerDlg::GetVerticalAxisCurveNameTorque(int) const {
  return m_pNodeData ? u' ' + Text(kStringTorqueVertical) : QString();
}

namespace {

// Shared by the horizontal (axis 0) and vertical (axis 1) getters. The graph type is tested before
// the node type, so a node of type 121 on a compare graph still takes its source from the curve's
// setting. Elsewhere type 121 finds the source through GetNodeMsg, and the remaining types read
// their own data string.
QString AxisCurveName(CKYR2ViewOneTimeAdjustData* node, int graphType, int view, int curve, int axis) {
  if (!node) return {};
  if (graphType == kGraphTypeRandomCompare) {
    const _stSingleCurveSetting* setting = node->GetCurveSetting(curve, view);
    return setting ? CellText(node->GetAxisCurveName(setting->SrcNodeMsg, curve, axis)) : QString();
  }
  if (node->GetNodeType() == 121) return CellText(node->GetAxisCurveName(node->GetNodeMsg(curve, view), curve, axis));
  return CellText(node->GetDataStr(curve, axis, view));
}

}  // namespace

QString CKYR2ViewLogicGraphContainerDlg::GetHoriAxisCurveName(int curve) const {
  return AxisCurveName(m_pNodeData, m_nGraphType, m_nCurveChangeType, curve, 0);
}

QString CKYR2ViewLogicGraphContainerDlg::GetVerticalAxisCurveName(int curve) const {
  return AxisCurveName(m_pNodeData, m_nGraphType, m_nCurveChangeType, curve, 1);
}

// A curve without a setting, like a missing node, counts as not showing.
int CKYR2ViewLogicGraphContainerDlg::IsSelectCurveShowing(int curve) const {
  const _stSingleCurveSetting* setting = m_pNodeData ? m_pNodeData->GetCurveSetting(curve, m_nCurveChangeType) : nullptr;
  return setting ? setting->CurveIsShow : 0;
}

// The upper bound comes from the logic object's info count, not from the node, so a curve beyond
// that count gets an empty name even if the node has a setting for it.
QString CKYR2ViewLogicGraphContainerDlg::GetCurveName(int curve) const {
  if (!m_pNodeData || curve < 0 || curve >= m_logic.GetInfoCount()) return {};
  const _stSingleCurveSetting* setting = m_pNodeData->GetCurveSetting(curve, m_nCurveChangeType);
  return setting ? setting->CurveName : QString();
}

int CKYR2ViewLogicGraphContainerDlg::GetDevelopModeAction(unsigned int control, int key) const {
  // One row: the arbitrary curve setting on the path graphs (condition 0x8).
  struct Row {
    unsigned int control;
    int key, action;
    unsigned int condition;
  };
  static constexpr Row kDevelopRows[] = {{17655, 0, 1, 0x8}};
  const auto word = static_cast<unsigned int>(GetBtnCondition());
  // All bits of the row's condition must be set in the word, and other bits do not matter. For
  // control 17655 with key 0, a word of 0xA gives 0xA & 0x8 = 0x8 and the answer 1, while 0x7
  // gives 0 and no match.
  for (const Row& row : kDevelopRows)
    if (row.control == control && row.key == key && (word & row.condition) == row.condition) return row.action;
  return 0;
}

int CKYR2ViewLogicGraphContainerDlg::IsTimeCurveNode() const {
  return m_pNodeData && curveviews::IsTimeCurveNode(m_pNodeData->GetNodeType()) ? 1 : 0;
}

QString CKYR2ViewLogicGraphContainerDlg::GetNodeInfo(int curve) const {
  const _stSingleCurveSetting* setting = m_pNodeData ? m_pNodeData->GetCurveSetting(curve, m_nCurveChangeType) : nullptr;
  return setting ? m_pNodeData->GetNodeInfo(setting->SrcNodeMsg) : QString();
}

// Answers 1 when a name line belongs above this curve. Outside compare graphs and node types 120
// and 121 it is 0.
int CKYR2ViewLogicGraphContainerDlg::IsShowNodeMsg(int curve) const {
  if (!m_pNodeData) return 0;
  const int type = m_pNodeData->GetNodeType();
  if (m_nGraphType != kGraphTypeRandomCompare && type != 120 && type != 121) return 0;
  // A compared node's name line opens the first curve of each compared node.
  const _stSingleCurveSetting* before = m_pNodeData->GetCurveSetting(curve - 1, m_nCurveChangeType);
  // With no setting before it the curve opens its group, so 1 is answered without looking at the
  // curve's own setting.
  if (!before) return 1;
  const _stSingleCurveSetting* setting = m_pNodeData->GetCurveSetting(curve, m_nCurveChangeType);
  if (!setting) return 0;
  const _stNodeMsg& a = setting->SrcNodeMsg;
  const _stNodeMsg& b = before->SrcNodeMsg;
  // Two curves belong to one node only if all three ids agree; a difference in ProjectID alone
  // already starts a new name line.
  return a.DataID == b.DataID && a.FunctionKind == b.FunctionKind && a.ProjectID == b.ProjectID ? 0 : 1;
}

QString CKYR2ViewLogicGraphContainerDlg::GetArbitraryPrgCurveNo(int curve) const {
  QString number = Text(kStringProgramCurveNo);
  // Plain text replacement, not printf formatting: curve 0 puts "1" in place of "%d", and a string
  // without "%d" stays unnumbered.
  number.replace(QStringLiteral("%d"), QString::number(curve + 1));
  QString tag = m_logic.GetCurveTag(curve);
  if (tag.isEmpty()) return number;
  // The tag is a format whose one argument is the numbered text.
  return tag.replace(QStringLiteral("%s"), number);
}

// A window without a curve control is answered as null too, so a caller with a non-null result has
// been given a window that has its control.
CKYR2ViewLogicGraphDlg* CKYR2ViewLogicGraphContainerDlg::GetCurveDlg(int n) const {
  if (n < 0 || n >= static_cast<int>(m_arrGraphDlg.size())) return nullptr;
  CKYR2ViewLogicGraphDlg* dialog = m_arrGraphDlg[static_cast<std::size_t>(n)];
  return dialog && dialog->GetCurveCtrl() ? dialog : nullptr;
}

// The graph type picks the naming routine; 0 tells the caller that this type has none and no name
// was changed.
int CKYR2ViewLogicGraphContainerDlg::OnUpdateCurveName() {
  switch (m_nGraphType) {
    case kGraphTypeTime: SetTimeCurveName(); return 1;
    case kGraphTypeFrequency: SetFrequencyCurveName(); return 1;
    case kGraphTypeFFT: SetFFTCurveName(); return 1;
    default: return 0;
  }
}

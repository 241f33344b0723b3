/*
 * Runs a frequency response measurement for one chosen axis and turns the result into a project
 * node. OnInitDialog creates the node, lists the axes and reads the shake settings; the measure
 * button saves the selection, runs the measurement and, on success, has OnSamplingOK name the node
 * and hand it to the project. The record behind m_pFRSInfo lives inside the node, so both are
 * given up together. A second, smaller model edits the shake level and value in such a record.
 */
#include "FrequencyResponseModel.h"

#include "AdjustNodeNames.h"
#include "AdjustRecords.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "TextValueUtils.h"
#include "lang/language_resource.h"

namespace adjustmng {

namespace {

constexpr int kStringMissingPointer = 20539;
constexpr int kStringSaveFailed = 20595;
constexpr int kStringCancelAsk = 20634;
constexpr int kStringRunTitle = 16818;
constexpr int kStringRunText = 16786;
constexpr int kStringBadShakeValue = 20568;

QString LangText(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// A name the project pane takes as it stands: it fits the frame's reply
// buffer with its terminator, and no control character (the frame reads
// 0x06 as "final name") comes from an NC text.
bool IsUsableNodeName(const QString& name) {
  if (name.isEmpty() || name.size() >= kReplyBufferChars) return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

}  // namespace

// Takes plain digits only, so a sign, a blank or a decimal point is refused. For "075" the value
// grows 0, 7, 75. The length limit also keeps the sum at 999 or less, so it cannot overflow.
std::optional<int> ParseShakeValue(const QString& text) {
  // Three digits reach every value; more cannot be in range.
  if (text.isEmpty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  if (value > kShakeValueMax) return std::nullopt;
  return value;
}

CFrequencyResponseModel::CFrequencyResponseModel(int projectId, FrequencyResponsePorts ports)
    : m_nProjectID(projectId), m_ports(ports) {}

// m_pCoreIF is set late in OnInitDialog, so FinishAdjust is not called for a dialog whose setup
// stopped before that point.
CFrequencyResponseModel::~CFrequencyResponseModel() {
  if (m_pCoreIF) m_pCoreIF->FinishAdjust();
}

bool CFrequencyResponseModel::OnInitDialog() {
  IFrequencyResponseProject* project = m_ports.project;
  _stNcSysInfo* info = project ? project->NcSysInfo() : nullptr;
  if (!m_ports.core || !info) return false;
  m_pNode = std::make_unique<CKYR2ViewOneTimeAdjustData>(info);
  if (!m_pNode->CreateAdjustDataObject(kFrequencyResponseNodeType)) return false;
  // Points into the object held by m_pNode and owns nothing. It has to be cleared whenever the
  // node is reset or released.
  m_pFRSInfo = static_cast<_stFreRespondData*>(m_pNode->GetAdjustDataObject());
  FillAxisList(*info);
  const QString last = project->LastAxisText();
  // A remembered axis that is no longer in the list leaves no selection, and OnInitDialog then
  // returns false. The first axis is the default only when nothing was remembered.
  if (!last.isEmpty()) {
    SelectText(last);
  } else {
    m_curSel = m_axisItems.isEmpty() ? -1 : 0;
  }
  // Must be set before GetFrsShakeInfo, which asks the NC only through this pointer.
  m_pCoreIF = m_ports.core;
  return GetFrsShakeInfo();
}

// Builds one text per selectable axis, which SaveCurSelSysAxis later takes apart again, so the two
// must agree on the format. With an empty marker, axis X of system 1 reads "$1-X"; an axis Y of
// SyncType 1 with command axis X reads "$1-Y(X)".
void CFrequencyResponseModel::FillAxisList(const _stNcSysInfo& info) {
  m_axisItems.clear();
  for (int s = 0; s < info.SysAxisLists.size(); ++s) {
    const int system = s + 1;
    const QString marker = GetSubSystemSuffix(info.NcSubSysInfo, s);
    const AxisBasicInfoList& axes = info.SysAxisLists[s];
    for (int a = 0; a < axes.size(); ++a) {
      const _stAxisBasicInfo& axis = axes[a];
      // Skipped axes still count in a, so Data is the 1-based place in the system's full axis
      // list, not the row. SyncTypes 0, 2, 0 give two items with Data 1 and 3.
      if (axis.SyncType == 2 || axis.SyncType == 3) continue;
      QString text = axis.szAxisName;
      if (axis.SyncType == 1)
        text = QStringLiteral("%1(%2)").arg(axis.szAxisName,
                                            m_ports.project->DrivenAxisCommandAxisName(system, axis.SyncName));
      m_axisItems.append({QStringLiteral("$%1%2-%3").arg(system).arg(marker, text), a + 1});
    }
  }
}

void CFrequencyResponseModel::SelectText(const QString& text) {
  m_curSel = -1;
  for (int i = 0; i < m_axisItems.size(); ++i) {
    if (m_axisItems[i].Text == text) {
      m_curSel = i;
      return;
    }
  }
}

QString CFrequencyResponseModel::CurSelText() const {
  return m_curSel >= 0 && m_curSel < m_axisItems.size() ? m_axisItems[m_curSel].Text : QString();
}

// Parses the selected text back into system and axis and writes them to the record. If the marker
// were "#", "$2#-Y(X)" would split at the dash into "2#" and "Y(X)"; cutting at the first
// non-digit leaves system 2. The failing returns come before the first write, so a refused
// selection leaves the record and m_nDrivenAxisNo as they were.
bool CFrequencyResponseModel::SaveCurSelSysAxis() {
  if (!m_pFRSInfo || !m_ports.project || !m_pNode) return false;
  if (m_curSel < 0 || m_curSel >= m_axisItems.size()) return false;
  const FrequencyResponseAxisItem& item = m_axisItems[m_curSel];
  const QString rest = item.Text.mid(item.Text.indexOf(u'$') + 1);
  const qsizetype dash = rest.indexOf(u'-');
  if (dash < 0) return false;
  QString systemPart = rest.left(dash);
  const int nonDigit = FindFirstNonDigit(systemPart, 0);
  if (nonDigit >= 0) systemPart.truncate(nonDigit);
  bool ok = false;
  const int system = systemPart.toInt(&ok);
  if (!ok) return false;
  QString axis = rest.mid(dash + 1);
  _stSynAxisInfo sync;
  if (!m_ports.project->GetAxisInfo(system, item.Data, sync)) return false;
  // For this type the list text holds the command axis in brackets; it is cut off so that
  // AxisName1 is the axis's own name. In the other cases -1 stands for no driven axis.
  if (sync.SyncType == 1) {
    const qsizetype open = axis.indexOf(u'(');
    if (open >= 0) axis.truncate(open);
    m_nDrivenAxisNo = m_ports.project->GetDrivenAxisNo(system, sync.CommandAxisName);
  } else {
    m_nDrivenAxisNo = -1;
  }
  m_pNode->SetAxisType(sync.SyncType);
  m_pFRSInfo->SystemNo1 = system;
  m_pFRSInfo->AxisNo1 = item.Data;
  m_pFRSInfo->AxisName1 = axis;
  return true;
}

// The selection is saved first because GetFRSSetting receives the record that names the axis. The
// level and value found afterwards are kept as the starting point that IsShakeLevelChanged
// compares with.
bool CFrequencyResponseModel::GetFrsShakeInfo() {
  const bool saved = SaveCurSelSysAxis();
  // Without a chosen axis the record names none: nothing to ask the NC.
  if (m_pCoreIF && saved) {
    m_pCoreIF->GetFRSSetting(m_pFRSInfo);
    m_nShakeLevel = m_pFRSInfo->ShakeLevel;
    m_nShakeValue = m_pFRSInfo->ShakeIntensive;
  }
  return m_pCoreIF != nullptr && saved;
}

// An index outside the list becomes -1, which makes SaveCurSelSysAxis fail and keeps the NC from
// being asked.
void CFrequencyResponseModel::OnSelectAxisChanged(int index) {
  m_curSel = index >= 0 && index < m_axisItems.size() ? index : -1;
  GetFrsShakeInfo();
}

// Compares the record with the level kept by GetFrsShakeInfo, so it reports an edit made to the
// record since the axis was last read.
int CFrequencyResponseModel::IsShakeLevelChanged() const {
  return m_pFRSInfo && m_nShakeLevel != m_pFRSInfo->ShakeLevel ? 1 : 0;
}

// Hides the dialog for the run and shows it again unless both the run and OnSamplingOK succeed; in
// that case ShowCurveParams has already closed it.
void CFrequencyResponseModel::OnBnClickedBtnMeasure() {
  if (!m_pCoreIF || !SaveCurSelSysAxis()) return;
  if (m_ports.view) m_ports.view->HideDialog();
  const QString axisText = CurSelText();
  FrequencyResponseRunRequest request;
  request.FRSInfo = m_pFRSInfo;
  request.MeasureData = m_pFRSInfo->MeasureData;
  request.DrivenAxisNo = m_nDrivenAxisNo;
  request.ShakeLevelChanged = IsShakeLevelChanged();
  request.Title = LangText(kStringRunTitle);
  request.AdjustText = FillFields(LangText(kStringRunText), {axisText});
  // Stored before the run, so the axis is remembered even if the measurement fails.
  // SaveCurSelSysAxis has already checked that project is not null.
  m_ports.project->SetLastAxisText(axisText);
  const bool read = m_ports.run && m_ports.run->Run(request);
  if (read) {
    m_bSamplingOK = 1;
    if (OnSamplingOK()) return;
  }
  if (m_ports.view) m_ports.view->ShowDialog();
}

bool CFrequencyResponseModel::IsSingleSystem(int& single) const {
  const _stNcSysInfo* info = m_ports.project ? m_ports.project->NcSysInfo() : nullptr;
  if (!info) return false;
  single = info->NCSysNum == 1 ? 1 : 0;
  return true;
}

QString CFrequencyResponseModel::NodeName(const _stSynAxisInfo& sync, const _stNcSysInfo& info) const {
  const NodeNameSystem at{info.NCSysNum, info.NcSubSysInfo, m_pFRSInfo->SystemNo1};
  // The result's VGN1 text ("first@@second" for a synchronised pair) is
  // the name's suffix.
  return MakeVgnNodeName(at, m_pFRSInfo->AxisName1, sync.SyncType, sync.CommandAxisName,
                         m_pFRSInfo->CommonParam.SV005Adjusted);
}

// Turns a finished measurement into a project node. False means that no node was added, the model
// still owns the data, and the caller shows the dialog again.
bool CFrequencyResponseModel::OnSamplingOK() {
  IAdjustPrompter* prompter = m_ports.prompter;
  IFrequencyResponseProject* project = m_ports.project;
  const auto missing = [&] {
    if (prompter) prompter->Ask(kStringMissingPointer, kMbIconError);
    return false;
  };
  if (!m_bSamplingOK || !m_pFRSInfo || !m_pCoreIF || !m_pNode || !project) return missing();
  _stSynAxisInfo sync;
  project->GetAxisInfo(m_pFRSInfo->SystemNo1, m_pFRSInfo->AxisNo1, sync);
  // An error code is shown to the user but does not stop the node from being made.
  if (const std::uint32_t code = m_pCoreIF->GetAdjustedParams(m_pNode.get(), m_nDrivenAxisNo, -1); code != 0)
    OnShowErrorMessage(code);
  int single = 0;
  // False means there is no system info, so the dereference on the next line depends on this
  // check.
  if (!IsSingleSystem(single)) return false;
  const _stNcSysInfo& info = *project->NcSysInfo();
  m_pNode->SetSubSysInfo(static_cast<std::uint32_t>(info.NcSubSysInfo));
  // The name carries NC texts: one that the pane cannot take leaves no node.
  const QString name = NodeName(sync, info);
  if (!IsUsableNodeName(name) || !m_ports.shell) return missing();
  const std::optional<IFrequencyResponseShell::AddedNode> added =
      m_ports.shell->AddDataNode(kFrequencyResponseNodeKind, name);
  if (!added || added->DataID <= 0) return missing();
  // The frame may answer with a different name; that one is used from here on, and the proposed
  // name only if the answer is empty.
  const QString finalName = added->Name.isEmpty() ? name : added->Name;
  // The id and name have to be set while m_pNode still owns the node, because the next call
  // releases it.
  m_pNode->SetAdjustBasicInfo(added->DataID, finalName);
  project->AddNode(m_pNode.release());
  m_pFRSInfo = nullptr;  // the project's from here
  // A failed save is only reported. The node is already in the project, so the function still goes
  // on and returns true.
  if (!project->SaveProject() && prompter) prompter->Ask(kStringSaveFailed, kMbIconError);
  // Cuts the last bracketed part from the name shown with the graph: "A(B)(1)" becomes "A(B)". A
  // name without a bracket is passed whole.
  const qsizetype open = finalName.lastIndexOf(u'(');
  ShowCurveParams(open >= 0 ? finalName.left(open) : finalName, kFrequencyResponseNodeKind, added->DataID);
  return true;
}

void CFrequencyResponseModel::ShowCurveParams(const QString& name, int kind, int nodeId) {
  if (m_ports.shell) m_ports.shell->ShowNodeGraph(_stNodeMsg{nodeId, kind, m_nProjectID}, name);
  if (m_ports.view) m_ports.view->CloseDialog(kIdOk);
}

void CFrequencyResponseModel::OnShowErrorMessage(std::uint32_t code) {
  if (!m_pCoreIF || !m_ports.prompter) return;
  // The information icon applies unless GetErrorMessage sets another style.
  std::uint32_t style = kMbIconInformation;
  const QString text = m_pCoreIF->GetErrorMessage(code, &style);
  m_ports.prompter->ShowText(text, style);
}

// Leaves everything as it is unless the user confirms with OK. Node and record pointer are dropped
// together, while m_pCoreIF stays set so that the destructor still calls FinishAdjust.
void CFrequencyResponseModel::OnCancel() {
  if (!m_ports.prompter || m_ports.prompter->Ask(kStringCancelAsk, kMbIconInformation | kMbOkCancel) != kIdOk) return;
  m_pNode.reset();
  m_pFRSInfo = nullptr;
  if (m_ports.view) m_ports.view->CloseDialog(kIdCancel);
}

// ---- the shake-level dialog ----

void CFrequencyResponseShakeModel::SetInputs(_stFreRespondData* record, int mainLevel, int mainValue) {
  // Borrowed from the caller, so the record must outlive its use here. It is changed only by a
  // successful OnOK.
  m_pRecord = record;
  m_nMainLevel = mainLevel;
  m_nMainValue = mainValue;
}

bool CFrequencyResponseShakeModel::OnInitDialog() {
  if (!m_pRecord) return false;
  // A stored level outside 0 to 3 leaves the current radio choice in place.
  if (m_pRecord->ShakeLevel >= 0 && m_pRecord->ShakeLevel <= 3) m_nRadio = m_pRecord->ShakeLevel;
  OnShakeLevelChanged(m_nRadio);
  return true;
}

// The main dialog's value belongs to its own level only. With main level 2 and value 50, choosing
// 2 shows 50 and choosing 1 shows 0.
void CFrequencyResponseShakeModel::OnShakeLevelChanged(int radio) {
  if (radio >= 0 && radio <= 3) m_nRadio = radio;
  m_nValue = m_nRadio == m_nMainLevel ? m_nMainValue : 0;
}

// The record is written only after the text has parsed, so level and intensity change together or
// not at all. On bad text the radio choice is still kept and the false return tells the caller
// that nothing was stored.
bool CFrequencyResponseShakeModel::OnOK(int radio, const QString& editText) {
  if (!m_pRecord) return false;
  if (radio >= 0 && radio <= 3) m_nRadio = radio;
  const std::optional<int> value = ParseShakeValue(editText);
  if (!value) {
    if (m_prompter) m_prompter->Ask(kStringBadShakeValue, kMbIconInformation);
    return false;
  }
  m_nValue = *value;
  m_pRecord->ShakeLevel = m_nRadio;
  m_pRecord->ShakeIntensive = m_nValue;
  return true;
}

}  // namespace adjustmng

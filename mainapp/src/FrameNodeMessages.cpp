// The messages about data nodes: adding and naming, renaming, the
// parameter pane's refresh after a new node, loading, deleting, the node
// type and the ALL.PRM data.

#include "MainFrameProtocol.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "TextValueUtils.h"

namespace {

// Answers the data node messages by keeping the project pane's tree and the nodes' data objects in
// step. To add a node, AddNodeWithName raises WM_ADD_DATA_NODE; OnAddDataNode settles the text, if
// needed through OnMakeNodeName, inserts the node in the pane and hands the new ID and final text
// back in the caller's buffers. AddNodeWithName then stores both in the data object and saves it.
// Renaming saves the data first and then retitles the node's window if one is open.
constexpr unsigned int kStringChildCaption = 14150;
constexpr int kImageComparedNode = 5;
constexpr int kStatusCommonInfo = 0x10000006;

}  // namespace

namespace mainframe {

// Pads the number to at least three digits: base "X", number 7 and time "T" give "X_007 (T)",
// while 1234 keeps its four digits.
QString NumberedNodeName(const QString& base, int number, const QString& time) {
  const QString numbered = QStringLiteral("%1_%2").arg(base).arg(number, 3, 10, QChar(u'0'));
  // Both texts are passed to one arg call, which replaces them in a single pass, so a percent sign
  // in the name is not taken for a placeholder.
  return QStringLiteral("%1 (%2)").arg(numbered, time);
}

}  // namespace mainframe

std::intptr_t CMainFrameProtocol::NodeMessage(const platform::Message& m) {
  // Valid only for messages whose wParam points to a node. Others, such as WM_ADD_DATA_NODE and
  // WM_ADD_IMPORTED_NODE, carry something else there and must not read through it.
  const auto* node = reinterpret_cast<const _stNodeMsg*>(m.wParam);
  switch (m.number) {
    case WM_GET_NODE_TYPE: {
      CKYR2ViewOneTimeAdjustData* data = node ? Node(*node) : nullptr;
      return data ? data->GetNodeType() : -1;
    }
    case WM_ADD_DATA_NODE:
      return OnAddDataNode(reinterpret_cast<std::int32_t*>(m.wParam), reinterpret_cast<char16_t*>(m.lParam));
    case WM_MAKE_NODE_NAME:
      return OnMakeNodeName(reinterpret_cast<const std::int32_t*>(m.wParam), reinterpret_cast<char16_t*>(m.lParam));
    case WM_MARK_COMPARED_NODE:
      // Outside compare mode 1 nothing is marked. In that mode the answer is 1 even when there is
      // no pane to show the image.
      if (!node || CompareMode != 1) return 0;
      if (HasPane()) m_parts.pane->SetItemImage(*node, kImageComparedNode);
      return 1;
    case WM_UPDATE_PARAM_PANE:
      return OnUpdateParamPane(reinterpret_cast<const std::int32_t*>(m.wParam),
                               reinterpret_cast<const std::int32_t*>(m.lParam));
    case WM_OPEN_NODE_DATA: {
      if (!node || node->ProjectID <= 0 || !m_parts.dataMng) return 0;
      CKYR2ViewProjectData* project = Project(node->ProjectID);
      std::uint8_t* buffer = m_parts.dataMng->GetTempBuffer();
      if (!project || !buffer) return 0;
      // Both buffers come from the data manager and must be set before either open call below.
      project->SetBuffer(buffer, m_parts.dataMng->GetProjectTempBuffer());
      if (node->FunctionKind == 1) return project->OpenNcBasicData();
      // Kind 2 needs no loading at this point, so having the buffers in place is enough for
      // success.
      if (node->FunctionKind == 2) return 1;
      if (node->FunctionKind >= 3 && node->FunctionKind <= 7) return project->OpenNodeData(node->DataID);
      return 0;
    }
    case WM_DELETE_NODE_DATA: {
      if (!node) return 0;
      CKYR2ViewProjectData* project = Project(node->ProjectID);
      if (!project) return 0;
      int deleted = 0;
      // Kind 2 is deleted through the project alone. Other kinds first delete the node's own
      // information, and if that fails the project keeps its entry.
      if (node->FunctionKind == 2) {
        deleted = project->DeleteAllPrmNodeInfo(node->DataID);
      } else if (CKYR2ViewOneTimeAdjustData* data = Node(*node)) {
        deleted = data->DeleteNodeInfo() && project->DeleteNodeInfo(node->DataID);
      }
      if (deleted && m_parts.windows) m_parts.windows->ShowParamPaneForActive();
      return deleted ? 1 : 0;
    }
    case WM_SELECT_NODE:
      if (!node || !HasPane()) return 0;
      return m_parts.pane->SelectNode(node->ProjectID, node->FunctionKind, node->DataID);
    case WM_GET_ALLPRM_DATA: {
      auto* record = reinterpret_cast<_stAllPRM*>(m.lParam);
      if (!node || !record || !m_parts.dataMng || !m_parts.dataMng->GetTempBuffer()) return 0;
      CKYR2ViewProjectData* project = Project(node->ProjectID);
      return project && project->GetAllPrmData(node->DataID, *record) ? 1 : 0;
    }
    case WM_DELETE_NODE: {
      auto* data = reinterpret_cast<CKYR2ViewOneTimeAdjustData*>(m.lParam);
      // The node's sampled-data text stays with the node, which owns it
      // and frees it (it may be the node's shared sampling buffer).
      if (!node || !data || !data->GetAdjMeasureCommonInfoPtr()) return 0;
      if (HasPane()) {
        // DeleteNode is given no node identity, so the node is selected first; if that fails, the
        // message ends before anything is deleted.
        if (!m_parts.pane->SelectNode(node->ProjectID, node->FunctionKind, node->DataID)) return 0;
        m_parts.pane->DeleteNode(1);
      }
      data->DeleteNodeInfo();
      return 1;
    }
    case WM_RENAME_NODE:
      return OnRenameNode(node, reinterpret_cast<const QString*>(m.lParam));
    case WM_ADD_IMPORTED_NODE: {
      auto* data = reinterpret_cast<CKYR2ViewOneTimeAdjustData*>(m.wParam);
      const auto* name = reinterpret_cast<const QString*>(m.lParam);
      if (!data || !name) return 0;
      AddNodeWithName(*name, data);
      return 1;
    }
    default:
      return 0;
  }
}

std::intptr_t CMainFrameProtocol::OnMakeNodeName(const std::int32_t* kind, char16_t* name) {
  if (!kind || !name) return 0;
  if (*kind == 2) {
    mainframe::CopyToReply(QStringLiteral("ALL.PRM"), name);
    return 1;
  }
  if (*kind < 3 || *kind > 7) return 0;
  CKYR2ViewProjectData* project = SelectedProject();
  if (!project) return 0;
  // A number of zero or less means no name can be made, and the caller's text stays as it was.
  const int number = project->CreatMaxNodeID();
  if (number <= 0) return 0;
  // The buffer is both input and output: "X" with number 12 comes back as "X_012".
  const QString numbered = QStringLiteral("%1_%2").arg(mainframe::ReplyText(name)).arg(number, 3, 10, QChar(u'0'));
  mainframe::CopyToReply(numbered, name);
  return 1;
}

// kindAndId goes in as the function kind and comes out as the value AddDataNode returned; name
// goes in as a base or marked text and comes out as the text shown in the pane.
std::intptr_t CMainFrameProtocol::OnAddDataNode(std::int32_t* kindAndId, char16_t* name) {
  if (!kindAndId || !name || !m_parts.dataMng || !HasPane()) return 0;
  CKYR2ViewProjectData* project = SelectedProject();
  if (!project) return 0;
  QString text = mainframe::ReplyText(name);
  const qsizetype marker = text.indexOf(MARKER_FINAL_NAME);
  // A marker after at least one character says the text is already final, so only the marker is
  // removed. Otherwise a number and the current time are added.
  if (marker <= 0) {
    // The result need not be checked: on failure the buffer keeps the incoming text, which then
    // gets only the time.
    OnMakeNodeName(kindAndId, name);
    text = QStringLiteral("%1 (%2)").arg(mainframe::ReplyText(name), GetCurrentTimeText());
  } else {
    text.remove(MARKER_FINAL_NAME);
  }
  const int showAllPrm = project->IsShowAllPrm();
  // Only an exact "0" switches the time display off; a missing configuration or any other value
  // gives 1.
  const int timeDisp =
      m_parts.config && m_parts.config->GetValue(QStringLiteral("COMMON"), QStringLiteral("TIME_DISP")) ==
                            QStringLiteral("0")
          ? 0
          : 1;
  *kindAndId = m_parts.pane->AddDataNode(text, *kindAndId, showAllPrm, timeDisp);
  mainframe::CopyToReply(text, name);
  return 1;
}

std::intptr_t CMainFrameProtocol::OnUpdateParamPane(const std::int32_t* kind, const std::int32_t* dataId) {
  if (!HasPane() || !kind || !dataId) return 0;
  const _stNodeMsg selected = m_parts.pane->GetSelectedNodeInfo();
  // When the selection and the active child differ in project, or the new node is of another kind,
  // the pane needs no refresh, and that counts as success.
  if (selected.ProjectID != ActiveChildRecord.ProjectID || *kind != ActiveChildRecord.FunctionKind) return 1;
  CKYR2ViewProjectData* project = Project(selected.ProjectID);
  if (!project) return 0;
  CKYR2ViewOneTimeAdjustData* added = project->GetOneTimeAdjustData(*dataId);
  CKYR2ViewOneTimeAdjustData* active = project->GetOneTimeAdjustData(ActiveChildRecord.DataID);
  if (!added || !active || added->GetParamType() == -1 || active->GetParamType() == -1) return 0;
  // The pane is refreshed only when the new node has the active node's parameter type and the same
  // first axis.
  if (added->GetParamType() == active->GetParamType() && added->GetAxisName(0) == active->GetAxisName(0) &&
      m_parts.windows) {
    m_parts.windows->ShowParamPane(selected);
  }
  return 1;
}

std::intptr_t CMainFrameProtocol::OnRenameNode(const _stNodeMsg* node, const QString* name) {
  if (!node || !name || !m_parts.dataMng || node->DataID == 0) return 0;
  CKYR2ViewOneTimeAdjustData* data = Node(*node);
  if (!data) return 0;
  data->SetNodeName(*name);
  data->SetDataStatus(kStatusCommonInfo, 1, 0);
  // The new name is saved before the window is looked up, so the rename holds for a node without
  // an open window.
  data->SaveAdjustData(nullptr, 1, 0);
  const std::optional<GraphWindowRecord> record = RecordOf(*node);
  if (!record) return 1;
  if (record->Document == 0) return 0;
  const QString nodePart = *name + u'_' + data->GetNodeSerialNumber() + u' ';
  const QString projectName = HasPane() ? m_parts.pane->GetProjectNodeName(node->ProjectID) : QString();
  m_parts.windows->SetDocumentTitle(record->Document, FormatString(kStringChildCaption, {nodePart, projectName}));
  return 1;
}

int CMainFrameProtocol::AddNodeWithName(const QString& name, CKYR2ViewOneTimeAdjustData* node) {
  if (!node || name.isEmpty()) return 0;
  // Holds the function kind until the call below, and the new node's ID after it.
  std::int32_t kindAndId = node->GetNodeFuncType();
  char16_t buffer[kReplyBufferChars] = {};
  mainframe::CopyToReply(name, buffer);
  if (Call(WM_ADD_DATA_NODE, mainframe::Arg(&kindAndId), mainframe::LArg(buffer)) == 0) return 0;
  const QString finalName = mainframe::ReplyText(buffer);
  node->SetAdjustBasicInfo(kindAndId, finalName);
  // The last parenthesis is used so that earlier ones in the name survive: "A(1)_007 (T)" gives
  // the curve title "A(1)_007 ".
  const qsizetype paren = finalName.lastIndexOf(u'(');
  node->SetCurveTitle(paren < 0 ? finalName : finalName.left(paren));
  char16_t ncType[kReplyBufferChars] = {};
  // The NC type is that of the selected project. The buffer starts zeroed because it is left
  // untouched when there is no NC record.
  Call(WM_GET_NC_TYPE, 0, mainframe::LArg(ncType));
  QString ncTypeText = mainframe::ReplyText(ncType);
  node->SaveAdjustData(&ncTypeText, 1, 0);
  return kindAndId;
}

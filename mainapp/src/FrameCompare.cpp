/*
 * Keeps the compare mode, in which curves of several nodes are shown together in one window per
 * compare kind: 4, 5 or 7. Messages arrive in Answer; an add puts the node's data into the compare
 * node of its kind, then opens or refreshes the window, and a remove goes the other way. m_slots
 * holds the open windows, while the compare nodes are fetched from the data manager.
 * ResetCompareRecord brings both back to empty together and works only while the mode is on.
 */
#include "FrameCompare.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"

#include <algorithm>

namespace {

constexpr unsigned int kStringAlreadyCompared = 20652;
constexpr unsigned int kStringCompareFull = 20653;
constexpr unsigned int kStringLeaveCompareMode = 20671;
constexpr unsigned int kStringCloseCompare = 20672;
constexpr unsigned int kStringNoCompareWindow = 20582;
constexpr int kIdOk = 1;
constexpr std::int64_t kAllCompareKinds = 0x6475;
constexpr int kCheckStateOn = 3;
constexpr int kCheckStateOff = 2;
// The order in which compare windows are closed and asked.
constexpr int kCloseOrder[] = {4, 7, 5};

// The slots stand in the order 4, 5, 7, which differs from kCloseOrder. -1 marks a kind without a
// slot.
int SlotIndex(int compareKind) {
  switch (compareKind) {
    case 4: return 0;
    case 5: return 1;
    case 7: return 2;
    default: return -1;
  }
}

bool ValidIds(const _stNodeMsg& node) { return node.DataID != 0 && node.ProjectID != 0; }

}  // namespace

CFrameCompare::CFrameCompare(const Parts& parts) : m_parts(parts) {}

// Kinds 4 and 6 share one compare window. -1 means that nodes of this kind cannot be compared, and
// the message handlers test for it before they go on.
int CFrameCompare::CompareKindOf(int functionKind) {
  switch (functionKind) {
    case 4: case 6: return 4;
    case 5: return 5;
    case 7: return 7;
    default: return -1;
  }
}

// FunctionKind in the result is the window's own number, not the node's: a node of kind 5 gives 11
// and one of kind 7 gives 9. OpenCompareWindow turns these back into compare kinds, so both tables
// must be changed together. A node that cannot be compared gets only its project id.
GraphWindowRecord CFrameCompare::CompareWindowIdentity(const _stNodeMsg& node) {
  GraphWindowRecord identity;
  identity.ProjectID = node.ProjectID;
  switch (CompareKindOf(node.FunctionKind)) {
    case 4: identity.DataID = 0x1000000, identity.FunctionKind = 4; break;
    case 5: identity.DataID = 0x10000000, identity.FunctionKind = 11; break;
    case 7: identity.DataID = 0x10000, identity.FunctionKind = 9; break;
    default: break;
  }
  return identity;
}

// Gives the value for the pane's check marks. Kind 4 has its own mask; 5 and 7 are passed as they
// are.
std::int64_t CFrameCompare::CheckKindsOf(int compareKind) { return compareKind == 4 ? 0x60004 : compareKind; }

const CompareWindowRecord& CFrameCompare::Slot(int compareKind) const {
  // One shared empty record answers for unknown kinds, so readers can use the result without a
  // null test. SlotOf returns null instead, because its callers may write.
  static const CompareWindowRecord kEmpty;
  const int index = SlotIndex(compareKind);
  return index < 0 ? kEmpty : m_slots[static_cast<std::size_t>(index)];
}

CompareWindowRecord* CFrameCompare::SlotOf(int compareKind) {
  const int index = SlotIndex(compareKind);
  return index < 0 ? nullptr : &m_slots[static_cast<std::size_t>(index)];
}

bool CFrameCompare::IsCompareWindowOpen(int kind) const { return SlotIndex(kind) >= 0 && !Slot(kind).IsEmpty(); }

std::vector<std::uintptr_t> CFrameCompare::CompareFrames() const {
  std::vector<std::uintptr_t> frames;
  for (const CompareWindowRecord& slot : m_slots) {
    if (!slot.IsEmpty()) frames.push_back(slot.ChildFrame);
  }
  return frames;
}

// Without prompts each question counts as answered with OK, so closing goes ahead.
int CFrameCompare::Ask(unsigned int stringId, unsigned int style) const {
  if (!m_parts.prompts) return kIdOk;
  return m_parts.prompts->ShowText(m_parts.prompts->Text(stringId), style);
}

QString CFrameCompare::ProjectName(int projectId) const {
  CKYR2ViewProjectData* project = m_parts.dataMng ? m_parts.dataMng->GetProjectDataPointer(projectId) : nullptr;
  return project ? project->GetProjectName() : QString();
}

std::intptr_t CFrameCompare::Answer(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
  // wParam is the address of the sender's node. It may be null, which each handler tests for
  // itself.
  const auto* node = reinterpret_cast<const _stNodeMsg*>(wParam);
  switch (number) {
    case WM_ADD_TO_COMPARE: return AddToCompare(node);
    case WM_REMOVE_FROM_COMPARE: return RemoveFromCompare(node);
    case WM_IS_NODE_COMPARING: return IsNodeComparing(node);
    case WM_ADD_TO_COMPARE_BY_KIND: return AddToCompareByKind(node);
    // A non-zero lParam asks for a quiet removal, without question or redraw.
    case WM_REMOVE_FROM_COMPARE_BY_KIND: return RemoveFromCompareByKind(node, lParam != 0);
    case WM_IS_COMPARE_FULL: return IsCompareFull(node);
    case WM_IS_SINGLE_COMPARE_NODE: return IsSingleCompareNode(node);
    default: return 0;  // the graph annex is not a compare message
  }
}

// ---------------------------------------------------------------- compare mode

void CFrameCompare::OnCompareMode() {
  if (!m_parts.compareMode) return;
  if (m_parts.host) m_parts.host->StopTopMostTimer();
  if (*m_parts.compareMode == 1) {
    // The question comes only when a compare window is open. Cancel leaves the mode and all
    // windows as they were.
    if (!CompareFrames().empty() && Ask(kStringLeaveCompareMode, kMbOkCancel | kMbIconWarning) != kIdOk) return;
    // The windows have to close while the mode is still 1. ResetCompareRecord does nothing outside
    // compare mode, so clearing the flag first would leave filled slots and compare nodes behind.
    for (int kind : kCloseOrder) CloseCompareWindow(kind);
    *m_parts.compareMode = 0;
    // Comes after the closes, since each reset sets the check state of its kind back to on.
    if (m_parts.pane) m_parts.pane->SetDataCheckStatus(kAllCompareKinds, kCheckStateOff);
    return;
  }
  *m_parts.compareMode = 1;
  if (m_parts.pane) m_parts.pane->SetDataCheckStatus(kAllCompareKinds, kCheckStateOn);
}

// ---------------------------------------------------------------- data

bool CFrameCompare::GetCompareData(const _stNodeMsg& node, CKYR2ViewOneTimeAdjustData*& compareNode,
                                   CKYR2ViewOneTimeAdjustData*& data) const {
  // Both results start as null. A call that returns false may still have set compareNode, so
  // callers must go by the return value.
  compareNode = data = nullptr;
  const int kind = CompareKindOf(node.FunctionKind);
  if (kind < 0 || !m_parts.dataMng) return false;
  CKYR2ViewProjectData* project = m_parts.dataMng->GetProjectDataPointer(node.ProjectID);
  if (!project) return false;
  compareNode = m_parts.dataMng->GetCompareOneTimeAdjustDataPtr(kind);
  // The compare node belongs to a kind, not to a project, so nodes of different projects meet in
  // it. It is made on first need, which means that even a plain question such as IsCompareFull can
  // create one.
  if (!compareNode) compareNode = project->CreateCompareOneTimeAdjustDataPtr(kind);
  data = m_parts.dataMng->GetOneTimeAdjustDataPtr(node.ProjectID, node.FunctionKind, node.DataID);
  // The data has to be opened before its curves can be counted or added; a node that does not open
  // is treated as missing.
  if (!compareNode || !data || !data->OpenAdjustData(1)) {
    data = nullptr;
    return false;
  }
  return true;
}

bool CFrameCompare::Fits(CKYR2ViewOneTimeAdjustData& compareNode, CKYR2ViewOneTimeAdjustData& data,
                         int functionKind) const {
  // This counts the nodes already in, so the limit itself is refused: there must be room for one
  // more.
  if (compareNode.GetCompareNodeCount() >= kMaxComparedNodes) return false;
  const int curves = compareNode.GetCompareNodeCurveCount(&data, functionKind);
  // A negative count is a refusal, and exactly kMaxComparedCurves is still accepted.
  return curves >= 0 && curves <= kMaxComparedCurves;
}

// Answers 0 for room, 1 for full and -1 when the node cannot be compared or its data cannot be
// had. Only the full case stops the timer.
int CFrameCompare::CompareRoom(const _stNodeMsg& node) {
  if (CompareKindOf(node.FunctionKind) < 0 || node.DataID <= 0) return -1;
  CKYR2ViewOneTimeAdjustData* compareNode = nullptr;
  CKYR2ViewOneTimeAdjustData* data = nullptr;
  if (!GetCompareData(node, compareNode, data)) return -1;
  if (Fits(*compareNode, *data, node.FunctionKind)) return 0;
  if (m_parts.host) m_parts.host->StopTopMostTimer();
  return 1;
}

// ---------------------------------------------------------------- windows

int CFrameCompare::OpenCompareWindow(const GraphWindowRecord& identity, CKYR2ViewOneTimeAdjustData* compareNode) {
  int kind = -1;
  switch (identity.FunctionKind) {
    case 4: kind = 4; break;
    case 9: kind = 7; break;
    case 11: kind = 5; break;
    default: return 0;
  }
  CompareWindowRecord* slot = SlotOf(kind);
  // An open window is reused: it is brought to the front and redrawn with the node just added. It
  // counts as success even without a host.
  if (!slot->IsEmpty()) {
    if (m_parts.host) {
      m_parts.host->ActivateFrame(slot->ChildFrame);
      m_parts.host->ResetGraphData(slot->GraphContainer);
    }
    return 1;
  }
  return CreateCompareWindow(kind, identity, compareNode);
}

int CFrameCompare::CreateCompareWindow(int compareKind, const GraphWindowRecord& identity,
                                       CKYR2ViewOneTimeAdjustData* compareNode) {
  CompareWindowRecord* slot = SlotOf(compareKind);
  if (!slot || !compareNode || !m_parts.host) return 0;
  const QString title = compareNode->GetCurveTitle(compareNode->GetNodeType() == 119 ? 1 : 0);
  const std::optional<GraphWindowRecord> made = m_parts.host->CreateCompareWindow(identity, compareNode, title);
  // A window without a graph container is of no use for later refreshes, so it counts as not made
  // and the slot stays empty.
  if (!made || made->GraphContainer == 0) {
    Ask(kStringNoCompareWindow, kMbOk | kMbIconError);
    return 0;
  }
  // Only the GraphWindowRecord part is copied in; what CompareWindowRecord adds to it keeps its
  // value.
  static_cast<GraphWindowRecord&>(*slot) = *made;
  return 1;
}

void CFrameCompare::CloseCompareWindow(int compareKind) {
  const CompareWindowRecord* slot = SlotOf(compareKind);
  if (!slot || slot->IsEmpty()) return;
  // The host may report the closing through OnCompareWindowClosed during this call. The slot is
  // then already empty, and the test below keeps the reset from running twice.
  if (m_parts.host) m_parts.host->CloseChildFrame(slot->ChildFrame);
  // A host that closed nothing still leaves the slot empty.
  if (!Slot(compareKind).IsEmpty()) ResetCompareRecord(compareKind);
}

// For windows that the user closes directly. Frames that match no slot are ignored, so it can be
// called for every child frame.
void CFrameCompare::OnCompareWindowClosed(std::uintptr_t childFrame) {
  if (childFrame == 0) return;
  for (int kind : kCloseOrder) {
    if (Slot(kind).ChildFrame == childFrame) ResetCompareRecord(kind);
  }
}

// Empties the slot, ticks the kind's nodes back to the on state and has the compare node deleted.
// A pointer to that node must not be used after this call.
void CFrameCompare::ResetCompareRecord(int compareKind) {
  CompareWindowRecord* slot = SlotOf(compareKind);
  if (!slot || !InCompareMode()) return;
  *slot = CompareWindowRecord{};
  if (m_parts.pane) m_parts.pane->SetDataCheckStatus(CheckKindsOf(compareKind), kCheckStateOn);
  if (m_parts.dataMng) m_parts.dataMng->DelCompareOneTimeAdjustDataPtr(compareKind);
}

// Does nothing for a kind without a window, so callers need not ask first.
void CFrameCompare::RefreshWindow(int compareKind) {
  const CompareWindowRecord& slot = Slot(compareKind);
  if (slot.IsEmpty() || slot.GraphContainer == 0 || !m_parts.host) return;
  m_parts.host->ActivateFrame(slot.ChildFrame);
  m_parts.host->ResetGraphData(slot.GraphContainer);
}

// ---------------------------------------------------------------- projects

int CFrameCompare::IsCompareWindowOfProject(int projectId) {
  // -1 stands for all projects: any open compare window answers yes.
  if (projectId == -1) return CompareFrames().empty() ? 0 : 1;
  for (const CompareWindowRecord& slot : m_slots) {
    // The slot carries the project id given when the window was made, so a match here needs no
    // question to the host.
    if (!slot.IsEmpty() && slot.ProjectID == projectId) return 1;
  }
  if (!m_parts.host) return 0;
  for (int kind : kCloseOrder) {
    const CompareWindowRecord& slot = Slot(kind);
    if (slot.IsEmpty() || slot.GraphContainer == 0) continue;
    QList<_stNodeMsg> nodes;
    if (m_parts.host->GetCompareProjectMsgs(slot.GraphContainer, nodes) == 0) continue;
    // A window belongs to the project only if all its nodes do. With nodes of projects 1 and 2 in
    // it, this test fails for both.
    const bool all = std::all_of(nodes.begin(), nodes.end(), [projectId](const _stNodeMsg& n) { return n.ProjectID == projectId; });
    if (all) return 1;
  }
  return 0;
}

void CFrameCompare::ResetCompareOfProject(int projectId) {
  if (!InCompareMode()) return;
  for (int kind : kCloseOrder) {
    if (projectId == -1) {
      // For all projects the compare node decides, not the slot, so a kind that has data but no
      // window is reset as well.
      if (m_parts.dataMng && m_parts.dataMng->IsCompareNodeExist(kind)) ResetCompareRecord(kind);
    } else if (Slot(kind).ProjectID == projectId) {
      ResetCompareRecord(kind);
    }
  }
}

void CFrameCompare::RemoveProjectFromCompare(int projectId) {
  if (!m_parts.pane) return;
  QList<_stNodeMsg> nodes;
  m_parts.pane->GetCheckedNodeMsgs(projectId, nodes);
  bool removed = false;
  // The call stands left of the || so that it runs for each node. The other way round, the first
  // success would skip all later removals.
  for (const _stNodeMsg& node : std::as_const(nodes)) removed = RemoveFromCompareByKind(&node, true) == 1 || removed;
  if (!removed || !m_parts.host) return;
  for (int kind : kCloseOrder) {
    const CompareWindowRecord& slot = Slot(kind);
    // The quiet removals drew nothing, so each window still open is redrawn once here instead of
    // once per node.
    if (!slot.IsEmpty() && slot.GraphContainer != 0) m_parts.host->ResetGraphData(slot.GraphContainer);
  }
}

// ---------------------------------------------------------------- messages

int CFrameCompare::AddToCompare(const _stNodeMsg* node) {
  // This pair of messages serves kind 7 only; other kinds go through the ByKind handlers.
  if (!node || node->FunctionKind != 7 || !ValidIds(*node) || !m_parts.dataMng) return 0;
  CKYR2ViewOneTimeAdjustData* compareNode = nullptr;
  CKYR2ViewOneTimeAdjustData* data = nullptr;
  if (!GetCompareData(*node, compareNode, data)) return 0;
  // Asked before the room, so a node that is already in gets the fitting message even when the
  // compare is full.
  if (compareNode->IsNodeComparing(*node)) {
    Ask(kStringAlreadyCompared, kMbOk | kMbIconInformation);
    return 0;
  }
  if (!Fits(*compareNode, *data, node->FunctionKind)) {
    Ask(kStringCompareFull, kMbOk | kMbIconInformation);
    return 0;
  }
  if (!compareNode->AddCurveOneTimeDataToMap(data, ProjectName(node->ProjectID), *node)) return 0;
  // Success needs both the data in the compare node and a window that shows it.
  if (OpenCompareWindow(CompareWindowIdentity(*node), compareNode)) return 1;
  // A node whose window could not be made would stay compared, unticked.
  compareNode->DelMapCurveData(*node);
  return 0;
}

// Refuses without a message: the sender gets 0 and has to tell the user itself.
int CFrameCompare::AddToCompareByKind(const _stNodeMsg* node) {
  if (!node || CompareKindOf(node->FunctionKind) < 0 || node->DataID <= 0) return 0;
  CKYR2ViewOneTimeAdjustData* compareNode = nullptr;
  CKYR2ViewOneTimeAdjustData* data = nullptr;
  if (!GetCompareData(*node, compareNode, data)) return 0;
  // The limits of WM_IS_COMPARE_FULL hold here too: a sender that did not
  // ask first is refused.
  if (!Fits(*compareNode, *data, node->FunctionKind)) return 0;
  if (!compareNode->AddCurveOneTimeDataToMap(data, ProjectName(node->ProjectID), *node)) return 0;
  if (OpenCompareWindow(CompareWindowIdentity(*node), compareNode)) return 1;
  // Takes the node out again when its window could not be made, so that data and windows agree.
  // The graph settings are then reset for the curves that remain.
  compareNode->DelMapCurveData(*node);
  compareNode->ResetGraphSetting(-1);
  return 0;
}

int CFrameCompare::RemoveFromCompare(const _stNodeMsg* node) {
  if (!node || node->FunctionKind != 7 || !ValidIds(*node) || !m_parts.dataMng) return 0;
  if (!m_parts.dataMng->GetProjectDataPointer(node->ProjectID)) return 0;
  // Fetches an existing compare node only. Going through GetCompareData would create one just to
  // remove from it.
  CKYR2ViewOneTimeAdjustData* compareNode = m_parts.dataMng->GetCompareOneTimeAdjustDataPtr(7);
  if (!compareNode || !compareNode->DelMapCurveData(*node)) return 0;
  compareNode->ResetGraphSetting(-1);
  // The settings are reset before the redraw, so the window shows the remaining curves with fresh
  // ones. When the last node has gone, the window closes.
  if (compareNode->GetCompareNodeCount() > 0) RefreshWindow(7);
  else CloseCompareWindow(7);
  return 1;
}

int CFrameCompare::RemoveFromCompareByKind(const _stNodeMsg* node, bool quiet) {
  if (!node || CompareKindOf(node->FunctionKind) < 0 || node->DataID <= 0) return 0;
  CKYR2ViewOneTimeAdjustData* compareNode = nullptr;
  CKYR2ViewOneTimeAdjustData* data = nullptr;
  if (!GetCompareData(*node, compareNode, data)) return 0;
  const int kind = CompareKindOf(node->FunctionKind);
  // With a single key left, the removal ends the whole compare of this kind, which is why the user
  // is asked first. Cancel returns 0 and changes nothing in the compare.
  if (compareNode->GetKeyCount() == 1) {
    if (m_parts.host) m_parts.host->StopTopMostTimer();
    if (!quiet && Ask(kStringCloseCompare, kMbOkCancel | kMbIconWarning) != kIdOk) return 0;
    if (!Slot(kind).IsEmpty()) {
      // Closing resets the record, and that deletes the compare node with its curves, so no
      // separate removal is needed.
      CloseCompareWindow(kind);
    } else {
      compareNode->DelMapCurveData(*node);
      // Without a window no close would lead to the reset, so it is called directly.
      ResetCompareRecord(kind);
    }
    return 1;
  }
  if (!compareNode->DelMapCurveData(*node)) return 0;
  compareNode->ResetGraphSetting(-1);
  // A quiet caller removes several nodes in a row and redraws by itself afterwards.
  if (!quiet) RefreshWindow(kind);
  return 1;
}

// A missing compare node means that nothing is compared, so the answer is 0 and none is created.
int CFrameCompare::IsNodeComparing(const _stNodeMsg* node) const {
  if (!node || node->FunctionKind != 7 || !ValidIds(*node) || !m_parts.dataMng) return 0;
  CKYR2ViewOneTimeAdjustData* compareNode = m_parts.dataMng->GetCompareOneTimeAdjustDataPtr(7);
  return compareNode && compareNode->IsNodeComparing(*node) ? 1 : 0;
}

int CFrameCompare::IsCompareFull(const _stNodeMsg* node) { return node ? CompareRoom(*node) : -1; }

// 1 tells the sender that one key is left, the case in which RemoveFromCompareByKind closes the
// window. -1 means that the question could not be answered.
int CFrameCompare::IsSingleCompareNode(const _stNodeMsg* node) const {
  if (!node || CompareKindOf(node->FunctionKind) < 0 || node->DataID <= 0) return -1;
  CKYR2ViewOneTimeAdjustData* compareNode = nullptr;
  CKYR2ViewOneTimeAdjustData* data = nullptr;
  if (!GetCompareData(*node, compareNode, data)) return -1;
  return compareNode->GetKeyCount() == 1 ? 1 : 0;
}

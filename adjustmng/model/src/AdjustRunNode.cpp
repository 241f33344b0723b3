// A finished run's node into the project: named through the main window,
// stored, and the parameter pane told.
#include "AdjustWizardModel.h"
#include "KYR2ViewOneTimeAdjustData.h"

namespace adjustmng {

namespace {
constexpr int kCuttingNodeKind = 4;  // G01 and travel-all
}  // namespace

int CAdjustWizardModel::AddRunNode(CKYR2ViewOneTimeAdjustData* node, int kind, QString& name) {
  if (!node || !m_ports.shell || !m_ports.shell->HasMainWindow()) return 0;
  m_newNodeKind = kind;
  if (const auto added = m_ports.shell->AddDataNode(kind, name)) {
    m_newNodeId = added->DataID;
    if (!added->Name.isEmpty()) name = added->Name;
    node->SetAdjustBasicInfo(m_newNodeId, name);
  }
  if (kind == kCuttingNodeKind) node->SetDefaultCurveSettings(1);
  const int saved = StoreAdjustNode(node);
  // A node whose save failed is in the project all the same (it goes with
  // the next save): its entry stays. One that never got there goes.
  if (kind == kCuttingNodeKind && !IsNodeStored(m_currentAxisIndex)) {
    m_ports.shell->DeleteNode(_stNodeMsg{m_newNodeId, kind, m_projectId}, node);
    return saved;
  }
  m_ports.shell->UpdateParamPane(kind, m_newNodeId);
  return saved;
}

}  // namespace adjustmng

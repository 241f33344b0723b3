/*
 * Fills the parameter pane for one node message. ShowNodeParams finds the project, wraps each data
 * node it returns in a CDataNode, hands the pane that list together with the project's settings,
 * and then runs the caller's rebuild. The wrappers keep ids instead of node pointers, so their
 * reads look the node up again through the data manager and give an empty answer when the project
 * or node can't be found.
 */
#include "parampane/ParamPaneFill.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

namespace parampane {
namespace {

class CDataNode final : public IParamPaneNode {
 public:
  CDataNode(CKYR2ViewDataMng* mng, int projectId, int dataId) : m_mng(mng), m_projectId(projectId), m_dataId(dataId) {}

  int GetNodeID() const override { return m_dataId; }
  QString GetNodeSerialNumber() const override {
    const CKYR2ViewOneTimeAdjustData* node = Node();
    return node ? node->GetNodeSerialNumber() : QString();
  }
  QString GetTestName(int n) const override {
    const CKYR2ViewOneTimeAdjustData* node = Node();
    return node ? node->GetTestName(n) : QString();
  }
  int GetParamsValue(const QStringList& keys, QStringList* values) override {
    CKYR2ViewOneTimeAdjustData* node = Node();
    return node ? node->GetParamsValue(keys, values) : 0;
  }
  QString GetParamAxisName(const QString& key, unsigned long mask) const override {
    const CKYR2ViewOneTimeAdjustData* node = Node();
    return node ? node->GetParamAxisName(key, mask) : QString();
  }
  void* GetAdjustDataObject() const override {
    const CKYR2ViewOneTimeAdjustData* node = Node();
    return node ? node->GetAdjustDataObject() : nullptr;
  }
  // The node type tells what the untyped adjust data pointer points to, so it has to be checked
  // before the cast.
  QString GetArbitraryAxisText() const override {
    const CKYR2ViewOneTimeAdjustData* node = Node();
    if (!node || node->GetNodeType() != kNodeOptionOrg || !node->GetAdjustDataObject()) return {};
    return static_cast<const _stOptionOrgData*>(node->GetAdjustDataObject())->Header.DlgAxisNameFir;
  }
  // On false the three outputs are left as the caller set them, so they may be read only after
  // true.
  bool GetLostMotionAxes(int& system, int& axis1, int& axis2) const override {
    const CKYR2ViewOneTimeAdjustData* node = Node();
    if (!node || node->GetNodeType() != kNodeLMC || !node->GetAdjustDataObject()) return false;
    const auto* flat = static_cast<const _stCircleFlatInfo*>(node->GetAdjustDataObject());
    system = flat->SystemNo;
    axis1 = flat->AxisNo1;
    axis2 = flat->AxisNo2;
    return true;
  }

 private:
  // Nothing is cached here. The manager is held as a raw pointer and must outlive each wrapper and
  // the list that owns it.
  CKYR2ViewOneTimeAdjustData* Node() const {
    CKYR2ViewProjectData* project = m_mng ? m_mng->GetProjectDataPointer(m_projectId) : nullptr;
    return project ? project->GetOneTimeAdjustData(m_dataId) : nullptr;
  }

  CKYR2ViewDataMng* m_mng;
  int m_projectId;
  int m_dataId;
};

}  // namespace

std::unique_ptr<IParamPaneNode> MakeDataNode(CKYR2ViewDataMng* mng, int projectId, int dataId) {
  return std::make_unique<CDataNode>(mng, projectId, dataId);
}

// The returned function captures the raw manager pointer and looks the project up on each call, so
// the manager must outlive it.
std::function<QString(int, int)> SynchronisationNames(CKYR2ViewDataMng* mng, int projectId) {
  return [mng, projectId](int system, int axis) -> QString {
    CKYR2ViewProjectData* project = mng ? mng->GetProjectDataPointer(projectId) : nullptr;
    _stSynAxisInfo info;
    if (!project || !project->GetAxisInfo(system, axis, info)) return {};
    return info.CommandAxisName;
  };
}

// Returns 1 when the message was handled, even if nothing had to change, and 0 when there is no
// project or no parameter data.
int ShowNodeParams(CParaSetPaneModel& pane, CParamPaneNodeList& list, CKYR2ViewDataMng* mng, const _stNodeMsg& node,
                   int axisStatus, const RebuildFn& rebuild, const RebuildFn& close) {
  if (node.FunctionKind == 1) {
    close();
    return 1;
  }
  if (node.DataID < 1 || node.FunctionKind == 2) return 1;
  CKYR2ViewProjectData* project = mng ? mng->GetProjectDataPointer(node.ProjectID) : nullptr;
  if (!project) return 0;
  // Without the clear, the columns of the previous node would stay in front of the new ones.
  list.Clear();
  QList<CKYR2ViewOneTimeAdjustData*> nodes;
  const int paramType = project->GetAllParamsOneTimePtr(node.DataID, nodes);
  if (paramType == -1 || nodes.isEmpty()) return 0;
  for (const CKYR2ViewOneTimeAdjustData* data : nodes) list.Append(MakeDataNode(mng, node.ProjectID, data->GetNodeID()));
  pane.synchronisationName = SynchronisationNames(mng, node.ProjectID);
  pane.SetShowAxisStatus(axisStatus);
  // The pane gets the address of the caller's list, not its contents, so the list must still exist
  // when rebuild() runs.
  pane.SetShowParamsInfo(node.ProjectID, node.FunctionKind, node.DataID, paramType, &list);
  pane.SetNCType(project->GetNCType());
  pane.SetIsDravik(project->IsDravikProject());
  // Runs last, because the drawing depends on the values set above.
  rebuild();
  return 1;
}

}  // namespace parampane

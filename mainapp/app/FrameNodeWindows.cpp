// The node windows the frame makes itself.

#include "FrameNodeWindows.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicNCBasicInfoDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"

namespace {

bool IsDataKind(int kind) { return kind >= 3 && kind <= 11; }

// The graph container of a data node, as the content of a child window.
NodeWindow MakeGraphContainer(const _stNodeMsg& node, CKYR2ViewOneTimeAdjustData* data, CKYR2ViewDataMng* dataMng) {
  if (!data) return {};
  const CKYR2ViewProjectData* selected = dataMng->GetProjectDataPointer(mainframe::GetSelectedProject());
  const int dravik = selected ? selected->IsDravikProject() : 0;
  // Made without a parent: the child window's view takes it in (and then owns it).
  auto container = std::make_unique<CKYR2ViewLogicGraphContainerDlg>();
  container->setWindowFlags(Qt::Widget);
  container->SetDataMng(dataMng);
  container->SetCreateFlag(1);
  container->SetOneTimeAdjustData(node, data, dravik);
  if (!container->Create()) return {};
  NodeWindow window;
  window.graphContainer = container->GetWindowId();
  window.widget = container.release();
  return window;
}

}  // namespace

NodeWindow CFrameNodeWindows::Create(const _stNodeMsg& node, CKYR2ViewDataMng* dataMng) {
  if (!dataMng) return {};
  if (IsDataKind(node.FunctionKind)) {
    CKYR2ViewProjectData* project = dataMng->GetProjectDataPointer(node.ProjectID);
    return MakeGraphContainer(node, project ? project->GetOneTimeAdjustData(node.DataID) : nullptr, dataMng);
  }
  if (node.FunctionKind != 1) return {};
  CKYR2ViewProjectData* project = dataMng->GetProjectDataPointer(node.ProjectID);
  if (!project) return {};
  // Made without a parent: the child window's view takes it in (and then owns it).
  auto dialog = std::make_unique<CKYR2ViewLogicNCBasicInfoDlg>();
  dialog->SetProjectDataPointer(project);
  if (!dialog->Create()) return {};
  NodeWindow window;
  window.widget = dialog.release();
  window.ncBasicInfo = true;
  return window;
}

NodeWindow CFrameNodeWindows::CreateCompare(const _stNodeMsg& identity, CKYR2ViewOneTimeAdjustData* compareNode,
                                            CKYR2ViewDataMng* dataMng) {
  return dataMng ? MakeGraphContainer(identity, compareNode, dataMng) : NodeWindow{};
}

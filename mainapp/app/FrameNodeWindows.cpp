// The node windows the frame makes itself.

#include "FrameNodeWindows.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicNCBasicInfoDlg.h"

NodeWindow CFrameNodeWindows::Create(const _stNodeMsg& node, CKYR2ViewDataMng* dataMng) {
  if (node.FunctionKind != 1 || !dataMng) return {};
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

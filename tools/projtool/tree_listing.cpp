/*
 * Opens projects read-only into one data manager, fills a single pane with an item for each
 * project and its nodes, and writes the resulting tree as text lines. For a file the order is
 * check, open, add the project, add its nodes, sort. The options are applied after the last file
 * and printing comes last, so a file that fails ends the call before a line is printed.
 */
#include "tree_listing.h"

#include "project_file.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewProjectData.h"
#include "cli/command_line.h"
#include "navigator/NavigatorTypes.h"
#include "navigator/ProjectPaneLogic.h"

namespace projtool {

namespace {

void PrintItems(navigator::HTREEITEM item, int depth, const std::function<void(const QString&)>& print) {
  const auto data = navigator::NODE_ITEM_DATA(item->ProjectID, item->Kind, item->DataID);
  const QString packed = data ? QString::asprintf("0x%08X", static_cast<unsigned int>(*data)) : QString(10, u' ');
  print(QStringLiteral("%1 %2 %3 %4").arg(depth).arg(item->Image).arg(packed, item->Text));
  for (const auto& child : item->Children) PrintItems(child.get(), depth + 1, print);
}

}  // namespace

std::string PrintTree(const QStringList& files, const TreeOptions& options,
                      const std::function<void(const QString&)>& print) {
  CKYR2ViewDataMng mng;
  navigator::CProjectPaneLogic pane;
  // The callback holds mng by reference; mng is declared before the pane and so outlives it.
  pane.SetDataMngSource([&mng] { return &mng; });
  for (const QString& file : files) {
    if (std::string why = WhyNotAProjectFile(file); !why.empty()) return file.toStdString() + ": " + why;
    std::uint32_t code = 0;
    const int id = mng.OpenProjectReadOnly(file, &code);
    CKYR2ViewProjectData* project = id == -1 ? nullptr : mng.GetProjectDataPointer(id);
    if (!project) {
      // A code of 0 means the open gave no storage error, so a fixed text stands in.
      return file.toStdString() + ": " + (code != 0 ? cli::StorageErrorText(code) : "not a project file");
    }
    pane.AddProject(project->GetProjectName(), id);
    const QList<_stALLNodeInfo>* nodes = project->GetAllNodeInfo();
    if (!nodes) continue;
    for (const _stALLNodeInfo& node : *nodes) {
      // Nodes with an empty name or the ID -1 get no item.
      if (node.Name.isEmpty() || node.ID == -1) continue;
      pane.AddDataNode(node.Name, node.ID, project->IsShowAllPrm(), options.showTime);
    }
    pane.SetNodeSort(navigator::ID_SORT_TIME_UP, id);
  }
  if (options.sort != 0) pane.OnNodeSort(options.sort);
  if (options.multiSelect) pane.OnMultiSelect();
  for (const auto& root : pane.Model().Roots()) PrintItems(root.get(), 0, print);
  return {};
}

}  // namespace projtool

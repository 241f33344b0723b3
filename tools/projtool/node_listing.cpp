/*
 * Collects one display line per node in a map keyed by data ID and prints it once both sources,
 * the one-time nodes and the ALL.PRM records, have been read. Nodes that failed to open follow the
 * sorted lines, as they are printed without an ID.
 */
#include "node_listing.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <map>

namespace projtool {

void ListNodes(const CKYR2ViewProjectData& project, const std::function<void(const QString&)>& print) {
  // The map sorts by ID whichever source a line came from; a second entry with the same ID would
  // replace the first.
  std::map<int, QString> lines;
  for (int i = 0; i < project.GetOneTimeCount(); ++i) {
    const CKYR2ViewOneTimeAdjustData* node = project.GetOneTimeAt(i);
    lines[node->GetNodeID()] = CKYR2ViewOneTimeAdjustData::GetKindStorageName(node->GetNodeType()) + u' ' +
                               node->GetNodeName(1) + QStringLiteral(" (") +
                               CKYR2ViewProjectData::GetTimeData(node->GetAdjustTime()) + u')';
  }
  if (project.IsShowAllPrm()) {
    for (int i = 0; i < project.GetAllPrmCount(); ++i) {
      const _stAllPRM* record = project.GetAllPrmAt(i);
      const QString time = CKYR2ViewProjectData::GetTimeData(record->StorageName);
      if (time.isEmpty()) continue;  // the navigator shows no node without its time
      const QString name = record->AllPrmNodeName.isEmpty() ? QStringLiteral("ALL.PRM") : record->AllPrmNodeName;
      lines[record->ID] = QStringLiteral("AllPrm ") + name + QStringLiteral(" (") + time + u')';
    }
  }
  print(QStringLiteral("Nodes:"));
  for (const auto& [dataId, line] : lines) print(QString::number(dataId) + u' ' + line);
  for (const QString& failed : project.GetOpenFailNodes()) print("unreadable " + failed);
}

}  // namespace projtool

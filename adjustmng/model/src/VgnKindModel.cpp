// The wizard's members of the velocity-loop kind: the current VGN record,
// its status at the run's end, and the storing of a finished run's node.
#include "AdjustNodeNames.h"
#include "AdjustWizardModel.h"
#include "KYR2ViewOneTimeAdjustData.h"

namespace adjustmng {

namespace {
constexpr int kVgnNodeKind = 3;
}  // namespace

_stVGNAxisInfo* CAdjustWizardModel::CurrentVgnRecord() const {
  if (!m_vgnSettings || m_currentAxisIndex < 0 || m_currentAxisIndex >= m_vgnSettings->AxisList.size())
    return nullptr;
  return m_vgnSettings->AxisList[m_currentAxisIndex];
}

void CAdjustWizardModel::MarkCurrentVgnRecord() {
  if (_stVGNAxisInfo* record = CurrentVgnRecord()) record->VGNAxisKind = m_runSuccess.load() == 1 ? 3 : 4;
}

void CAdjustWizardModel::StoreVgnNode(CKYR2ViewOneTimeAdjustData* node, int syncType, const QString& partner) {
  if (!node || !m_ports.shell || !m_ports.shell->HasMainWindow()) return;
  if (const _stVGNAxisInfo* record = CurrentVgnRecord(); record && m_ncSysInfo) {
    const NodeNameSystem at{m_ncSysInfo->NCSysNum, static_cast<int>(m_ncSysInfo->NcSubSysInfo), record->SystemNo1};
    const QString name = MakeVgnNodeName(at, record->AxisName1, syncType, partner, record->NameSuffix);
    if (!name.isEmpty()) m_vgnNodeName = name;
  }
  AddRunNode(node, kVgnNodeKind, m_vgnNodeName);
}

}  // namespace adjustmng

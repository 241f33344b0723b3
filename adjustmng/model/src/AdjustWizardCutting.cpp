// The wizard's part of the cutting (G01) and travel-all runs: the records
// of the chosen axes, the worker of the current axis, the node's storing
// and the run's end.
#include "AdjustWizardModel.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "coreif/MeasureTypes.h"

namespace adjustmng {

// Null stands for no settings, an index out of range or an empty entry, so callers test just the
// pointer.
_stCuttingG01Info* CAdjustWizardModel::CurrentG01Record() const {
  const int i = m_currentAxisIndex;
  return m_g01Settings && i >= 0 && i < m_g01Settings->AxisList.size() ? m_g01Settings->AxisList[i] : nullptr;
}

_stALLTAxisInfo* CAdjustWizardModel::CurrentTravelRecord() const {
  const int i = m_currentAxisIndex;
  return m_travelSettings && i >= 0 && i < m_travelSettings->AxisList.size() ? m_travelSettings->AxisList[i]
                                                                              : nullptr;
}

// Turns a zero-based system and axis into the index shared by the nodes and the kind's records.
// With 3 axes in system 0 and 2 in system 1, system 1, axis 1 gives 3 + 1 = 4. Needs m_ncSysInfo.
int CAdjustWizardModel::RunningIndex(int system, int axis) const {
  int running = 0;
  for (int s = 0; s < system && s < m_ncSysInfo->SysAxisLists.size(); ++s)
    running += static_cast<int>(m_ncSysInfo->SysAxisLists[s].size());
  return running + axis;
}

// Writes one-based system and axis numbers and the name into the records in running order.
// NextOnSelection calls it before ApplyRecordChecks, which then overwrites the state set here for
// the listed axes.
bool CAdjustWizardModel::FillTravelAllRecords() {
  if (!m_travelSettings || !m_ncSysInfo) return false;
  int running = 0;
  for (int s = 0; s < m_ncSysInfo->SysAxisLists.size(); ++s) {
    const auto& axes = m_ncSysInfo->SysAxisLists[s];
    for (int k = 0; k < axes.size(); ++k, ++running) {
      // Fewer records than axes is no failure: the axes beyond the list are left out.
      if (running >= m_travelSettings->AxisList.size()) return true;
      _stALLTAxisInfo* record = m_travelSettings->AxisList[running];
      if (!record) continue;
      record->SystemNo1 = s + 1;
      record->AxisNo1 = k + 1;
      record->AxisName1 = axes[k].szAxisName;
      record->ALLTAxisKind = 2;
    }
  }
  return true;
}

// Mirrors the page's checks into the kind's own records, as ApplyChecks does for the NC's axis
// flags. Check i belongs to the axis m_listed[i], not to record i, because the page leaves some
// axes out.
void CAdjustWizardModel::ApplyRecordChecks(const QList<int>& checks) {
  const int kind = KindOfStep(m_frame.step);
  if (kind != kKindG01 && kind != kKindTravel) return;
  for (int i = 0; i < m_listed.size() && i < checks.size(); ++i) {
    const int running = RunningIndex(m_listed[i].first, m_listed[i].second);
    if (kind == kKindG01 && m_g01Settings && running < m_g01Settings->AxisList.size() &&
        m_g01Settings->AxisList[running])
      m_g01Settings->AxisList[running]->G01AxisKind = checks[i];
    if (kind == kKindTravel && m_travelSettings && running < m_travelSettings->AxisList.size() &&
        m_travelSettings->AxisList[running])
      m_travelSettings->AxisList[running]->ALLTAxisKind = checks[i];
  }
}

// Runs from SetStep(420), so the start page and the worker refer to the first record still waiting
// (2). With none waiting the index stays at 0.
void CAdjustWizardModel::SelectTravelRecord() {
  if (!m_travelSettings) return;
  m_currentAxisIndex = 0;
  for (int i = 0; i < m_travelSettings->AxisList.size(); ++i) {
    if (m_travelSettings->AxisList[i] && m_travelSettings->AxisList[i]->ALLTAxisKind == 2) {
      m_currentAxisIndex = i;
      return;
    }
  }
}

// Packs the current axis into a worker. An empty function means no worker can run, and OnStartStop
// then waits for Stop. The run holds raw pointers to settings and node, which stay alive because
// ReleaseKindData refuses while m_running is set.
std::function<void()> CAdjustWizardModel::MakeCuttingWorker(int runningStep) {
  if (!m_cuttingEvents || !m_cuttingCore) return {};
  CCuttingRunWorker::Run run;
  run.kind = runningStep == 330 ? CuttingRunKind::G01 : CuttingRunKind::TravelAll;
  run.g01 = m_g01Settings.get();
  run.travel = m_travelSettings.get();
  run.index = m_currentAxisIndex;
  run.node = Node(m_currentAxisIndex);
  run.progress = &m_cuttingProgress;
  run.selected = m_selectedAxes;
  run.finished = m_finishedAxes;
  run.projectId = m_projectId;
  run.systemCount = m_systemCount;
  const CCuttingRunWorker::Ports ports{m_cuttingCore, m_ports.shell, m_cuttingEvents, m_cuttingClock};
  const CCuttingRunWorker::Flags flags{&m_cancel, &m_runSuccess, &m_paramsInForce};
  return CCuttingRunWorker(ports, run, flags);
}

// StoreAdjustNode returns 0 both for a refused node and for a failed save, so its result is
// dropped and the stored flag tells whether the project has the node.
bool CAdjustWizardModel::StoreCuttingNode(CKYR2ViewOneTimeAdjustData* node, int dataId) {
  m_newNodeId = dataId;
  m_newNodeKind = CCuttingRunWorker::kNodeKind;
  StoreAdjustNode(node);
  // A failed save leaves the node in the project (flagged stored).
  return IsNodeStored(m_currentAxisIndex);
}

// Must run before EndOfRun while m_currentAxisIndex still names the axis that ran. The record gets
// 3 for success and 4 otherwise, the same codes MarkCurrentAxis writes to the axis flag.
void CAdjustWizardModel::EndCuttingRun(CuttingRunKind kind) {
  m_cuttingProgress = _stAdjustProgressInfo{};
  if (m_cuttingCore) m_cuttingCore->FinishMeasure();
  const int status = m_runSuccess.load() == 1 ? 3 : 4;
  if (kind == CuttingRunKind::G01) {
    // A G01 record that was not waiting keeps its state.
    if (_stCuttingG01Info* record = CurrentG01Record(); record && record->G01AxisKind == 2)
      record->G01AxisKind = status;
  } else if (_stALLTAxisInfo* record = CurrentTravelRecord()) {
    record->ALLTAxisKind = status;
  }
}

}  // namespace adjustmng

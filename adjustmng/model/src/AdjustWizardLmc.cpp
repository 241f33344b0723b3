// The wizard's lost-motion road: the settings of the planes, the current
// plane and its counters, the plane states, the program check at Start,
// the before-values of the plane's axes, the run's worker and the end of
// the run, which deletes the test programs from the NC.

#include "AdjustWizardModel.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KindParamBlocks.h"
#include "LmcProgramModel.h"

namespace adjustmng {

namespace {

// The axis entry of a system's axis; null for none.
_stCircleAxisInfo* AxisEntry(_stCircleAdjustInfo& settings, int system, int axis) {
  for (auto& entry : settings.AxisList)
    if (entry && entry->SystemNo == system && entry->AxisNo == axis) return entry.get();
  return nullptr;
}

// The entry's 25 texts in the order of a parameter block: its NC texts by
// slot without the slot that no block holds (SV057).
constexpr int kSlotWithoutBlock = 3;
// Fields 0 to 2 read slots 0 to 2; from field 3 on the slot is one higher, so field 3 reads slot 4
// and field 24 reads slot 25.
QString BlockText(const _stCircleAxisInfo& entry, int field) {
  return entry.Params[field < kSlotWithoutBlock ? field : field + 1];
}

// Fills one axis's half of the plane. With a partner axis, both before-values share one text
// joined by "@@", for example "100@@120"; the adjusted values come from the entry alone.
void FillAxisBlock(_stCircleParams& block, const _stCircleAxisInfo& entry, const _stCircleAxisInfo* partner) {
  for (int i = 0; i < _stCircleAdjustedParamData::kCount; ++i) {
    block.BeforeValues[i] = BlockText(entry, i);
    block.LowAdjusted[i] = entry.CircleParams.LowAdjusted[i];
    block.HigAdjusted[i] = entry.CircleParams.HigAdjusted[i];
    if (partner) block.BeforeValues[i] += QStringLiteral("@@") + BlockText(*partner, i);
  }
}

// The axis entries of a plane's two axes take its state.
void MarkPlaneAxes(_stCircleAdjustInfo& settings, const _stCircleFlatInfo& plane, int status) {
  // Entries are matched by system and axis name. An axis that belongs to two planes has one entry,
  // which keeps the state marked last.
  for (auto& entry : settings.AxisList) {
    if (entry && entry->SystemNo == plane.SystemNo &&
        (entry->AxisName == plane.HorizonAxisName || entry->AxisName == plane.VerticalAxisName))
      entry->Status = status;
  }
}

}  // namespace

// The plane page exists from here on; without it OnNext goes from step 210 to 220 with no plane
// check.
void CAdjustWizardModel::SetLmcPorts(ILmcCore* core, ILmcAxisPartners* partners) {
  m_lmcCore = core;
  m_lmcPartners = partners;
  m_lmcPlanePage = std::make_unique<CLmcPlaneSelectModel>(m_ports.shell, m_ports.prompter);
}

void CAdjustWizardModel::FillLmcPlanePage(int revisit, int firstVisit) {
  if (!m_lmcPlanePage) return;
  m_lmcPlanePage->FillPlaneList(static_cast<int>(m_axisNames.size()), m_axisNames, m_axisCounts, revisit, firstVisit);
}

// Takes the plane selection into the settings and moves on to the start page. False leaves the
// page at 210, with the plane states possibly already changed by the loop over the checks.
bool CAdjustWizardModel::NextOnPlanes() {
  if (!CheckNodeCount() || !m_lmcPlanePage) return false;
  // Nodes the project already holds are replaced by copies first, so the new states are written
  // into records the wizard owns.
  ReplaceAllStored(102);
  QList<int> checks;
  m_lmcPlanePage->GetPlaneChecks(checks);
  if (!checks.contains(2)) {
    if (m_ports.prompter) m_ports.prompter->Ask(20510, kMbIconInformation);
    return false;
  }
  _stCircleAdjustInfo* settings = m_lmcSettings.get();
  const int choice = m_lmcPlanePage->CheckPlaneChoice(checks, settings);
  if (choice == 1) return false;
  // After Back a choice of 2 needs the user's consent; on refusal the page is filled again.
  // Consent clears m_back, so ApplyPlaneSelection below sees 0.
  if (m_back && choice == 2) {
    if (m_ports.prompter && m_ports.prompter->Ask(20508, kMbOkCancel | kMbIconInformation) != kIdOk) {
      FillLmcPlanePage(0, 0);
      return false;
    }
    m_back = 0;
  } else if (settings) {
    bool again = false;
    for (int i = 0; i < settings->FlatList.size() && i < checks.size(); ++i) {
      _stCircleFlatInfo* plane = settings->FlatList[i];
      if (!plane || checks[i] != 2) continue;
      // A failed plane (4) that is checked again waits once more, while a succeeded one (3) keeps
      // its result. If any checked plane is waiting, the user confirms before the selection is
      // applied.
      if (plane->FlatAdjustStatus == 4) plane->FlatAdjustStatus = 2;
      again = again || plane->FlatAdjustStatus == 2;
    }
    if (again && m_ports.prompter && m_ports.prompter->Ask(20669, kMbOkCancel | kMbIconInformation) != kIdOk)
      return false;
  }
  if (!m_lmcPlanePage->ApplyPlaneSelection(settings, checks, m_back)) return false;
  for (const _stCircleFlatInfo* plane : settings->FlatList)
    if (plane && plane->FlatAdjustStatus == 2) MarkPlaneAxes(*settings, *plane, 2);
  // The current plane and the counters must be set before SetStep, because the button bar is laid
  // out from them.
  SelectNextLMCAxis();
  HidePage();
  SetStep(220);
  m_back = 0;
  return true;
}

// Reads the settings from the NC. If that fails the settings are dropped, and the other methods
// here take null settings as having no planes.
void CAdjustWizardModel::PrepareLmcRun() {
  if (!m_lmcSettings || !m_lmcCore) return;
  // The file handle is not opened while OnInitDialog itself chooses the kind.
  if (!m_initialising && m_ports.core) {
    if (const auto code = m_ports.core->OpenFileHandle("Lostmotion3Adjust")) ShowCoreError(code);
  }
  if (const auto code = m_lmcCore->GetLM3AdjustInfo(m_ncSysInfo, m_lmcSettings.get())) {
    m_lmcSettings.reset();
    ShowCoreError(code);
  }
}

// Makes the first waiting plane current and recounts. States 3, 2, 4, 2, 0 give index 1, 2
// finished and 4 selected. With none waiting it returns false and keeps the old index, but the
// counters are still updated.
bool CAdjustWizardModel::SelectNextLMCAxis() {
  if (!m_lmcSettings) return false;
  const auto& planes = m_lmcSettings->FlatList;
  int first = -1;
  int finished = 0;
  int chosen = 0;
  for (int i = 0; i < planes.size(); ++i) {
    if (!planes[i]) continue;
    const int status = planes[i]->FlatAdjustStatus;
    if (status == 2) {
      ++chosen;
      if (first < 0) first = i;
    }
    if (status == 3 || status == 4) ++finished;
  }
  m_finishedAxes = finished;
  m_selectedAxes = finished + chosen;
  if (first < 0) return false;
  m_currentAxisIndex = first;
  return true;
}

// Asks the same question as SelectNextLMCAxis without moving the current plane, so the button
// layout can call it at any time.
bool CAdjustWizardModel::HasNextLmcPlane() const {
  if (!m_lmcSettings) return false;
  for (const _stCircleFlatInfo* plane : m_lmcSettings->FlatList)
    if (plane && plane->FlatAdjustStatus == 2) return true;
  return false;
}

CKYR2ViewOneTimeAdjustData* CAdjustWizardModel::CurrentLmcNode() const { return Node(m_currentAxisIndex); }

// Sets the current plane and the entries of its two axes together, so that both lists agree.
void CAdjustWizardModel::SetLMCAxisStatus(int status) {
  if (!m_lmcSettings || m_currentAxisIndex < 0 || m_currentAxisIndex >= m_lmcSettings->FlatList.size()) return;
  _stCircleFlatInfo* plane = m_lmcSettings->FlatList[m_currentAxisIndex];
  if (!plane) return;
  plane->FlatAdjustStatus = status;
  MarkPlaneAxes(*m_lmcSettings, *plane, status);
}

// Start is refused unless the node yields both the low and the high program text; a missing node
// counts as incomplete.
bool CAdjustWizardModel::CheckLmcProgram() {
  CKYR2ViewOneTimeAdjustData* node = CurrentLmcNode();
  _stLMCProgram program;
  if (node) node->ParseLMCPrg(&program);
  if (!node || program.LowPrgText2.isEmpty() || program.HighPrgText2.isEmpty()) {
    if (m_ports.prompter) m_ports.prompter->Ask(kLmcProgramMsgIncomplete, kMbIconInformation);
    return false;
  }
  return true;
}

// Runs at Start, before the worker is made, and refills the before-values of both axes from the
// axis entries. An axis without an entry keeps the block it had.
void CAdjustWizardModel::PrepareLmcAxisParams() {
  if (!m_lmcSettings || m_currentAxisIndex < 0 || m_currentAxisIndex >= m_lmcSettings->FlatList.size()) return;
  _stCircleFlatInfo* plane = m_lmcSettings->FlatList[m_currentAxisIndex];
  if (!plane) return;
  const int system = plane->SystemNo;
  const std::pair<int, _stCircleParams*> axes[] = {{plane->AxisNo1, &plane->FirCircleParams},
                                                   {plane->AxisNo2, &plane->SecCircleParams}};
  for (const auto& [axisNo, block] : axes) {
    const _stCircleAxisInfo* entry = AxisEntry(*m_lmcSettings, system, axisNo);
    if (!entry) continue;
    // Axis numbers count from 1, so any smaller result, like the -1 used without a partner port,
    // means there is no partner.
    const int partnerNo = m_lmcPartners ? m_lmcPartners->PartnerAxisNo(system, axisNo) : -1;
    const _stCircleAxisInfo* partner = partnerNo >= 1 ? AxisEntry(*m_lmcSettings, system, partnerNo) : nullptr;
    FillAxisBlock(*block, *entry, partner);
  }
}

std::function<void()> CAdjustWizardModel::MakeLmcWorker(ILmcRunEvents* events, platform::Clock* clock) {
  if (!events || !clock) return {};
  CLmcRunWorker::Ports ports{m_lmcCore, m_ports.shell, events, m_lmcPartners, clock};
  CLmcRunWorker::Run run;
  run.settings = m_lmcSettings.get();
  run.plane = m_currentAxisIndex;
  run.node = CurrentLmcNode();
  run.toDo = m_selectedAxes;
  run.finished = m_finishedAxes;
  run.projectId = m_projectId;
  run.systemCount = m_ncSysInfo ? m_ncSysInfo->NCSysNum : 0;
  run.subMask = SystemMask();
  CLmcRunWorker::Flags flags{&m_cancel, &m_runSuccess, &m_paramsInForce};
  return CLmcRunWorker(ports, run, flags);
}

void CAdjustWizardModel::OnLmcResult(_stLMCProgram* program) {
  if (m_lmcCore && program && m_ncSysInfo) {
    const int n = m_ncSysInfo->NCSysNum;
    const int mask = m_ncSysInfo->NcSubSysInfo;
    int s = 0;
    // Counts the sub systems, whose bits are set in the mask. For n = 3 and mask 2 that is 1, so
    // the loop deletes for systems 1 and 3 and passes 3 - 1 = 2 as the number of main systems.
    for (int i = 0; i < n; ++i) s += (mask >> i) & 1;
    const int multi = m_lmcCore->IsMulSys();
    for (int i = 1; i <= n; ++i) {
      if ((mask >> (i - 1)) & 1) continue;
      m_lmcCore->DeleteLM3Program(program, i, n - s, multi);
      // Without multiple systems the first main system is the only one to delete from.
      if (!multi) break;
    }
  }
  // The plane is marked even when the deletion above was skipped; EndOfRun relies on this, as it
  // marks no axis for this kind.
  SetLMCAxisStatus(m_runSuccess == 1 ? 3 : 4);
}

}  // namespace adjustmng

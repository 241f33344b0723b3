/*
 * Drives the adjustment wizard as a state machine over step numbers: for the first kind 10
 * selects, 20 starts, 30 runs and 40 shows the result, and other kinds use their own hundreds.
 * ChooseKind builds nodes, settings and axis list; the commands then move the step through
 * SetStep, which rebuilds the frame for the view. Messages from a run arrive in OnMessage and end
 * it through EndOfRun. Progress lives in iAdjust of the NC info: 0 unlisted, 1 not chosen, 2
 * waiting, 3 succeeded, 4 failed.
 */
#include "AdjustWizardModel.h"

#include <QtGlobal>

#include <type_traits>

#include "AdjustUtilities.h"
#include "AdjustWizardMngModel.h"
#include "KYR2ViewOneTimeAdjustData.h"

namespace adjustmng {

namespace {

// A button missing from the table falls back to slot 0, so the index is valid for the button
// array.
int ButtonSlot(WizardButton button) {
  for (int i = 0; i < static_cast<int>(kAllWizardButtons.size()); ++i) {
    if (kAllWizardButtons[i] == button) return i;
  }
  return 0;
}

}  // namespace

const ButtonState& WizardFrame::Button(WizardButton button) const { return buttons[ButtonSlot(button)]; }
ButtonState& WizardFrame::Button(WizardButton button) { return buttons[ButtonSlot(button)]; }

CAdjustWizardModel::~CAdjustWizardModel() {
  // The workers are done: nothing reads the kind's data any more.
  if (m_ports.launcher) m_ports.launcher->JoinAll();
  // ReleaseKindData refuses while m_running is set, so without this the nodes would leak when the
  // wizard goes during a run.
  m_running = false;
  ReleaseKindData();
}

CAxisSelectModel* CAdjustWizardModel::AxisPage(WizardPage page) {
  const int slot = AxisPageSlot(page);
  return slot < 0 ? nullptr : &m_axisPages[slot];
}

// The index is the running axis number, or the plane number for LMC; anything outside gives null.
CKYR2ViewOneTimeAdjustData* CAdjustWizardModel::Node(int index) const {
  return index >= 0 && index < static_cast<int>(m_nodes.size()) ? m_nodes[index] : nullptr;
}

// A stored node belongs to the project: the wizard must neither delete it nor write a new run into
// it.
bool CAdjustWizardModel::IsNodeStored(int index) const {
  return index >= 0 && index < m_stored.size() && m_stored[index] == 1;
}

void CAdjustWizardModel::SetNodeStored(int index, bool stored) {
  if (index < 0 || index >= m_stored.size()) return LogIndex("SetNodeStored", index);
  m_stored[index] = stored ? 1 : 0;
}

void CAdjustWizardModel::LogIndex(const char* where, int index) const {
  qWarning("adjustment wizard: %s: index %d outside the %d nodes; ignored", where, index,
           static_cast<int>(m_nodes.size()));
}

int CAdjustWizardModel::SystemMask() const { return m_ncSysInfo ? m_ncSysInfo->NcSubSysInfo : 0; }

// ---- opening and the frame ----

void CAdjustWizardModel::OnInitDialog() {
  m_ended = false;
  // With both counters at zero the next choice of LMC counts as the first visit; later ones count
  // as revisits.
  m_lmcFirstVisit = 0;
  m_lmcVisited = 0;
  m_frame = WizardFrame{};
  m_systemCount = m_ncSysInfo ? m_ncSysInfo->NCSysNum : 0;
  // Frame layout: VGN and LMC can be chosen by hand (VGN alone for a
  // Dravik project); the other kinds come through the first-page code
  // and Next kind.
  const bool dravik = IsDravik();
  m_frame.kindVisible.fill(false);
  m_frame.kindVisible[kKindVGN] = true;
  m_frame.kindVisible[kKindLMC] = !dravik;
  for (std::size_t i = 0; i < kKindLinks.size(); ++i)
    m_frame.linkVisible[i] = !(dravik ? kKindLinks[i].hiddenDravik : kKindLinks[i].hiddenNormally);
  EnableKindButtons(true);
  // While this is set, ChooseKind and PrepareLmcRun do not open the core's file handle.
  m_initialising = true;
  const int kind = KindOfFirstPage(m_firstPage);
  if (kind >= 0) {
    m_frame.kindIndex = kind;
    ChooseKind(kind);
  } else {
    RefreshButtons();
  }
  m_initialising = false;
}

// The steps of the wizard change here, so page, radio, labels, hint and buttons stay in line. A
// step without a kind or without label texts keeps the previous ones.
void CAdjustWizardModel::SetStep(int step) {
  m_frame.step = step;
  m_frame.page = PageOfStep(step);
  const int kind = KindOfStep(step);
  if (kind >= 0) m_frame.kindIndex = kind;
  const auto texts = StepLabelTexts(step);
  if (texts[0] != 0) m_frame.labelTexts = texts;
  m_frame.currentLabel = CurrentLabelOfStep(step);
  m_hintItem = 0;
  // Has to precede the page hook and the refresh, which may show the current record.
  if (step == 420) SelectTravelRecord();
  if (m_ports.hooks) m_ports.hooks->ShowKindPage(step, m_reshowing);
  RefreshButtons();
}

void CAdjustWizardModel::RefreshButtons() {
  LayoutButtonBar();
  m_frame.hint = HintOfStep(m_frame.step, m_hintItem);
  // The current kind's radio is disabled while its steps show.
  for (int k = 0; k < kKindCount; ++k) {
    if (k == m_frame.kindIndex) m_frame.kindEnabled[k] = false;
  }
  if (m_ports.view) m_ports.view->Refresh(m_frame);
}

// Rebuilds the whole bar from the step: everything is hidden first, then the row's buttons are
// shown and the exceptions below disable some of them again.
void CAdjustWizardModel::LayoutButtonBar() {
  for (auto& button : m_frame.buttons) {
    button.visible = false;
    button.enabled = false;
  }
  const bool axesLeft = m_finishedAxes != m_selectedAxes;
  const QList<RowButton> row = ButtonRow(m_frame.step, axesLeft);
  m_frame.row.clear();
  const int width = m_slot.right - m_slot.left;
  int x = m_slot.left;
  // The last button takes the slot and the others go to its left. With a slot from 300 to 380 the
  // width is 80, so three buttons stand at 300, 210 and 120.
  for (qsizetype i = row.size() - 1; i >= 0; --i) {
    ButtonState& state = m_frame.Button(row[i].button);
    if (row[i].text != 0) state.text = row[i].text;
    state.visible = true;
    state.enabled = true;
    state.x = x;
    x -= width + 10;
  }
  for (const auto& entry : row) m_frame.row.append(entry.button);
  // Set after the loop, because the button's text depends on whether a run is on and not on the
  // row.
  m_frame.Button(WizardButton::StartStop).text = m_frame.startStopText;
  // The result of the last selected axis (every selected axis has run,
  // the current one included): no next axis.
  const int step = m_frame.step;
  if ((step == 40 || step == 340) && m_selectedAxes != 0 && m_selectedAxes == m_finishedAxes)
    m_frame.Button(WizardButton::NextAxis).enabled = false;
  if (step == 50 && IsDravik()) m_frame.Button(WizardButton::NextKind).enabled = false;
  // LMC looks at the planes themselves, not at the counters used for the other kinds.
  if (step == 240 && m_lmcCore && !HasNextLmcPlane()) m_frame.Button(WizardButton::NextAxis).enabled = false;
  // During a run the dialog cannot be left by Back or Cancel. At steps 30 and 230 a working run
  // cannot be stopped by the button either.
  if (m_running) {
    m_frame.Button(WizardButton::Back).enabled = false;
    m_frame.Button(WizardButton::Cancel).enabled = false;
    if ((step == 30 || step == 230) && m_workerActive) m_frame.Button(WizardButton::StartStop).enabled = false;
  }
}

void CAdjustWizardModel::EnableKindButtons(bool enable) {
  const bool dravik = IsDravik();
  for (int k = 0; k < kKindCount; ++k) {
    // The current kind is left alone here; RefreshButtons keeps its radio disabled.
    if (k == m_frame.kindIndex) continue;
    m_frame.kindEnabled[k] = enable && (!dravik || k == kKindVGN);
  }
}

// ---- the axis list ----

void CAdjustWizardModel::ReleaseAxisLists() {
  m_axisNames.clear();
  m_axisStates.clear();
  m_axisCounts.clear();
  m_listed.clear();
}

// Fills the names, states and counts for a selection page, and m_listed, which leads from a row
// back to its system and axis. With reset, earlier results are dropped from the NC info; without
// it the flags are listed as they are.
void CAdjustWizardModel::BuildAxisList(int kindStep, bool reset) {
  ReleaseAxisLists();
  if (!m_ncSysInfo || m_systemCount <= 0) return;
  // The real axis lists decide, not the count fields.
  const int systems = static_cast<int>(std::min<qsizetype>(m_systemCount, m_ncSysInfo->SysAxisLists.size()));
  for (int s = 0; s < systems; ++s) {
    QStringList names;
    int count = 0;
    auto& list = m_ncSysInfo->SysAxisLists[s];
    for (int k = 0; k < list.size(); ++k) {
      _stAxisBasicInfo& record = list[k];
      // An axis flagged 0 stays out of the list; any other flag, results included, falls back to
      // 1.
      if (reset && record.iAdjust != 0) record.iAdjust = 1;
      if (kindStep == 210 && record.iAxisType != 0) continue;
      int state = record.iAdjust;
      // Outside a chain the page proposes every listed axis as chosen (2), except at step 710. The
      // record itself stays at 1 until ApplyChecks: a finished axis (3) is stored as 1 and shown
      // as 2.
      if (reset && !m_chain && state != 0) state = kindStep == 710 ? 1 : 2;
      // Axes of these sync types get no row of their own in the VGN and LMC lists; ApplyChecks
      // takes care of their flags.
      if ((kindStep == 10 || kindStep == 210) && (record.SyncType == 2 || record.SyncType == 3)) continue;
      if (state == 0) continue;
      QString name = record.szAxisName;
      if ((kindStep == 10 || kindStep == 210) && record.SyncType == 1 && m_project)
        name = QStringLiteral("%1(%2)").arg(name, m_project->DrivenAxisCommandAxisName(s + 1, record.SyncName));
      names.append(name);
      m_axisStates.append(state);
      m_listed.append({s, k});
      ++count;
    }
    m_axisNames.append(names);
    // Added even when it is 0, so that the position in the lists stays the system's index.
    m_axisCounts.append(count);
  }
}

// The page gets its rows before SetStep makes it visible. A page that is not an axis page is just
// shown.
void CAdjustWizardModel::ShowAxisPage(WizardPage page, int mode, int step) {
  if (CAxisSelectModel* axes = AxisPage(page))
    axes->InitAxisList(m_systemCount, mode, m_axisNames, m_axisStates, step, SystemMask());
  SetStep(step);
}

// The flag of the record a listed axis stands for.
int CAdjustWizardModel::AxisListIndex(int system, int axis) const {
  for (int i = 0; i < m_listed.size(); ++i) {
    if (m_listed[i].first == system && m_listed[i].second == axis) return i;
  }
  return -1;
}

// Finished axes count as chosen, because the page knows no results: flag 4 with check 2 is no
// change, flag 3 with check 1 is one. Compares before ApplyChecks overwrites the flags.
bool CAdjustWizardModel::SelectionChanged(const QList<int>& checks) const {
  for (int i = 0; i < m_listed.size() && i < checks.size(); ++i) {
    const auto [s, k] = m_listed[i];
    int flag = m_ncSysInfo->SysAxisLists[s][k].iAdjust;
    if (flag == 3 || flag == 4) flag = 2;
    if (flag != checks[i]) return true;
  }
  return false;
}

void CAdjustWizardModel::ApplyChecks(const QList<int>& checks) {
  const int kind = KindOfStep(m_frame.step);
  // These axes have no row in the VGN list, so no check would clear an old 2, 3 or 4, and
  // SelectNextAxis and CountAxes would take them in.
  if (kind == kKindVGN) {
    for (auto& list : m_ncSysInfo->SysAxisLists) {
      for (auto& record : list) {
        if ((record.SyncType == 2 || record.SyncType == 3) && record.iAdjust != 0) record.iAdjust = 1;
      }
    }
  }
  for (int i = 0; i < m_listed.size() && i < checks.size(); ++i) {
    const auto [s, k] = m_listed[i];
    int& flag = m_ncSysInfo->SysAxisLists[s][k].iAdjust;
    // After Back an axis that has already run and is still checked keeps its result and is not run
    // again.
    if (m_back && (flag == 3 || flag == 4) && checks[i] == 2) continue;
    flag = checks[i];
  }
}

// Finished axes are part of the selected ones: flags 2, 3, 4, 1, 0 give 3 selected and 2 finished.
// The two being equal means no axis is left.
void CAdjustWizardModel::CountAxes() {
  m_selectedAxes = 0;
  m_finishedAxes = 0;
  if (!m_ncSysInfo) return;
  for (const auto& list : m_ncSysInfo->SysAxisLists) {
    for (const auto& record : list) {
      if (record.iAdjust >= 2 && record.iAdjust <= 4) ++m_selectedAxes;
      if (record.iAdjust == 3 || record.iAdjust == 4) ++m_finishedAxes;
    }
  }
}

// Makes the first waiting axis current, in system order. False leaves the previous axis current,
// so callers that ignore the result stay on it.
bool CAdjustWizardModel::SelectNextAxis() {
  if (!m_ncSysInfo) return false;
  int running = 0;
  for (int s = 0; s < m_ncSysInfo->SysAxisLists.size(); ++s) {
    const auto& list = m_ncSysInfo->SysAxisLists[s];
    // The running number goes up for skipped axes too, because nodes and records exist for all
    // axes and share this index.
    for (int k = 0; k < list.size(); ++k, ++running) {
      const _stAxisBasicInfo& record = list[k];
      if (record.iAdjust != 2) continue;
      m_currentAxisIndex = running;
      m_currentAxisName = record.szAxisName;
      if (KindOfStep(m_frame.step) == kKindVGN && record.SyncType == 1 && m_project)
        m_currentAxisName = QStringLiteral("%1(%2)").arg(
            record.szAxisName, m_project->DrivenAxisCommandAxisName(s + 1, record.SyncName));
      m_currentSystem = s + 1;
      // The mask is asked for the first eight systems; later ones are labelled as main systems.
      const bool sub = s <= 7 && (SystemMask() & (1 << s)) != 0;
      // Gives for example "$2(SUB)-X(driver/motor)". The last three texts go in with one arg call,
      // so a percent sign in a name is not taken for a placeholder.
      m_axisLabel = QStringLiteral("$%1%2-%3(%4/%5)")
                        .arg(s + 1)
                        .arg(sub ? QStringLiteral("(SUB)") : QString())
                        .arg(m_currentAxisName, record.szDriver, record.szMotor);
      m_currentAxisNo = k + 1;
      return true;
    }
  }
  return false;
}

void CAdjustWizardModel::MarkCurrentAxis() {
  if (!m_ncSysInfo) return;
  const int s = m_currentSystem - 1;
  const int k = m_currentAxisNo - 1;
  if (s < 0 || s >= m_ncSysInfo->SysAxisLists.size() || k < 0 || k >= m_ncSysInfo->SysAxisLists[s].size()) {
    qWarning("adjustment wizard: no axis %d of system %d to mark", m_currentAxisNo, m_currentSystem);
    return;
  }
  m_ncSysInfo->SysAxisLists[s][k].iAdjust = m_runSuccess.load() == 1 ? 3 : 4;
  // Remembered for Redo, since the current axis may have moved on by then.
  m_markedAxis = {s, k};
}

// Puts the axis of the last run back to waiting, so that SelectNextAxis finds it again. Does
// nothing before the first run has been marked.
void CAdjustWizardModel::ResetCurrentAxis() {
  if (!m_ncSysInfo || m_markedAxis.first < 0) return;
  const auto [s, k] = m_markedAxis;
  if (s < m_ncSysInfo->SysAxisLists.size() && k < m_ncSysInfo->SysAxisLists[s].size())
    m_ncSysInfo->SysAxisLists[s][k].iAdjust = 2;
  // G01 keeps a second state in its record, found by one-based numbers, which has to follow the
  // axis flag.
  if (m_frame.step == 340 && m_g01Settings) {
    for (_stCuttingG01Info* record : m_g01Settings->AxisList)
      if (record && record->SystemNo1 == s + 1 && record->AxisNo1 == k + 1) record->G01AxisKind = 2;
  }
}

// Locks the dialog for the run; EndOfRun undoes all of it. The caller refreshes the buttons
// afterwards, as SetStep has drawn them before m_running was set.
void CAdjustWizardModel::BeginRun() {
  m_running = true;
  EnableKindButtons(false);
  m_frame.closeEnabled = false;
  m_frame.startStopText = kTextStop;
}

// ---- the data nodes ----

void CAdjustWizardModel::CreateKindNodes(int nodeType) {
  // Appends to m_nodes, so ReleaseKindData must come first. LMC takes a fixed number of planes;
  // the other types take one node per axis, in the order that gives the running index.
  int count = 0;
  if (nodeType == 102) {
    count = kLmcNodeCount;
  } else if (m_ncSysInfo) {
    // One node per axis of every part system, from the real lists.
    for (const auto& list : m_ncSysInfo->SysAxisLists) count += static_cast<int>(list.size());
  }
  for (int i = 0; i < count; ++i) {
    auto* node = new CKYR2ViewOneTimeAdjustData(m_ncSysInfo);
    node->CreateAdjustDataObject(nodeType);
    m_nodes.push_back(node);
    m_stored.append(0);
  }
}

// Gives the wizard a node of its own at this index again. True means the slot can be written, also
// when nothing had to be replaced; false leaves the old node in place.
bool CAdjustWizardModel::ReplaceStoredNode(int index, int nodeType) {
  if (index < 0 || index >= static_cast<int>(m_nodes.size())) {
    LogIndex("ReplaceStoredNode", index);
    return false;
  }
  if (m_stored[index] != 1) return true;
  if (nodeType != 102 && nodeType != 104 && nodeType != 107 && nodeType != 113) {
    qWarning("adjustment wizard: no copy of a node of type %d", nodeType);
    return false;
  }
  // The stored node is the project's now; the run goes on with a copy of
  // it (its record and settings), whose sampled data is its own: none.
  auto* node = new CKYR2ViewOneTimeAdjustData(m_ncSysInfo);
  node->CreateAdjustDataObject(nodeType);
  node->Copy(m_nodes[index]);
  // The copy's record takes the old one's place in the kind's list.
  void* fresh = node->GetAdjustDataObject();
  // The settings hold raw record pointers. Without this swap the next run would write its results
  // into the record the project already stores.
  const auto replace = [&](auto& list) {
    if (index < list.size()) list[index] = static_cast<std::remove_reference_t<decltype(list[0])>>(fresh);
  };
  if (nodeType == 104 && m_vgnSettings) replace(m_vgnSettings->AxisList);
  if (nodeType == 113 && m_g01Settings) replace(m_g01Settings->AxisList);
  if (nodeType == 107 && m_travelSettings) replace(m_travelSettings->AxisList);
  if (nodeType == 102 && m_lmcSettings) replace(m_lmcSettings->FlatList);
  // The old node is not deleted, because it belongs to the project.
  m_nodes[index] = node;
  m_stored[index] = 0;
  return true;
}

void CAdjustWizardModel::ReplaceAllStored(int nodeType) {
  for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i) {
    if (m_stored[i] == 1) ReplaceStoredNode(i, nodeType);
  }
}

// Hands the current axis's node to the project and saves. 1 means saved; 0 means refused or not
// saved, which IsNodeStored tells apart.
int CAdjustWizardModel::StoreAdjustNode(CKYR2ViewOneTimeAdjustData* node) {
  if (!m_project || !node || !m_ports.shell || !m_ports.shell->HasMainWindow()) return 0;
  // Checked before the project gets the node: without a valid index the handover could not be
  // flagged, and ReleaseKindData would delete a node the project holds.
  if (m_currentAxisIndex < 0 || m_currentAxisIndex >= m_stored.size()) {
    LogIndex("StoreAdjustNode", m_currentAxisIndex);
    return 0;
  }
  _stUnitInfo units;
  m_ports.shell->GetUnitInfo(units.InputUnit, units.DisplayUnit);
  // The units have to be in the node before SaveProject writes it.
  node->SetUnitSettingInfo(units);
  m_project->AddAdjustNode(node);
  const bool saved = m_project->SaveProject();
  if (!saved && m_ports.prompter) m_ports.prompter->Ask(20595, kMbIconError);
  // In the project whether saved or not.
  m_stored[m_currentAxisIndex] = 1;
  return saved ? 1 : 0;
}

// Frees the nodes the wizard still owns, then the settings whose lists point into them. During a
// run it does nothing, so the worker's pointers stay valid.
void CAdjustWizardModel::ReleaseKindData() {
  if (m_running) {
    qWarning("adjustment wizard: kind data kept while a run reads it");
    return;
  }
  // The curve windows may show these nodes, so they close before the deletion.
  if (!m_nodes.empty() && m_ports.view) m_ports.view->CloseCurveContainer();
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    if (m_stored.value(static_cast<qsizetype>(i)) != 1) delete m_nodes[i];
  }
  m_nodes.clear();
  m_stored.clear();
  m_vgnSettings.reset();
  m_g01Settings.reset();
  m_travelSettings.reset();
  m_lmcSettings.reset();
}

// ---- choosing a kind ----

void CAdjustWizardModel::HidePage() { m_frame.page = WizardPage::None; }

void CAdjustWizardModel::ShowCoreError(std::uint32_t code) {
  if (!m_ports.core || !m_ports.prompter) return;
  // The style is only a default; GetErrorMessage gets its address and can change it.
  std::uint32_t style = kMbIconInformation;
  const QString text = m_ports.core->GetErrorMessage(code, &style);
  m_ports.prompter->ShowText(text, style);
}

void CAdjustWizardModel::OnKindClicked(int kind) {
  // A hidden or disabled radio cannot be clicked.
  if (kind < 0 || kind >= kKindCount || m_running) return;
  if (!m_frame.kindEnabled[kind] || !m_frame.kindVisible[kind]) return;
  ChooseKind(kind);
}

// Enters a kind from a radio, from OnInitDialog or from Next kind. The order matters: old data is
// released, nodes are made, their records are listed in the settings, the core fills them, and
// then the axis list and page are built.
void CAdjustWizardModel::ChooseKind(int kind) {
  if (kind < 0 || kind >= kKindCount || m_running) return;
  const int old = m_frame.kindIndex;
  // The radio of the kind being left was disabled while its steps showed and becomes available
  // again.
  if (old >= 0 && old != kind) m_frame.kindEnabled[old] = !IsDravik() || old == kKindVGN;
  m_frame.kindIndex = kind;
  switch (kind) {
    case kKindVGN: {
      ReleaseKindData();
      CreateKindNodes(104);
      m_back = 0;
      m_vgnPasses = 0;
      if (!m_vgnSettings) m_vgnSettings = std::make_unique<_stVGNSettings>();
      {
        const int level = m_ports.shell ? m_ports.shell->GetAdjustLevel(2) : 0;
        // The records are appended in node order, so one index serves nodes, records and stored
        // flags.
        for (auto* node : m_nodes) {
          if (auto* record = static_cast<_stVGNAxisInfo*>(node->GetAdjustDataObject())) {
            record->ShakeDegree = level;
            m_vgnSettings->AxisList.append(record);
          }
        }
      }
      if (m_ports.core) {
        if (!m_initialising) {
          if (const auto code = m_ports.core->OpenFileHandle("VelocityLoopAdjust")) ShowCoreError(code);
        }
        if (const auto code = m_ports.core->GetVGNAdjustInfo(m_ncSysInfo, m_vgnSettings.get())) ShowCoreError(code);
      }
      HidePage();
      // If the pairs are not merged, no selection page is shown and the frame stays without a
      // page.
      if (m_ports.hooks && !m_ports.hooks->MergeSyncPairs()) return RefreshButtons();
      BuildAxisList(10, true);
      ShowAxisPage(WizardPage::VgnSelect, 0, 10);
      break;
    }
    case kKindG01: {
      ReleaseKindData();
      CreateKindNodes(113);
      HidePage();
      if (!m_g01Settings) m_g01Settings = std::make_unique<_stG01Setting>();
      for (auto* node : m_nodes) {
        if (auto* record = static_cast<_stCuttingG01Info*>(node->GetAdjustDataObject()))
          m_g01Settings->AxisList.append(record);
      }
      if (m_ports.core) {
        // Unlike VGN, which shows the error and goes on, G01 stops here without a selection page.
        if (const auto code = m_ports.core->GetG01AdjustInfo(m_ncSysInfo, m_g01Settings.get())) {
          ShowCoreError(code);
          return RefreshButtons();
        }
      }
      m_back = 0;
      BuildAxisList(310, true);
      // The chain flag is passed as the page's mode and cleared afterwards, so BuildAxisList and
      // the page both see it.
      ShowAxisPage(WizardPage::G01Select, m_chain, 310);
      m_chain = 0;
      break;
    }
    case kKindCut1:
    // These kinds make no nodes and leave those of the previous kind in place.
    case kKindCut2: {
      HidePage();
      m_back = 0;
      const int step = kind == kKindCut1 ? 510 : 610;
      BuildAxisList(step, true);
      ShowAxisPage(kind == kKindCut1 ? WizardPage::Cut1Select : WizardPage::Cut2Select, m_chain, step);
      m_chain = 0;
      break;
    }
    case kKindTravel: {
      m_back = 0;
      ReleaseKindData();
      CreateKindNodes(107);
      if (!m_travelSettings) m_travelSettings = std::make_unique<_stALLTData>();
      for (auto* node : m_nodes) {
        if (auto* record = static_cast<_stALLTAxisInfo*>(node->GetAdjustDataObject()))
          m_travelSettings->AxisList.append(record);
      }
      HidePage();
      BuildAxisList(410, true);
      ShowAxisPage(WizardPage::TravelSelect, m_chain, 410);
      m_chain = 0;
      break;
    }
    case kKindTorque: {
      m_back = 0;
      HidePage();
      BuildAxisList(710, true);
      ShowAxisPage(WizardPage::TorqueSelect, 0, 710);
      m_chain = 0;
      break;
    }
    case kKindLMC: {
      m_back = 0;
      m_lmcRevisit = 0;
      // The first entry since the dialog opened counts as the first visit and any later one as a
      // revisit; the plane page is filled with these two flags.
      if (m_lmcFirstVisit == 0 && m_lmcVisited == 0) {
        m_lmcFirstVisit = 1;
        m_lmcVisited = 1;
      } else {
        m_lmcRevisit = 1;
        m_lmcFirstVisit = 0;
      }
      ReleaseKindData();
      HidePage();
      CreateKindNodes(102);
      if (!m_lmcSettings) m_lmcSettings = std::make_unique<_stCircleAdjustInfo>();
      {
        const int level = m_ports.shell ? m_ports.shell->GetAdjustLevel(1) : 0;
        for (auto* node : m_nodes) {
          if (auto* plane = static_cast<_stCircleFlatInfo*>(node->GetAdjustDataObject())) {
            plane->PreciousLevel = level;
            m_lmcSettings->FlatList.append(plane);
          }
        }
      }
      if (m_ports.hooks) m_ports.hooks->PrepareLmcSettings();
      // May drop the settings on a core error; the plane page is filled and shown even then.
      PrepareLmcRun();
      // The plane page is built from the names and counts collected here.
      BuildAxisList(210, true);
      FillLmcPlanePage(m_lmcRevisit, m_lmcFirstVisit);
      SetStep(210);
      m_chain = 0;
      break;
    }
    default: break;
  }
}

// ---- the commands ----

bool CAdjustWizardModel::CheckNodeCount() { return m_ports.shell && m_ports.shell->CheckNodeCount(m_projectId); }

// Takes the axis selection of VGN, G01 or travel-all over and moves to the start page. Each false
// leaves the user on the selection page.
bool CAdjustWizardModel::NextOnSelection() {
  const int step = m_frame.step;
  const int kind = KindOfStep(step);
  if (!CheckNodeCount()) return false;
  m_selectedAxes = 0;
  m_finishedAxes = 0;
  const int nodeType = kKinds[kind].nodeType;
  ReplaceAllStored(nodeType);
  CAxisSelectModel* page = CurrentAxisPage();
  const QList<int> checks = page ? page->GetAxisChecks() : QList<int>{};
  if (!checks.contains(2)) {
    m_ports.prompter->Ask(16870, kMbIconInformation);
    return false;
  }
  if (!m_ncSysInfo) return false;
  if (kind == kKindTravel && !FillTravelAllRecords()) return false;
  // Has to be asked before ApplyChecks, which makes flags and checks alike.
  const bool changed = SelectionChanged(checks);
  if (m_back && changed) {
    if (m_ports.prompter->Ask(16869, kMbOkCancel | kMbIconInformation) != kIdOk) {
      // The refused selection is replaced by the states listed before, and m_back stays set for
      // the next try.
      ShowAxisPage(m_frame.page, 0, step);
      return false;
    }
  } else if (m_back && kind == kKindVGN) {
    bool pending = false;
    for (int i = 0; i < m_listed.size() && i < checks.size(); ++i) {
      int& flag = m_ncSysInfo->SysAxisLists[m_listed[i].first][m_listed[i].second].iAdjust;
      // With an unchanged selection a failed axis runs again and a succeeded one keeps its 3. If
      // anything is waiting the user confirms first.
      if (checks[i] == 2 && flag == 4) flag = 2;
      if (checks[i] == 2 && flag == 2) pending = true;
    }
    if (pending && m_ports.prompter->Ask(16905, kMbOkCancel | kMbIconInformation) != kIdOk) return false;
  }
  ApplyChecks(checks);
  ApplyRecordChecks(checks);
  // The list is rebuilt without reset so that it shows the flags just applied; a reset would turn
  // the selection back to 1.
  BuildAxisList(step, false);
  // Axis and counters must be ready before SetStep lays out the start page.
  SelectNextAxis();
  CountAxes();
  HidePage();
  SetStep(step + 10);
  // Cleared last, because ApplyChecks needs it to keep finished axes.
  m_back = 0;
  return true;
}

void CAdjustWizardModel::OnNext() {
  switch (m_frame.step) {
    case 10: case 310: case 410: NextOnSelection(); break;
    case 210:
      // NextOnPlanes does the node check and the step change itself.
      if (m_lmcPlanePage) {
        NextOnPlanes();
        return;
      }
      if (!CheckNodeCount()) return;
      HidePage();
      SetStep(220);
      break;
    case 510: case 610: case 710:
      if (!CheckNodeCount()) return;
      HidePage();
      SetStep(m_frame.step + 10);
      break;
    case 40: case 240: case 340: case 540: case 640:
      HidePage();
      SetStep(m_frame.step + 10);
      break;
    default: break;
  }
}

void CAdjustWizardModel::OnBack() {
  if (m_running) return;
  const int step = m_frame.step;
  switch (step) {
    case 20: case 320: case 420: case 520: case 620:
      // Tells the next Next that results exist, so that it keeps them or asks before dropping
      // them.
      m_back = 1;
      HidePage();
      SetStep(step - 10);
      break;
    case 220:
      m_lmcRevisit = 0;
      m_lmcFirstVisit = 0;
      m_back = 1;
      HidePage();
      FillLmcPlanePage(0, 0);
      SetStep(210);
      break;
    case 720: HidePage(); SetStep(710); break;
    case 50: case 250:
      HidePage();
      // Lets the page hook tell a result page shown again from one shown after a run; it is set
      // just for this step change.
      m_reshowing = true;
      SetStep(step - 10);
      m_reshowing = false;
      break;
    default: break;
  }
}

void CAdjustWizardModel::OnStartStop() {
  const int step = m_frame.step;
  // One button does both jobs and its text decides: Start begins a run from a start page, anything
  // else stops the running one.
  if (m_frame.startStopText == kTextStart) {
    switch (step) {
      case 20: case 220: case 320: case 420: case 520: case 620: case 720: break;
      default: return;
    }
    if (step == 20) m_vgnPasses = 0;
    // The program is checked before anything changes, so a refusal leaves the start page as it
    // was. The before-values must be in the plane before the worker gets it.
    if (step == 220 && m_lmcCore) {
      if (!CheckLmcProgram()) return;
      PrepareLmcAxisParams();
    }
    // The built-in workers come first and the hooks are the fallback. The steps 520, 620 and 720
    // get no worker, so they run until Stop.
    std::function<void()> worker;
    if (step == 220 && m_lmcEvents)
      worker = MakeLmcWorker(m_lmcEvents, m_lmcClock);
    else if ((step == 320 || step == 420) && m_cuttingEvents)
      worker = MakeCuttingWorker(step + 10);
    else if (m_ports.hooks && (step == 20 || step == 220 || step == 320 || step == 420))
      worker = m_ports.hooks->MakeWorker(step + 10);
    // Worked out before the worker is moved into the launcher, as a moved function can no longer
    // be tested.
    m_workerActive = worker && m_ports.launcher;
    // The running step must be set before the launch, because OnMessage drops a result that
    // arrives at another step.
    SetStep(step + 10);
    BeginRun();
    RefreshButtons();
    // Without a worker the run waits for Stop.
    if (m_workerActive) m_ports.launcher->Start(std::move(worker));
    return;
  }
  // Stop.
  m_cancel = 1;
  // A working run only gets these flags here and ends later through its message. Without success
  // the axis will be marked 4.
  m_runSuccess = 0;
  m_paramsInForce = 0;
  if (!m_workerActive && (step == 30 || step == 230 || step == 330 || step == 430)) {
    // No worker runs this kind yet: the stop ends the run without a result.
    EndOfRun(step + 10);
    return;
  }
  // These kinds have no result to mark, so the run is closed here and the result page follows at
  // once.
  if (step == 530 || step == 630 || step == 730) {
    m_cancel = 0;
    m_running = false;
    EnableKindButtons(true);
    m_frame.startStopText = kTextStart;
    m_frame.closeEnabled = true;
    HidePage();
    SetStep(step + 10);
    if (m_closePending) EndWizard();
  }
}

void CAdjustWizardModel::OnRedo() {
  if (!CheckNodeCount()) return;
  const int step = m_frame.step;
  // The core's last adjustment is ended before the nodes and flags are set up for another run.
  if (m_ports.core) m_ports.core->FinishAdjust();
  switch (step) {
    case 40:
      // The last run's node may belong to the project, so the new run needs a copy; without one
      // the result page stays.
      if (!ReplaceStoredNode(m_currentAxisIndex, 104)) return;
      ResetCurrentAxis();
      if (m_ports.core && m_vgnSettings) {
        // The settings are read again after the swap, so that the new record is filled as well.
        if (const auto code = m_ports.core->GetVGNAdjustInfo(m_ncSysInfo, m_vgnSettings.get())) ShowCoreError(code);
      }
      if (m_ports.hooks && !m_ports.hooks->MergeSyncPairs()) return;
      m_vgnPasses = 0;
      HidePage();
      SetStep(20);
      break;
    case 240:
      if (!ReplaceStoredNode(m_currentAxisIndex, 102)) return;
      HidePage();
      SetStep(220);
      break;
    case 340:
      if (!ReplaceStoredNode(m_currentAxisIndex, 113)) return;
      ResetCurrentAxis();
      HidePage();
      SetStep(320);
      break;
    case 440:
      ResetCurrentAxis();
      // The axis just put back to 2 is looked up again, which sets the index used for the node and
      // the record below.
      SelectNextAxis();
      if (!ReplaceStoredNode(m_currentAxisIndex, 107)) return;
      if (_stALLTAxisInfo* record = CurrentTravelRecord()) record->ALLTAxisKind = 2;
      CountAxes();
      HidePage();
      SetStep(420);
      break;
    case 540: case 640: case 740:
      HidePage();
      // Back from the result to the start page, for example from 540 to 520.
      SetStep(step - 20);
      break;
    default: break;
  }
}

void CAdjustWizardModel::OnNextAxis() {
  const int step = m_frame.step;
  // Tested here as well, so a call without a click cannot go past the last axis.
  if (!m_frame.Button(WizardButton::NextAxis).enabled || !m_frame.Button(WizardButton::NextAxis).visible) return;
  if (!CheckNodeCount()) return;
  m_vgnPasses = 0;
  if (m_ports.core) m_ports.core->FinishAdjust();
  switch (step) {
    case 40:
      SelectNextAxis();
      HidePage();
      SetStep(20);
      // VGN runs the next axis without another click. This works because the step is now 20 and
      // EndOfRun has put the button back to Start.
      OnStartStop();
      break;
    case 240:
      if (m_lmcCore) SelectNextLMCAxis();
      HidePage();
      SetStep(220);
      break;
    case 340: SelectNextAxis(); HidePage(); SetStep(320); break;
    case 440: HidePage(); SelectNextAxis(); SetStep(420); break;
    default: break;
  }
}

void CAdjustWizardModel::OnNextKind() {
  const int step = m_frame.step;
  if (!m_frame.Button(WizardButton::NextKind).visible) return;
  // In a chain BuildAxisList keeps the listed axes at 1 instead of proposing them all. It is
  // cleared on the way out, so a later click on a radio starts normally.
  m_chain = 1;
  int next = -1;
  switch (step) {
    case 50:
      if (IsDravik()) return;
      next = kKindLMC;
      break;
    case 350: next = kKindCut1; break;
    case 550: next = kKindCut2; break;
    case 650: next = kKindTravel; break;
    case 440: next = kKindTorque; break;
    case 740: next = kKindLMC; break;
    default: m_chain = 0; return;
  }
  ChooseKind(next);
  m_chain = 0;
}

// Asks, reads ALL.PRM if wanted, clears the states and closes. Cancelling, or a read that yields
// no record, leaves the wizard open with its states untouched.
void CAdjustWizardModel::OnFinish() {
  if (!m_project) return;
  if (m_project->IsReadAllPrm() && m_project->IsShowAllPrm()) {
    const int answer = m_ports.prompter->Ask(16499, kMbYesNoCancel | kMbIconInformation);
    if (answer == kIdCancel) return;
    if (answer == kIdYes) {
      if (!m_ports.core || !m_ports.shell) return;
      // The NC's read can take long: off the GUI thread; the node is made
      // on it again.
      QByteArray text;
      std::uint32_t code = 0;
      IAdjustCore* core = m_ports.core;
      // Text and code are captured by reference and used right after, so RunBehindWaiting must not
      // return before the read is done.
      const auto read = [core, &text, &code] { code = core->ReadAllPrm(text); };
      if (m_ports.view)
        m_ports.view->RunBehindWaiting(kReadingAllPrmString, read);
      else
        read();
      if (AddAllPrmNode(code, text, *m_ports.shell, *m_project, *m_ports.prompter, true, nullptr) != 0) return;
    }
  } else if (m_ports.prompter->Ask(20633, kMbYesNo | kMbIconInformation) != kIdYes) {
    return;
  }
  if (m_ncSysInfo) {
    for (auto& list : m_ncSysInfo->SysAxisLists) {
      for (auto& record : list) record.iAdjust = 2;
    }
  }
  if (m_lmcSettings) {
    // The plane and axis states of LMC are cleared together, as MarkPlaneAxes sets them together.
    for (auto* plane : m_lmcSettings->FlatList) {
      if (plane) plane->FlatAdjustStatus = 0;
    }
    for (auto& axis : m_lmcSettings->AxisList) {
      if (axis) axis->Status = 0;
    }
  }
  if (m_ports.view) m_ports.view->CloseCurveContainer();
  if (m_ports.shell) m_ports.shell->WizardFinished();
  OnCancel();
}

void CAdjustWizardModel::OnCancelButton() {
  if (m_running) return;
  if (m_ports.prompter->Ask(20633, kMbOkCancel | kMbIconInformation) != kIdOk) return;
  EndWizard();
}

void CAdjustWizardModel::OnSysClose() {
  if (!m_frame.closeEnabled) return;
  // The step decides whether closing acts as Cancel or as Finish. Where it is ignored, the dialog
  // still closes if no step has been shown yet.
  switch (CloseActionOfStep(m_frame.step)) {
    case CloseAction::Cancel: OnCancelButton(); break;
    case CloseAction::Finish: OnFinish(); break;
    case CloseAction::Ignore:
      if (m_frame.step == 0) EndWizard();
      break;
  }
}

// True swallows the key during a run. Otherwise the flag is left for OnCancel, which then treats
// the key like the close box, with its questions, instead of ending at once.
bool CAdjustWizardModel::PreTranslateEscape() {
  if (IsRunningStep(m_frame.step)) return true;
  m_escape = 1;
  return false;
}

void CAdjustWizardModel::OnCancel() {
  if (m_escape) {
    // Cleared first, because OnSysClose can come back here through OnFinish.
    m_escape = 0;
    OnSysClose();
    return;
  }
  EndWizard();
}

// The single way out. During a run it asks the worker to stop and returns; EndOfRun calls it again
// once m_running is off.
void CAdjustWizardModel::EndWizard() {
  if (m_running) {
    // The worker still reads the kind's data: stop it and close at its end.
    m_cancel = 1;
    m_closePending = true;
    return;
  }
  m_closePending = false;
  if (m_ports.core) m_ports.core->FinishAdjust();
  m_ended = true;
  if (m_ports.view) m_ports.view->EndDialog();
}

// Brings the dialog back from a run, the reverse of BeginRun, and shows the result page.
// m_runSuccess must hold the outcome by now, since the axis is marked from it.
void CAdjustWizardModel::EndOfRun(int resultStep) {
  m_running = false;
  m_workerActive = false;
  EnableKindButtons(true);
  m_frame.closeEnabled = true;
  m_cancel = 0;
  m_frame.startStopText = kTextStart;
  // The lost-motion run marks its planes, not an axis.
  if (resultStep != 240) MarkCurrentAxis();
  if (resultStep == 40) MarkCurrentVgnRecord();
  // Follows the marking and precedes SetStep, so that the button bar sees the axis just finished
  // and can disable Next axis.
  CountAxes();
  HidePage();
  SetStep(resultStep);
  // Comes last: a close asked for during the run goes through now that the results are marked.
  if (m_closePending) EndWizard();
}

// Entry for the messages of runs and pages. 1 means handled; 0 means unknown, refused or too late,
// as when a result arrives after its running step was left.
std::intptr_t CAdjustWizardModel::OnMessage(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (number) {
    case WM_ADJUST_RESULT:
      if (m_frame.step != 30) return 0;
      m_vgnProgress = _stAdjustProgressInfo{};
      EndOfRun(40);
      return 1;
    case WM_ADJUST_CANCELLED:
      // A stopped run ends as a failed one: the result page recovers.
      if (m_frame.step != 30) return 0;
      // Set before EndOfRun, so that the stopped axis is marked as failed.
      m_runSuccess = 0;
      m_paramsInForce = 0;
      m_vgnProgress = _stAdjustProgressInfo{};
      EndOfRun(40);
      return 1;
    case WM_LMC_RESULT:
      if (m_frame.step != 230) return 0;
      // wParam carries the address of the program, which OnLmcResult uses to delete it from the NC
      // and which may be null. The plane is marked before EndOfRun shows the result page.
      OnLmcResult(reinterpret_cast<_stLMCProgram*>(wParam));
      EndOfRun(240);
      return 1;
    case WM_CUTTING_RESULT:
      if (m_frame.step != 330) return 0;
      EndCuttingRun(CuttingRunKind::G01);
      EndOfRun(340);
      return 1;
    case WM_TRAVEL_RESULT:
      if (m_frame.step != 430) return 0;
      EndCuttingRun(CuttingRunKind::TravelAll);
      EndOfRun(440);
      return 1;
    case WM_ADJUST_ERROR:
      ShowCoreError(static_cast<std::uint32_t>(lParam));
      return 1;
    case WM_RECOVER_PARAMS: {
      if (!m_ports.core) return 0;
      // 1 is returned just when the core has put the parameters back; an error is shown and gives
      // 0.
      if (const auto code = m_ports.core->RecoverAdjustedParams()) {
        ShowCoreError(code);
        return 0;
      }
      return 1;
    }
    case WM_PARAMS_RESTORED:
      m_paramsInForce = 0;
      return 1;
    case WM_RESULT_ITEM_SELECTED:
      m_hintItem = static_cast<int>(wParam);
      // Only the hint changes, so the view is refreshed without laying out the buttons again.
      m_frame.hint = HintOfStep(m_frame.step, m_hintItem);
      if (m_ports.view) m_ports.view->Refresh(m_frame);
      return 1;
    case WM_WIZARD_ESCAPE:
      // The page took the Escape: the wizard's own Escape (seen first) must
      // not close it a second time through OnCancel.
      m_escape = 0;
      OnSysClose();
      return 1;
    case WM_ADJUST_AXIS_DATA:
    case WM_PLACE_CURVE_CONTAINER:
      // The curve container comes with the velocity-loop kind's issue.
      return 1;
    default: return 0;
  }
}

}  // namespace adjustmng

#pragma once
// The adjustment wizard's logic without widgets: the step machine, the
// frame (kind radios, step labels, hint, command buttons), the axis lists
// and axis flags, the commands of every step, the kind choices and the
// data nodes of the chosen kind. The dialog (KYR2ViewLogicAdjustWizardDlg)
// shows what Frame() holds and forwards clicks and messages here.
//
// Everything here runs on the GUI thread. A run's worker reads the kind's
// data and writes the three shared flags (atomics) and reaches the GUI
// only through the router; the run's end message comes back to
// OnRunMessage.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "AdjustPorts.h"
#include "AdjustWizardTables.h"
#include "AxisSelectModel.h"
#include "CuttingPorts.h"
#include "CuttingRun.h"
#include "LmcPlaneSelectModel.h"
#include "LmcPorts.h"
#include "LmcRunWorker.h"
#include "VGNSettings.h"
#include "VgnRun.h"
#include "coreif/Lm3Records.h"
#include "coreif/MeasureTypes.h"

class CKYR2ViewOneTimeAdjustData;

namespace adjustmng {

// The run-end and page messages of the wizard, by number.
inline constexpr std::uint32_t WM_ADJUST_RESULT = 0x4D3;
inline constexpr std::uint32_t WM_ADJUST_AXIS_DATA = 0x4D6;
inline constexpr std::uint32_t WM_RECOVER_PARAMS = 0x4D8;
inline constexpr std::uint32_t WM_LMC_RESULT = 0x4DD;
inline constexpr std::uint32_t WM_CUTTING_RESULT = 0x4E1;
inline constexpr std::uint32_t WM_TRAVEL_RESULT = 0x4E4;
inline constexpr std::uint32_t WM_PARAMS_RESTORED = 0x4E6;
inline constexpr std::uint32_t WM_RESULT_ITEM_SELECTED = 0x4FF;
inline constexpr std::uint32_t WM_WIZARD_ESCAPE = 0x507;
inline constexpr std::uint32_t WM_PLACE_CURVE_CONTAINER = 0x513;

// One command button as the frame shows it.
struct ButtonState {
  bool visible = false;
  bool enabled = false;
  int text = 0;  // string number on it; 0 its template text
  int x = 0;     // left edge, client coordinates
};

// What the dialog shows besides the page.
struct WizardFrame {
  int step = 0;
  WizardPage page = WizardPage::None;
  std::array<ButtonState, 8> buttons{};  // in kAllWizardButtons order
  QList<WizardButton> row;               // the placed buttons, left to right
  std::array<int, 3> labelTexts{};
  int currentLabel = -1;
  int hint = 0;
  int kindIndex = -1;  // the checked radio
  std::array<bool, kKindCount> kindVisible{};
  std::array<bool, kKindCount> kindEnabled{};
  std::array<bool, kKindLinks.size()> linkVisible{};  // the marks 13017-13022
  bool closeEnabled = true;
  int startStopText = kTextStart;

  const ButtonState& Button(WizardButton button) const;
  ButtonState& Button(WizardButton button);
};

// The dialog side the model drives.
class IAdjustWizardView {
 public:
  virtual ~IAdjustWizardView() = default;
  // The frame changed (step, page, buttons, labels, hint, radios).
  virtual void Refresh(const WizardFrame& frame) = 0;
  // The wizard ends (the modal loop returns).
  virtual void EndDialog() = 0;
  // Closes the curve container before nodes it may show are deleted.
  virtual void CloseCurveContainer() {}
  // Runs `work` off the GUI thread behind a waiting dialog with the text
  // `textNumber` and returns when it has ended; here at once.
  virtual void RunBehindWaiting(int /*textNumber*/, const std::function<void()>& work) { work(); }
};

// Hooks the kinds' issues fill (the VGN pair merge, the LMC preparation,
// the run workers). The defaults succeed and start no worker.
class IAdjustKindHooks {
 public:
  virtual ~IAdjustKindHooks() = default;
  virtual bool MergeSyncPairs() { return true; }
  virtual void PrepareLmcSettings() {}
  // The worker of a run that starts in `runningStep` (30, 230, 330, 430);
  // empty for none.
  virtual std::function<void()> MakeWorker(int /*runningStep*/) { return {}; }
  // The step's page is about to show (every SetStep); `reshown` when Back
  // brought a result page again.
  virtual void ShowKindPage(int /*step*/, bool /*reshown*/) {}
};

class CAdjustWizardModel {
 public:
  struct Ports {
    IAdjustCore* core = nullptr;
    IAdjustShell* shell = nullptr;
    IAdjustPrompter* prompter = nullptr;
    IAdjustRunLauncher* launcher = nullptr;
    IAdjustWizardView* view = nullptr;
    IAdjustKindHooks* hooks = nullptr;
  };
  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };

  CAdjustWizardModel() = default;
  ~CAdjustWizardModel();
  CAdjustWizardModel(const CAdjustWizardModel&) = delete;
  CAdjustWizardModel& operator=(const CAdjustWizardModel&) = delete;

  void SetPorts(const Ports& ports) { m_ports = ports; }
  void SetShowDialog(int code) { m_firstPage = code; }
  int ShowDialogCode() const { return m_firstPage; }
  void SetNcSysInfo(_stNcSysInfo* info) { m_ncSysInfo = info; }
  void SetProjectId(int id) { m_projectId = id; }
  int ProjectId() const { return m_projectId; }
  void SetProject(IAdjustProject* project) { m_project = project; }
  // The client rectangle of control 13025, where the rightmost button goes.
  void SetButtonSlot(const Rect& slot) { m_slot = slot; }

  // Opens the first page for the first-page code.
  void OnInitDialog();
  void SetStep(int step);
  void LayoutButtonBar();
  void EnableKindButtons(bool enable);
  void BuildAxisList(int kindStep, bool reset);

  // The commands.
  void OnKindClicked(int kind);
  void OnNext();
  void OnBack();
  void OnStartStop();
  void OnRedo();
  void OnNextAxis();
  void OnNextKind();
  void OnFinish();
  void OnCancelButton();
  // SC_CLOSE and WM_WIZARD_ESCAPE.
  void OnSysClose();
  // Escape: true when swallowed; otherwise the Escape flag is set and the
  // dialog's own handling (OnCancel) follows.
  bool PreTranslateEscape();
  // Space or Tab on a kind radio: swallowed.
  static bool IsSwallowedOnRadio(int control) { return KindOfControl(control) >= 0; }
  void OnOK() {}
  void OnCancel();
  // A message to the wizard (the run ends, errors, the result item, ...);
  // the handler's result.
  std::intptr_t OnMessage(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam);

  // Node storage and release (the data nodes of the chosen kind).
  void CreateKindNodes(int nodeType);
  // Replaces the stored node at `index` by a fresh copy; false when the
  // index is outside the node array (logged) or the copy failed.
  bool ReplaceStoredNode(int index, int nodeType);
  void ReleaseKindData();
  void ReleaseAxisLists();
  // Adds the current position's node to the project and saves it: the
  // units from the main window, the project's file, the save (20595 when
  // it fails). The node is the project's and flagged stored either way.
  // 0 without project, node, position or main window; else the save's
  // result (1 saved).
  int StoreAdjustNode(CKYR2ViewOneTimeAdjustData* node);

  // The axis operations the runs share.
  bool SelectNextAxis();
  void MarkCurrentAxis();
  void ResetCurrentAxis();
  void BeginRun();

  // State, for the dialog and the tests.
  const WizardFrame& Frame() const { return m_frame; }
  int Step() const { return m_frame.step; }
  bool Ended() const { return m_ended; }
  bool IsRunning() const { return m_running; }
  CAxisSelectModel* AxisPage(WizardPage page);
  CAxisSelectModel* CurrentAxisPage() { return AxisPage(m_frame.page); }
  const QList<QStringList>& AxisNames() const { return m_axisNames; }
  const QList<int>& AxisStates() const { return m_axisStates; }
  const QList<int>& AxisCounts() const { return m_axisCounts; }
  int CurrentAxisIndex() const { return m_currentAxisIndex; }
  const QString& AxisLabel() const { return m_axisLabel; }
  int SelectedAxes() const { return m_selectedAxes; }
  int FinishedAxes() const { return m_finishedAxes; }
  int NodeCount() const { return static_cast<int>(m_nodes.size()); }
  const std::vector<CKYR2ViewOneTimeAdjustData*>& Nodes() const { return m_nodes; }
  CKYR2ViewOneTimeAdjustData* Node(int index) const;
  bool IsNodeStored(int index) const;
  void SetNodeStored(int index, bool stored);
  int BackFlag() const { return m_back; }
  int ChainFlag() const { return m_chain; }
  _stVGNSettings* VgnSettings() const { return m_vgnSettings.get(); }
  _stG01Setting* G01Settings() const { return m_g01Settings.get(); }
  _stALLTData* TravelSettings() const { return m_travelSettings.get(); }

  // ---- the velocity-loop kind (VgnKindModel.cpp, VgnRun.h) ----
  IAdjustCore* Core() const { return m_ports.core; }
  IAdjustShell* Shell() const { return m_ports.shell; }
  IAdjustPrompter* Prompter() const { return m_ports.prompter; }
  IAdjustProject* Project() const { return m_project; }
  _stNcSysInfo* NcSysInfo() const { return m_ncSysInfo; }
  int CurrentSystem() const { return m_currentSystem; }
  int CurrentAxisNo() const { return m_currentAxisNo; }
  // The progress record and the pass count the VGN worker keeps.
  _stAdjustProgressInfo& VgnProgress() { return m_vgnProgress; }
  int VgnPasses() const { return m_vgnPasses; }
  void SetVgnPasses(int passes) { m_vgnPasses = passes; }
  // The VGN record of the current position; null when there is none.
  _stVGNAxisInfo* CurrentVgnRecord() const;
  // Names the finished run's node through the main window and adds it to
  // the project (the worker's storing); `syncType` from GetAxisInfo.
  void StoreVgnNode(CKYR2ViewOneTimeAdjustData* node, int syncType, const QString& partner);
  const QString& VgnNodeName() const { return m_vgnNodeName; }
  // The identity of the last node added (data id, kind).
  int NewNodeId() const { return m_newNodeId; }
  int NewNodeKind() const { return m_newNodeKind; }

  // Shared with the run workers.
  std::atomic<int> m_cancel{0};
  std::atomic<int> m_runSuccess{1};
  std::atomic<int> m_paramsInForce{0};

 private:
  // The kind's first page (a radio click, the first-page code, Next kind).
  void ChooseKind(int kind);
  void HidePage();
  void ShowAxisPage(WizardPage page, int mode, int step);
  void ShowCoreError(std::uint32_t code);
  bool CheckNodeCount();
  void ReplaceAllStored(int nodeType);
  bool SelectionChanged(const QList<int>& checks) const;
  void ApplyChecks(const QList<int>& checks);
  void CountAxes();
  void EndWizard();
  void EndOfRun(int resultStep);
  bool NextOnSelection();
  void RefreshButtons();
  int SystemMask() const;
  bool IsDravik() const { return m_project && m_project->IsDravikProject(); }
  int AxisListIndex(int system, int axis) const;
  void LogIndex(const char* where, int index) const;

  Ports m_ports;
  WizardFrame m_frame;
  Rect m_slot{0, 0, 75, 23};
  _stNcSysInfo* m_ncSysInfo = nullptr;
  IAdjustProject* m_project = nullptr;
  int m_projectId = 0;
  int m_firstPage = 0;
  int m_systemCount = 0;
  bool m_initialising = false;
  bool m_ended = false;
  bool m_running = false;
  bool m_workerActive = false;  // the run has a worker (else Stop ends it)
  bool m_closePending = false;
  int m_escape = 0;
  int m_back = 0;
  int m_chain = 0;
  int m_vgnPasses = 0;
  int m_hintItem = 0;
  // The listed axes: names per system, states, counts, and the NC record of
  // each listed axis (system index, record index).
  QList<QStringList> m_axisNames;
  QList<int> m_axisStates;
  QList<int> m_axisCounts;
  QList<std::pair<int, int>> m_listed;
  int m_currentSystem = 0;  // 1-based
  QString m_currentAxisName;
  int m_currentAxisNo = 0;  // 1-based
  int m_currentAxisIndex = 0;
  QString m_axisLabel;
  std::pair<int, int> m_markedAxis{-1, -1};
  int m_selectedAxes = 0;
  int m_finishedAxes = 0;
  int m_lmcFirstVisit = 0, m_lmcVisited = 0, m_lmcRevisit = 0;
  // Owned while not stored; a stored node belongs to the project.
  std::vector<CKYR2ViewOneTimeAdjustData*> m_nodes;
  QList<int> m_stored;
  std::unique_ptr<_stVGNSettings> m_vgnSettings;
  std::unique_ptr<_stG01Setting> m_g01Settings;
  std::unique_ptr<_stALLTData> m_travelSettings;
  std::unique_ptr<_stCircleAdjustInfo> m_lmcSettings;
  std::array<CAxisSelectModel, 6> m_axisPages{};
  // The velocity-loop kind.
  void MarkCurrentVgnRecord();
  _stAdjustProgressInfo m_vgnProgress;
  QString m_vgnNodeName;
  int m_newNodeId = -1;
  int m_newNodeKind = -1;
  bool m_reshowing = false;

  // ---- a finished run's node (AdjustRunNode.cpp) ----
 public:
  // Adds the node of the run that ended at the current position: `name`
  // (made by the kind) goes to the main window with `kind` (3 VGN, 4 G01
  // and travel-all, 5 LMC), whose answer gives the data id and the final
  // name, which `name` takes; the node takes both (kind 4 also its default
  // curve settings) and is stored (StoreAdjustNode, whose result this is).
  // The parameter pane follows; a kind-4 node that did not get into the
  // project is taken off the pane again.
  int AddRunNode(CKYR2ViewOneTimeAdjustData* node, int kind, QString& name);

  // ---- the lost-motion road (AdjustWizardLmc.cpp) ----
 public:
  // Wires the road (after SetPorts): the plane page and the core's LMC
  // members.
  void SetLmcPorts(ILmcCore* core, ILmcAxisPartners* partners);
  // Where the run's worker reports, and its clock; without them Start
  // takes the kind hooks' worker.
  void SetLmcRunPorts(ILmcRunEvents* events, platform::Clock* clock) {
    m_lmcEvents = events;
    m_lmcClock = clock;
  }
  CLmcPlaneSelectModel* LmcPlanePage() { return m_lmcPlanePage.get(); }
  // The plane page refilled from the axis lists.
  void FillLmcPlanePage(int revisit, int firstVisit);
  // Next on the plane page: the choice checked, applied and the first
  // chosen plane selected; false when the page stays.
  bool NextOnPlanes();
  _stCircleAdjustInfo* LmcSettings() const { return m_lmcSettings.get(); }
  // Level 1, the engine's file, the NC's axes; a failure frees the
  // settings and is shown.
  void PrepareLmcRun();
  // The first chosen plane becomes the current one; the counters follow.
  // False when no plane is chosen.
  bool SelectNextLMCAxis();
  void SetLMCAxisStatus(int status);
  CKYR2ViewOneTimeAdjustData* CurrentLmcNode() const;
  // Programs 2 and 4 of the current node must have a text (else 20632).
  bool CheckLmcProgram();
  // The current plane's before-values from its axes' NC texts, joined with
  // a driven partner's by "@@".
  void PrepareLmcAxisParams();
  // The worker of the current plane (empty without the ports it needs).
  std::function<void()> MakeLmcWorker(ILmcRunEvents* events, platform::Clock* clock);
  // WM_LMC_RESULT: deletes the run's test programs from every main system
  // (once on a single-system NC), then marks the plane.
  void OnLmcResult(_stLMCProgram* program);
  // Next axis on the single result: false on the last plane (no chosen
  // plane is left to run).
  bool HasNextLmcPlane() const;

 private:
  ILmcCore* m_lmcCore = nullptr;
  ILmcAxisPartners* m_lmcPartners = nullptr;
  std::unique_ptr<CLmcPlaneSelectModel> m_lmcPlanePage;
  ILmcRunEvents* m_lmcEvents = nullptr;
  platform::Clock* m_lmcClock = nullptr;

  // ---- the cutting (G01) and travel-all runs (AdjustWizardCutting.cpp) ----
 public:
  // Where the runs' workers report, their core and clock; without them
  // Start takes the kind hooks' worker.
  void SetCuttingPorts(ICuttingCore* core, ICuttingRunEvents* events, platform::Clock* clock) {
    m_cuttingCore = core;
    m_cuttingEvents = events;
    m_cuttingClock = clock;
  }
  ICuttingCore* CuttingCore() const { return m_cuttingCore; }
  // The G01 entry and the travel-all record of the current position; null
  // when there is none.
  _stCuttingG01Info* CurrentG01Record() const;
  _stALLTAxisInfo* CurrentTravelRecord() const;
  // The progress record of the runs (all -1 outside a run).
  _stAdjustProgressInfo& CuttingProgress() { return m_cuttingProgress; }
  // The travel-all records from the NC information: system, axis number,
  // name and status 2 for every axis in list order; false without records
  // or NC information.
  bool FillTravelAllRecords();
  // The worker of the run that starts in `runningStep` (330, 430).
  std::function<void()> MakeCuttingWorker(int runningStep);
  // The run's node into the project (the worker's store, GUI thread): true
  // when the project holds it.
  bool StoreCuttingNode(CKYR2ViewOneTimeAdjustData* node, int dataId);

 private:
  // The kind's records of the listed axes take their axis's check.
  void ApplyRecordChecks(const QList<int>& checks);
  // The end of a G01 or travel-all run: the engine's sampling ends, the
  // record is marked 3 after success and 4 otherwise.
  void EndCuttingRun(CuttingRunKind kind);
  // Step 420: the run goes to the first travel-all record still chosen.
  void SelectTravelRecord();
  int RunningIndex(int system, int axis) const;

  ICuttingCore* m_cuttingCore = nullptr;
  ICuttingRunEvents* m_cuttingEvents = nullptr;
  platform::Clock* m_cuttingClock = nullptr;
  _stAdjustProgressInfo m_cuttingProgress;
};

}  // namespace adjustmng

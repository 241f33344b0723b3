/*
 * Runs the measuring wizard's window: it builds the controls in code, ties them to a flow and its
 * item model, and copies their state back to the screen. User events go either to the model,
 * followed by Refresh, or straight to the flow, which reaches the window again as its view through
 * ShowWizard, EndWizard and RunSettingDialog. What the flow works with comes from ports set by a
 * caller or, where a port is empty, from adapters kept in Defaults. OnInitDialog makes this
 * binding and must succeed before the flow's handlers are used.
 */
#include "KYR2ViewLogicMeasureWizardDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "AdjustBindings.h"
#include "ControlMessages.h"
#include "KYR2ListCtrl.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicAdjustWizardMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicMeasureSamplingDlg.h"
#include "KYR2ViewLogicMeasureSettingDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureFlowBindings.h"
#include "MeasureFlowTexts.h"
#include "SamplingBindings.h"
#include "platform/message_router.h"

using namespace measurewizard;

namespace {

// Not owned. The constructor copies what it points to, so a change affects only wizards created
// afterwards, and the object must still exist whenever one is created.
const MeasureWizardPorts* g_defaultPorts = nullptr;

// Boxes of the wizard's own, always on the GUI thread.
struct BoxPrompter : IAdjustPrompter {
  QWidget* parent = nullptr;
  int Ask(int number, unsigned int style) override { return ShowAdjustBox(parent, measuretexts::Text(number), style); }
  int ShowText(const QString& text, unsigned int style) override { return ShowAdjustBox(parent, text, style); }
};

// The item model's and the flow's boxes through the dialog's prompter.
struct PrompterBridge : IMeasurePrompter {
  // Points to the pointer, not to the prompter, so a box goes to whichever prompter
  // Defaults::current names when it is shown.
  IAdjustPrompter** prompter = nullptr;
  int Show(int, const QString& text, unsigned int style) override { return (*prompter)->ShowText(text, style); }
};

// The run through the measurement run dialog, modal over the wizard.
struct DialogMeasureRun : IMeasureRun {
  QWidget* parent = nullptr;
  int Run(const MeasureRunRequest& r) override {
    CKYR2ViewLogicMeasureSamplingDlg run(r.kind, parent);
    run.m_strTitle = r.title;
    run.m_strAdjustText = r.adjustText;
    run.m_pMeasureData = r.data;
    run.m_bWatchParams = r.watchParams;
    run.m_bResampling = r.resampling;
    run.m_bUseNCProgram = r.useNCProgram;
    // The way the dialog was closed does not count; the caller learns from m_bDataRead whether
    // data was read.
    run.DoModal();
    return run.m_bDataRead;
  }
};

// Where the template's controls stand (x, y, width, height).
struct Place {
  int id;
  int x, y, w, h;
};
// The lists are wide enough for the longest item name beside the widest
// choice ("G00 (rapid traverse)"); the condition text holds its three
// lines and eight channel lines.
constexpr int kDialogWidth = 820;
// The lowest buttons end at 728 + 30 = 758, which leaves 12 pixels, the same margin as at the left
// edge. This is only the starting height; PlaceControls later takes the model's.
constexpr int kDialogHeight = 770;
// Used three times: BuildControls sets the first geometry from it, OnInitDialog hands y and height
// to the model as starting values, and PlaceControls keeps x and width from it while the model
// supplies the top. Some places overlap, such as kItemList and kSPStop, both at y 86, since the
// model may move or hide controls. A control without an entry here gets no geometry.
constexpr Place kPlaces[] = {
    {kAxisLabel1, 12, 12, 110, 22},      {kAxisCombo1, 126, 10, 230, 26},      {kAxisLabel2, 444, 12, 110, 22},
    {kAxisCombo2, 558, 10, 230, 26},     {kHelpText, 12, 44, 796, 34},         {kItemList, 12, 86, 420, 200},
    {kProgramFrame, 444, 80, 364, 256},  {kUseProgram, 456, 100, 340, 22},     {kProgramName, 456, 126, 340, 24},
    {kProgramText, 456, 156, 340, 100},  {kCreateProgram, 456, 264, 165, 28},  {kWriteProgram, 631, 264, 165, 28},
    {kSysNoLabel, 456, 300, 256, 22},    {kSysNoCombo, 716, 298, 80, 26},      {kSPStop, 12, 86, 190, 20},
    {kSPWhirl, 206, 86, 226, 20},        {kSecondText, 12, 316, 420, 20},      {kCurveLabel, 12, 340, 420, 20},
    {kCurveList, 12, 362, 420, 84},      {kConditionFrame, 12, 452, 796, 264}, {kConditionText, 24, 472, 560, 236},
    {kSettingButton, 596, 680, 200, 28}, {kDefaultButton, 12, 728, 150, 30},   {kMeasureButton, 658, 728, 150, 30},
};

// Room beside a cell's text for its margins.
constexpr int kCellPadding = 14;

}  // namespace

// Holds the adapters used where the caller gave no port. The flow's binding keeps plain pointers
// to them, so they must outlive the flow. The unique_ptr members stay empty when the controller,
// data manager or project they need was not fetched.
struct CKYR2ViewLogicMeasureWizardDlg::Defaults {
  std::unique_ptr<CoreIFMeasureFlowCore> core;
  BoxPrompter prompter;
  PrompterBridge bridge;
  IAdjustPrompter* current = nullptr;
  DialogMeasureRun run;
  MainFrameMeasureFlowShell shell;
  std::unique_ptr<DataMngMeasureTemplates> templates;
  std::unique_ptr<MakerMeasureProgramSource> maker;
  std::unique_ptr<ProjectDataAdjustProject> project;
};

CKYR2ViewLogicMeasureWizardDlg::CKYR2ViewLogicMeasureWizardDlg(int projectId, int measureKind, QWidget* parent)
    : CBaseDialog(16478, parent),
      m_nProjectId(projectId),
      m_nKind(measureKind),
      m_flow(std::make_unique<CMeasureWizardFlow>(projectId, measureKind)),
      m_defaults(std::make_unique<Defaults>()) {
  if (g_defaultPorts) m_ports = *g_defaultPorts;
  setWindowTitle(measuretexts::Text(16478));
  // The controls come before the receiver, whose handler looks them up by id.
  BuildControls();
  m_routed = platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    if (m.number == WM_GET_COMBOBOX_CONTENT) {
      // The answer is the address of the combo content, packed into the message result.
      return controlmsg::L(Model().OnGetComBoxContent(static_cast<int>(m.wParam), static_cast<int>(m.lParam)));
    }
    if (m.number == WM_SET_CONTENT) {
      const auto* content = controlmsg::Ptr<const _stListCellContent>(m.wParam);
      const auto* text = controlmsg::Ptr<const QString>(static_cast<std::uintptr_t>(m.lParam));
      if (!content || !text) return 0;
      // Any list other than the curve list is taken for the item list.
      const int list = content->pList == GetDlgItem(kCurveList) ? kCurveList : kItemList;
      OnListEdited(list, content->nCell, *text);
      return 1;
    }
    if (m.number == WM_SETTING_PARAM) {
      OnSettingParam(static_cast<int>(m.wParam));
      return 1;
    }
    return 0;
  });
}

CKYR2ViewLogicMeasureWizardDlg::~CKYR2ViewLogicMeasureWizardDlg() {
  if (m_routed) platform::UnregisterReceiver(GetWindowId());
  // The flow goes first, while the controls and m_defaults still exist, because its binding points
  // to both this view and those adapters.
  m_flow.reset();
}

void CKYR2ViewLogicMeasureWizardDlg::SetDefaultPorts(const MeasureWizardPorts* ports) { g_defaultPorts = ports; }

void CKYR2ViewLogicMeasureWizardDlg::SetResamplingInfo(int mode, CKYR2ViewOneTimeAdjustData* node) {
  m_nResamplingMode = mode;
  m_pResampled = node;
  m_flow->SetResamplingInfo(mode, node);
}

// Takes the dialog as a plain pointer, so the dialog must stay alive until the call returns. The
// result is 1 even for a null pointer and tells nothing about whether the file was saved.
unsigned int CKYR2ViewLogicMeasureWizardDlg::SaveTempletFileThread(void* wizard) {
  if (auto* dialog = static_cast<CKYR2ViewLogicMeasureWizardDlg*>(wizard)) dialog->Flow().SaveTempletFile();
  return 1;
}

void CKYR2ViewLogicMeasureWizardDlg::BuildControls() {
  setFixedSize(kDialogWidth, kDialogHeight);
  // Makes the widget a child of the dialog, registers it under its id and returns it so that the
  // caller can cast it back.
  const auto add = [this](int id, QWidget* widget) {
    widget->setParent(this);
    SetDlgItem(static_cast<unsigned int>(id), widget);
    return widget;
  };
  // The frames are added first because later siblings are stacked above earlier ones; added last,
  // they would lie over the controls placed inside them.
  add(kProgramFrame, new QGroupBox(measuretexts::Text(13426)));
  add(kConditionFrame, new QGroupBox(measuretexts::Text(13537)));
  add(kAxisLabel1, new QLabel(measuretexts::Text(16789)));
  add(kAxisLabel2, new QLabel(measuretexts::Text(13435)));
  auto* combo1 = static_cast<QComboBox*>(add(kAxisCombo1, new QComboBox));
  auto* combo2 = static_cast<QComboBox*>(add(kAxisCombo2, new QComboBox));
  auto* help = static_cast<QLabel*>(add(kHelpText, new QLabel));
  help->setWordWrap(true);
  for (int id : {kItemList, kCurveList}) static_cast<CKYR2ListCtrl*>(add(id, new CKYR2ListCtrl))->SetRowHeight(kListRowHeight);
  add(kCurveLabel, new QLabel(measuretexts::Text(13075)));
  add(kSecondText, new QLabel);
  auto* use = static_cast<QCheckBox*>(add(kUseProgram, new QCheckBox(measuretexts::Text(13423))));
  use->setToolTip(measuretexts::Text(16820));
  auto* name = static_cast<QLineEdit*>(add(kProgramName, new QLineEdit));
  auto* text = static_cast<QPlainTextEdit*>(add(kProgramText, new QPlainTextEdit));
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* create = static_cast<QPushButton*>(add(kCreateProgram, new QPushButton(measuretexts::Text(13420))));
  auto* write = static_cast<QPushButton*>(add(kWriteProgram, new QPushButton(measuretexts::Text(13437))));
  add(kSysNoLabel, new QLabel(measuretexts::Text(13529)));
  auto* sysNo = static_cast<QComboBox*>(add(kSysNoCombo, new QComboBox));
  auto* stop = static_cast<QRadioButton*>(add(kSPStop, new QRadioButton(measuretexts::Text(13432))));
  auto* whirl = static_cast<QRadioButton*>(add(kSPWhirl, new QRadioButton(measuretexts::Text(13433))));
  auto* condition = static_cast<QLabel*>(add(kConditionText, new QLabel));
  condition->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  condition->setWordWrap(true);
  auto* setting = static_cast<QPushButton*>(add(kSettingButton, new QPushButton(measuretexts::Text(13422))));
  auto* defaults = static_cast<QPushButton*>(add(kDefaultButton, new QPushButton(measuretexts::Text(13541))));
  auto* measure = static_cast<QPushButton*>(add(kMeasureButton, new QPushButton(measuretexts::Text(13064))));
  // An auto-default button in a Qt dialog can be triggered by Enter pressed in another field, such
  // as the program name.
  for (QPushButton* b : {create, write, setting, defaults, measure}) b->setAutoDefault(false);
  for (const Place& p : kPlaces) {
    if (QWidget* w = GetDlgItem(static_cast<unsigned int>(p.id))) w->setGeometry(p.x, p.y, p.w, p.h);
  }
  connect(use, &QCheckBox::clicked, this, [this] { OnBnClickedCheckNotUse(); });
  connect(setting, &QPushButton::clicked, this, [this] { OnBnClickedBtnSetting(); });
  connect(measure, &QPushButton::clicked, this, [this] { OnBnClickedBtnMeasure(); });
  connect(create, &QPushButton::clicked, this, [this] { OnBnClickedCreatePrg(); });
  connect(write, &QPushButton::clicked, this, [this] { OnBnClickedWriteNCPrg(); });
  connect(whirl, &QRadioButton::clicked, this, [this] { OnBtnClickedSPWhirl(); });
  connect(stop, &QRadioButton::clicked, this, [this] { OnBtnClickedSPStop(); });
  connect(defaults, &QPushButton::clicked, this, [this] { OnSetDefault(); });
  // activated and textEdited fire only for the user's own actions, so Refresh can set combos and
  // the name without calling back here. textChanged has no such limit, which is why
  // OnEnPrgDataChange tests m_showing.
  connect(combo1, &QComboBox::activated, this, [this](int i) { OnCbnSelchangeComboxOne(i); });
  connect(combo2, &QComboBox::activated, this, [this](int i) { OnCbnSelchangeComboxTwo(i); });
  connect(sysNo, &QComboBox::activated, this, [this](int i) { OnCbnSelchangeSysNo(i); });
  connect(text, &QPlainTextEdit::textChanged, this, [this] { OnEnPrgDataChange(); });
  connect(name, &QLineEdit::textEdited, this, [this](const QString& t) { m_flow->SetProgramName(t); });
}

bool CKYR2ViewLogicMeasureWizardDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // A caller's project and core need nothing of the controller.
  const bool own = m_ports.project && m_ports.nc;
  // The controller is left out only if the caller supplied project, nc and core together. With any
  // of them missing, it is fetched and the adapters that depend on it can be made.
  CKYR2ViewLogicControlMng* controller = own && m_ports.core ? nullptr : &CKYR2ViewLogicControlMng::GetInstance();
  CKYR2ViewDataMng* dataMng = controller ? controller->GetDataMng() : nullptr;
  CKYR2ViewProjectData* project = dataMng && !own ? dataMng->GetProjectDataPointer(m_nProjectId) : nullptr;
  // Without a project and its system information there is nothing to bind, so it stops before the
  // flow is touched.
  if (!own && (!project || !project->GetNcSysInfo())) return false;
  Defaults& d = *m_defaults;
  d.prompter.parent = this;
  // Set before the bridge is used; RunSettingDialog hands the same prompter to the setting dialog.
  d.current = m_ports.prompter ? m_ports.prompter : &d.prompter;
  d.bridge.prompter = &d.current;
  d.run.parent = this;
  if (controller) d.core = std::make_unique<CoreIFMeasureFlowCore>(*controller);
  if (dataMng) d.templates = std::make_unique<DataMngMeasureTemplates>(*dataMng);
  // A project can only have come from the data manager, and that from the controller, so both
  // pointers are valid in this block.
  if (project) {
    d.maker = std::make_unique<MakerMeasureProgramSource>(dataMng, *project, *controller);
    d.project = std::make_unique<ProjectDataAdjustProject>(*project);
  }
  CMeasureWizardFlow::Binding b;
  b.projectId = m_nProjectId;
  // Project and nc are taken from the ports as a pair: if only one of them is set, both come from
  // the controller's project.
  b.nc = own ? m_ports.nc : project->GetNcSysInfo();
  b.project = own ? m_ports.project : d.project.get();
  b.core = m_ports.core ? m_ports.core : d.core.get();
  b.prompter = m_ports.measurePrompter ? m_ports.measurePrompter : &d.bridge;
  b.maker = m_ports.maker ? m_ports.maker : d.maker.get();
  b.run = m_ports.run ? m_ports.run : &d.run;
  b.shell = m_ports.shell ? m_ports.shell : &d.shell;
  b.templates = m_ports.templates ? m_ports.templates : d.templates.get();
  b.view = this;
  if (dataMng) {
    b.units = dataMng->GetUnitInfo();
    b.connectionType = dataMng->GetIniDataFile() ? dataMng->GetIniDataFile()->GetTypeValue() : QString();
    b.driveMotor = dataMng->GetDirverMotorData();
  } else {
    // Without a data manager both units are 0 and the connection type and motor data keep the
    // binding's initial values.
    b.units.InputUnit = b.units.DisplayUnit = 0;
  }
  b.systemType = project ? project->GetNCModel() : 0;
  m_flow->SetBinding(b);
  // The model moves controls from where the template puts them.
  for (const Place& p : kPlaces) {
    // Must happen before the flow's OnInitDialog, which may already move controls relative to
    // these values.
    CMeasureWizardModel::Control& c = Model().ControlOf(p.id);
    c.top = p.y;
    c.height = p.h;
  }
  Model().SetDialogHeight(kDialogHeight);
  // Text the flow puts into the program edit while it fills the wizard must not be reported back
  // as the user's typing.
  m_showing = true;
  const bool filled = m_flow->OnInitDialog();
  m_showing = false;
  if (!filled) return false;
  for (int id : {kItemList, kCurveList}) Item<CKYR2ListCtrl>(id)->SetHeaderMouseChange(0);
  Refresh();
  return true;
}

int CKYR2ViewLogicMeasureWizardDlg::DoModal() {
  OnInitDialog();
  // Mode 2 (or a refusal at start) ended the wizard before its loop.
  if (m_nEnded != 0) return m_nEnded;
  // The zero timer fires only once an event loop runs, so the caller's function meets the wizard
  // inside its modal loop. Tying it to this drops the call if the dialog is destroyed first.
  if (m_ports.shown) QTimer::singleShot(0, this, [this] { m_ports.shown(*this); });
  return CBaseDialog::DoModal();
}

void CKYR2ViewLogicMeasureWizardDlg::ShowList(CKYR2ListCtrl* list, CListCtrlModel& model) {
  if (!list) return;
  // Works on a copy: the column widths set below stay in the list and do not reach the wizard's
  // own model.
  list->Model() = model;
  // The name column takes its longest name, the value column the rest.
  const QFontMetrics metrics(list->font());
  CListCtrlModel& shown = list->Model();
  int names = shown.ColumnWidth(0);
  int values = 0;
  for (int row = 0; row < shown.RowCount(); ++row) {
    names = std::max(names, metrics.horizontalAdvance(shown.GetItemText(row, 0)) + kCellPadding);
    values = std::max(values, metrics.horizontalAdvance(shown.GetItemText(row, 1)) + kCellPadding);
  }
  shown.SetColumnWidth(0, names);
  // With a viewport of 400 and names taking 180, the values get at least 220. If the longest value
  // needs 260 they get 260, and the columns are then wider than the viewport.
  shown.SetColumnWidth(1, std::max(values, list->viewport()->width() - names));
  list->viewport()->update();
  // Old and new size are equal; the event is sent only to make the list run its resize handling
  // with the new column widths.
  QResizeEvent resize(list->size(), list->size());
  QCoreApplication::sendEvent(list, &resize);
}

// Applies the model's top, height, visibility and enabled state to each control in kPlaces.
void CKYR2ViewLogicMeasureWizardDlg::PlaceControls() {
  for (const Place& p : kPlaces) {
    QWidget* w = GetDlgItem(static_cast<unsigned int>(p.id));
    if (!w) continue;
    const CMeasureWizardModel::Control& c = Model().ControlOf(p.id);
    // The defaults button keeps the measure button's line.
    const int top = p.id == kDefaultButton ? Model().ControlOf(kMeasureButton).top : c.top;
    // A height of 0 in the model means none was set, and the table's height is used instead.
    w->setGeometry(p.x, top, p.w, c.height > 0 ? c.height : p.h);
    w->setVisible(c.visible);
    w->setEnabled(c.enabled);
  }
  // The window has a fixed size, so it grows or shrinks only when the model's height is applied
  // here.
  setFixedSize(kDialogWidth, Model().DialogHeight());
}

// Copies the whole state of model and flow to the controls. Handlers call it after changing the
// model, since one choice can alter lists, texts and positions elsewhere.
void CKYR2ViewLogicMeasureWizardDlg::Refresh() {
  m_showing = true;
  PlaceControls();
  CMeasureWizardModel& m = Model();
  for (const auto& [id, combo] : {std::pair{kAxisCombo1, &m.AxisCombo1()}, std::pair{kAxisCombo2, &m.AxisCombo2()},
                                  std::pair{kSysNoCombo, &m_flow->SysNoCombo()}}) {
    auto* box = Item<QComboBox>(id);
    // The entries are compared first so that an unchanged combo is not cleared and filled again.
    if (QStringList(combo->entries) != [&] {
          QStringList shown;
          for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
          return shown;
        }()) {
      box->clear();
      box->addItems(combo->entries);
    }
    box->setCurrentIndex(combo->selected);
  }
  Item<QLabel>(kHelpText)->setText(m_flow->HelpText());
  // The text ends in a line break, which would only add an empty line.
  QString condition = m_flow->SamplingConditionText();
  if (condition.endsWith(u'\n')) condition.chop(1);
  Item<QLabel>(kConditionText)->setText(condition);
  Item<QLineEdit>(kProgramName)->setText(m_flow->ProgramName());
  // The edit shows line ends as "\n"; the program keeps the NC's CR LF.
  auto* text = Item<QPlainTextEdit>(kProgramText);
  const QString shown = QString(m.ProgramText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // setPlainText moves the cursor to the start and clears the undo history, so it is skipped when
  // the text is the same. Without this test, a refresh would disturb someone typing in the
  // program.
  if (text->toPlainText() != shown) text->setPlainText(shown);
  Item<QCheckBox>(kUseProgram)->setChecked(m.ControlOf(kUseProgram).checked);
  Item<QRadioButton>(kSPStop)->setChecked(m.ControlOf(kSPStop).checked);
  Item<QRadioButton>(kSPWhirl)->setChecked(m.ControlOf(kSPWhirl).checked);
  ShowList(Item<CKYR2ListCtrl>(kItemList), m.ItemList());
  ShowList(Item<CKYR2ListCtrl>(kCurveList), m.CurveList());
  m_showing = false;
}

// Called by the flow through its view. Showing always refreshes, even if the window was already
// visible, so it also serves as a plain update request.
void CKYR2ViewLogicMeasureWizardDlg::ShowWizard(bool show) {
  if (show) {
    if (isHidden()) this->show();
    Refresh();
  } else {
    hide();
  }
}

void CKYR2ViewLogicMeasureWizardDlg::FocusControl(int id) {
  if (QWidget* w = GetDlgItem(static_cast<unsigned int>(id))) w->setFocus();
}

// Before the modal loop runs there is nothing to end, so the result is kept in m_nEnded, and
// DoModal returns it without opening the window. A value of 0 there means the wizard was not
// ended.
void CKYR2ViewLogicMeasureWizardDlg::EndWizard(int result) {
  if (IsModalLoopRunning()) {
    EndDialog(result);
  } else {
    m_nEnded = result;
  }
}

// Returns 1 if the settings were confirmed and 0 if they were cancelled or the flow has no node.
// The core and the node adapter are locals declared before the dialog, so they outlive it.
int CKYR2ViewLogicMeasureWizardDlg::RunSettingDialog(const MeasureSettingHandover& handover) {
  CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
  CoreIFSamplingCore core(controller);
  CKYR2ViewOneTimeAdjustData* node = m_flow->Node();
  if (!node) return 0;
  NodeSamplingNode samplingNode(*node);
  // This window is the opener, so the dialog's WM_SETTING_PARAM arrives at the receiver here while
  // DoModal below is still running.
  CKYR2ViewLogicMeasureSettingDlg dialog(core, *m_defaults->current, GetWindowId(), this);
  adjustmng::CMeasureSettingModel& model = dialog.Model();
  // The model's inputs must all be set before DoModal, because the dialog's OnInitDialog starts
  // the model and shows its state.
  model.m_nMeasureKind = handover.kind;
  model.m_nTapType = handover.tapType;
  model.m_pMeasureData = node->GetAdjMeasureCommonInfoPtr();
  model.m_pNcSysInfo = m_ports.nc ? m_ports.nc : controller.GetDataMng()->GetProjectNCSysInfo(m_nProjectId);
  model.m_bWatchParams = handover.watchChanged;
  model.m_pProject = m_ports.project ? m_ports.project : m_defaults->project.get();
  model.m_pNode = &samplingNode;
  // An empty second axis gives a list of one entry rather than a blank second one.
  model.m_strAxisTexts = handover.axis2.isEmpty() ? QStringList{handover.axis1} : QStringList{handover.axis1, handover.axis2};
  model.m_bDSeriesAxis = handover.isZK5D;
  model.m_bSettingsTakenOver = handover.settingsTaken;
  return dialog.DoModal() == IDOK ? 1 : 0;
}

void CKYR2ViewLogicMeasureWizardDlg::OnListEdited(int listId, int cell, const QString& text) {
  // OnListSetValue is given only a cell, so the model has to know first which list that cell
  // belongs to.
  Model().SetCurrentList(listId);
  Model().OnListSetValue(cell, text);
  Refresh();
}

// Does not close the window itself; the flow is asked, and closing comes through EndWizard.
void CKYR2ViewLogicMeasureWizardDlg::OnCancel() { m_flow->OnCancel(); }

bool CKYR2ViewLogicMeasureWizardDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int id : {kItemList, kCurveList}) {
      QWidget* list = GetDlgItem(static_cast<unsigned int>(id));
      // A press usually lands on a child of the list, such as its viewport, so ancestors are
      // tested as well. The event is only noted here and still goes on to the list.
      if (auto* w = qobject_cast<QWidget*>(target); list && w && (w == list || list->isAncestorOf(w)))
        Model().SetCurrentList(id);
    }
  }
  // Space on the measure button measures, as Enter would.
  if (event->type() == QEvent::KeyPress && target == GetDlgItem(kMeasureButton) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    // Returning true keeps the key press from the button. Otherwise its own click on releasing
    // Space would start a second measurement.
    OnBnClickedBtnMeasure();
    return true;
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}

void CKYR2ViewLogicMeasureWizardDlg::OnBnClickedCheckNotUse() {
  // The model does not see the widget, so the new check state is copied over before its handler
  // runs. Refresh then sets the box from the model, which may have decided otherwise.
  Model().ControlOf(kUseProgram).checked = Item<QCheckBox>(kUseProgram)->isChecked();
  Model().OnBnClickedCheckNotUse();
  Refresh();
}
// The handlers that go straight to the flow do not refresh here; the flow can ask for it with
// ShowWizard(true).
void CKYR2ViewLogicMeasureWizardDlg::OnBnClickedBtnSetting() { m_flow->OnBnClickedBtnSetting(); }
void CKYR2ViewLogicMeasureWizardDlg::OnBnClickedBtnMeasure() { m_flow->OnBnClickedBtnMeasure(); }
void CKYR2ViewLogicMeasureWizardDlg::OnBnClickedCreatePrg() { m_flow->OnBnClickedCreatePrg(); }
void CKYR2ViewLogicMeasureWizardDlg::OnBnClickedWriteNCPrg() { m_flow->OnBnClickedWriteNCPrg(); }
void CKYR2ViewLogicMeasureWizardDlg::OnBtnClickedSPWhirl() {
  // The model's two flags are independent of each other, unlike the radio buttons, so both are set
  // by hand. Refresh writes both back to the buttons.
  Model().ControlOf(kSPWhirl).checked = true;
  Model().ControlOf(kSPStop).checked = false;
  Model().OnBtnClickedSPWhirl();
  Refresh();
}
void CKYR2ViewLogicMeasureWizardDlg::OnBtnClickedSPStop() {
  Model().ControlOf(kSPStop).checked = true;
  Model().ControlOf(kSPWhirl).checked = false;
  Model().OnBtnClickedSPStop();
  Refresh();
}
void CKYR2ViewLogicMeasureWizardDlg::OnSetDefault() { m_flow->OnSetDefault(); }
void CKYR2ViewLogicMeasureWizardDlg::OnCbnSelchangeComboxOne(int index) {
  Model().OnCbnSelchangeComboxOne(index);
  Refresh();
}
void CKYR2ViewLogicMeasureWizardDlg::OnCbnSelchangeComboxTwo(int index) {
  Model().OnCbnSelchangeComboxTwo(index);
  Refresh();
}
void CKYR2ViewLogicMeasureWizardDlg::OnCbnSelchangeSysNo(int index) { m_flow->OnCbnSelchangeSysNo(index); }
// Skips changes made by Refresh or by the flow's start. The edit ends lines with "\n" and the
// program with CR LF, so "G01\nM30" is passed on as "G01\r\nM30", the reverse of what Refresh
// does.
void CKYR2ViewLogicMeasureWizardDlg::OnEnPrgDataChange() {
  if (m_showing) return;
  m_flow->OnEnPrgDataChange(Item<QPlainTextEdit>(kProgramText)->toPlainText().replace(u'\n', QStringLiteral("\r\n")));
}
// Reached by message from the setting dialog while RunSettingDialog is still waiting for it to
// close.
void CKYR2ViewLogicMeasureWizardDlg::OnSettingParam(int watchChanged) { m_flow->OnSettingParam(watchChanged); }

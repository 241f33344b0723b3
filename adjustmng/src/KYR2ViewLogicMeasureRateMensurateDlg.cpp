/*
 * Drives the frequency response dialog: it binds the ports, creates the model and passes button
 * clicks and axis choices on to it. The model calls back to hide, show or close the dialog.
 * DoModal runs an event loop of its own, which CloseDialog ends with the result to return. Ports
 * from the caller must be set before DoModal, because OnInitDialog fills the empty ones with
 * defaults and builds the model from them.
 */
#include "KYR2ViewLogicMeasureRateMensurateDlg.h"

#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include "FrequencyResponseBindings.h"
#include "FrequencyResponseRunDialog.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicAdjustWizardMng.h"
#include "KYR2ViewLogicControlMng.h"

// The parts bound for the ports the caller left empty.
struct CKYR2ViewLogicMeasureRateMensurateDlg::Defaults {
  std::unique_ptr<adjustmng::CoreIFFrequencyResponseCore> core;
  std::unique_ptr<adjustmng::ProjectDataFrequencyResponseProject> project;
  adjustmng::MainFrameFrequencyResponseShell shell;
  CMeasureSamplingDlgFrequencyRun run;
};

// Each control is looked up by its id and wired only if it exists with the expected type, so a
// missing one leaves the others working.
CKYR2ViewLogicMeasureRateMensurateDlg::CKYR2ViewLogicMeasureRateMensurateDlg(int projectId, QWidget* parent)
    : CBaseDialog(16466, parent), m_dlgShake(nullptr), m_nProjectID(projectId),
      m_defaults(std::make_unique<Defaults>()) {
  if (auto* setting = qobject_cast<QPushButton*>(GetDlgItem(13063)))
    connect(setting, &QPushButton::clicked, this, [this] { OnBtnClickedSetting(); });
  if (auto* measure = qobject_cast<QPushButton*>(GetDlgItem(13064)))
    connect(measure, &QPushButton::clicked, this, [this] { OnBnClickedBtnMeasure(); });
  if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(2)))
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  // The user's choice only, as the selection-change notice of a combo box.
  if (QComboBox* axes = AxisCombo()) connect(axes, &QComboBox::activated, this, [this] { OnSelectAxisChanged(); });
}

// The model goes first: its end closes the engine's function file.
CKYR2ViewLogicMeasureRateMensurateDlg::~CKYR2ViewLogicMeasureRateMensurateDlg() { m_model.reset(); }

void CKYR2ViewLogicMeasureRateMensurateDlg::SetPorts(const FrequencyResponseDialogPorts& ports) { m_ports = ports; }

QComboBox* CKYR2ViewLogicMeasureRateMensurateDlg::AxisCombo() const {
  return qobject_cast<QComboBox*>(GetDlgItem(13062));
}

// Ports set by the caller are kept. The controller is fetched only when the core or the project is
// missing, and a default that has been bound counts as set on the next call, so it is not built
// twice.
void CKYR2ViewLogicMeasureRateMensurateDlg::BindDefaults() {
  if (!m_ports.core || !m_ports.project) {
    CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
    if (!m_ports.core) {
      m_defaults->core = std::make_unique<adjustmng::CoreIFFrequencyResponseCore>(controller);
      m_ports.core = m_defaults->core.get();
    }
    CKYR2ViewDataMng* dataMng = controller.GetDataMng();
    CKYR2ViewProjectData* project = dataMng ? dataMng->GetProjectDataPointer(m_nProjectID) : nullptr;
    // The project port stays null when there is no data manager or it returns no project for
    // m_nProjectID; the model then receives that null.
    if (!m_ports.project && project) {
      m_defaults->project = std::make_unique<adjustmng::ProjectDataFrequencyResponseProject>(*project);
      m_ports.project = m_defaults->project.get();
    }
  }
  if (!m_ports.shell) m_ports.shell = &m_defaults->shell;
  if (!m_ports.run) m_ports.run = &m_defaults->run;
  if (!m_ports.prompter) {
    // The prompter uses this dialog both as the receiver of its messages and as the parent of its
    // boxes.
    m_ownPrompter = std::make_unique<CRoutedAdjustPrompter>(GetWindowId(), this, this);
    m_ports.prompter = m_ownPrompter.get();
  }
}

bool CKYR2ViewLogicMeasureRateMensurateDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  BindDefaults();
  m_dlgShake.SetPrompter(m_ports.prompter);
  // The model copies nothing from m_defaults here but takes the port pointers, so BindDefaults has
  // to run first and the parts it made must outlive the model.
  m_model = std::make_unique<adjustmng::CFrequencyResponseModel>(
      m_nProjectID, adjustmng::FrequencyResponsePorts{m_ports.core, m_ports.project, m_ports.shell, m_ports.run,
                                                      m_ports.prompter, this});
  const bool ready = m_model->OnInitDialog();
  if (QComboBox* axes = AxisCombo()) {
    // Blocks the combo box's signals to the end of this scope, so clearing and refilling the list
    // is not reported as a change.
    const QSignalBlocker quiet(axes);
    axes->clear();
    for (const adjustmng::FrequencyResponseAxisItem& item : m_model->AxisItems()) axes->addItem(item.Text, item.Data);
    axes->setCurrentIndex(m_model->CurSel());
  }
  return ready;
}

int CKYR2ViewLogicMeasureRateMensurateDlg::DoModal() {
  OnInitDialog();
  // A loop of its own: the dialog hides while the run dialog is up, and a
  // hidden QDialog would leave exec().
  setWindowModality(Qt::ApplicationModal);
  // Preset so that a loop which ends without CloseDialog reports a cancel.
  m_result = IDCANCEL;
  QEventLoop loop;
  // m_loop is set only while exec runs. CloseDialog tests it, so a close outside the loop stores
  // its result and hides without touching a dead loop.
  m_loop = &loop;
  show();
  // Fires from within loop.exec, so the hook meets a visible dialog and may close it.
  if (m_ports.shown) QTimer::singleShot(0, this, [this] { m_ports.shown(*this); });
  loop.exec();
  m_loop = nullptr;
  hide();
  return m_result;
}

// Only the visibility changes here: the local loop keeps running, so DoModal does not return while
// the dialog is hidden.
void CKYR2ViewLogicMeasureRateMensurateDlg::HideDialog() { hide(); }
void CKYR2ViewLogicMeasureRateMensurateDlg::ShowDialog() { show(); }

void CKYR2ViewLogicMeasureRateMensurateDlg::CloseDialog(int result) {
  // Stored before the quit, because DoModal returns m_result once exec comes back.
  m_result = result;
  setResult(result);
  hide();
  if (m_loop) m_loop->quit();
}

// Cancelling is left to the model; the dialog does not close itself here.
void CKYR2ViewLogicMeasureRateMensurateDlg::OnCancel() {
  if (m_model) m_model->OnCancel();
}

bool CKYR2ViewLogicMeasureRateMensurateDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  return CBaseDialog::PreTranslateMessage(target, event);
}

void CKYR2ViewLogicMeasureRateMensurateDlg::OnBtnClickedSetting() {
  if (!m_model) return;
  // The inputs are read from the model at each click, so a reopened settings dialog starts from
  // the level and value the model holds by then.
  m_dlgShake.SetInputs(m_model->FRSInfo(), m_model->ShakeLevel(), m_model->ShakeValue());
  m_dlgShake.SetDriver(m_ports.shakeShown);
  m_dlgShake.DoModal();
  if (QWidget* setting = GetDlgItem(13063)) setting->setFocus();
}

// This and the forwarding methods below answer false or 0, or do nothing, while no model exists,
// which is the case until OnInitDialog has run.
bool CKYR2ViewLogicMeasureRateMensurateDlg::SaveCurSelSysAxis() { return m_model && m_model->SaveCurSelSysAxis(); }

void CKYR2ViewLogicMeasureRateMensurateDlg::OnBnClickedBtnMeasure() {
  if (m_model) m_model->OnBnClickedBtnMeasure();
}

bool CKYR2ViewLogicMeasureRateMensurateDlg::OnSamplingOK() { return m_model && m_model->OnSamplingOK(); }

void CKYR2ViewLogicMeasureRateMensurateDlg::ShowCurveParams(const QString& name, int kind, int nodeId) {
  if (m_model) m_model->ShowCurveParams(name, kind, nodeId);
}

void CKYR2ViewLogicMeasureRateMensurateDlg::OnShowErrorMessage(unsigned long code) {
  if (m_model) m_model->OnShowErrorMessage(static_cast<std::uint32_t>(code));
}

// Without a model it returns false and leaves single unchanged, so the caller should read single
// only after true.
bool CKYR2ViewLogicMeasureRateMensurateDlg::IsSingleSystem(int& single) const {
  return m_model && m_model->IsSingleSystem(single);
}

bool CKYR2ViewLogicMeasureRateMensurateDlg::GetFrsShakeInfo() { return m_model && m_model->GetFrsShakeInfo(); }

void CKYR2ViewLogicMeasureRateMensurateDlg::OnSelectAxisChanged() {
  // currentIndex is -1 when the combo box has no selection, and the model is given that value as
  // it is.
  if (m_model && AxisCombo()) m_model->OnSelectAxisChanged(AxisCombo()->currentIndex());
}

int CKYR2ViewLogicMeasureRateMensurateDlg::IsShakeLevelChanged() const {
  return m_model ? m_model->IsShakeLevelChanged() : 0;
}

// Selects an axis from code as a user would. The whole text must match, including case. If it is
// the second entry, findText gives 1 and the model is told index 1; an unknown text or a missing
// combo box gives -1 and changes nothing.
bool CKYR2ViewLogicMeasureRateMensurateDlg::SelectAxis(const QString& text) {
  QComboBox* axes = AxisCombo();
  const int index = axes ? axes->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
  if (index < 0) return false;
  axes->setCurrentIndex(index);
  // Called by hand because setCurrentIndex does not emit activated, the signal the constructor
  // connected.
  OnSelectAxisChanged();
  return true;
}

#pragma once
// The frequency-response measurement dialog (template 16466): the axis
// list (combo 13062), the shake setting (13063, the embedded shake-level
// dialog) and Measure (13064), which runs the measurement through the run
// dialog and stores the result as a kind 3 node of the project. The logic is
// CFrequencyResponseModel's; this class binds it to the controller, the
// project, the main window and the run dialog, unless ports are given.

#include <functional>
#include <memory>

#include "FrequencyResponseModel.h"
#include "KYR2ViewLogicMeasureRateMensurateShakeDlg.h"
#include "lang/BaseDialog.h"

class QComboBox;
class QEventLoop;
class CKYR2ViewLogicMeasureRateMensurateDlg;

// What the dialog talks to; every null member takes the default: the
// controller's core interface and data manager, the main window, the run
// dialog and message boxes of the dialog's own.
struct FrequencyResponseDialogPorts {
  adjustmng::IFrequencyResponseCore* core = nullptr;
  adjustmng::IFrequencyResponseProject* project = nullptr;
  adjustmng::IFrequencyResponseShell* shell = nullptr;
  adjustmng::IFrequencyResponseRun* run = nullptr;
  IAdjustPrompter* prompter = nullptr;
  // The window is up (GUI thread); a driver may press its buttons.
  std::function<void(CKYR2ViewLogicMeasureRateMensurateDlg&)> shown;
  // The same for the shake-level dialog.
  std::function<void(CKYR2ViewLogicMeasureRateMensurateShakeDlg&)> shakeShown;
};

class CKYR2ViewLogicMeasureRateMensurateDlg : public CBaseDialog, private adjustmng::IFrequencyResponseView {
  Q_OBJECT

 public:
  explicit CKYR2ViewLogicMeasureRateMensurateDlg(int projectId, QWidget* parent = nullptr);
  // Closes the engine's function file when a core interface was taken.
  ~CKYR2ViewLogicMeasureRateMensurateDlg() override;

  void SetPorts(const FrequencyResponseDialogPorts& ports);

  // Runs the dialog modally; IDOK when a node was stored, IDCANCEL after
  // Cancel. The dialog stays modal while it is hidden for the run.
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override {}  // Enter does not close the dialog
  void OnCancel() override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  void OnBtnClickedSetting();
  bool SaveCurSelSysAxis();
  void OnBnClickedBtnMeasure();
  bool OnSamplingOK();
  void ShowCurveParams(const QString& name, int kind, int nodeId);
  void OnShowErrorMessage(unsigned long code);
  bool IsSingleSystem(int& single) const;
  bool GetFrsShakeInfo();
  void OnSelectAxisChanged();
  int IsShakeLevelChanged() const;

  adjustmng::CFrequencyResponseModel* Model() const { return m_model.get(); }
  QComboBox* AxisCombo() const;
  // Selects the item of exactly this text and runs the selection change;
  // false when no item has it.
  bool SelectAxis(const QString& text);

  CKYR2ViewLogicMeasureRateMensurateShakeDlg m_dlgShake;

 private:
  void HideDialog() override;
  void ShowDialog() override;
  void CloseDialog(int result) override;
  void BindDefaults();

  int m_nProjectID;
  FrequencyResponseDialogPorts m_ports;
  struct Defaults;
  std::unique_ptr<Defaults> m_defaults;
  std::unique_ptr<adjustmng::CFrequencyResponseModel> m_model;
  std::unique_ptr<IAdjustPrompter> m_ownPrompter;
  QEventLoop* m_loop = nullptr;
  int m_result = IDCANCEL;
};

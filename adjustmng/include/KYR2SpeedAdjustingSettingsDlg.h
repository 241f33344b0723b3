#pragma once
// The velocity-loop settings dialog: a tab control (16324) with four
// pages, the observer choice, the vibration level, the precision level and
// the axis's starting VGN1 and VGN1 upper limit. It works on the wizard's
// settings record; its OK (ApplyVgnSettings) checks the limits, sends the
// new upper limit and stores the choices, only when it closes.

#include <functional>

#include "VgnPagesModel.h"
#include "lang/BaseDialog.h"

class QLineEdit;
class QRadioButton;
class QTabBar;

// One tab page: a white child of the tab control; Enter and Esc do nothing.
class CKYR2SpeedAdjustingSettingsPage : public CBaseDialog {
  Q_OBJECT
 public:
  CKYR2SpeedAdjustingSettingsPage(unsigned int templateId, QWidget* parent);
  void OnOK() override {}
  void OnCancel() override {}
  QRadioButton* AddRadio(unsigned int id, const QString& text, int y);
};

class CKYR2SpeedAdjustingSettingsObserverDlg : public CKYR2SpeedAdjustingSettingsPage {
  Q_OBJECT
 public:
  explicit CKYR2SpeedAdjustingSettingsObserverDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int m_nObserver = 0;
};

class CKYR2SpeedAdjustingSettingsShakeDlg : public CKYR2SpeedAdjustingSettingsPage {
  Q_OBJECT
 public:
  explicit CKYR2SpeedAdjustingSettingsShakeDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnBnClickedShakeLevel0() { m_nShakeLevel = 0; }
  void OnBnClickedShakeLevel1() { m_nShakeLevel = 1; }
  void OnBnClickedShakeLevel2() { m_nShakeLevel = 2; }
  int m_nShakeLevel = 0;
};

class CKYR2SpeedAdjustingSettingsPrecisionDlg : public CKYR2SpeedAdjustingSettingsPage {
  Q_OBJECT
 public:
  explicit CKYR2SpeedAdjustingSettingsPrecisionDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int m_nPrecision = 0;
};

class CKYR2SpeedAdjustingSettingsVGNDlg : public CKYR2SpeedAdjustingSettingsPage {
  Q_OBJECT
 public:
  explicit CKYR2SpeedAdjustingSettingsVGNDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void ShowLimitValues(int startVgn1, int upLimit, int readVgn1);
  // The edits' texts as they stand.
  QString StartText() const;
  QString LimitText() const;
  void SetTexts(const QString& start, const QString& limit);
  int m_nStartVGN1 = 0;
  int m_nReadVGN1 = -1;
  int m_nVGN1UpLimit = -1;
};

class CKYR2SpeedAdjustingSettingsDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2SpeedAdjustingSettingsDlg(QWidget* parent = nullptr);
  ~CKYR2SpeedAdjustingSettingsDlg() override;
  static const char* GetThisClass() { return "CKYR2SpeedAdjustingSettingsDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }

  void SetCore(IAdjustCore* core) { m_pCoreIF = core; }
  // Message boxes of the dialog (the string number); null shows a box.
  void SetPrompter(IAdjustPrompter* prompter) { m_prompter = prompter; }
  // Called once the dialog is up, in its modal loop (the shell's words and
  // the tests); the dialog stays up until it is closed.
  void SetDriver(std::function<void(CKYR2SpeedAdjustingSettingsDlg&)> driver) { m_driver = std::move(driver); }

  int DoModal() override;
  bool OnInitDialog() override;
  void InitTabs();
  void OnTcnSelchangeTab();
  void OnBnClickedOk();
  // Chooses a tab as a click on it does.
  void SelectTab(int index);
  // A control of the dialog or of its pages by id; null for none.
  QWidget* Control(unsigned int id) const;
  QTabBar* Tabs() const { return m_tabSettings; }

  CKYR2SpeedAdjustingSettingsObserverDlg m_dlgObserver;
  CKYR2SpeedAdjustingSettingsShakeDlg m_dlgShake;
  CKYR2SpeedAdjustingSettingsPrecisionDlg m_dlgPrecision;
  CKYR2SpeedAdjustingSettingsVGNDlg m_dlgVGN;
  _stVGNSettings* m_pVGNSettings = nullptr;
  int m_nSystemNo = 0;
  int m_nAxisNo = 0;

 private:
  QTabBar* m_tabSettings = nullptr;
  IAdjustCore* m_pCoreIF = nullptr;
  IAdjustPrompter* m_prompter = nullptr;
  std::function<void(CKYR2SpeedAdjustingSettingsDlg&)> m_driver;
};

#pragma once
// The options dialog's pages, each a child dialog shown in its page area:
// start-up (14026), curve information (14028), log settings (19015). Each
// shows its values from the dialog's logic and takes them back before OK
// saves. Enter inside a page does nothing; Esc closes the options dialog.

#include "ConfigOptions.h"
#include "lang/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CConfigOptionPage : public CBaseDialog {
 public:
  CConfigOptionPage(unsigned int nIDTemplate, QWidget* parent);
  // The values shown by the controls go back into the page's values.
  virtual void TakeValues() = 0;
  void OnOK() override {}
  // WM_CLOSE to the options dialog.
  void OnCancel() override;
};

class CZWConfigOptionStartPage : public CConfigOptionPage {
 public:
  static constexpr unsigned int kTemplate = 14026;
  static constexpr unsigned int kShowWizard = 14017;
  CZWConfigOptionStartPage(mainapp::StartPageValues* values, QWidget* parent);
  void TakeValues() override;

 private:
  mainapp::StartPageValues* m_values;
  QCheckBox* m_showWizard;
};

class CKYR2ConfigOptionShowCurveInfoDlg : public CConfigOptionPage {
 public:
  static constexpr unsigned int kTemplate = 14028;
  static constexpr unsigned int kDetail0 = 14013;
  static constexpr unsigned int kDetail1 = 14014;
  static constexpr unsigned int kInputUnit = 1179;
  static constexpr unsigned int kDisplayUnit = 1178;
  CKYR2ConfigOptionShowCurveInfoDlg(mainapp::CurveInfoPageValues* values, QWidget* parent);
  void TakeValues() override;

 private:
  mainapp::CurveInfoPageValues* m_values;
  QCheckBox* m_detail[2];
  QComboBox* m_inputUnit;
  QComboBox* m_displayUnit;
};

class CKYR2ConfigOptionSettingLogInfoDlg : public CConfigOptionPage {
 public:
  static constexpr unsigned int kTemplate = 19015;
  static constexpr unsigned int kEngineLog = 1173;
  static constexpr unsigned int kFolder = 1168;
  static constexpr unsigned int kBrowse = 1172;
  CKYR2ConfigOptionSettingLogInfoDlg(mainapp::LogPageValues* values, QWidget* parent);
  void TakeValues() override;
  // The folder browser on the current text; its choice becomes the text.
  void OnBrowse();

 private:
  void ShowValues();

  mainapp::LogPageValues* m_values;
  QCheckBox* m_engineLog;
  QLineEdit* m_folder;
};

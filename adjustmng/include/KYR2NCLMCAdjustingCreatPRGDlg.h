#pragma once
// The lost-motion test program dialog of one plane, embedded in the
// settings page: speeds, radius, whirl direction, work model, end value,
// the part system that runs the programs, programs 2 and 4 for editing,
// Create and Write. The values and rules are CLmcProgramModel's.

#include "LmcProgramModel.h"
#include "lang/BaseDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CKYR2NCLMCAdjustingCreatPRGDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2NCLMCAdjustingCreatPRGDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2NCLMCAdjustingCreatPRGDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}

  void Bind(adjustmng::CLmcProgramModel* model);
  // Model to controls, controls to model (before Create, Write or Start).
  void Show();
  void Store();

 private:
  adjustmng::CLmcProgramModel* m_model = nullptr;
  QLabel* m_labels[3] = {};
  QLineEdit* m_edits[3] = {};  // upper 13114, lower 13115, radius 13112
  QComboBox* m_whirl = nullptr;
  QComboBox* m_workModel = nullptr;
  QLineEdit* m_end = nullptr;
  QLineEdit* m_title2 = nullptr;
  QLineEdit* m_title4 = nullptr;
  QPlainTextEdit* m_text2 = nullptr;
  QPlainTextEdit* m_text4 = nullptr;
  QComboBox* m_systems = nullptr;
  QLabel* m_systemLabel = nullptr;
  QPushButton* m_create = nullptr;
  QPushButton* m_write = nullptr;
};

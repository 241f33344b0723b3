#pragma once
// The small modal dialog that shows while the manager reads the project's
// data on a worker: its one text, and no way for the user to close it
// (Escape and Alt+F4 are swallowed); the worker's latch ends it.

#include "lang/BaseDialog.h"

class QLabel;

class CKYR2ViewLogicAdjustWizardInitDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2ViewLogicAdjustWizardInitDlg(QWidget* parent);
  CKYR2ViewLogicAdjustWizardInitDlg();
  ~CKYR2ViewLogicAdjustWizardInitDlg() override;
  static const char* GetThisClass() { return "CKYR2ViewLogicAdjustWizardInitDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  static const char* GetThisMessageMap() { return "CBaseDialog"; }
  bool OnInitDialog() override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  void OnCancel() override {}
  // Ends the modal loop (the worker is done).
  void Finish();

 private:
  QLabel* m_text = nullptr;
};

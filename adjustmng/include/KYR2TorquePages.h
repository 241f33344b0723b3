#pragma once
// The torque check's two wizard pages: the program page of step 720 and
// the confirmation page of step 740. Both only present fixed defaults
// (TorquePagesModel.h), written again at every showing.

#include "lang/BaseDialog.h"

class CKYR2TorqueAdjustCreatPRGDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2TorqueAdjustCreatPRGDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2TorqueAdjustCreatPRGDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void SetDefaultValues();
  // Button 13451 does nothing.
  void OnBnClickedInert() {}
};

class CKYR2TorqueConfirmDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2TorqueConfirmDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2TorqueConfirmDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}
  void SetDefaultValues();
};

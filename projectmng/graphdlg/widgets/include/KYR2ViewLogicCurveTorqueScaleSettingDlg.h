/*
 * Declares a modal-style dialog whose opener sets the node and container pointers before it runs.
 * Apply and OK share CheckAndSaveData, and CollectFacts hands over the surroundings as one
 * torquescale::Facts value.
 */
#pragma once
// The torque scale dialog (17893): one vertical (17897) and one horizontal
// (17899) division for every curve of the torque graph. Apply (17894) and
// OK (17896) check both first; Cancel (17895) stores nothing.

#include "graphdlg/TorqueScaleCheck.h"
#include "lang/BaseDialog.h"

class CKYR2CommoEdit;
class CKYR2ViewLogicGraphContainerDlg;
class CKYR2ViewOneTimeAdjustData;

class CKYR2ViewLogicCurveTorqueScaleSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17893;
  static constexpr unsigned int kApplyId = 17894;
  static constexpr unsigned int kCancelId = 17895;
  static constexpr unsigned int kOkId = 17896;
  static constexpr unsigned int kVertDivId = 17897;
  static constexpr unsigned int kHoriDivId = 17899;
  static constexpr int kCurveTypeTorque = 5;

  explicit CKYR2ViewLogicCurveTorqueScaleSettingDlg(QWidget* parent = nullptr);

  // Both pointers are null until set from outside, and the class declares no destructor that would
  // release them.
  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
  CKYR2ViewLogicGraphContainerDlg* m_pContainer = nullptr;

  bool OnInitDialog() override;
  // Empty so that the base class's default OK handling does not close the dialog; OnBnClickedOk is
  // the handler for that button.
  void OnOK() override {}
  void OnCancel() override { OnBnClickedCancel(); }
  int CheckAndSaveData();
  void OnBnClickedApply();
  void OnBnClickedOk();
  void OnBnClickedCancel();
  torquescale::Facts CollectFacts() const;

  CKYR2CommoEdit* VertEdit() const { return m_pVertEdit; }
  CKYR2CommoEdit* HoriEdit() const { return m_pHoriEdit; }

 private:
  CKYR2CommoEdit* m_pVertEdit = nullptr;
  CKYR2CommoEdit* m_pHoriEdit = nullptr;
};

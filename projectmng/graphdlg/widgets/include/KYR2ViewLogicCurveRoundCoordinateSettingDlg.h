#pragma once
// The circle scale dialog for one circle (17104): automatic scale (17040),
// radius compensation (17095) and automatic centre (17039), the protrusion
// (17037), the scale (17043) and the centre (17044, 17045). Apply (17038)
// and OK (17042) check the enabled entries first; Cancel (17041) stores
// nothing.

#include "CircleScaleDialogBase.h"

class CKYR2ViewLogicCurveRoundCoordinateSettingDlg : public CCircleScaleDialogBase {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17104;
  static constexpr unsigned int kApplyId = 17038;
  static constexpr unsigned int kCancelId = 17041;
  static constexpr unsigned int kOkId = 17042;

  explicit CKYR2ViewLogicCurveRoundCoordinateSettingDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int BackupUIData();
  void OnBnClickedScaleSettingApply();
  void OnBnClickedScaleSettingOk();

 protected:
  void OnApply() override { OnBnClickedScaleSettingApply(); }
  void OnOk() override { OnBnClickedScaleSettingOk(); }

 private:
  // Checks, stores when changed and tells the container; 0 when refused.
  int CheckAndStore();
};

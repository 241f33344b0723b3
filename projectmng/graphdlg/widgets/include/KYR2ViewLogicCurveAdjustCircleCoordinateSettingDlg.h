#pragma once
// The circle scale dialog for two circles (17109), the first and second
// curve of the circle set: automatic scale (17084), scale (17096), radius
// compensation (17095), and per circle the automatic centre (17091, 17087),
// the protrusion (17090, 17086) and the centre (17092/17093, 17088/17089).
// Apply (17083) and OK (17094) check the enabled entries and store when the
// written texts differ from the node's; Cancel (17085) stores nothing.

#include "CircleScaleDialogBase.h"

class CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg : public CCircleScaleDialogBase {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17109;
  static constexpr unsigned int kApplyId = 17083;
  static constexpr unsigned int kCancelId = 17085;
  static constexpr unsigned int kOkId = 17094;

  explicit CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void SetEditValueType();
  int BackupUIData();
  void OnBnClickedScaleSettingApply();
  void OnBnClickedScaleSettingOk();

 protected:
  void OnApply() override { OnBnClickedScaleSettingApply(); }
  void OnOk() override { OnBnClickedScaleSettingOk(); }

 private:
  int CheckAndStore();
};

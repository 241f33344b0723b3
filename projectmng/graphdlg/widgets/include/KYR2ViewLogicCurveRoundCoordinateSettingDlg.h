#pragma once
// The circle scale dialog for one circle (17104): automatic scale (17040),
// radius compensation (17095) and automatic centre (17039), the protrusion
// (17037), the scale (17043) and the centre (17044, 17045), and the radius
// and feed-speed list of the circle curves (17923). Apply (17038) and OK
// (17042) check the enabled entries first; Cancel (17041) stores nothing.

#include "CircleScaleDialogBase.h"
#include "graphdlg/RadiusSpeedList.h"

class CKYR2ViewLogicCurveRoundCoordinateSettingDlg : public CCircleScaleDialogBase {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17104;
  static constexpr unsigned int kApplyId = 17038;
  static constexpr unsigned int kCancelId = 17041;
  static constexpr unsigned int kOkId = 17042;
  static constexpr unsigned int kListButtonId = 17923;

  explicit CKYR2ViewLogicCurveRoundCoordinateSettingDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void InitUIData();
  int BackupUIData();
  void OnBnClickedScaleSettingApply();
  void OnBnClickedScaleSettingOk();
  void OnBnClickedScaleSettingAdiusAndSpeed();
  // Mode 1: the entries from each curve's input unit to the display unit,
  // mode 0 back; nothing without a main window that answers the units.
  void AdjustListData(int mode);

  // One entry per curve of the circle set: its feed speed and radius.
  QList<radiusspeed::Entry> m_arrRadiusSpeed;
  int m_nListChanged = 0;

 protected:
  void OnApply() override { OnBnClickedScaleSettingApply(); }
  void OnOk() override { OnBnClickedScaleSettingOk(); }

 private:
  // Checks, stores when changed and tells the container; 0 when refused.
  int CheckAndStore();
};

#pragma once
// The circle scale dialog for one circle (17104): automatic scale (17040),
// radius compensation (17095) and automatic centre (17039), the protrusion
// (17037), the scale (17043) and the centre (17044, 17045). Apply (17038)
// and OK (17042) check the enabled entries first; Cancel (17041) stores
// nothing.

#include "graphdlg/CircleScaleFields.h"
#include "lang/BaseDialog.h"

class QCheckBox;
class CKYR2CommoEdit;
class CKYR2ViewLogicGraphContainerDlg;
class CKYR2ViewOneTimeAdjustData;

class CKYR2ViewLogicCurveRoundCoordinateSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17104;
  static constexpr unsigned int kApplyId = 17038;
  static constexpr unsigned int kCancelId = 17041;
  static constexpr unsigned int kOkId = 17042;

  explicit CKYR2ViewLogicCurveRoundCoordinateSettingDlg(QWidget* parent = nullptr);

  // Returns 0 and keeps nothing for a null node.
  int SetOneTimeAdjustPoint(CKYR2ViewOneTimeAdjustData* node);
  void SetInitScale(double scale) { m_dInitScale = scale; }
  CKYR2ViewLogicGraphContainerDlg* m_pContainer = nullptr;

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { OnBnClickedCancel(); }
  void InitUIData();
  void UpdateUIState();
  int IsUIDataLegal();
  int IsUIDataChange();
  int BackupUIData();
  void OnBnClickedScaleSettingApply();
  void OnBnClickedScaleSettingOk();
  void OnBnClickedCancel();

  CKYR2CommoEdit* Edit(unsigned int control) const;
  QCheckBox* Check(unsigned int control) const;
  const circlescale::Fields& Shown() { ReadDialogData(); return m_fields; }

 private:
  void ReadDialogData();
  void ShowFields();
  // Checks, stores when changed and tells the container; 0 when refused.
  int CheckAndStore();

  circlescale::Fields m_fields;
  double m_dInitScale = -1;
  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
  QCheckBox* m_pAutoScale = nullptr;
  QCheckBox* m_pRadiusComp = nullptr;
  QCheckBox* m_pAutoCenter = nullptr;
  CKYR2CommoEdit* m_pProtrusion = nullptr;
  CKYR2CommoEdit* m_pScale = nullptr;
  CKYR2CommoEdit* m_pCentreX = nullptr;
  CKYR2CommoEdit* m_pCentreY = nullptr;
};

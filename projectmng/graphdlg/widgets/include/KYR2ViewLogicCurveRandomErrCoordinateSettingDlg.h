#pragma once
// The scale dialog of the arbitrary path's error view (17851): automatic
// scaling (17856) or a fixed error value per division (17855). Apply
// (17852) stores and redraws; OK (17853) applies and closes, also after a
// refused entry; Cancel (17854) stores nothing.

#include "lang/BaseDialog.h"

class QCheckBox;
class CKYR2CommoEdit;
class CKYR2ViewLogicGraphContainerDlg;
class CKYR2ViewOneTimeAdjustData;

class CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17851;
  static constexpr unsigned int kApplyId = 17852;
  static constexpr unsigned int kOkId = 17853;
  static constexpr unsigned int kCancelId = 17854;
  static constexpr unsigned int kValueId = 17855;
  static constexpr unsigned int kAutoScaleId = 17856;

  explicit CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg(QWidget* parent = nullptr);

  // Returns 0 and keeps nothing when either is null.
  int SetOneAdjustPoint(CKYR2ViewOneTimeAdjustData* node, CKYR2ViewLogicGraphContainerDlg* container);
  void SetInitScale(double scale) { m_dInitScale = scale; }

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { OnBnClickedCoordinateSettingCancel(); }
  void InitUIData();
  int IsUIDataChange();
  int CheckUIDataValid();
  int SaveUIData();
  void ResumeUIData(unsigned int control);
  void OnBnClickedCoordinateSettingAutoScale();
  void OnBnClickedCoordinateSettingApply();
  void OnBnClickedCoordinateSettingOk();
  void OnBnClickedCoordinateSettingCancel();

  QCheckBox* AutoCheck() const { return m_pAutoScale; }
  CKYR2CommoEdit* ValueEdit() const { return m_pValue; }

 private:
  QCheckBox* m_pAutoScale = nullptr;
  CKYR2CommoEdit* m_pValue = nullptr;
  CKYR2ViewLogicGraphContainerDlg* m_pContainer = nullptr;
  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
  double m_dInitScale = 0;
};

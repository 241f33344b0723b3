#pragma once
// The scale dialog of the arbitrary path's track view (17103): the visible
// X and Y ranges (17022-17025) and whether X and Y share one division
// (17502, with the divisions 17503 and 17504). Leaving an edit checks it;
// Apply (17018) checks all six first and stores; OK (17020) applies and
// closes; Cancel (17019) stores nothing; Esc does nothing.

#include "graphdlg/TrackScaleFields.h"
#include "lang/BaseDialog.h"

class QCheckBox;
class CKYR2CommoEdit;
class CKYR2ViewLogicGraphContainerDlg;
class CKYR2ViewOneTimeAdjustData;

class CKYR2ViewLogicCurveRandomCoordinateSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17103;
  static constexpr unsigned int kApplyId = 17018;
  static constexpr unsigned int kCancelId = 17019;
  static constexpr unsigned int kOkId = 17020;
  static constexpr unsigned int kSameDivId = 17502;
  // The edits in the order of trackscale::Field.
  static constexpr unsigned int kEditIds[6] = {17022, 17023, 17024, 17025, 17503, 17504};

  explicit CKYR2ViewLogicCurveRandomCoordinateSettingDlg(QWidget* parent = nullptr);

  // Returns 0 and keeps nothing when either is null.
  int SetOneAdjustPoint(CKYR2ViewOneTimeAdjustData* node, CKYR2ViewLogicGraphContainerDlg* container);

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { OnBnClickedCoordinateSettingCancel(); }
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  int InitUIData(int mode);
  void UpdateUIState();
  int IsUIDataChange();
  int SaveUIData();
  // Leaving edit `field`: 1 kept or stored, 0 refused (its text put back
  // and the message shown).
  int DealKillFocus(trackscale::Field field);
  void OnBnClickedCoordinateSettingScaleZoom();
  void OnBnClickedCoordinateSettingApply();
  void OnBnClickedCoordinateSettingOk();
  void OnBnClickedCoordinateSettingCancel();

  CKYR2CommoEdit* Edit(trackscale::Field field) const { return m_pEdits[field]; }
  QCheckBox* SameDivCheck() const { return m_pSameDiv; }

 private:
  void ShowFields();
  void Refuse(trackscale::Field field, unsigned int number, const QString& message);

  trackscale::Fields m_fields;
  CKYR2CommoEdit* m_pEdits[6] = {};
  QCheckBox* m_pSameDiv = nullptr;
  CKYR2ViewLogicGraphContainerDlg* m_pContainer = nullptr;
  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
};

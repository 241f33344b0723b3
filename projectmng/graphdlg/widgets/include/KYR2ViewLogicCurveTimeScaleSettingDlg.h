#pragma once
// The time scale dialog (17106): per curve of the time graph its vertical
// division and base point in a list of 32 rows (17057), and the horizontal
// division of the current curve (17056). Apply (17053) and OK (17055) check
// every entry first and store nothing when one is refused; Cancel (17054)
// stores nothing.

#include "graphdlg/TimeScaleCheck.h"
#include "lang/BaseDialog.h"

#include <QString>

class CKYR2CommoEdit;
class CKYR2ListCtrl;
class CKYR2ViewLogicGraphContainerDlg;
class CKYR2ViewOneTimeAdjustData;

class CKYR2ViewLogicCurveTimeScaleSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17106;
  static constexpr unsigned int kApplyId = 17053;
  static constexpr unsigned int kCancelId = 17054;
  static constexpr unsigned int kOkId = 17055;
  static constexpr unsigned int kHoriDivId = 17056;
  static constexpr unsigned int kListId = 17057;

  explicit CKYR2ViewLogicCurveTimeScaleSettingDlg(QWidget* parent = nullptr);

  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
  CKYR2ViewLogicGraphContainerDlg* m_pContainer = nullptr;

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { OnBnClickedCancel(); }
  // Fills the list and the edit from the container; 0 without it.
  int InitListData();
  // The check and, when every entry is accepted, the store; 1 stored.
  int CheckAndSaveData();
  void OnBnClickedApply();
  void OnBnClickedOk();
  void OnBnClickedCancel();

  CKYR2ListCtrl* List() const { return m_pList; }
  CKYR2CommoEdit* HoriEdit() const { return m_pHoriEdit; }
  // What the container and its first graph window say now.
  timescale::Facts CollectFacts() const;

 private:
  void Refuse(const timescale::Result& result);

  CKYR2ListCtrl* m_pList = nullptr;
  CKYR2CommoEdit* m_pHoriEdit = nullptr;
  QString m_strHoriDiv;
};

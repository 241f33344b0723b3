#pragma once
// CKYR2ViewLogicCurveTimeOffsetSettingDlg (template 18974): the data sets of
// a compare node with their sampling periods and time offsets in list 18975,
// the offset cell a spin edit; Apply 18978, OK 18976, Cancel 18977. Enter
// does not close it (empty OnOK). The rows, editors and saves are
// CTimeOffsetSettingModel's.

#include "ListCtrlModel.h"
#include "graphdlg/TimeOffsetSettingModel.h"

#include "lang/BaseDialog.h"

class CKYR2ListCtrl;
class CKYR2ViewOneTimeAdjustData;
class QWidget;

class CKYR2ViewLogicCurveTimeOffsetSettingDlg : public CBaseDialog {
  Q_OBJECT
 public:
  static constexpr unsigned int kTemplateId = 18974;
  static constexpr unsigned int kListId = 18975;
  static constexpr unsigned int kOkId = 18976;
  static constexpr unsigned int kCancelId = 18977;
  static constexpr unsigned int kApplyId = 18978;

  explicit CKYR2ViewLogicCurveTimeOffsetSettingDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicCurveTimeOffsetSettingDlg() override;

  void SetOneTimeAdjustData(CKYR2ViewOneTimeAdjustData* node) { m_model.SetOneTimeAdjustData(node); }
  // The container; `focus` gets the focus back when the dialog ends.
  void SetContainer(ITimeOffsetContainer* container, QWidget* focus) {
    m_model.SetContainer(container);
    m_pFocusBack = focus;
  }
  CTimeOffsetSettingModel& Model() { return m_model; }
  CKYR2ListCtrl* GetList() const { return m_pList; }

  // FALSE without a node or when the list cannot be filled.
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnBnClickedApply();
  void OnBnClickedOk();
  // Puts the model's rows into the list.
  int SetListItem();

 private:
  std::intptr_t OnMessage(platform::Message& message);
  // The list's cell texts into the model before a save.
  void TakeCellTexts();

  CTimeOffsetSettingModel m_model;
  QList<stHeaderInfo> m_arrHeaderInfo;
  CKYR2ListCtrl* m_pList = nullptr;
  QWidget* m_pFocusBack = nullptr;
};

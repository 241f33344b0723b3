#pragma once
// CKYR2ViewLogicCurveTypeSelectionDlg (template 474): the curve type (0, 5
// or 6) of data whose file does not give its kind, one radio button each.

#include "lang/BaseDialog.h"

class CKYR2ViewLogicCurveTypeSelectionDlg : public CBaseDialog {
  Q_OBJECT
 public:
  static constexpr unsigned int kTemplateId = 474;

  explicit CKYR2ViewLogicCurveTypeSelectionDlg(int type = 0, QWidget* parent = nullptr);

  // 0, 5 or 6; any other value selects 0.
  void SetCurveType(int type);
  int GetSelCurveType() const { return m_nCurveType; }
  bool OnInitDialog() override;
  void OnBnClickedRadioSelectCurveType();
  // 0 enables, 1 greys the Close item (0xF060); other values do nothing.
  void UpdateDialogCloseButtonUI(int state);

 private:
  int m_nCurveType = 0;
};

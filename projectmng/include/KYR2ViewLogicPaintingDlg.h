#pragma once
// CKYR2ViewLogicPaintingDlg: the small modeless dialog the graph container
// shows while it parses sampled data: one line of text (control 17499) with
// a growing row of dots, a tick every 300 ms that never stops while the
// window exists, so the dots continue where they stood at the next show.
// Closing it hides it (the base's Cancel); it is shown again for the next
// parse.

#include "lang/BaseDialog.h"

class QLabel;

class CKYR2ViewLogicPaintingDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplateID = 17498;
  static constexpr unsigned int kTextControlID = 17499;
  static constexpr unsigned int kRestartTextID = 17500;

  explicit CKYR2ViewLogicPaintingDlg(QWidget* pParent);
  CKYR2ViewLogicPaintingDlg();

  bool OnInitDialog() override;
  void OnTimer(int nIDEvent) override;

  // The running text as the control shows it.
  QString GetText() const;

 private:
  void DoDataExchange();

  QLabel* m_stcText = nullptr;  // control 17499, owned by the dialog
};

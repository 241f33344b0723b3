#pragma once
// CKYR2ViewLogicPrintDlg, the print dialog of the print component
// KYR2ViewLogicPrintMng: Qt's print dialog on its own default printer.

#include <QPrintDialog>

class CKYR2ViewLogicPrintDlg : public QPrintDialog {
 public:
  explicit CKYR2ViewLogicPrintDlg(QWidget* pParent = nullptr);
  ~CKYR2ViewLogicPrintDlg() override;

  // Runs the dialog modally: IDOK (1) when the user chose to print, else
  // IDCANCEL (2).
  int DoModal();
};

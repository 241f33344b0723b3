/*
 * Maps the result of Qt's modal exec() to two codes, so rejecting or closing the dialog gives 2.
 */
#include "KYR2ViewLogicPrintDlg.h"

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

}  // namespace

CKYR2ViewLogicPrintDlg::CKYR2ViewLogicPrintDlg(QWidget* pParent) : QPrintDialog(pParent) {}

CKYR2ViewLogicPrintDlg::~CKYR2ViewLogicPrintDlg() = default;

int CKYR2ViewLogicPrintDlg::DoModal() { return exec() == QDialog::Accepted ? kIdOk : kIdCancel; }

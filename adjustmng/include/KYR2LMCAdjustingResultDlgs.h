#pragma once
// The lost-motion result pages: one plane's parameter grid before and
// after the run with Recover, and the list of every plane with its icon.
// Their logic is CLmcSingleResultModel's and CLmcWholeResultModel's.

#include <QList>

#include "LmcResultModel.h"
#include "lang/BaseDialog.h"

class CGridCtrl;
class QLabel;
class QPushButton;

class CKYR2LMCAdjustingSingleResultConfirmDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2LMCAdjustingSingleResultConfirmDlg(QWidget* parent = nullptr);
  ~CKYR2LMCAdjustingSingleResultConfirmDlg() override;
  static const char* GetThisClass() { return "CKYR2LMCAdjustingSingleResultConfirmDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  void Bind(adjustmng::CLmcSingleResultModel* model);
  // After the model showed a plane (or Recover ran): title, grid, button.
  void Sync();
  CGridCtrl* Grid() const { return m_grid; }
  QPushButton* RecoverButton() const { return m_recover; }

 private:
  adjustmng::CLmcSingleResultModel* m_model = nullptr;
  QLabel* m_title = nullptr;
  CGridCtrl* m_grid = nullptr;
  QPushButton* m_recover = nullptr;
};

class CKYR2LMCAdjustingWholeResultConfirmDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2LMCAdjustingWholeResultConfirmDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2LMCAdjustingWholeResultConfirmDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}

  void ShowResults(const adjustmng::CLmcWholeResultModel& model);
  QLabel* Title(int index) const { return m_titles.value(index); }

 private:
  QList<QLabel*> m_titles;  // 13263-13310
  QList<QLabel*> m_icons;   // 13311-13358
};

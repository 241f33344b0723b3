/*
 * Puts the cutting adjustment's widgets on dialog pages, with the program dialog and the result
 * page each owning their model by value. CCuttingWizardPages keeps one progress page and one
 * result page per cutting mode, 0 to 2. The progress page contains the program dialog as a member,
 * and gets its core only through SetCore, so that pointer is null until then. Settings and result
 * nodes reach the pages through public pointers that also start null.
 */
#pragma once
// The cutting adjustment's pages: the settings and progress page (16467)
// with the embedded test program dialog (16468), and the all-axes result
// (16469) with its grid and check list. Their logic is in
// CuttingPagesModel.h; the pages show it and hand clicks to it.

#include "CuttingPagesModel.h"
#include "KYR2CheckListCtrl.h"
#include "lang/BaseDialog.h"

// Only pointers to these types appear below, so the names suffice here; a source file that calls
// their members needs the full headers.
class CGridCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class ICuttingCore;

class CKYR2CuttingAjustingCreateDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2CuttingAjustingCreateDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2CuttingAjustingCreateDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  bool OnInitDialog() override;
  // The empty bodies keep the base class's OK and Cancel handling from running on this embedded
  // dialog.
  void OnOK() override {}
  void OnCancel() override {}

  void InitSettings(int mode, int axisIndex);
  void SaveG01Settings();
  void OnBnClickedCreatePrg();
  void OnBnClickedWritePrg();
  // The controls into the model and back (the dialog data exchange).
  void Store();
  void Sync();
  adjustmng::CCuttingCreateModel& Model() { return m_model; }

 private:
  adjustmng::CCuttingCreateModel m_model;
  // These pointers have no initialisers, so the constructor has to set them before any method
  // reads one.
  QLineEdit *m_feed, *m_time, *m_acceleration, *m_second, *m_third, *m_fourth, *m_name;
  QComboBox *m_choice, *m_selection;
  QPlainTextEdit* m_program;
  bool m_syncing = false;
};

class CKYR2CuttingAdjustingDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2CuttingAdjustingDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2CuttingAdjustingDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}

  void SetCore(ICuttingCore* core, IAdjustPrompter* prompter);
  void InitAdjustingPage(int mode, const QString& axisName, int axisIndex);
  void ShowRunView();
  // WM_CUTTING_PROGRESS.
  void OnAdjustProgress(const _stAdjustProgressInfo& progress);

  // Held by value, so it is destroyed with this page's members and must never be deleted
  // separately, even if it has a Qt parent.
  CKYR2CuttingAjustingCreateDlg m_dlgCreate;
  // Not owned: destroying the page leaves the setting alone, so its owner must keep it alive while
  // the page uses it.
  _stG01Setting* m_pG01Setting = nullptr;
  int m_nAxisIndex = -1;

 private:
  ICuttingCore* m_pCoreIF = nullptr;
  QLabel *m_title, *m_status, *m_overallText, *m_note1, *m_note2;
  QProgressBar *m_axisBar, *m_overallBar;
  QRect m_placeholder;
};

class CKYR2CuttingAjustingWholeResultConfirmDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2CuttingAjustingWholeResultConfirmDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2CuttingAjustingWholeResultConfirmDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}

  void ShowG01Results();
  void ShowFixedResults();
  void OnBnClickedApply();
  CGridCtrl* Grid() const { return m_grid; }
  CKYR2CheckListCtrl* CheckList() const { return m_checkList; }
  QPushButton* ApplyButton() const { return m_apply; }
  adjustmng::CCuttingWholeResultModel& Model() { return m_model; }

  _stG01Setting* m_pG01Setting = nullptr;
  // The const covers the list, not the nodes: the page cannot add or remove entries, yet it can
  // change a node through its pointer.
  const std::vector<CKYR2ViewOneTimeAdjustData*>* m_pNodeArray = nullptr;

 private:
  void SyncCheckList();
  adjustmng::CCuttingWholeResultModel m_model;
  CGridCtrl* m_grid = nullptr;
  CKYR2CheckListCtrl* m_checkList = nullptr;
  QPushButton* m_apply = nullptr;
};

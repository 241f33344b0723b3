#pragma once
// The lost-motion settings and progress page of one plane: its title, the
// embedded test program dialog while the run is prepared, then the stage
// texts, the percent bar and the plane bar while it runs.

#include "KYR2NCLMCAdjustingCreatPRGDlg.h"
#include "LmcRunWorker.h"
#include "lang/BaseDialog.h"

class QLabel;
class QProgressBar;
class ILmcCore;
struct _stCircleAdjustInfo;
struct _stNcSysInfo;

class CKYR2LMCAdjustingDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2LMCAdjustingDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2LMCAdjustingDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}

  void InitAdjustingPage(const _stNcSysInfo* nc, _stCircleAdjustInfo* settings, int plane,
                         adjustmng::CLmcProgramModel* program);
  void ShowRunView();
  // WM_LMC_PROGRESS.
  void OnAdjustProgress(const _stAdjustProgressInfo& progress);
  void SetCore(ILmcCore* core) { m_pCoreIF = core; }

  CKYR2NCLMCAdjustingCreatPRGDlg m_dlgCreatPrg;

 private:
  void HideTexts();
  QLabel* m_title = nullptr;
  QLabel* m_texts[5] = {};  // 13107-13111
  QLabel* m_status = nullptr;  // 13103
  QLabel* m_planeText = nullptr;  // 13099
  QProgressBar* m_percent = nullptr;  // 13104
  QProgressBar* m_planes = nullptr;   // 13100
  ILmcCore* m_pCoreIF = nullptr;
};

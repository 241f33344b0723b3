#pragma once
// The velocity-loop progress page of steps 20 and 30: the axis title, the
// stage labels and the Settings button before the run, then the percent
// and axis bars, the stage text, the NC status, the pass and the axis
// counter. The worker's 0x4D4 and 0x4D7 reach it through the router.

#include <array>
#include <functional>

#include "KYR2SpeedAdjustingSettingsDlg.h"
#include "VgnPagesModel.h"
#include "lang/BaseDialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CKYR2SpeedAdjustingDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2SpeedAdjustingDlg(QWidget* parent = nullptr);
  ~CKYR2SpeedAdjustingDlg() override;
  static const char* GetThisClass() { return "CKYR2SpeedAdjustingDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}

  void SetCore(IAdjustCore* core) { m_pCoreIF = core; }
  void InitAdjustingPage(const QString& axisLabel);
  void ShowAxisTitle(const QString& axisLabel);
  void ShowRunView();
  void ShowStageText(const _stAdjustProgressInfo& progress);
  void ShowNCStatus(const _stAdjustProgressInfo& progress);
  void ShowAxisCount(const _stAdjustProgressInfo& progress);
  std::intptr_t OnAdjustProgress(const _stAdjustProgressInfo* progress);
  std::intptr_t OnAdjustPassCount(int passes);
  void OnBnClickedSettings();

  CKYR2SpeedAdjustingSettingsDlg m_dlgSettings;
  _stVGNSettings* m_pVGNSettings = nullptr;
  int m_nSystemNo = -1;
  int m_nAxisNo = -1;

  // Told of every progress record and pass count the page shows (the shell
  // prints them); -1 passes with a progress record, null with a pass.
  using Observer = std::function<void(const _stAdjustProgressInfo* progress, int passes)>;
  void SetObserver(Observer observer) { m_observer = std::move(observer); }

  QProgressBar* ProgressBar() const { return m_ctrlProgress; }
  QProgressBar* AxisProgressBar() const { return m_ctrlAxisProgress; }

 private:
  QProgressBar* m_ctrlProgress = nullptr;
  QProgressBar* m_ctrlAxisProgress = nullptr;
  IAdjustCore* m_pCoreIF = nullptr;
  std::array<QLabel*, 5> m_stageLabels{};
  QPushButton* m_btnSettings = nullptr;
  _stAdjustProgressInfo m_progress;
  bool m_routed = false;
  Observer m_observer;
};

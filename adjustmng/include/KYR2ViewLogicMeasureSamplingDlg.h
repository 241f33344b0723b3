#pragma once
// The measurement run dialog (template 16475): writes a measurement's
// settings (and its NC test program) through the core interface, starts the
// measurement, shows its progress polled every 500 ms by a worker, reads the
// measured data into the caller's records and removes the test programs it
// wrote. The caller fills the public members, calls DoModal (always IDOK)
// and then reads m_bDataRead.
//
// Kind 103 is the frequency-response measurement (m_pFRSInfo, with
// m_pMeasureData the record it points to); every other kind is a timed
// measurement of m_pMeasureData.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "lang/BaseDialog.h"

struct _stFreRespondData;
struct _stMeasurementCommonData;
class IAdjustPrompter;
class IMeasureRunCore;
class IMeasureRunShell;
class CKYR2ViewLogicMeasureSamplingDlg;
class QCloseEvent;
namespace adjustmng {
class CMeasureSamplingRun;
}
namespace platform {
class Clock;
}

// What a run talks to. Every null member takes the default: the controller
// (CKYR2ViewLogicControlMng::GetInstance()) as core interface, the main
// window of the message router, message boxes of the dialog's own and the
// process's clock.
struct MeasureSamplingPorts {
  IMeasureRunCore* core = nullptr;
  IMeasureRunShell* shell = nullptr;
  // The dialog's own boxes (error texts, the cancel notice), on the GUI
  // thread, one at a time.
  IAdjustPrompter* prompter = nullptr;
  platform::Clock* clock = nullptr;
  // Every progress update as the dialog shows it (GUI thread).
  std::function<void(int percent, int stage)> progress;
  // The dialog's window is up (GUI thread); a driver may press its buttons.
  std::function<void(CKYR2ViewLogicMeasureSamplingDlg&)> shown;
};

class CKYR2ViewLogicMeasureSamplingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  explicit CKYR2ViewLogicMeasureSamplingDlg(int measureKind, QWidget* parent = nullptr);
  ~CKYR2ViewLogicMeasureSamplingDlg() override;

  // The ports of this dialog; set before DoModal.
  void SetPorts(const MeasureSamplingPorts& ports);
  // The ports every dialog constructed afterwards starts with (kyr2-shell
  // installs its own); null gives back the defaults. The object must outlive
  // those dialogs.
  static void SetDefaultPorts(const MeasureSamplingPorts* ports);

  // Runs the measurement; returns IDOK once the worker has ended.
  int DoModal() override;

  bool OnInitDialog() override;
  void OnOK() override {}  // Enter does not close the dialog
  // Asks the worker to stop the run; the dialog ends with the worker.
  void OnCancel() override;
  void OnUpdateProgress();
  void OnBnClickedStart();
  void OnBnClickedStop();
  void OnMeasureError(std::uint32_t code);
  void OnThreadEnd();
  void OnTimer(int nIDEvent) override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  adjustmng::CMeasureSamplingRun& Run() { return *m_run; }

  // Inputs (before DoModal) and the result (after it).
  _stMeasurementCommonData* m_pMeasureData = nullptr;
  int m_nMeasureKind = 0;
  int m_bDataRead = 0;  // 1: the data are in m_pMeasureData (kind 103: m_pFRSInfo)
  QString m_strTitle;
  QString m_strAdjustText;  // static 13365 when not empty
  int m_bWatchParams = 0;   // also write the watched NC parameters
  _stFreRespondData* m_pFRSInfo = nullptr;
  int m_nDrivenAxisNo = -1;  // driven-axis number of the result read, -1 for an ordinary axis
  int m_bResampling = 0;     // picks the cancel notice
  int m_bShakeLevelChanged = 0;
  int m_bUseNCProgram = 0;  // a test program is written for the run and deleted after it

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Impl;
  std::unique_ptr<adjustmng::CMeasureSamplingRun> m_run;
  std::unique_ptr<Impl> m_impl;
};

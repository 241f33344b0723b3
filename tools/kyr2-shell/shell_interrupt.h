#pragma once
// SIGINT and SIGTERM during a measurement: while a RunInterrupt lives, a
// signal presses Cancel of the run dialog that is up (its notice is answered
// by the run's prompter), or, with no run up, the caller's own Cancel once it
// is ready for it. The Cancel is pressed once, from the GUI thread's event
// loop; "interrupted: cancel" is printed before it.

#include <QPointer>
#include <QTimer>

#include <functional>

class CKYR2ViewLogicMeasureSamplingDlg;

namespace kyrshell {

class RunInterrupt {
 public:
  RunInterrupt();
  ~RunInterrupt();
  RunInterrupt(const RunInterrupt&) = delete;
  RunInterrupt& operator=(const RunInterrupt&) = delete;

  // A signal came since the object was made.
  static bool Interrupted();
  // The run dialog is up (the run ports' `shown`).
  void RunShown(CKYR2ViewLogicMeasureSamplingDlg& dialog) { m_running = &dialog; }
  // With no run up: `ready` says whether `cancel` may be pressed now.
  void SetOtherCancel(std::function<bool()> ready, std::function<void()> cancel);

 private:
  void Check();

  QPointer<CKYR2ViewLogicMeasureSamplingDlg> m_running;
  std::function<bool()> m_ready;
  std::function<void()> m_cancel;
  bool m_cancelled = false;
  QTimer m_watch;
  void (*m_int)(int);
  void (*m_term)(int);
};

}  // namespace kyrshell

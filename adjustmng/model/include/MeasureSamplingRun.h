#pragma once
// The measurement run of the run dialog without widgets: the worker's steps
// (settings, test program, start, polls 500 ms apart, final read, deletion
// of the test programs, end message), and the dialog's handlers (static
// texts, progress view, final-read creep, Start, Stop, Cancel, error text).
//
// The GUI thread only sets requests (cancel, start, stop); the worker alone
// calls the core interface and issues the stop of a cancelled run, the
// manual start and the manual stop between its own calls. Every way out of
// the worker posts the end message exactly once; once the test program was
// written every way out deletes it.

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "VgnRun.h"

struct _stFreRespondData;
struct _stMeasurementCommonData;
class IMeasureRunCore;
class IMeasureRunShell;
namespace platform {
class Clock;
}

namespace adjustmng {

inline constexpr int kFrequencyResponseKind = 103;
inline constexpr int kReadTimerId = 1;
inline constexpr int kReadTimerMs = 100;

// The worker's messages to its dialog.
class IMeasureRunEvents {
 public:
  virtual ~IMeasureRunEvents() = default;
  virtual bool WindowAlive() = 0;
  virtual void PostProgress() = 0;                 // WM_ADJUST_PROGRESS
  virtual void SendError(std::uint32_t code) = 0;  // WM_ADJUST_ERROR; returns once its box closed
  virtual void PostThreadEnd() = 0;                // WM_ADJUST_THREAD_END
  virtual void StartReadTimer() = 0;               // timer 1 every 100 ms on the dialog
  virtual void KillReadTimer() = 0;
};

// What the caller hands the run (the dialog's public members).
struct MeasureRunInputs {
  _stMeasurementCommonData* data = nullptr;
  _stFreRespondData* frs = nullptr;
  int drivenAxisNo = -1;
  int watchParams = 0;
  int resampling = 0;
  int shakeLevelChanged = 0;
  int useNCProgram = 0;
};

// The dialog's texts at opening; an empty optional leaves the control alone.
struct MeasureStaticTexts {
  std::optional<QString> adjust;     // 13365
  std::optional<QString> condition;  // 13366
  std::optional<QString> status;     // 13363
  std::optional<bool> modeShown;     // 13367 shown (with modeText) or hidden
  QString modeText;
  bool startStopShown = false;  // 13364 and 13361, both disabled
  bool cancelHidden = false;    // IDCANCEL hidden and disabled
};

// What a progress update shows; an empty optional leaves the control alone.
struct MeasureProgressView {
  std::optional<bool> startEnabled;
  std::optional<bool> stopEnabled;
  std::optional<bool> cancelEnabled;
  int percent = -1;
  QString status;          // 13363
  bool hideCondition = false;  // 13366 hidden
};

class CMeasureSamplingRun {
 public:
  static constexpr std::uint32_t kPollMs = 500;
  static constexpr std::uint32_t kReadDelayMs = 100;
  static constexpr std::uint32_t kProgramSettleMs = 250;
  static constexpr std::uint32_t kFullShownMs = 550;
  static constexpr std::uint32_t kEndMs = 300;

  explicit CMeasureSamplingRun(int measureKind) : m_kind(measureKind) {}

  // Before the worker starts. `core` null: the worker fails at once.
  void SetInputs(const MeasureRunInputs& inputs) { m_in = inputs; }
  void SetPorts(IMeasureRunCore* core, IMeasureRunShell* shell, IMeasureRunEvents* events, platform::Clock* clock);

  // The worker's body; returns after the end message.
  void RunWorker();

  // GUI thread.
  MeasureStaticTexts StaticTexts() const;
  MeasureProgressView OnUpdateProgress() const;
  void OnTimer();
  // The notice to show (20511, 20512); 0 when the cancel is ignored.
  int OnCancel();
  void OnBnClickedStart();
  void OnBnClickedStop();
  // The box of an error code; false without a core interface.
  bool OnMeasureError(std::uint32_t code, QString& text, std::uint32_t& style);
  // Closes the run's function file when the worker took a core interface.
  void FinishAdjust();

  int Kind() const { return m_kind; }
  int Percent() const { return m_percent; }
  int Stage() const { return m_stage; }
  int DataRead() const { return m_dataRead; }
  bool Cancelled() const { return m_cancel != 0; }
  bool Started() const { return m_started != 0; }
  bool Finished() const { return m_finished != 0; }
  bool HasCore() const { return m_coreTaken != 0; }

 private:
  enum class Outcome { Done, Failed };
  Outcome Body();
  Outcome WriteSettings();
  Outcome Start();
  Outcome PollFrequencyResponse();
  Outcome PollTimed();
  void FinalRead();
  void DeletePrograms();
  // The stop of a cancelled run, issued once by the worker.
  void StopForCancel();
  bool CancelSeen();
  // A non-zero code goes to the dialog; true when there was one.
  bool Report(std::uint32_t code);
  void Post();
  void Sleep(std::uint32_t ms);
  bool Timed() const { return m_kind != kFrequencyResponseKind; }

  const int m_kind;
  MeasureRunInputs m_in;
  IMeasureRunCore* m_core = nullptr;
  IMeasureRunShell* m_shell = nullptr;
  IMeasureRunEvents* m_events = nullptr;
  platform::Clock* m_clock = nullptr;

  std::atomic<int> m_percent{-1};
  std::atomic<int> m_stage{-1};
  std::atomic<int> m_dataRead{0};
  std::atomic<int> m_cancel{0};
  std::atomic<int> m_started{0};
  std::atomic<int> m_startRequested{0};
  std::atomic<int> m_stopRequested{0};
  std::atomic<int> m_finished{0};
  std::atomic<int> m_coreTaken{0};
  // Guards the choice between a cancel and the data read, never held across
  // a message.
  mutable std::mutex m_resultMutex;
  bool m_programWritten = false;  // worker only
  bool m_frsStarted = false;      // worker only
  bool m_cancelStopped = false;   // worker only
};

}  // namespace adjustmng

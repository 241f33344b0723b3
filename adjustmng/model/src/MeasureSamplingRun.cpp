/*
 * Runs one sampling measurement or frequency response on a worker thread and supplies the progress
 * window with its texts and button states. RunWorker leads through Body: select the system, write
 * the settings, start, poll until finished, read the result; afterwards it stops a cancelled run
 * and deletes the written programs. The window side only sets request flags, which the worker
 * looks at between its core calls. Percent and stage are shared by both sides, and a mutex settles
 * whether a cancel or the finished read came first.
 */
#include "MeasureSamplingRun.h"

#include "AdjustPorts.h"
#include "MeasureRecords.h"
#include "MeasureRunPorts.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "lang/language_resource.h"
#include "platform/clock.h"

#include <QRegularExpression>

namespace adjustmng {

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// Fills the placeholders (%s, %d) of a string-table text in turn.
QString Fill(QString format, const QStringList& values) {
  static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
  // The search goes on behind the inserted value, so a "%s" inside a value is not filled again.
  // Surplus values are dropped and surplus placeholders stay.
  qsizetype from = 0;
  for (const QString& value : values) {
    const QRegularExpressionMatch match = placeholder.match(format, from);
    if (!match.hasMatch()) break;
    format.replace(match.capturedStart(), 2, value);
    from = match.capturedStart() + value.size();
  }
  return format;
}

// Stages of the polls (the core interface's answers and the creep's 3).
constexpr int kStageArmed = 1;
constexpr int kStageSampling = 2;
constexpr int kStageReading = 3;
constexpr int kStageFinished = 5;
constexpr int kStageNotRunning = 10;
constexpr int kArmedPercent = 30;
constexpr int kArmingPercent = 20;

}  // namespace

void CMeasureSamplingRun::SetPorts(IMeasureRunCore* core, IMeasureRunShell* shell, IMeasureRunEvents* events,
                                   platform::Clock* clock) {
  m_core = core;
  m_shell = shell;
  m_events = events;
  m_clock = clock;
}

void CMeasureSamplingRun::Post() { m_events->PostProgress(); }

void CMeasureSamplingRun::Sleep(std::uint32_t ms) { (m_clock ? *m_clock : platform::CurrentClock()).Sleep(ms); }

// Returns true for a nonzero code, after sending it to the window, so callers can report and
// branch in one step.
bool CMeasureSamplingRun::Report(std::uint32_t code) {
  if (code == 0) return false;
  m_events->SendError(code);
  return true;
}

bool CMeasureSamplingRun::CancelSeen() {
  if (m_cancel == 0) return false;
  StopForCancel();
  return true;
}

void CMeasureSamplingRun::StopForCancel() {
  // CancelSeen and RunWorker may both come here for the same cancel; the flag lets the stop go out
  // once.
  if (m_cancelStopped || !m_core) return;
  m_cancelStopped = true;
  if (!Timed()) {
    // A timed run is finished only if it was started and no Stop was requested, since PollTimed
    // answers that request with FinishMeasure itself.
    if (m_frsStarted) m_core->StopAdjustOrMeasure("STOP_FRS");
  } else if (m_in.data && m_started && !m_stopRequested) {
    m_core->FinishMeasure();
  }
}

void CMeasureSamplingRun::RunWorker() {
  if (!m_events) return;
  if (!m_events->WindowAlive()) {
    m_events->PostThreadEnd();
    return;
  }
  m_finished = 0;
  const Outcome outcome = Body();
  // A cancel that came in after the worker's last look still stops the NC.
  if (m_cancel) StopForCancel();
  // Deleting comes after the stop above, so the program is not removed before a cancelled run has
  // been told to end.
  if (m_programWritten) DeletePrograms();
  if (outcome == Outcome::Done) m_finished = 1;
  m_events->PostThreadEnd();
  if (outcome == Outcome::Done) Sleep(kEndMs);
}

// A cancel seen between the steps counts as Done, not as Failed, and skips the steps that remain.
CMeasureSamplingRun::Outcome CMeasureSamplingRun::Body() {
  if (!m_core || !m_events->WindowAlive() || !m_in.data || (!Timed() && !m_in.frs)) return Outcome::Failed;
  // From here on OnUpdateProgress may use the core and FinishAdjust has something to finish.
  m_coreTaken = 1;
  m_core->SetSelectSysNo(m_in.data->AxisSystemNo);
  if (WriteSettings() == Outcome::Failed) return Outcome::Failed;
  if (CancelSeen()) return Outcome::Done;
  if (Start() == Outcome::Failed) return Outcome::Failed;
  if (CancelSeen()) return Outcome::Done;
  const Outcome polled = Timed() ? PollTimed() : PollFrequencyResponse();
  if (polled == Outcome::Failed) return Outcome::Failed;
  if (!CancelSeen()) FinalRead();
  return Outcome::Done;
}

CMeasureSamplingRun::Outcome CMeasureSamplingRun::WriteSettings() {
  if (!Timed()) {
    if (CancelSeen()) return Outcome::Done;
    return Report(m_core->WriteFRSSetting(m_in.frs, m_in.shakeLevelChanged)) ? Outcome::Failed : Outcome::Done;
  }
  _stVGNAdjustProgress progress{m_percent, m_stage};
  m_core->GetTimeAdjustProgress(&progress, m_in.useNCProgram);
  m_percent = progress.iPercent;
  m_stage = progress.iStage;
  Post();
  if (CancelSeen()) return Outcome::Done;
  if (Report(m_core->WriteMeasureSettingInfo(m_in.data, m_in.watchParams))) return Outcome::Failed;
  if (CancelSeen()) return Outcome::Done;
  if (m_in.useNCProgram != 1) return Outcome::Done;
  // Set before the write, so that a write that fails partway is still followed by the deletion.
  m_programWritten = true;
  const std::uint32_t written = m_core->WriteProgram(m_in.data);
  _stMeasurementCommonData others;
  others.AxisSystemNo = m_in.data->AxisSystemNo;
  others.TestPrgName = m_in.data->TestPrgName;
  others.TestProgramData = m_in.data->TestPrgText3;
  m_core->WriteProgramEnd(&others);
  if (m_in.data->SampCond == 1 && written == 0) Sleep(kProgramSettleMs);
  return Report(written) ? Outcome::Failed : Outcome::Done;
}

CMeasureSamplingRun::Outcome CMeasureSamplingRun::Start() {
  std::uint32_t code = 0;
  if (!Timed()) {
    m_frsStarted = true;
    code = m_core->StartFRSCommand();
  } else if (m_in.data->SampCond != 1) {
    // With SampCond 1 nothing is started here; PollTimed issues that start once the Start button
    // has been pressed.
    code = m_core->StartTimeAdjust();
    m_started = 1;
  }
  return Report(code) ? Outcome::Failed : Outcome::Done;
}

CMeasureSamplingRun::Outcome CMeasureSamplingRun::PollFrequencyResponse() {
  while (m_events->WindowAlive()) {
    if (CancelSeen() || m_finished) return Outcome::Done;
    _stVGNAdjustProgress progress{m_percent, m_stage};
    const std::uint32_t code = m_core->GetFRSAdjustProgress(&progress);
    m_percent = progress.iPercent;
    m_stage = progress.iStage;
    // These codes are sent to the window but do not end the run: 80 is reported and polling goes
    // on, while 83 ends it as Failed.
    const bool endRemark = code == 27 || (code >= 79 && code <= 82);
    if (code != 0 && !endRemark) {
      Report(code);
      return Outcome::Failed;
    }
    if (endRemark) Report(code);
    Post();
    if (m_stage == kStageFinished) return Outcome::Done;
    Sleep(kPollMs);
  }
  return Outcome::Failed;
}

CMeasureSamplingRun::Outcome CMeasureSamplingRun::PollTimed() {
  const bool manual = m_in.data->SampCond == 1;
  while (m_events->WindowAlive()) {
    // Failed makes Body leave out the final read. The frequency response poll returns Done here
    // instead, so there a run ended by m_finished is still read.
    if (CancelSeen() || m_finished) return Outcome::Failed;
    // While armed, the loop asks the core for nothing and just waits for the button. Once
    // m_started is set this branch is passed over and progress is read again.
    if (manual && !m_started && m_stage == kStageArmed) {
      if (m_startRequested) {
        // The Start button's start, issued here between the worker's calls.
        m_started = 1;
        if (Report(m_core->StartTimeAdjust())) return Outcome::Failed;
        continue;
      }
      Sleep(kPollMs);
      Post();
      continue;
    }
    // A Stop pressed in another stage stays pending until sampling is reported. Done then leads on
    // to the final read.
    if (manual && m_stopRequested && m_stage == kStageSampling)
      return Report(m_core->FinishMeasure()) ? Outcome::Failed : Outcome::Done;
    _stVGNAdjustProgress progress{m_percent, m_stage};
    const std::uint32_t code = m_core->GetTimeAdjustProgress(&progress, 0);
    if (Report(code)) return Outcome::Failed;
    m_percent = progress.iPercent;
    m_stage = progress.iStage;
    // For a manual run, stage 10 at 20 percent or more is shown as ready to start: 10 at 25
    // becomes stage 1 at 30, while 10 at 15 is left as it is.
    if (manual && m_stage == kStageNotRunning && m_percent >= kArmingPercent) {
      m_stage = kStageArmed;
      m_percent = kArmedPercent;
    }
    Post();
    if (m_stage == kStageFinished) return Outcome::Done;
    Sleep(kPollMs);
  }
  return Outcome::Failed;
}

void CMeasureSamplingRun::FinalRead() {
  // While the worker is busy with the read, OnTimer sets the reading stage and moves the bar on.
  m_events->StartReadTimer();
  Sleep(kReadDelayMs);
  const std::uint32_t code = Timed() ? m_core->ReadMeasureAdjustedData(m_in.data, m_kind)
                                     : m_core->GetFRSAdjustedInfo(m_in.frs, m_in.drivenAxisNo);
  if (Report(code)) return;
  {
    // A cancel pressed during the read wins: the data are not taken.
    const std::lock_guard<std::mutex> lock(m_resultMutex);
    // OnCancel tests m_dataRead under the same lock, so just one side wins: after this line has
    // set it, a cancel is turned down.
    if (m_cancel == 0) m_dataRead = 1;
  }
  if (m_dataRead == 0) {
    StopForCancel();
    return;
  }
  m_events->KillReadTimer();
  if (m_percent < 100) {
    m_percent = 100;
    Post();
    Sleep(kFullShownMs);
  }
}

void CMeasureSamplingRun::DeletePrograms() {
  if (m_in.useNCProgram != 1 || !m_shell || !m_shell->HasMainWindow()) return;
  const int count = m_shell->GetSystemCount();
  if (count < 1) return;
  const unsigned int mask = static_cast<unsigned int>(m_shell->GetSystemMask().value_or(0));
  int mains = 0;
  // A set bit takes a system out. With three systems and mask 2, systems 1 and 3 remain and mains
  // is 2.
  for (int i = 0; i < count; ++i)
    if ((mask & (1u << i)) == 0) ++mains;
  const int multi = m_core->IsMulSys();
  for (int system = 1; system <= count; ++system) {
    if ((mask & (1u << (system - 1))) != 0) continue;
    const std::uint32_t code = m_core->DeleteMeasureProgram(m_in.data->TestPrgName, system, mains, multi);
    if (code != 0) {
      m_shell->MessageBox(Fill(Text(20686), {QString::number(code)}), kMbIconError);
      return;
    }
    // Unless IsMulSys gives 1, one deletion on the first unmasked system is enough.
    if (multi != 1) return;
  }
}

MeasureStaticTexts CMeasureSamplingRun::StaticTexts() const {
  MeasureStaticTexts texts;
  if (!Timed()) {
    texts.condition = Text(16606);
    texts.status = Text(16603);
    texts.cancelHidden = true;
    return texts;
  }
  const _stMeasurementCommonData* data = m_in.data;
  if (!data) return texts;
  texts.startStopShown = data->SampCond == 1;
  QString condition;
  switch (data->SampCond) {
    case 0: condition = Text(16601); break;
    case 1: condition = Text(16605); break;
    // Both values go in with one arg call, so a percent sign and digit in the first are not taken
    // for a placeholder.
    case 2: condition = QStringLiteral("%1 #%2").arg(Text(16602), data->Common); break;
    case 3: condition = QStringLiteral("%1 %2").arg(Text(16607), data->PLCDevice); break;
    default: return texts;
  }
  texts.condition = Fill(Text(16609), {condition});
  texts.modeShown = data->ModeType == 1;
  if (data->ModeType == 1) texts.modeText = Fill(Text(16610), {Text(16604)});
  return texts;
}

MeasureProgressView CMeasureSamplingRun::OnUpdateProgress() const {
  MeasureProgressView view;
  if (m_coreTaken == 0) return view;
  // Read once, because the worker and OnTimer may change the stage while the view is being built.
  const int stage = m_stage;
  view.percent = m_percent;
  if (stage == kStageReading) view.cancelEnabled = false;
  if (!Timed()) {
    view.cancelEnabled = stage == 1 || stage == 2;
  } else if (m_in.data && m_in.data->SampCond == 1) {
    view.startEnabled = stage == kStageArmed && m_started == 0 && m_startRequested == 0;
    view.stopEnabled = stage == kStageSampling && m_stopRequested == 0;
  }
  const bool waitingNote = stage == 1 && (!Timed() || (m_in.data && m_in.data->SampCond == 0));
  if (waitingNote) {
    view.status = Text(16608);
    view.hideCondition = !Timed();
  } else {
    view.status = m_core->GetMeasureStatusMessage(stage);
  }
  return view;
}

void CMeasureSamplingRun::OnTimer() {
  m_stage = kStageReading;
  int percent = m_percent;
  // Moves the bar by 2 without passing 100: 98 becomes 100, 99 stays. If the worker changed the
  // percentage meanwhile, the exchange fails, loads the new value and the limit is tested again.
  while (percent < 100 && percent + 2 <= 100) {
    if (m_percent.compare_exchange_weak(percent, percent + 2)) {
      if (m_events) m_events->PostProgress();
      break;
    }
  }
}

// Returns the number of the text to show, or 0 if a cancel is already set or the data were taken.
// The stop itself is left to the worker, which sees the flag at its next look.
int CMeasureSamplingRun::OnCancel() {
  {
    const std::lock_guard<std::mutex> lock(m_resultMutex);
    if (m_cancel != 0 || m_dataRead == 1) return 0;
    m_cancel = 1;
  }
  return m_in.resampling == 1 ? 20512 : 20511;
}

void CMeasureSamplingRun::OnBnClickedStart() {
  // Clears an earlier Stop press, which would otherwise end the sampling as soon as it began.
  m_stopRequested = 0;
  m_startRequested = 1;
}

void CMeasureSamplingRun::OnBnClickedStop() { m_stopRequested = 1; }

bool CMeasureSamplingRun::OnMeasureError(std::uint32_t code, QString& text, std::uint32_t& style) {
  if (!m_core) return false;
  // Makes either poll loop leave at its next pass.
  m_finished = 1;
  style = kMbIconInformation;
  text = m_core->GetErrorMessage(code, &style);
  return true;
}

void CMeasureSamplingRun::FinishAdjust() {
  if (m_coreTaken != 0 && m_core) m_core->FinishAdjust();
}

}  // namespace adjustmng

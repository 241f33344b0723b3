/*
 * Drives a whole measurement run inside one function call, with no NC, window or second thread.
 * RunFixture::Run hands the data and the ports to the run and then calls the worker directly. The
 * worker's calls land in RunCore, which logs them and answers from the script, and in RunEvents,
 * which reads the run's percent and stage back. Tests play the user through the hooks during and
 * onProgress, which fire inside those calls, so a press falls at an exact, repeatable point.
 * Scripts, codes and hooks must therefore be set before Run.
 */
#pragma once
// The measurement run's fakes: a core that logs its calls and answers the
// polls from a script, a main window with a part-system count and mask that
// keeps its boxes, and dialog events that log what the worker posts and
// sends, answering an error as the dialog does.

#include <QStringList>

#include <functional>
#include <map>

#include "AdjustPorts.h"
#include "MeasureRecords.h"
#include "MeasureRunPorts.h"
#include "MeasureSamplingRun.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/clock.h"

namespace measurefake {

// One scripted answer: percent and stage are filled in even when code is not 0, so a poll can
// report an error and a position together.
struct Poll {
  std::uint32_t code;
  int percent;
  int stage;
};

struct RunCore : IMeasureRunCore {
  // Each entry is the call's name followed by its arguments, parted by blanks; the tests compare
  // these texts whole, so a changed format breaks them.
  QStringList calls;
  QList<Poll> polls;                       // GetTimeAdjustProgress(…, 0) and GetFRSAdjustProgress, in turn
  std::map<QString, std::uint32_t> codes;  // by call name (the first word)
  int mulSys = 0;
  // Runs after a call was logged (a press during that call).
  std::function<void(const QString& call)> during;
  // The order matters: the call is logged first, so the hook already finds it in the list, and the
  // code is looked up last, so a hook can still change the answer to this very call. The key is
  // the text up to the first blank: "WriteProgram KYROLITH" is looked up as WriteProgram, and
  // WriteProgramEnd has a key of its own.
  std::uint32_t Log(const QString& call) {
    calls.append(call);
    if (during) during(call);
    const auto it = codes.find(call.section(u' ', 0, 0));
    return it == codes.end() ? 0 : it->second;
  }
  std::uint32_t Next(_stVGNAdjustProgress* p) {
    // A used-up script answers 0xFFFF and leaves the progress untouched, so a worker that polls
    // too often meets an error instead of the last good answer again.
    if (polls.isEmpty()) return 0xFFFF;
    const Poll poll = polls.takeFirst();
    p->iPercent = poll.percent;
    p->iStage = poll.stage;
    return poll.code;
  }
  void SetSelectSysNo(int system) override { Log(QStringLiteral("SetSelectSysNo %1").arg(system)); }
  std::uint32_t GetTimeAdjustProgress(_stVGNAdjustProgress* p, int first) override {
    // A code set for this call name answers before the script is touched, so no poll is used up.
    if (const auto code = Log(QStringLiteral("GetTimeAdjustProgress %1").arg(first))) return code;
    // A call with first 1 gets a fixed 15 % in stage 0 and takes nothing from polls; one with 0
    // takes the next entry. Scripts for runs with and without a program differ by one poll for
    // this reason.
    if (first == 1) {
      *p = {15, 0};
      return 0;
    }
    return Next(p);
  }
  std::uint32_t WriteMeasureSettingInfo(_stMeasurementCommonData*, int watch) override {
    return Log(QStringLiteral("WriteMeasureSettingInfo %1").arg(watch));
  }
  std::uint32_t WriteProgram(_stMeasurementCommonData* d) override {
    return Log(QStringLiteral("WriteProgram %1").arg(d->TestPrgName));
  }
  std::uint32_t WriteProgramEnd(_stMeasurementCommonData* d) override {
    // The text is logged as well, which shows that the worker has put the end program into
    // TestProgramData by the time of this call.
    return Log(QStringLiteral("WriteProgramEnd %1 %2").arg(d->TestPrgName, d->TestProgramData));
  }
  std::uint32_t StartTimeAdjust() override { return Log(QStringLiteral("StartTimeAdjust")); }
  std::uint32_t FinishMeasure() override { return Log(QStringLiteral("FinishMeasure")); }
  std::uint32_t ReadMeasureAdjustedData(_stMeasurementCommonData*, int kind) override {
    return Log(QStringLiteral("ReadMeasureAdjustedData %1").arg(kind));
  }
  int IsMulSys() override {
    Log(QStringLiteral("IsMulSys"));
    // Returns the scripted answer and not the result of Log, so an entry in codes has no effect on
    // this call.
    return mulSys;
  }
  std::uint32_t DeleteMeasureProgram(const QString& name, int system, int count, int multi) override {
    return Log(QStringLiteral("DeleteMeasureProgram %1 %2 %3 %4").arg(name).arg(system).arg(count).arg(multi));
  }
  std::uint32_t GetFRSSetting(_stFreRespondData*) override { return Log(QStringLiteral("GetFRSSetting")); }
  std::uint32_t WriteFRSSetting(_stFreRespondData*, int changed) override {
    return Log(QStringLiteral("WriteFRSSetting %1").arg(changed));
  }
  std::uint32_t StartFRSCommand() override { return Log(QStringLiteral("StartFRSCommand")); }
  std::uint32_t GetFRSAdjustProgress(_stVGNAdjustProgress* p) override {
    if (const auto code = Log(QStringLiteral("GetFRSAdjustProgress"))) return code;
    return Next(p);
  }
  std::uint32_t GetFRSAdjustedInfo(_stFreRespondData*, int driven) override {
    return Log(QStringLiteral("GetFRSAdjustedInfo %1").arg(driven));
  }
  std::uint32_t StopAdjustOrMeasure(const char* word) override {
    return Log(QStringLiteral("StopAdjustOrMeasure %1").arg(QString::fromLatin1(word)));
  }
  std::uint32_t ReadNCSamplingSettingInfo(_stMeasurementCommonData*) override {
    return Log(QStringLiteral("ReadNCSamplingSettingInfo"));
  }
  std::uint32_t FinishAdjust() override { return Log(QStringLiteral("FinishAdjust")); }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override {
    // The message texts come from the real core interface, so tests that compare them check the
    // production wording.
    return CKYR2ViewCoreIF::GetErrorMessage(code, style);
  }
  QString GetMeasureStatusMessage(int stage) override {
    return CKYR2ViewCoreIF::GetMeasureStatusMessage(static_cast<std::uint32_t>(stage));
  }
};

struct RunShell : IMeasureRunShell {
  bool mainWindow = true;
  int systems = 1;
  std::optional<int> mask = 0;
  QStringList boxes;  // "style: text"
  bool HasMainWindow() override { return mainWindow; }
  int GetSystemCount() override { return mainWindow ? systems : 0; }
  // An empty optional means that there is no main window; a mask of 0 means that there is one and
  // no system is a sub-system.
  std::optional<int> GetSystemMask() override { return mainWindow ? mask : std::nullopt; }
  void MessageBox(const QString& text, unsigned int style) override {
    boxes.append(QStringLiteral("%1: %2").arg(style).arg(text));
  }
};

// The dialog's side: logs what the worker posts; an error is answered as the
// dialog's handler does (the run's OnMeasureError).
struct RunEvents : adjustmng::IMeasureRunEvents {
  // Must be set before the worker starts, since progress and errors go through it without a test
  // for null. The clock may stay null, and endTick is then left at 0.
  adjustmng::CMeasureSamplingRun* run = nullptr;
  platform::ManualClock* clock = nullptr;
  bool alive = true;
  QList<std::uint32_t> errors;
  QStringList progress;  // "percent/stage" at each post
  int ends = 0;
  int timerStarts = 0;
  int timerKills = 0;
  std::uint64_t endTick = 0;
  std::function<void()> onProgress;
  bool WindowAlive() override { return alive; }
  void PostProgress() override {
    // The position is recorded before the hook runs, so a press made in the hook shows up in later
    // entries and not in this one.
    progress.append(QStringLiteral("%1/%2").arg(run->Percent()).arg(run->Stage()));
    if (onProgress) onProgress();
  }
  void SendError(std::uint32_t code) override {
    errors.append(code);
    QString text;
    std::uint32_t style = 0;
    // Answered within the call, so the run has handled the error before the worker goes on. The
    // text and style it fills in are dropped.
    run->OnMeasureError(code, text, style);
  }
  void PostThreadEnd() override {
    ++ends;
    if (clock) endTick = clock->TickCount64();
  }
  void StartReadTimer() override { ++timerStarts; }
  void KillReadTimer() override { ++timerKills; }
};

// One run of the model on the fakes, on the test's thread.
struct RunFixture {
  explicit RunFixture(int kind) : run(kind) {
    // The events point at this fixture's own members, so a copied or moved fixture would still
    // report on the old one.
    events.run = &run;
    events.clock = &clock;
    data.TestPrgName = QStringLiteral("KYROLITH");
    data.TestProgramData = QStringLiteral("G01X10.F1000;");
    data.TestPrgText3 = QStringLiteral("M30;");
  }
  void Run(int useProgram = 0) {
    // Three fields are overwritten on each call; the others, such as resampling and
    // shakeLevelChanged, keep what the test has set.
    inputs.data = &data;
    inputs.frs = &frs;
    inputs.useNCProgram = useProgram;
    run.SetInputs(inputs);
    run.SetPorts(&core, &shell, &events, &clock);
    run.RunWorker();
  }
  RunCore core;
  RunShell shell;
  RunEvents events;
  platform::ManualClock clock;
  _stMeasurementCommonData data;
  _stFreRespondData frs;
  adjustmng::MeasureRunInputs inputs;
  // Declared last, so it is destroyed first, while the ports it points to still exist.
  adjustmng::CMeasureSamplingRun run;
};

}  // namespace measurefake

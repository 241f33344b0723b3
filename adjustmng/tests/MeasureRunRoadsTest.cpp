// The measurement run's worker on a scripted core and a manual clock: the
// call orders of its roads, the manual start and stop, cancels in every
// step, the frequency-response remarks and errors, the final read's
// progress and the deletion of the test programs.

#include <gtest/gtest.h>

#include "MeasureRunFakes.h"

using measurefake::Poll;
using measurefake::RunFixture;

namespace {

// Polls of a timed run from "not yet running" to "finished".
const QList<Poll> kTimedPolls{{0, 20, 10}, {0, 30, 1}, {0, 80, 2}, {0, 90, 5}};
// One call for each entry of kTimedPolls; the two must be changed together.
const QStringList kTimedPollCalls(4, QStringLiteral("GetTimeAdjustProgress 0"));

// Joins the parts of a call list in order, so that shared pieces can stand between the calls
// peculiar to one road.
QStringList Concat(std::initializer_list<QStringList> parts) {
  QStringList all;
  for (const QStringList& part : parts) all += part;
  return all;
}

struct RoadCase {
  const char* name;
  int kind;
  int sampCond;
  int useProgram;
  QList<Poll> polls;
  QStringList calls;
};

TEST(MeasureRunRoads, CallOrdersOfTheFourRoads) {
  // The shell reports one system and no sub-systems by default, so the deletion names system 1
  // with a count of 1, although the measurement itself runs on system 2.
  const QStringList deleteOnOne{QStringLiteral("IsMulSys"), QStringLiteral("DeleteMeasureProgram KYROLITH 1 1 0")};
  // The settings step asks for progress once. Without a program it asks with 0 and uses up the
  // first of the four polls, which leaves three after the start. With a program it asks with 1,
  // which the fake answers on its own, so all four come after the start.
  const RoadCase cases[] = {
      {"timed without program", 101, 0, 0, kTimedPolls,
       // The settings step's one question to the engine takes the first answer.
       Concat({{"SetSelectSysNo 2", "GetTimeAdjustProgress 0", "WriteMeasureSettingInfo 0", "StartTimeAdjust"},
               kTimedPollCalls.mid(1),
               {"ReadMeasureAdjustedData 101", "FinishAdjust"}})},
      {"timed with program", 106, 2, 1, kTimedPolls,
       Concat({{"SetSelectSysNo 2", "GetTimeAdjustProgress 1", "WriteMeasureSettingInfo 0", "WriteProgram KYROLITH",
                "WriteProgramEnd KYROLITH M30;", "StartTimeAdjust"},
               kTimedPollCalls,
               {"ReadMeasureAdjustedData 106"},
               deleteOnOne,
               {"FinishAdjust"}})},
      {"frequency response", 103, 0, 0, {{0, 10, 11}, {0, 40, 1}, {0, 70, 2}, {0, 100, 5}},
       {"SetSelectSysNo 2", "WriteFRSSetting 1", "StartFRSCommand", "GetFRSAdjustProgress", "GetFRSAdjustProgress",
        "GetFRSAdjustProgress", "GetFRSAdjustProgress", "GetFRSAdjustedInfo -1", "FinishAdjust"}},
  };
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f(c.kind);
    f.data.AxisSystemNo = 2;
    f.data.SampCond = c.sampCond;
    // Reaches the core as the argument of WriteFRSSetting in the frequency-response case; the
    // timed lists show no trace of it.
    f.inputs.shakeLevelChanged = 1;
    f.core.polls = c.polls;
    f.Run(c.useProgram);
    // Called by the test once the worker has returned; it is what adds the closing FinishAdjust to
    // each list.
    f.run.FinishAdjust();
    EXPECT_EQ(f.core.calls, c.calls);
    EXPECT_EQ(f.run.DataRead(), 1);
    EXPECT_EQ(f.events.ends, 1);
    EXPECT_TRUE(f.events.errors.isEmpty());
  }
}

// Start condition 1: the run arms at 30 % once the NC reports "not running"
// with the percent at 20, polls nothing until Start, and Stop in stage 2
// stops the sampling before the data are read.
TEST(MeasureRunRoads, ManualStartAndStop) {
  RunFixture f(101);
  f.data.SampCond = 1;
  f.core.polls = {{0, 20, 10}, {0, 80, 2}};
  int idle = 0;
  f.events.onProgress = [&] {
    // Arming posts the first update in stage 1, so the third one comes after two idle rounds.
    // Pressing that late shows that waiting goes on without asking the core.
    if (f.run.Stage() == 1 && ++idle == 3) f.run.OnBnClickedStart();
    // This press falls in the update for 80 % and stage 2. The script holds no answer with stage
    // 5, so the run can reach the read through Stop alone.
    if (f.run.Stage() == 2) f.run.OnBnClickedStop();
  };
  f.Run(1);
  // One progress call stands before StartTimeAdjust and one after it, which proves that the idle
  // rounds did not poll. FinishMeasure must come before the read.
  EXPECT_EQ(f.core.calls,
            QStringList({"SetSelectSysNo 1", "GetTimeAdjustProgress 1", "WriteMeasureSettingInfo 0",
                         "WriteProgram KYROLITH", "WriteProgramEnd KYROLITH M30;", "GetTimeAdjustProgress 0",
                         "StartTimeAdjust", "GetTimeAdjustProgress 0", "FinishMeasure", "ReadMeasureAdjustedData 101",
                         "IsMulSys", "DeleteMeasureProgram KYROLITH 1 1 0"}));
  // Armed at 30 %, then two idle updates without a poll before Start.
  EXPECT_EQ(f.events.progress.mid(0, 5), QStringList({"15/0", "30/1", "30/1", "30/1", "80/2"}));
  EXPECT_EQ(f.run.DataRead(), 1);
  EXPECT_EQ(f.events.ends, 1);
}

struct CancelCase {
  const char* name;
  const char* at;  // the call during which Cancel is pressed
  // The count matters for GetTimeAdjustProgress 0: without a program its first occurrence belongs
  // to the settings step, so the second is the first poll after the start.
  int nth;         // its occurrence
  int useProgram;
  bool readCalled;
  bool stopped;  // FinishMeasure issued for the cancel
};

TEST(MeasureRunRoads, CancelInEveryStep) {
  // The expected traces depend on how far the run had come: FinishMeasure is due once the sampling
  // was started, and a deletion once the program was written. The last case has already called the
  // read, and its data must still not count as read.
  const CancelCase cases[] = {
      {"before the settings", "GetTimeAdjustProgress 1", 1, 1, false, false},
      {"after WriteProgram", "WriteProgram KYROLITH", 1, 1, false, false},
      {"while polling", "GetTimeAdjustProgress 0", 2, 1, false, true},
      {"while polling, no program", "GetTimeAdjustProgress 0", 2, 0, false, true},
      {"during the final read", "ReadMeasureAdjustedData 101", 1, 1, true, true},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f(101);
    f.core.polls = kTimedPolls;
    int seen = 0;
    f.core.during = [&](const QString& call) {
      // The counter rises on matching calls alone and equals nth once, so Cancel is pressed a
      // single time during the run.
      if (call == QLatin1String(c.at) && ++seen == c.nth) {
        EXPECT_EQ(f.run.OnCancel(), 20511);
      }
    };
    f.Run(c.useProgram);
    EXPECT_EQ(f.core.calls.contains("ReadMeasureAdjustedData 101"), c.readCalled);
    EXPECT_EQ(f.run.DataRead(), 0);
    EXPECT_EQ(f.core.calls.count("FinishMeasure"), c.stopped ? 1 : 0);
    // Taken from the log rather than from the table: a deletion is expected exactly when the write
    // was called, also if the cancel came during that write.
    const bool written = c.useProgram == 1 && f.core.calls.contains("WriteProgram KYROLITH");
    EXPECT_EQ(f.core.calls.contains("DeleteMeasureProgram KYROLITH 1 1 0"), written);
    EXPECT_EQ(f.events.ends, 1);
    // A second Cancel does nothing.
    EXPECT_EQ(f.run.OnCancel(), 0);
  }
}

TEST(MeasureRunRoads, CancelNoticeAndCancelAfterTheRead) {
  RunFixture f(101);
  f.inputs.resampling = 1;
  f.core.polls = kTimedPolls;
  f.Run();
  EXPECT_EQ(f.run.DataRead(), 1);
  // The data are already read, so there is nothing left to cancel and no notice number is
  // returned.
  EXPECT_EQ(f.run.OnCancel(), 0);

  RunFixture again(101);
  again.inputs.resampling = 1;
  again.core.during = [&](const QString& call) {
    if (call == "WriteMeasureSettingInfo 0") {
      // The notice is 20512 with resampling set, where the runs above without it give 20511.
      EXPECT_EQ(again.run.OnCancel(), 20512);
    }
  };
  again.Run();
  EXPECT_FALSE(again.core.calls.contains("StartTimeAdjust"));
}

TEST(MeasureRunRoads, FrequencyResponseCancelStopsTheMeasurement) {
  RunFixture f(103);
  f.core.polls = {{0, 10, 11}, {0, 40, 1}, {0, 70, 2}, {0, 100, 5}};
  f.core.during = [&](const QString& call) {
    // The hook runs before the answer is taken from the script, so 2 polls left of 4 means that
    // this is the third poll. That answer is still delivered, and the run must stop after it.
    if (call == "GetFRSAdjustProgress" && f.core.polls.size() == 2) f.run.OnCancel();
  };
  f.Run();
  // This kind is stopped with a command word of its own, sent once, and the adjusted data are not
  // fetched afterwards.
  EXPECT_EQ(f.core.calls.count("StopAdjustOrMeasure STOP_FRS"), 1);
  EXPECT_FALSE(f.core.calls.contains("GetFRSAdjustedInfo -1"));
  EXPECT_EQ(f.run.DataRead(), 0);
  EXPECT_EQ(f.events.ends, 1);
}

struct FrsPollCase {
  const char* name;
  Poll last;
  QList<std::uint32_t> errors;
  int dataRead;
};

TEST(MeasureRunRoads, FrequencyResponsePollAnswers) {
  // A code other than 0 does not always end the run: 80 and 27 arrive with stage 5, are passed on
  // to the dialog, and the data are read all the same. With 0xFFFF and 12 the error is passed on
  // too, but the read is left out.
  const FrsPollCase cases[] = {
      {"end remark 80 still reads", {80, 95, 5}, {80}, 1},
      {"end remark 27 still reads", {27, 95, 5}, {27}, 1},
      {"unknown stage ends the run", {0xFFFF, 0, 0}, {0xFFFF}, 0},
      {"engine error ends the run", {12, 0, 0}, {12}, 0},
  };
  for (const FrsPollCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f(103);
    f.core.polls = {{0, 40, 1}, c.last};
    f.Run();
    EXPECT_EQ(f.events.errors, c.errors);
    EXPECT_EQ(f.core.calls.contains("GetFRSAdjustedInfo -1"), c.dataRead == 1);
    EXPECT_EQ(f.run.DataRead(), c.dataRead);
    EXPECT_EQ(f.events.ends, 1);
  }
}

// The percent ends at 100 and is shown at least 550 ms after a good read;
// after a failed one it stays where the timer brought it.
TEST(MeasureRunRoads, FinalReadProgress) {
  RunFixture good(101);
  good.core.polls = kTimedPolls;
  std::uint64_t readTick = 0;
  good.core.during = [&](const QString& call) {
    // The tick is taken as the read is called. The clock is a manual one, so the difference
    // checked below is the time the worker let pass on it, not real waiting.
    if (call.startsWith("ReadMeasureAdjustedData")) readTick = good.clock.TickCount64();
  };
  good.Run();
  EXPECT_EQ(good.run.Percent(), 100);
  EXPECT_EQ(good.events.progress.last(), "100/5");
  EXPECT_GE(good.events.endTick - readTick, 550u);
  EXPECT_EQ(good.events.timerStarts, 1);
  EXPECT_EQ(good.events.timerKills, 1);

  RunFixture bad(101);
  bad.core.polls = kTimedPolls;
  bad.core.codes["ReadMeasureAdjustedData"] = 4084;
  bad.core.during = [&](const QString& call) {
    // The timer fires three times during the read. It starts from the last poll's 90 %, and each
    // tick adds 2, which gives the 96 expected below.
    if (call.startsWith("ReadMeasureAdjustedData"))
      for (int tick = 0; tick < 3; ++tick) bad.run.OnTimer();
  };
  bad.Run();
  EXPECT_EQ(bad.run.Percent(), 96);
  EXPECT_EQ(bad.run.Stage(), 3);
  EXPECT_EQ(bad.events.errors, QList<std::uint32_t>{4084});
  EXPECT_EQ(bad.run.DataRead(), 0);
  // After a failed read the worker leaves the timer running, while the good run above kills it
  // once.
  EXPECT_EQ(bad.events.timerKills, 0);
  EXPECT_EQ(bad.events.ends, 1);
}

TEST(MeasureRunRoads, TimerCreepStopsAtHundred) {
  RunFixture f(101);
  // The last poll leaves the percent at 97. The first tick brings it to 99; a second step of 2
  // would give 101, so the value stays, and 100 is left to the finished read.
  f.core.polls = {{0, 20, 10}, {0, 30, 1}, {0, 80, 2}, {0, 97, 5}};
  f.core.during = [&](const QString& call) {
    if (call.startsWith("ReadMeasureAdjustedData")) {
      f.run.OnTimer();
      EXPECT_EQ(f.run.Percent(), 99);
      f.run.OnTimer();
      EXPECT_EQ(f.run.Percent(), 99);
    }
  };
  f.Run();
}

struct DeletionCase {
  const char* name;
  int systems;
  // Bit 0 stands for system 1; a set bit marks a sub-system, which gets no deletion.
  int mask;
  int mulSys;
  QStringList deletions;
};

TEST(MeasureRunRoads, ProgramDeletionBySystem) {
  // The numbers in a deletion are the system, the count of main systems and the answer of
  // IsMulSys. With 3 systems and mask 0b010, systems 1 and 3 are main, so the count is 2. The
  // answer 1 deletes on both of them, while 0 and 2 delete on the first one alone and pass the
  // answer through.
  const DeletionCase cases[] = {
      {"multi-system NC, system 2 a sub-system", 3, 0b010, 1,
       {"DeleteMeasureProgram KYROLITH 1 2 1", "DeleteMeasureProgram KYROLITH 3 2 1"}},
      {"single-program NC", 3, 0b010, 0, {"DeleteMeasureProgram KYROLITH 1 2 0"}},
      {"another answer", 3, 0b010, 2, {"DeleteMeasureProgram KYROLITH 1 2 2"}},
      {"system 1 a sub-system", 2, 0b001, 1, {"DeleteMeasureProgram KYROLITH 2 1 1"}},
      {"no systems", 0, 0, 1, {}},
  };
  for (const DeletionCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f(101);
    f.core.polls = kTimedPolls;
    f.core.mulSys = c.mulSys;
    f.shell.systems = c.systems;
    f.shell.mask = c.mask;
    f.Run(1);
    QStringList deletions;
    for (const QString& call : f.core.calls)
      if (call.startsWith("DeleteMeasureProgram")) deletions.append(call);
    EXPECT_EQ(deletions, c.deletions);
    EXPECT_TRUE(f.shell.boxes.isEmpty());
  }
}

TEST(MeasureRunRoads, FailedDeletionShowsItsCode) {
  RunFixture f(101);
  f.core.polls = kTimedPolls;
  f.core.mulSys = 1;
  // No mask is set, so all three systems are main ones and three deletions would be due. The first
  // refusal ends the series, which gives one call and one box.
  f.shell.systems = 3;
  f.core.codes["DeleteMeasureProgram"] = 77;
  f.Run(1);
  int deletions = 0;
  for (const QString& call : f.core.calls) deletions += call.startsWith("DeleteMeasureProgram") ? 1 : 0;
  EXPECT_EQ(deletions, 1);
  ASSERT_EQ(f.shell.boxes.size(), 1);
  // The shell writes the style in decimal before the text; 16 is the error icon.
  EXPECT_TRUE(f.shell.boxes[0].startsWith("16: ")) << f.shell.boxes[0].toStdString();
  EXPECT_TRUE(f.shell.boxes[0].contains("(code 77)")) << f.shell.boxes[0].toStdString();
  // The deletion comes after the read, so its failure does not take the result back.
  EXPECT_EQ(f.run.DataRead(), 1);
}

struct FailureCase {
  const char* name;
  const char* failing;  // call name answered with 5
  int useProgram;
  bool deleted;
};

// Every way out ends with one end message; once the program was written
// every way out deletes it.
TEST(MeasureRunRoads, FailuresEndOnceAndDeleteWrittenPrograms) {
  // The second case shows where the duty to delete begins: it is the attempt to write the program,
  // even if the core refuses it. Settings are written before that, so their refusal leaves nothing
  // to delete.
  const FailureCase cases[] = {
      {"settings refused", "WriteMeasureSettingInfo", 1, false},
      {"program refused", "WriteProgram", 1, true},
      {"start refused", "StartTimeAdjust", 1, true},
      {"start refused, no program", "StartTimeAdjust", 0, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f(101);
    f.core.polls = kTimedPolls;
    // The key is the bare call name, so 5 answers each call of that name whatever its arguments
    // are.
    f.core.codes[c.failing] = 5;
    f.Run(c.useProgram);
    EXPECT_EQ(f.events.errors, QList<std::uint32_t>{5});
    EXPECT_EQ(f.core.calls.contains("DeleteMeasureProgram KYROLITH 1 1 0"), c.deleted);
    EXPECT_FALSE(f.core.calls.contains("ReadMeasureAdjustedData 101"));
    EXPECT_EQ(f.run.DataRead(), 0);
    EXPECT_EQ(f.events.ends, 1);
  }
}

TEST(MeasureRunRoads, NothingToRunEndsAtOnce) {
  RunFixture noData(101);
  // Done by hand because RunFixture::Run would fill in the data pointers. The worker must still
  // send its one end message, and FinishAdjust must not reach the core for a run without data.
  noData.run.SetInputs({});
  noData.run.SetPorts(&noData.core, &noData.shell, &noData.events, &noData.clock);
  noData.run.RunWorker();
  EXPECT_TRUE(noData.core.calls.isEmpty());
  EXPECT_EQ(noData.events.ends, 1);
  noData.run.FinishAdjust();
  EXPECT_TRUE(noData.core.calls.isEmpty());

  RunFixture noWindow(101);
  // The inputs are complete here; a window that is gone is reason enough to leave the core alone.
  noWindow.events.alive = false;
  noWindow.Run();
  EXPECT_TRUE(noWindow.core.calls.isEmpty());
  EXPECT_EQ(noWindow.events.ends, 1);
}

// The dialog's texts and its buttons by stage.
TEST(MeasureRunRoads, StaticTextsAndProgressView) {
  RunFixture f(101);
  f.data.SampCond = 2;
  f.data.Common = QStringLiteral("100");
  f.data.ModeType = 1;
  f.run.SetInputs({&f.data});
  adjustmng::MeasureStaticTexts texts = f.run.StaticTexts();
  EXPECT_EQ(texts.condition.value_or(""), "Sampling starts: Common variable #100");
  EXPECT_EQ(texts.modeShown, std::optional<bool>(true));
  EXPECT_EQ(texts.modeText, "Sampling mode: High-cycle sampling");
  EXPECT_FALSE(texts.startStopShown);
  // The run holds a pointer to the data, so the new value reaches the next StaticTexts without
  // another SetInputs. For the value 7 both optionals stay empty instead of carrying some default
  // text.
  f.data.SampCond = 7;
  EXPECT_FALSE(f.run.StaticTexts().condition.has_value());
  EXPECT_FALSE(f.run.StaticTexts().modeShown.has_value());

  RunFixture frs(103);
  frs.run.SetInputs({&frs.data, &frs.frs});
  texts = frs.run.StaticTexts();
  EXPECT_TRUE(texts.cancelHidden);
  EXPECT_EQ(texts.status.value_or(""), "Waiting for the trigger");
}

TEST(MeasureRunRoads, ButtonsByStage) {
  RunFixture f(101);
  f.data.SampCond = 1;
  // Without a program the settings step takes the first entry and posts its stage 10. The second
  // entry, again 20 % in stage 10, is the one that arms the run, so it has to be there twice.
  f.core.polls = {{0, 20, 10}, {0, 20, 10}, {0, 80, 2}, {0, 90, 5}};
  QStringList seen;
  f.events.onProgress = [&] {
    const adjustmng::MeasureProgressView v = f.run.OnUpdateProgress();
    // An optional the view leaves unset is written as 0, just like a disabled button, so a 0 here
    // does not tell the two apart.
    seen.append(QStringLiteral("%1 start%2 stop%3 %4")
                    .arg(f.run.Stage())
                    .arg(v.startEnabled.value_or(false))
                    .arg(v.stopEnabled.value_or(false))
                    .arg(v.status));
    // Pressed after the view was recorded, so the entry for stage 1 still shows Start enabled.
    if (f.run.Stage() == 1) f.run.OnBnClickedStart();
  };
  f.Run();
  // Stage 5 appears twice: once for the poll at 90 % and once for the final update to 100 % after
  // the read.
  EXPECT_EQ(seen, QStringList({"10 start0 stop0 Not connected", "1 start1 stop0 Waiting", "2 start0 stop1 Running",
                               "5 start0 stop0 ", "5 start0 stop0 "}));
  EXPECT_EQ(f.run.DataRead(), 1);
}

}  // namespace

// The measurement run dialog offscreen over a scripted core: Start and Stop
// by stage, the keys and the window's Close that must not end it, the
// boxes of the cancel and of a failed program deletion shown one after the
// other while the worker runs; saved as measure_sampling.png.

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "KYR2ViewLogicMeasureSamplingDlg.h"
#include "MeasureRunFakes.h"
#include "langtest/GuiTestApp.h"
#include "lang/language_resource.h"

LANGTEST_QT_APPLICATION();

namespace {

using measurefake::Poll;

// Sleeps a fiftieth of the asked time, so the polls run fast but not in a
// tight loop.
class FastClock final : public platform::Clock {
 public:
  TimePoint Now() override { return std::chrono::system_clock::now(); }
  uint64_t TickCount64() override { return 0; }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::microseconds(ms * 20)); }
};

// A modal box: a nested event loop of 100 ms; logs when it opens and
// closes and how many boxes were open at once.
struct BoxLog {
  QStringList events;
  int open = 0;
  int most = 0;
  void Show(const QString& what) {
    events.append("open " + what);
    most = std::max(most, ++open);
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    --open;
    events.append("close " + what);
  }
};

struct BoxPrompter : IAdjustPrompter {
  BoxLog* log = nullptr;
  int Ask(int number, unsigned int) override {
    log->Show(QString::number(number));
    return adjustmng::kIdOk;
  }
  int ShowText(const QString& text, unsigned int) override {
    log->Show(text);
    return adjustmng::kIdOk;
  }
};

struct BoxShell : measurefake::RunShell {
  BoxLog* log = nullptr;
  void MessageBox(const QString& text, unsigned int style) override {
    RunShell::MessageBox(text, style);
    log->Show(text);
  }
};

class MeasureSamplingDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    prompter.log = &boxes;
    shell.log = &boxes;
    data.TestPrgName = QStringLiteral("KYROLITH");
    data.TestPrgText3 = QStringLiteral("M30;");
  }
  // Runs the dialog; `step` is called every 10 ms while it shows (a tick
  // that comes after the end message hid it is not handed on).
  int Run(CKYR2ViewLogicMeasureSamplingDlg& dialog, std::function<void(CKYR2ViewLogicMeasureSamplingDlg&)> step) {
    MeasureSamplingPorts ports;
    ports.core = &core;
    ports.shell = &shell;
    ports.prompter = &prompter;
    ports.clock = &clock;
    ports.progress = [this](int percent, int stage) { progress.append(QStringLiteral("%1/%2").arg(percent).arg(stage)); };
    QTimer driver;
    ports.shown = [&](CKYR2ViewLogicMeasureSamplingDlg& shown) {
      QObject::connect(&driver, &QTimer::timeout, &shown, [&] {
        if (shown.isVisible()) step(shown);
      });
      driver.start(10);
    };
    dialog.SetPorts(ports);
    dialog.m_pMeasureData = &data;
    dialog.m_strTitle = QStringLiteral("Circle measurement");
    dialog.m_strAdjustText = QStringLiteral("$1 X-Y, radius 10 mm, feed 1000 mm/min");
    return dialog.DoModal();
  }
  bool Enabled(CKYR2ViewLogicMeasureSamplingDlg& d, unsigned int id) { return d.GetDlgItem(id)->isEnabled(); }

  measurefake::RunCore core;
  BoxShell shell;
  BoxPrompter prompter;
  BoxLog boxes;
  FastClock clock;
  _stMeasurementCommonData data;
  QStringList progress;
};

TEST_F(MeasureSamplingDialog, StartAndStopByStage) {
  data.SampCond = 1;
  core.polls = {{0, 20, 10}, {0, 20, 10}, {0, 80, 2}, {0, 80, 2}, {0, 80, 2}};
  for (int i = 0; i < 200; ++i) core.polls.append({0, 80, 2});
  CKYR2ViewLogicMeasureSamplingDlg dialog(101);
  dialog.m_bUseNCProgram = 1;
  QStringList seen;
  bool shot = false;
  const int result = Run(dialog, [&](CKYR2ViewLogicMeasureSamplingDlg& d) {
    const auto* start = d.GetDlgItem(13364);
    const auto* stop = d.GetDlgItem(13361);
    ASSERT_TRUE(start->isVisible());
    ASSERT_TRUE(stop->isVisible());
    const int stage = d.Run().Stage();
    const QString state = QStringLiteral("%1 %2%3").arg(stage).arg(start->isEnabled()).arg(stop->isEnabled());
    if (seen.isEmpty() || seen.last() != state) seen.append(state);
    if (stage == 1 && start->isEnabled()) {
      // Nothing is polled while the run waits for Start.
      const qsizetype polls = core.calls.count("GetTimeAdjustProgress 0");
      QTest::qWait(50);
      EXPECT_EQ(core.calls.count("GetTimeAdjustProgress 0"), polls);
      QTest::mouseClick(d.GetDlgItem(13364), Qt::LeftButton);
    }
    if (stage == 2 && stop->isEnabled()) {
      if (!shot) langtest::SaveScreenshot(d, "measure_sampling");
      shot = true;
      QTest::mouseClick(d.GetDlgItem(13361), Qt::LeftButton);
    }
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_bDataRead, 1);
  EXPECT_TRUE(shot);
  EXPECT_TRUE(seen.contains("1 10")) << seen.join(", ").toStdString();
  EXPECT_TRUE(seen.contains("2 01")) << seen.join(", ").toStdString();
  EXPECT_FALSE(seen.contains("2 11"));
  EXPECT_EQ(core.calls.count("StartTimeAdjust"), 1);
  EXPECT_EQ(core.calls.count("FinishMeasure"), 1);
  EXPECT_EQ(dialog.windowTitle(), "Circle measurement");
  EXPECT_EQ(progress.last(), "100/2");
}

TEST_F(MeasureSamplingDialog, KeysAndCloseDoNotEndIt) {
  data.SampCond = 1;
  core.polls = {{0, 20, 10}, {0, 90, 5}};
  CKYR2ViewLogicMeasureSamplingDlg dialog(101);
  dialog.m_bUseNCProgram = 1;
  int armedTicks = 0;
  const int result = Run(dialog, [&](CKYR2ViewLogicMeasureSamplingDlg& d) {
    if (d.Run().Stage() != 1 || !Enabled(d, 13364)) return;
    if (++armedTicks == 1) {
      QTest::keyClick(&d, Qt::Key_Escape);
      QTest::keyClick(&d, Qt::Key_Return);
      QTest::keyClick(d.GetDlgItem(2), Qt::Key_Escape);
      d.close();
      return;
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Run().Cancelled());
    QTest::mouseClick(d.GetDlgItem(13364), Qt::LeftButton);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_GE(armedTicks, 2);
  EXPECT_EQ(dialog.m_bDataRead, 1);
  EXPECT_TRUE(boxes.events.isEmpty());
}

// Cancel while sampling: its notice is open when the worker's deletion
// fails; the deletion's box opens after the notice closed, and the dialog
// ends after both.
TEST_F(MeasureSamplingDialog, CancelAndDeletionBoxesOneAfterTheOther) {
  core.polls = {};
  for (int i = 0; i < 500; ++i) core.polls.append({0, 80, 2});
  core.codes["DeleteMeasureProgram"] = 9;
  CKYR2ViewLogicMeasureSamplingDlg dialog(101);
  dialog.m_bUseNCProgram = 1;
  bool pressed = false;
  const int result = Run(dialog, [&](CKYR2ViewLogicMeasureSamplingDlg& d) {
    if (pressed || d.Run().Stage() != 2) return;
    pressed = true;
    QTest::mouseClick(d.GetDlgItem(2), Qt::LeftButton);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_bDataRead, 0);
  const QString deletion = QString::fromStdString(lang::LoadString(20686)).replace("%d", "9");
  EXPECT_EQ(boxes.events, QStringList({"open 20511", "close 20511", "open " + deletion, "close " + deletion}));
  EXPECT_EQ(boxes.most, 1);
  EXPECT_EQ(core.calls.count("FinishMeasure"), 1);
  EXPECT_FALSE(core.calls.contains("ReadMeasureAdjustedData 101"));
}

TEST_F(MeasureSamplingDialog, ErrorBoxAndFrequencyResponseButtons) {
  core.codes["WriteMeasureSettingInfo"] = 4083;
  CKYR2ViewLogicMeasureSamplingDlg failing(101);
  EXPECT_EQ(Run(failing, [](CKYR2ViewLogicMeasureSamplingDlg&) {}), IDOK);
  std::uint32_t style = 0;
  const QString text = CKYR2ViewCoreIF::GetErrorMessage(4083, &style);
  EXPECT_EQ(boxes.events, QStringList({"open " + text, "close " + text}));
  EXPECT_EQ(failing.m_bDataRead, 0);

  boxes.events.clear();
  core.codes.clear();
  core.polls = {{0, 10, 11}, {0, 40, 1}, {0, 70, 2}, {0, 100, 5}};
  _stFreRespondData frs;
  CKYR2ViewLogicMeasureSamplingDlg measuring(103);
  measuring.m_pFRSInfo = &frs;
  bool cancelShown = true;
  EXPECT_EQ(Run(measuring, [&](CKYR2ViewLogicMeasureSamplingDlg& d) {
              cancelShown = cancelShown && !d.GetDlgItem(2)->isVisible();
            }),
            IDOK);
  EXPECT_TRUE(cancelShown);
  EXPECT_EQ(measuring.m_bDataRead, 1);
  EXPECT_TRUE(boxes.events.isEmpty());
}

}  // namespace

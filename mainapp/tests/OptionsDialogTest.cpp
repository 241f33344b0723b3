// The options dialog: pages made on first show, OK saving only those, the
// engine log that cannot be switched off, Enter in the folder edit, the
// refused folder, and a unit change that is in place before the graphs are
// told to refresh.

#include "ConfigOptionPages.h"
#include "FrameWidgetFixture.h"
#include "KYR2ConfigOptionDlg.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "MainAppFixtures.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the options dialog through its own widgets, on a real data manager and a fake engine log,
// and checks what gets saved and broadcast, and when. Run queues a callback and then enters the
// modal loop, so the callback acts as the user and has to finish by clicking OK or Cancel.
// Messages sent by the dialog end in OnBroadcast, which samples the data manager's display unit at
// that moment. Other tests use the option model without a dialog, create the dialog without its
// loop, or reach it through the main frame's command.
constexpr char kConfig[] = "[VERSION]\r\nKYR2=2.10.0\r\n[COMMON]\r\nSTARTWIZARD=1\r\nCURVEDETAILINFO=1\r\n";

// The getters return what the test put in the fields. A start only records its output flag and
// returns the preset answer, so it never changes enable or path.
class FakeEngineLog : public mainapp::IEngineLog {
 public:
  int enable = 0;
  QString path;
  std::uint32_t answer = 0;
  QList<int> switches;  // the output flags StartWriteCoreLog was given
  int GetLogOutPutEnable() const override { return enable; }
  QString GetLogPath() const override { return path; }
  std::uint32_t StartWriteCoreLog(const QString&, int output) override {
    switches.append(output);
    return answer;
  }
};

class OptionsDialog : public testing::Test {
 protected:
  // Runs the dialog modally; `inside` works while its loop runs.
  int Run(const std::function<void(CKYR2ConfigOptionDlg&)>& inside, QList<mainapp::SavedOption>* saved = nullptr) {
    // The third argument is the dialog's way to broadcast; here it leads back into the fixture, so
    // no main frame is needed.
    CKYR2ConfigOptionDlg dialog(&mng_, &log_, [this](std::uint32_t m) { OnBroadcast(m); });
    // A zero timer fires only once an event loop runs, which here is the one inside DoModal.
    // Capturing by reference works because DoModal keeps this frame alive until the dialog closes.
    QTimer::singleShot(0, &dialog, [&] { inside(dialog); });
    const int result = dialog.DoModal();
    // Read while the dialog still exists, since it is a local of this method.
    if (saved) *saved = dialog.Saved();
    return result;
  }
  void OnBroadcast(std::uint32_t message) {
    broadcasts_.append(message);
    // Entry i belongs to broadcasts_[i]. Reading the unit later would not show whether it was
    // already changed when the message went out.
    unitAtBroadcast_.append(mng_.GetUnitInfo().DisplayUnit);
  }
  QString Value(const char* key) const {
    // Asks the manager's ini object, not the file on disk; the unit test reads the file
    // separately.
    return mng_.GetIniDataFile()->GetValue(QStringLiteral("COMMON"), QString::fromLatin1(key));
  }
  void Save(QWidget& widget, const char* name) {
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(folders_.Screenshot(name).string()), "PNG"));
  }

  // Members are built in this order and destroyed in reverse, so the folders and their config
  // exist before the manager and outlast it.
  mainapptest::AppFolders folders_{std::string(kConfig)};
  CKYR2ViewDataMng mng_;
  FakeEngineLog log_;
  QList<std::uint32_t> broadcasts_;
  QList<int> unitAtBroadcast_;
};

TEST_F(OptionsDialog, OkWithoutVisitingAPageSavesOnlyTheStartPage) {
  QList<mainapp::SavedOption> saved;
  const int result = Run(
      [](CKYR2ConfigOptionDlg& dialog) {
        EXPECT_NE(dialog.Page(mainapp::kOptionPageStart), nullptr) << "the first entry is shown";
        EXPECT_EQ(dialog.Page(mainapp::kOptionPageCurveInfo), nullptr);
        // The page area lies 5 inside the frame at the left, right and bottom and 15 at the top. A
        // frame of 200 by 100 would give 190 by 80.
        EXPECT_EQ(dialog.PageArea(), dialog.GetDlgItem(CKYR2ConfigOptionDlg::kPageFrame)->geometry().adjusted(5, 15, -5, -5));
        EXPECT_EQ(dialog.Page(mainapp::kOptionPageStart)->geometry(), dialog.PageArea());
        QTest::mouseClick(dialog.GetDlgItem(CKYR2ConfigOptionDlg::kOk), Qt::LeftButton);
      },
      &saved);
  EXPECT_EQ(result, IDOK);
  // Asserted, because the next lines index the first entry.
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].key, QStringLiteral("STARTWIZARD"));
  EXPECT_EQ(saved[0].value, QStringLiteral("1"));
  EXPECT_EQ(log_.switches, QList<int>()) << "the log page was never made";
  EXPECT_EQ(broadcasts_, (QList<std::uint32_t>{0x500, 0x50F, 0x510}));

  Run([](CKYR2ConfigOptionDlg& dialog) {
    // The box is changed before Cancel, so a wrongly saved page would turn the stored 1 into
    // another value.
    static_cast<QCheckBox*>(dialog.Page(mainapp::kOptionPageStart)->GetDlgItem(CZWConfigOptionStartPage::kShowWizard))
        ->setChecked(false);
    QTest::mouseClick(dialog.GetDlgItem(CKYR2ConfigOptionDlg::kCancel), Qt::LeftButton);
  });
  EXPECT_EQ(Value("STARTWIZARD"), QStringLiteral("1")) << "Cancel saves nothing";
  // The list runs on over both dialogs: three messages from OK and three from Cancel.
  EXPECT_EQ(broadcasts_.size(), 6) << "the graphs refresh after Cancel too";
}

TEST_F(OptionsDialog, UnitAndDetailChangeIsInTheFileAndThePairBeforeTheBroadcasts) {
  QList<mainapp::SavedOption> saved;
  Run(
      [this](CKYR2ConfigOptionDlg& dialog) {
        auto* list = static_cast<QListWidget*>(dialog.GetDlgItem(CKYR2ConfigOptionDlg::kPageList));
        // Choosing the row is what makes this page, so Page must be asked afterwards.
        list->setCurrentRow(1);
        CConfigOptionPage* page = dialog.Page(mainapp::kOptionPageCurveInfo);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(dialog.Page(mainapp::kOptionPageStart)->isVisible());
        EXPECT_EQ(static_cast<QWidget*>(dialog.GetDlgItem(CKYR2ConfigOptionDlg::kPageFrame))->property("title"),
                  QStringLiteral("Curve information"));
        auto* detail1 = static_cast<QCheckBox*>(page->GetDlgItem(CKYR2ConfigOptionShowCurveInfoDlg::kDetail1));
        EXPECT_TRUE(static_cast<QCheckBox*>(page->GetDlgItem(CKYR2ConfigOptionShowCurveInfoDlg::kDetail0))->isChecked());
        EXPECT_FALSE(detail1->isChecked());
        // The config starts at 1, which ticks only the first detail box. Ticking the second adds
        // 2, hence the saved 3.
        detail1->setChecked(true);
        static_cast<QComboBox*>(page->GetDlgItem(CKYR2ConfigOptionShowCurveInfoDlg::kDisplayUnit))->setCurrentIndex(1);
        Save(dialog, "options_curve_info");
        QTest::mouseClick(dialog.GetDlgItem(CKYR2ConfigOptionDlg::kOk), Qt::LeftButton);
      },
      &saved);
  QStringList keys;
  for (const mainapp::SavedOption& s : saved) keys << s.key + "=" + s.value;
  // The start page is saved although nobody touched it, because it was made when the dialog
  // opened. INPUTUNIT is saved with its page, too, even though only the display unit changed.
  EXPECT_EQ(keys, (QStringList{"STARTWIZARD=1", "CURVEDETAILINFO=3", "INPUTUNIT=0", "DISPLAYUNIT=1"}))
      << "the made pages in list order";
  // All three broadcasts saw unit 1, so the new unit was in place before the first of them.
  EXPECT_EQ(unitAtBroadcast_, (QList<int>{1, 1, 1}));
  const std::string file = kyrtest::ReadText(CKYR2ViewDataMng::GetConfigFilePath(false).toStdString());
  EXPECT_NE(file.find("DISPLAYUNIT=1\r\n"), std::string::npos) << "saved in the file: " << file;
}

TEST_F(OptionsDialog, RunningEngineLogGreysTheBoxAndEnterInTheFolderDoesNotClose) {
  log_.enable = 1;
  log_.path = QStringLiteral("/var/engine.log");
  log_.answer = mainapp::kEngineLogLocked;
  // Stored before the dialog opens, so that the log page finds this folder when it is made.
  mng_.SaveConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("LogOutput"), QStringLiteral("/tmp/logs"));
  QList<mainapp::SavedOption> saved;
  Run(
      [this](CKYR2ConfigOptionDlg& dialog) {
        static_cast<QListWidget*>(dialog.GetDlgItem(CKYR2ConfigOptionDlg::kPageList))->setCurrentRow(2);
        CConfigOptionPage* page = dialog.Page(mainapp::kOptionPageLog);
        ASSERT_NE(page, nullptr);
        auto* box = static_cast<QCheckBox*>(page->GetDlgItem(CKYR2ConfigOptionSettingLogInfoDlg::kEngineLog));
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
        auto* folder = static_cast<QLineEdit*>(page->GetDlgItem(CKYR2ConfigOptionSettingLogInfoDlg::kFolder));
        EXPECT_EQ(folder->text(), QStringLiteral("/tmp/logs"));
        folder->setFocus();
        // A line edit passes Return on to its parents after handling it, so a dialog could take
        // the key as its default button.
        QTest::keyClick(folder, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter in the folder edit does not close";
        EXPECT_TRUE(page->isVisible());
        Save(dialog, "options_log");
        QTest::mouseClick(dialog.GetDlgItem(CKYR2ConfigOptionDlg::kOk), Qt::LeftButton);
      },
      &saved);
  EXPECT_EQ(log_.switches, (QList<int>{1, 1})) << "asked at the page's start and on save";
  // One entry from the start page, then two from the log page: ENABLE and the folder.
  ASSERT_EQ(saved.size(), 3);
  EXPECT_EQ(saved[1].section + " " + saved[1].key + " " + saved[1].value, QStringLiteral("LOG ENABLE 1"));
  EXPECT_EQ(saved[2].value, QStringLiteral("/tmp/logs"));
}

TEST_F(OptionsDialog, FolderWithALineBreakIsRefusedAndNothingIsSaved) {
  mainapp::CConfigOptions options(&mng_, &log_);
  options.StartPage()->showWizard = false;
  // An ini value ends with its line. Written as it is, the second half would read back as an
  // ENABLE key of its own.
  options.LogPage()->folder = QStringLiteral("/tmp/a\nENABLE=1");
  EXPECT_EQ(options.CheckPages(), mainapp::LogFolderRefusedText());
  // The bad folder on the log page also holds back the start page's valid change, so a save is all
  // or nothing.
  EXPECT_TRUE(options.Save().isEmpty());
  EXPECT_EQ(Value("STARTWIZARD"), QStringLiteral("1")) << "no page saved";
  options.LogPage()->folder = QStringLiteral("/tmp/ä ö");
  // The count is one start page entry plus the log page's two.
  EXPECT_EQ(options.Save().size(), 3) << "any printable text is a folder";
  EXPECT_EQ(mng_.ReadConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("LogOutput")), QStringLiteral("/tmp/ä ö"));
}

TEST_F(OptionsDialog, PictureOfTheStartPage) {
  // No broadcast function is given, and Create is used instead of DoModal, so no loop runs and
  // nothing has to close the dialog.
  CKYR2ConfigOptionDlg dialog(&mng_, &log_, {});
  dialog.Create();
  Save(dialog, "options_start");
  // isVisibleTo asks only whether the page is hidden within the dialog, so it holds even if the
  // dialog itself is not on screen.
  EXPECT_TRUE(dialog.Page(mainapp::kOptionPageStart)->isVisibleTo(&dialog));
}

class OptionsCommand : public mainapptest::FrameWidgetFixture {};

// The main frame's command 14071 opens the dialog modally on the frame's data manager.
TEST_F(OptionsCommand, OpensTheOptionsDialogAndItsUnitReachesTheDataManager) {
  // A failed ASSERT leaves only the lambda, so this flag shows that the callback got past the null
  // check.
  bool seen = false;
  QTimer::singleShot(0, [&] {
    // The frame creates the dialog itself, so the test can only find it as the active modal
    // widget.
    auto* dialog = qobject_cast<CBaseDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The template ID identifies the dialog before the unchecked cast below relies on its type.
    EXPECT_EQ(dialog->GetTemplateID(), CKYR2ConfigOptionDlg::kTemplate);
    seen = true;
    auto* options = static_cast<CKYR2ConfigOptionDlg*>(dialog);
    // The row change makes the page that the next statement dereferences.
    static_cast<QListWidget*>(options->GetDlgItem(CKYR2ConfigOptionDlg::kPageList))->setCurrentRow(1);
    static_cast<QComboBox*>(options->Page(mainapp::kOptionPageCurveInfo)->GetDlgItem(CKYR2ConfigOptionShowCurveInfoDlg::kDisplayUnit))
        ->setCurrentIndex(1);
    QTest::mouseClick(options->GetDlgItem(CKYR2ConfigOptionDlg::kOk), Qt::LeftButton);
  });
  frame_->OnCommand(CMainFrame::kCmdOptions);
  EXPECT_TRUE(seen);
  EXPECT_EQ(dataMng_->GetUnitInfo().DisplayUnit, 1);
}

}  // namespace

// The start wizard: when a start shows it, what its buttons post, the check
// box written at once, and the new project that its button still creates
// after the wizard was switched off.

#include "FrameFakes.h"
#include "KYR2StartWizardDlg.h"
#include "KYR2ViewDataMng.h"
#include "MainAppFixtures.h"
#include "MainFrameProtocol.h"
#include "ProjectCommands.h"
#include "ProjectFixtures.h"
#include "StartWizard.h"
#include "lang/ResourceBitmap.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A configuration without [COMMON] STARTWIZARD: the wizard is on.
constexpr char kConfig[] = "[VERSION]\r\nKYR2=2.10.0\r\n";

// The connection dialog hands over a record; the save dialog answers one path.
class NewProjectHost : public IProjectHost, public IProjectDialogs {
 public:
  // Path returned by SaveProjectFileName. It comes back as a filled optional even while the string
  // is empty, so this fake never plays a cancelled save dialog.
  QString answer;
  // Stands in for a connection dialog that the user confirmed: it fills the caller's pointer with
  // a fixture record and returns 1.
  int ShowCommDlg(std::unique_ptr<_stNcSysInfo>& info) override {
    info = projecttest::MakeNc({3, 1}, 1);
    return 1;
  }
  void SetNCType(const QString&) override {}
  void CloseNCHandle() override {}
  void AddToRecentFileList(const QString&) override {}
  std::optional<QString> SaveProjectFileName(const QString&, const QString&, const QString&) override {
    return answer;
  }
  std::optional<QString> OpenProjectFileName(const QString&, const QString&) override { return std::nullopt; }
  std::optional<SaveAsChoice> ChooseSaveAs(const QString&, const QStringList&, const QList<_stNodeMsg>&,
                                           const QStringList&) override {
    return std::nullopt;
  }
  // Runs the work on the calling thread with window id 0, so it is complete when the call returns
  // and the test needs no waiting.
  void RunBehindWaitingDialog(unsigned int, const std::function<void(platform::WindowId)>& work) override { work(0); }
};

// The frame's commands as far as the wizard reaches them.
class WizardCommands : public IFrameProjectCommands {
 public:
  // Set at the end of SetUp, because the model can be built only after the protocol, which already
  // takes the address of this object. NewProject must not be called before that.
  CProjectCommands* model = nullptr;
  int opened = 0;
  int NewProject() override { return model->OnNewProject(); }
  // Counts the calls, so that a test can tell one delivered message from none or two. The other
  // commands do nothing.
  int OpenProject() override { return ++opened; }
  int CloseProjectById(int, int) override { return 0; }
  int OpenProjectFile(const QString&) override { return 0; }
  int CloseAllProjects(bool) override { return 0; }
  void OpenDroppedFile() override {}
  void AddToRecentFileList(const QString&) override {}
  void InstanceHandOver() override {}
  int DataImport() override { return 0; }
  int ModifyTimeCurveSetting(std::uintptr_t) override { return 0; }
};

// Wires the real protocol and project commands to fake dialogs, pane and prompts. A wizard button
// posts a message, the protocol turns it into a call on commands_, and NewProject there goes on to
// model_, which asks host_ for the connection and the file name. Nothing of this happens until the
// test lets Qt process the posted events.
class StartWizard : public testing::Test {
 protected:
  // The order follows the pointers: the data manager comes first, the protocol is built on it and
  // created, then the model gets both. Handing the model to commands_ closes the circle.
  void SetUp() override {
    mng_ = std::make_unique<CKYR2ViewDataMng>();
    mng_->Initialize();
    CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(mng_.get());
    parts.pane = &pane_;
    parts.prompts = &prompts_;
    parts.commands = &commands_;
    protocol_ = std::make_unique<CMainFrameProtocol>(parts);
    ASSERT_TRUE(protocol_->OnCreate());
    CProjectCommands::Parts commandParts;
    commandParts.dataMng = mng_.get();
    commandParts.protocol = protocol_.get();
    commandParts.pane = &pane_;
    commandParts.dialogs = &host_;
    commandParts.host = &host_;
    commandParts.prompts = &prompts_;
    model_ = std::make_unique<CProjectCommands>(commandParts);
    commands_.model = model_.get();
  }
  // Ends the protocol while the fakes it points to still exist, as members are destroyed only
  // after TearDown.
  void TearDown() override { protocol_->OnDestroy(); }

  // Runs the wizard modally; `inside` clicks while its loop runs.
  int RunWizard(const std::function<void(CKYR2StartWizardDlg&)>& inside) {
    CKYR2StartWizardDlg wizard(mng_.get());
    // DoModal blocks, so the clicks have to be queued before it. The zero timer fires once the
    // modal loop runs, and the captured references are still valid then because this function has
    // not returned. `inside` must click a button that closes the wizard, or DoModal keeps waiting.
    QTimer::singleShot(0, &wizard, [&] { inside(wizard); });
    return wizard.DoModal();
  }

  QString File(const char* name) const { return QString::fromStdString((folders_.work() / name).string()); }

  // Declared first, so the folders and the configuration are there before the other members are
  // built and go after them.
  mainapptest::AppFolders folders_{std::string(kConfig)};
  std::unique_ptr<CKYR2ViewDataMng> mng_;
  frametest::FakePane pane_;
  frametest::FakePrompts prompts_;
  NewProjectHost host_;
  WizardCommands commands_;
  std::unique_ptr<CMainFrameProtocol> protocol_;
  // Declared last and therefore destroyed first, before the protocol, the fakes and the data
  // manager whose addresses it was given.
  std::unique_ptr<CProjectCommands> model_;
};

// A button with message 0 has nothing to post. The start decision needs all three: a data manager,
// the switch still on, and no project path on the command line. The extension counts in any case,
// so Cell.KYR suppresses the wizard, while a bare .kyr has no name before the dot and does not.
TEST(StartWizardModel, ButtonsAndStartDecision) {
  const struct {
    unsigned int button;
    std::uint32_t message;
  } buttons[] = {{14022, WM_NEW_PROJECT}, {14024, WM_OPEN_PROJECT}, {14023, 0}, {14021, 0}, {14018, 0}};
  for (const auto& b : buttons) EXPECT_EQ(mainapp::StartWizardMessage(b.button), b.message) << b.button;

  mainapptest::AppFolders folders{std::string(kConfig)};
  CKYR2ViewDataMng mng;
  EXPECT_TRUE(mainapp::ShouldShowStartWizard(QString(), &mng)) << "a configuration without the key shows it";
  EXPECT_FALSE(mainapp::ShouldShowStartWizard(QStringLiteral("/data/Cell.KYR"), &mng)) << "a project came along";
  EXPECT_TRUE(mainapp::ShouldShowStartWizard(QStringLiteral(".kyr"), &mng)) << "no project name";
  mng.SetDispStartWizard(0);
  EXPECT_FALSE(mainapp::ShouldShowStartWizard(QString(), &mng));
  EXPECT_FALSE(mainapp::ShouldShowStartWizard(QString(), nullptr));
}

// Switching the wizard off affects only later starts: the button clicked afterwards in the same
// dialog must still lead to a project file.
TEST_F(StartWizard, UncheckedThenNewProjectStillCreatesAndTheNextStartShowsNone) {
  ASSERT_EQ(mng_->IsDispStartWizard(), 1);
  // The fake save dialog will answer this path when the model asks where to put the new project.
  host_.answer = File("Cell.kyr");
  const int result = RunWizard([&](CKYR2StartWizardDlg& wizard) {
    auto* check = static_cast<QCheckBox*>(wizard.GetDlgItem(CKYR2StartWizardDlg::kShowAtStart));
    EXPECT_TRUE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    // Read while the wizard is still open, which shows that the value does not wait for the dialog
    // to close.
    EXPECT_EQ(mng_->GetIniDataFile()->GetValue(QStringLiteral("COMMON"), QStringLiteral("STARTWIZARD")),
              QStringLiteral("0"))
        << "written at once";
    QTest::mouseClick(wizard.GetDlgItem(mainapp::kWizardNewProject), Qt::LeftButton);
  });
  EXPECT_EQ(result, IDOK);
  QCoreApplication::processEvents();  // the posted WM_NEW_PROJECT
  // The wizard has closed by now, but the project exists only because the posted message was
  // processed on the line before.
  EXPECT_EQ(mng_->GetProjectNumber(), 1);
  EXPECT_TRUE(QFileInfo::exists(File("Cell.kyr")));

  mng_.reset();
  CKYR2ViewDataMng next;  // the next start reads the saved file
  EXPECT_FALSE(mainapp::ShouldShowStartWizard(QString(), &next));
}

// Both wizards run before the posted events are processed, so the count of 1 shows that the first
// posted one message and the second added none.
TEST_F(StartWizard, OpenPostsOpenProjectAndTheOtherButtonsOnlyClose) {
  RunWizard([](CKYR2StartWizardDlg& wizard) {
    QTest::mouseClick(wizard.GetDlgItem(mainapp::kWizardOpenProject), Qt::LeftButton);
  });
  RunWizard([](CKYR2StartWizardDlg& wizard) {
    EXPECT_FALSE(wizard.GetDlgItem(mainapp::kWizardDisabled)->isEnabled());
    QTest::mouseClick(wizard.GetDlgItem(mainapp::kWizardClose), Qt::LeftButton);
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(commands_.opened, 1);
  EXPECT_EQ(mng_->GetProjectNumber(), 0);
  EXPECT_EQ(mng_->IsDispStartWizard(), 1) << "only the check box switches it off";
}

TEST_F(StartWizard, PictureShowsTheBitmapsOnTheDialogsBackground) {
  for (unsigned int number = 14002; number <= 14007; ++number) {
    // The second argument is the mask colour, which the loader turns transparent. The corner pixel
    // lies in the mask and the one at (32, 40) in the picture, so the two alpha checks tell a
    // working mask from none and from one that clears everything.
    const QImage image = lang::LoadBitmap(number, 0xFF00FF);
    ASSERT_EQ(image.size(), QSize(64, 64)) << number;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << number << ": the mask is transparent";
    EXPECT_EQ(qAlpha(image.pixel(32, 40)), 255) << number << ": the picture is not";
  }
  CKYR2StartWizardDlg wizard(mng_.get());
  wizard.Create();
  const QImage shot = wizard.grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(folders_.Screenshot("start_wizard").string()), "PNG"));
  // A COLORREF keeps red in its lowest byte and a QImage pixel keeps blue there. So 0xFFFBF8 means
  // red F8, green FB, blue FF, which reads as 0xF8FBFF here once the mask has dropped the alpha
  // byte.
  EXPECT_EQ(shot.pixel(4, 4) & 0xFFFFFF, 0xF8FBFFu) << "COLORREF 0xFFFBF8";
  auto* button = static_cast<QPushButton*>(wizard.GetDlgItem(mainapp::kWizardNewProject));
  EXPECT_FALSE(button->icon().isNull());
}

}  // namespace

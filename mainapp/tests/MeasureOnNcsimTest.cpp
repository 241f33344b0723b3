// The frame's measurement commands on the real core interface against a
// kyr-ncsim of the demo machine that serves this test alone (private
// socket, discovery on 127.0.0.1 on ports of its own, stopped by its PID):
// the preparations open their engine function files, reading all
// parameters gives the text coreifctl reads, and an NC that went away
// shows the communication text and opens nothing.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <optional>

#include "FrameFakes.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewProjectData.h"
#include "MainAppFixtures.h"
#include "MainFrameProtocol.h"
#include "MeasureCommands.h"
#include "MeasureCoreLink.h"
#include "MeasureFakes.h"
#include "SimulatedNc.h"
#include "kvo/kvocfg.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

namespace fs = std::filesystem;

constexpr const char* kSerial = "KV5-000123";

class FrameMeasureOnNcsim : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(nc_.Start(folders_, mainapptest::SimulatedNc::Operator::kNone), "") << "kyr-ncsim did not start";
    // The NC library reads its machine table once per process; this case's
    // socket is another than the last case's.
    kvocfgReload();

    CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
    mng_ = controller.GetDataMng();
    mng_->Initialize();
    CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(mng_);
    parts.pane = &pane_;
    parts.prompts = &prompts_;
    protocol_ = std::make_unique<CMainFrameProtocol>(parts);
    ASSERT_TRUE(protocol_->OnCreate());
    core_ = std::make_unique<CMeasureCoreLink>(controller.GetCoreIF());
    model_ = std::make_unique<CMeasureCommands>(CMeasureCommands::Parts{
        mng_, protocol_.get(), &pane_, nullptr, &windows_, &waiting_, &dialogs_, core_.get(), &prompts_});
    pane_.selected = NewProject("demo.kyr", 0);
    ASSERT_GT(pane_.selected, 0);
  }

  void TearDown() override {
    if (protocol_) protocol_->OnDestroy();
    if (mng_) mng_->DeleteProData(1, -1);
    CKYR2ViewLogicControlMng::GetInstance().CloseNCHandle();
    nc_.Stop();
  }

  // A project of the demo controller, named by its address as a new
  // project of the connection dialog is when the device name is empty.
  int NewProject(const std::string& file, int deviceType) {
    auto nc = std::make_unique<_stNcSysInfo>();
    nc->NCIP = QStringLiteral("127.0.0.1");
    nc->NCSN = QString::fromLatin1(kSerial);
    nc->NCType = QStringLiteral("ZK500VW");
    nc->DeviceType = deviceType;
    nc->NCSysNum = 1;
    nc->NCAxisNum = {3};
    return mng_->NewProject(QString::fromStdString((folders_.work() / file).string()), std::move(nc));
  }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& s : prompts_.shown) texts << s.text;
    return texts;
  }

  mainapptest::AppFolders folders_{std::nullopt};
  mainapptest::SimulatedNc nc_;
  CKYR2ViewDataMng* mng_ = nullptr;
  frametest::FakePane pane_;
  frametest::FakePrompts prompts_;
  measuretest::FakeProjectWindows windows_;
  measuretest::FakeWaiting waiting_;
  measuretest::FakeDialogs dialogs_;
  std::unique_ptr<CMeasureCoreLink> core_;
  std::unique_ptr<CMainFrameProtocol> protocol_;
  std::unique_ptr<CMeasureCommands> model_;
};

TEST_F(FrameMeasureOnNcsim, ReadAllParamsGivesTheNcsTextAndPreparationsOpenTheirFunctionFiles) {
  pane_.nextDataId = 3;
  ASSERT_EQ(model_->OnCommand(14147), 1) << Texts().join(u'\n').toStdString();
  CKYR2ViewProjectData* project = mng_->GetProjectDataPointer(pane_.selected);
  ASSERT_EQ(project->GetAllPrmCount(), 1);
  _stAllPRM read;
  ASSERT_TRUE(project->GetAllPrmData(3, read));
  // The NC's parameter file as the simulated NC writes it from its parameters.
  EXPECT_TRUE(read.Data.startsWith("%\r\n$1\r\n")) << read.Data.left(40).toStdString();
  EXPECT_TRUE(read.Data.contains("\r\nSV005 X 150\r\n"));
  EXPECT_TRUE(read.Data.endsWith("%"));

  // The same file as coreifctl reads it from the NC.
  const fs::path out = folders_.work() / "allprm.txt";
  const auto ctl = kyrtest::RunProcess({KYR_COREIFCTL_PROGRAM, "--ncwire", nc_.socket(), "allprm", "--out", out.string()});
  ASSERT_EQ(ctl.exit_code, 0) << ctl.output;
  EXPECT_EQ(read.Data.toStdString(), kyrtest::ReadText(out));
  EXPECT_EQ(Texts().last(), QStringLiteral("14148:"));
  prompts_.shown.clear();

  // The wizards' preparations open the function files on the NC.
  ASSERT_EQ(model_->OnCommand(14041), 1) << Texts().join(u'\n').toStdString();
  EXPECT_EQ(dialogs_.opened.back(), "measure 101 " + std::to_string(pane_.selected));
  ASSERT_EQ(model_->OnCommand(14039), 1) << Texts().join(u'\n').toStdString();
  EXPECT_EQ(dialogs_.opened.back(), "adjust 10 " + std::to_string(pane_.selected));
  EXPECT_TRUE(prompts_.shown.empty()) << Texts().join(u'\n').toStdString();
}

TEST_F(FrameMeasureOnNcsim, WithTheNcGoneThePreparationShowsTheCommunicationText) {
  nc_.Stop();
  EXPECT_EQ(model_->OnCommand(14048), 0);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_FALSE(prompts_.shown[0].text.isEmpty());
  EXPECT_TRUE(dialogs_.opened.empty());
  EXPECT_EQ(model_->PreparedFlag(), 0);
  // Reading all parameters says the same, then that nothing was read.
  prompts_.shown.clear();
  EXPECT_EQ(model_->OnCommand(14147), 0);
  ASSERT_EQ(prompts_.shown.size(), 2u);
  EXPECT_EQ(prompts_.shown[1].text, QStringLiteral("20522:"));
  EXPECT_EQ(mng_->GetProjectDataPointer(pane_.selected)->GetAllPrmCount(), 0);
}

}  // namespace

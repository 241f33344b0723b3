// The road of a new project against a kyr-ncsim of the demo machine that
// serves this test alone (private socket, discovery on 127.0.0.1 on ports of
// its own, stopped by its PID): the main frame's new-project command shows
// the connection dialog, which lists the demo controller; the test connects,
// answers the save dialog with a temporary path, and the project's NC basic
// information window opens with the machine's systems and axes.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "KYR2ViewLogicCommDlg.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicNCBasicInfoDlg.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewProjectData.h"
#include "navigator/ProjectPaneLogic.h"
#include "MainAppFixtures.h"
#include "MainFrame.h"
#include "ProjectCommands.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

namespace fs = std::filesystem;

class RecordingApp : public IMainApp {
 public:
  QStringList messages;
  void OpenDocumentFile(const QString&) override {}
  void AddToRecentFileList(const QString&) override {}
  int DoMessageBox(const QString& text, unsigned int) override {
    messages << text;
    return 1;
  }
};

// What the test saw of the connection dialog's list.
struct ListedController {
  QStringList cells;
};

// Answers the modal dialogs of the road as a user would: connects to the
// controller at 127.0.0.1, names the project file, and notes every message
// box (and closes it) so that a failure shows its text instead of a hang.
class RoadUser : public QObject {
 public:
  explicit RoadUser(QString projectPath) : m_path(std::move(projectPath)) {
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
    m_timer.start();
  }

  std::optional<ListedController> listed;
  bool connectClicked = false;
  bool fileAnswered = false;
  // Cancel the connection dialog once a message box was seen in it.
  bool cancelAfterMessage = false;
  QStringList messages;
  QImage commDialogPicture;

 private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* comm = dynamic_cast<CKYR2ViewLogicCommDlg*>(modal)) {
      if (connectClicked) return;  // the dialog ends at its next tick
      if (cancelAfterMessage && !messages.isEmpty()) {
        static_cast<QPushButton*>(comm->GetDlgItem(IDCANCEL))->click();
        connectClicked = true;
        return;
      }
      auto* list = static_cast<QTreeWidget*>(comm->GetDlgItem(CKYR2ViewLogicCommDlg::kIdList));
      if (!list) return;
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item->text(0) != QLatin1String("127.0.0.1")) continue;
        ListedController seen;
        for (int column = 0; column < list->columnCount(); ++column) seen.cells << item->text(column);
        listed = seen;
        list->clearSelection();
        item->setSelected(true);
        commDialogPicture = comm->grab().toImage();
        static_cast<QPushButton*>(comm->GetDlgItem(IDOK))->click();
        connectClicked = true;
        return;
      }
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      files->selectFile(m_path);
      static_cast<QDialog*>(files)->accept();  // QFileDialog::accept, with its checks
      fileAnswered = true;
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->text();
      box->accept();
    }
  }

  QString m_path;
  QTimer m_timer;
};

// Every text line of the NC basic information against the machine
// description: a line for each axis and spindle with its drive, drive
// version, motor and detector, in that order.
// Every axis and spindle of the machine description against the NC basic
// information: a line with its display name ("$<system>-<axis>" for a servo
// axis, the name for a spindle), drive, drive version, motor and detector.
constexpr const char* kCheckText = R"(
import configparser, sys
machine = configparser.ConfigParser(interpolation=None, strict=False)
machine.optionxform = str
machine.read(sys.argv[1])
lines = open(sys.argv[2], encoding='utf-8').read().splitlines()
def cells(line):
    return [c.strip() for c in line.split('\t') if c.strip()]
expected = []
for section in machine.sections():
    if not section.startswith('System'):
        continue
    system = section[len('System'):]
    for key, kind, shown in (('Axes', 'Axis', '$' + system + '-%s'), ('Spindles', 'Spindle', '%s')):
        for name in filter(None, machine[section].get(key, '').split(',')):
            d = machine[kind + ' ' + name]
            expected.append([shown % name, d['Drive'], d['DriveVersion'], d['Motor'], d['Detector']])
names = sorted(e[0] for e in expected)
if names != sorted(['$1-X', '$1-Y', '$1-Z', '$2-B', 'S1']):
    print('the description names other axes: ' + ' '.join(names))
    sys.exit(1)
missing = [' '.join(e) for e in expected if not any(cells(line)[:5] == e for line in lines)]
if missing:
    print('no line for: ' + '; '.join(missing))
    sys.exit(1)
print('ok')
)";

class ConnectionRoad : public testing::Test {
 protected:
  void SetUp() override {
    KYR_REQUIRE_PYTHON();
    kyrtest::WriteText(folders_.config(),
                       "[LANGUAGE]\r\nLANGUAGE=437\r\n[VERSION]\r\nKYR2=0.1.0\r\nCORE=0.1.0\r\n"
                       "[COMMON]\r\nTHEME_COLOR=0\r\nSTARTWIZARD=0\r\n[FILE]\r\nFILEDEFPATH=0\r\n"
                       "[CommSetting]\r\nDefaultAddress=127.0.0.1\r\n");
    const fs::path dir = folders_.work() / "nc";
    fs::create_directories(dir);
    chmod(dir.c_str(), 0700);
    const std::string socket = (dir / "nc.sock").string();
    // The NC's parameter file, which the new project reads (the demo machine keeps none).
    fs::create_directories(dir / "fs" / "M01" / "PRM");
    kyrtest::WriteText(dir / "fs" / "M01" / "PRM" / "ALL.PRM", "%\r\nN1001 3\r\n%");
    const std::string replyPort = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    kvocfg_.emplace("KYR_KVOCFG", (dir / "kvocfg.ini").string());
    wire_.emplace("KYR_NCWIRE", socket);
    address_.emplace("KYR_DISCOVERY_ADDRESS", "127.0.0.1");
    reply_.emplace("KYR_DISCOVERY_REPLY_PORT", replyPort);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", Machine().string(), "--socket", socket, "--fs", (dir / "fs").string(),
        "--discovery-port", "0", "--discovery-reply-port", replyPort, "--speed", "max", "--print-endpoints"});
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    query_.emplace("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1));
  }

  void TearDown() override {
    if (frame_) {
      frame_->CloseAllProjects(false);
      frame_.reset();
    }
    ncsim_.reset();  // SIGTERM to its PID, then reaped
  }

  static fs::path Machine() { return kyrtest::SourceDir() / "resources/machines/zk5-demo.ini"; }

  mainapptest::AppFolders folders_{std::nullopt};
  std::optional<kyrtest::ScopedEnv> kvocfg_, wire_, address_, reply_, query_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
  RecordingApp app_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(ConnectionRoad, NewProjectFromTheListedControllerShowsItsSystemsAndAxes) {
  CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
  CMainFrame::Context context;
  context.dataMng = controller.GetDataMng();
  context.core = controller.GetCoreIF();
  context.controller = &controller;
  context.app = &app_;
  frame_ = std::make_unique<CMainFrame>(context);
  ASSERT_TRUE(frame_->OnCreate());
  frame_->resize(1100, 700);
  frame_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));

  const QString path = QString::fromStdString((folders_.work() / "KV5-000123.kyr").string());
  RoadUser user(path);
  ASSERT_EQ(frame_->ProjectCommands().OnNewProject(), 1) << user.messages.join(u'\n').toStdString()
                                                         << app_.messages.join(u'\n').toStdString();

  // The list showed the demo controller with its identity.
  ASSERT_TRUE(user.listed.has_value());
  EXPECT_TRUE(user.listed->cells.contains(QStringLiteral("KV5-000123"))) << user.listed->cells.join(u'|').toStdString();
  EXPECT_TRUE(user.listed->cells.contains(QStringLiteral("ZK5-2051K000-D0"))) << user.listed->cells.join(u'|').toStdString();
  EXPECT_TRUE(user.fileAnswered);
  EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
  EXPECT_TRUE(fs::is_regular_file(path.toStdString()));
  EXPECT_TRUE(frame_->ProjectTreePane()->IsProjectShown(QStringLiteral("KV5-000123")));
  // It read the NC's parameters behind the waiting dialog (the node stays
  // hidden while PARAM_DISP is "0").
  const int projectId = frame_->ProjectTreePane()->Logic().GetSelProjectID();
  ASSERT_NE(controller.GetDataMng()->GetProjectDataPointer(projectId), nullptr);
  EXPECT_EQ(controller.GetDataMng()->GetProjectDataPointer(projectId)->GetAllPrmCount(), 1);

  // The NC basic information opens once the project's save of it reports.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const GraphWindowRecord& record : frame_->Records())
      if (record.FunctionKind == 1 && record.NcBasicInfoDlg != 0) return true;
    return false;
  }, 20000));
  GraphWindowRecord shown;
  for (const GraphWindowRecord& record : frame_->Records())
    if (record.FunctionKind == 1) shown = record;
  auto* child = reinterpret_cast<QMdiSubWindow*>(shown.ChildFrame);
  auto* info = reinterpret_cast<CKYR2ViewLogicNCBasicInfoDlg*>(shown.NcBasicInfoDlg);
  EXPECT_EQ(child->windowTitle().count(QStringLiteral("KV5-000123")), 2) << child->windowTitle().toStdString();

  const fs::path text = folders_.work() / "ncinfo.txt";
  kyrtest::WriteText(text, info->GetText().toStdString());
  const auto checked = kyrtest::RunPython(kCheckText, {Machine().string(), text.string()});
  EXPECT_EQ(checked.exit_code, 0) << checked.output << info->GetText().toStdString();

  // The picture of the child window: the text drawn on the edit's base.
  QTest::qWait(200);
  const QImage picture = child->grab().toImage();
  const fs::path shot = folders_.Screenshot("connection_road_ncinfo");
  EXPECT_TRUE(picture.save(QString::fromStdString(shot.string()), "PNG"));
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 8) << "the child window is blank";

  // Close all (14054): the project leaves the pane, its window and the data manager.
  frame_->OnCommand(14054);
  EXPECT_FALSE(frame_->ProjectTreePane()->IsProjectShown(QStringLiteral("KV5-000123")));
  EXPECT_TRUE(frame_->Records().empty());
  EXPECT_EQ(controller.GetDataMng()->GetProjectNumber(), 0);
  if (!user.commDialogPicture.isNull()) {
    user.commDialogPicture.save(QString::fromStdString(folders_.Screenshot("connection_road_list").string()));
  }
}

// Another discovery holds the reply port: the connection dialog's list
// says the port is taken instead of showing an empty list.
TEST_F(ConnectionRoad, AHeldReplyPortIsShownAsTaken) {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(static_cast<std::uint16_t>(std::atoi(std::getenv("KYR_DISCOVERY_REPLY_PORT"))));
  const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
  CMainFrame::Context context;
  context.dataMng = controller.GetDataMng();
  context.core = controller.GetCoreIF();
  context.controller = &controller;
  context.app = &app_;
  frame_ = std::make_unique<CMainFrame>(context);
  ASSERT_TRUE(frame_->OnCreate());
  RoadUser user(QString::fromStdString((folders_.work() / "none.kyr").string()));
  user.cancelAfterMessage = true;
  EXPECT_NE(frame_->ProjectCommands().OnNewProject(), 1);
  close(holder);
  EXPECT_FALSE(user.listed.has_value());
  EXPECT_TRUE(user.messages.contains(QString::fromStdString(lang::LoadString(62102))))
      << user.messages.join(u'\n').toStdString();
  EXPECT_FALSE(fs::exists(folders_.work() / "none.kyr"));
}

}  // namespace

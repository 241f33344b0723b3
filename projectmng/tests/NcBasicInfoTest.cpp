// The NC basic information window: its text from the NC record, the axes'
// display names and the result-file flag; the PLC-route header; the layout;
// keys, clicks, the copy and the rebinding that keeps the text.

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicNCBasicInfoDlg.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "NcBasicInfoText.h"
#include "ProjectFixtures.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

#include <platform/message_router.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

LANGTEST_QT_APPLICATION();

namespace {

using ncbasicinfo::BuildNcBasicInfoText;

// The parameters follow the column order that Line writes: name, drive, drive software version,
// motor, coder.
_stAxisBasicInfo Axis(const char* name, const char* drive, const char* version, const char* motor, const char* coder) {
  _stAxisBasicInfo axis;
  axis.szAxisName = QString::fromUtf8(name);
  axis.szDriver = QString::fromUtf8(drive);
  axis.szDriverSWVer = QString::fromUtf8(version);
  axis.szMotor = QString::fromUtf8(motor);
  axis.szCoder = QString::fromUtf8(coder);
  return axis;
}

// The demo machine's shape: X, Y, Z and the spindle S1 in the first
// system, B in the second; every name invented.
std::unique_ptr<_stNcSysInfo> DemoRecord() {
  // Each call builds a new record, so a test may change it or give it away to NewProject while
  // another call still yields the unchanged values to compare with.
  auto info = std::make_unique<_stNcSysInfo>();
  info->NCIP = QStringLiteral("127.0.0.1");
  info->NCType = QStringLiteral("ZK5");
  info->NCVer = QStringLiteral("C1ZK5-0150K000-D0");
  info->NCSN = QStringLiteral("KV5-000123");
  info->DeviceName = QStringLiteral("VIR_127.0.0.1");
  info->NCSysNum = 2;
  // Counts and lists are paired by index, 3 axes for the first system and 1 for the second. The
  // tests below change the counts alone to make the two disagree.
  info->NCAxisNum = {3, 1};
  info->SysAxisLists = {{Axis("X", "KVD-20A", "KVD-B0120", "KVM-104", "KVE-18"),
                         Axis("Y", "KVD-20A", "KVD-B0120", "KVM-104", "KVE-18"),
                         Axis("Z", "KVD-35A", "KVD-B0120", "KVM-204", "KVE-18")},
                        {Axis("B", "KVD-10A", "KVD-B0120", "KVM-052", "KVE-20")}};
  info->MainAxisNum = 1;
  info->MainAxisList = {Axis("S1", "KVS-55A", "KVS-C0210", "KVP-150", "KVE-30")};
  return info;
}

// The name is a separate argument because a system axis is shown under its display name ("$1-X")
// and not under szAxisName ("X"). The closing line break belongs to the line, so lines can simply
// be added together.
QString Line(const QString& name, const _stAxisBasicInfo& a) {
  return name + u'\t' + a.szDriver + u'\t' + a.szDriverSWVer + u'\t' + a.szMotor + u'\t' + a.szCoder + u'\n';
}

// Serves both as expected text and as the mark that separates the header from the axis lines. The
// tests put nothing between it and the first axis, so a line break there has to come from the
// resource.
QString Heading() { return QString::fromStdString(lang::LoadString(17732)); }

// Pins the whole text at once: header, blank line, heading, the axes system by system, and the
// spindle last under its own name.
TEST(NcBasicInfo, TextOfTheDemoMachine) {
  const auto info = DemoRecord();
  const QString text = BuildNcBasicInfoText(*info, {{"$1-X", "$1-Y", "$1-Z"}, {"$2-B"}}, false);
  const QString expected = QStringLiteral("NC type:\tZK5\nNC version:\tC1ZK5-0150K000-D0\nSerial number:\tKV5-000123\n"
                                          "IP address:\t127.0.0.1\n\n") +
                           Heading() + Line("$1-X", info->SysAxisLists[0][0]) + Line("$1-Y", info->SysAxisLists[0][1]) +
                           Line("$1-Z", info->SysAxisLists[0][2]) + Line("$2-B", info->SysAxisLists[1][0]) +
                           Line("S1", info->MainAxisList[0]);
  EXPECT_EQ(text, expected);
}

// A system axis gets a line only if it is within the count, present in the list and has a
// non-empty display name. Counts {2, 0} therefore drop Z and B, and the names {"", "Y", ""} leave
// Y alone. The spindle S1 needs no display name and appears in every case.
TEST(NcBasicInfo, AxesOfListAndCountWithADisplayName) {
  struct Case {
    const char* what;
    QList<std::uint32_t> counts;
    QList<QStringList> names;
    QStringList shown;  // the axis names of the lines, in order
  } cases[] = {
      {"the list is shorter than the count", {5, 1}, {{"$1-X", "$1-Y", "$1-Z", "$1-?", "$1-?"}, {"$2-B"}},
       {"$1-X", "$1-Y", "$1-Z", "$2-B", "S1"}},
      {"the count is shorter than the list", {2, 0}, {{"$1-X", "$1-Y", "$1-Z"}, {"$2-B"}}, {"$1-X", "$1-Y", "S1"}},
      {"axes without a display name", {3, 1}, {{"", "Y", ""}, {}}, {"Y", "S1"}},
      {"no names at all", {3, 1}, {}, {"S1"}},
  };
  for (const Case& c : cases) {
    auto info = DemoRecord();
    info->NCAxisNum = c.counts;
    const QString text = BuildNcBasicInfoText(*info, c.names, false);
    QStringList shown;
    // Skips the header and the heading, so that what is left splits into axis lines whose first
    // tab field is the shown name.
    const QString axes = text.mid(text.indexOf(Heading()) + Heading().size());
    for (const QString& line : axes.split(u'\n', Qt::SkipEmptyParts)) shown << line.section(u'\t', 0, 0);
    EXPECT_EQ(shown, c.shown) << c.what;
  }
  // PLC axes before the spindles, as many as the list holds.
  auto info = DemoRecord();
  // A count of 3 over a list of one entry must give one line. No display names are passed, so the
  // PLC axis and the spindle both appear under their own names.
  info->PLCAxisNum = 3;
  info->PLCAxisList = {Axis("PLC1", "KVD-05A", "KVD-B0100", "KVM-010", "KVE-10")};
  const QString text = BuildNcBasicInfoText(*info, {}, false);
  EXPECT_TRUE(text.endsWith(Line("PLC1", info->PLCAxisList[0]) + Line("S1", info->MainAxisList[0])));
}

// With device type 1 the machine number is the text after "/M" up to the next slash: "/M12/I"
// gives 12, and a route without that part leaves the value empty. Type 0 has no machine line, and
// the ats flag removes both that line and the NC version.
TEST(NcBasicInfo, HeadersByKindOfProject) {
  struct Case {
    const char* device;
    int type;
    bool ats;
    const char* header;  // up to the blank line
  } cases[] = {
      {"KVOSEC:/R8/N0/P255/M2/I192.168.200.1", 1, false,
       "NC type:\tZK5\nNC version:\tC1ZK5-0150K000-D0\nSerial number:\tKV5-000123\nIP address:\t127.0.0.1\nMachine:\t2\n"},
      {"KVOSEC:/R8/N0/P255/M12/I", 1, false,
       "NC type:\tZK5\nNC version:\tC1ZK5-0150K000-D0\nSerial number:\tKV5-000123\nIP address:\t127.0.0.1\nMachine:\t12\n"},
      {"KVOSEC:/R8/N0/P255/I1.2.3.4", 1, false,
       "NC type:\tZK5\nNC version:\tC1ZK5-0150K000-D0\nSerial number:\tKV5-000123\nIP address:\t127.0.0.1\nMachine:\t\n"},
      {"PCI0", 1, false, ""},  // device type 1 without a route name: no header
      {"KVOSEC:/R8/N0/P255/M2/I192.168.200.1", 0, false,
       "NC type:\tZK5\nNC version:\tC1ZK5-0150K000-D0\nSerial number:\tKV5-000123\nIP address:\t127.0.0.1\n"},
      {"KVOSEC:/R8/N0/P255/M2/I192.168.200.1", 1, true, "NC type:\tZK5\nSerial number:\tKV5-000123\nIP address:\t127.0.0.1\n"},
  };
  for (const Case& c : cases) {
    auto info = DemoRecord();
    info->DeviceName = QString::fromUtf8(c.device);
    info->DeviceType = c.type;
    const QString text = BuildNcBasicInfoText(*info, {}, c.ats);
    // The added line break is the blank line before the heading, which remains even when the
    // header is empty, as for "PCI0".
    EXPECT_EQ(text.left(text.indexOf(Heading())), QString::fromUtf8(c.header) + u'\n') << c.device << " " << c.ats;
  }
  EXPECT_EQ(ncbasicinfo::BuildYQ40UsbNcInfo(nullptr), QString());
}

// The edit keeps 20 pixels at the left, top and right and 40 at the bottom: 600 - 40 = 560 wide,
// 400 - 60 = 340 high. The button starts 5 pixels below it, at 20 + 340 + 5 = 365. For 30 x 50
// both differences are -10 and have to become 0.
TEST(NcBasicInfo, LayoutInTheParentsClientRectangle) {
  const ncbasicinfo::Layout layout = ncbasicinfo::LayoutInClient(QRect(0, 0, 600, 400));
  EXPECT_EQ(layout.dialog, QRect(0, 0, 600, 400));
  EXPECT_EQ(layout.edit, QRect(20, 20, 560, 340));
  EXPECT_EQ(layout.copy, QRect(20, 365, 110, 25));
  const ncbasicinfo::Layout tiny = ncbasicinfo::LayoutInClient(QRect(0, 0, 30, 50));
  EXPECT_EQ(tiny.edit.size(), QSize(0, 0)) << "never a negative size";
}

// A window on a project of the data manager, in a parent as the child frame holds it.
class NcBasicInfoWindow : public testing::Test {
 protected:
  // The texts and the screenshot folder of the build's program folder,
  // before the fixture points the program folder elsewhere.
  static void SetUpTestSuite() {
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
    shots_ = langtest::ScreenshotFolder();
  }
  // The project is bound before any test calls Create, because OnInitDialog refuses a dialog
  // without one. NewProject takes over the record, and the manager hands out the project pointer
  // by id.
  void SetUp() override {
    const int id = mng_.NewProject(folder_.File("Demo.kyr"), DemoRecord());
    ASSERT_GT(id, 0);
    project_ = mng_.GetProjectDataPointer(id);
    parent_.resize(640, 360);
    dialog_ = new CKYR2ViewLogicNCBasicInfoDlg(&parent_);  // owned by the parent
    dialog_->SetProjectDataPointer(project_);
  }
  // The cast is unchecked, so 17730 has to remain the number of a QPlainTextEdit.
  QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(dialog_->GetDlgItem(17730)); }

  // Static because it is filled once for the suite, before the first folder_ is constructed.
  static inline std::filesystem::path shots_;
  // Members are destroyed in reverse order: parent_ deletes the dialog first, then the manager
  // goes, and the program folder last. Moving parent_ above mng_ would let the dialog outlive the
  // manager that its project came from.
  projecttest::ProgramFolder folder_;
  CKYR2ViewDataMng mng_;
  CKYR2ViewProjectData* project_ = nullptr;
  QWidget parent_;
  CKYR2ViewLogicNCBasicInfoDlg* dialog_ = nullptr;
};

TEST_F(NcBasicInfoWindow, ShowsTheProjectsTextAndKeepsItAfterARebind) {
  ASSERT_TRUE(dialog_->Create());
  const QString built = dialog_->GetText();
  EXPECT_EQ(Edit()->toPlainText(), built);
  EXPECT_TRUE(built.contains(Line("$1-Z", DemoRecord()->SysAxisLists[0][2])));
  EXPECT_TRUE(Edit()->isReadOnly());

  // A different serial number makes the two projects' texts differ, so a rebuilt text would be
  // noticed.
  auto other = DemoRecord();
  other->NCSN = QStringLiteral("KV5-999999");
  const int otherId = mng_.NewProject(folder_.File("Other.kyr"), std::move(other));
  CKYR2ViewProjectData* otherProject = mng_.GetProjectDataPointer(otherId);
  // The new project travels as a pointer in wParam, and the answer 1 says that the dialog handled
  // the message.
  EXPECT_EQ(platform::Send(dialog_->GetWindowId(), framesent::WM_UPDATE_DATA_MNG,
                           reinterpret_cast<std::uintptr_t>(otherProject)),
            1);
  EXPECT_EQ(dialog_->GetProjectDataPointer(), otherProject);
  EXPECT_EQ(Edit()->toPlainText(), built) << "the text stays as built";

  // Copying after the rebind must still give the text built from the first project.
  dialog_->OnBtnClickedCopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), built);
}

TEST_F(NcBasicInfoWindow, WithoutProjectOrRecordNothingIsBuilt) {
  CKYR2ViewLogicNCBasicInfoDlg noProject;
  EXPECT_FALSE(noProject.OnInitDialog());
  EXPECT_TRUE(noProject.GetText().isEmpty());
}

TEST_F(NcBasicInfoWindow, KeysAndClicks) {
  std::vector<std::uint32_t> received;
  QObject mainWindow;
  constexpr platform::WindowId kMainId = 0x4E42;
  // The handler writes to received by reference, so it must be unregistered before this test's
  // locals go away.
  ASSERT_TRUE(platform::RegisterReceiver(kMainId, &mainWindow, [&](platform::Message& m) -> std::intptr_t {
    if (m.number != WM_NC_BASIC_INFO_SAVED) received.push_back(m.number);  // the project's own save notice
    return 1;
  }));
  platform::SetMainWindow(kMainId);
  dialog_->Create();
  parent_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
  QTest::keyClick(Edit(), Qt::Key_Escape);
  EXPECT_TRUE(dialog_->isVisible()) << "Escape does not close it";
  QTest::keyClick(Edit(), Qt::Key_W, Qt::ControlModifier);
  // Lets posted messages arrive before the list is compared. Exactly one entry also shows that
  // Escape sent nothing to the main window.
  QCoreApplication::processEvents();
  EXPECT_EQ(received, std::vector<std::uint32_t>{WM_CLOSE_ACTIVE_CHILD});

  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  // True means the event is consumed and goes no further. The viewport is the target because it is
  // the widget inside a QPlainTextEdit that receives the mouse.
  EXPECT_TRUE(dialog_->PreTranslateMessage(Edit()->viewport(), &right));
  QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  EXPECT_FALSE(dialog_->PreTranslateMessage(Edit()->viewport(), &left));
  platform::ClearMainWindow();
  platform::UnregisterReceiver(kMainId);
}

TEST_F(NcBasicInfoWindow, CoversTheParentAndSavesAPicture) {
  dialog_->Create();
  // OnSize is called directly, so the geometry is checked without waiting for a resize event. For
  // 640 x 360 the edit becomes 600 x 300 and the button starts at 20 + 300 + 5 = 325.
  dialog_->OnSize();
  EXPECT_EQ(dialog_->geometry(), QRect(0, 0, 640, 360));
  EXPECT_EQ(Edit()->geometry(), QRect(20, 20, 600, 300));
  EXPECT_EQ(dialog_->GetDlgItem(17729)->geometry(), QRect(20, 325, 110, 25));
  parent_.resize(860, 420);
  dialog_->OnSize();
  EXPECT_EQ(Edit()->geometry(), QRect(20, 20, 820, 360));
  dialog_->show();
  const QImage shot = parent_.grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString((shots_ / "nc_basic_info.png").string()), "PNG"));
  // A grabbed pixmap is scaled by the device pixel ratio, so this equality needs a ratio of 1.
  EXPECT_EQ(shot.size(), QSize(860, 420));
  // The point (100, 100) lies inside the edit and (5, 5) in the 20 pixel margin around it.
  EXPECT_NE(shot.pixel(100, 100), shot.pixel(5, 5)) << "the edit's face differs from the window around it";
}

}  // namespace

// The graph container window offscreen, under a fake main window: the
// parse behind the drawing-in-progress dialog, the layout and the button
// rules, the comment, the capture and the picture file, the graph window.

#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicPaintingDlg.h"
#include "GraphSettingDialogs.h"
#include "KYR2ViewBasicDlg.h"
#include "KYR2ViewLogicProjectMng.h"

#include "CompareFixtures.h"
#include "DriveMotorTable.h"
#include "GraphFixtures.h"
#include "GridModel.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "ProjectFixtures.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

#include <platform/message_router.h>
#include <platform/numbers.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QFontMetrics>
#include <QTest>
#include <QToolButton>
#include <QPainter>
#include <QMenu>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <any>
#include <cmath>

#include <gtest/gtest.h>

LANGTEST_QT_APPLICATION();

namespace {

using graphtest::Header;
using graphtest::OneAxisRecord;

// The id FakeMainWindow registers under and then names as the main window, so messages to the main
// window end in its handler.
constexpr platform::WindowId kMainId = 0x4D46;

// The main window's side: the graph-idle values it was told, the theme, the copies.
class FakeMainWindow {
 public:
  FakeMainWindow() {
    // The handler captures this, so the object has to stay where it is and unregister itself
    // before its members go.
    platform::RegisterReceiver(kMainId, &context_, [this](platform::Message& m) -> std::intptr_t {
      switch (m.number) {
        // wParam holds the address of a 32-bit value, not the value itself, so the value is copied
        // out during the call.
        case WM_SET_GRAPH_IDLE: idle.push_back(*reinterpret_cast<const std::int32_t*>(m.wParam)); return 1;
        case WM_GET_THEME_COLOR: return theme;
        case WM_IS_ATS_PROJECT: return 0;
        case WM_COPY_GRAPH_IMAGE: ++copies; return 1;
        case WM_CLOSE_ACTIVE_CHILD: ++closes; return 1;
        case WM_SHOW_PARAM_PANE:
          // any_cast on a pointer gives null for another type, so a message without a node
          // identity is answered but records nothing.
          if (const auto* shown = std::any_cast<_stNodeMsg>(&m.value)) paramPane.push_back(*shown);
          return 1;
        default: return other ? other(m) : 0;
      }
    });
    platform::SetMainWindow(kMainId);
  }
  // The id stops being the main window before its receiver goes, so no message is directed to a
  // handler that is gone.
  ~FakeMainWindow() {
    platform::ClearMainWindow();
    platform::UnregisterReceiver(kMainId);
  }
  // The values in the order they came: 0 then 1 means busy followed by idle, and a repeated or
  // missing notice shows in the length.
  std::vector<int> idle;
  int theme = 0;
  int copies = 0;
  int closes = 0;
  std::vector<_stNodeMsg> paramPane;
  // The answer to the messages the cases above leave.
  std::function<std::intptr_t(platform::Message&)> other;

 private:
  QObject context_;
};

// A time text of two channels and `points` rows, or a frequency response of three columns.
std::string TimeText(int points) {
  // Channel 0 repeats 0 to 49 and channel 1 falls from 100 to 71 (100 - 29). With 50 rows or more
  // both ranges are complete, which the curve information test relies on.
  std::string text = Header(points, 2) + "mm,mm/min\n";
  for (int i = 0; i < points; ++i) text += std::to_string(i % 50) + "," + std::to_string(100 - i % 30) + "\n";
  return text;
}

std::string FrequencyText() {
  std::string text = Header(6, 3) + "Hz,dB,deg\n";
  const double rows[6][3] = {{10, 0, -5}, {30, -1, -20}, {100, -3, -60}, {300, -8, -120}, {600, -15, -160}, {1000, -24, -178}};
  for (const auto& r : rows) text += std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "\n";
  return text;
}

class GraphContainer : public testing::Test {
 protected:
  // Runs once for the suite, before any container is made, because button texts, prompts and
  // messages are compared with the loaded language strings.
  static void SetUpTestSuite() {
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
    shots_ = langtest::ScreenshotFolder();
  }
  void SetUp() override {
    // The button pictures of the build's program folder.
    std::error_code ignored;
    std::filesystem::create_directory_symlink(KYR_BITMAPS_DIR, folder_.program().path() / "bitmaps",
                                              ignored);
    // The project's id goes into the node message of each container opened later, so a project
    // that could not be made stops the test here.
    projectId_ = mng_.NewProject(folder_.File("Graphs.kyr"), OneAxisRecord());
    ASSERT_GT(projectId_, 0);
    // The hook takes the place of a message box, which would wait for a user, and answers 1. It
    // belongs to the class and captures this test, so TearDown has to remove it.
    CKYR2ViewLogicGraphContainerDlg::SetMessageHook([this](unsigned int number, const QString& text, unsigned int) {
      messages_.emplace_back(number, text);
      return 1;
    });
  }
  void TearDown() override {
    // The container goes first, while the node, the host and the data manager it was given still
    // exist and a message it may raise still reaches the hook.
    container_.reset();
    CKYR2ViewLogicGraphContainerDlg::SetMessageHook(nullptr);
  }

  // A node of `nodeType` with the text, and its container in a host of w x h,
  // made as the main frame makes it; waits for the end of its parse.
  CKYR2ViewLogicGraphContainerDlg& Open(int nodeType, const std::string& text, int width = 1000, int height = 640,
                                        int dravik = 0, int createFlag = 1) {
    // A node of type 103 gets three channels to match the three columns of FrequencyText; other
    // types get two, matching TimeText.
    node_ = comparetest::MakeTimeNode(&nc_, 1, nodeType == 103 ? 3 : 2, 10, nodeType);
    for (int i = 0; i < node_->Common().ChannelSettings.size(); ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    // The container is a child of the host but owned by container_. It has to go before the host,
    // which would otherwise delete it a first time and leave container_ to delete it again.
    container_.reset();
    host_ = std::make_unique<QWidget>();
    host_->resize(width, height);
    container_ = std::make_unique<CKYR2ViewLogicGraphContainerDlg>(host_.get());
    // The data manager, the flag and the node with its message are handed over before Create, so
    // the container has its data when its window is made.
    container_->SetDataMng(&mng_);
    container_->SetCreateFlag(createFlag);
    container_->SetOneTimeAdjustData(_stNodeMsg{1, nodeType == 103 ? 3 : 4, projectId_}, node_.get(), dravik);
    EXPECT_TRUE(container_->Create());
    host_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    WaitForParse();
    return *container_;
  }
  // A time node of `channels` channels for the test to set up, then its
  // container with `text` (as Open makes it, main frame's flag 0).
  void NewTimeNode(int channels) {
    // Splitting this from OpenTimeNode lets a test change curve settings in the node before a
    // container reads them.
    node_ = comparetest::MakeTimeNode(&nc_, 1, channels, 10, 106);
    for (int i = 0; i < channels; ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
  }
  CKYR2ViewLogicGraphContainerDlg& OpenTimeNode(const std::string& text) {
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    // Unlike Open, this does not release an earlier container before replacing the host, so it is
    // meant for the first container of a test.
    host_ = std::make_unique<QWidget>();
    host_->resize(1000, 640);
    container_ = std::make_unique<CKYR2ViewLogicGraphContainerDlg>(host_.get());
    container_->SetDataMng(&mng_);
    container_->SetOneTimeAdjustData(_stNodeMsg{1, 4, projectId_}, node_.get(), 0);
    EXPECT_TRUE(container_->Create());
    host_->show();
    WaitForParse();
    return *container_;
  }
  void WaitForParse() {
    // A failed parse does not reach a finished drawing, so a recorded message ends the wait as
    // well. messages_ is not cleared here: in a test that already holds a message, the wait lasts
    // only as long as the parse. The limit is 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return container_->IsParsing() == 0 && (container_->IsDrawFinished() == 1 || !messages_.empty()); }, 20000));
    // One more turn of the event loop delivers what the end of the drawing has posted.
    QTest::qWait(0);
  }
  // The object names of the buttons are their numeric ids. The list keeps the container's own
  // button order, so comparing it checks the order too.
  std::vector<unsigned int> Shown() const {
    std::vector<unsigned int> ids;
    for (const QAbstractButton* b : container_->FunctionButtons()) {
      if (b->isVisible()) ids.push_back(b->objectName().toUInt());
    }
    return ids;
  }
  // An id without a button counts as not shown instead of failing on a null pointer.
  bool IsShown(unsigned int id) const { return container_->FuncButton(id) && container_->FuncButton(id)->isVisible(); }
  // The pictures are for looking at; the result of the save is not checked, so a failed write does
  // not fail a test.
  void Save(QWidget& w, const char* name) const {
    w.grab().toImage().save(QString::fromStdString((shots_ / name).string()), "PNG");
  }

  // Static because SetUpTestSuite, which fills it, runs without a test object.
  static inline std::filesystem::path shots_;
  projecttest::ProgramFolder folder_;
  // Declared ahead of the node, the host and the container, so the fake main window and the data
  // manager are still there when those are destroyed.
  FakeMainWindow main_;
  CKYR2ViewDataMng mng_;
  int projectId_ = 0;
  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  std::unique_ptr<QWidget> host_;
  std::unique_ptr<CKYR2ViewLogicGraphContainerDlg> container_;
  std::vector<std::pair<unsigned int, QString>> messages_;
};

TEST_F(GraphContainer, ATimeNodeDrawsBehindTheDrawingDialogAndTellsTheMainWindow) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(200));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(main_.idle, (std::vector<int>{0, 1})) << "busy while parsing, idle after";
  ASSERT_NE(c.PaintingDlg(), nullptr);
  EXPECT_FALSE(c.PaintingDlg()->isVisible()) << "the drawing dialog closed";
  EXPECT_EQ(c.IsDrawing(), 0);
  ASSERT_EQ(c.GraphDlgs().size(), 1u);
  EXPECT_EQ(c.GraphDlgs()[0]->GetCurveCount(), 2);
  EXPECT_EQ(c.focusWidget(), c.FocusButton(0)) << "the graph takes the focus after the drawing";
  // Two columns right of help on the time view, load inertia and overshoot hidden.
  const std::vector<unsigned int> shown = {17076, 17080, 17082, 17081, 17079, 17060, 17059, 17069,
                                           17483, 17485, 17484, 17066, 17616, 17073};
  // Compared as a list, so a button in another position fails this as well as one too many.
  EXPECT_EQ(Shown(), shown);
  Save(*host_, "graph_container_time.png");
}

// Qt's warnings of objects used from a thread they do not live on.
std::vector<std::string>& ThreadWarnings() {
  // qInstallMessageHandler takes a plain function pointer, so the handler cannot capture a local
  // list and reaches this static one instead.
  static std::vector<std::string> warnings;
  return warnings;
}

TEST_F(GraphContainer, TheNodeIsWrittenOnTheGuiThreadAfterTheWorker) {
  // The list outlives a test, so warnings of an earlier run are dropped first.
  ThreadWarnings().clear();
  // The handler keeps texts that mention a thread and swallows other Qt output until the previous
  // handler is put back.
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains(QStringLiteral("thread"), Qt::CaseInsensitive)) ThreadWarnings().push_back(text.toStdString());
  });
  node_ = comparetest::MakeTimeNode(&nc_, 1, 2, 10, 106);
  for (int i = 0; i < 2; ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
  // 400000 rows keep the worker busy long enough for the test to look at the node in the middle of
  // the parse.
  const std::string text = TimeText(400000);
  node_->SetSampledData(text.data(), static_cast<int>(text.size()));
  host_ = std::make_unique<QWidget>();
  host_->resize(1000, 640);
  container_ = std::make_unique<CKYR2ViewLogicGraphContainerDlg>(host_.get());
  container_->SetDataMng(&mng_);
  container_->SetCreateFlag(1);
  container_->SetOneTimeAdjustData(_stNodeMsg{1, 4, projectId_}, node_.get(), 0);
  ASSERT_TRUE(container_->Create());
  host_->show();
  // Accepts a drawing that has already ended, because a fast machine may finish before the test
  // looks; the checks that need a running worker are inside the if below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return container_->IsParsing() == 1 || container_->IsDrawFinished() == 1; }));
  int a = 0, b = 0, count = -1;
  if (container_->IsParsing() == 1) {
    // count starts at -1, so reading 0 shows that the node answered and holds no points yet.
    node_->GetTriggerInfo(a, b, count, 1);
    EXPECT_EQ(count, 0) << "nothing of the parse reaches the node while the worker runs";
    EXPECT_TRUE(container_->PaintingDlg()->isVisible());
    EXPECT_EQ(container_->IsDrawing(), 1);
  }
  WaitForParse();
  node_->GetTriggerInfo(a, b, count, 1);
  EXPECT_EQ(count, 400000) << "the GUI thread wrote what the parse found";
  EXPECT_EQ(container_->GraphDlgs()[0]->GetCurveCount(), 2);
  qInstallMessageHandler(previous);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(ThreadWarnings().empty()) << ThreadWarnings().front();
}

TEST_F(GraphContainer, AFrequencyResponseGetsTwoWindowsStackedFromTen) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(103, FrequencyText(), 1000, 650);
  ASSERT_EQ(c.GraphDlgs().size(), 2u);
  // A height of 650 less the 10 pixels at the top divides evenly into two windows of 320: the
  // first covers 10 to 329 and the second starts at 330.
  const int h = (650 - 10) / 2;
  EXPECT_EQ(c.GraphDlgs()[0]->geometry(), QRect(0, 10, 800, h));
  EXPECT_EQ(c.GraphDlgs()[1]->geometry(), QRect(0, 10 + h, 800, h));
  EXPECT_EQ(c.GraphDlgs()[0]->GetCurveCount(), 2) << "gain and phase over the frequency";
  EXPECT_EQ(Shown(), (std::vector<unsigned int>{17077, 17073})) << "no axis type: neither S nor P";
  Save(*host_, "graph_container_frequency.png");
}

TEST_F(GraphContainer, LayoutRules) {
  {
    // Each Open destroys the container before it, so a reference to it is kept in a block of its
    // own. 1000 less 200 gives the width 800, and 640 less 10 the height 630.
    CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(50));
    const QRect g = c.GraphDlgs()[0]->geometry();
    EXPECT_EQ(g, QRect(0, 10, 800, 630)) << "200 pixels for the information column";
    const QRect comment = c.CommentEdit()->geometry();
    EXPECT_EQ(comment.left(), 800);
    // QRect::right() is the last column inside the rectangle, one less than left plus width, hence
    // the - 1 here and the + 1 below.
    EXPECT_EQ(comment.right(), c.width() - 1) << "the edit's right border inside the window";
    EXPECT_EQ(comment.height(), 70);
    // Help sits at the grid's right edge, the scale button one column left of it.
    const QRect help = c.FuncButton(17073)->geometry();
    // One button column is 25 pixels wide, so the right edges of neighbouring columns differ by
    // that much.
    EXPECT_EQ(c.FuncButton(17484)->geometry().right() + 1, help.right() + 1 - 25);
    // Position -8 moves to -6 because the two hidden buttons free two columns; -5 stays where it
    // is.
    EXPECT_EQ(c.AdjustStandardBtnPos(-8), -6) << "time offset: two columns right without inertia and overshoot";
    EXPECT_EQ(c.AdjustStandardBtnPos(-5), -5);
  }
  {
    CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(50), 300, 160);
    EXPECT_TRUE(Shown().empty()) << "too small: every button hidden";
    EXPECT_FALSE(c.CommentEdit()->isVisible());
    EXPECT_EQ(c.GraphDlgs()[0]->width(), 300) << "the full width";
  }
}

TEST_F(GraphContainer, ButtonShowingRules) {
  struct Case {
    int nodeType;
    int dravik;
    unsigned int id;
    bool shown;
  } const cases[] = {
      {106, 0, 17073, true},  {106, 1, 17073, false},  // Dravik hides help
      {106, 0, 17826, false},                           // time offset only for 120
      {106, 0, 17066, true},  {107, 0, 17066, false},  // no curve change for 107
      {106, 0, 17835, false}, {106, 0, 17836, false},  // no load inertia text, no overshoot records
  };
  // Node type and Dravik value are handed over before the window is made, so each case needs a
  // container of its own.
  for (const Case& k : cases) {
    Open(k.nodeType, TimeText(40), 1000, 640, k.dravik);
    EXPECT_EQ(IsShown(k.id), k.shown) << k.nodeType << " " << k.dravik << " " << k.id;
  }
}

TEST_F(GraphContainer, ButtonsHiddenBeforeTheDrawingAndConditionBases) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(40));
  EXPECT_EQ(c.GetBtnCondition(), 0x200 | 0x10000 | 0x200000 | 0x1);
  // The buttons are hidden and brought back by direct calls, without a new parse, so the same
  // drawn graph serves both checks.
  c.ShowFuncBtn(0);
  EXPECT_TRUE(Shown().empty());
  c.OnAllBtnShow(5);
  EXPECT_FALSE(Shown().empty());
  host_->resize(300, 160);
  c.OnSetGraphRect();  // the child window's view lays its content out so
  // Of the two bits kept by the mask, the value above had 0x200 at 1000 x 640; at 300 x 160 it has
  // 0x100 in its place.
  EXPECT_EQ(c.GetBtnCondition() & 0x300, 0x100) << "too small";
}

TEST_F(GraphContainer, SetGraphCount) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  // 5 is more than the container can hold and is limited to 2.
  c.SetGraphCount(5);
  EXPECT_EQ(c.GetGraphCount(), 2);
  // With all bits set the count follows the node instead of the argument: 1 for type 106 and 2 for
  // type 103.
  c.SetGraphCount(0xFFFFFFFFu);
  EXPECT_EQ(c.GetGraphCount(), 1) << "a time graph";
  CKYR2ViewLogicGraphContainerDlg& f = Open(103, FrequencyText());
  f.SetGraphCount(0xFFFFFFFFu);
  EXPECT_EQ(f.GetGraphCount(), 2) << "a frequency response";
}

TEST_F(GraphContainer, ExclusiveToggles) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  // setChecked does not emit clicked, so the click handlers stay out of it and what changes
  // afterwards comes from the call under test.
  const auto check = [&](unsigned int id, bool on) { c.FuncButton(id)->setChecked(on); };
  const auto checked = [&](unsigned int id) { return c.FuncButton(id)->isChecked(); };
  for (unsigned int id : {17075u, 17605u, 17622u, 17060u, 17077u, 17074u}) check(id, true);
  check(17078, true);
  // Switching on area zoom clears the five modes that cannot run beside it. Measure, 17074, and
  // 17078 are not among them and keep their state.
  c.InitBtnCheck(CONVERT_AREA_ZOOMIN);
  for (unsigned int id : {17075u, 17605u, 17622u, 17060u, 17077u}) EXPECT_FALSE(checked(id)) << id;
  EXPECT_TRUE(checked(17074)) << "measure stays";
  EXPECT_TRUE(checked(17078));
  check(17075, true);
  c.InitBtnCheck(CONVERT_MEASURE);
  EXPECT_TRUE(checked(17075)) << "checking measure unchecks nothing";
  // Checked again so that the auxiliary line handler has a conflicting mode to meet besides
  // measure, which is still on from above.
  check(17622, true);
  c.OnBtnClikedAuxiliaryLine();
  EXPECT_FALSE(checked(17074)) << "the auxiliary line unchecks measure";
}

TEST_F(GraphContainer, KeysEnterEscapeAndNoNode) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  QTest::keyClick(c.FocusButton(0), Qt::Key_Return);
  QTest::keyClick(c.FocusButton(0), Qt::Key_Escape);
  EXPECT_TRUE(c.isVisible()) << "Enter and Escape keep it open";
  QTest::keyClick(c.FocusButton(0), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(main_.copies, 1) << "Ctrl+C asks the main window once";
  // A key in the graph window reaches the container once.
  QTest::keyClick(c.GraphDlgs()[0], Qt::Key_C, Qt::ControlModifier);
  // Exactly one more than before: if both the graph window and the container handled the key, the
  // count would be 3.
  EXPECT_EQ(main_.copies, 2);

  // A container without parent, node or data manager, to show that the key handler tests for the
  // node before it uses it.
  CKYR2ViewLogicGraphContainerDlg empty;
  empty.resize(400, 300);
  empty.show();
  QTest::keyClick(&empty, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(main_.copies, 2) << "without a node keys do nothing";
}

TEST_F(GraphContainer, AFailedParseNamesTheNodeOnceAndALaterResetParses) {
  // The second field counts the rows, as the 8100 in the torque text does. Here it is -5, and
  // neither units nor rows follow.
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, "1,-5,2,X,1,9,\ninertia\nnames\n");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].first, 20597u);
  EXPECT_TRUE(messages_[0].second.contains(node_->GetNodeName(0))) << messages_[0].second.toStdString();
  EXPECT_EQ(c.IsParsing(), 0) << "the parse state is cleared";
  EXPECT_EQ(c.IsDrawing(), 0);
  EXPECT_FALSE(c.PaintingDlg()->isVisible());
  // The idle notice follows a failed parse too; without it the main window would go on taking the
  // graph as busy.
  EXPECT_EQ(main_.idle, (std::vector<int>{0, 1}));
  const std::string good = TimeText(30);
  node_->SetSampledData(good.data(), static_cast<int>(good.size()));
  // The first message starts a new parse and returns before it ends, so the second one, sent at
  // once, meets a running drawing and is refused with 0.
  EXPECT_EQ(platform::Send(c.GetWindowId(), framesent::WM_RESET_GRAPH_DATA), 1);
  EXPECT_EQ(platform::Send(c.GetWindowId(), framesent::WM_RESET_GRAPH_DATA), 0) << "a reset while drawing";
  WaitForParse();
  // Still the one message of the failed parse: the good text adds none.
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(c.GraphDlgs()[0]->GetCurveCount(), 2);
}

TEST_F(GraphContainer, CommentPromptAndCapture) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(30));
  const QString prompt = QString::fromStdString(lang::LoadString(17165));
  ASSERT_FALSE(prompt.isEmpty());
  EXPECT_EQ(c.CommentEdit()->text(), prompt) << "no comment: the grey prompt";
  // 0 is the call for gaining the focus and 1 for losing it; calling them directly keeps the test
  // free of real focus changes.
  c.ShowDefaultComment(0);
  EXPECT_TRUE(c.CommentEdit()->text().isEmpty()) << "focusing empties it";
  c.ShowDefaultComment(1);
  EXPECT_EQ(c.CommentEdit()->text(), prompt) << "leaving it empty brings the prompt back";
  c.CommentEdit()->clear();
  // Changes of the edit go to the node at once, and the prompt is ordinary text in the edit. A
  // text equal to the prompt therefore has to count as no comment, or the prompt would end up
  // stored as one.
  QTest::keyClicks(c.CommentEdit(), prompt);
  EXPECT_TRUE(node_->GetCurveComment().isEmpty()) << "typing the prompt stores no comment";
  EXPECT_EQ(c.CommentEdit()->maxLength(), 256);

  QImage image;
  ASSERT_EQ(c.DoScreenCapture(image), 1);
  // The picture is in device pixels, so the size of the window is multiplied by the device pixel
  // ratio.
  EXPECT_EQ(image.size(), c.size() * c.devicePixelRatio());
  const QRect comment = c.CommentEdit()->geometry();
  const QRect help = c.FuncButton(17073)->geometry();
  // The centre of the comment box, with no comment set, serves as the background sample that the
  // place of the help button has to match.
  const QRgb background = image.pixel(comment.center());
  EXPECT_EQ(image.pixel(help.center()), background) << "no buttons in the picture";
  EXPECT_TRUE(IsShown(17073)) << "and back after it";
  node_->SetCurveComment(QStringLiteral("after the gain change"));
  c.ShowGraphComment();
  ASSERT_EQ(c.DoScreenCapture(image), 1);
  // One pixel darker than grey level 100 inside the box is taken as text; both loops end as soon
  // as it is found.
  bool text = false;
  const QImage box = image.copy(comment);
  for (int y = 0; y < box.height() && !text; ++y)
    for (int x = 0; x < box.width() && !text; ++x) text = qGray(box.pixel(x, y)) < 100;
  EXPECT_TRUE(text) << "a comment that is set stays in the picture";
}

TEST(GraphDataFileDialog, ADataFolderThatCannotBeMadeGivesAnEmptyPathWithoutADialog) {
  projecttest::ProgramFolder folder;
  kyrtest::WriteText(folder.program().path() / "KYR2Config.ini", "[VERSION]\r\nKYR2=1.02\r\n[FILE]\r\nFILEDEFPATH=0\r\n");
  const std::filesystem::path root = std::filesystem::path(folder.File("root").toStdString());
  kyrtest::WriteText(root, "");  // a file: no data folder can be made in it
  const kyrtest::ScopedEnv fixedRoot("KYR_ROOT", root.string());
  CKYR2ViewDataMng mng;
  int shown = 0;
  // The hook would return a usable choice, so an empty path with shown still 0 can only mean that
  // the call ended before the dialog.
  graphcapture::SetDialogHook([&](const QString&, const QString&) {
    ++shown;
    return std::optional<graphcapture::Choice>(graphcapture::Choice{folder.File("x.txt"), 1});
  });
  EXPECT_EQ(ShowDataFileDialog(0, ".txt", "x", "Text (*.txt)", "Save", &mng), QString());
  EXPECT_EQ(shown, 0);
  // An empty optional stands for a cancelled dialog. This call also passes no data manager, so the
  // failing data folder plays no part in it.
  graphcapture::SetDialogHook([&](const QString&, const QString&) { return std::optional<graphcapture::Choice>(); });
  EXPECT_EQ(ShowDataFileDialog(0, ".txt", "x", "Text (*.txt)", "Save", nullptr), QString()) << "a cancel";
  // The hooks capture locals of this test and are kept outside it, so the last one is removed
  // before those locals go.
  graphcapture::SetDialogHook(nullptr);
}

TEST_F(GraphContainer, ColoursStylesAndBasePointsComeFromTheSettings) {
  // Ten channels; curve 9 has no colours set, curve 0 no point marks, curve 1 point style 2,
  // curve 2 a base point far above its values.
  std::string text = Header(20, 10) + "mm,mm,mm,mm,mm,mm,mm,mm,mm,mm\n";
  for (int i = 0; i < 20; ++i) {
    // Channel j holds i * (j + 1), so channel 2 ends at 19 * 3 = 57, far below the base point of
    // 1e9 given to it.
    for (int j = 0; j < 10; ++j) text += (j ? "," : "") + std::to_string(i * (j + 1));
    text += "\n";
  }
  NewTimeNode(10);
  // These settings are made before the container exists, since the test is about what the first
  // drawing does with them.
  node_->GetCurveSetting(0, kCurveTypeTime)->Look.PtStyle = 0;
  node_->GetCurveSetting(1, kCurveTypeTime)->Look.PtStyle = 2;
  node_->GetCurveSetting(2, kCurveTypeTime)->BasePointY = 1e9;
  CKYR2ViewLogicGraphDlg* first = OpenTimeNode(text).GraphDlgs()[0];
  ASSERT_EQ(first->GetCurveCount(), 10);
  _stCurveInfo info;
  ASSERT_TRUE(first->GetCurveInfo(9, info));
  // 9 & 7 is 1, so curve 9 shares its default colour with row 1: the colour rows repeat after
  // eight curves.
  EXPECT_EQ(info.crColor, 0x0000FFu) << "the default colour of row 9 & 7";
  EXPECT_EQ(info.crMarkColor, 0x0000FFu);
  const _stGraphSetting& look = node_->GetCurveSetting(9, kCurveTypeTime)->Look;
  EXPECT_EQ(look.ColorList[look.ColorSetIndex].CurveColor, 0x0000FF) << "and the setting keeps it";
  EXPECT_EQ(look.ColorList[look.ColorSetIndex].PtColor, 0x0000FF);
  EXPECT_EQ(first->GetCurve(0)->m_bShowTip, 0) << "point style 0: no point marks";
  EXPECT_EQ(first->GetCurve(1)->m_bShowTip, 1) << "point style 2";
  double max = 0, min = 0;
  // The base point has to lie within the curve's own range. 1e9 does not, so the upper end of that
  // range is expected in the node in its place.
  container_->Logic().GetMaxMinCurveBasePointValue(2, max, min);
  EXPECT_LT(max, 1e9);
  EXPECT_GT(max, 0.0) << "the curve's own range";
  EXPECT_DOUBLE_EQ(node_->GetCurveSetting(2, kCurveTypeTime)->BasePointY, max) << "pulled down and stored";
}

// A time curve's label carries its unit once: a curve type whose name ends
// with its unit gets the graph's unit in its place.
TEST_F(GraphContainer, TimeCurveLabelsCarryTheirUnitOnce) {
  NewTimeNode(2);
  // One name without a unit and one that ends with it in brackets. The units of TimeText are mm
  // and mm/min, so the first label gains [mm] and the second has (mm/min) replaced by [mm/min].
  node_->GetCurveSetting(0, kCurveTypeTime)->CurveName = QStringLiteral("$1-X Position droop");
  node_->GetCurveSetting(1, kCurveTypeTime)->CurveName = QStringLiteral("$1-X Feed speed (mm/min)");
  CKYR2ViewLogicGraphDlg* first = OpenTimeNode(TimeText(40)).GraphDlgs()[0];
  ASSERT_EQ(first->GetCurveCount(), 2);
  // The names are set once the drawing has ended.
  EXPECT_TRUE(QTest::qWaitFor([&] { return first->GetCurve(1)->m_strName.startsWith(u'$'); }, 5000));
  EXPECT_EQ(first->GetCurve(0)->m_strName.toStdString(), "$1-X Position droop[mm]");
  EXPECT_EQ(first->GetCurve(1)->m_strName.toStdString(), "$1-X Feed speed[mm/min]");
  // The label is worked out for the drawing; writing it back would change the name the user
  // stored.
  EXPECT_EQ(node_->GetCurveSetting(1, kCurveTypeTime)->CurveName, QStringLiteral("$1-X Feed speed (mm/min)"))
      << "the stored name stays as it was";
  Save(*host_, "graph_time_curve_labels.png");
}

TEST_F(GraphContainer, HelpOpensOnlyAnExistingPdfUnderTheHelpFolder) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  const QString key = c.GetHelpKey();
  ASSERT_EQ(key, QStringLiteral("FUNRECIP"));
  // The name is taken relative to the language folder of Help, EN here, where the test puts the
  // file.
  const std::string manual = mng_.GetIniDataFile()->GetHelpPath(key).toStdString();
  ASSERT_FALSE(manual.empty());
  std::vector<QString> opened;
  // The opener takes the place of starting a PDF viewer and notes the path it is given.
  CKYR2ViewLogicGraphContainerDlg::SetHelpOpener([&](const QString& path) { opened.push_back(path); });
  c.OnBtnClickedHelp();
  EXPECT_TRUE(opened.empty()) << "no file: nothing opens";
  const std::filesystem::path help = folder_.program().path() / "Help" / "EN";
  std::filesystem::create_directories(help);
  const std::filesystem::path outside = std::filesystem::path(folder_.File("elsewhere.pdf").toStdString());
  kyrtest::WriteText(outside, "%PDF-1.4\n");
  // The link has the right name in the right folder, but its target lies outside Help. The path
  // has to be resolved before it is checked, or this would pass.
  std::filesystem::create_symlink(outside, help / manual);
  EXPECT_EQ(c.GetHelpPath(key), QString()) << "a link out of the Help folder";
  // The link is removed first; writing to it would have gone through to the file outside and left
  // the link in place.
  std::filesystem::remove(help / manual);
  kyrtest::WriteText(help / manual, "%PDF-1.4\n");
  c.OnBtnClickedHelp();
  ASSERT_EQ(opened.size(), 1u);
  // Compared with the canonical path, because links in the path of the test folder itself are
  // resolved as well.
  EXPECT_EQ(opened[0], QString::fromStdString(std::filesystem::canonical(help / manual).string()));
  CKYR2ViewLogicGraphContainerDlg::SetHelpOpener(nullptr);
}

TEST(GraphContainerText, DeleteStrEnd_r_n) {
  // Only pairs of \r\n at the very end are taken off, as many as there are. A lone \n stays, and
  // so does a pair in the middle of the text.
  const std::pair<QString, QString> cases[] = {
      {"a\r\n\r\n", "a"}, {"a\n", "a\n"}, {"\r\n", ""}, {"\n", "\n"}, {"", ""}, {"a\r\nb", "a\r\nb"}};
  for (const auto& [in, out] : cases) {
    QString text = in;
    EXPECT_EQ(CKYR2ViewLogicGraphContainerDlg::DeleteStrEnd_r_n(text), 1);
    EXPECT_EQ(text, out) << in.toStdString();
  }
  EXPECT_EQ(CKYR2ViewLogicGraphContainerDlg::MaxValue({}), 0);
  // The search starts from 0, so a list of negative numbers gives 0 and not its largest element.
  EXPECT_EQ(CKYR2ViewLogicGraphContainerDlg::MaxValue({-3, -1}), 0);
  EXPECT_EQ(CKYR2ViewLogicGraphContainerDlg::MaxValue({4, 9, 2}), 9);
}

TEST(GraphContainerPicture, TargetsByFilter) {
  // Filter 1 asks for PNG and 2 for BMP; a name that lacks the matching ending gets it appended,
  // so a.bmp becomes a.bmp.png. With filter 0 the name stays as it is and its ending decides, with
  // PNG for endings it does not know. Upper and lower case of the ending make no difference.
  struct Case {
    const char* chosen;
    int filter;
    const char* path;
    const char* format;
  } const cases[] = {
      {"/d/a.bmp", 1, "/d/a.bmp.png", "PNG"}, {"/d/a", 2, "/d/a.bmp", "BMP"},   {"/d/a.png", 1, "/d/a.png", "PNG"},
      {"/d/a.BMP", 2, "/d/a.BMP", "BMP"},     {"/d/a.bmp", 0, "/d/a.bmp", "BMP"}, {"/d/a.gif", 0, "/d/a.gif", "PNG"},
  };
  for (const Case& k : cases) {
    const graphcapture::Target t = graphcapture::TargetOf(QString::fromLatin1(k.chosen), k.filter);
    EXPECT_EQ(t.path, QString::fromLatin1(k.path)) << k.chosen;
    EXPECT_STREQ(t.format, k.format) << k.chosen;
  }
  // The colon, the slash, the star and the question mark each become one underscore, so the length
  // of the name stays the same.
  EXPECT_EQ(graphcapture::FileNameProposal(QStringLiteral("X:1/2*?")), QStringLiteral("X_1_2__"));
  const QString longName(300, QChar(0x00E9));  // two bytes each in UTF-8
  // 300 characters take 600 bytes. With 4 bytes kept for the file ending, 251 of the 255 allowed
  // bytes are left, which holds at most 125 of them.
  EXPECT_LE(graphcapture::FileNameProposal(longName).toUtf8().size() + 4, 255);
}

TEST_F(GraphContainer, SaveBitmapWritesTheChosenFormatAndNamesAFailure) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(30));
  const QString dir = folder_.File("");
  struct Case {
    QString chosen;
    int filter;
    QString written;
    const char* format;
  } const cases[] = {{dir + "a.bmp", 1, dir + "a.bmp.png", "png"}, {dir + "b", 2, dir + "b.bmp", "bmp"}};
  CKYR2ViewLogicProjectMng facade;
  for (const Case& k : cases) {
    // The hook holds k by reference and is set anew in each round, so it answers with the choice
    // of the case being run.
    graphcapture::SetDialogHook([&](const QString&, const QString&) {
      return std::optional<graphcapture::Choice>(graphcapture::Choice{k.chosen, k.filter});
    });
    EXPECT_EQ(facade.SaveBitmap(&c, mng_.GetIniDataFile()), 1) << k.chosen.toStdString();
    QImage read;
    EXPECT_TRUE(read.load(k.written, k.format)) << k.written.toStdString();
  }
  EXPECT_TRUE(messages_.empty());
  // A folder as the target: the message names the path; a cancel says nothing.
  QDir().mkpath(dir + "pictures.png");
  // A folder already has the name of the picture, so the file cannot be written there whatever
  // rights the user has.
  graphcapture::SetDialogHook([&](const QString&, const QString&) {
    return std::optional<graphcapture::Choice>(graphcapture::Choice{dir + "pictures.png", 1});
  });
  EXPECT_EQ(facade.SaveBitmap(&c, mng_.GetIniDataFile()), 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].first, 62004u);
  EXPECT_TRUE(messages_[0].second.contains(dir + "pictures.png"));
  graphcapture::SetDialogHook([](const QString&, const QString&) { return std::optional<graphcapture::Choice>(); });
  // A cancel returns 0 just as a failed save does; the message is what tells the two apart, so the
  // count has to stay at 1.
  EXPECT_EQ(facade.SaveBitmap(&c, mng_.GetIniDataFile()), 0);
  EXPECT_EQ(messages_.size(), 1u);
  graphcapture::SetDialogHook(nullptr);
}

// A parent that counts the context-menu requests it gets.
class MenuParent : public QWidget {
 public:
  int menus = 0;

 protected:
  void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
};

TEST(GraphWindow, RightClickAsksTheParentForItsMenuAndLeftClickFocusesIt) {
  {
    // Without a parent there is nobody to ask for a menu or to give the focus to, so the handlers
    // have to cope with a null parent.
    CKYR2ViewLogicGraphDlg orphan;  // no parent: the clicks change nothing
    orphan.resize(300, 200);
    orphan.OnInitDialog();
    orphan.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&orphan));
    QTest::mouseClick(orphan.GetCurveCtrl(), Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseClick(orphan.GetCurveCtrl(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(orphan.isVisible());
  }
  MenuParent parent;
  parent.setFocusPolicy(Qt::StrongFocus);
  parent.resize(400, 300);
  auto* dialog = new CKYR2ViewLogicGraphDlg(&parent);  // owned by the parent
  dialog->setGeometry(0, 0, 300, 200);
  dialog->OnInitDialog();
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QTest::mouseClick(dialog->GetCurveCtrl(), Qt::RightButton, {}, QPoint(50, 50));
  EXPECT_EQ(parent.menus, 1);
  QTest::mouseClick(dialog->GetCurveCtrl(), Qt::LeftButton, {}, QPoint(50, 50));
  // focusWidget() names the widget that setFocus was last called on, so the check does not depend
  // on the window being the active one.
  EXPECT_EQ(parent.focusWidget(), &parent);
}

}  // namespace

// The comment edit: the prompt on focus changes, each change in the node, the
// comment saved to the project file when the edit loses the focus.
TEST_F(GraphContainer, TheCommentIsSavedToTheProjectWhenTheEditLosesTheFocus) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(30));
  nodetest::NodeFile file;
  // The node is tied to a real file and buffer and saved once, so that the comment written later
  // has a project to go to.
  node_->SetProjectFileOperateObject(&file.file());
  node_->SetBuffer(file.buffer());
  node_->SetOpenDataMap(NodeKindCodeTable);
  ASSERT_EQ(node_->SaveAdjustData(nullptr, 1, 0), 1);
  // The path of the comment's stream is made of the node's data type, its time and the fixed name
  // CurveComment.
  const QString stream = node_->GetAdjustDataType(106) + u'/' + node_->GetAdjustTime() + QStringLiteral("/CurveComment");
  const QString prompt = QString::fromStdString(lang::LoadString(17165));
  QLineEdit* edit = c.CommentEdit();
  ASSERT_EQ(edit->text(), prompt);

  // The focus events are sent straight to the edit, so the test does not depend on the window
  // system handing out the focus.
  QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
  QCoreApplication::sendEvent(edit, &in);
  EXPECT_TRUE(edit->text().isEmpty()) << "focusing the prompt empties the edit";
  QTest::keyClicks(edit, QStringLiteral("gain 3"));
  EXPECT_EQ(node_->GetCurveComment(), QStringLiteral("gain 3")) << "each change goes to the node at once";
  QCoreApplication::sendEvent(edit, &out);
  EXPECT_EQ(edit->text(), QStringLiteral("gain 3"));
  // The stream holds the closing zero byte as well: six characters and the zero make seven bytes.
  EXPECT_EQ(file.Stream(stream), std::string("gain 3") + '\0') << "saved when the edit loses the focus";

  QCoreApplication::sendEvent(edit, &in);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_TRUE(node_->GetCurveComment().isEmpty());
  QCoreApplication::sendEvent(edit, &out);
  EXPECT_EQ(edit->text(), prompt) << "left empty: the grey prompt comes back";
  EXPECT_EQ(file.Stream(stream), std::string(" ") + '\0') << "an empty comment is saved as one blank";
  // Reading again after reopening shows that the blank is in the file and not just in the open
  // object.
  ASSERT_TRUE(file.Reopen());
  EXPECT_EQ(file.Stream(stream), std::string(" ") + '\0');
}

// ---- curve views, keys, FFT -----------------------------------------------------

TEST_F(GraphContainer, CurveViewsSwitchByMenuAndButton) {
  // The refusal of the torque view below depends on this empty table, so the test stops here if a
  // folder with rows is used.
  ASSERT_TRUE(mng_.GetDirverMotorData()->m_lines.isEmpty()) << "the test program folder has no TorqChar.csv";
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, TimeText(40));
  EXPECT_EQ(c.GetCurveChangeType(), 1) << "node 118 opens on its track";
  EXPECT_EQ(c.GetGraphType(), 3);
  ASSERT_EQ(c.OnClickCurveChangeMenu(17120), 1);
  EXPECT_EQ(c.GetCurveChangeType(), 2);
  EXPECT_EQ(c.GetGraphType(), 3);
  EXPECT_EQ(c.OnClickCurveChangeMenu(17120), 1) << "the current view's item changes nothing";
  EXPECT_EQ(c.GetCurveChangeType(), 2);
  ASSERT_TRUE(messages_.empty());
  // The command is known and returns 1 even though the view is refused; the message and the
  // unchanged view tell of the refusal, and 0 is left for unknown commands as below.
  EXPECT_EQ(c.OnClickCurveChangeMenu(17874), 1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].first, 17877u) << "no drive/motor rows";
  EXPECT_EQ(c.GetCurveChangeType(), 2) << "the view stays";
  c.OnBtnClickedCurveChange();
  EXPECT_EQ(c.GetCurveChangeType(), 0) << "from the error view to time without torque";
  EXPECT_EQ(c.GetGraphType(), 0);
  EXPECT_EQ(c.GraphDlgs()[0]->GetCurveCount(), 2) << "the time curves are built";
  EXPECT_TRUE(IsShown(17069)) << "the time graph's buttons";
  EXPECT_EQ(c.OnClickCurveChangeMenu(0xFFFFFFFFu), 0);

  // The drop-down of a circle node: time, circle, torque (grey); the view checked.
  CKYR2ViewLogicGraphContainerDlg& circle = Open(101, TimeText(40));
  EXPECT_EQ(circle.GetCurveChangeType(), 3);
  // The drop-down handler fills the menu of the split button, so it has to run before the actions
  // are read.
  ASSERT_EQ(circle.OnCurveChangeDropDown(), 1);
  auto* split = qobject_cast<QToolButton*>(circle.FuncButton(17066));
  ASSERT_TRUE(split && split->menu());
  const QList<QAction*> actions = split->menu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Time"));
  EXPECT_TRUE(actions[1]->isChecked());
  EXPECT_FALSE(actions[2]->isEnabled()) << "no torque curve can be drawn";
  // Triggering the action takes the same way as a user's choice, so this also checks that the item
  // is connected to its command.
  actions[0]->trigger();
  EXPECT_EQ(circle.GetCurveChangeType(), 0);
  circle.OnBtnClickedCurveChange();
  EXPECT_EQ(circle.GetCurveChangeType(), 3) << "time goes to the circle on 101";
}

TEST_F(GraphContainer, CtrlWPostsCloseOnlyAlsoFromTheComment) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  const int copies = main_.copies;
  QTest::keyClick(c.FocusButton(0), Qt::Key_W, Qt::ControlModifier);
  // The close request is posted, not sent, so the count changes only after the event loop has run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return main_.closes == 1; }, 2000));
  QLineEdit* edit = c.CommentEdit();
  const QString before = edit->text();
  QTest::keyClick(edit, Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return main_.closes == 2; }, 2000));
  EXPECT_EQ(edit->text(), before) << "the edit does not see Ctrl+W";
  EXPECT_EQ(main_.copies, copies);
  // The focus event first empties the prompt; otherwise the typed letters would be added to it.
  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(edit, &in);
  QTest::keyClicks(edit, QStringLiteral("ab"));
  EXPECT_EQ(edit->text(), QStringLiteral("ab")) << "other keys reach the edit";
  EXPECT_EQ(node_->GetCurveComment(), QStringLiteral("ab"));
}

TEST_F(GraphContainer, AxisTypeTogglesAndPostsTheIdentityByValue) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(103, FrequencyText());
  // 0 and -1 are axis types without a counterpart, so the button leaves them alone. InitAxisType
  // takes the node's value over into the container before each click.
  for (int idle : {0, -1}) {
    node_->SetAxisType(idle);
    c.InitAxisType();
    c.OnBtnClickedAxisType();
    EXPECT_EQ(c.GetAxisType(), idle);
  }
  // A message that was posted by mistake would arrive in this turn of the event loop, so the
  // emptiness below means something.
  QTest::qWait(0);
  EXPECT_TRUE(main_.paramPane.empty()) << "an idle toggle posts nothing";
  node_->SetAxisType(1);
  c.InitAxisType();
  c.OnBtnClickedAxisType();
  EXPECT_EQ(c.GetAxisType(), 2);
  EXPECT_EQ(c.Logic().GetAxisType(), 2);
  // The expected identity is copied out now, because the container is destroyed before the posted
  // message is delivered.
  const _stNodeMsg sent = c.GetNodeMsg();
  container_.reset();  // the identity must not live in the container
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_.paramPane.size() == 1; }, 2000));
  EXPECT_EQ(main_.paramPane[0].DataID, sent.DataID);
  EXPECT_EQ(main_.paramPane[0].FunctionKind, sent.FunctionKind);
  EXPECT_EQ(main_.paramPane[0].ProjectID, sent.ProjectID);
}

TEST_F(GraphContainer, FftAreaAndSpectra) {
  std::string text = Header(1024, 2, 1, 2) + "mm,mm\n";
  for (int k = 0; k < 1024; ++k) {
    // The step is 2/9 ms, or 4500 samples a second. The two waves of 620 Hz and 1450 Hz both lie
    // below half of that, 2250 Hz, so neither is folded back in the spectrum.
    const double t = k * 2.0 / 9.0 / 1000.0;
    text += std::to_string(std::sin(2 * M_PI * 620 * t)) + "," + std::to_string(0.3 * std::sin(2 * M_PI * 1450 * t)) + "\n";
  }
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, text);
  ASSERT_EQ(c.GetGraphType(), 0);
  // 1024 is itself a power of two, so the largest area covers the whole curve.
  EXPECT_EQ(c.GetFFTMaxPointCount(), 1024);
  c.FuncButton(17069)->click();
  EXPECT_EQ(c.IsShowFFTArea(), 1);
  EXPECT_FALSE(c.FuncButton(17060)->isEnabled()) << "no area selection while the FFT areas show";
  c.FuncButton(17483)->click();
  EXPECT_EQ(c.GetGraphType(), 4);
  EXPECT_EQ(c.Logic().GetGraphType(), 4);
  ASSERT_EQ(c.GraphDlgs()[0]->GetCurveCount(), 2);
  const CCurve* spectrum = c.GraphDlgs()[0]->GetCurveCtrl()->Model().GetCurveAt(0);
  ASSERT_NE(spectrum, nullptr);
  // A transform of 1024 real samples has a mirrored second half, so 512 values remain to be shown.
  EXPECT_EQ(spectrum->m_YArray.GetSize(), 512);
  EXPECT_EQ(spectrum->m_strName, QStringLiteral("Curve 1"));
  EXPECT_TRUE(messages_.empty());
  QTest::qWait(0);
  Save(*host_, "graph_container_fft.png");
  EXPECT_FALSE(c.GetSamplePeriod(0).isEmpty());

  // The area button on the FFT graph goes back to time with the search point off.
  c.FuncButton(17077)->setChecked(true);
  c.FuncButton(17069)->click();
  EXPECT_EQ(c.GetGraphType(), 0);
  EXPECT_FALSE(c.FuncButton(17077)->isChecked());
  EXPECT_TRUE(c.FuncButton(17060)->isEnabled());
  // Back at 1024 points: the time curve was built again and the spectrum of 512 values is gone.
  EXPECT_EQ(c.GraphDlgs()[0]->GetCurveCtrl()->Model().GetCurveAt(0)->m_YArray.GetSize(), 1024);

  // Three points: too few for an area.
  CKYR2ViewLogicGraphContainerDlg& few = Open(106, TimeText(3));
  // Cleared so that the count of 1 below belongs to the click. The button checks itself when
  // clicked and has to be unchecked again after the refusal.
  messages_.clear();
  few.FuncButton(17069)->click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].first, 20601u);
  EXPECT_FALSE(few.FuncButton(17069)->isChecked());
  EXPECT_EQ(few.IsShowFFTArea(), 0);
}

TEST_F(GraphContainer, TooltipsAndHiddenCurvesDisableTheirButtons) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(101, TimeText(40));
  const auto& tips = c.FuncButtonTips();
  ASSERT_EQ(tips.size(), 31);
  // An unknown id gives an empty entry with id 0, so a missing tip fails a comparison instead of
  // reading past the list.
  const auto tip = [&](unsigned int id) {
    for (const auto& t : tips)
      if (t.id == id) return t;
    return CKYR2ViewLogicGraphContainerDlg::ButtonTip{0, {}, {}};
  };
  // The text of the curve change button depends on the node type; this one is the text for a
  // circle node.
  EXPECT_EQ(tip(17066).text, QString::fromStdString(lang::LoadString(18974))) << "the circle node's curve change";
  EXPECT_EQ(tip(17066).title, QStringLiteral("Curve change"));
  EXPECT_EQ(c.FuncButton(17066)->toolTipDuration(), 15000);
  EXPECT_TRUE(c.FuncButton(17066)->toolTip().contains(QStringLiteral("width=\"200\"")));

  CKYR2ViewLogicGraphContainerDlg& t = Open(106, TimeText(40));
  t.RefreshBtn();
  EXPECT_TRUE(t.FuncButton(17080)->isEnabled());
  // ShowCurve alone is not taken to update the buttons: RefreshBtn is called afterwards, and it is
  // the one that looks at whether all curves are hidden.
  for (int i = 0; i < t.GraphDlgs()[0]->GetCurveCount(); ++i) t.ShowCurve(i, 0);
  ASSERT_EQ(t.GraphDlgs()[0]->IsAllCurveHide(), 1);
  t.RefreshBtn();
  for (unsigned int id : {17080u, 17082u, 17081u, 17079u}) EXPECT_FALSE(t.FuncButton(id)->isEnabled()) << id;
  // These four have to stay usable with all curves hidden, while the four above need a visible
  // curve.
  for (unsigned int id : {17484u, 17616u, 17073u, 17485u}) EXPECT_TRUE(t.FuncButton(id)->isEnabled()) << id;
}

TEST_F(GraphContainer, ContextMenuOfATimeGraph) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(40));
  // The menu refers to the selected curve. Indexes start at 0 but the text counts from 1, so curve
  // index 1 reads as curve 2.
  c.GraphDlgs()[0]->SetSelCurve(1, 1);
  ASSERT_EQ(c.GraphDlgs()[0]->GetCurCurveNo(), 1);
  // BuildContextMenu hands the menu over to the caller, who has to delete it.
  std::unique_ptr<QMenu> menu(c.BuildContextMenu());
  ASSERT_TRUE(menu);
  const QList<QAction*> actions = menu->actions();
  ASSERT_GE(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Hide curve 2"));
  EXPECT_TRUE(actions[1]->isSeparator()) << "every curve shown: no show-all";

  // The picture: the container with its menu open over the graph.
  menu->popup(c.mapToGlobal(QPoint(300, 200)));
  QTest::qWait(0);
  QImage picture = host_->grab().toImage();
  {
    QPainter painter(&picture);
    // An open menu is a window of its own and missing from the grab of the host, so it is painted
    // in at the same offset. The block ends the painter before the picture is saved.
    painter.drawImage(QPoint(300, 200), menu->grab().toImage());
  }
  picture.save(QString::fromStdString((shots_ / "graph_container_menu.png").string()), "PNG");
  menu->close();

  actions[0]->trigger();
  EXPECT_EQ(node_->GetCurveSetting(1, 0)->CurveIsShow, 0) << "curve 2 hidden";
  // The menu is built from the state at the time of the call, so a new one is needed to see the
  // show-all item that the hidden curve brings.
  std::unique_ptr<QMenu> second(c.BuildContextMenu());
  ASSERT_TRUE(second);
  bool showAll = false;
  for (QAction* a : second->actions()) showAll = showAll || a->text() == QStringLiteral("Show all curves");
  EXPECT_TRUE(showAll);
  EXPECT_EQ(c.OnCurveAllShow(), 1);
  EXPECT_EQ(node_->GetCurveSetting(1, 0)->CurveIsShow, 1);
  // 17119 runs the curve setting dialog modally with the container as parent.
  QString shown;
  // Queued before the modal dialog opens, so it fires inside the dialog's own event loop and
  // closes it; without it OnMenuCommand would not return. If no dialog is active, shown stays
  // empty and the check fails.
  QTimer::singleShot(0, [&shown] {
    if (auto* dialog = qobject_cast<CBaseDialog*>(QApplication::activeModalWidget())) {
      shown = QString::number(dialog->GetTemplateID());
      dialog->OnCancel();
    }
  });
  EXPECT_EQ(c.OnMenuCommand(17119), 1);
  EXPECT_EQ(shown, u"17105");
}

TEST_F(GraphContainer, InformationGettersAndWindowMessages) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  // The index starts at 0 and the text at No.1.
  EXPECT_EQ(c.GetNodeInfoTorque(0), QStringLiteral("No.1 ") + QString::fromStdString(lang::LoadString(17880)));
  EXPECT_TRUE(c.GetNodeInfoTorque(3).isEmpty());
  EXPECT_TRUE(c.GetHoriAxisCurveNameTorque(7).startsWith(u' '));
  int view = -1;
  double division = 0;
  ASSERT_EQ(c.OnGetDivRandomErrValue(&view, &division), 1);
  EXPECT_EQ(view, 0);
  EXPECT_DOUBLE_EQ(division, 0.001) << "an empty random-error set";
  // Both addresses may be null; the call still succeeds and just leaves out the values.
  EXPECT_EQ(c.OnGetDivRandomErrValue(nullptr, nullptr), 1);
  // Set back to 0 so that 0.001 can only come from the routed call. The message carries the
  // address of the view in wParam and that of the division in lParam.
  division = 0;
  EXPECT_EQ(platform::Send(c.GetWindowId(), 0x528, reinterpret_cast<std::uintptr_t>(&view),
                           reinterpret_cast<std::intptr_t>(&division)),
            1)
      << "through the router";
  EXPECT_DOUBLE_EQ(division, 0.001);
  EXPECT_EQ(c.OnIsAllCurveHide(), 0);
  for (int i = 0; i < c.GraphDlgs()[0]->GetCurveCount(); ++i) c.ShowCurve(i, 0);
  EXPECT_EQ(c.OnIsAllCurveHide(), 1);
  EXPECT_EQ(c.IsSelectCurveShowing(0), 0);
  EXPECT_EQ(c.GetCurveName(0), node_->GetCurveSetting(0, 0)->CurveName);
  // An index past the last curve gives an empty name and not an error.
  EXPECT_TRUE(c.GetCurveName(99).isEmpty());
  EXPECT_EQ(c.GetDevelopModeAction(17655, 0), 0) << "only on the path graphs";
  c.FuncButton(17060)->setChecked(true);
  // The return value 0 is no failure here: the area button is unchecked all the same.
  EXPECT_EQ(c.OnQuitAreaSelect(), 0);
  EXPECT_FALSE(c.FuncButton(17060)->isChecked());

  CKYR2ViewLogicGraphContainerDlg& path = Open(118, TimeText(20));
  EXPECT_EQ(path.GetDevelopModeAction(17655, 0), 1);
  EXPECT_EQ(path.GetDevelopModeAction(17655, 1), 0);
}

// ---- key forwarding, the path menu, setting commands, timers, getters ----------

namespace {

// 0x502 answered with `answer`; the messages the container passed on; and
// [ADVANCE] DEVELOPER_MODE as `developer` (0x522 and 0x530).
struct FrameAnswers {
  // The frame's reply to a passed-on key: 0 leaves the key to the container that asked, while the
  // test expects 1 and -1 to stop it there.
  std::intptr_t answer = 0;
  std::vector<FrameForwardedMsg> forwarded;
  QString developer = QStringLiteral("0");
  FakeMainWindow* installed = nullptr;
  // The handler captures this object, which as a local of the test goes before the main window
  // does, so it has to be taken out again.
  ~FrameAnswers() {
    if (installed) installed->other = nullptr;
  }
  void Install(FakeMainWindow& main) {
    installed = &main;
    main.other = [this](platform::Message& m) -> std::intptr_t {
      if (m.number == WM_FORWARD_TO_ACTIVE_GRAPH && m.lParam != 0) {
        // Copied because lParam points at data of the sender, which need not last beyond the call.
        forwarded.push_back(*reinterpret_cast<const FrameForwardedMsg*>(m.lParam));
        return answer;
      }
      if (m.number == WM_READ_CONFIG && m.wParam != 0 && m.lParam != 0) {
        const auto& request = *reinterpret_cast<const QStringList*>(m.wParam);
        // The request is a list of section and key. For another entry the reply buffer is left
        // untouched, though the answer is still 1.
        if (request.size() == 2 && request[0] == u"ADVANCE" && request[1] == u"DEVELOPER_MODE")
          mainframe::CopyToReply(developer, reinterpret_cast<char16_t*>(m.lParam));
        return 1;
      }
      // Anything but the text 1, apart from blanks around it, counts as off, so 12 does too.
      if (m.number == WM_IS_DEVELOPER_MODE) return developer.trimmed() == u"1" ? 1 : 0;
      return 0;
    };
  }
};

}  // namespace

TEST_F(GraphContainer, KeysGoToTheActiveContainerFirst) {
  FrameAnswers frame;
  frame.Install(main_);
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  struct Case {
    std::intptr_t answer;
    int copies;  // Ctrl+C runs here only when the frame says this is the active one
  } const cases[] = {{0, 1}, {1, 0}, {-1, 0}};
  for (const Case& k : cases) {
    frame.answer = k.answer;
    frame.forwarded.clear();
    // main_.copies keeps counting over the cases, so each one is judged by the difference.
    const int before = main_.copies;
    QTest::keyClick(c.FocusButton(0), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(main_.copies - before, k.copies) << k.answer;
    // The Ctrl key itself goes first, as any key-down.
    ASSERT_FALSE(frame.forwarded.empty()) << k.answer;
    // The last entry is the C key, because the press of Ctrl comes before it.
    const FrameForwardedMsg& last = frame.forwarded.back();
    EXPECT_EQ(last.message, 0x100u);
    EXPECT_EQ(last.wParam, static_cast<std::uintptr_t>(Qt::Key_C));
    EXPECT_EQ(last.lParam, static_cast<std::intptr_t>(Qt::ControlModifier));
  }
  // A key the frame posts here runs the container's own handler.
  const int before = main_.copies;
  // The frame still answers -1 from the last case, which would stop a passed-on key. The copy
  // happens all the same, so a key that arrives as a message is not sent back to the frame.
  ASSERT_TRUE(platform::Post(c.GetWindowId(), 0x100, Qt::Key_C, static_cast<std::intptr_t>(Qt::ControlModifier)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return main_.copies == before + 1; }, 2000));
  // Ctrl+W is never passed on; the comment edit keeps its keys.
  frame.forwarded.clear();
  QTest::keyClick(c.FocusButton(0), Qt::Key_W, Qt::ControlModifier);
  // The press of Ctrl itself may have been passed on, so the list is searched for W instead of
  // being expected empty.
  for (const FrameForwardedMsg& m : frame.forwarded) EXPECT_NE(m.wParam, static_cast<std::uintptr_t>(Qt::Key_W));
  frame.answer = 0;
  // hasFocus() needs an active window, so the host is activated before the edit is given the
  // focus.
  QApplication::setActiveWindow(host_.get());
  c.CommentEdit()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.CommentEdit()->hasFocus(); }, 2000));
  // Reads the vertical shift of curve 0, which the Up key changes when the graph handles it.
  const auto move = [&] { return c.GraphDlgs()[0]->GetCurve(0)->m_dYMove; };
  const double moved = move();
  QTest::keyClick(c.CommentEdit(), Qt::Key_Up);  // the edit leaves it; the graph does not move
  EXPECT_EQ(move(), moved);
  c.GraphFocus();
  QTest::keyClick(c.FocusButton(0), Qt::Key_Up);
  EXPECT_NE(move(), moved) << "off the edit the graph moves up";

  // An embedded container (create flag 0) handles its keys itself.
  Open(106, TimeText(20), 1000, 640, 0, 0);
  // An answer of 1 would stop the key if the frame were asked, so the copy counted below shows
  // that it was not.
  frame.answer = 1;
  frame.forwarded.clear();
  const int embedded = main_.copies;
  QTest::keyClick(container_->FocusButton(0), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(frame.forwarded.empty()) << "nothing asked of the frame";
  EXPECT_EQ(main_.copies, embedded + 1);
}

TEST_F(GraphContainer, ThePathGraphsMenuFollowsDeveloperMode) {
  FrameAnswers frame;
  frame.Install(main_);
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, TimeText(40));
  ASSERT_EQ(c.GetGraphType(), 3);
  // Command 0 marks a separator, as the third action of the built menu confirms further down.
  const auto commands = [&] {
    std::vector<unsigned int> out;
    for (const pathmenu::Item& item : c.PathMenuItems()) out.push_back(item.command);
    return out;
  };
  frame.developer = QStringLiteral("1");
  EXPECT_EQ(c.IsDeveloperMode(), 1);
  EXPECT_EQ(commands(), (std::vector<unsigned int>{19001, 19002, 0, 19003, 0, 17679, 17115}))
      << "no program command curve: no offset item";
  // Without developer mode command 19003 and the separator after it are missing; the rest keeps
  // its order.
  frame.developer = QStringLiteral("0");
  EXPECT_EQ(commands(), (std::vector<unsigned int>{19001, 19002, 0, 17679, 17115}));
  frame.developer = QStringLiteral("12");
  EXPECT_EQ(c.IsDeveloperMode(), 0) << "read as an integer";
  std::unique_ptr<QMenu> menu(c.BuildContextMenu());
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->actions().size(), 5);
  EXPECT_TRUE(menu->actions()[2]->isSeparator());
  EXPECT_EQ(menu->actions()[0]->text(), QString::fromStdString(lang::LoadString(62821)));
  EXPECT_EQ(menu->actions()[4]->isEnabled(), c.IsRandomCoordinateSettingBtnEnable() == 1);
  // A graph has one of two menus, the path menu or the table menu, and the other list is empty.
  // Switching to the time view below turns this round.
  EXPECT_TRUE(c.ContextMenuItems().isEmpty()) << "not the table menu";
  menu->adjustSize();
  Save(*menu, "graph_container_path_menu.png");
  c.OnClickCurveChangeMenu(17122);
  EXPECT_TRUE(c.PathMenuItems().isEmpty()) << "the time graph has the table menu";
}

TEST_F(GraphContainer, SettingCommandsOpenTheirDialogs) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  std::vector<settingdialogs::Dialog> run;
  // The runner takes the place of the modal run: it notes which dialog was asked for and answers
  // as if OK had been pressed.
  graphdialogs::SetRunner([&](CBaseDialog&, settingdialogs::Dialog which) {
    run.push_back(which);
    return IDOK;
  });
  for (unsigned int command : {17119u, 17485u, 17655u, 17679u}) EXPECT_EQ(c.OnMenuCommand(command), 1) << command;
  // The buttons are clicked besides the commands to show that both ways lead to the same dialog.
  c.FuncButton(17485)->click();
  for (unsigned int command : {17484u, 17115u, 17616u, 17619u}) EXPECT_EQ(c.OnMenuCommand(command), 1) << command;
  c.FuncButton(17484)->click();
  using settingdialogs::Dialog;
  // In order: 17119 and 17485 open the curve setting, 17655 and 17679 the path setting, then comes
  // the click on 17485; 17484 and 17115 open the time scale, 17616 and 17619 the graph setting,
  // then comes the click on 17484.
  EXPECT_EQ(run, (std::vector<Dialog>{Dialog::CurveSetting, Dialog::CurveSetting, Dialog::RandomCurveSetting,
                                      Dialog::RandomCurveSetting, Dialog::CurveSetting, Dialog::TimeScale,
                                      Dialog::TimeScale, Dialog::GraphSetting, Dialog::GraphSetting,
                                      Dialog::TimeScale}));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(graphdialogs::FactoryOf(settingdialogs::Dialog::None), nullptr);
  EXPECT_NE(graphdialogs::FactoryOf(settingdialogs::Dialog::TorqueScale), nullptr);
  // The runner captures the local list run, so it is removed before the test ends.
  graphdialogs::SetRunner(nullptr);
  CKYR2ViewLogicGraphContainerDlg empty;
  EXPECT_EQ(empty.OnShowCurveSetDlg(17119), 0) << "without a node";
}

// Counts the ticks of the container's timers.
class TimedContainer : public CKYR2ViewLogicGraphContainerDlg {
 public:
  using CKYR2ViewLogicGraphContainerDlg::CKYR2ViewLogicGraphContainerDlg;
  // The tick is noted before the base class handles it and then passed on, because it is the base
  // class that stops timer 2.
  void OnTimer(int id) override {
    ticks.push_back(id);
    CKYR2ViewLogicGraphContainerDlg::OnTimer(id);
  }
  std::vector<int> ticks;
};

TEST_F(GraphContainer, TimerTwoTicksOnceAndTheVerticalUnitCombo) {
  TimedContainer timed;
  timed.SetTimer(2, 5);
  // At a period of 5 ms a timer that kept running would tick many times in 120 ms, so a single
  // entry shows that it was stopped.
  QTest::qWait(120);
  EXPECT_EQ(timed.ticks, (std::vector<int>{2})) << "timer 2 ends at its first tick";

  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(20));
  auto* combo = qobject_cast<QComboBox*>(c.GetDlgItem(17671));
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isVisible());
  combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
  combo->show();
  c.ShowVertUnit();
  EXPECT_FALSE(combo->isVisible());
  combo->show();
  combo->setCurrentIndex(1);
  // The handler is called directly with index 1 chosen; the combo's index is the number of the
  // curve it selects.
  c.OnCbnSelchangeVertUnit();
  EXPECT_EQ(c.GraphDlgs()[0]->GetCurCurveNo(), 1);
  EXPECT_TRUE(combo->isVisible());
  // Curve 0 is hidden first, so choosing it has to be refused, and the combo disappears.
  c.ShowCurve(0, 0);
  combo->setCurrentIndex(0);
  c.OnCbnSelchangeVertUnit();
  EXPECT_FALSE(combo->isVisible()) << "a hidden curve cannot be chosen";
}

TEST_F(GraphContainer, TheCurveControlsAskTheContainerAboutErrorCurves) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, TimeText(40));
  ASSERT_EQ(c.OnClickCurveChangeMenu(17120), 1);
  // The controls know the container only through this interface, so the questions are asked
  // through it too.
  ICurveCtrlNotify& notify = c;
  int kind = -1;
  ASSERT_TRUE(notify.GetDivRandomErrKind(kind));
  // The kind is the number of the current view, 2 after the menu command above.
  EXPECT_EQ(kind, 2);
  double value = 0;
  ASSERT_TRUE(notify.GetRandomErrCoreDiv(value));
  EXPECT_DOUBLE_EQ(value, c.Logic().GetRandomErrCoreDiv());
  for (int i = 0; i < node_->GetCurveCount(2); ++i)
    EXPECT_EQ(notify.IsErrCurve(i), c.Logic().OnIsErrCurve(i)) << i;
  // An index past the curves of the node counts as no error curve.
  EXPECT_EQ(notify.IsErrCurve(99), 0);
  EXPECT_EQ(c.IsTimeCurveNode(), 0);
  EXPECT_EQ(c.GetCurveDlg(0), c.GraphDlgs()[0]);
  EXPECT_EQ(c.GetCurveDlg(1), nullptr);
  EXPECT_EQ(c.GetArbitraryPrgCurveNo(4), QStringLiteral("No.5"));
  EXPECT_EQ(platform::Send(c.GetWindowId(), 0x50F), 0) << "no curve names to renew on a path graph";

  CKYR2ViewLogicGraphContainerDlg& t = Open(106, TimeText(20));
  EXPECT_EQ(t.IsTimeCurveNode(), 1);
  EXPECT_EQ(t.IsShowNodeMsg(0), 0) << "not a compare graph";
  _stCurveInfo info;
  EXPECT_EQ(t.GetCurveInfo(0, &info), 1);
  EXPECT_EQ(t.GetCurveInfo(0, nullptr), 0);
  EXPECT_EQ(t.IsOnAddingAuxiliaryLine(), 0);
  EXPECT_EQ(t.RemoveCurAuxiliaryLine(), 0);
  // The same message returns 1 here and 0 on the path graph above: only the time graph has names
  // to renew.
  EXPECT_EQ(platform::Send(t.GetWindowId(), 0x50F), 1) << "the time curves renamed";
}

TEST_F(GraphContainer, ALeftPressActivatesTheChildFrameHoldingTheContainer) {
  Open(106, TimeText(20));
  auto* area = new QMdiArea;
  area->resize(1200, 800);
  QMdiSubWindow* other = area->addSubWindow(new QWidget);
  auto* page = new QWidget;
  QMdiSubWindow* holder = area->addSubWindow(page);
  // Moved to its new parent before the old host is replaced, because a widget deletes its children
  // with it. From here on host_ owns the area and all that is in it.
  container_->setParent(page);
  host_.reset(area);  // the old host no longer holds the container
  area->show();
  holder->resize(1000, 660);
  // setParent hides a widget, so the container has to be shown again.
  container_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(area));
  // The other window is activated before each click, so the holder can only become active through
  // the click.
  area->setActiveSubWindow(other);
  ASSERT_EQ(area->activeSubWindow(), other);
  // This point lies above the graph windows, which start at y = 10, and right of their 800 pixels,
  // so the press concerns the container itself.
  QTest::mouseClick(container_.get(), Qt::LeftButton, {}, QPoint(995, 5));
  EXPECT_EQ(area->activeSubWindow(), holder);
  area->setActiveSubWindow(other);
  QTest::mouseClick(container_->GraphDlgs()[0], Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_EQ(area->activeSubWindow(), holder) << "also from a graph window";
}

TEST_F(GraphContainer, APathGraphKeepsItsAreaAcrossPaints) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, TimeText(40));
  graphtest::SetOnePath(*node_, 0, 1);
  // The path was set after the first drawing, so the curves are built again before they are
  // counted.
  c.OnUpdateGraphData(0);
  ASSERT_EQ(c.GraphDlgs()[0]->GetCurveCount(), 1);
  // Each paint stores the area shown; painting again does not move it.
  const auto paint = [&] {
    c.GraphDlgs()[0]->repaint();
    QTest::qWait(0);  // the drawn notice is posted
  };
  // Painted twice before the area is read, so that the values compared are those of a drawing that
  // has already stored its area once.
  paint();
  paint();
  const _stCurveRandomCoorSetting area = node_->GetCurveRandomCoordinateSetting(CURVE_RANDOM_TRACK);
  // Values 0 and 1 are the lower ends and 2 and 3 the upper ends of the two directions.
  EXPECT_LT(area.Values[0], area.Values[2]);
  EXPECT_LT(area.Values[1], area.Values[3]) << "lower below upper";
  // Three more paints add up even a small drift, which a single one might hide.
  for (int i = 0; i < 3; ++i) paint();
  const _stCurveRandomCoorSetting again = node_->GetCurveRandomCoordinateSetting(CURVE_RANDOM_TRACK);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(again.Values[i], area.Values[i]) << i;
  Save(*host_, "graph_container_path.png");
}
// ---- torque graph, overshoot and load inertia boxes -------------------------

namespace {

// A node of axis X on the NC's drive KVD-20A and motor KVM-104 over a table
// row of them: speed command, droop, motor speed and current feedback of
// moves to and fro, line 2 naming X's load inertia ratio.
class GraphContainerTorque : public GraphContainer {
 protected:
  CKYR2ViewLogicGraphContainerDlg& OpenTorqueNode(int width = 1000, int height = 640) {
    // The table has to be on disk before InitDirverMotorData reads it, and the node gets the
    // result before its torque defaults are set.
    kyrtest::WriteText(folder_.program().path() / "TorqChar.csv",
                       "KVD-20A,KVD-20*,KVM-104,KVM-104,0,0,3000,2000,4000,24,12,8,7\r\n");
    datamng::InitDirverMotorData(*mng_.GetDirverMotorData());
    const int project = mng_.NewProject(folder_.File("Torque.kyr"), projecttest::MakeNc({1}));
    EXPECT_GT(project, 0);
    // The node is made with the address of nc_, so the project's system information is copied
    // there first.
    nc_ = *mng_.GetProjectDataPointer(project)->GetNcSysInfo();
    std::string text = "1,8100,4,X,4,1,\nAxis:X;Load inertia R.(Calc.):250%\nnames\nmm/min,mm,r/min,%\n";
    for (int i = 0; i < 8100; ++i) {
      // The first 100 rows stand still as block -1, then follow eight blocks of 1000 rows. Even
      // blocks move and odd ones rest; blocks 0 and 4 go forward, 2 and 6 back. Row 2100 is thus
      // the start of block 2, at -10000.
      const int block = i < 100 ? -1 : (i - 100) / 1000;
      const double command = block < 0 || block % 2 ? 0.0 : (block % 4 == 0 ? 10000.0 : -10000.0);
      const bool start = block >= 0 && block % 2 == 0 && (i - 100) % 1000 < 40;
      // In steady motion the droop is 10000 / 6000 = 1.667. The first 40 rows of a move add 10000
      // / 20000 = 0.5, which makes the overshoot, and over the same rows the current stands at 180
      // instead of 10.
      const double droop = command / 6000.0 + (start ? command / 20000.0 : 0.0);
      text += platform::FormatC("%.6f,%.6f,%.6f,%.6f\n", command, droop, command / 5.0,
                                start ? (command > 0 ? 180.0 : -180.0) : command / 1000.0);
    }
    node_ = comparetest::MakeTimeNode(&nc_, 1, 4, 10, 106);
    const int types[] = {13492, 13488, 13495, 13496};
    for (int i = 0; i < 4; ++i) {
      node_->Common().ChannelSettings[i] = nodetest::Channel(1, "X", types[i]);
      node_->Common().ChannelSettings[i].NCChannelNo = i;
      node_->GetCurveSetting(i, CURVE_TIME)->DealType = 18952;
    }
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    // The drive and motor table has to be in the node before the next call, which chooses the
    // default torque settings.
    node_->SetDirverMotorData(mng_.GetDirverMotorData());
    node_->SetTorqueDefaultCurveSettings();
    host_ = std::make_unique<QWidget>();
    host_->resize(width, height);
    container_ = std::make_unique<CKYR2ViewLogicGraphContainerDlg>(host_.get());
    container_->SetDataMng(&mng_);
    container_->SetCreateFlag(1);
    container_->SetOneTimeAdjustData(_stNodeMsg{1, 4, project}, node_.get(), 0);
    EXPECT_TRUE(container_->Create());
    host_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    WaitForParse();
    return *container_;
  }
};

TEST_F(GraphContainerTorque, TheTimeGraphShowsItsOvershootAndLoadInertiaBoxes) {
  CKYR2ViewLogicGraphContainerDlg& c = OpenTorqueNode();
  // messages_[0] is evaluated only if the check fails, and then there is at least one message.
  ASSERT_TRUE(messages_.empty()) << messages_[0].second.toStdString();
  ASSERT_TRUE(IsShown(17835)) << "line 2 names a ratio";
  ASSERT_TRUE(IsShown(17836)) << "a droop curve with its speed command";
  EXPECT_TRUE(c.FuncButton(17836)->isEnabled());
  EXPECT_EQ(c.Logic().GetLoadInertiaText(), QStringLiteral("Load inertia R.(Calc.)\r$1-X:250%"));
  ASSERT_TRUE(c.Logic().GetOvershootMap().contains(1));
  EXPECT_EQ(c.IsShowOvershootData(), 0);
  c.FuncButton(17836)->click();
  c.FuncButton(17835)->click();
  EXPECT_EQ(c.IsShowOvershootData(), 1);
  EXPECT_EQ(c.IsShowLoadInertiaData(), 1);
  QTest::qWait(0);
  Save(*host_, "graph_container_time_boxes.png");
  // The inertia box stays open while the overshoot box is closed, so the two buttons do not act on
  // each other's box here.
  c.FuncButton(17836)->click();
  EXPECT_EQ(c.IsShowOvershootData(), 0) << "the button hides its box again";
}

TEST_F(GraphContainerTorque, TheTorqueViewDrawsOverTheDriveLinesWithItsPanel) {
  CKYR2ViewLogicGraphContainerDlg& c = OpenTorqueNode();
  ASSERT_EQ(c.OnClickCurveChangeMenu(17874), 1);
  ASSERT_TRUE(messages_.empty()) << messages_[0].second.toStdString();
  EXPECT_EQ(c.GetCurveChangeType(), CURVE_TORQUE);
  EXPECT_EQ(c.GetGraphType(), kGraphTypeTorque);
  ASSERT_EQ(c.GraphDlgs()[0]->GetCurveCount(), 3) << "maximum and rated torque lines, the measured curve";
  EXPECT_FALSE(IsShown(17836)) << "the boxes are the time graph's";
  QTest::qWait(0);
  CKYR2ViewBasicDlg* panel = c.TorquePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  // The four boxes in order: axis, motor, drive and the quantity of the vertical axis.
  ASSERT_EQ(panel->ComboBoxes().size(), 4u);
  EXPECT_EQ(panel->ComboBoxes()[0]->currentText(), QStringLiteral("$1-X"));
  EXPECT_EQ(panel->ComboBoxes()[1]->currentText(), QStringLiteral("KVM-104"));
  EXPECT_EQ(panel->ComboBoxes()[2]->currentText(), QStringLiteral("KVD-20A"));
  Save(*host_, "graph_container_torque.png");

  // Newton metres: a confirmed selection changes the node's set and redraws.
  CKYR2CComboBox* vertical = panel->ComboBoxes()[3];
  const int nm = vertical->findText(QStringLiteral("Current feedback[Nm]"));
  // findText gives -1 for a missing text, so the test stops here before choosing no entry at all.
  ASSERT_GE(nm, 0);
  vertical->setCurrentIndex(nm);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is emitted by hand.
  emit vertical->activated(nm);
  // The new quantity may reach the node only after the event loop has run, so the test waits for
  // it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return node_->GetAllCurveSettingData(CURVE_TORQUE)->TorqueVerDataType == 2; }, 2000));
  QTest::qWait(50);
  Save(*host_, "graph_container_torque_nm.png");

  // Too small a plot leaves no room for the panel.
  host_->resize(420, 300);
  // The host does not resize the container with it in this test, so both get the new size.
  c.resize(420, 300);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 2000));
}

}  // namespace
namespace {

// Cells end with a bar and rows with a line break, so texts of neighbouring cells cannot run
// together into a false match. Without a grid the result is empty.
QString GridText(const CGridModel* grid) {
  QString text;
  for (int r = 0; grid && r < grid->GetRowCount(); ++r) {
    for (int c = 0; c < grid->GetColumnCount(); ++c) text += grid->GetItemText(r, c) + u'|';
    text += u'\n';
  }
  return text;
}

}  // namespace

TEST_F(GraphContainer, CurveInformationBesideATimeGraphHasABlockPerCurve) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(200), 1200, 800);
  c.OnUpdateCurveInfo();
  QTest::qWait(0);
  QString text;
  // The texts of the three tables are joined, since the check is about what is shown and not about
  // which table holds it.
  for (int table = 0; table < 3; ++table) text += GridText(c.InfoGridModel(table));
  EXPECT_TRUE(text.contains(QStringLiteral("No.1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("No.2"))) << text.toStdString();
  // Curve 0 runs 0 .. 49, curve 1 71 .. 100.
  EXPECT_TRUE(text.contains(QStringLiteral("49"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("71"))) << text.toStdString();
  Save(*host_, "curve_info_time.png");
}

// A circle measurement of radius 10 mm at F1000 whose radius is 3 µm short:
// the circle-error table sits inside the round graph.
TEST_F(GraphContainer, CircleErrorTableInsideTheRoundGraph) {
  std::string text = Header(720, 2) + "mm,mm\n";
  // 720 points stand half a degree apart. The radius of 9.997 mm is 0.003 mm less than the 10 mm
  // set below, which gives the 3.000 looked for in the table.
  for (int k = 0; k < 720; ++k) {
    const double a = 2 * M_PI * k / 720;
    text += platform::FormatC("%.17g,%.17g\n", 9.997 * std::cos(a), 9.997 * std::sin(a));
  }
  CKYR2ViewLogicGraphContainerDlg& c = Open(101, text, 1000, 700);
  // One circle of channels 0 and 1, its radius and feed also with the path set.
  for (int type : {CURVE_TIME, CURVE_RANDOM_TRACK, CURVE_CIRCLE}) {
    while (node_->GetCurveCount(type) > 1) node_->DeleteCurveSetting(node_->GetCurveCount(type) - 1, type);
    if (_stSingleCurveSetting* s = node_->GetCurveSetting(0, type)) {
      s->ChannelNo1 = 0, s->ChannelNo2 = 1;
      s->CurveArcRadius = QStringLiteral("10"), s->CurveSpeed = QStringLiteral("1000");
    }
  }
  // The data object has to exist before the cast below, which is valid because it was made for
  // type 101, the circle measurement.
  ASSERT_EQ(node_->CreateAdjustDataObject(101), 1);
  auto* circle = static_cast<_stMeasureCircleData*>(node_->GetAdjustDataObject());
  circle->CurveArcRadius = QStringLiteral("10");
  circle->CurveSpeed = QStringLiteral("1000");
  // Radius, feed and channels were changed after Open had drawn the graph, so the curves are built
  // again before the tables are filled.
  ASSERT_EQ(c.OnUpdateGraphData(0), 1);
  c.OnUpdateCurveInfo();
  QTest::qWait(0);
  ASSERT_NE(c.InfoGridWidget(2), nullptr);
  EXPECT_TRUE(c.InfoGridWidget(2)->isVisible());
  const QString table = GridText(c.InfoGridModel(2));
  EXPECT_TRUE(table.contains(QStringLiteral("F1000.000"))) << table.toStdString();
  EXPECT_TRUE(table.contains(QStringLiteral("3.000"))) << table.toStdString();
  Save(*host_, "curve_info_circle.png");
  // Table 1's lines ("Horizontal: $1-X Position command") show whole, inside
  // the window and right of the graph.
  ASSERT_NE(c.InfoGridWidget(0), nullptr);
  const QWidget* first = c.InfoGridWidget(0);
  const CGridModel* lines = c.InfoGridModel(0);
  // The metrics are taken from the grid's own font, so the width measured for a line is the one it
  // needs in that grid.
  const QFontMetrics metrics(first->font());
  for (int row = 0; row < lines->GetRowCount(); ++row)
    EXPECT_LT(metrics.horizontalAdvance(lines->GetItemText(row, 0)), lines->GetColumnWidth(0)) << row;
  EXPECT_LE(first->geometry().right(), c.width());
  EXPECT_LE(lines->GetColumnWidth(0), first->width());
  ASSERT_TRUE(c.CommentEdit()->isVisible());
  EXPECT_LT(c.CommentEdit()->geometry().right(), c.width()) << "the comment edit inside the window";
}

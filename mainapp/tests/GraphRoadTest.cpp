// The road from a click on a data node in the project tree to its curves:
// the frame's own windows on a project made by projtool with a time node
// (106) and a frequency-response node (103).

#include "CurveCtrl.h"
#include "FrameWidgetFixture.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "MainFrameMessages.h"
#include "KYR2ViewLogicPaintingDlg.h"
#include "KYR2ViewLogicProjectMng.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "ProjectCommands.h"
#include "ViewTree.h"

#include <QClipboard>
#include <functional>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace mainapptest {
namespace {

// Sees the drawing-in-progress dialog come and go, with the frame's
// graph-idle flag at that moment.
class PaintingWatch : public QObject {
 public:
  // Takes a function instead of a value because the flag has to be read at the moment of each
  // event, and the frame does not exist yet when the fixture builds the watch.
  explicit PaintingWatch(std::function<int()> idle) : idle_(std::move(idle)) {}
  std::vector<std::pair<std::string, int>> log;

 protected:
  // Installed on the application, the filter sees the events of every widget, so the cast picks
  // out the drawing dialog. Returning false lets each event go on to its receiver, so watching
  // changes nothing.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (dynamic_cast<CKYR2ViewLogicPaintingDlg*>(watched)) {
      if (event->type() == QEvent::Show) log.emplace_back("show", idle_());
      if (event->type() == QEvent::Hide) log.emplace_back("hide", idle_());
    }
    return false;
  }

 private:
  std::function<int()> idle_;
};

class GraphRoad : public testing::Test {
 protected:
  // Builds the whole road: data manager, frame on top of it, visible window, then a project file
  // with two nodes. The frame keeps a plain pointer to the data manager, so the manager comes
  // first. A failed ASSERT here keeps the test body from running, but TearDown still runs.
  void SetUp() override {
    dataMng_ = std::make_unique<CKYR2ViewDataMng>();
    dataMng_->Initialize();
    CMainFrame::Context context;
    context.dataMng = dataMng_.get();
    context.app = &app_;  // no factory: the frame's own node windows
    frame_ = std::make_unique<CMainFrame>(context);
    ASSERT_TRUE(frame_->OnCreate());
    frame_->resize(1200, 800);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    qApp->installEventFilter(&watch_);
    // The hook keeps the text and answers 1. Tests can then check that the container had nothing
    // to report, and Drawn can stop waiting as soon as a message arrives.
    CKYR2ViewLogicGraphContainerDlg::SetMessageHook([this](unsigned int, const QString& text, unsigned int) {
      messages_.push_back(text);
      return 1;
    });
    const std::string file = (folders_.work() / "road.kyr").string();
    ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "new", file, "--nc-axes", "3"}).exit_code, 0);
    // The order of the two calls fixes the data IDs the tests use: the time node becomes 1, the
    // frequency-response node 2.
    ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "addnode", file, "--type", "106", "--axis", "X"}).exit_code, 0);
    ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "addnode", file, "--type", "103", "--axis", "Y"}).exit_code, 0);
    ASSERT_EQ(frame_->ProjectCommands().OpenProjectByPath(QString::fromStdString(file)), 1);
  }
  // The filter goes first, so the closing windows are no longer logged. The frame goes while its
  // data manager still lives. The message hook is cleared last: it is static and captures this
  // fixture, so it must not stay behind after the test.
  void TearDown() override {
    qApp->removeEventFilter(&watch_);
    frame_.reset();
    CKYR2ViewLogicGraphContainerDlg::SetMessageHook(nullptr);
  }

  // Double-clicks the node's item in the tree (the tree opens a node so) and
  // waits until its container drew.
  CKYR2ViewLogicGraphContainerDlg* Click(int kind, int dataId) {
    CKYR2ViewLogicProjectDockablePane* pane = frame_->ProjectTreePane();
    // ASSERT macros return void and cannot be used in a function with a result. ADD_FAILURE
    // records the failure, and the comma operator then makes nullptr the returned value.
    if (!pane) return ADD_FAILURE() << "no tree pane", nullptr;
    const QRect rect = pane->Tree()->ItemRect(pane->GetNodePtr(1, kind, dataId));
    // An empty rectangle would send the clicks to a point that belongs to no item, and the test
    // would fail much later, without a hint of the cause.
    if (rect.isEmpty()) return ADD_FAILURE() << "no item of the node in the tree", nullptr;
    // The mouse events go to the viewport, since a scroll area receives its mouse input there and
    // not on the outer widget. A complete click comes ahead of the double click.
    QTest::mousePress(pane->Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(pane->Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(pane->Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    return Drawn(kind, dataId);
  }

  // The container of the node's window once it drew.
  CKYR2ViewLogicGraphContainerDlg* Drawn(int kind, int dataId) {
    CKYR2ViewLogicGraphContainerDlg* container = nullptr;
    // The loop runs to the end, so if several records match, the last one counts.
    for (const GraphWindowRecord& record : frame_->Records()) {
      if (record.FunctionKind != kind || record.DataID != dataId) continue;
      // The record keeps its child window as an integer; here it is turned back into the pointer
      // it was made from.
      auto* window = reinterpret_cast<QMdiSubWindow*>(record.ChildFrame);
      container = window->findChild<CKYR2ViewLogicGraphContainerDlg*>();
    }
    if (!container) return ADD_FAILURE() << "no container; records " << frame_->Records().size() << " kind "
                                        << frame_->Records()[0].FunctionKind << " data " << frame_->Records()[0].DataID
                                        << " container " << frame_->Records()[0].GraphContainer << " msgs " << app_.messages.size(), nullptr;
    // A message ends the wait as well, so a drawing that stops with an error does not hold the
    // test for the full 20 seconds. In that case the container is still returned, and the caller
    // has to check that messages_ is empty.
    if (!QTest::qWaitFor([&] { return container->IsDrawFinished() == 1 || !messages_.empty(); }, 20000)) return ADD_FAILURE() << "never drawn", nullptr;
    // One more turn of the event loop, so that what was posted while the drawing ended is handled
    // before the test looks.
    QTest::qWait(0);
    return container;
  }

  // Pixels of a colour (COLORREF) in the picture.
  static int CountPixels(const QImage& image, std::uint32_t ref) {
    // A COLORREF has red in its lowest byte, while QRgb has it in the third. 0xFF0000 thus gives
    // red 0, green 0 and blue 255: pure blue, not red.
    const QRgb want = qRgb(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      // The mask drops the alpha byte on both sides, so only the colour decides. Each comparison
      // adds 0 or 1.
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    }
    return n;
  }

  // Declared first and therefore destroyed last, after the frame and the data manager that work on
  // these folders.
  AppFolders folders_{ConfigText("")};
  FakeApp app_;
  std::unique_ptr<CKYR2ViewDataMng> dataMng_;
  std::unique_ptr<CMainFrame> frame_;
  std::vector<QString> messages_;
  // The function looks at frame_ anew on each call. Before the frame exists and once it is reset
  // there is no flag to read, and -1 keeps such an event apart from a real 0 or 1.
  PaintingWatch watch_{[this] { return frame_ ? frame_->Protocol().GraphIdle : -1; }};
};

TEST_F(GraphRoad, AClickOnATimeNodeOpensItsCurvesBehindTheDrawingDialog) {
  CKYR2ViewLogicGraphContainerDlg* container = Click(NODEKIND_TIME, 1);
  ASSERT_NE(container, nullptr);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages_.empty()) << messages_.front().toStdString();
  // The dialog shows while the frame is told the graph is busy, then closes.
  const std::vector<std::pair<std::string, int>> shown = {{"show", 0}, {"hide", 0}};
  // Both entries carry 0, so the flag goes back to 1 only after the dialog is hidden. The check of
  // GraphIdle below sees that last step.
  EXPECT_EQ(watch_.log, shown);
  EXPECT_FALSE(container->PaintingDlg()->isVisible());
  EXPECT_EQ(frame_->Protocol().GraphIdle, 1);
  EXPECT_TRUE(frame_->isEnabled());
  EXPECT_EQ(container->GetGraphType(), 0);
  EXPECT_EQ(container->GetCreateFlag(), 1);
  ASSERT_EQ(container->GraphDlgs().size(), 1u);
  EXPECT_EQ(container->GraphDlgs()[0]->GetCurveCount(), 2) << "position and velocity of X";
  EXPECT_EQ(container->GraphDlgs()[0]->IsCurveDrawDataExist(0), 1);
  const QImage picture = frame_->grab().toImage();
  picture.save(QString::fromStdString(folders_.Screenshot("graph_road_time").string()));
  EXPECT_GT(CountPixels(container->grab().toImage(), 0xFF0000), 40) << "the first curve is drawn";
}

TEST_F(GraphRoad, AFrequencyResponseNodeGetsTwoWindows) {
  CKYR2ViewLogicGraphContainerDlg* container = Click(NODEKIND_FREQUENCY_RESPONSE, 2);
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(messages_.empty()) << messages_.front().toStdString();
  EXPECT_EQ(container->GetGraphType(), 1);
  // Both windows exist from the start, even though the node has only one axis group and leaves the
  // second without curves.
  ASSERT_EQ(container->GraphDlgs().size(), 2u);
  EXPECT_EQ(container->GraphDlgs()[0]->GetCurveCount(), 2) << "gain and phase of the one axis group";
  EXPECT_EQ(container->GraphDlgs()[1]->GetCurveCount(), 0) << "the second window shows a second group";
  frame_->grab().toImage().save(QString::fromStdString(folders_.Screenshot("graph_road_frequency").string()));
  EXPECT_GT(CountPixels(container->grab().toImage(), 0xFF0000), 40);
}

// The end of a frequency-response measurement: the main window's message
// that shows the stored node (kind 3) selects it and opens its curves.
TEST_F(GraphRoad, TheShowNodeGraphMessageOpensAFrequencyResponseNode) {
  // The values are data ID, kind and project ID. Data ID 2 is the node that SetUp adds second.
  const _stNodeMsg node{2, NODEKIND_FREQUENCY_RESPONSE, 1};
  const QString name = QStringLiteral("$1Y_VGN150 ");
  // Node and name are passed as the addresses of two locals. That works because the message is
  // sent, not posted: the answer is back before they go out of scope.
  ASSERT_NE(platform::SendToMainWindow(WM_SHOW_NODE_GRAPH, mainframe::Arg(&node), mainframe::LArg(&name)), 0);
  // Nothing was clicked here, so the container can only be found if the message itself made the
  // frame open and record a window.
  CKYR2ViewLogicGraphContainerDlg* container = Drawn(NODEKIND_FREQUENCY_RESPONSE, 2);
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(messages_.empty()) << messages_.front().toStdString();
  EXPECT_EQ(container->GetGraphType(), 1);
  EXPECT_EQ(container->GraphDlgs().size(), 2u);
}

TEST_F(GraphRoad, AThemeChangeRecoloursEveryOpenGraph) {
  CKYR2ViewLogicGraphContainerDlg* time = Click(NODEKIND_TIME, 1);
  CKYR2ViewLogicGraphContainerDlg* frequency = Click(NODEKIND_FREQUENCY_RESPONSE, 2);
  ASSERT_TRUE(time && frequency);
  // Command 33018 switches to the dark theme, 33017 further down back to the light one. Both
  // graphs are already open, so their colours have to change in place.
  frame_->OnCommand(33018);
  EXPECT_EQ(frame_->Protocol().ThemeColor, 1);
  for (CKYR2ViewLogicGraphContainerDlg* container : {time, frequency}) {
    EXPECT_EQ(container->BkColorInfo().values[0], 1u) << container->GetGraphType();
    EXPECT_EQ(container->GraphDlgs()[0]->GetCurveCtrl()->Model().m_crGrid, 0x505050u) << container->GetGraphType();
  }
  _stCurveInfo info;
  ASSERT_TRUE(frequency->GraphDlgs()[0]->GetCurveInfo(0, info));
  // In COLORREF order 0x0000FF is red. The same curve is 0xFF0000, blue, in the light theme, which
  // is the colour the other tests count.
  EXPECT_EQ(info.crColor, 0x0000FFu) << "the dark colour of curve 0";
  frame_->grab().toImage().save(QString::fromStdString(folders_.Screenshot("graph_road_dark").string()));
  frame_->OnCommand(33017);
  EXPECT_EQ(time->BkColorInfo().values[0], 0u);
  EXPECT_EQ(frequency->BkColorInfo().values[0], 0u);
}

TEST_F(GraphRoad, ACommentSurvivesClosingWithoutASave) {
  CKYR2ViewLogicGraphContainerDlg* container = Click(NODEKIND_TIME, 1);
  ASSERT_NE(container, nullptr);
  QLineEdit* edit = container->CommentEdit();
  // The focus events are sent by hand, so the edit sees focus arrive before the typing and leave
  // after it, whichever widget really has the focus.
  QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
  QCoreApplication::sendEvent(edit, &in);
  QTest::keyClicks(edit, QStringLiteral("Run 7"));
  QCoreApplication::sendEvent(edit, &out);
  // The frame goes before the data manager it points to. TearDown resets the frame again, which
  // does nothing on an empty pointer.
  frame_.reset();  // the program ends; nobody saved
  dataMng_.reset();
  const std::string file = (folders_.work() / "road.kyr").string();
  // A separate process reads the file from disk, so the comment must really have been written and
  // not just be held in memory.
  const auto dump = kyrtest::RunProcess({KYR_PROJTOOL, "dump", file});
  EXPECT_NE(dump.output.find("CurveComment=Run 7"), std::string::npos) << dump.output;
}

TEST_F(GraphRoad, CtrlCCopiesThePictureWithoutAnEmptyComment) {
  CKYR2ViewLogicGraphContainerDlg* container = Click(NODEKIND_TIME, 1);
  ASSERT_NE(container, nullptr);
  ASSERT_TRUE(container->CommentEdit()->isVisible()) << "the comment edit with its prompt";
  const QRect comment = container->CommentEdit()->geometry();
  // Without clearing, a picture left on the clipboard by an earlier copy could pass for the new
  // one.
  QApplication::clipboard()->clear();
  QTest::keyClick(container->FocusButton(0), Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  // The widget's size is in logical units and the picture's in device pixels, hence the factor: at
  // a ratio of 2, a container 600 wide gives 1200 pixels.
  EXPECT_EQ(copied.size(), container->size() * container->devicePixelRatio());
  const QImage region = copied.copy(comment.adjusted(2, 2, -2, -2));
  // The region is the place of the edit, taken in by two pixels on each side. Every pixel in it
  // must have the background colour, so a single one left from the prompt would fail the check.
  EXPECT_EQ(CountPixels(region, container->BkColorInfo().values[1]), region.width() * region.height())
      << "an empty comment is left out";
  EXPECT_TRUE(container->CommentEdit()->isVisible()) << "and comes back after the copy";
}

TEST_F(GraphRoad, SaveAsPictureWritesThePngTheDialogNamed) {
  CKYR2ViewLogicGraphContainerDlg* container = Click(NODEKIND_TIME, 1);
  ASSERT_NE(container, nullptr);
  ASSERT_TRUE(frame_->Action(14052)->isEnabled());
  // The chosen name has no extension. The file is read back below with .png added, so saving has
  // to append it.
  const QString chosen = QString::fromStdString((folders_.work() / "graph").string());
  QString proposed;
  // The hook answers in place of the dialog and notes the name that was proposed. It refers to
  // locals of this test, so it is removed right after the command.
  graphcapture::SetDialogHook([&](const QString&, const QString& proposal) {
    proposed = proposal;
    return std::optional<graphcapture::Choice>(graphcapture::Choice{chosen, 1});
  });
  frame_->OnCommand(14052);
  graphcapture::SetDialogHook(nullptr);
  EXPECT_EQ(proposed, graphcapture::FileNameProposal(container->GetNodeName()));
  QImage saved(chosen + QStringLiteral(".png"), "PNG");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), container->size() * container->devicePixelRatio());
  EXPECT_GT(CountPixels(saved, 0xFF0000), 40);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(GraphRoad, AKeyAtAnInactiveContainerGoesToTheActiveOne) {
  // The order of the two clicks matters: the time node is opened last, which makes its container
  // the active one and leaves the frequency container inactive.
  CKYR2ViewLogicGraphContainerDlg* frequency = Click(NODEKIND_FREQUENCY_RESPONSE, 2);
  CKYR2ViewLogicGraphContainerDlg* time = Click(NODEKIND_TIME, 1);
  ASSERT_TRUE(time && frequency);
  const std::optional<GraphWindowRecord> active = frame_->ActiveRecord();
  ASSERT_TRUE(active);
  ASSERT_EQ(active->GraphContainer, time->GetWindowId()) << "the last opened is active";
  // Reads the vertical shift of the active graph's first curve. It is called again after each
  // step, since the Up key changes this value.
  const auto moved = [&] { return time->GraphDlgs()[0]->GetCurve(0)->m_dYMove; };
  const double before = moved();
  QTest::keyClick(frequency->FocusButton(0), Qt::Key_Up);
  EXPECT_EQ(moved(), before) << "posted, not yet there";
  // Runs the event loop, which delivers the posted key. The check before it has to come first,
  // while the key is still waiting.
  QTest::qWait(0);
  const double once = moved();
  EXPECT_NE(once, before) << "the active graph moved";
  QTest::keyClick(time->FocusButton(0), Qt::Key_Up);
  EXPECT_NE(moved(), once) << "the active container takes its own key at once";
}

}  // namespace
}  // namespace mainapptest

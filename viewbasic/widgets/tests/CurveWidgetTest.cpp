// The curve control widget offscreen: a press-move-release drag of a curve,
// the cursor it shows, the drawn notifications after the paint, the repaint
// of a mouse move (only where the preview was and is, the screen then as a
// full paint), and a screenshot (build/screenshots/curve_widget.png).

#include "CurveCtrl.h"
#include "KYR2ViewGraphBasicDlg.h"

#include <QPaintEvent>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "langtest/GuiTestApp.h"

// Builds a graph dialog with two computed curves, sends mouse events to the curve control in it,
// and checks the model's state, the container's counters, the painted regions and the pixels. A
// TimeDialog holds everything a test needs; from it a test takes the control and then the
// control's model. Sent mouse events act at once, while repaints and held notifications wait for
// the event loop, so processEvents stands between an action and the check of its paint. The cursor
// test at the end needs no dialog.
LANGTEST_QT_APPLICATION();

namespace {

// The graph view's container: counts what reaches it.
struct Container : QWidget, ICurveCtrlNotify {
  // The counters run from the dialog's setup on, so a test that counts drawings sets drawn to 0
  // first.
  int drawn = 0, selectChanged = 0, selected = 0;
  std::vector<int> curveNotify;
  void CurveDrawed() override { ++drawn; }
  void SelectCurveChanged(int) override { ++selectChanged; }
  void CurveNotify(int, int w) override { curveNotify.push_back(w); }
  int NotifyOwner(const _stCurveNotify& n) override {
    if (n.code == CURVE_NM_SELECTED) ++selected;
    return 0;
  }
};

struct Fonts {
  QFont f0{"DejaVu Sans"}, f3{"DejaVu Sans"};
  Fonts() {
    f0.setPixelSize(13);
    f3.setPixelSize(11);
    // Kind 3 gets the 11 pixel font, other kinds the 13 pixel one. The provider is static and
    // hands out pointers into this object, so the object must outlive every control that asks for
    // a font.
    CCurveCtrl::SetMainFontProvider([this](int kind) { return kind == 3 ? &f3 : &f0; });
  }
  // The empty provider replaces the lambda, whose captured this would otherwise point at destroyed
  // fonts.
  ~Fonts() { CCurveCtrl::SetMainFontProvider({}); }
};

// The member order matters: members die in reverse, so the dialog goes first, while its fonts,
// container and data still exist. As a child of the container it also leaves the parent's child
// list then; a container dying first would delete a member that was not made with new.
struct TimeDialog {
  Fonts fonts;
  Container container;
  std::vector<double> x, y0, y1;
  std::vector<_stCurveDrawData> draw{2};
  CKYR2ViewGraphBasicDlg dialog{&container};
  TimeDialog() {
    container.resize(1000, 800);
    // 500 samples 0.01 apart run from 0 to 4.99; the sine's argument ends at 24.95, almost four
    // periods.
    for (int i = 0; i < 500; ++i) {
      x.push_back(i * 0.01);
      y0.push_back(std::sin(i * 0.05));
      y1.push_back(0.5 * std::cos(i * 0.05));
    }
    dialog.resize(700, 450);
    // Makes the control, so it comes before the calls that set it up.
    dialog.OnInitDialog();
    dialog.SetGraphType(GRAPH_TIME);
    dialog.SetBkColorInfo(PlainCurveTheme(false));
    QList<_stCurveDrawData*> list;
    for (int i = 0; i < 2; ++i) {
      // The addresses are taken after the fill loop, since push_back may move the arrays.
      draw[i].pXData = x.data();
      draw[i].pYData = i == 0 ? y0.data() : y1.data();
      draw[i].nCount = 500;
      draw[i].strName = i == 0 ? "Speed" : "Torque";
      draw[i].strUnit = "mm";
      list.append(&draw[i]);
    }
    dialog.ResetCurveDrawData(list, -1);
    dialog.UpdateCurveCtrl();
    dialog.show();
    // ASSERT_TRUE returns from the function and so cannot stand in a constructor; a window that
    // never shows is recorded as a failure and the test runs on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }
};

TEST(CurveWidget, PressMoveReleaseDragsACurve) {
  TimeDialog t;
  CCurveCtrl* ctrl = t.dialog.GetCurveCtrl();
  ASSERT_NE(ctrl, nullptr);
  CCurveCtrlModel& m = ctrl->Model();
  const CCurve* c = m.GetCurveAt(0);
  // Point 250 is a sample in the middle of the first curve; pressing exactly there picks that
  // curve.
  const KYRPOINT at = c->GetScreenPoint(250);
  const double moveBefore = c->m_dYMove;
  QTest::mousePress(ctrl, Qt::LeftButton, {}, QPoint(at.x, at.y));
  EXPECT_EQ(m.GetCurveConvent(), CURVE_DRAG);
  EXPECT_EQ(t.container.selected, 1);
  // Built by hand to carry the left button as held but not as the cause, the way Qt reports a
  // drag. sendEvent returns after delivery, so the preview can be checked at once.
  QMouseEvent move(QEvent::MouseMove, QPointF(at.x, at.y - 40), ctrl->mapToGlobal(QPointF(at.x, at.y - 40)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(ctrl, &move);
  EXPECT_TRUE(m.GetDragPreview().bShiftedCurves);
  EXPECT_EQ(ctrl->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseRelease(ctrl, Qt::LeftButton, {}, QPoint(at.x, at.y - 40));
  EXPECT_EQ(m.GetCurveConvent(), CURVE_NONE);
  EXPECT_NE(m.GetCurveAt(0)->m_dYMove, moveBefore);
  // The curve is fetched again after the drop. With the point at y 200 before, it must now lie
  // between 159 and 161; the one pixel allows for rounding between pixels and values.
  EXPECT_NEAR(m.GetCurveAt(0)->GetScreenPoint(250).y, at.y - 40, 1);
}

// The paint regions that reach a widget.
struct PaintRegions : QObject {
  std::vector<QRegion> regions;
  bool eventFilter(QObject*, QEvent* event) override {
    // One entry for each paint event, so the size of regions is the number of paints.
    if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    // False lets the event go on to the widget, which still paints.
    return false;
  }
};

void MoveTo(QWidget* w, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
}

TEST(CurveWidget, MouseMoveRepaintsOnlyWhereThePreviewWasAndIs) {
  TimeDialog t;
  CCurveCtrl* ctrl = t.dialog.GetCurveCtrl();
  CCurveCtrlModel& m = ctrl->Model();
  // Works off the paints of showing the dialog before the filter starts to record.
  QCoreApplication::processEvents();
  const KYRRECT& g = m.m_rcGrid;
  PaintRegions paints;
  ctrl->installEventFilter(&paints);
  // A plain hover changes no pixel: no paint, the container still hears of
  // the drawing.
  t.container.drawn = 0;
  MoveTo(ctrl, QPoint(g.left + 40, g.top + 40), Qt::NoButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(paints.regions.empty());
  EXPECT_EQ(t.container.drawn, 1);

  m.StartAreaSelect(1, 0);
  QTest::mousePress(ctrl, Qt::LeftButton, {}, QPoint(g.left + 100, g.top + 50));
  QCoreApplication::processEvents();
  // Taken once the press has been painted. The three moves must leave both counts as they are, so
  // they reuse the cached drawing and the mapped points.
  const int draws = ctrl->Painter().CacheDrawCount(), maps = m.PointMapCount();
  // From the press at 100 the drag goes out to 180 and 260, then back to 150. On the way back the
  // old preview is larger than the new one, so the strip it leaves must be repainted too.
  for (int x : {180, 260, 150}) {
    paints.regions.clear();
    MoveTo(ctrl, QPoint(g.left + x, g.top + 80), Qt::LeftButton);
    // Read while the paint is still pending, to compare with the region that then arrives.
    const QRegion expected = ctrl->Painter().MoveRepaintRegion();
    QCoreApplication::processEvents();
    ASSERT_EQ(paints.regions.size(), 1u) << x;
    EXPECT_EQ(paints.regions[0], expected) << x;
    const QRect r = expected.boundingRect();
    EXPECT_LT(r.width() * r.height(), ctrl->width() * ctrl->height() / 2) << x;
  }
  EXPECT_EQ(ctrl->Painter().CacheDrawCount(), draws);
  EXPECT_EQ(m.PointMapCount(), maps);
  // What the window shows equals a full paint of the control.
  const QPoint at = ctrl->mapTo(ctrl->window(), QPoint(0, 0));
  // grabWindow reads what earlier partial paints left on the window, in window coordinates, hence
  // the offset; grab below renders the control anew. Both become RGB32 so that the compare is
  // about colours and not formats.
  const QImage shown =
      ctrl->screen()->grabWindow(ctrl->window()->winId(), at.x(), at.y(), ctrl->width(), ctrl->height()).toImage();
  const QImage full = ctrl->grab().toImage();
  ASSERT_EQ(shown.size(), full.size());
  EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == full.convertToFormat(QImage::Format_RGB32));
  QTest::mouseRelease(ctrl, Qt::LeftButton, {}, QPoint(g.left + 150, g.top + 80));
}

TEST(CurveWidget, PaintNotifiesAfterItReturnsAndSavesAPicture) {
  TimeDialog t;
  CCurveCtrl* ctrl = t.dialog.GetCurveCtrl();
  t.container.drawn = 0;
  ctrl->repaint();
  EXPECT_EQ(t.container.drawn, 0);  // held until the paint has returned
  QCoreApplication::processEvents();
  // At least one, since the event loop may deliver a further paint beside the forced one.
  EXPECT_GE(t.container.drawn, 1);
  EXPECT_GE(t.container.selectChanged, 1);
  const QImage image = langtest::SaveScreenshot(*ctrl, "curve_widget");
  const KYRRECT& g = ctrl->Model().m_rcGrid;
  EXPECT_EQ(image.pixel((g.left + g.right) / 2, g.top - 1), QColor(Qt::black).rgb());
}

TEST(CurveWidget, ResizeLaysTheModelOutAtTheNewSize) {
  TimeDialog t;
  CCurveCtrl* ctrl = t.dialog.GetCurveCtrl();
  const CCurveCtrlModel& m = ctrl->Model();
  // From 700 by 450 the dialog first grows, then shrinks below its first size, so the layout must
  // follow both ways.
  for (const QSize size : {QSize(900, 600), QSize(500, 380)}) {
    t.dialog.resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.m_rcClient.Width(), ctrl->width()) << size.width();
    EXPECT_EQ(m.m_rcClient.Height(), ctrl->height()) << size.width();
    EXPECT_EQ(m.m_rcGrid.right, ctrl->width() - m.m_nMarginRight) << size.width();
  }
}

TEST(CurveWidget, CursorIdsMapToQtCursors) {
  EXPECT_EQ(CCurveCtrl::CursorById(0x3201).shape(), Qt::SizeHorCursor);
  EXPECT_EQ(CCurveCtrl::CursorById(0x3202).shape(), Qt::SizeAllCursor);
  EXPECT_EQ(CCurveCtrl::CursorById(0x3203).shape(), Qt::CrossCursor);
  EXPECT_EQ(CCurveCtrl::CursorById(0x3204).shape(), Qt::ClosedHandCursor);
  EXPECT_EQ(CCurveCtrl::CursorById(0x3205).shape(), Qt::OpenHandCursor);
  EXPECT_EQ(CCurveCtrl::CursorById(0x3206).shape(), Qt::PointingHandCursor);
  // An id outside 0x3201 to 0x3206 gives the plain arrow.
  EXPECT_EQ(CCurveCtrl::CursorById(0).shape(), Qt::ArrowCursor);
}

}  // namespace

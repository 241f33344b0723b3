// The repaint after a mouse move: it covers where the drag preview was and
// where it is (the whole control when the cached picture is stale), draws
// nothing outside that region, and what it draws inside equals a full
// paint; the cache is not drawn again and no point is mapped.

#include "CurvePaintSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using curvetest::Painted;

curvetest::CurveValues Wave(int graphType) {
  curvetest::CurveValues v;
  v.name = "W";
  for (int i = 0; i <= 600; ++i) {
    v.x.push_back(graphType == GRAPH_TIME ? i * 0.001 : std::cos(i * 0.01) * 10);
    v.y.push_back(graphType == GRAPH_TIME ? std::sin(i * 0.02) : std::sin(i * 0.01) * 10);
  }
  return v;
}

// The repaint of `region` over what the screen showed: the screen then
// equals a full paint, and the repaint drew nothing outside the region
// (magenta where a paint of only that region drew nothing).
void ExpectClippedRepaint(Painted& p, QImage& screen, const QRegion& region, const std::string& what) {
  const QImage clipped = p.Render(region);
  {
    QPainter q(&screen);
    q.setClipRegion(region);
    p.painter.Paint(&q);
  }
  const QImage full = p.Render();
  EXPECT_TRUE(screen == full) << what << ": the screen after the repaint";
  const QRgb none = QColor(Qt::magenta).rgb();
  int inside = 0, wrong = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) {
      if (region.contains(QPoint(x, y))) {
        ++inside;
        wrong += clipped.pixel(x, y) != full.pixel(x, y);
      } else {
        wrong += clipped.pixel(x, y) != none;
      }
    }
  EXPECT_GT(inside, 0) << what;
  EXPECT_EQ(wrong, 0) << what;
}

// The plot with the pixel the painting adds right and below.
QRect Plot(const CCurveCtrlModel& m) {
  const KYRRECT& g = m.m_rcGrid;
  return QRect(g.left, g.top, g.Width() + 1, g.Height() + 1);
}

KYRPOINT InPlot(const CCurveCtrlModel& m, int x, int y) { return KYRPOINT{m.m_rcGrid.left + x, m.m_rcGrid.top + y}; }
KYRPOINT OnCurve(const CCurveCtrlModel& m, int index, int dx = 0, int dy = 0) {
  const KYRPOINT q = m.GetCurveAt(0)->GetScreenPoint(index);
  return KYRPOINT{q.x + dx, q.y + dy};
}

struct Gesture {
  const char* name;
  int graphType;
  std::function<void(CCurveCtrlModel&)> start;  // arm and press
  std::function<std::vector<KYRPOINT>(const CCurveCtrlModel&)> moves;
  bool wholePlot;  // the preview covers the plot
};

TEST(CurvePaintRepaint, MoveRepaintsWhereThePreviewWasAndIs) {
  const Gesture gestures[] = {
      {"area selection band", GRAPH_TIME,
       [](CCurveCtrlModel& m) {
         m.StartAreaSelect(1, 0);
         m.OnLButtonDown(0, InPlot(m, 100, 60));
       },
       [](const CCurveCtrlModel& m) {
         return std::vector<KYRPOINT>{InPlot(m, 160, 60), InPlot(m, 230, 80), InPlot(m, 120, 80)};
       },
       false},
      {"zoom box", GRAPH_RANDOM,
       [](CCurveCtrlModel& m) {
         m.CurveDeal(CONVERT_AREA_ZOOMIN, 1);
         m.OnLButtonDown(0, InPlot(m, 50, 40));
       },
       [](const CCurveCtrlModel& m) {
         return std::vector<KYRPOINT>{InPlot(m, 120, 90), InPlot(m, 180, 150), InPlot(m, 90, 60)};
       },
       false},
      {"measurement hover", GRAPH_RANDOM, [](CCurveCtrlModel& m) { m.CurveDeal(CONVERT_MEASURE, 1); },
       [](const CCurveCtrlModel& m) {  // near a point, near another, near none
         return std::vector<KYRPOINT>{OnCurve(m, 100), OnCurve(m, 140), InPlot(m, 2, 2)};
       },
       false},
      {"curve drag", GRAPH_TIME, [](CCurveCtrlModel& m) { m.OnLButtonDown(0, OnCurve(m, 300)); },
       [](const CCurveCtrlModel& m) {
         return std::vector<KYRPOINT>{OnCurve(m, 300, 0, -20), OnCurve(m, 300, 15, -35)};
       },
       true},
  };
  for (const Gesture& g : gestures) {
    Painted p(g.graphType, 640, 420, {Wave(g.graphType)});
    CCurveCtrlModel& m = p.scene.model;
    g.start(m);
    QImage screen = p.Render();  // the press repaints the whole control
    const int draws = p.painter.CacheDrawCount(), maps = m.PointMapCount();
    const std::vector<KYRPOINT> moves = g.moves(m);
    for (std::size_t i = 0; i < moves.size(); ++i) {
      const std::string what = std::string(g.name) + " move " + std::to_string(i);
      const QRect before = p.painter.DragPreviewRect();
      m.OnMouseMove(0, moves[i]);
      const QRegion region = p.painter.MoveRepaintRegion();
      const QRect plot = Plot(m);
      if (g.wholePlot) {
        EXPECT_EQ(region.boundingRect(), plot) << what;
      } else {
        EXPECT_LT(region.boundingRect().width() * region.boundingRect().height(), plot.width() * plot.height() / 2)
            << what;
        EXPECT_TRUE((QRegion(before) - region).isEmpty()) << what << ": the old preview is repainted";
        EXPECT_TRUE((QRegion(p.painter.DragPreviewRect()) - region).isEmpty()) << what;
      }
      ExpectClippedRepaint(p, screen, region, what);
    }
    EXPECT_EQ(p.painter.CacheDrawCount(), draws) << g.name;
    EXPECT_EQ(m.PointMapCount(), maps) << g.name;
  }
}

TEST(CurvePaintRepaint, HoverOnATimeGraphRepaintsNothingAndAStaleCacheEverything) {
  Painted p(GRAPH_TIME, 640, 420, {Wave(GRAPH_TIME)});
  CCurveCtrlModel& m = p.scene.model;
  p.Render();
  m.OnMouseMove(0, KYRPOINT{m.m_rcGrid.left + 30, m.m_rcGrid.top + 30});
  EXPECT_TRUE(p.painter.MoveRepaintRegion().isEmpty());
  EXPECT_TRUE(p.painter.IsCacheCurrent());
  // What the cache holds changed without a paint: a clipped repaint would
  // leave the old curves outside its clip.
  m.ZoomInHori();
  EXPECT_FALSE(p.painter.IsCacheCurrent());
  const KYRRECT& c = m.m_rcClient;
  EXPECT_EQ(p.painter.MoveRepaintRegion(), QRegion(0, 0, c.Width(), c.Height()));
}

}  // namespace

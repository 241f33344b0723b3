// The scene put into a curve control model, its commands and the report
// both curve tools print.

#include "report.h"

#include <platform/numbers.h>

#include <cstdio>

namespace curvemodel {
namespace {

// A minus zero is written "0".
std::string Num(double v) { return platform::FormatC("%.10g", v == 0 ? 0.0 : v); }

// An empty list still prints its name, so the line is present in every report and two reports can
// be compared line by line.
void PrintInts(const char* name, const QList<int>& values) {
  std::printf("%s", name);
  for (int v : values) std::printf(" %d", v);
  std::printf("\n");
}

// Texts are written as UTF-8 with a blank between them and no quotes, so a label that contains a
// blank looks like two labels.
void PrintTexts(const char* name, const QStringList& texts) {
  std::printf("%s", name);
  for (const auto& t : texts) std::printf(" %s", t.toUtf8().constData());
  std::printf("\n");
}

// The two leading blanks set these lines off as part of the zoomreport block. Num keeps ten
// significant digits.
void PrintDoubles(const char* name, const QList<double>& values) {
  std::printf("  %s", name);
  for (double v : values) std::printf(" %s", Num(v).c_str());
  std::printf("\n");
}

}  // namespace

// Only the latest setting is kept; an earlier one is overwritten. The count tells PrintReport
// whether `last` holds a report at all.
void SceneReports::SaveCurveZoomScale(const _stAllCurveSetting& s) {
  last = s;
  ++count;
}

// The fields are code, curve index, point index, x and y. A notification without a curve writes -1
// in the second place, so the number of fields stays the same.
int SceneReports::NotifyOwner(const _stCurveNotify& n) {
  Note(std::to_string(n.code) + " " + std::to_string(n.pCurve ? n.pCurve->m_nIndex : -1) + " " + std::to_string(n.nIndex) +
       " " + Num(n.dX) + " " + Num(n.dY));
  return 0;
}

// These callbacks write a fixed code followed by their arguments. The texts end up in the printed
// report, so changing one changes the output of the tool.
void SceneReports::MoveSearchPointTo(int point, int curve) { Note("0x49B " + std::to_string(point) + " " + std::to_string(curve)); }
void SceneReports::UpdateCurveInfo() { Note("0x500"); }
void SceneReports::CurveNotify(int target, int w) { Note("0x53F " + std::to_string(target) + " " + std::to_string(w)); }
void SceneReports::CurveOperate(int mode) { Note("0x53E " + std::to_string(mode)); }
void SceneReports::PointTip(bool active, const QString& text) {
  Note(std::string("tip ") + (active ? "1 " : "0 ") + text.toStdString());
}
// The prefix "tip2" is what tells this tip from the point tip in the notes, as both have the same
// form of flag and text.
void SceneReports::PretriggerTip(bool active, const QString& text) {
  Note(std::string("tip2 ") + (active ? "1 " : "0 ") + text.toStdString());
}

// The result holds pointers into the scene's own x and y arrays and copies no points. The scene
// must therefore outlive the result, and its curves must not be resized while it is in use. That
// is also why the scene is taken by a non-const reference.
std::vector<_stCurveDrawData> DrawDataOf(Scene& scene) {
  std::vector<_stCurveDrawData> draw(scene.curves.size());
  for (std::size_t i = 0; i < scene.curves.size(); ++i) {
    SceneCurve& c = scene.curves[i];
    _stCurveDrawData& d = draw[i];
    d.pXData = c.x.data();
    d.pYData = c.y.data();
    // The count comes from x alone, so y must hold at least as many values.
    d.nCount = static_cast<int>(c.x.size());
    d.strName = c.name;
    d.strUnit = c.unit;
    d.dXRate = c.xRate;
    d.dYRate = c.yRate;
    d.dXOffset = c.xMove;
    d.dYOffset = c.yMove;
  }
  return draw;
}

// Graph type and margins are set before the curves are loaded, and the update comes last so that
// it works on the complete state. On false the tips and the update are left out, and the model
// should not be reported on; curvemodel ends with an error in that case.
bool LoadScene(CCurveCtrlModel& model, const Scene& scene, std::vector<_stCurveDrawData>& draw) {
  model.SetGraphType(scene.graphType);
  model.SetShowScaleTag(scene.labels ? 1 : 0);
  model.m_nMarginLeft = scene.margins[0];
  model.m_nMarginTop = scene.margins[1];
  model.m_nMarginRight = scene.margins[2];
  model.m_nMarginBottom = scene.margins[3];
  QList<_stCurveDrawData*> list;
  // The list points at the elements of `draw`, so the vector must not grow while the model loads
  // from it.
  for (_stCurveDrawData& d : draw) list.append(&d);
  if (!model.ResetCurveDrawData(list, -1)) return false;
  for (int i = 0; i < model.GetCurveCount(); ++i)
    if (CCurve* c = model.GetCurveAt(i)) c->m_bShowTip = 1;
  // The point tip is switched on for the time graph and the two random graphs and off for other
  // types.
  model.ShowPointTip(scene.graphType == GRAPH_TIME || scene.graphType == GRAPH_RANDOM || scene.graphType == GRAPH_RANDOM2);
  model.UpdateCurveCtrl();
  return true;
}

// The arguments are read by position without a check here, so the caller must supply them: x, y
// and flags for the mouse commands, two values for mode, four for box and area. Casting to int
// cuts off fractions, so 10.9 becomes 10. A name that matches no branch does nothing.
void RunCommand(CCurveCtrlModel& m, const SceneCommand& c) {
  const auto& a = c.args;
  // "up" and "down" have two meanings, told apart by their arguments: "up" alone moves the view,
  // while "up 100 50 0" releases the left button at (100, 50). The tests for empty arguments must
  // stay ahead of the mouse branches, which read a[2]. In the same way a mode with a negative
  // first value goes to FFTAreaSelect before the general mode branch can take it.
  if (c.name == "zoomin") m.CurveDeal(CONVERT_ZOOMIN, 0);
  else if (c.name == "zoomout") m.CurveDeal(CONVERT_ZOOMOUT, 0);
  else if (c.name == "zoominhori") m.ZoomInHori();
  else if (c.name == "zoomouthori") m.ZoomOutHori();
  else if (c.name == "zoominvert") m.CurveDeal(CONVERT_ZOOMIN_VERT, 0);
  else if (c.name == "zoomoutvert") m.CurveDeal(CONVERT_ZOOMOUT_VERT, 0);
  else if (c.name == "left") m.MoveLeft();
  else if (c.name == "right") m.MoveRight();
  else if (c.name == "up" && a.empty()) m.MoveUp();
  else if (c.name == "down" && a.empty()) m.MoveDown();
  else if (c.name == "down") m.OnLButtonDown(int(a[2]), KYRPOINT{int(a[0]), int(a[1])});
  else if (c.name == "move") m.OnMouseMove(int(a[2]), KYRPOINT{int(a[0]), int(a[1])});
  else if (c.name == "up") m.OnLButtonUp(int(a[2]), KYRPOINT{int(a[0]), int(a[1])});
  else if (c.name == "dblclick") m.OnLButtonDblClk(int(a[2]), KYRPOINT{int(a[0]), int(a[1])});
  else if (c.name == "rdown") m.OnRButtonDown(int(a[2]), KYRPOINT{int(a[0]), int(a[1])});
  else if (c.name == "mode" && a[0] < 0) m.FFTAreaSelect(int(a[1]), 0);
  else if (c.name == "mode") m.CurveDeal(int(a[0]), int(a[1]));
  else if (c.name == "restore") m.CurveDeal(CONVERT_RESTORE, 0);
  else if (c.name == "box") m.ZoomToPixelRect(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
  else if (c.name == "area") m.AreaEnlarge(_DBRECT{a[0], a[1], a[2], a[3]}, 0);
}

// The model is only read. Some lines appear only when their state exists, such as scroll bars,
// view and statistics, so a reader of the output should go by the leading word and not by the line
// number.
void PrintReport(const CCurveCtrlModel& m, const SceneReports& reports) {
  std::printf("graph %d\n", m.m_nGraphType);
  const KYRRECT& c = m.m_rcClient;
  const KYRRECT& g = m.m_rcGrid;
  std::printf("client %d %d %d %d\n", c.left, c.top, c.right, c.bottom);
  std::printf("grid %d %d %d %d\n", g.left, g.top, g.right, g.bottom);
  PrintInts("hgrid", m.m_HGridLines);
  PrintInts("vgrid", m.m_VGridLines);
  PrintInts("xtags", m.m_XTagPos);
  PrintInts("ytags", m.m_YTagPos);
  PrintTexts("xlabels", m.m_XScaleTexts);
  PrintTexts("ylabels", m.m_YScaleTexts);
  std::printf("current %d\n", m.m_nCurCurve);
  for (int i = 0; i < m.GetCurveCount(); ++i) {
    const CCurve* k = m.GetCurveAt(i);
    // An empty slot still gets a line, so the indices of the following curves stay visible.
    if (!k) {
      std::printf("curve %d none\n", i);
      continue;
    }
    std::printf("curve %d %s xdiv %s ydiv %s xrate %s yrate %s xmove %s ymove %s points %d mapped %d polyline %zu\n", i,
                k->m_strName.toUtf8().constData(), Num(k->GetXDivValue()).c_str(), Num(k->GetYDivValue()).c_str(),
                Num(k->m_dXZoom).c_str(), Num(k->m_dYZoom).c_str(), Num(k->m_dXMove).c_str(), Num(k->m_dYMove).c_str(),
                k->GetPointCount(), k->GetPointSliceCount(), k->GetDrawPolyline().size());
  }
  for (const QString& line : m.DivisionInfoTexts()) std::printf("division %s\n", line.toUtf8().constData());
  if (m.m_HScroll.bVisible)
    std::printf("hscroll %d %d page %d pos %d\n", m.m_HScroll.nMin, m.m_HScroll.nMax, m.m_HScroll.nPage, m.m_HScroll.nPos);
  if (m.m_VScroll.bVisible)
    std::printf("vscroll %d %d page %d pos %d\n", m.m_VScroll.nMin, m.m_VScroll.nMax, m.m_VScroll.nPage, m.m_VScroll.nPos);
  _DBRECT view;
  // y2 is printed ahead of y1: an area with x1 = 0, y1 = -5, x2 = 10 and y2 = 5 gives "view 0 5 10
  // -5".
  if (m.GetCurveArea(view))
    std::printf("view %s %s %s %s\n", Num(view.x1).c_str(), Num(view.y2).c_str(), Num(view.x2).c_str(), Num(view.y1).c_str());
  std::printf("mouse %d 0x%04X\n", m.GetCurveConvent(), static_cast<unsigned>(m.GetCursorId()));
  for (const std::string& note : reports.notes) std::printf("%s\n", note.c_str());
  std::printf("measure %d %d\n", m.GetMeasureState(), m.m_nMeasureActive);
  int start = -1, end = -1;
  if (m.GetStartEndValue(start, end)) std::printf("selection %d %d\n", start, end);
  else std::printf("selection none\n");
  _dbPoint max, min, rms, ave;
  const int cur = m.m_nCurCurve;
  // The line is printed only if all four queries succeed for the current curve. The fifth value is
  // the span: a maximum of 5 and a minimum of -3 give 8.
  if (m.GetCurCurveMax(cur, max) && m.GetCurCurveMin(cur, min) && m.GetCurCurveRMS(cur, rms) && m.GetCurCurveAve(cur, ave))
    std::printf("stats %s %s %s %s %s %s\n", Num(max.y).c_str(), Num(min.y).c_str(), Num(rms.y).c_str(), Num(ave.y).c_str(),
                Num(max.y - min.y).c_str(), Num(m.GetTimeCompareB_A()).c_str());
  QList<_stFFTConvertInfo> fft;
  m.GetFFTConvertInfo(fft);
  // Entries with a negative count are skipped, but the printed number is the position in the list:
  // if entry 1 is skipped, the lines read "fft 0" and "fft 2".
  for (int i = 0; i < fft.size(); ++i)
    if (fft[i].nCount >= 0) std::printf("fft %d %d %d %d\n", i, fft[i].nStart, fft[i].nEnd, fft[i].nCount);
  std::printf("aux %d %d\n", static_cast<int>(m.m_AuxLines.size()), static_cast<int>(m.m_AuxCrossLines.size()));
  std::printf("counts %d %d\n", m.RebuildCount(), m.PointMapCount());
  // This return leaves out the rest of the function, so a line that belongs in every report has to
  // be printed above it.
  if (reports.count == 0) {
    std::printf("zoomreport none\n");
    return;
  }
  std::printf("zoomreport\n");
  PrintDoubles("xrates", reports.last.XRates);
  PrintDoubles("yrates", reports.last.YRates);
  PrintDoubles("yoffsets", reports.last.YOffsets);
  PrintDoubles("xoffsets", reports.last.XOffsets);
  PrintDoubles("xdivs", reports.last.XDivValues);
  std::printf("  area %s %s\n", Num(reports.last.dAreaStartX).c_str(), Num(reports.last.dAreaEndX).c_str());
}

}  // namespace curvemodel

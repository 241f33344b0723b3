// The three information tables as records and lines: their set-up, the
// lines of tables 1 and 2, where the tables stand beside and inside the
// graph, the size of the circle-error table from its texts, and the cells
// a grid gets from a table's lines.

#include "graph/GraphContainerLogic.h"

#include "GridModel.h"

#include "Curve.h"
#include "CurveCtrlModel.h"
#include "lang/language_resource.h"

#include <algorithm>

namespace {

// Indexed by table, not in ascending order: table 0 is 17065 and table 1 is 17061.
// GetGridColumnWidth tests for these same two numbers.
constexpr int kControlIds[3] = {17065, 17061, 17064};
// Both the starting width of a one-column table and the least width FitOneColumnTables gives it.
constexpr int kColumnWidth = 200;
// Resource text whose measured width caps a column of the circle-error table, so the limit follows
// the font.
constexpr unsigned int kStringWidthLimit = 17501;
constexpr unsigned kFormatCentred = 53;
constexpr unsigned kFormatLeft = 52;

// A negative row height counts as 0, so the result is not negative. Three lines at 14 give 42.
int Height(const CGraphContainerLogic::_stCurveGridBasicInfo& info, const QStringList& lines) {
  return std::max(info.nRowHeight, 0) * static_cast<int>(lines.size());
}

}  // namespace

// Needs m_nGraphType to be set already, because the circle graph gets three columns in table 1.
// Table 2 is left without widths until SetCurveInfoRightWH measures it, and SetCurveTextInfo
// refuses to fill a grid without widths.
void CGraphContainerLogic::PrepareShowCurveInfo() {
  for (int t = 0; t < 3; ++t) {
    _stCurveGridBasicInfo& info = m_GridInfo[t];
    info.nFont = 3;
    // Must stay equal to the row height used by GetCurveInfoSelectRow, or clicks land on the wrong
    // row.
    info.nRowHeight = 14;
    info.rect = t == 0 ? CRect{250, 7, 312, 47} : CRect{250, 7, 312, 127};
    info.nID = kControlIds[t];
    info.widths.clear();
  }
  m_GridInfo[0].widths = {kColumnWidth};
  m_GridInfo[1].widths = m_nGraphType == kGraphTypeCircle ? QList<int>{45, 77, 77} : QList<int>{kColumnWidth};
}

// Lines and row flags are cleared before the early return, so a graph that is too small or has no
// curves shows no stale lines.
void CGraphContainerLogic::ReCalcCurveInfoContent() {
  m_TableLines[0].clear();
  m_TableLines[1].clear();
  m_arrRowFlags.clear();
  const CCurveCtrlModel* model = FirstModel();
  if (!model || model->IsCurveRectTooSmall(190, 380) || model->GetCurveCount() == 0) return;
  // These four graph types list their curves in table 0; the others list them in table 1.
  // GetCurveInfoSelectTable has to name the same table, counted from 1, for block selection to
  // work.
  const bool perCurveFirst = m_nGraphType == kGraphTypeCircle || m_nGraphType == kGraphTypeRandom ||
                             m_nGraphType == kGraphTypeRandomCompare || m_nGraphType == kGraphTypeTorque;
  QStringList& perCurve = m_TableLines[perCurveFirst ? 0 : 1];
  QStringList& common = m_TableLines[perCurveFirst ? 1 : 0];
  // GetCurveInfo appends to the shared m_arrRowFlags, so the curves go first to put their flags
  // ahead of any the common items add. SelectCurve later reads the flags by grid row.
  for (int row = 0; row < GetInfoCount(); ++row) GetCurveInfo(perCurve, row, 1);
  GetCurveInfo(common, 0, 0);
}

// Splits the column right of the graph between tables 0 and 1. It reads the lines, row heights and
// widths, so these must be up to date. Here s is the height given to table 0, and room is the
// height from the grid top down to the limit.
void CGraphContainerLogic::ReCalcCurveInfoPos(const CRect& client, const CRect& grid, int windows, int torqueBottom) {
  _stCurveGridBasicInfo& t1 = m_GridInfo[0];
  _stCurveGridBasicInfo& t2 = m_GridInfo[1];
  // A table wider than the column moves left, up to the graph's right edge.
  int width = kColumnWidth;
  for (const _stCurveGridBasicInfo* t : {&t1, &t2})
    if (t->widths.size() == 1) width = std::max(width, t->widths[0]);
  const int right = client.right;
  // The left edge is at least 200 from the right. With right 1000 and grid.right 700, a width of
  // 200 gives 800, 260 gives 740, and 400 stops at 710, ten beyond the graph.
  const int left = std::min(right - kColumnWidth, std::max(right - width, grid.right + 10));
  // With two or more windows the column reaches half the client height further down: grid.bottom
  // 300 and client height 600 give 520 instead of 220.
  const int limit = windows >= 2 ? client.Height() / 2 + grid.bottom - 80 : grid.bottom - 80;
  const int room = limit - grid.top;
  const int h1 = Height(t1, m_TableLines[0]);
  const int h2 = Height(t2, m_TableLines[1]);
  int s = 0;
  switch (m_nGraphType) {
    case kGraphTypeTime: case kGraphTypeFFT: s = m_TableLines[0].isEmpty() ? 0 : std::min(room, 100); break;
    case kGraphTypeFrequency: s = std::min(room, h1); break;
    // Table 1 is reserved its full height plus a gap before table 0 gets its share. With room 400,
    // h2 42 and h1 140, up to 345 is available, so s is 140.
    case kGraphTypeCircle: s = std::min(m_TableLines[1].isEmpty() ? room : room - h2 - 13, h1); break;
    case kGraphTypeRandom: case kGraphTypeRandomCompare: case kGraphTypeTorque:
      s = std::min(m_TableLines[1].isEmpty() ? room : room - h2 - 10, h1);
      break;
    default: s = 0; break;
  }
  int top1 = grid.top;
  if (m_nGraphType == kGraphTypeTorque && torqueBottom >= 0) top1 = torqueBottom + 10;
  // If table 0 gets nothing, table 1 takes the whole column. If table 0 needs all the room, table
  // 1 collapses to zero height at the limit. Otherwise they are stacked ten apart: with top1 50
  // and s 140, table 0 ends at 191 and table 1 starts at 201.
  if (s <= 0) {
    t1.rect = {left, top1, right, top1};
    t2.rect = {left, grid.top, right, limit};
  } else if (s >= room) {
    t1.rect = {left, top1, right, std::min(limit, top1 + s)};
    t2.rect = {left, limit, right, limit};
  } else {
    t1.rect = {left, top1, right, top1 + s + 1};
    t2.rect = {left, std::min(t1.rect.bottom + 10, limit), right, limit};
  }
  // The circle-error table is centred on the graph. The bottom is derived from the top, so an odd
  // height is kept: 43 gives cy - 21 to cy + 22.
  if (m_nGraphType == kGraphTypeCircle && m_pNode) {
    _stCurveGridBasicInfo& t3 = m_GridInfo[2];
    const int height = Height(t3, m_TableLines[2]);
    const int cy = (grid.top + grid.bottom) / 2, cx = (grid.left + grid.right) / 2;
    t3.rect.top = cy - height / 2;
    t3.rect.bottom = t3.rect.top + height;
    // With fewer than two measured columns, left and right keep their former values. At most three
    // columns count towards the width.
    if (t3.widths.size() >= 2) {
      int width = 0;
      for (qsizetype j = 0; j < std::min<qsizetype>(t3.widths.size(), t3.widths.size() == 2 ? 2 : 3); ++j) width += t3.widths[j];
      t3.rect.left = cx - width / 2;
      t3.rect.right = t3.rect.left + width;
    }
  }
}

namespace {

// Each cell ends with the separator, so the split yields an empty last piece that is dropped. An
// empty line therefore has no cells, while empty cells in the middle keep their column.
QStringList CellsOf(const QString& line) {
  QStringList cells = line.split(QChar(0x0001));
  if (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
  return cells;
}

// A cell's text ("@" restored) and colour.
QString CellTextOf(const QString& cell, COLORREF* colour) {
  // The first "@" separates text from colour, as in "5@255". This relies on CellText having
  // replaced any "@" in the text with 0x0006. Without a colour part the result is 0.
  const qsizetype at = cell.indexOf(u'@');
  if (colour) *colour = at < 0 ? 0 : static_cast<COLORREF>(cell.mid(at + 1).toLongLong());
  QString text = at < 0 ? cell : cell.left(at);
  return text.replace(QChar(0x0006), u'@');
}

}  // namespace

// Measures the lines of table 2 and sets its font, column widths and row height. Each width is the
// widest cell plus 2, capped at the limit: extents 40 and 55 give 57 if the limit allows.
int CGraphContainerLogic::SetCurveInfoRightWH(const ITextExtent& metrics, int font) {
  _stCurveGridBasicInfo& info = m_GridInfo[2];
  const int limit = metrics.Extent(QString::fromStdString(lang::LoadString(kStringWidthLimit)), font).first;
  info.widths.clear();
  int tallest = 0;
  for (const QString& line : m_TableLines[2]) {
    const QStringList cells = CellsOf(line);
    for (qsizetype j = 0; j < cells.size(); ++j) {
      const QPair<int, int> e = metrics.Extent(CellTextOf(cells[j], nullptr) + QStringLiteral("  "), font);
      const int w = std::min(e.first + 2, limit);
      // Lines may differ in cell count, so a longer line adds columns as it is met.
      if (j >= info.widths.size()) info.widths.append(w);
      else info.widths[j] = std::max(info.widths[j], w);
      tallest = std::max(tallest, e.second);
    }
  }
  info.nFont = font;
  // With nothing measured the former row height stays.
  if (tallest > 0) info.nRowHeight = tallest + 1;
  return 1;
}

// Tables with several columns keep their fixed widths. The new width only affects the layout if
// this runs before ReCalcCurveInfoPos. Unlike the circle-error table, there is no upper cap here.
void CGraphContainerLogic::FitOneColumnTables(const ITextExtent& metrics) {
  for (int t = 0; t < 2; ++t) {
    _stCurveGridBasicInfo& info = m_GridInfo[t];
    if (info.widths.size() != 1) continue;
    int width = kColumnWidth;
    for (const QString& line : m_TableLines[t]) {
      for (const QString& cell : CellsOf(line))
        width = std::max(width, metrics.Extent(CellTextOf(cell, nullptr) + QStringLiteral("  "), info.nFont).first + 2);
    }
    info.widths[0] = width;
  }
}

// Font 2 is tried first, and font 3 replaces it when the table does not fit the display area. The
// font 3 sizes stay even if they do not fit either; IsErrTableShown then decides on visibility.
void CGraphContainerLogic::UpdataCurveInfoSizeAndFont(const ITextExtent& metrics) {
  FitOneColumnTables(metrics);
  if (m_TableLines[2].isEmpty()) return;
  SetCurveInfoRightWH(metrics, 2);
  if (!IsAbleShowAllErrInfoInDisplayArea()) SetCurveInfoRightWH(metrics, 3);
}

int CGraphContainerLogic::IsErrTableShown() const {
  const CCurveCtrlModel* model = FirstModel();
  if (m_TableLines[2].isEmpty()) return 0;
  // Hidden only if the table does not fit and the curve area is also too small. Without a model it
  // stays shown.
  return !IsAbleShowAllErrInfoInDisplayArea() && model && model->IsCurveRectTooSmall(190, 380) ? 0 : 1;
}

// Returns 0 and leaves the grid untouched if there are no lines or widths. Otherwise the grid is
// rebuilt from nothing.
int CGraphContainerLogic::SetCurveTextInfo(CGridModel& grid, int table) const {
  const _stCurveGridBasicInfo& info = m_GridInfo[table];
  const QStringList& lines = m_TableLines[table];
  if (lines.isEmpty() || info.widths.isEmpty() || info.nRowHeight < 0) return 0;
  QList<int> widths = info.widths;
  if (table < 2) {
    const int first = GetGridColumnWidth(info.nID);
    // A single column keeps its fitted width when that is larger, but the first of several columns
    // takes the fixed one. A result of -1 means there is no fixed width.
    if (first > 0) widths[0] = widths.size() == 1 ? std::max(first, widths[0]) : first;
  }
  grid.DeleteAllItems();
  grid.SetColumnCount(static_cast<int>(widths.size()));
  grid.SetRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < grid.GetRowCount(); ++r) grid.SetRowHeight(r, info.nRowHeight);
  // Row 0 starts blank and centred. The loop below overwrites the cells the first line has, so
  // only columns it lacks stay this way.
  for (int c = 0; c < grid.GetColumnCount(); ++c) {
    grid.SetColumnWidth(c, widths[c]);
    grid.SetItemText(0, c, QString());
    grid.SetItemFormat(0, c, kFormatCentred);
  }
  for (int r = 0; r < lines.size(); ++r) {
    const QStringList cells = CellsOf(lines[r]);
    for (int c = 0; c < cells.size() && c < grid.GetColumnCount(); ++c) {
      COLORREF colour = 0;
      grid.SetItemText(r, c, CellTextOf(cells[c], &colour));
      grid.SetItemFgColour(r, c, colour);
      grid.SetItemFormat(r, c, kFormatLeft);
    }
  }
  return 1;
}

int CGraphContainerLogic::IsOneLineCurveInfoSame(const QStringList& a, const QStringList& b) { return a == b ? 1 : 0; }

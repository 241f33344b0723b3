/*
 * Makes and drives the curve-information grids on behalf of code that knows CGridCtrl only as a
 * declared name. A caller makes a grid once, then fills it between Prepare and Finish: the first
 * turns drawing off, the second turns it on and asks for a repaint, so a half-filled table is not
 * drawn. Finish must therefore follow each Prepare.
 */
#include "GraphInfoGridWidget.h"

#include "GridCtrl.h"

namespace infogrid {

CGridCtrl* Make(QWidget* parent, const CRect& rect, unsigned id, bool tracking, QObject* filter) {
  auto* grid = new CGridCtrl(parent);
  grid->m_bTitleTips = 0;
  // A grid that fails to create is deleted here, so the caller gets either a usable grid or null.
  if (!grid->Create(rect, parent, id)) {
    delete grid;
    return nullptr;
  }
  grid->EnableSelection(false);
  grid->m_bEditable = 0;
  grid->m_bAllowRowResize = 0;
  grid->m_bAllowColumnResize = 0;
  grid->m_nGridLines = GVL_NONE;
  grid->setMouseTracking(tracking);
  if (filter) grid->installEventFilter(filter);
  grid->raise();
  return grid;
}

QWidget* Widget(CGridCtrl* grid) { return grid; }
CGridModel* Model(CGridCtrl* grid) { return grid; }

void Prepare(CGridCtrl* grid, COLORREF background, QFont* font, const CRect& rect) {
  grid->m_bAllowDraw = 0;
  grid->m_crBkColour = grid->m_crTextBkColour = grid->m_crWindowColour = background;
  grid->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  grid->m_pCellFont = font;
  if (font) grid->setFont(*font);
}

void Finish(CGridCtrl* grid) {
  grid->SetRowCount(grid->GetRowCount());  // the scroll bars for the new rows
  grid->m_bAllowDraw = 1;
  grid->update();
}

bool IsPointInCheckBox(const CGridCtrl* grid, const QPoint& global) { return grid->IsPointInCheckBox(global); }

int TopRow(const CGridCtrl* grid) { return grid->GetTopleftNonFixedCell().row; }

int FirstCellHeight(const CGridCtrl* grid) {
  const std::optional<CRect> cell = grid->GetCellRect(0, 0);
  return cell ? cell->bottom - cell->top + 1 : 0;
}

}  // namespace infogrid

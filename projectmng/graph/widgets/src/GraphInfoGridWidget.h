#pragma once
// The grid windows of the curve-information tables, for code that cannot
// include the grid control's header beside the curve control's (both name
// the scroll codes): making one, and its parts as widget and as model.

#include "GridModel.h"

#include <QFont>
#include <QPoint>

class CGridCtrl;
class QObject;
class QWidget;

namespace infogrid {

// A grid of the parent at `rect` (parent pixels) under `id`: no selection,
// no editing, no grid lines, no title tips; mouse moves tracked when asked.
CGridCtrl* Make(QWidget* parent, const CRect& rect, unsigned id, bool tracking, QObject* filter);
QWidget* Widget(CGridCtrl* grid);
CGridModel* Model(CGridCtrl* grid);
// Drawing off, the background, font and place set; Finish draws again.
void Prepare(CGridCtrl* grid, COLORREF background, QFont* font, const CRect& rect);
void Finish(CGridCtrl* grid);
bool IsPointInCheckBox(const CGridCtrl* grid, const QPoint& global);
int TopRow(const CGridCtrl* grid);
// The height of cell (0, 0) as drawn (bottom - top + 1), 0 without it.
int FirstCellHeight(const CGridCtrl* grid);

}  // namespace infogrid

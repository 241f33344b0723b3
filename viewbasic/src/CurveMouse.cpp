// The mouse handling of the curve control: which curve a click selects,
// curve, area and box drags, the cursor for each position, the value tip,
// the right click and the double click. Nothing is drawn here: a move
// leaves the drag preview for the painter and asks for an overlay repaint,
// never for new curve geometry.

#include "CurveCtrlModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include <platform/numbers.h>

using namespace curve;

namespace {

bool IsTimeLike(int type) { return type == GRAPH_TIME || type == GRAPH_FFT; }
bool IsRandom(int type) { return type == GRAPH_RANDOM || type == GRAPH_RANDOM2; }

// Left and top belong to the rectangle, right and bottom do not: one spanning x 10 to 20 accepts
// 10 through 19. The area tests further down compare inclusively instead, so the two styles are
// not interchangeable.
bool InRect(const KYRRECT& r, KYRPOINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Sorts the two corners, so a drag up or to the left still gives a rectangle with non-negative
// width and height.
KYRRECT Ordered(KYRPOINT a, KYRPOINT b) {
  return KYRRECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

bool CCurveCtrlModel::InGrid(KYRPOINT p) const { return InRect(m_rcGrid, p); }

// Falls back to 0 both without a notify object and when GetCurveType reports failure, whatever it
// may have written to type.
int CCurveCtrlModel::CurveType() const {
  int type = 0;
  if (m_pNotify && !m_pNotify->GetCurveType(type)) type = 0;
  return type;
}

// Slots of m_CurveArray can be null, for example after ResetStandardCurveData was handed an entry
// without data, so each one is tested before use.
int CCurveCtrlModel::PointMapCount() const {
  int n = 0;
  for (const auto& c : m_CurveArray)
    if (c) n += c->PointMapCount();
  return n;
}

// Keeps the overshoot box in step with the current curve. SelectOvershootEntry switches only to a
// visible curve that has overshoot data, so the box may stay with its earlier curve.
void CCurveCtrlModel::SelectCurrentCurve(int index) {
  m_nCurCurve = index;
  SelectOvershootEntry(index);
}

// Returns the slot of the first curve hit in array order, or -1. Within a curve the name label is
// tried first, then its overshoot markers, then the line. Only a hit on the line fills index with
// a point; a label or marker hit leaves it at -1, so callers must check both values.
int CCurveCtrlModel::HitCurve(KYRPOINT p, bool inGridOnly, int& index) const {
  index = -1;
  if (inGridOnly && !InGrid(p)) return -1;
  for (int i = 0; i < GetCurveCount(); ++i) {
    const CCurve* c = GetCurveAt(i);
    if (!c) continue;
    KYRRECT label;
    if (GetNameLabelRect(i, label) && InRect(label, p)) return i;
    for (const auto& marker : OvershootMarkers(i))
      if (InRect(marker.rc, p)) return i;
    int point = -1;
    if (c->HitTest(p, point)) {
      index = point;
      return i;
    }
  }
  return -1;
}

// Reports a selection change and lets the owner refuse it: a non-zero answer writes undo into
// flag. Callers pass the curve's own m_bSelected as flag, already set to the new state, with the
// state to return to as undo.
void CCurveCtrlModel::NotifySelection(int code, CCurve* curve, int index, double x, double y, int& flag, int undo) {
  if (!m_pNotify) return;
  const _stCurveNotify record{0x9999, code, curve, index, x, y};
  if (m_pNotify->NotifyOwner(record) != 0) flag = undo;
}

// The arrow leaves m_bDefaultCursor untouched, while any other cursor clears it. ChooseCursor sets
// that flag to 1 before it decides, so after a move it is still 1 only if nothing but the arrow
// was chosen.
void CCurveCtrlModel::SetCursorById(int id) {
  if (id == CURSOR_ARROW) {
    m_nCursorId = CURSOR_ARROW;
    return;
  }
  m_nCursorId = id;
  m_bDefaultCursor = 0;
}

// Handles a press in a fixed order: curve selection, then the selected area, then the two info
// boxes, then the graph type's own action and the cursor. Later stages overwrite the drag start
// and flags set by earlier ones. What is armed here is previewed by OnMouseMove and carried out by
// OnLButtonUp.
void CCurveCtrlModel::OnLButtonDown(int flags, KYRPOINT p) {
  if (m_nGraphType == GRAPH_CIRCLE) return;
  // Taken once up front because a press on an info box must not select or unselect the curves
  // lying beneath it.
  const bool inBoxes = InLoadInertiaBox(p) || InOvershootBox(p);
  int clicked = -1, point = -1;
  double vx = 0, vy = 0;
  // No curve is picked while an area is being drawn (state 1), on a box, or in the random and
  // torque graphs. clicked then stays -1 and the code below takes the path for a missing curve.
  if (m_nAreaState != 1 && !inBoxes && m_nGraphType != GRAPH_RANDOM && m_nGraphType != GRAPH_RANDOM2 &&
      m_nGraphType != GRAPH_TORQUE) {
    clicked = HitCurve(p, true, point);
    if (clicked >= 0) {
      SelectCurrentCurve(clicked);
      CalcGridLines();
      if (m_bShowScaleTag) CalcTagsAndLabels();
      // A hit on a name label or marker has no point, so the owner is then told index -1 with both
      // values 0.
      if (point >= 0) {
        const CCurve* c = GetCurveAt(clicked);
        vx = c->GetXValue(point);
        vy = c->GetYValue(point);
      }
    }
  }
  if (!inBoxes) {
    m_bCapture = 1;
    CCurve* c = GetCurveAt(clicked);
    // Shift or Ctrl toggles the clicked curve and leaves the others as they are. The undo value is
    // the opposite of the new state, so a refusal restores what was there before. This path arms
    // no curve drag.
    if (flags & (MK_SHIFT | MK_CONTROL)) {
      if (c) {
        c->m_bSelected = c->m_bSelected ? 0 : 1;
        const int now = c->m_bSelected;
        NotifySelection(now ? CURVE_NM_SELECTED : CURVE_NM_UNSELECTED, c, point, vx, vy, c->m_bSelected, now ? 0 : 1);
      }
    } else {
      // A plain click first clears every selection, so at most the clicked curve is selected
      // afterwards.
      for (auto& k : m_CurveArray)
        if (k) k->m_bSelected = 0;
      if (c) {
        c->m_bSelected = 1;
        NotifySelection(CURVE_NM_SELECTED, c, point, vx, vy, c->m_bSelected, 0);
        if (m_bShowSearchPoint && point >= 0 && m_pNotify) m_pNotify->MoveSearchPointTo(point, m_nCurCurve);
        m_ptDragStart = m_ptDragCur = p;
        // Armed even if the owner has just refused the selection; OnLButtonUp therefore looks for
        // a selected curve before it shifts anything.
        if (IsTimeLike(m_nGraphType)) m_nCurveConvert = CURVE_DRAG;
      } else {
        // There is no curve flag to roll back here, so the answer goes into a local that is thrown
        // away.
        int none = 0;
        NotifySelection(CURVE_NM_SELECT_NONE, nullptr, -1, 0, 0, none, 0);
        if (m_nAreaState == 1) {
          m_ptDragStart = m_ptDragCur = p;
        } else if (m_nGraphType == GRAPH_TIME) {
          m_nCurveConvert = CURVE_NONE;
          // A start of -1, -1 means that no drag is running. OnMouseMove and OnLButtonUp test for
          // non-negative coordinates before they use the start point.
          m_ptDragStart = m_ptDragCur = KYRPOINT{-1, -1};
        }
      }
    }
  }
  // Both flags are decided afresh on each press. The borders have a grip of 6 pixels on either
  // side: with an area from x 100 to 200, 94 to 106 and 194 to 206 take an edge, 107 to 193 move
  // the whole area, and anything further out does neither.
  m_bAreaEdge = m_bAreaMove = 0;
  if (AreaActive() && p.y >= m_rcArea.top && p.y <= m_rcArea.bottom) {
    const int dl = std::abs(p.x - m_rcArea.left), dr = std::abs(p.x - m_rcArea.right);
    if (dl <= 6 || dr <= 6) {
      m_bAreaEdge = 1;
      SetCursorById(CURSOR_AREA_EDGE);
      m_ptDragStart = m_ptDragCur = p;
    } else if (p.x > m_rcArea.left + 6 && p.x < m_rcArea.right - 6) {
      m_bAreaMove = 1;
      // A curve hit inside the area has already armed CURVE_DRAG, which OnMouseMove tests ahead of
      // m_bAreaMove. Without this reset the move preview would show shifted curves instead of a
      // moving area.
      m_nCurveConvert = CURVE_NONE;
      SetCursorById(CURSOR_AREA_MOVE);
      m_ptDragStart = m_ptDragCur = p;
    }
  }
  // Where the two boxes overlap, the load-inertia box takes the press.
  if (m_bShowLoadInertia && InLoadInertiaBox(p)) {
    m_bCapture = 1;
    m_nBoxDragState = 1;
    SetCursorById(CURSOR_AREA_MOVE);
    // The drag box starts as a copy of the resting box, because the release copies it back
    // unconditionally. A click without a move thus leaves the box where it was.
    m_rcDragBox = m_rcLoadInertia;
    m_ptDragStart = m_ptDragCur = p;
  } else if (InOvershootBox(p)) {
    m_bCapture = 1;
    m_bOvershootDrag = 1;
    SetCursorById(CURSOR_AREA_MOVE);
    m_rcDragBox = m_rcOvershoot;
    m_ptDragStart = m_ptDragCur = p;
  }
  // The random and torque handlers do their own grid check and manage their own drag start; in the
  // FFT graph a press also places the search point.
  if (IsRandom(m_nGraphType)) RandomPress(p);
  else if (m_nGraphType == GRAPH_FFT) PlaceSearchPoint(p, 2, 0);
  else if (m_nGraphType == GRAPH_TORQUE) TorquePress(p);
  if (InGrid(p)) {
    if (IsTimeLike(m_nGraphType)) {
      if (m_nCurveConvert == CURVE_DRAG || m_nBoxDragState == 1 || m_bOvershootDrag) SetCursorById(CURSOR_ON_CURVE);
      else SetHoverCursor(p);
    } else if (!IsOnAddAuxiliaryLine()) {
      SetCursorById(CURSOR_ARROW);
    }
  }
  if (m_pNotify) m_pNotify->InvalidateOverlay();
}

// Refreshes tips and cursor, then rebuilds the drag preview from the press point and the present
// position. The curves and the resting boxes keep their places until OnLButtonUp. The point tip
// must be updated before the pre-trigger tip, which shows only while the point tip is empty.
void CCurveCtrlModel::OnMouseMove(int flags, KYRPOINT p) {
  if (m_bShowPointTip == 1) UpdatePointTip(flags, p);
  UpdatePretriggerTip(p);
  ChooseCursor(p);
  // Starts from an empty preview on each move, so a band or box from an earlier drag mode cannot
  // linger on the overlay.
  m_Preview = CurveDragPreview{};
  if (IsTimeLike(m_nGraphType)) {
    if (m_ptDragStart.x >= 0 && m_ptDragStart.y >= 0) {
      m_ptDragCur = p;
      const int dx = p.x - m_ptDragStart.x, dy = p.y - m_ptDragStart.y;
      // The rubber band works on copies: the per-curve drag sets the
      // curves' own indexes and the area's X values, which are put back,
      // so that the release starts again from the area as it was.
      auto rubberBand = [&] {
        int start = m_nAreaStart, end = m_nAreaEnd;
        KYRRECT rect = m_rcArea;
        // AreaFromDrag writes m_nAreaFrameSides as a side effect, so the value is saved here and
        // put back at the end of the lambda.
        const int sides = m_nAreaFrameSides;
        if (m_nAreaState != 0) {
          if (m_nAreaSync) {
            // Runs parallel to m_CurveArray, with a placeholder pair for null slots, so that
            // own[i] below still belongs to curve i.
            std::vector<std::pair<int, int>> own;
            for (const auto& c : m_CurveArray) own.emplace_back(c ? c->m_nAreaStart : -1, c ? c->m_nAreaEnd : -1);
            const KYRRECT area = m_rcArea;
            const double ax = m_dAreaStartX, bx = m_dAreaEndX;
            PerCurveAreaDrag(m_ptDragStart, p, rect);
            for (std::size_t i = 0; i < m_CurveArray.size(); ++i)
              if (m_CurveArray[i]) std::tie(m_CurveArray[i]->m_nAreaStart, m_CurveArray[i]->m_nAreaEnd) = own[i];
            m_rcArea = area;
            m_dAreaStartX = ax, m_dAreaEndX = bx;
          } else {
            // The indexes and the rectangle are local copies passed by reference, so only the
            // preview sees the result.
            AreaFromDrag(m_ptDragStart, p, rect, start, end);
          }
          m_Preview.bRubberBand = true;
          m_Preview.rcRubberBand = rect;
        }
        m_nAreaFrameSides = sides;
      };
      // One drag mode wins, in this order: drawing a new area, curve drag, area move or edge,
      // load-inertia box, overshoot box. The order matters because several flags can be set by one
      // press.
      if (m_nAreaState == 1) {
        rubberBand();
      } else if (m_nCurveConvert == CURVE_DRAG) {
        m_Preview.bShiftedCurves = true;
        m_Preview.dx = dx;
        m_Preview.dy = dy;
        KYRRECT label;
        if (GetNameLabelRect(m_nCurCurve, label)) {
          m_Preview.bNameLabel = true;
          // The name label follows the drag vertically only, whereas the pre-trigger bands below
          // follow it horizontally only.
          m_Preview.rcNameLabel = KYRRECT{label.left, label.top + dy, label.right, label.bottom + dy};
        }
        m_Preview.pretrigBands = {ShiftedPretriggerBand(0, dx), ShiftedPretriggerBand(1, dx)};
        // An existing area travels with the dragged curves; AreaFromDrag treats CURVE_DRAG like an
        // area move.
        rubberBand();
      } else if (m_bAreaMove || m_bAreaEdge) {
        rubberBand();
        if (m_pNotify) m_pNotify->UpdateCurveInfo();
      } else if (m_nBoxDragState == 1) {
        // Computed from the resting box plus the whole distance since the press, not from the last
        // preview, so the steps of many moves cannot add up to an error.
        m_rcDragBox = KYRRECT{m_rcLoadInertia.left + dx, m_rcLoadInertia.top + dy, m_rcLoadInertia.right + dx,
                              m_rcLoadInertia.bottom + dy};
        m_Preview.bBox = true;
        m_Preview.rcBox = m_rcDragBox;
      } else if (m_bOvershootDrag) {
        // The cursor is kept in the plot; the box keeps its size inside it.
        const int cx = std::clamp(p.x, m_rcGrid.left, std::max(m_rcGrid.left, m_rcGrid.right));
        const int cy = std::clamp(p.y, m_rcGrid.top, std::max(m_rcGrid.top, m_rcGrid.bottom));
        KYRRECT box = m_rcOvershoot;
        const int w = box.Width(), h = box.Height();
        box.left += cx - m_ptDragStart.x;
        box.top += cy - m_ptDragStart.y;
        // Keeps the box 2 pixels inside the grid. With a grid from 0 to 500 and a box 160 wide,
        // left stays between 2 and 338. If the box is wider than the room available, the outer max
        // wins and it sticks to the left margin; the top works the same way.
        box.left = std::max(m_rcGrid.left + 2, std::min(box.left, m_rcGrid.right - 2 - w));
        box.top = std::max(m_rcGrid.top + 2, std::min(box.top, m_rcGrid.bottom - 2 - h));
        box.right = box.left + w;
        box.bottom = box.top + h;
        m_rcDragBox = box;
        m_Preview.bBox = true;
        m_Preview.rcBox = box;
      }
    }
  } else if (IsRandom(m_nGraphType) || m_nGraphType == GRAPH_TORQUE) {
    m_ptDragCur = p;
    // The pan and zoom states are entered by RandomPress and TorquePress. A pan offsets the curves
    // in both directions, a zoom only spans a box between press and cursor.
    if (m_nCurveConvert == CURVE_MOVING) {
      m_Preview.bShiftedCurves = true;
      m_Preview.dx = p.x - m_ptDragStart.x;
      m_Preview.dy = p.y - m_ptDragStart.y;
    } else if (m_nCurveConvert == CURVE_AREA_ZOOMING) {
      m_Preview.bRubberBand = true;
      m_Preview.rcRubberBand = Ordered(m_ptDragStart, p);
    }
    if (m_nMeasureState != MEASURE_OFF) MeasureHover(p);
    if (m_nRadiusState == 2) {
      m_Preview.bRubberBand = true;
      m_Preview.rcRubberBand = Ordered(m_ptDragStart, p);
    }
    AuxLineMove(p);
    if (IsRandom(m_nGraphType) && (m_nRadiusState != 0 || m_nMeasureState != MEASURE_OFF) && m_pNotify)
      m_pNotify->UpdateCurveInfo();
  }
  if (m_pNotify) m_pNotify->InvalidateOverlay();
}

// Picks the cursor by precedence: drawing an area, then the modes that apply without an active
// area, then curve drag and the area's grips, and last the info boxes. Outside the grid the
// function only sets m_bDefaultCursor and keeps m_nCursorId.
void CCurveCtrlModel::ChooseCursor(KYRPOINT p) {
  m_bDefaultCursor = 1;
  if (!InGrid(p)) return;
  if (m_nAreaState == 1 && !IsAllCurveHide()) {
    SetCursorById(CURSOR_CROSS);
  } else if (!AreaActive()) {
    switch (m_nCurveConvert) {
      case CURVE_MOVE_READY: {
        _dbPoint cross;
        int curve, point;
        // While measuring, the cross replaces the pan hand near something that can be picked: an
        // auxiliary line, a curve point or a grid crossing. The || chain stops at the first match,
        // so cross, curve and point may be left unset and are not read afterwards.
        const bool near = m_nMeasureState >= MEASURE_ON &&
                          (AuxLineHitPart(p) != 0 || PickCurvePoint(p, curve, point) || NearestGridCross(p, cross));
        SetCursorById(near ? CURSOR_CROSS : CURSOR_PAN_READY);
        break;
      }
      case CURVE_MOVING: SetCursorById(CURSOR_PANNING); break;
      case CURVE_NONE:
      case CURVE_DRAG:
        if (m_nMeasureState == MEASURE_OFF && m_nRadiusState == 0 && !IsOnAddAuxiliaryLine()) {
          // Parts 1 and 2 of an auxiliary line share the move cursor and part 3 gets the curve
          // cursor; 0 means that no line is under the mouse.
          const int part = AuxLineHitPart(p);
          if (part == 1 || part == 2) SetCursorById(CURSOR_AREA_MOVE);
          else if (part == 3) SetCursorById(CURSOR_ON_CURVE);
          else SetHoverCursor(p);
        } else {
          SetCursorById(CURSOR_CROSS);
        }
        break;
      default: SetCursorById(CURSOR_CROSS); break;
    }
  } else if (m_nCurveConvert == CURVE_DRAG) {
    SetHoverCursor(p);
  } else if (m_bAreaMove) {
    SetCursorById(CURSOR_AREA_MOVE);
  } else if (m_bAreaEdge) {
    SetCursorById(CURSOR_AREA_EDGE);
  } else if (p.y >= m_rcArea.top && p.y <= m_rcArea.bottom) {
    const int dl = std::abs(p.x - m_rcArea.left), dr = std::abs(p.x - m_rcArea.right);
    if (dl <= 6 || dr <= 6) SetCursorById(CURSOR_AREA_EDGE);
    else if (p.x > m_rcArea.left + 6 && p.x < m_rcArea.right - 6) SetCursorById(CURSOR_AREA_MOVE);
    else SetHoverCursor(p);
  } else {
    SetHoverCursor(p);
  }
  // Checked last so that the boxes override whatever was chosen for the curve or area beneath
  // them. When both boxes match, the cursor is the same.
  if (m_bShowLoadInertia && InLoadInertiaBox(p)) SetCursorById(CURSOR_ON_CURVE);
  if (InOvershootBox(p)) SetCursorById(CURSOR_ON_CURVE);
}

// Used by both the press and the move. In time and FFT graphs a running curve or box drag keeps
// the curve cursor without a hit test, so it does not flicker to an arrow when the mouse runs
// ahead of the curve.
void CCurveCtrlModel::SetHoverCursor(KYRPOINT p) {
  if (!InGrid(p)) return;
  if (!IsTimeLike(m_nGraphType)) {
    if (!IsOnAddAuxiliaryLine()) SetCursorById(CURSOR_ARROW);
    return;
  }
  if (m_nCurveConvert == CURVE_DRAG || m_nBoxDragState == 1 || m_bOvershootDrag) {
    SetCursorById(CURSOR_ON_CURVE);
    return;
  }
  int point;
  SetCursorById(HitCurve(p, true, point) >= 0 ? CURSOR_ON_CURVE : CURSOR_ARROW);
}

// Shows the values of the first curve in array order that has tips enabled, no error and a point
// within reach; a later curve is not considered even if its point is nearer. The owner is called
// only when the text changes or disappears, not on each mouse move.
void CCurveCtrlModel::UpdatePointTip(int flags, KYRPOINT p) {
  (void)flags;
  if (!InGrid(p) || !m_pNotify) return;
  const CCurve* found = nullptr;
  int point = -1;
  for (int i = 0; i < GetCurveCount() && !found; ++i) {
    const int err = m_pNotify->IsErrCurve(i);
    const CCurve* c = GetCurveAt(i);
    if (!c || !c->m_bShowTip || err != 0) continue;
    double d;
    if (c->FindNearestPointInReach(d, p, point)) found = c;
  }
  if (found && point >= 0) {
    // Time graphs show x with three decimals, so 12.5 reads 12.500; other graphs use the default
    // six for both values.
    const char* format = m_nGraphType == GRAPH_TIME ? "(%0.3f,%f)" : "(%f,%f)";
    const QString text = QString::fromStdString(platform::FormatC(format, found->GetXValue(point), found->GetYValue(point)));
    if (text != m_strPointTip) {
      m_strPointTip = text;
      m_pNotify->PointTip(true, text);
    }
  } else if (!m_strPointTip.isEmpty()) {
    m_strPointTip.clear();
    m_pNotify->PointTip(false, QString());
  }
}

// Carries out what the press armed and the moves previewed, then returns the drag state to idle.
// In time and FFT graphs the result is computed again from the press point and the release point,
// this time into the real members.
void CCurveCtrlModel::OnLButtonUp(int flags, KYRPOINT p) {
  (void)flags;
  if (IsTimeLike(m_nGraphType)) {
    // Needed because the owner may have refused the selection on the press while CURVE_DRAG stayed
    // armed; with no curve selected the drag shifts nothing.
    const CCurve* selected = nullptr;
    for (const auto& c : m_CurveArray)
      if (c && c->m_bSelected) {
        selected = c.get();
        break;
      }
    if (m_ptDragStart.x >= 0 && m_ptDragStart.y >= 0) {
      m_ptDragCur = p;
      int points = 1;
      if (m_nAreaState == 1 || m_bAreaEdge || m_bAreaMove) {
        // With m_nAreaSync each curve gets its own index range, otherwise one range taken from the
        // current curve serves for the area.
        if (m_nAreaSync) PerCurveAreaDrag(m_ptDragStart, p, m_rcArea);
        else AreaFromDrag(m_ptDragStart, p, m_rcArea, m_nAreaStart, m_nAreaEnd);
        points = 0;
      } else if (m_nCurveConvert == CURVE_DRAG && selected) {
        ShiftCurvesByPixels(p.x - m_ptDragStart.x, p.y - m_ptDragStart.y);
      } else if (m_nBoxDragState == 1) {
        m_rcLoadInertia = m_rcDragBox;
        points = 0;
      } else if (m_bOvershootDrag) {
        m_rcOvershoot = m_rcDragBox;
      }
      if (GetCurveCount() == 0) m_nAreaState = 0;
      GraphRefresh(1, 1, points);
      // A finished area leaves drawing mode only after GraphRefresh has run, and only if a curve
      // is visible. With every curve hidden the state stays 1, and the next press starts drawing
      // again.
      if (m_nAreaState == 1 && !IsAllCurveHide()) m_nAreaState = 3;
      m_bAreaMove = m_bAreaEdge = 0;
      m_nCurveConvert = CURVE_NONE;
      m_bOvershootDrag = 0;
      // Any value other than 1 counts as not dragging in the mouse handlers; this is written after
      // every kind of drag, not just a box drag.
      m_nBoxDragState = 3;
      CalcAreaRect();
    }
    // Ends the drag: without this, later moves with the button up would go on building previews.
    m_ptDragStart = KYRPOINT{-1, -1};
    if (m_pNotify) m_pNotify->UpdateCurveInfo();
  } else if (IsRandom(m_nGraphType)) {
    RandomRelease(p);
  } else if (m_nGraphType == GRAPH_TORQUE) {
    TorqueRelease(p);
  }
  if (InGrid(p)) {
    if (!IsTimeLike(m_nGraphType)) {
      if (!IsOnAddAuxiliaryLine()) SetCursorById(CURSOR_ARROW);
    } else {
      int point;
      SetCursorById(HitCurve(p, true, point) >= 0 ? CURSOR_ON_CURVE : CURSOR_ARROW);
    }
  }
  m_Preview = CurveDragPreview{};
  ReportGraphicOperation();
  m_bCapture = 0;
}

// Turns a drag into a point range of the current curve and a frame that sits on those points.
// start and end are both input and output: a move shifts the range they hold, while drawing or
// pulling an edge replaces it. The caller decides whether they are copies (preview) or the members
// (release).
void CCurveCtrlModel::AreaFromDrag(KYRPOINT press, KYRPOINT cursor, KYRRECT& rect, int& start, int& end) {
  const CCurve* c = GetCurCurve();
  if (!c) return;
  if (IsShowFFTArea()) {
    FFTAreaDrag(press, cursor, start, end, m_bAreaEdge != 0);
  } else {
    rect.top = m_rcGrid.top;
    rect.bottom = m_rcGrid.bottom;
    const int n = c->GetPointCount();
    if (n == 0) return;
    if (m_nAreaState == 1 || m_bAreaEdge) {
      int left, right;
      // A new area spans press to cursor, limited to the grid. For an edge drag the border farther
      // from the press stays fixed: with 100 to 200 and a press at 198, a cursor at 260 gives 100
      // to 260, and a cursor at 50 crosses over and gives 50 to 100.
      if (m_nAreaState == 1) {
        left = std::clamp(std::min(press.x, cursor.x), m_rcGrid.left, m_rcGrid.right);
        right = std::clamp(std::max(press.x, cursor.x), m_rcGrid.left, m_rcGrid.right);
      } else if (std::abs(press.x - rect.left) <= std::abs(press.x - rect.right)) {
        left = std::min(cursor.x, rect.right);
        right = std::max(cursor.x, rect.right);
      } else {
        left = std::min(cursor.x, rect.left);
        right = std::max(cursor.x, rect.left);
      }
      c->GetPointIndexAtPixel(left, start, 2);
      c->GetPointIndexAtPixel(right, end, 2);
    } else if (m_bAreaMove || m_nCurveConvert == CURVE_DRAG) {
      // The move is measured in points, as the difference between the indexes under press and
      // cursor, so the range keeps its number of points even where they are unevenly spaced.
      int from, to;
      c->GetPointIndexAtPixel(press.x, from, 2);
      c->GetPointIndexAtPixel(cursor.x, to, 2);
      if (start < 0 || end < 0) return;
      // The range stops at the ends of the data without shrinking. With 100 points, a range 80 to
      // 90 moved by 20 has length 10, so start is held at 89 and end becomes 99.
      const int length = std::clamp(end - start, 0, n - 1);
      start = std::clamp(start + (to - from), 0, n - 1 - length);
      end = start + length;
    }
  }
  // A negative index stands for no range and has no screen point, so the frame's left and right
  // stay as they were.
  if (start < 0 || end < 0) return;
  rect.top = m_rcGrid.top;
  rect.bottom = m_rcGrid.bottom;
  rect.left = c->GetScreenPoint(start).x;
  rect.right = c->GetScreenPoint(end).x;
  m_nAreaFrameSides = 15;
}

// Builds the thinned outline of one curve at its dragged position for the overlay, from the
// offsets OnMouseMove put in m_Preview. Returns nothing for hidden, missing or empty curves, or
// when no curve shift is being previewed.
std::vector<KYRPOINT> CCurveCtrlModel::ShiftedCurvePolyline(int index) const {
  std::vector<KYRPOINT> out;
  const CCurve* c = GetCurveAt(index);
  if (!m_Preview.bShiftedCurves || !c || !c->m_bVisible || c->GetPointCount() == 0) return out;
  if (!IsTimeLike(m_nGraphType) && !IsRandom(m_nGraphType)) return out;
  // In time and FFT graphs every curve follows the drag sideways but only selected ones follow it
  // up and down; in random graphs both offsets apply to each curve.
  const int dx = m_Preview.dx, dy = !IsTimeLike(m_nGraphType) || c->m_bSelected ? m_Preview.dy : 0;
  const int kind = CurveType();
  // Thins the points to keep the preview quick: every tenth for kind 4, and for kind 0 ten times
  // the marker step when that exceeds 1, so a marker step of 3 draws every 30th point.
  int step = 1;
  if (kind == 4) step = 10;
  else if (kind == 0 && MarkerStep(index) > 1) step = MarkerStep(index) * 10;
  const int n = c->GetPointCount();
  const bool clipped = kind == 0 || kind == 4;
  // The sum is made in 64 bits because i + step could overflow int near the end of a very long
  // curve; the result is held at the last point.
  auto next = [&](std::int64_t i) { return c->GetScreenPoint(static_cast<int>(std::min<std::int64_t>(i + step, n - 1))); };
  std::int64_t first = 0;
  if (clipped && c->PointsAscending()) {
    // Points ascend in x: the pairs left of the grid are skipped by
    // bisection (the walk's first drawn step is the first whose next
    // point is not left of the grid).
    std::int64_t lo = 0, hi = (n + step - 1) / step;
    while (lo < hi) {
      const std::int64_t mid = (lo + hi) / 2;
      if (next(mid * step).x < m_rcGrid.left) lo = mid + 1;
      else hi = mid;
    }
    // If the whole curve lies left of the grid, lo reaches the number of steps. With 100 points
    // and step 10 that gives first = 100, and the loop below does not run.
    first = lo * step;
  }
  constexpr int kLimit = 107374181;
  for (std::int64_t i = first; i < n; i += step) {
    const KYRPOINT q = c->GetScreenPoint(static_cast<int>(i));
    const KYRPOINT r = clipped ? next(i) : q;
    // A point is skipped only if its successor is also left of the grid, so the segment that
    // enters at the left border is kept.
    if (clipped && q.x < m_rcGrid.left && r.x < m_rcGrid.left) continue;
    // Points with extreme coordinates are dropped, which also leaves ample room to add the drag
    // offset without overflowing int.
    if (q.x >= -kLimit && q.x <= kLimit && q.y >= -kLimit && q.y <= kLimit) out.push_back(KYRPOINT{q.x + dx, q.y + dy});
    // Tested after the point has been added, so one point beyond the right border remains and the
    // line runs out to the edge.
    if (clipped && q.x > m_rcGrid.right && r.x > m_rcGrid.right) break;
  }
  return out;
}

void CCurveCtrlModel::OnRButtonDown(int flags, KYRPOINT p) {
  (void)flags;
  if (m_nGraphType == GRAPH_CIRCLE || IsRandom(m_nGraphType) || m_nGraphType == GRAPH_TORQUE) {
    if (m_pNotify) m_pNotify->Invalidate();
    return;
  }
  int point;
  // Unlike the left click this accepts hits outside the grid, so name labels placed there respond
  // as well.
  const int hit = HitCurve(p, false, point);
  if (hit >= 0) {
    // HitCurve passes over null slots, so the pointer is valid here. A hidden curve does not
    // become current, though the grid lines are still recalculated.
    if (GetCurveAt(hit)->m_bVisible) SelectCurrentCurve(hit);
    CalcGridLines();
    if (m_bShowScaleTag) CalcTagsAndLabels();
  }
  if (m_pNotify) m_pNotify->Invalidate();
}

// In a time graph a double click inside the selected area enlarges it. In FFT and torque graphs it
// switches the search point and the point tip on or off together, placing the search point at the
// cursor when switching on.
void CCurveCtrlModel::OnLButtonDblClk(int flags, KYRPOINT p) {
  (void)flags;
  if (m_nGraphType == GRAPH_TIME && IsAeraSelected() && p.x >= m_rcArea.left && p.x <= m_rcArea.right &&
      p.y >= m_rcArea.top && p.y <= m_rcArea.bottom) {
    OnAreaEnlarge();
  }
  if ((m_nGraphType == GRAPH_FFT || m_nGraphType == GRAPH_TORQUE) && InGrid(p) && !IsAllCurveHide()) {
    if (!m_bShowSearchPoint) {
      m_bShowSearchPoint = m_bShowPointTip = 1;
      PlaceSearchPoint(p, 2, 0);
    } else {
      m_bShowSearchPoint = m_bShowPointTip = 0;
    }
    if (m_pNotify) {
      m_pNotify->Invalidate();
      m_pNotify->UpdateCurveInfo();
    }
  }
}

// Arbitrary-path press and release: radius box, pan, zoom box, auxiliary
// lines and the measurement placement.
void CCurveCtrlModel::RandomPress(KYRPOINT p) {
  // A press outside the grid starts nothing, so the ready states stay armed for the next press.
  if (GetCurveCount() == 0 || !InGrid(p)) return;
  if (m_nRadiusState != 0) {
    m_ptDragStart = m_ptDragCur = p;
    // State 2 means the radius box is being pulled: OnMouseMove draws its band and RandomRelease
    // finishes it.
    m_nRadiusState = 2;
  }
  if (m_nCurveConvert == CURVE_MOVE_READY) {
    m_ptDragStart = m_ptDragCur = p;
    SetCursorById(CURSOR_PANNING);
    m_nCurveConvert = CURVE_MOVING;
  } else if (m_nCurveConvert == CURVE_AREA_ZOOM_READY) {
    m_ptDragStart = m_ptDragCur = p;
    SetCursorById(CURSOR_CROSS);
    m_nCurveConvert = CURVE_AREA_ZOOMING;
  }
  // Auxiliary lines get the press only when no measurement, pan, zoom or radius mode is on;
  // RandomRelease repeats the same condition so that press and release match.
  if (m_nMeasureState == MEASURE_OFF && m_nCurveConvert == CURVE_NONE && m_nRadiusState == 0) AuxLinePress(p);
}

void CCurveCtrlModel::RandomRelease(KYRPOINT p) {
  if (m_nCurveConvert == CURVE_MOVING) {
    // The offset must be read before the drag start is reset on the next line. Afterwards the mode
    // returns to ready rather than to none, so the user can pan again at once; zooming below works
    // the same way.
    ShiftCurvesByPixels(p.x - m_ptDragStart.x, p.y - m_ptDragStart.y);
    m_ptDragStart = m_ptDragCur = KYRPOINT{-1, -1};
    m_nCurveConvert = CURVE_MOVE_READY;
    SetCursorById(CURSOR_PAN_READY);
    Rebuild();
    if (m_pNotify) m_pNotify->CurveOperate(CURVE_MOVE_READY);
  } else if (m_nCurveConvert == CURVE_AREA_ZOOMING) {
    ZoomToPixelRect(m_ptDragStart.x, m_ptDragStart.y, p.x, p.y);
    m_ptDragStart = m_ptDragCur = KYRPOINT{-1, -1};
    m_nCurveConvert = CURVE_AREA_ZOOM_READY;
    Rebuild();
    if (m_pNotify) m_pNotify->CurveOperate(CURVE_AREA_ZOOM_READY);
  }
  if (m_nRadiusState == 2) RadiusRelease(p);
  if (m_nMeasureState == MEASURE_OFF && m_nCurveConvert == CURVE_NONE && m_nRadiusState == 0) AuxLineRelease(p);
  // Measurement points are placed on the release, and only if it happens inside the grid.
  if (m_nMeasureState != MEASURE_OFF && InGrid(p)) PlaceMeasurePoint(p);
}

// With zoom armed the press starts a zoom box, otherwise it moves the search point.
void CCurveCtrlModel::TorquePress(KYRPOINT p) {
  if (GetCurveCount() == 0 || !InGrid(p)) return;
  if (m_nCurveConvert == CURVE_AREA_ZOOM_READY) {
    m_ptDragStart = m_ptDragCur = p;
    SetCursorById(CURSOR_CROSS);
    m_nCurveConvert = CURVE_AREA_ZOOMING;
  } else {
    PlaceSearchPoint(p, 2, 0);
  }
}

void CCurveCtrlModel::TorqueRelease(KYRPOINT p) {
  if (m_nCurveConvert == CURVE_AREA_ZOOMING) {
    // The corners go in as pressed and released, unsorted, and must be read before the drag start
    // is cleared.
    ZoomToPixelRect(m_ptDragStart.x, m_ptDragStart.y, p.x, p.y);
    m_ptDragStart = m_ptDragCur = KYRPOINT{-1, -1};
    m_nCurveConvert = CURVE_AREA_ZOOM_READY;
    Rebuild();
  }
  if (InGrid(p) && m_bShowSearchPoint && m_pNotify) m_pNotify->UpdateCurveInfo();
}

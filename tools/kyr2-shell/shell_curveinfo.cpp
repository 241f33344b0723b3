/*
 * Sets the curve model of the first graph window as a user's cursors would leave it, then prints
 * what the container's information tables hold. Options are parsed first into a CurveInfoSteps,
 * where an absent option leaves its step empty and so skipped. Area, measured points and search
 * point are written to the model before 0x500 is posted. The row press follows that message as
 * real mouse events on the grid widget. Events are run after the message and again after the
 * press, so the tables are read in their final state.
 */
#include "shell_curveinfo.h"

#include "shell_container.h"

#include "Curve.h"
#include "CurveCtrl.h"
#include "GridModel.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "platform/message_router.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace kyrshell {

namespace {

std::string Escaped(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

// Needs the first graph window and its curve control; without either, the area, measure and search
// steps are silently dropped and the tables are printed as they stand.
void ApplySteps(CKYR2ViewLogicGraphContainerDlg& container, const CurveInfoSteps& steps) {
  if (container.GraphDlgs().empty() || !container.GraphDlgs()[0]->GetCurveCtrl()) return;
  CCurveCtrlModel& model = container.GraphDlgs()[0]->GetCurveCtrl()->Model();
  if (steps.area) {
    model.StartAreaSelect(1, 0);
    model.m_nAreaState = 3;
    model.m_nAreaStart = steps.area->first;
    model.m_nAreaEnd = steps.area->second;
    // The model keeps the limits as typed, while each curve gets its own clamped copy, because
    // curves may differ in length. With 10,500 a curve of 200 points gets 10 and 199. An empty
    // curve has last = -1; raising it to 0 keeps the bounds of std::clamp in order, which it
    // requires.
    for (auto& curve : model.m_CurveArray) {
      if (!curve) continue;
      const int last = curve->m_XArray.GetSize() - 1;
      curve->m_nAreaStart = std::clamp(steps.area->first, 0, std::max(last, 0));
      curve->m_nAreaEnd = std::clamp(steps.area->second, 0, std::max(last, 0));
    }
    model.CalcAreaRect();
  }
  if (steps.measure) {
    const int curve = model.m_nCurCurve;
    const CCurve* c = model.GetCurveAt(curve);
    // Builds a measured point on the current curve only. The index is held inside the curve, so
    // 900 on a curve of 300 points measures point 299; without a current curve the index and both
    // values are 0.
    auto point = [&](int index) {
      const int i = c ? std::clamp(index, 0, std::max(c->m_XArray.GetSize() - 1, 0)) : 0;
      return _MEASUREPOINT{1, 0, curve, i, c ? c->GetXValue(i) : 0.0, c ? c->GetYValue(i) : 0.0};
    };
    model.m_nMeasureState = 3;
    model.m_MeasureFirst = point(steps.measure->first);
    model.m_MeasureSecond = point(steps.measure->second);
  }
  if (steps.search) {
    model.SetShowSearchPoint(1);
    model.MoveSearchPoint(*steps.search, 1);
  }
  // One update after all the steps, so the control is refreshed with them together.
  container.GraphDlgs()[0]->UpdateCurveCtrl();
}

// Handling one event can queue another, so a single round may not be enough; the fixed count keeps
// the wait bounded.
void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A left press in the middle of a row of the clickable table.
void PressRow(CKYR2ViewLogicGraphContainerDlg& container, int row) {
  // The table number counts from 1 and 0 means no such table, while InfoGridWidget counts from 0,
  // hence the minus one.
  const int table = container.Logic().GetCurveInfoSelectTable();
  QWidget* grid = table > 0 ? container.InfoGridWidget(table - 1) : nullptr;
  if (!grid) {
    std::fprintf(stderr, "kyr2-shell: this graph has no table whose blocks can be pressed\n");
    return;
  }
  // Rows are taken as 14 pixels high, so 7 more reaches the middle: row 3 is pressed at y = 49.
  const QPointF local(20, row * 14 + 7);
  QMouseEvent press(QEvent::MouseButtonPress, local, grid->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &press);
  // In a release event the button that changed is the left one, but the set of buttons still held
  // is already empty.
  QMouseEvent release(QEvent::MouseButtonRelease, local, grid->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &release);
}

}  // namespace

// Stops at the first wrong option, so after an error steps may be partly filled and should not be
// used. Without --size, width and height keep the caller's values.
std::optional<std::string> ParseCurveInfoSteps(const std::function<std::optional<std::string>(const char*)>& value,
                                               CurveInfoSteps& steps, int& width, int& height) {
  // An absent option counts as success and leaves `out` empty; only a malformed one gives false.
  // The text is split at its first comma, so "10,20" becomes 10 and 20. The order of the two is
  // not checked. The limits passed in fit an int, so the casts lose nothing.
  auto pair = [&value](const char* name, long long low, long long high, std::optional<std::pair<int, int>>& out) {
    const std::optional<std::string> text = value(name);
    if (!text) return true;
    const std::size_t comma = text->find(',');
    if (comma == std::string::npos) return false;
    const auto a = cli::ParseInteger(text->substr(0, comma), low, high);
    const auto b = cli::ParseInteger(text->substr(comma + 1), low, high);
    if (!a || !b) return false;
    out = std::pair<int, int>{static_cast<int>(*a), static_cast<int>(*b)};
    return true;
  };
  std::optional<std::pair<int, int>> size;
  if (!pair("size", 100, 8000, size)) return "option '--size' needs W,H of 100 to 8000 pixels";
  if (size) width = size->first, height = size->second;
  if (!pair("area", 0, 0x7FFFFFFF, steps.area)) return "option '--area' needs I,J point indexes from 0";
  if (!pair("measure", 0, 0x7FFFFFFF, steps.measure)) return "option '--measure' needs I,J point indexes from 0";
  for (const char* name : {"search", "select"}) {
    const std::optional<std::string> text = value(name);
    if (!text) continue;
    const auto index = cli::ParseInteger(*text, 0, 0x7FFFFFFF);
    // The name is compared as a std::string because it is a plain character pointer; the
    // conditional yields the field itself, so the assignment goes straight into steps.
    if (!index) return std::string("option '--") + name + "' needs an index from 0";
    (std::string(name) == "search" ? steps.search : steps.select) = static_cast<int>(*index);
  }
  return std::nullopt;
}

int PrintCurveInfo(ShellContainer& graph, const CurveInfoSteps& steps) {
  CKYR2ViewLogicGraphContainerDlg* container = graph.Container();
  if (!container) return 0;
  ApplySteps(*container, steps);
  // The message is posted, not sent, so Settle has to run before the tables are read.
  platform::Post(container->GetWindowId(), 0x500, 0);
  Settle();
  if (steps.select) {
    PressRow(*container, *steps.select);
    Settle();
  }
  CGraphContainerLogic& logic = container->Logic();
  for (int t = 0; t < 3; ++t) {
    const CGridModel* grid = container->InfoGridModel(t);
    const QWidget* widget = container->InfoGridWidget(t);
    // A hidden table or one without lines is left out entirely, so the printed table numbers,
    // counted from 1, can have gaps.
    if (!grid || !widget || !widget->isVisible() || logic.TableLines(t).isEmpty()) continue;
    for (int r = 0; r < grid->GetRowCount(); ++r) {
      for (int c = 0; c < grid->GetColumnCount(); ++c) {
        const CGridCell* cell = grid->GetCell(r, c);
        // A missing cell still gets its line, with colour 0, so each printed table has all its
        // rows and columns.
        const COLORREF colour = cell ? cell->crFgClr : 0;
        std::printf("cell\t%d\t%d\t%d\t%u\t%s\n", t + 1, r, c, colour, Escaped(grid->GetItemText(r, c)).c_str());
      }
    }
    // QRect's right and bottom are the last pixels inside, so one is added to print the edge
    // beyond them: left 10 and width 100 give 10 and 110.
    const QRect g = widget->geometry();
    std::printf("rect\t%d\t%d\t%d\t%d\t%d\t%d\n", t + 1, g.left(), g.top(), g.right() + 1, g.bottom() + 1,
                grid->GetRowCount() > 0 ? grid->GetRowHeight(0) : 0);
    // The last frame row is inclusive: first row 2 with 3 rows prints 2 and 4.
    if (grid->m_nFrameRowCount > 0)
      std::printf("frame\t%d\t%d\t%d\t%u\n", t + 1, grid->m_nFrameFirstRow, grid->m_nFrameFirstRow + grid->m_nFrameRowCount - 1,
                  grid->m_crFrameColour);
  }
  if (!logic.GetRoundDivText().isEmpty()) std::printf("division\t%s\n", Escaped(logic.GetRoundDivText()).c_str());
  // Tooltips are asked for only when the third table has lines; a row with an empty tip prints
  // nothing, and rows count from 0 here.
  if (!logic.TableLines(2).isEmpty())
    for (int row = 0; row < 6; ++row) {
      const QString tip = logic.GetCircleErrToolTip(row);
      if (!tip.isEmpty()) std::printf("tooltip\t%d\t%s\n", row, Escaped(tip).c_str());
    }
  std::fflush(stdout);
  return 1;
}

}  // namespace kyrshell

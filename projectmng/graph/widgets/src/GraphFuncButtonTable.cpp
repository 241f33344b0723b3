/*
 * Supplies the fixed data behind the container's buttons: which buttons exist and when they may
 * show, where they stand for a graph type, which toggle belongs to a graph mode, and what a curve
 * change resets. The tables are compile-time constants and are reached only through the functions
 * at the end. They are joined by button id, so an id changed in one table must be changed in the
 * others. The layout uses plain graph type numbers, while the display masks use one bit per kind
 * of graph; GraphTypeBit converts between them.
 */
#include "GraphFuncButtonTable.h"

#include "CurveCtrlModel.h"

namespace graphbuttons {
namespace {

// Builds a display mask from the graph types, the axis states and two general conditions. M(kTime)
// gives kShownWhenDrawn, kNotDravik, kAllAxes and kTime together; passing false as the last
// argument, as the help row does, leaves out kNotDravik.
constexpr std::uint32_t M(std::uint32_t types, std::uint32_t axes = kAllAxes, bool dravik = true) {
  return kShownWhenDrawn | (dravik ? kNotDravik : 0) | axes | types;
}

// Ids must stay unique, since FindButton stops at the first match. The buttons are created in this
// order. The S and P rows carry a text and no bitmap, and their axis masks are opposites, which
// lets them share one place in the layout.
constexpr FuncButton kButtons[] = {
    {17077, "search position", 0, 1, Kind::Push, 17197, 17780, 17011, 0, nullptr, M(kFrequency | kFft | kView8)},
    {17062, "axis type S", 0, 1, Kind::Push, 17784, 17786, 0, 0, "S", M(kFrequency, kAxisSet | kAxis1)},
    {17783, "axis type P", 0, 1, Kind::Push, 17190, 17785, 0, 0, "P", M(kFrequency, kAxisSet | kAxisNot1)},
    {17076, "restore", 0, 0, Kind::Push, 17196, 17787, 17010, 0, nullptr, M(kTime | kPath | kFft | kView8)},
    {17080, "zoom in vertically", 0, 0, Kind::Push, 17200, 17788, 17015, 0, nullptr, M(kTime | kFft | kView8)},
    {17082, "zoom out vertically", 0, 0, Kind::Push, 17202, 17789, 17017, 0, nullptr, M(kTime | kFft | kView8)},
    {17081, "zoom out horizontally", 0, 0, Kind::Push, 17201, 17790, 17016, 0, nullptr, M(kTime | kView8)},
    {17079, "zoom in horizontally", 0, 0, Kind::Push, 17199, 17791, 17014, 0, nullptr, M(kTime | kView8)},
    {17060, "area select", 0, 1, Kind::Tool, 17189, 17792, 17004, 17012, nullptr, M(kTime)},
    {17059, "enlarge the selected area", 0, 0, Kind::Tool, 17188, 17793, 17002, 17003, nullptr, M(kTime)},
    {17078, "zoom box", 0, 1, Kind::Push, 17198, 17794, 17618, 0, nullptr, M(kPath | kView8)},
    {17605, "zoom in x1.25", 0, 1, Kind::Push, 17509, 17795, 17603, 0, nullptr, M(kPath)},
    {17606, "zoom out x0.8", 0, 1, Kind::Push, 17600, 17796, 17604, 0, nullptr, M(kPath)},
    {17622, "auxiliary line", 0, 1, Kind::Push, 17621, 17797, 17652, 0, nullptr, M(kPath)},
    {17069, "FFT area", 0, 1, Kind::Push, 17192, 17798, 17491, 0, nullptr, M(kTime | kFft)},
    {17483, "FFT show", 0, 0, Kind::Tool, 17486, 17799, 17006, 17489, nullptr, M(kTime | kFft)},
    {17485, "curve setting dialog", 1, 0, Kind::Push, 17487, 17800, 17492, 0, nullptr, M(kTime | kFft)},
    {17484, "scale setting (time)", 1, 0, Kind::Push, 17488, 17801, 17493, 0, nullptr, M(kTime)},
    {17781, "scale setting (circle)", 1, 0, Kind::Push, 17488, 17802, 17493, 0, nullptr, M(kCircle)},
    {17782, "scale setting (arbitrary path)", 1, 0, Kind::Push, 17488, 17803, 17493, 0, nullptr, M(kPath)},
    {17876, "scale setting (view 8)", 0, 0, Kind::Push, 17488, 17879, 17493, 0, nullptr, M(kView8)},
    {17075, "move", 0, 1, Kind::Push, 17195, 17804, 17009, 0, nullptr, M(kPath)},
    {17074, "measure", 0, 1, Kind::Push, 17194, 17805, 17008, 0, nullptr, M(kPath)},
    {17602, "radius measurement", 0, 1, Kind::Push, 17607, 17806, 17615, 0, nullptr, M(kPath)},
    {17066, "curve change", 0, 0, Kind::Split, 17191, 17807, 17005, 0, nullptr, M(kTime | kCircle | kPath | kView8)},
    {17616, "graph setting dialog", 1, 0, Kind::Push, 17617, 17808, 17614, 0, nullptr, M(kTime | kPath)},
    {17073, "help", 1, 0, Kind::Push, 17193, 17809, 17007, 0, nullptr, M(kTime | kFrequency | kCircle, kAllAxes, false)},
    {17655, "random curve setting dialog", 1, 0, Kind::Push, 17656, 17810, 17492, 0, nullptr, M(kCircle | kPath)},
    {17836, "overshoot", 0, 1, Kind::Push, 17838, 17839, 17516, 0, nullptr, M(kTime)},
    {17826, "time offset setting dialog", 1, 0, Kind::Push, 17827, 17828, 17829, 0, nullptr, M(kTime)},
    {17835, "load inertia", 0, 1, Kind::Push, 17832, 17833, 17834, 0, nullptr, M(kTime)},
};

// A row holds id, graph type, left anchor flag, row and column. Right-anchored buttons count
// leftwards, so column -1 stands just left of column 0. In the time graph the zoom buttons form a
// cross around restore at row 1, column 1. Types 3 and 6 need their own rows although they share
// the kPath bit, because the layout is matched by the exact type number.
constexpr LayoutRow kLayout[] = {
    // time
    {17066, 0, 1, 0, 0}, {17080, 0, 1, 0, 1}, {17060, 0, 1, 0, 2}, {17059, 0, 1, 0, 3}, {17081, 0, 1, 1, 0},
    {17076, 0, 1, 1, 1}, {17079, 0, 1, 1, 2}, {17082, 0, 1, 2, 1},
    {17073, 0, 0, 0, 0}, {17484, 0, 0, 0, -1}, {17485, 0, 0, 0, -2}, {17616, 0, 0, 0, -3}, {17483, 0, 0, 0, -4},
    {17069, 0, 0, 0, -5}, {17835, 0, 0, 0, -6}, {17836, 0, 0, 0, -7}, {17826, 0, 0, 0, -8},
    // frequency response
    {17077, 1, 1, 0, 0}, {17062, 1, 1, 0, 1}, {17783, 1, 1, 0, 1}, {17073, 1, 0, 0, 0},
    // circle
    {17066, 2, 1, 0, 0}, {17073, 2, 0, 0, 0}, {17781, 2, 0, 0, -1}, {17655, 2, 0, 0, -2},
    // arbitrary path and its compare
    {17066, 3, 1, 0, 0}, {17076, 3, 1, 0, 1}, {17078, 3, 1, 0, 2}, {17605, 3, 1, 0, 3}, {17606, 3, 1, 0, 4},
    {17074, 3, 1, 0, 5}, {17075, 3, 1, 0, 6}, {17602, 3, 1, 0, 7}, {17622, 3, 1, 0, 8},
    {17782, 3, 0, 0, 0}, {17616, 3, 0, 0, -1}, {17655, 3, 0, 0, -2},
    {17066, 6, 1, 0, 0}, {17076, 6, 1, 0, 1}, {17078, 6, 1, 0, 2}, {17605, 6, 1, 0, 3}, {17606, 6, 1, 0, 4},
    {17074, 6, 1, 0, 5}, {17075, 6, 1, 0, 6}, {17602, 6, 1, 0, 7}, {17622, 6, 1, 0, 8},
    {17782, 6, 0, 0, 0}, {17616, 6, 0, 0, -1}, {17655, 6, 0, 0, -2},
    // FFT
    {17076, 4, 1, 0, 0}, {17080, 4, 1, 0, 1}, {17082, 4, 1, 0, 2}, {17077, 4, 1, 0, 3},
    {17485, 4, 0, 0, 0}, {17483, 4, 0, 0, -1}, {17069, 4, 0, 0, -2},
    // view 8
    {17066, 8, 1, 0, 0}, {17076, 8, 1, 0, 1}, {17078, 8, 1, 0, 2}, {17080, 8, 1, 0, 3}, {17082, 8, 1, 0, 4},
    {17079, 8, 1, 0, 5}, {17081, 8, 1, 0, 6}, {17077, 8, 1, 0, 7},
    {17876, 8, 0, 0, 0},
};

// Connects a graph mode with its toggle button. InitBtnCheck leaves the buttons alone for a mode
// that has no row here.
constexpr ModeButton kModes[] = {
    {CONVERT_SEARCH_POSITION, 17077}, {CONVERT_AREA_SELECT, 17060}, {CONVERT_AREA_ZOOMIN, 17078},
    {CONVERT_ZOOMIN, 17605},          {CONVERT_ZOOMOUT, 17606},     {CONVERT_MOVE, 17075},
    {CONVERT_MEASURE, 17074},         {CONVERT_RADIUS_MEASURE, 17602}, {CONVERT_AUXILIARY_LINE, 17622},
};

// Lists the modes that a curve change ends, by curve change type. For type 1 that is area select
// alone; for type 2 it is area select, measure, radius measure and the auxiliary line.
constexpr CurveChangeRow kCurveChange[] = {
    {CONVERT_MEASURE, 0, 17074, 1},        {CONVERT_AREA_ZOOMIN, 0, 17078, 1}, {CONVERT_MOVE, 0, 17075, 1},
    {CONVERT_AREA_SELECT, 1, 17060, 1},    {CONVERT_AREA_SELECT, 2, 17060, 1}, {CONVERT_MEASURE, 2, 17074, 1},
    {CONVERT_RADIUS_MEASURE, 2, 17602, 1}, {CONVERT_AUXILIARY_LINE, 2, 17622, 1},
};

}  // namespace

// The spans and the pointers from FindButton refer to static arrays, so they stay valid for the
// whole run and own nothing.
std::span<const FuncButton> Buttons() { return kButtons; }
std::span<const LayoutRow> Layout() { return kLayout; }
std::span<const ModeButton> ModeButtons() { return kModes; }
std::span<const CurveChangeRow> CurveChangeRows() { return kCurveChange; }

// Gives null for an id without a row.
const FuncButton* FindButton(unsigned int id) {
  for (const FuncButton& b : kButtons) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

// Turns a graph type number into its mask bit. Types 3 and 6 give the same bit, and a number
// without a case, such as 5 or 9, gives 0, which matches no graph type bit.
std::uint32_t GraphTypeBit(int graphType) {
  switch (graphType) {
    case 0: return kTime;
    case 1: return kFrequency;
    case 2: return kCircle;
    case 3: case 6: return kPath;
    case 4: return kFft;
    case 8: return kView8;
    default: return 0;
  }
}

}  // namespace graphbuttons

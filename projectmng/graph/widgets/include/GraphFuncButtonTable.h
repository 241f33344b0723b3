#pragma once
// The graph container's function buttons as tables: one row per button
// (id, role, enable column, toggle, the graph types it is shown for, both
// tooltips, bitmaps, condition mask) and the layout rows (control, graph
// type, anchor, row, column).

#include <cstdint>
#include <span>

namespace graphbuttons {

// Graph-type bits of the condition word.
inline constexpr std::uint32_t kTime = 0x1, kCircle = 0x2, kFrequency = 0x4, kPath = 0x8, kFft = 0x10, kView8 = 0x20;
inline constexpr std::uint32_t kShownWhenDrawn = 0x200;
inline constexpr std::uint32_t kNotDravik = 0x1000;
inline constexpr std::uint32_t kAxisNone = 0x10000, kAxisSet = 0x20000, kAxis1 = 0x100000, kAxisNot1 = 0x200000;
inline constexpr std::uint32_t kAllAxes = kAxisNone | kAxisSet | kAxis1 | kAxisNot1;

enum class Kind { Push, Tool, Split };

struct FuncButton {
  unsigned int id;
  const char* role;
  int enable;  // read by the button-enable update
  int toggle;  // a check-style button kept exclusive by InitBtnCheck
  Kind kind;
  unsigned int tip, tip2;
  unsigned int bitmap, bitmap2;  // 0: none
  const char* text;              // a text in place of a bitmap
  std::uint32_t mask;            // the condition bits the button is shown under
};

std::span<const FuncButton> Buttons();
const FuncButton* FindButton(unsigned int id);

struct LayoutRow {
  unsigned int id;
  int graphType;
  int leftAnchor;  // 1 left, 0 right
  int row, column;
};
std::span<const LayoutRow> Layout();

// The condition word's graph-type bit of a graph type (0 for none).
std::uint32_t GraphTypeBit(int graphType);
// A button is shown under a condition word when every bit of it is in its mask.
inline bool ShownUnder(const FuncButton& b, std::uint32_t condition) { return (condition & ~b.mask) == 0; }

// The mode buttons of InitBtnCheck: CONVERT mode and button.
struct ModeButton {
  int mode;
  unsigned int id;
};
std::span<const ModeButton> ModeButtons();

// The rows of InitCurveChangeOperate: mode, curve-change type, control, uncheck.
struct CurveChangeRow {
  int mode;
  int curveType;
  unsigned int id;
  int uncheck;
};
std::span<const CurveChangeRow> CurveChangeRows();

}  // namespace graphbuttons

#pragma once
// The project tree's vocabulary: function kinds and their texts, the tree
// images, the commands of the pane and the packed item data exchanged with
// other parts.

#include "KYR2ViewOneTimeAdjustData.h"

#include <cstdint>
#include <optional>

namespace navigator {

// The function kinds are the data node's (NODEKIND_*, NodeFunctionKind).

struct FunctionKindRow {
  int kind;
  unsigned int textId;
};

// The pane's table of {kind, text string}, ended by a row -1.
inline constexpr FunctionKindRow kFunctionKinds[] = {
    {NODEKIND_NC_BASIC_INFO, 17295}, {NODEKIND_ALL_PRM, 17298}, {NODEKIND_FREQUENCY_RESPONSE, 17260},
    {NODEKIND_TIME, 14126},          {NODEKIND_CIRCLE, 17233},  {NODEKIND_TAP, 14124},
    {NODEKIND_RANDOM_PATH, 17210},   {-1, 0}};

// The text string of a kind; 0 for a kind outside the table.
constexpr unsigned int FunctionKindTextId(int kind) {
  for (const FunctionKindRow& row : kFunctionKinds) {
    if (row.kind == kind && row.kind != -1) return row.textId;
  }
  return 0;
}

constexpr bool IsComparableKind(int kind) { return kind >= NODEKIND_TIME && kind <= NODEKIND_RANDOM_PATH; }

// Images of bitmap 17001, 16 pixels each.
inline constexpr int kImageProject = 0;
inline constexpr int kImageFunction = 1;
inline constexpr int kImageData = 2;
inline constexpr int kImageUnchecked = 3;
inline constexpr int kImageChecked = 4;
inline constexpr int kImageCompareNode = 5;
inline constexpr int kImageCount = 6;
inline constexpr unsigned int kTreeBitmap = 17001;
inline constexpr std::uint32_t kTreeBitmapMask = 0xFF00FF;

// The node type whose nodes show image 5 in compare mode.
inline constexpr int kNodeTypeLmc = 102;

// Commands of the pane's menus and toolbar.
inline constexpr unsigned int ID_NODE_RENAME = 17058;
inline constexpr unsigned int ID_EDIT_CLEAR = 57632;
inline constexpr unsigned int ID_MULTI_NODE_DELETE = 19005;
inline constexpr unsigned int ID_NOTEPAD_OPEN_ALLPRM = 17124;
inline constexpr unsigned int ID_VRZ2_OPEN_ALLPRM = 17123;
inline constexpr unsigned int ID_CLOSE_PROJECT = 32972;
inline constexpr unsigned int ID_PROJECT_SAVE_AS = 32973;
inline constexpr unsigned int ID_DATA_IMPORT = 14157;
inline constexpr unsigned int ID_EXPORT_ALL_PARAM = 32975;
inline constexpr unsigned int ID_EXPORT_PROGRAM = 17512;
inline constexpr unsigned int ID_EXPORT_SAMPLING_CSV = 17515;
inline constexpr unsigned int ID_SHOW_ATTRIBUTE = 17513;
inline constexpr unsigned int ID_ADD_COMPARE = 17511;
inline constexpr unsigned int ID_DEL_FROM_COMPARE = 17514;
inline constexpr unsigned int ID_GRAPH_ANNEX = 19007;
inline constexpr unsigned int ID_SORT_TEXT_UP = 17099;
inline constexpr unsigned int ID_SORT_TEXT_DOWN = 17100;
inline constexpr unsigned int ID_SORT_TIME_UP = 17101;
inline constexpr unsigned int ID_SORT_TIME_DOWN = 17102;
inline constexpr unsigned int ID_MULTI_SELECT = 19001;
// The main frame's commands the pane forwards.
inline constexpr unsigned int ID_PROJECT_CLOSE = 14053;
inline constexpr unsigned int ID_PROJECT_SAVEAS = 14062;

// Resources of the pane.
inline constexpr unsigned int kToolBarResource = 17125;
inline constexpr unsigned int kMenuAllPrmNode = 17126;
inline constexpr unsigned int kMenuDataNode = 17127;
inline constexpr unsigned int kMenuProjectNode = 17654;

// Highest data ID a tree item can take (16 bits where ids are exchanged).
inline constexpr int kMaxDataId = 65535;

// NODE_ITEM_DATA: project ID in bits 24-31, function kind in bits 16-23,
// data ID in bits 0-15. Items keep the three IDs apart; this packed value is
// made only where it is exchanged (compare map, listings), and only for IDs
// that fit their bits.
constexpr std::optional<std::uint32_t> NODE_ITEM_DATA(int projectId, int kind, int dataId) {
  if (projectId < 0 || projectId > 0xFF || kind < 0 || kind > 0xFF || dataId < 0 || dataId > kMaxDataId)
    return std::nullopt;
  return static_cast<std::uint32_t>(projectId) << 24 | static_cast<std::uint32_t>(kind) << 16 |
         static_cast<std::uint32_t>(dataId);
}

}  // namespace navigator

#pragma once
// The main frame's messages that the project tree sends, as typed senders
// over the frame's numbers (MainFrameMessages.h), in the same form as the
// senders there. Each sends to the main window and waits for its answer;
// without a main window each gives its "no answer" value (0, or as said).

#include "MainFrameMessages.h"

#include <platform/message_router.h>

#include <QString>

#include <cstdint>

namespace navigator::frame {

// The frame's command message: wParam the command ID.
inline constexpr std::uint32_t WM_COMMAND = 0x111;

using mainframe::Arg;
using mainframe::LArg;

inline std::intptr_t SendNode(std::uint32_t number, const _stNodeMsg& node, std::intptr_t lParam = 0) {
  return platform::SendToMainWindow(number, Arg(&node), lParam);
}

inline bool IsCompareMode() { return platform::SendToMainWindow(WM_IS_COMPARE_MODE) != 0; }
inline bool IsGraphDrawing() { return platform::SendToMainWindow(WM_IS_GRAPH_DRAWING) != 0; }
inline bool IsDravikProject() { return platform::SendToMainWindow(WM_IS_DRAVIK_PROJECT) == 1; }

inline int OpenNodeData(const _stNodeMsg& node) { return static_cast<int>(SendNode(WM_OPEN_NODE_DATA, node)); }
inline int OpenNodeWindow(const _stNodeMsg& node) { return static_cast<int>(SendNode(WM_OPEN_NODE_WINDOW, node)); }
inline int CloseNodeWindow(const _stNodeMsg& node) { return static_cast<int>(SendNode(WM_CLOSE_NODE_WINDOW, node)); }
inline int DeleteNodeData(const _stNodeMsg& node) { return static_cast<int>(SendNode(WM_DELETE_NODE_DATA, node)); }

// 0 fits, 1 full, -1 not found.
inline int IsCompareFull(const _stNodeMsg& node) { return static_cast<int>(SendNode(WM_IS_COMPARE_FULL, node)); }
// 1 one node in the compare data of its kind, 0 another count, -1 not found.
inline int IsSingleCompareNode(const _stNodeMsg& node) {
  return static_cast<int>(SendNode(WM_IS_SINGLE_COMPARE_NODE, node));
}
inline int AddToCompareByKind(const _stNodeMsg& node) {
  return static_cast<int>(SendNode(WM_ADD_TO_COMPARE_BY_KIND, node));
}
inline int RemoveFromCompareByKind(const _stNodeMsg& node) {
  return static_cast<int>(SendNode(WM_REMOVE_FROM_COMPARE_BY_KIND, node));
}
inline int AddToCompare(const _stNodeMsg& node) { return static_cast<int>(SendNode(WM_ADD_TO_COMPARE, node)); }
inline int RemoveFromCompare(const _stNodeMsg& node) {
  return static_cast<int>(SendNode(WM_REMOVE_FROM_COMPARE, node));
}
inline int IsNodeComparing(const _stNodeMsg& node) {
  return static_cast<int>(SendNode(WM_IS_NODE_COMPARING, node));
}
inline int IsWindowLimit(const _stNodeMsg& node) { return static_cast<int>(SendNode(WM_IS_WINDOW_LIMIT, node)); }

inline int GraphAnnex(const _stNodeMsg& first, const _stNodeMsg& second) {
  return static_cast<int>(SendNode(WM_GRAPH_ANNEX, first, LArg(&second)));
}

// The ALL.PRM node's record; false when the frame found none.
inline bool GetAllPrmData(const _stNodeMsg& node, _stAllPRM& record) {
  return SendNode(WM_GET_ALLPRM_DATA, node, LArg(&record)) != 0;
}

inline int DataImport() { return static_cast<int>(platform::SendToMainWindow(WM_DATA_IMPORT)); }
inline void Command(unsigned int id) { platform::SendToMainWindow(WM_COMMAND, id, 0); }

inline void PostRelayout() { platform::PostToMainWindow(WM_RELAYOUT); }
inline bool PostActiveWindowChanged() { return platform::PostToMainWindow(WM_ACTIVE_WINDOW_CHANGED); }

}  // namespace navigator::frame

#pragma once
// The main frame's window-message protocol: the one table of its numbers,
// the records its messages carry, and typed senders over the numbers so
// that no caller builds or casts wParam and lParam itself.
//
// Every message goes through the window-message router to the one
// process-wide main window. A message is synchronous (Send) unless the
// table marks it posted; a posted message carries values only. Without a
// main window every Send gives 0 and the typed senders give their "no
// answer" value.
//
// Texts are UTF-16. A reply buffer is a caller-owned array of
// kReplyBufferChars char16_t units; the frame writes at most
// kReplyBufferChars - 1 units and a zero.

#include "NcSysRecords.h"

#include <platform/message_router.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The messages the main frame answers, by number.
inline constexpr std::uint32_t WM_DROPFILES_OPEN = 0x432;
inline constexpr std::uint32_t WM_GET_FRAME_CLIENT_WND = 0x433;
inline constexpr std::uint32_t WM_ADD_RECENT_FILE = 0x434;
inline constexpr std::uint32_t WM_SHOW_NODE_GRAPH = 0x436;
inline constexpr std::uint32_t WM_DEFERRED_CLOSE = 0x437;
// wParam is the data node whose time curve settings were rebuilt from
// engine information; the frame updates what it shows of them.
inline constexpr std::uint32_t WM_MODIFY_TIME_CURVE_SETTING = 0x439;
// wParam is the address of two 32-bit values (input unit, display unit)
// preset to -1; the frame writes its units into them and returns 1, or
// returns 0 and writes nothing.
inline constexpr std::uint32_t WM_GET_UNIT_INFO = 0x43A;
inline constexpr std::uint32_t WM_NEW_PROJECT = 0x464;
inline constexpr std::uint32_t WM_OPEN_PROJECT = 0x465;
inline constexpr std::uint32_t WM_NOP_466 = 0x466;
inline constexpr std::uint32_t WM_CLOSE_PROJECT = 0x467;
inline constexpr std::uint32_t WM_OPEN_PROJECT_FILE = 0x469;
inline constexpr std::uint32_t WM_SAVE_PROJECT = 0x46A;
inline constexpr std::uint32_t WM_SAVE_ALL_PROJECTS = 0x46B;
inline constexpr std::uint32_t WM_DATA_IMPORT = 0x46C;
inline constexpr std::uint32_t WM_OPEN_NODE_WINDOW = 0x496;
inline constexpr std::uint32_t WM_CLOSE_GRAPH_WINDOW = 0x497;
inline constexpr std::uint32_t WM_CLOSE_NODE_WINDOW = 0x498;
inline constexpr std::uint32_t WM_RESET_MDI_TABS = 0x499;
inline constexpr std::uint32_t WM_ADD_TO_COMPARE = 0x49D;
inline constexpr std::uint32_t WM_REMOVE_FROM_COMPARE = 0x49E;
inline constexpr std::uint32_t WM_IS_NODE_COMPARING = 0x49F;
inline constexpr std::uint32_t WM_COPY_GRAPH_IMAGE = 0x4A0;
inline constexpr std::uint32_t WM_IS_COMPARE_MODE = 0x4A1;
inline constexpr std::uint32_t WM_ADD_TO_COMPARE_BY_KIND = 0x4A2;
inline constexpr std::uint32_t WM_REMOVE_FROM_COMPARE_BY_KIND = 0x4A3;
inline constexpr std::uint32_t WM_IS_COMPARE_FULL = 0x4A4;
inline constexpr std::uint32_t WM_IS_COMPARE_WINDOW_OPEN = 0x4A5;
inline constexpr std::uint32_t WM_IS_SINGLE_COMPARE_NODE = 0x4A6;
inline constexpr std::uint32_t WM_IS_GRAPH_DRAWING = 0x4A7;
inline constexpr std::uint32_t WM_GET_NODE_TYPE = 0x4A8;
inline constexpr std::uint32_t WM_ADD_DATA_NODE = 0x4D2;
inline constexpr std::uint32_t WM_NOP_4D5 = 0x4D5;
inline constexpr std::uint32_t WM_SHOW_PARAM_PANE = 0x4DA;
inline constexpr std::uint32_t WM_OPEN_NODE_DATA = 0x4DC;
inline constexpr std::uint32_t WM_MAKE_NODE_NAME = 0x4E5;
inline constexpr std::uint32_t WM_MARK_COMPARED_NODE = 0x4E7;
inline constexpr std::uint32_t WM_REFRESH_ACTIVE_GRAPH = 0x500;
inline constexpr std::uint32_t WM_UPDATE_PARAM_PANE = 0x501;
inline constexpr std::uint32_t WM_FORWARD_TO_ACTIVE_GRAPH = 0x502;
inline constexpr std::uint32_t WM_DELETE_NODE_DATA = 0x503;
inline constexpr std::uint32_t WM_RELAYOUT = 0x504;
inline constexpr std::uint32_t WM_INSTANCE_HANDOVER = 0x508;
inline constexpr std::uint32_t WM_SELECT_NODE = 0x50A;
inline constexpr std::uint32_t WM_ACTIVE_WINDOW_CHANGED = 0x50B;
inline constexpr std::uint32_t WM_GET_ALLPRM_DATA = 0x50D;
inline constexpr std::uint32_t WM_DELETE_NODE = 0x50E;
inline constexpr std::uint32_t WM_BROADCAST_TO_GRAPHS = 0x50F;
inline constexpr std::uint32_t WM_CHECK_NODE_COUNT = 0x511;
inline constexpr std::uint32_t WM_RENAME_NODE = 0x517;
inline constexpr std::uint32_t WM_SHOW_WORKER_MESSAGE = 0x51A;
inline constexpr std::uint32_t WM_CLOSE_ACTIVE_CHILD = 0x51B;
// Posted by a project's NC-basic-information save worker when the save has
// finished, whatever its result; wParam kNcBasicInfoSavedBit, no value. It
// is posted, not sent, so that a thread waiting for the worker never waits
// on the main window as well.
inline constexpr std::uint32_t WM_NC_BASIC_INFO_SAVED = 0x51C;
inline constexpr std::uint32_t WM_GET_ADJUST_LEVEL = 0x520;
// wParam points to a list of two texts {section, key} (QStringList),
// lParam to a reply buffer. The frame copies the key's value and returns 1
// (1 without a configuration file, nothing copied); 0 for a null pointer
// or a list of fewer than two texts.
inline constexpr std::uint32_t WM_READ_CONFIG = 0x522;
inline constexpr std::uint32_t WM_REMOVE_CONFIG_SECTION = 0x523;
inline constexpr std::uint32_t WM_WRITE_CONFIG = 0x524;
inline constexpr std::uint32_t WM_GET_LANGUAGE_FOLDER = 0x525;
inline constexpr std::uint32_t WM_GET_SYSTEM_COUNT = 0x526;
inline constexpr std::uint32_t WM_GET_NC_TYPE = 0x527;
inline constexpr std::uint32_t WM_IS_DRAVIK_PROJECT = 0x52A;
inline constexpr std::uint32_t WM_SET_GRAPH_IDLE = 0x52B;
inline constexpr std::uint32_t WM_READ_DATABASE = 0x52C;
inline constexpr std::uint32_t WM_REMOVE_DATABASE_SECTION = 0x52D;
inline constexpr std::uint32_t WM_WRITE_DATABASE = 0x52E;
inline constexpr std::uint32_t WM_GRAPH_ANNEX = 0x52F;
inline constexpr std::uint32_t WM_IS_DEVELOPER_MODE = 0x530;
inline constexpr std::uint32_t WM_IS_WINDOW_LIMIT = 0x531;
inline constexpr std::uint32_t WM_GET_SYSTEM_MASK = 0x537;
inline constexpr std::uint32_t WM_IS_ATS_PROJECT = 0x538;
// wParam is a freshly constructed _stMeasurementCommonData; the frame
// fills it for the NC of the current project ("InSamplingCycle" and the
// high-cycle sampling flag) and returns the core interface's result.
inline constexpr std::uint32_t WM_GET_ADJUST_SAMPLING_INFO = 0x540;
inline constexpr std::uint32_t WM_GET_MAX_SAMPLING_TIME = 0x541;
inline constexpr std::uint32_t WM_SET_WINDOW_TITLE = 0x544;
inline constexpr std::uint32_t WM_REGISTER_NOTIFY = 0x546;
inline constexpr std::uint32_t WM_SET_DROPDOWN_COMBO = 0x547;
inline constexpr std::uint32_t WM_GET_THEME_COLOR = 0x551;
inline constexpr std::uint32_t WM_GET_SELECTED_PROJECT = 0x552;
inline constexpr std::uint32_t WM_ADD_IMPORTED_NODE = 0x553;
inline constexpr std::uint32_t WM_MESSAGE_BOX = 0xBD2;

// The numbers the frame sends to other windows. They are the receivers'
// own numbers (0x500 and 0x50F mean something else on the frame), so they
// live in a namespace of their own.
namespace framesent {
inline constexpr std::uint32_t WM_UPDATE_CURVE_INFO = 0x500;   // posted to graph containers
inline constexpr std::uint32_t WM_UPDATE_CURVE_NAME = 0x50F;   // posted to graph containers
inline constexpr std::uint32_t WM_GRAPH_REFRESH = 0x510;       // posted to graph containers
inline constexpr std::uint32_t WM_ADJUST_THREAD_END = 0x514;   // to the waiting dialog
inline constexpr std::uint32_t WM_RESET_GRAPH_DATA = 0x516;    // to a graph container
inline constexpr std::uint32_t WM_GET_COMPARE_PROJECT_MSG = 0x543;  // to a compare container
inline constexpr std::uint32_t WM_UPDATE_DATA_MNG = 0x545;     // to a moved node's window
inline constexpr std::uint32_t WM_UPDATE_THEME_COLOR = 0x550;  // to every graph container
}  // namespace framesent

// One row of the table: number, name, and whether senders post it.
struct MainFrameMessageInfo {
  std::uint32_t number;
  const char* name;
  bool posted;
};

// Every message the frame answers, in number order.
inline constexpr MainFrameMessageInfo kMainFrameMessages[] = {
    {WM_DROPFILES_OPEN, "WM_DROPFILES_OPEN", true},
    {WM_GET_FRAME_CLIENT_WND, "WM_GET_FRAME_CLIENT_WND", false},
    {WM_ADD_RECENT_FILE, "WM_ADD_RECENT_FILE", true},
    {WM_SHOW_NODE_GRAPH, "WM_SHOW_NODE_GRAPH", false},
    {WM_DEFERRED_CLOSE, "WM_DEFERRED_CLOSE", true},
    {WM_MODIFY_TIME_CURVE_SETTING, "WM_MODIFY_TIME_CURVE_SETTING", false},
    {WM_GET_UNIT_INFO, "WM_GET_UNIT_INFO", false},
    {WM_NEW_PROJECT, "WM_NEW_PROJECT", true},
    {WM_OPEN_PROJECT, "WM_OPEN_PROJECT", true},
    {WM_NOP_466, "WM_NOP_466", false},
    {WM_CLOSE_PROJECT, "WM_CLOSE_PROJECT", false},
    {WM_OPEN_PROJECT_FILE, "WM_OPEN_PROJECT_FILE", false},
    {WM_SAVE_PROJECT, "WM_SAVE_PROJECT", false},
    {WM_SAVE_ALL_PROJECTS, "WM_SAVE_ALL_PROJECTS", false},
    {WM_DATA_IMPORT, "WM_DATA_IMPORT", false},
    {WM_OPEN_NODE_WINDOW, "WM_OPEN_NODE_WINDOW", false},
    {WM_CLOSE_GRAPH_WINDOW, "WM_CLOSE_GRAPH_WINDOW", false},
    {WM_CLOSE_NODE_WINDOW, "WM_CLOSE_NODE_WINDOW", false},
    {WM_RESET_MDI_TABS, "WM_RESET_MDI_TABS", true},
    {WM_ADD_TO_COMPARE, "WM_ADD_TO_COMPARE", false},
    {WM_REMOVE_FROM_COMPARE, "WM_REMOVE_FROM_COMPARE", false},
    {WM_IS_NODE_COMPARING, "WM_IS_NODE_COMPARING", false},
    {WM_COPY_GRAPH_IMAGE, "WM_COPY_GRAPH_IMAGE", false},
    {WM_IS_COMPARE_MODE, "WM_IS_COMPARE_MODE", false},
    {WM_ADD_TO_COMPARE_BY_KIND, "WM_ADD_TO_COMPARE_BY_KIND", false},
    {WM_REMOVE_FROM_COMPARE_BY_KIND, "WM_REMOVE_FROM_COMPARE_BY_KIND", false},
    {WM_IS_COMPARE_FULL, "WM_IS_COMPARE_FULL", false},
    {WM_IS_COMPARE_WINDOW_OPEN, "WM_IS_COMPARE_WINDOW_OPEN", false},
    {WM_IS_SINGLE_COMPARE_NODE, "WM_IS_SINGLE_COMPARE_NODE", false},
    {WM_IS_GRAPH_DRAWING, "WM_IS_GRAPH_DRAWING", false},
    {WM_GET_NODE_TYPE, "WM_GET_NODE_TYPE", false},
    {WM_ADD_DATA_NODE, "WM_ADD_DATA_NODE", false},
    {WM_NOP_4D5, "WM_NOP_4D5", false},
    {WM_SHOW_PARAM_PANE, "WM_SHOW_PARAM_PANE", false},
    {WM_OPEN_NODE_DATA, "WM_OPEN_NODE_DATA", false},
    {WM_MAKE_NODE_NAME, "WM_MAKE_NODE_NAME", false},
    {WM_MARK_COMPARED_NODE, "WM_MARK_COMPARED_NODE", false},
    {WM_REFRESH_ACTIVE_GRAPH, "WM_REFRESH_ACTIVE_GRAPH", false},
    {WM_UPDATE_PARAM_PANE, "WM_UPDATE_PARAM_PANE", false},
    {WM_FORWARD_TO_ACTIVE_GRAPH, "WM_FORWARD_TO_ACTIVE_GRAPH", false},
    {WM_DELETE_NODE_DATA, "WM_DELETE_NODE_DATA", false},
    {WM_RELAYOUT, "WM_RELAYOUT", true},
    {WM_INSTANCE_HANDOVER, "WM_INSTANCE_HANDOVER", true},
    {WM_SELECT_NODE, "WM_SELECT_NODE", false},
    {WM_ACTIVE_WINDOW_CHANGED, "WM_ACTIVE_WINDOW_CHANGED", true},
    {WM_GET_ALLPRM_DATA, "WM_GET_ALLPRM_DATA", false},
    {WM_DELETE_NODE, "WM_DELETE_NODE", false},
    {WM_BROADCAST_TO_GRAPHS, "WM_BROADCAST_TO_GRAPHS", false},
    {WM_CHECK_NODE_COUNT, "WM_CHECK_NODE_COUNT", false},
    {WM_RENAME_NODE, "WM_RENAME_NODE", false},
    {WM_SHOW_WORKER_MESSAGE, "WM_SHOW_WORKER_MESSAGE", false},
    {WM_CLOSE_ACTIVE_CHILD, "WM_CLOSE_ACTIVE_CHILD", true},
    {WM_NC_BASIC_INFO_SAVED, "WM_NC_BASIC_INFO_SAVED", true},
    {WM_GET_ADJUST_LEVEL, "WM_GET_ADJUST_LEVEL", false},
    {WM_READ_CONFIG, "WM_READ_CONFIG", false},
    {WM_REMOVE_CONFIG_SECTION, "WM_REMOVE_CONFIG_SECTION", false},
    {WM_WRITE_CONFIG, "WM_WRITE_CONFIG", false},
    {WM_GET_LANGUAGE_FOLDER, "WM_GET_LANGUAGE_FOLDER", false},
    {WM_GET_SYSTEM_COUNT, "WM_GET_SYSTEM_COUNT", false},
    {WM_GET_NC_TYPE, "WM_GET_NC_TYPE", false},
    {WM_IS_DRAVIK_PROJECT, "WM_IS_DRAVIK_PROJECT", false},
    {WM_SET_GRAPH_IDLE, "WM_SET_GRAPH_IDLE", false},
    {WM_READ_DATABASE, "WM_READ_DATABASE", false},
    {WM_REMOVE_DATABASE_SECTION, "WM_REMOVE_DATABASE_SECTION", false},
    {WM_WRITE_DATABASE, "WM_WRITE_DATABASE", false},
    {WM_GRAPH_ANNEX, "WM_GRAPH_ANNEX", false},
    {WM_IS_DEVELOPER_MODE, "WM_IS_DEVELOPER_MODE", false},
    {WM_IS_WINDOW_LIMIT, "WM_IS_WINDOW_LIMIT", false},
    {WM_GET_SYSTEM_MASK, "WM_GET_SYSTEM_MASK", false},
    {WM_IS_ATS_PROJECT, "WM_IS_ATS_PROJECT", false},
    {WM_GET_ADJUST_SAMPLING_INFO, "WM_GET_ADJUST_SAMPLING_INFO", false},
    {WM_GET_MAX_SAMPLING_TIME, "WM_GET_MAX_SAMPLING_TIME", false},
    {WM_SET_WINDOW_TITLE, "WM_SET_WINDOW_TITLE", false},
    {WM_REGISTER_NOTIFY, "WM_REGISTER_NOTIFY", false},
    {WM_SET_DROPDOWN_COMBO, "WM_SET_DROPDOWN_COMBO", false},
    {WM_GET_THEME_COLOR, "WM_GET_THEME_COLOR", false},
    {WM_GET_SELECTED_PROJECT, "WM_GET_SELECTED_PROJECT", false},
    {WM_ADD_IMPORTED_NODE, "WM_ADD_IMPORTED_NODE", false},
    {WM_MESSAGE_BOX, "WM_MESSAGE_BOX", false},
};

// The numbers the frame sends to other windows, in number order.
inline constexpr MainFrameMessageInfo kFrameSentMessages[] = {
    {framesent::WM_UPDATE_CURVE_INFO, "WM_UPDATE_CURVE_INFO", true},
    {framesent::WM_UPDATE_CURVE_NAME, "WM_UPDATE_CURVE_NAME", true},
    {framesent::WM_GRAPH_REFRESH, "WM_GRAPH_REFRESH", true},
    {framesent::WM_ADJUST_THREAD_END, "WM_ADJUST_THREAD_END", false},
    {framesent::WM_RESET_GRAPH_DATA, "WM_RESET_GRAPH_DATA", false},
    {framesent::WM_GET_COMPARE_PROJECT_MSG, "WM_GET_COMPARE_PROJECT_MSG", false},
    {framesent::WM_UPDATE_DATA_MNG, "WM_UPDATE_DATA_MNG", false},
    {framesent::WM_UPDATE_THEME_COLOR, "WM_UPDATE_THEME_COLOR", false},
};

// The row of a frame message; null for a number the frame does not answer.
inline const MainFrameMessageInfo* FindMainFrameMessage(std::uint32_t number) {
  for (const auto& row : kMainFrameMessages) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

// Reply buffers of the protocol, in UTF-16 units.
inline constexpr int kReplyBufferChars = 260;
inline constexpr int kConfigValueChars = kReplyBufferChars;
// WM_NC_BASIC_INFO_SAVED's bit: the save worker has finished.
inline constexpr std::uintptr_t kNcBasicInfoSavedBit = 0x1000000;
// A node name holding this character after its first one is final: the
// frame removes the markers and adds neither number nor time.
inline constexpr char16_t MARKER_FINAL_NAME = 0x06;
// WM_CHECK_NODE_COUNT: a project holds fewer data nodes than this.
inline constexpr int kMaxDataNodesPerProject = 200;

// One {section, key, value} of the database messages (a QList of them).
struct _stDataFile {
  QString Section;
  QString Key;
  QString Value;
};
using DataFileList = QList<_stDataFile>;

// WM_REGISTER_NOTIFY's pair: a window and its flag (0 as the base dialog sends it).
struct _stNotifyRegister {
  std::int32_t Window = 0;
  std::int32_t Flag = 0;
};
static_assert(sizeof(_stNotifyRegister) == 8);

// WM_FORWARD_TO_ACTIVE_GRAPH's lParam: the message a graph container passes
// on (a key: WM_KEYDOWN 0x100, the Qt key and its keyboard modifiers).
struct FrameForwardedMsg {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

namespace mainframe {

// Copies `text` into a reply buffer of kReplyBufferChars units: at most
// kReplyBufferChars - 1 units, then a zero.
inline void CopyToReply(const QString& text, char16_t* buffer) {
  const qsizetype count = text.size() < kReplyBufferChars - 1 ? text.size() : kReplyBufferChars - 1;
  const char16_t* from = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < count; ++i) buffer[i] = from[i];
  buffer[count] = 0;
}

// The text of a reply buffer, read no further than its last unit.
inline QString ReplyText(const char16_t* buffer) {
  qsizetype length = 0;
  while (length < kReplyBufferChars && buffer[length] != 0) ++length;
  return QString::fromUtf16(buffer, length);
}

inline std::uintptr_t Arg(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }
inline std::intptr_t LArg(const void* pointer) { return reinterpret_cast<std::intptr_t>(pointer); }

// The typed senders. Each sends to the main window and waits for it.

// [section] key of the configuration; empty without an answer or a value.
inline QString ReadConfig(const QString& section, const QString& key) {
  const QStringList request{section, key};
  char16_t reply[kReplyBufferChars] = {};
  if (platform::SendToMainWindow(WM_READ_CONFIG, Arg(&request), LArg(reply)) == 0) return {};
  return ReplyText(reply);
}

// Writes "key=value" texts into [section] and saves; false when refused or
// the save failed.
inline bool WriteConfig(const QString& section, const QStringList& keyValues) {
  return platform::SendToMainWindow(WM_WRITE_CONFIG, Arg(&section), LArg(&keyValues)) != 0;
}

// Removes [section] and saves the configuration (the frame answers 0 always).
inline void RemoveConfigSection(const QString& section) {
  platform::SendToMainWindow(WM_REMOVE_CONFIG_SECTION, Arg(&section), 0);
}

// WM_GET_ADJUST_LEVEL: which 1 the lost-motion level, 2 the velocity-loop level.
inline int GetAdjustLevel(int which) {
  return static_cast<int>(platform::SendToMainWindow(WM_GET_ADJUST_LEVEL, static_cast<std::uintptr_t>(which), 0));
}

// "EN", "CH", "JP", "KR" or "CHT"; empty without an answer.
inline QString GetLanguageFolder() {
  QString folder;
  if (platform::SendToMainWindow(WM_GET_LANGUAGE_FOLDER, Arg(&folder), 0) == 0) return {};
  return folder;
}

inline bool IsDeveloperMode() { return platform::SendToMainWindow(WM_IS_DEVELOPER_MODE) == 1; }

// Replaces every element's value by the database's; false without an answer.
inline bool ReadDatabase(DataFileList& items) {
  return platform::SendToMainWindow(WM_READ_DATABASE, Arg(&items), 0) != 0;
}
inline bool WriteDatabase(const DataFileList& items) {
  return platform::SendToMainWindow(WM_WRITE_DATABASE, Arg(&items), 0) != 0;
}
inline bool RemoveDatabaseSection(const DataFileList& items) {
  return platform::SendToMainWindow(WM_REMOVE_DATABASE_SECTION, Arg(&items), 0) != 0;
}

// The node WM_ADD_DATA_NODE added: its data ID (-1 when the pane refused
// it) and its final name.
struct AddedNode {
  int DataID = -1;
  QString Name;
};

// Adds a data node of `kind` under the selected project; nothing when the
// frame refused (no project selected, no pane, ...).
inline std::optional<AddedNode> AddDataNode(int kind, const QString& baseName) {
  std::int32_t kindAndId = kind;
  char16_t name[kReplyBufferChars] = {};
  CopyToReply(baseName, name);
  if (platform::SendToMainWindow(WM_ADD_DATA_NODE, Arg(&kindAndId), LArg(name)) == 0) return std::nullopt;
  return AddedNode{kindAndId, ReplyText(name)};
}

// True when the project holds fewer than 200 data nodes (the frame shows
// its own message otherwise).
inline bool CheckNodeCount(int projectId) {
  return platform::SendToMainWindow(WM_CHECK_NODE_COUNT, static_cast<std::uintptr_t>(projectId), 0) == 1;
}

inline int GetSystemCount() { return static_cast<int>(platform::SendToMainWindow(WM_GET_SYSTEM_COUNT)); }

// The selected project's NC type; empty without one.
inline QString GetNcType() {
  char16_t reply[kReplyBufferChars] = {};
  if (platform::SendToMainWindow(WM_GET_NC_TYPE, 0, LArg(reply)) == 0) return {};
  return ReplyText(reply);
}

// The selected project's part-system mask; nothing without one.
inline std::optional<int> GetSystemMask() {
  std::int32_t mask = 0;
  if (platform::SendToMainWindow(WM_GET_SYSTEM_MASK, Arg(&mask), 0) == 0) return std::nullopt;
  return mask;
}

// The selected project ID; -1 without one or without a frame.
inline int GetSelectedProject() {
  return platform::MainWindow() == 0 ? -1
                                     : static_cast<int>(platform::SendToMainWindow(WM_GET_SELECTED_PROJECT));
}

inline int GetThemeColor() { return static_cast<int>(platform::SendToMainWindow(WM_GET_THEME_COLOR)); }

// 1 when the selected project was made from an engine result file (also
// when there is no project).
inline int IsAtsProject() { return static_cast<int>(platform::SendToMainWindow(WM_IS_ATS_PROJECT)); }

inline int GetNodeType(const _stNodeMsg& node) {
  return static_cast<int>(platform::SendToMainWindow(WM_GET_NODE_TYPE, Arg(&node), 0));
}

inline int SelectNode(const _stNodeMsg& node) {
  return static_cast<int>(platform::SendToMainWindow(WM_SELECT_NODE, Arg(&node), 0));
}

inline int RenameNode(const _stNodeMsg& node, const QString& name) {
  return static_cast<int>(platform::SendToMainWindow(WM_RENAME_NODE, Arg(&node), LArg(&name)));
}

inline void SetGraphIdle(int idle) {
  std::int32_t value = idle;
  platform::SendToMainWindow(WM_SET_GRAPH_IDLE, Arg(&value), 0);
}

inline bool RegisterNotify(const _stNotifyRegister& pair) {
  return platform::SendToMainWindow(WM_REGISTER_NOTIFY, Arg(&pair), 0) == 1;
}

// The frame's save of the selected project (every project during a close
// of all). noSuccessBox suppresses the "saved" box, showErrorBox the error
// box. The result is the save's (non-zero saved).
inline int SaveProject(bool noSuccessBox, bool showErrorBox) {
  std::int32_t errorBox = showErrorBox ? 1 : 0;
  return static_cast<int>(
      platform::SendToMainWindow(WM_SAVE_PROJECT, noSuccessBox ? 1 : 0, LArg(&errorBox)));
}

// A message box on the GUI thread, plain text, with a message-box style.
inline void MessageBox(const QString& text, unsigned int style) {
  platform::SendToMainWindow(WM_MESSAGE_BOX, Arg(&text), static_cast<std::intptr_t>(style));
}

// A worker's last word: the frame hides the waiting dialog, shows the text
// (none for an empty text) and ends the wait.
inline void ShowWorkerMessage(const QString& text, unsigned int style) {
  platform::SendToMainWindow(WM_SHOW_WORKER_MESSAGE, text.isEmpty() ? 0 : Arg(&text),
                             static_cast<std::intptr_t>(style));
}

}  // namespace mainframe

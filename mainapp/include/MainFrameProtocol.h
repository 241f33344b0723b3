#pragma once
// CMainFrameProtocol: the main frame's side of its window-message protocol
// (MainFrameMessages.h), without widgets. It is the process's main window
// from OnCreate (the frame's window exists) until OnDestroy or its own
// destruction; every handler runs on the thread that built it, the GUI
// thread, also for messages sent from workers (the router blocks them until
// the answer) and while that thread runs a modal loop.
//
// It holds the frame state the messages read and reaches the rest through
// the interfaces of MainFrameParts.h and the data manager; a missing part
// gives the table's value for a missing object.

#include "MainFrameMessages.h"
#include "MainFrameParts.h"

#include <platform/message_router.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CKYR2IniDataFile;
class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;
class CKYR2ViewProjectData;
class QObject;

class CMainFrameProtocol {
 public:
  // What the frame reaches; every member may be null (the part is missing).
  struct Parts {
    CKYR2ViewDataMng* dataMng = nullptr;      // the controller's data manager
    CKYR2IniDataFile* config = nullptr;       // the configuration file (only one that was found)
    CKYR2IniDataFile* database = nullptr;     // the database file
    IFrameProjectPane* pane = nullptr;
    IFrameWindows* windows = nullptr;
    IFrameProjectCommands* commands = nullptr;
    IFrameCompare* compare = nullptr;
    IFramePrompts* prompts = nullptr;
    IFrameCore* core = nullptr;
    IFrameAtsAnnex* annex = nullptr;
  };

  static constexpr platform::WindowId kWindowId = 0x4D46;

  // The configuration and database files of a data manager, each only when
  // its file was found and opened.
  static Parts FilesOf(CKYR2ViewDataMng* dataMng);

  explicit CMainFrameProtocol(const Parts& parts);
  ~CMainFrameProtocol();
  // The compare part, made after the protocol since it keeps CompareMode here.
  void SetCompare(IFrameCompare* compare) { m_parts.compare = compare; }
  // The ROZ import's annex comes after the protocol.
  void SetAtsAnnex(IFrameAtsAnnex* annex) { m_parts.annex = annex; }
  CMainFrameProtocol(const CMainFrameProtocol&) = delete;
  CMainFrameProtocol& operator=(const CMainFrameProtocol&) = delete;

  // Registers the frame as the process's main window; false when another
  // receiver holds the id.
  bool OnCreate();
  // Removes the registration: from then on every Send to the main window gives 0.
  void OnDestroy();

  // One message, on the GUI thread (the router calls it; the frame's own
  // commands may call it directly).
  std::intptr_t Handle(platform::Message& message);
  std::intptr_t Call(std::uint32_t number, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  // Adds an imported node under the selected project with a final name:
  // the new data ID, 0 when refused.
  int AddNodeWithName(const QString& name, CKYR2ViewOneTimeAdjustData* node);

  // A window went away: its notify registrations and a remembered combo box go too.
  void OnWindowDestroyed(std::int32_t window);
  // The waiting dialog WM_SHOW_WORKER_MESSAGE ends (0: none).
  void SetWaitingDialog(platform::WindowId dialog) { m_waitingDialog = dialog; }
  // The project path WM_ADD_RECENT_FILE adds.
  void SetRememberedPath(const QString& path) { m_rememberedPath = path; }

  // Frame state the messages read.
  int CloseMode = 0;  // 1 close one project, 2 close all, 3 close all and exit
  int CompareMode = 0;
  int GraphIdle = 1;
  std::int32_t PendingNcBasicInfo = 0;
  GraphWindowRecord ActiveChildRecord;
  int ThemeColor = 0;
  const std::vector<_stNotifyRegister>& NotifyList() const { return m_notifyList; }
  std::int32_t DropDownCombo() const { return m_dropDownCombo; }

 private:
  // Handlers grouped as in their sources.
  std::intptr_t ConfigMessage(const platform::Message& m);     // FrameConfigMessages.cpp
  std::intptr_t DatabaseMessage(const platform::Message& m);   // FrameConfigMessages.cpp
  std::intptr_t ProjectMessage(const platform::Message& m);    // FrameProjectMessages.cpp
  std::intptr_t NodeMessage(const platform::Message& m);       // FrameNodeMessages.cpp
  std::intptr_t WindowMessage(const platform::Message& m);     // FrameWindowMessages.cpp

  std::intptr_t OnAddDataNode(std::int32_t* kindAndId, char16_t* name);
  std::intptr_t OnMakeNodeName(const std::int32_t* kind, char16_t* name);
  std::intptr_t OnUpdateParamPane(const std::int32_t* kind, const std::int32_t* dataId);
  std::intptr_t OnRenameNode(const _stNodeMsg* node, const QString* name);
  std::intptr_t OnSaveProject(std::uintptr_t noSuccessBox, const std::int32_t* errorBox);
  std::intptr_t OnCheckNodeCount(int projectId);
  std::intptr_t OnNcBasicInfoSaved(std::uintptr_t bits);
  std::intptr_t OnForwardToActiveGraph(platform::WindowId sender, const FrameForwardedMsg* msg);

  bool HasPane() const;
  int SelectedProjectId() const;
  CKYR2ViewProjectData* Project(int projectId) const;
  CKYR2ViewProjectData* SelectedProject() const;
  const _stNcSysInfo* SelectedNcInfo() const;
  CKYR2ViewOneTimeAdjustData* Node(const _stNodeMsg& node) const;
  std::optional<GraphWindowRecord> RecordOf(const _stNodeMsg& node) const;
  bool IsCompareWindowOpen(int kind) const;
  void ShowString(unsigned int stringId, const QStringList& args, unsigned int style);
  QString FormatString(unsigned int stringId, const QStringList& args) const;
  // Saves a configuration or database file; a failure is logged.
  static bool SaveFile(CKYR2IniDataFile& file, const char* what);

  Parts m_parts;
  std::unique_ptr<QObject> m_context;
  bool m_registered = false;
  std::vector<_stNotifyRegister> m_notifyList;
  std::int32_t m_dropDownCombo = 0;
  QString m_rememberedPath;
  platform::WindowId m_waitingDialog = 0;
};

namespace mainframe {

// A command of the frame's menus sent by a pane (wParam the command ID).
inline constexpr std::uint32_t WM_FRAME_COMMAND = 0x111;

// WM_GET_ADJUST_LEVEL's reading of a level text: its digits, blanks
// skipped; -1 for any other character, no digit, or more than an int holds.
int ParseAdjustLevel(const QString& text);

// A data node's name as the frame makes it: "<base>_<NNN> (<time>)".
QString NumberedNodeName(const QString& base, int number, const QString& time);

// Replaces the "%s" of a format in order (missing arguments: empty).
QString FormatPercentS(const QString& format, const QStringList& args);

}  // namespace mainframe

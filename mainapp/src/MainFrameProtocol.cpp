/*
 * Takes the main window's messages by number and passes them on by group: configuration, database,
 * projects, nodes, and the window for the rest. A message comes in through the receiver registered
 * between OnCreate and OnDestroy, or through Call, which needs no registration; both ways end in
 * Handle. The lookup helpers go through m_parts, where a part may be null, and then answer with
 * null, -1, false or an empty value.
 */
#include "MainFrameProtocol.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "ZWDebugger.h"

#include <QObject>

// A data file that is missing or not opened becomes null here, so later code has to test only the
// pointer. Without a data manager the other parts stay at their defaults.
CMainFrameProtocol::Parts CMainFrameProtocol::FilesOf(CKYR2ViewDataMng* dataMng) {
  Parts parts;
  parts.dataMng = dataMng;
  if (!dataMng) return parts;
  auto opened = [](CKYR2IniDataFile* file) { return file && file->IsOpened() ? file : nullptr; };
  parts.config = opened(dataMng->GetIniDataFile());
  parts.database = opened(dataMng->GetDataBaseFile());
  return parts;
}

CMainFrameProtocol::CMainFrameProtocol(const Parts& parts)
    : m_parts(parts), m_context(std::make_unique<QObject>()) {
  if (m_parts.config) {
    // [COMMON] THEME_COLOR; anything but 0 or 1 reads as 0.
    const int theme = datamng::DecimalValue(m_parts.config->GetValue(QStringLiteral("COMMON"),
                                                                     QStringLiteral("THEME_COLOR")));
    ThemeColor = theme == 1 ? 1 : 0;
  }
}

CMainFrameProtocol::~CMainFrameProtocol() { OnDestroy(); }

bool CMainFrameProtocol::OnCreate() {
  if (m_registered) return true;
  // The receiver captures this, so it must be unregistered before the object goes; the destructor
  // sees to that. When registering fails, m_registered stays false and OnCreate can be called
  // again.
  if (!platform::RegisterReceiver(kWindowId, m_context.get(),
                                  [this](platform::Message& m) { return Handle(m); })) {
    return false;
  }
  m_registered = true;
  platform::SetMainWindow(kWindowId);
  return true;
}

void CMainFrameProtocol::OnDestroy() {
  if (!m_registered) return;
  // The main window is cleared only while it is still this one, and before the receiver goes, so
  // that it does not name a window without a receiver.
  if (platform::MainWindow() == kWindowId) platform::ClearMainWindow();
  platform::UnregisterReceiver(kWindowId);  // releases waiting senders with 0
  m_registered = false;
}

// Runs the handler directly on the caller's thread, without the platform's delivery, and returns
// its result. Code on a worker thread has to use platform::Send to reach the window's thread.
std::intptr_t CMainFrameProtocol::Call(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
  platform::Message message;
  message.number = number;
  message.wParam = wParam;
  message.lParam = lParam;
  return Handle(message);
}

std::intptr_t CMainFrameProtocol::Handle(platform::Message& m) {
  switch (m.number) {
    case WM_GET_UNIT_INFO:
    case WM_GET_ADJUST_LEVEL:
    case WM_READ_CONFIG:
    case WM_REMOVE_CONFIG_SECTION:
    case WM_WRITE_CONFIG:
    case WM_GET_LANGUAGE_FOLDER:
    case WM_IS_DEVELOPER_MODE:
      return ConfigMessage(m);
    case WM_READ_DATABASE:
    case WM_REMOVE_DATABASE_SECTION:
    case WM_WRITE_DATABASE:
      return DatabaseMessage(m);
    case WM_DROPFILES_OPEN:
    case WM_ADD_RECENT_FILE:
    case WM_DEFERRED_CLOSE:
    case WM_MODIFY_TIME_CURVE_SETTING:
    case WM_NEW_PROJECT:
    case WM_OPEN_PROJECT:
    case WM_CLOSE_PROJECT:
    case WM_OPEN_PROJECT_FILE:
    case WM_SAVE_PROJECT:
    case WM_SAVE_ALL_PROJECTS:
    case WM_DATA_IMPORT:
    case WM_INSTANCE_HANDOVER:
    case WM_CHECK_NODE_COUNT:
    case WM_NC_BASIC_INFO_SAVED:
    case WM_GET_SYSTEM_COUNT:
    case WM_GET_NC_TYPE:
    case WM_GET_SYSTEM_MASK:
    case WM_IS_DRAVIK_PROJECT:
    case WM_IS_ATS_PROJECT:
    case WM_GET_SELECTED_PROJECT:
    case WM_GET_ADJUST_SAMPLING_INFO:
    case WM_GET_MAX_SAMPLING_TIME:
      return ProjectMessage(m);
    case WM_GET_NODE_TYPE:
    case WM_ADD_DATA_NODE:
    case WM_OPEN_NODE_DATA:
    case WM_MAKE_NODE_NAME:
    case WM_MARK_COMPARED_NODE:
    case WM_UPDATE_PARAM_PANE:
    case WM_DELETE_NODE_DATA:
    case WM_SELECT_NODE:
    case WM_GET_ALLPRM_DATA:
    case WM_DELETE_NODE:
    case WM_RENAME_NODE:
    case WM_ADD_IMPORTED_NODE:
      return NodeMessage(m);
    case WM_NOP_466:
    case WM_NOP_4D5:
      return 1;
    default:
      return WindowMessage(m);
  }
}

void CMainFrameProtocol::OnWindowDestroyed(std::int32_t window) {
  // One window can have several entries in the list, and all of them go with it.
  std::erase_if(m_notifyList, [window](const _stNotifyRegister& entry) { return entry.Window == window; });
  if (m_dropDownCombo == window) m_dropDownCombo = 0;
}

bool CMainFrameProtocol::HasPane() const { return m_parts.pane && m_parts.pane->HasWindow(); }

int CMainFrameProtocol::SelectedProjectId() const { return HasPane() ? m_parts.pane->GetSelProjectID() : -1; }

CKYR2ViewProjectData* CMainFrameProtocol::Project(int projectId) const {
  if (!m_parts.dataMng || projectId < 0) return nullptr;
  return m_parts.dataMng->GetProjectDataPointer(projectId);
}

CKYR2ViewProjectData* CMainFrameProtocol::SelectedProject() const { return Project(SelectedProjectId()); }

const _stNcSysInfo* CMainFrameProtocol::SelectedNcInfo() const {
  CKYR2ViewProjectData* project = SelectedProject();
  return project ? project->GetNcSysInfo() : nullptr;
}

CKYR2ViewOneTimeAdjustData* CMainFrameProtocol::Node(const _stNodeMsg& node) const {
  // Only kinds 3 to 7 are looked up as adjustment data; for another kind the answer is null before
  // the project is touched.
  if (node.FunctionKind < 3 || node.FunctionKind > 7) return nullptr;
  CKYR2ViewProjectData* project = Project(node.ProjectID);
  return project ? project->GetOneTimeAdjustData(node.DataID) : nullptr;
}

// Returns a copy of the first matching record, so the caller's value does not change with the
// list.
std::optional<GraphWindowRecord> CMainFrameProtocol::RecordOf(const _stNodeMsg& node) const {
  if (!m_parts.windows) return std::nullopt;
  for (const GraphWindowRecord& record : m_parts.windows->Records()) {
    if (record.Shows(node)) return record;
  }
  return std::nullopt;
}

bool CMainFrameProtocol::IsCompareWindowOpen(int kind) const {
  if (kind != 4 && kind != 5 && kind != 7) return false;
  return m_parts.compare && m_parts.compare->IsCompareWindowOpen(kind);
}

QString CMainFrameProtocol::FormatString(unsigned int stringId, const QStringList& args) const {
  const QString format = m_parts.prompts ? m_parts.prompts->Text(stringId) : QString();
  return mainframe::FormatPercentS(format, args);
}

void CMainFrameProtocol::ShowString(unsigned int stringId, const QStringList& args, unsigned int style) {
  if (!m_parts.prompts) return;
  m_parts.prompts->ShowText(FormatString(stringId, args), style);
}

// A failed save is written to the log with the file's path, and false is passed on; no box is
// shown here.
bool CMainFrameProtocol::SaveFile(CKYR2IniDataFile& file, const char* what) {
  if (file.Save()) return true;
  CZWDebugger::InitInstance(0, QString())
      ->Write("FAILED: save of the %s file %s", what, file.GetFilePath().toUtf8().constData());
  return false;
}

namespace mainframe {

// Replaces each "%s" by the next argument, from left to right. Inserted text is not scanned again,
// so a path that contains "%s" stays as it is. A placeholder without an argument vanishes: "%s in
// %s" with only "A" gives "A in ". Other percent signs are copied unchanged.
QString FormatPercentS(const QString& format, const QStringList& args) {
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format.at(i) == u'%' && i + 1 < format.size() && format.at(i + 1) == u's') {
      if (next < args.size()) out += args.at(next);
      ++next;
      ++i;
      continue;
    }
    out += format.at(i);
  }
  return out;
}

}  // namespace mainframe

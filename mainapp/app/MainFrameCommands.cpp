// The frame's project commands as the message protocol reaches them.

#include "MainFrameCommands.h"

#include "AppStartup.h"
#include "DataImportCommands.h"
#include "FrameTexts.h"
#include "MainFrame.h"
#include "ProjectCommands.h"
#include "curvesetting/TimeCurveMending.h"

#include <QFileInfo>

namespace {

// Forwards the protocol's project messages to the project commands, the data import, the frame or
// the application. A missing project or import target gives 0 instead of failing. Opening by path
// and opening a dropped file add their own checks first and report a refusal through the
// application's message box.
constexpr unsigned int kStringOneDropOnly = 20579;
constexpr unsigned int kStringTooMany = 20589;

}  // namespace

int CMainFrameCommands::NewProject() { return m_projects ? m_projects->OnNewProject() : 0; }

int CMainFrameCommands::OpenProject() { return m_projects ? m_projects->OnOpenProject() : 0; }

int CMainFrameCommands::CloseProjectById(int projectId, int flags) {
  return m_projects ? m_projects->CloseProjectById(projectId, flags) : 0;
}

int CMainFrameCommands::ModifyTimeCurveSetting(std::uintptr_t node) {
  // The message carries the node's address as an integer; nothing checks it here, so the sender
  // must pass a live object of this type.
  auto* data = reinterpret_cast<CKYR2ViewOneTimeAdjustData*>(node);
  return curvesetting::ModifyTimeCurveSetting(data, curvesetting::ReadDeveloperModeSetting());
}

int CMainFrameCommands::DataImport() { return m_dataImport ? m_dataImport->OnDataImport() : 0; }

int CMainFrameCommands::SaveProjectAs() { return m_projects ? m_projects->SaveProjectAs() : 0; }

int CMainFrameCommands::CloseAllProjects(bool exit) { return m_frame.CloseAllProjects(exit); }

int CMainFrameCommands::OpenProjectFile(const QString& path) {
  if (!m_projects) return 0;
  // Having kMaxOpenProjects open already refuses another; one fewer still lets it through. The
  // refusal returns 0 even when there is no application to show the warning.
  if (m_projects->OpenProjectCount() > CProjectCommands::kMaxOpenProjects - 1) {
    if (m_app) m_app->DoMessageBox(mainframe::FrameText(kStringTooMany), kMbIconWarning);
    return 0;
  }
  return m_projects->OpenProjectByPath(path);
}

void CMainFrameCommands::OpenDroppedFile() {
  bool tooMany = false;
  const std::optional<QString> path = mainapp::DroppedProjectFile(m_frame.DroppedFiles(), tooMany);
  if (tooMany) {
    if (m_app) m_app->DoMessageBox(mainframe::FrameText(kStringOneDropOnly), kMbIconError);
    return;
  }
  // DroppedProjectFile takes any ".kyr" ending; the application's rule
  // also wants more than the ending.
  if (!path || !mainapp::IsCommandLineProject(*path)) return;
  IMainApp* app = m_app;
  // The path is copied, since a later drop may replace the frame's list before the timer fires.
  // The frame as context cancels the call if it is destroyed first.
  QTimer::singleShot(kDropOpenDelayMs, &m_frame, [app, file = *path] {
    if (app) app->OpenDocumentFile(file);
  });
}

void CMainFrameCommands::AddToRecentFileList(const QString& path) {
  // Paths that are missing or name a directory are silently left out of the list.
  if (m_app && QFileInfo(path).isFile()) m_app->AddToRecentFileList(path);
}

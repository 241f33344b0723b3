// The frame's project commands that the shell carries out.

#include "MainFrameCommands.h"

#include "AppStartup.h"
#include "FrameTexts.h"
#include "MainFrame.h"

#include <QFileInfo>

namespace {

constexpr unsigned int kStringOneDropOnly = 20579;

}  // namespace

int CMainFrameCommands::CloseAllProjects(bool exit) { return m_frame.CloseAllProjects(exit); }

// Opening a project by path comes with the project commands; until then
// the file is not opened.
int CMainFrameCommands::OpenProjectFile(const QString&) { return 0; }

void CMainFrameCommands::OpenDroppedFile() {
  const QStringList dropped = m_frame.DroppedFiles();
  if (dropped.isEmpty()) return;
  if (dropped.size() > 1) {
    if (m_app) m_app->DoMessageBox(mainframe::FrameText(kStringOneDropOnly), kMbIconError);
    return;
  }
  const QString path = dropped.front();
  if (!mainapp::IsCommandLineProject(path)) return;
  IMainApp* app = m_app;
  QTimer::singleShot(kDropOpenDelayMs, &m_frame, [app, path] {
    if (app) app->OpenDocumentFile(path);
  });
}

void CMainFrameCommands::AddToRecentFileList(const QString& path) {
  if (m_app && QFileInfo(path).isFile()) m_app->AddToRecentFileList(path);
}

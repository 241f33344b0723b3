#pragma once
// The frame's project commands as the message protocol reaches them: new,
// open, close one, open by path and save as go to the project commands
// (CProjectCommands); the close of every project runs the frame's road; the
// dropped file opens through the application, as does the recent-file list.

#include "MainFrameParts.h"

#include <QTimer>

class CDataImportCommands;
class CMainFrame;
class CProjectCommands;
class IMainApp;

class CMainFrameCommands : public IFrameProjectCommands {
 public:
  static constexpr int kDropOpenDelayMs = 500;

  CMainFrameCommands(CMainFrame& frame, IMainApp* app) : m_frame(frame), m_app(app) {}
  // The project commands the messages go to (null: none, every command gives 0).
  void SetProjectCommands(CProjectCommands* commands) { m_projects = commands; }
  // The data import WM_DATA_IMPORT runs (null: none, it gives 0).
  void SetDataImport(CDataImportCommands* commands) { m_dataImport = commands; }

  int NewProject() override;
  int OpenProject() override;
  int CloseProjectById(int projectId, int flags) override;
  // More than nine projects open: string 20589; else the project opens by path.
  int OpenProjectFile(const QString& path) override;
  int CloseAllProjects(bool exit) override;
  // Command 14062.
  int SaveProjectAs();
  // More than one dropped file: string 20579; one ".kyr" file opens 500 ms
  // later through the application (a single-shot timer, the GUI runs on).
  void OpenDroppedFile() override;
  void AddToRecentFileList(const QString& path) override;
  // The hand-over arrives on the instance socket, not as a message.
  void InstanceHandOver() override {}
  int DataImport() override;
  // The node's stored time curves mended without a window (0x439).
  int ModifyTimeCurveSetting(std::uintptr_t node) override;

 private:
  CMainFrame& m_frame;
  IMainApp* m_app;
  CProjectCommands* m_projects = nullptr;
  CDataImportCommands* m_dataImport = nullptr;
};

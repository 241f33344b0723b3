#pragma once
// The frame's project commands as far as the shell carries them out: the
// close of every project (on the way out too), the opening of a dropped
// file and the recent-file list. Creating, opening, closing one and saving
// projects return 0 until the project commands are built.

#include "MainFrameParts.h"

#include <QTimer>

class CMainFrame;
class IMainApp;

class CMainFrameCommands : public IFrameProjectCommands {
 public:
  static constexpr int kDropOpenDelayMs = 500;

  CMainFrameCommands(CMainFrame& frame, IMainApp* app) : m_frame(frame), m_app(app) {}

  int NewProject() override { return 0; }
  int OpenProject() override { return 0; }
  int CloseProjectById(int, int) override { return 0; }
  int OpenProjectFile(const QString& path) override;
  int CloseAllProjects(bool exit) override;
  // More than one dropped file: string 20579; one ".kyr" file opens 500 ms
  // later through the application (a single-shot timer, the GUI runs on).
  void OpenDroppedFile() override;
  void AddToRecentFileList(const QString& path) override;
  // The hand-over arrives on the instance socket, not as a message.
  void InstanceHandOver() override {}
  int DataImport() override { return 0; }
  int ModifyTimeCurveSetting(std::uintptr_t) override { return 0; }

 private:
  CMainFrame& m_frame;
  IMainApp* m_app;
};

#pragma once
// CKYR2MainApp: the program's application object. InitInstance runs the
// start in its order (language, single instance, configuration version,
// controller and data manager, logs, main frame, the command line's
// project); ExitInstance gives the instance back. The running instance
// takes the paths of later starts from its socket (OnInstanceHandOver);
// a later start hands its path over (PassFileToRunningInstance) and ends.

#include "MainFrame.h"
#include "MainFrameParts.h"
#include "RecentFileList.h"
#include "SingleInstance.h"

#include <QString>

#include <memory>

class CKYR2ViewLogicControlMng;

class CKYR2MainApp : public IMainApp {
 public:
  // A second start waits this long for the running instance's answer.
  static constexpr int kHandOverTimeoutMs = 10000;

  // prompts: the message boxes (null: Qt message boxes on the GUI thread).
  explicit CKYR2MainApp(IFramePrompts* prompts = nullptr);
  ~CKYR2MainApp() override;

  // The command line's file argument (possibly empty) and the folder the
  // program was started in (relative paths of a second start are made absolute with it).
  void SetCommandLine(const QString& file, const QString& workingFolder);

  // True: the main frame is shown and the message loop is to run; false:
  // the program ends with ExitCode() (0 after a hand-over, 1 for a failure).
  bool InitInstance();
  int ExitInstance();
  int ExitCode() const { return m_exitCode; }

  // IMainApp
  void OpenDocumentFile(const QString& path) override;
  void AddToRecentFileList(const QString& path) override;
  int DoMessageBox(const QString& text, unsigned int style) override;
  QStringList RecentFiles() const override { return m_recentFiles.Entries(); }

  int PassFileToRunningInstance(const QString& path);
  void OnInstanceHandOver(const QString& path);

  static QString LocateConfigFile();
  bool LoadLanguageLibrary();
  bool CheckConfigVersion();
  void StartLogging();

  CMainFrame* MainFrame() const { return m_frame.get(); }
  const QString& ConfigPath() const { return m_configPath; }

 private:
  void Log(const QString& line) const;

  IFramePrompts* m_prompts;
  std::unique_ptr<IFramePrompts> m_ownPrompts;
  QString m_commandLineFile;
  QString m_workingFolder;
  QString m_configPath;
  int m_exitCode = 1;
  CKYR2ViewLogicControlMng* m_controller = nullptr;
  mainapp::CInstanceLock m_lock;
  std::unique_ptr<mainapp::CInstanceServer> m_server;
  CRecentFileList m_recentFiles;
  std::unique_ptr<CMainFrame> m_frame;
};

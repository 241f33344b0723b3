// The application object: start, hand-over between instances, documents,
// message boxes and the end.

#include "KYR2MainApp.h"

#include "AppStartup.h"
#include "FrameMessageBoxes.h"
#include "FrameTexts.h"
#include "KYR2StartWizardDlg.h"
#include "KYR2ViewLogicControlMng.h"
#include "StartWizard.h"
#include "ZWDebugger.h"
#include "lang/language_resource.h"

#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

constexpr unsigned int kStringMissingFile = 20586;
constexpr unsigned int kStringConfigVersion = 62003;
constexpr int kDefaultWidth = 1200;
constexpr int kDefaultHeight = 800;
constexpr std::uint32_t kCoreLogAlreadyRunning = 67;

}  // namespace

CKYR2MainApp::CKYR2MainApp(IFramePrompts* prompts) : m_prompts(prompts) {
  if (!m_prompts) {
    m_ownPrompts = std::make_unique<CFrameMessageBoxes>();
    m_prompts = m_ownPrompts.get();
  }
}

CKYR2MainApp::~CKYR2MainApp() { ExitInstance(); }

void CKYR2MainApp::SetCommandLine(const QString& file, const QString& workingFolder) {
  m_commandLineFile = file;
  m_workingFolder = workingFolder;
}

QString CKYR2MainApp::LocateConfigFile() { return mainapp::LocateConfigFile(); }

bool CKYR2MainApp::LoadLanguageLibrary() {
  const QString code = mainapp::LanguageCodeOf(m_configPath);
  std::string error;
  if (lang::LoadLanguageResource(code.toStdString(), &error)) return true;
  // The one English text of the start: there is no language to say it in.
  const QString text = QString::fromStdString(error);
  std::fprintf(stderr, "KYR2Main: %s\n", error.c_str());
  DoMessageBox(text, kMbOk);
  return false;
}

bool CKYR2MainApp::CheckConfigVersion() {
  if (mainapp::HasConfigVersion(m_configPath)) return true;
  const QString text = mainapp::ConfigVersionStopText(QString::fromStdString(lang::LoadString(kStringConfigVersion)));
  std::fprintf(stderr, "KYR2Main: %s\n", text.toUtf8().constData());
  DoMessageBox(text, kMbIconError);
  return false;
}

bool CKYR2MainApp::InitInstance() {
  m_exitCode = 1;
  m_configPath = LocateConfigFile();
  if (!LoadLanguageLibrary()) return false;

  QString error;
  if (!m_lock.Acquire(mainapp::InstanceLockPath(), &error)) {
    if (mainapp::InstanceLockPath().isEmpty()) {
      std::fprintf(stderr, "KYR2Main: %s\n", error.toUtf8().constData());
      return false;
    }
    m_exitCode = PassFileToRunningInstance(m_commandLineFile);
    return false;
  }
  if (!CheckConfigVersion()) return false;

  m_recentFiles.Load();
  m_controller = &CKYR2ViewLogicControlMng::GetInstance();
  m_controller->GetDataMng()->Initialize();
  StartLogging();

  CMainFrame::Context context;
  context.dataMng = m_controller->GetDataMng();
  context.core = m_controller->GetCoreIF();
  context.controller = m_controller;
  context.app = this;
  if (CFont* font = m_controller->GetMainFont(1)) context.font = *font;
  m_frame = std::make_unique<CMainFrame>(context);
  if (!m_frame->OnCreate()) {
    m_frame.reset();
    return false;
  }
  m_frame->resize(kDefaultWidth, kDefaultHeight);
  m_frame->show();

  // Later starts reach this one from now on; a socket a crashed instance
  // left behind is removed first.
  m_server = std::make_unique<mainapp::CInstanceServer>([this](const QString& path) { OnInstanceHandOver(path); },
                                                        [this](const QString& line) { Log(line); });
  if (!m_server->Listen(mainapp::InstanceSocketPath(), &error)) {
    std::fprintf(stderr, "KYR2Main: %s; later starts cannot hand their files over\n", error.toUtf8().constData());
    Log(error);
  }

  if (mainapp::IsCommandLineProject(m_commandLineFile)) {
    // From the message loop too: a message box of the opening must not
    // hold the start up before the stop signals and a screenshot are wired.
    QTimer::singleShot(0, m_frame.get(), [this, path = mainapp::HandOverPath(m_commandLineFile, m_workingFolder)] {
      OpenDocumentFile(path);
    });
  } else if (mainapp::ShouldShowStartWizard(m_commandLineFile, m_controller->GetDataMng())) {
    // From the message loop's first turn, so that the stop signals and a
    // screenshot are already wired while the wizard runs modally.
    QTimer::singleShot(0, m_frame.get(), [this] {
      CKYR2StartWizardDlg wizard(m_controller->GetDataMng(), m_frame.get());
      wizard.DoModal();
    });
  }
  m_exitCode = 0;
  return true;
}

int CKYR2MainApp::ExitInstance() {
  if (m_server) m_server->Close();
  m_server.reset();
  m_frame.reset();
  m_lock.Release();
  return m_exitCode;
}

void CKYR2MainApp::StartLogging() {
  if (!m_controller || m_configPath.isEmpty()) return;
  CKYR2ViewDataMng* dataMng = m_controller->GetDataMng();
  CKYR2IniDataFile* config = dataMng->GetIniDataFile();
  if (!config) return;
  // The application log first: the engine call below writes its lines
  // into it, and the first writer fixes the log's mode.
  CZWDebugger::InitInstance(mainapp::AppLogLevel(config->GetValue(QStringLiteral("LOG"), QStringLiteral("ENABLE"))),
                            config->GetLogPath());
  bool ok = false;
  const int engineLog = dataMng->ReadConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("ENABLE")).trimmed().toInt(&ok);
  const std::uint32_t result = m_controller->GetCoreIF()->StartWriteCoreLog(config->GetLogTempPath(), ok ? engineLog : 0);
  if (result != 0 && result != kCoreLogAlreadyRunning) {
    dataMng->SaveConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("ENABLE"), QStringLiteral("0"));
  }
}

void CKYR2MainApp::Log(const QString& line) const {
  if (CZWDebugger* log = CZWDebugger::InitInstance(0, QString())) log->Write(line);
}

void CKYR2MainApp::OpenDocumentFile(const QString& path) {
  Log(QStringLiteral("OpenDocumentFile: %1").arg(path));
  if (!QFileInfo(path).isFile()) {
    DoMessageBox(mainframe::FrameText(kStringMissingFile), kMbIconInformation);
    return;
  }
  platform::SendToMainWindow(WM_OPEN_PROJECT_FILE, 0, reinterpret_cast<std::intptr_t>(&path));
}

void CKYR2MainApp::AddToRecentFileList(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  if (!m_recentFiles.Add(path)) Log(QStringLiteral("The recent-file list could not be stored."));
}

int CKYR2MainApp::DoMessageBox(const QString& text, unsigned int style) { return m_prompts->ShowText(text, style); }

int CKYR2MainApp::PassFileToRunningInstance(const QString& path) {
  const QString absolute = mainapp::HandOverPath(path, m_workingFolder);
  QString error;
  const int result = mainapp::PassPathToRunningInstance(mainapp::InstanceSocketPath(), absolute, kHandOverTimeoutMs, &error);
  if (result != 0) std::fprintf(stderr, "KYR2Main: %s\n", error.toUtf8().constData());
  return result;
}

// The frame comes to the front, and the path opens whether or not the
// window manager let it come first.
void CKYR2MainApp::OnInstanceHandOver(const QString& path) {
  Log(QStringLiteral("Hand-over: %1").arg(path));
  if (m_frame) {
    m_frame->setWindowState((m_frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
  }
  if (!path.trimmed().isEmpty()) OpenDocumentFile(path);
}

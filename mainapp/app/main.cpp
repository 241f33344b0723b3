// KYR2Main: the main program of the suite.

#include "KYR2MainApp.h"

#include "cli/command_line.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QImage>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>

namespace {

constexpr int kScreenshotPollMs = 50;
constexpr int kScreenshotTries = 200;
constexpr int kPaintSettleMs = 300;

// On a display the picture is what the X server shows of the window;
// offscreen it is the window's own rendering.
QImage WindowPicture(CMainFrame* frame) {
  if (QGuiApplication::platformName() == QStringLiteral("xcb") && frame->screen()) {
    return frame->screen()->grabWindow(frame->winId()).toImage();
  }
  return frame->grab().toImage();
}

// Closes the main window as the user would, after the modal dialogs that
// are open (the start wizard, a message box over the connection dialog),
// which would otherwise keep the program running.
void CloseMainWindow(CMainFrame* frame) {
  constexpr int kMostModals = 16;
  for (int i = 0; i < kMostModals; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == frame) break;
    modal->close();
  }
  frame->close();
}

// Saves the main window once it is shown and painted, then closes it
// through its ordinary close, which runs the way out.
void ScreenshotWhenShown(CMainFrame* frame, const QString& file, int triesLeft, bool* saved) {
  QWindow* window = frame->windowHandle();
  if (triesLeft > 0 && (!window || !window->isExposed())) {
    QTimer::singleShot(kScreenshotPollMs, frame, [=] { ScreenshotWhenShown(frame, file, triesLeft - 1, saved); });
    return;
  }
  // Exposed is not yet painted: the first paint runs after the exposure.
  QTimer::singleShot(kPaintSettleMs, frame, [=] {
    *saved = WindowPicture(frame).save(file, "PNG");
    if (!*saved) std::fprintf(stderr, "KYR2Main: cannot save the screenshot %s\n", file.toUtf8().constData());
    CloseMainWindow(frame);
  });
}

int g_signalPipe[2] = {-1, -1};
bool g_stopRequested = false;

void OnStopSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

// SIGTERM, SIGINT and SIGHUP close the main window as the user would, so
// that the way out runs (projects, theme, instance socket and lock). Caught
// from the start of main(): a signal that comes while the start is under way
// (the instance socket already listens) waits in the pipe instead of ending
// the program where it stands.
void CatchStopSignals() {
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Acts on the signals from the event loop: closes the main window once there
// is one, before that a message box the start shows (its start then ends).
void WatchStopSignals(CKYR2MainApp& app, QObject* owner) {
  if (g_signalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [&app] {
    char bytes[16];
    while (read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    g_stopRequested = true;
    if (CMainFrame* frame = app.MainFrame()) {
      CloseMainWindow(frame);
    } else if (QWidget* box = QApplication::activeModalWidget()) {
      box->close();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  CatchStopSignals();
  return cli::RunMain("KYR2Main", [&]() -> int {
    cli::CommandLine line(
        {"KYR2Main", "KYR2Main [--screenshot FILE] [FILE.kyr]",
         "Starts the suite's main window, or, when it already runs for this user, hands FILE.kyr (or "
         "nothing) over to the running window and ends. --screenshot saves the main window as a PNG picture "
         "once it is shown and closes it again.",
         {{"KYR_PROGRAM_DIR", "the program folder (shipped configuration, string tables, bitmaps, libraries)"},
          {"XDG_CONFIG_HOME", "the user's configuration's base (kyrolith/KYR2Config.ini, made from the shipped one)"},
          {"KYR_IPC_NAMESPACE", "a prefix of the instance lock and socket, so that separate runs never meet"},
          {"XDG_RUNTIME_DIR", "the folder of the instance lock and socket"},
          {"KYR_REGISTRY_DIR", "the folder of the registry stores"},
          {"XDG_DATA_HOME", "the data folder's parent"},
          {"KYR_ROOT", "the root of the suite's fixed folders"},
          {"QT_QPA_PLATFORM", "the Qt platform (xcb on a display, offscreen for tests)"}}},
        {{"screenshot", "FILE", "saves the main window as a PNG picture and closes it"}});
    if (const auto done = line.Parse(argc, argv)) return *done;
    if (line.Positionals().size() > 1) return line.UsageError("at most one FILE");
    const QString file = line.Positionals().empty() ? QString() : QString::fromLocal8Bit(line.Positionals()[0].c_str());

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("KYR2Main"));

    CKYR2MainApp app;
    WatchStopSignals(app, &application);
    app.SetCommandLine(file, QDir::currentPath());
    if (!app.InitInstance()) return app.ExitInstance();
    // A signal taken by a message box of the start closes the window too.
    if (g_stopRequested) QTimer::singleShot(0, app.MainFrame(), [&app] { CloseMainWindow(app.MainFrame()); });
    bool saved = true;
    if (const auto screenshot = line.Value("screenshot")) {
      saved = false;
      const QString path = QString::fromLocal8Bit(screenshot->c_str());
      QTimer::singleShot(0, app.MainFrame(), [&app, path, &saved] {
        ScreenshotWhenShown(app.MainFrame(), path, kScreenshotTries, &saved);
      });
    }
    const int loop = QApplication::exec();
    const int code = app.ExitInstance();
    if (!saved) return cli::kExitFailure;
    return loop != 0 ? loop : code;
  });
}

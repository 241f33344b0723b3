// kyr2-dialogs: the GUI base by hand: the numbered strings and the main
// fonts of a language, the waiting dialog ended by a worker, the
// drawing-in-progress dialog's ticks, and screenshots of the two dialogs.

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "KYR2ViewLogicPaintingDlg.h"
#include "KYR2ViewWaitingDlg.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "lang/KYR2ViewLogicResouceMng.h"
#include "lang/language_codes.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

namespace {

constexpr long long kMaxSeconds = 3600;
constexpr long long kMaxTicks = 1000;

// Grabs the widget with its children as Qt paints them at that moment and names the PNG format
// itself, so the file's extension has no say. False means the file was not written; the callers
// turn it into a failure.
bool SaveScreenshot(QWidget& widget, const std::string& file) {
  return widget.grab().toImage().save(QString::fromStdString(file), "PNG");
}

// Loads the language of --language (English without it); a usage error
// for a code that names none of the five languages.
std::optional<int> LoadLanguage(const cli::CommandLine& line, std::uint16_t* id) {
  const std::string code = line.Value("language").value_or("437");
  const std::optional<lang::Language> language = lang::LanguageByCode(code);
  if (!language) return line.UsageError("--language: \"" + cli::EscapedText(code, 32) + "\" names no language");
  std::string error;
  // An unknown code was refused above as a usage error; a known language whose resource cannot be
  // loaded is a failure with the loader's text. The id is written after the load, so a caller that
  // gets an exit code back returns it and does not use the id.
  if (!lang::LoadLanguageResource(code, &error)) return line.Failure(error);
  *id = language->id;
  return std::nullopt;
}

int Strings(const cli::CommandLine& line) {
  const auto& args = line.Positionals();
  if (args.size() < 2) return line.UsageError("strings needs at least one NUMBER");
  std::uint16_t id = 0;
  if (const auto stop = LoadLanguage(line, &id)) return *stop;
  int result = cli::kExitOk;
  // Word 0 is the command itself. A word that is no number stops the run after the lines before it
  // are out: "strings 5 abc" prints the line for 5 and then reports abc.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::optional<long long> number = cli::ParseInteger(args[i], 1, 65535);
    if (!number) return line.UsageError("\"" + cli::EscapedText(args[i], 32) + "\" is no string number (1-65535)");
    const auto n = static_cast<std::uint32_t>(*number);
    std::printf("%u\t%s\n", n, cli::EscapedText(lang::LoadString(n)).c_str());
    // The line on standard output is already printed, so the output keeps one line per number; a
    // missing text is told on standard error and in the exit code, and the loop goes on.
    if (!lang::HasString(n)) {
      std::fprintf(stderr, "kyr2-dialogs: the string table has no text %u\n", n);
      result = cli::kExitFailure;
    }
  }
  return result;
}

int Fonts(const cli::CommandLine& line) {
  if (line.Positionals().size() != 1) return line.UsageError("fonts takes no argument");
  std::uint16_t id = 0;
  if (const auto stop = LoadLanguage(line, &id)) return *stop;
  CKYR2ViewLogicResouceMng fonts;
  fonts.InitMainFont(id);
  std::printf("kind\tface\theight\tweight\n");
  for (int kind = 0; kind < lang::kMainFontKinds; ++kind) {
    const CFont& font = *fonts.GetMainFont(kind);
    // QFontInfo gives the family Qt really matched on this machine, which may differ from the one
    // asked for; height and weight are the values set in the font itself.
    std::printf("%d\t%s\t%d\t%d\n", kind, QFontInfo(font).family().toUtf8().constData(), font.pixelSize(),
                static_cast<int>(font.weight()));
  }
  return cli::kExitOk;
}

int Wait(const cli::CommandLine& line) {
  const auto seconds = line.Integer("seconds", -1, 0, kMaxSeconds);
  if (!seconds) return cli::kExitUsage;
  // The default -1 lies below the accepted range, so a negative value stands for an absent option,
  // while --seconds 0 is valid.
  if (*seconds < 0) return line.UsageError("wait needs --seconds S");
  const bool endBeforeShow = line.Has("end-before-show");
  const std::optional<std::string> screenshot = line.Value("screenshot");

  CKYR2ViewWaitingDlg dialog;
  dialog.m_nTextID = 17726;
  // The id is taken on the GUI thread before the worker starts and is copied into it. The other
  // locals are captured by reference, which is why the worker is joined before this function
  // returns.
  const platform::WindowId window = dialog.GetWindowId();
  std::atomic<bool> ended{false};
  // The worker: its job takes S seconds, then it ends the wait; with
  // --end-before-show it ends before the dialog is shown.
  std::thread worker([&, window] {
    if (!endBeforeShow) std::this_thread::sleep_for(std::chrono::seconds(*seconds));
    platform::Send(window, WM_ADJUST_THREAD_END);
    ended = true;
  });
  // The GUI thread keeps handling events until the worker has come back from its send, so the end
  // message is dealt with before DoModal is entered.
  if (endBeforeShow) {
    while (!ended) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  bool saved = true;
  // The zero timer fires once an event loop runs, which is the one inside DoModal, so the picture
  // is taken while the dialog is up.
  if (screenshot) QTimer::singleShot(0, &dialog, [&] { saved = SaveScreenshot(dialog, *screenshot); });
  const int result = dialog.DoModal();
  worker.join();
  std::printf("ended %s\n", result == IDOK ? "IDOK" : std::to_string(result).c_str());
  if (screenshot && !endBeforeShow && !saved) return line.Failure(*screenshot + ": cannot be written");
  return result == IDOK ? cli::kExitOk : cli::kExitFailure;
}

// Prints the running text after every tick of the dialog's own timer.
class PrintingPaintingDlg : public CKYR2ViewLogicPaintingDlg {
 public:
  explicit PrintingPaintingDlg(long long ticks) : ticks_(ticks) {}
  // The base class moves the text on first, so the printed line is the text after the tick. The
  // flush lets a reader on a pipe see the lines as they come; the last tick ends the exec() in
  // Painting.
  void OnTimer(int nIDEvent) override {
    CKYR2ViewLogicPaintingDlg::OnTimer(nIDEvent);
    std::printf("%s\n", GetText().toUtf8().constData());
    std::fflush(stdout);
    if (++done_ >= ticks_) QCoreApplication::quit();
  }

 private:
  long long ticks_;
  long long done_ = 0;
};

int Painting(const cli::CommandLine& line) {
  const auto ticks = line.Integer("ticks", 7, 1, kMaxTicks);
  if (!ticks) return cli::kExitUsage;
  PrintingPaintingDlg dialog(*ticks);
  dialog.Create();
  dialog.show();
  QCoreApplication::exec();
  // The loop has ended but the dialog still exists, so the picture holds the text of the last
  // tick.
  if (const auto screenshot = line.Value("screenshot")) {
    if (!SaveScreenshot(dialog, *screenshot)) return line.Failure(*screenshot + ": cannot be written");
  }
  return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr2-dialogs", [&]() -> int {
    cli::CommandLine line(
        {"kyr2-dialogs",
         "kyr2-dialogs strings [--language CODE] NUMBER...\n"
         "kyr2-dialogs fonts [--language CODE]\n"
         "kyr2-dialogs wait --seconds S [--end-before-show] [--screenshot FILE]\n"
         "kyr2-dialogs painting [--ticks N] [--screenshot FILE]",
         "strings prints each NUMBER and its text (the English text where the language has none); fonts "
         "prints the main font set, one line per kind; wait shows the waiting dialog until a worker ends it "
         "after S seconds (before the dialog shows with --end-before-show) and prints how it ended; painting "
         "shows the drawing-in-progress dialog and prints its text at each of N ticks (default 7). CODE is a "
         "code page (437, 932, 936, 949, 950) or a language identifier (9, 17, 4, 18, 31748).",
         {{"KYR_PROGRAM_DIR", "the program folder with the string tables and bitmaps"},
          {"QT_QPA_PLATFORM", "the Qt platform; offscreen when unset and there is no display"}}},
        {{"language", "CODE", "the language of the texts and fonts (default 437, English)"},
         {"seconds", "S", "how long the worker of wait works"},
         {"end-before-show", "", "the worker of wait ends before the dialog is shown"},
         {"ticks", "N", "ticks of painting (1-1000)"},
         {"screenshot", "FILE", "saves the dialog as a PNG picture"}});
    if (const auto done = line.Parse(argc, argv)) return *done;
    if (line.Positionals().empty()) return line.UsageError("a command is required (strings, fonts, wait, painting)");
    const std::string command = line.Positionals()[0];
    if (command != "strings" && command != "fonts" && command != "wait" && command != "painting")
      return line.UsageError("unknown command \"" + cli::EscapedText(command, 32) + "\"");
    if ((command == "wait" || command == "painting") && line.Positionals().size() != 1)
      return line.UsageError(command + " takes no argument");
    // Qt reads the platform name when the QApplication is built, so the variable has to be set
    // before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets the program name alone and so does not see this tool's options. QApplication keeps
    // references to both variables, so they must live as long as app.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // On Unix QApplication takes over the user's locale, which may use a decimal comma; the
    // numeric part is put back after it, not before.
    std::setlocale(LC_NUMERIC, "C");
    if (command == "strings") return Strings(line);
    if (command == "fonts") return Fonts(line);
    if (command == "wait") return Wait(line);
    return Painting(line);
  });
}

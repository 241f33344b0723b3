// kyr2-protocol: the main frame's message protocol by hand. `table` lists
// every message; `send` runs one message answered from a configuration or
// database file through the frame's handlers; `stress` has workers send to
// the frame while its GUI thread runs a modal waiting dialog.

#include "KYR2IniDataFile.h"
#include "KYR2ViewWaitingDlg.h"
#include "MainFrameProtocol.h"
#include "cli/command_line.h"
#include "cli/escape.h"

#include <QApplication>
#include <QFileInfo>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const cli::Tool kTool{
    "kyr2-protocol",
    "kyr2-protocol table\n"
    "kyr2-protocol send NAME [ARGS...] --config FILE [--database FILE]\n"
    "kyr2-protocol stress [--threads N] [--count M] [--config FILE]",
    "table: one line a message: number, name, sync or posted.\n"
    "send NAME: read-config SECTION KEY, write-config SECTION KEY=VALUE...,\n"
    "  remove-config-section SECTION, adjust-level 1|2, language-folder,\n"
    "  developer-mode, read-database SECTION KEY, write-database SECTION KEY=VALUE...,\n"
    "  remove-database-section SECTION. Prints \"result N\" and, when the\n"
    "  message fills a reply, \"reply TEXT\". The files are changed in place.\n"
    "stress: N workers each send M requests while the GUI thread runs a modal\n"
    "  waiting dialog; prints each worker's answers and \"answers TOTAL\".",
    {{"QT_QPA_PLATFORM", "the Qt platform of stress (offscreen when there is no display)"}}};

std::string Utf8(const QString& text) { return text.toStdString(); }

// A null result has two meanings: the option was not given, and error stays empty, or the file
// could not be used, and error says why. Callers therefore test error first and the pointer only
// where the file is required. The caller owns the returned object.
std::unique_ptr<CKYR2IniDataFile> OpenFile(const cli::CommandLine& args, const char* option, std::string& error) {
  const auto path = args.Value(option);
  if (!path) return nullptr;
  const QString file = QString::fromStdString(*path);
  // isFile is false for a folder as well as for a path that does not exist, so both end here.
  if (!QFileInfo(file).isFile()) {
    error = *path + ": no such file";
    return nullptr;
  }
  auto data = std::make_unique<CKYR2IniDataFile>(file, CDataFile::modeReadWrite);
  if (!data->IsOpened()) {
    error = *path + ": cannot be opened for reading and writing";
    return nullptr;
  }
  return data;
}

int Table() {
  for (const auto& row : kMainFrameMessages) {
    std::printf("0x%03X %s %s\n", row.number, row.name, row.posted ? "posted" : "sync");
  }
  return cli::kExitOk;
}

// "KEY=VALUE" texts from the positionals after the section.
QStringList KeyValues(const std::vector<std::string>& positionals, std::size_t first) {
  // A list shorter than first gives an empty result, which the write messages report as a missing
  // KEY=VALUE.
  QStringList texts;
  for (std::size_t i = first; i < positionals.size(); ++i) texts << QString::fromStdString(positionals[i]);
  return texts;
}

int Send(const cli::CommandLine& args) {
  const auto& p = args.Positionals();
  if (p.size() < 2) return args.UsageError("send needs a message name");
  const std::string& name = p[1];
  std::string error;
  auto config = OpenFile(args, "config", error);
  if (!error.empty()) return args.Failure(error);
  auto database = OpenFile(args, "database", error);
  if (!error.empty()) return args.Failure(error);
  // rfind with position 0 is a "starts with" test. It decides which of the two files the message
  // needs; a name that matches none counts as a configuration message, so an unknown name without
  // --config is first told about the missing file.
  const bool databaseMessage = name.rfind("read-database", 0) == 0 || name.rfind("write-database", 0) == 0 ||
                               name.rfind("remove-database", 0) == 0;
  if (databaseMessage ? !database : !config) {
    return args.UsageError(databaseMessage ? "this message needs --database FILE" : "this message needs --config FILE");
  }
  // The parts are plain pointers to the files owned by config and database. Both are declared
  // before the frame and so are destroyed after it.
  CMainFrameProtocol::Parts parts;
  parts.config = config.get();
  parts.database = database.get();
  CMainFrameProtocol frame(parts);
  // The sends below address the main window, so the frame has to be registered as such before the
  // first one.
  if (!frame.OnCreate()) return args.Failure("the frame could not be registered as the main window");

  // Does not check the index; each branch asks needs() before it reads its arguments.
  auto arg = [&](std::size_t i) { return QString::fromStdString(p[i]); };
  // Counts the arguments after "send NAME", hence the 2: needs(2) wants four words, as in "send
  // read-config SECTION KEY".
  auto needs = [&](std::size_t count) { return p.size() >= count + 2; };
  std::intptr_t result = 0;
  std::optional<QString> reply;
  if (name == "read-config") {
    if (!needs(2)) return args.UsageError("read-config needs SECTION KEY");
    const QStringList request{arg(2), arg(3)};
    // The buffer starts zeroed, so a handler that writes nothing leaves the first character 0 and
    // no reply line is printed. An empty value looks the same.
    char16_t buffer[kReplyBufferChars] = {};
    result = platform::SendToMainWindow(WM_READ_CONFIG, mainframe::Arg(&request), mainframe::LArg(buffer));
    if (buffer[0] != 0) reply = mainframe::ReplyText(buffer);
  } else if (name == "write-config" || name == "remove-config-section") {
    if (!needs(1)) return args.UsageError(name + " needs SECTION");
    const QString section = arg(2);
    const QStringList texts = KeyValues(p, 3);
    if (name == "write-config" && texts.isEmpty()) return args.UsageError("write-config needs KEY=VALUE");
    result = name == "write-config"
                 ? platform::SendToMainWindow(WM_WRITE_CONFIG, mainframe::Arg(&section), mainframe::LArg(&texts))
                 : platform::SendToMainWindow(WM_REMOVE_CONFIG_SECTION, mainframe::Arg(&section));
  } else if (name == "adjust-level") {
    if (!needs(1)) return args.UsageError("adjust-level needs 1 or 2");
    const auto which = cli::ParseInteger(p[2], 1, 2);
    if (!which) return args.UsageError("adjust-level takes 1 or 2, not " + p[2]);
    result = platform::SendToMainWindow(WM_GET_ADJUST_LEVEL, static_cast<std::uintptr_t>(*which));
  } else if (name == "language-folder") {
    QString folder;
    result = platform::SendToMainWindow(WM_GET_LANGUAGE_FOLDER, mainframe::Arg(&folder));
    if (result) reply = folder;
  } else if (name == "developer-mode") {
    result = platform::SendToMainWindow(WM_IS_DEVELOPER_MODE);
  } else if (name == "read-database") {
    if (!needs(2)) return args.UsageError("read-database needs SECTION KEY");
    DataFileList items{{arg(2), arg(3), QString()}};
    result = platform::SendToMainWindow(WM_READ_DATABASE, mainframe::Arg(&items));
    if (result) reply = items[0].Value;
  } else if (name == "write-database" || name == "remove-database-section") {
    if (!needs(1)) return args.UsageError(name + " needs SECTION");
    DataFileList items;
    for (const QString& text : KeyValues(p, 3)) {
      // Splits at the first "=", so "A=B=C" gives the key A and the value "B=C". A position of 0
      // or below refuses an empty key and a text without "=" alike.
      const qsizetype at = text.indexOf(u'=');
      if (at <= 0) return args.UsageError("not KEY=VALUE: " + Utf8(text));
      items.append({arg(2), text.left(at), text.mid(at + 1)});
    }
    if (name == "write-database" && items.isEmpty()) return args.UsageError("write-database needs KEY=VALUE");
    // Removing needs the section alone, so one item with an empty key and value replaces what was
    // collected from further words.
    if (name == "remove-database-section") items = {{arg(2), QString(), QString()}};
    result = platform::SendToMainWindow(name == "write-database" ? WM_WRITE_DATABASE : WM_REMOVE_DATABASE_SECTION,
                                        mainframe::Arg(&items));
  } else {
    return args.UsageError("unknown message: " + name);
  }
  std::printf("result %lld\n", static_cast<long long>(result));
  if (reply) std::printf("reply %s\n", cli::EscapedText(Utf8(*reply)).c_str());
  return cli::kExitOk;
}

int Stress(const cli::CommandLine& args, int argc, char** argv) {
  const auto threads = args.Integer("threads", 4, 1, 64);
  const auto count = args.Integer("count", 1000, 1, 1000000);
  if (!threads || !count) return cli::kExitUsage;
  std::string error;
  // The configuration is optional here: without --config the pointer stays null and the frame runs
  // without one.
  auto config = OpenFile(args, "config", error);
  if (!error.empty()) return args.Failure(error);
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  CMainFrameProtocol::Parts parts;
  parts.config = config.get();
  CMainFrameProtocol frame(parts);
  if (!frame.OnCreate()) return args.Failure("the frame could not be registered as the main window");
  CKYR2ViewWaitingDlg dialog;
  frame.SetWaitingDialog(dialog.GetWindowId());
  // The answer the GUI thread itself gets; every worker's must match it.
  const std::intptr_t expected = frame.Call(WM_GET_ADJUST_LEVEL, 2);
  std::vector<std::atomic<long long>> answers(static_cast<std::size_t>(*threads));
  // Starts at the full number of workers before the first one runs, so a quick worker cannot bring
  // it to 0 while others are still being started.
  std::atomic<int> running{static_cast<int>(*threads)};
  std::vector<std::thread> workers;
  for (long long t = 0; t < *threads; ++t) {
    // t is copied because the loop changes it; the rest is captured by reference and stays alive
    // until the joins below. Each worker counts in its own slot.
    workers.emplace_back([&, t] {
      for (long long i = 0; i < *count; ++i) {
        if (platform::SendToMainWindow(WM_GET_ADJUST_LEVEL, 2) == expected) ++answers[static_cast<std::size_t>(t)];
      }
      // The decrement returns the new value, so exactly one worker sees 0 and sends the end,
      // whatever order they finish in.
      if (--running == 0) mainframe::ShowWorkerMessage(QString(), 0);  // the last one ends the wait
    });
  }
  // The workers' sends arrive while this thread is inside the dialog's modal loop, which is the
  // situation under test.
  const int result = dialog.DoModal();
  for (auto& worker : workers) worker.join();
  long long total = 0;
  for (std::size_t t = 0; t < answers.size(); ++t) {
    std::printf("thread %zu answers %lld\n", t + 1, answers[t].load());
    total += answers[t].load();
  }
  std::printf("answers %lld\n", total);
  if (result != IDOK) return args.Failure("the waiting dialog did not end with the workers");
  // A worker counts an answer only when it equals the expected one, so a wrong answer lowers the
  // total just like a lost one. With the defaults it must be 4 * 1000 = 4000.
  return total == *threads * *count ? cli::kExitOk : args.Failure("answers were lost");
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr2-protocol", [&] {
    cli::CommandLine args(kTool, {{"config", "FILE", "the configuration file (KYR2Config.ini form)"},
                                  {"database", "FILE", "the database file (KYR2.db form)"},
                                  {"threads", "N", "stress: worker threads (default 4)"},
                                  {"count", "M", "stress: sends per worker (default 1000)"}});
    if (const auto exit = args.Parse(argc, argv)) return *exit;
    const auto& p = args.Positionals();
    if (p.empty()) return args.UsageError("a command is needed: table, send or stress");
    // Table and Send work without a QApplication; Stress builds one because it runs a dialog.
    if (p[0] == "table") return Table();
    if (p[0] == "send") return Send(args);
    if (p[0] == "stress") return Stress(args, argc, argv);
    return args.UsageError("unknown command: " + p[0]);
  });
}

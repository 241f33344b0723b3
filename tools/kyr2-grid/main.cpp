// kyr2-grid: the grid control by hand: `render` draws a grid with merged
// cells, check boxes, texts and a frame band into a PNG picture; `preview`
// shows the import preview over a text file, presses keys on it and prints
// the scroll position and the ten lines shown.

#include <QApplication>
#include <QImage>

#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "GridCtrl.h"
#include "LinePreview.h"
#include "cli/command_line.h"
#include "cli/escape.h"

namespace {

// "A,B,C" as integers; the last field may keep commas when `restText`.
std::optional<std::vector<long long>> ParseFields(const std::string& text, std::size_t count, std::string* rest) {
  // Reads count integers and, with rest, hands back what follows them untouched. "2,3,a,b" with
  // count 2 gives 2 and 3 and the rest "a,b"; "2,3" is refused then, because the comma before the
  // rest is missing, while "2,3," gives an empty rest.
  std::vector<long long> values;
  std::size_t from = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t comma = text.find(',', from);
    // Without rest the last field runs to the end of the text, so surplus fields are not dropped
    // silently: "1,2,3" with count 2 leaves "2,3" as the second field, which is no integer.
    const bool last = i + 1 == count && rest == nullptr;
    if (!last && comma == std::string::npos) return std::nullopt;
    const std::string field = text.substr(from, last ? std::string::npos : comma - from);
    const auto value = cli::ParseInteger(field, -1000000, 1000000);
    if (!value) return std::nullopt;
    values.push_back(*value);
    from = last ? text.size() : comma + 1;
  }
  if (rest != nullptr) *rest = text.substr(from);
  return values;
}

// Builds the grid in layers: sizes and fixed cells, then the default text of the cells, then the
// options on top of it. The size of the widget comes last because it depends on the rows and
// columns.
int Render(const cli::CommandLine& line) {
  const auto rows = line.Integer("rows", 6, 0, 1000);
  const auto cols = line.Integer("cols", 4, 0, 100);
  const auto fixedRows = line.Integer("fixed-rows", 1, 0, 1000);
  if (!rows || !cols || !fixedRows) return cli::kExitUsage;
  const auto out = line.Value("out");
  if (!out) return line.UsageError("render needs --out FILE.png");
  CGridCtrl grid;
  grid.SetRowCount(static_cast<int>(*rows));
  grid.SetColumnCount(static_cast<int>(*cols));
  grid.SetFixedRowCount(static_cast<int>(std::min(*fixedRows, *rows)));
  // The first column is fixed only when another one remains to scroll; a grid of one column has
  // none fixed.
  grid.SetFixedColumnCount(*cols > 1 ? 1 : 0);
  for (int col = 0; col < *cols; ++col) grid.SetColumnWidth(col, 80);
  for (int row = 0; row < *rows; ++row) grid.SetRowHeight(row, 20);
  for (int row = 0; row < *rows; ++row) {
    for (int col = 0; col < *cols; ++col) {
      if (row < *fixedRows || col == 0) grid.SetItemFormat(row, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      grid.SetItemText(row, col, QStringLiteral("%1,%2").arg(row).arg(col));
    }
  }
  // Each option takes one item or several separated by ";".
  auto items = [&](const char* name) {
    std::vector<std::string> list;
    if (const auto value = line.Value(name)) {
      std::size_t from = 0;
      // The test allows from to equal the size, so a trailing ";" yields one more, empty item:
      // "1,1,a;" gives "1,1,a" and "". The callers then refuse the empty item as a usage error.
      while (from <= value->size()) {
        const std::size_t end = value->find(';', from);
        list.push_back(value->substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
      }
    }
    return list;
  };
  // Runs after the default texts so that it replaces them. The text of an item may hold commas,
  // since two numbers are split off and the rest is kept, but no ";", which already ended the
  // item.
  for (const std::string& text : items("text")) {
    std::string rest;
    const auto f = ParseFields(text, 2, &rest);
    if (!f) return line.UsageError("--text wants ROW,COL,TEXT, not \"" + cli::EscapedText(text, 40) + "\"");
    grid.SetItemText(static_cast<int>((*f)[0]), static_cast<int>((*f)[1]), QString::fromStdString(rest));
  }
  for (const std::string& merge : items("merge")) {
    const auto f = ParseFields(merge, 3, nullptr);
    if (!f) return line.UsageError("--merge wants ROW,RSPAN,CSPAN, not \"" + cli::EscapedText(merge, 40) + "\"");
    grid.MergeCells(static_cast<int>((*f)[0]), static_cast<int>((*f)[1]), static_cast<int>((*f)[2]));
  }
  for (const std::string& check : items("check")) {
    const auto f = ParseFields(check, 3, nullptr);
    if (!f) return line.UsageError("--check wants ROW,COL,IMAGE, not \"" + cli::EscapedText(check, 40) + "\"");
    grid.SetCellCheckBox(static_cast<int>((*f)[0]), static_cast<int>((*f)[1]), static_cast<int>((*f)[2]));
  }
  if (const auto band = line.Value("band")) {
    const auto f = ParseFields(*band, 2, nullptr);
    if (!f) return line.UsageError("--band wants FIRST,COUNT");
    grid.SetFrameRows(static_cast<int>((*f)[0]), static_cast<int>((*f)[1]), 0x0000FF);
  }
  // The widget takes the grid's whole virtual size plus 2 pixels each way, up to 1600 by 1200.
  // Four columns of 80 and six rows of 20 make 320 by 120 pixels of cells, so 322 by 122 when the
  // virtual size is just their sum.
  grid.resize(std::min(grid.GetVirtualWidth() + 2, 1600), std::min(grid.GetVirtualHeight() + 2, 1200));
  // The scroll bars depend on the widget's size, so they are set up again after the resize.
  grid.ResetScrollBars();
  if (!grid.grab().toImage().save(QString::fromStdString(*out), "PNG"))
    return line.Failure("cannot write " + cli::EscapedText(*out));
  std::printf("%s\n", out->c_str());
  return cli::kExitOk;
}

int Preview(const cli::CommandLine& line) {
  if (line.Positionals().size() != 2) return line.UsageError("preview needs one FILE");
  const auto position = line.Integer("position", 0, 0, INT_MAX);
  if (!position) return cli::kExitUsage;
  CLineTable lines;
  std::string error;
  // The table is opened before the preview is built over it, and it is declared first, so it also
  // outlives the preview.
  if (!lines.Open(QString::fromStdString(line.Positionals()[1]), &error)) return line.Failure(error);
  CLinePreview preview(lines, 1);
  CKYR2GridCtrl& grid = preview.GetGrid();
  grid.SetScrollPos(SB_VERT, static_cast<int>(*position));
  // The rows are filled from the position read back from the grid, not from the requested one, so
  // they match what the grid made of the request.
  preview.FillRows(grid.GetScrollPos(SB_VERT));
  grid.SetFocusCell(1, 1);
  if (const auto keys = line.Value("keys")) {
    std::size_t from = 0;
    while (from <= keys->size()) {
      const std::size_t end = keys->find(',', from);
      const std::string key = keys->substr(from, end == std::string::npos ? std::string::npos : end - from);
      static const std::pair<const char*, int> kKeys[] = {
          {"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp}, {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down},
          {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right}, {"Space", Qt::Key_Space}};
      int code = 0;
      for (const auto& [name, value] : kKeys) {
        if (key == name) code = value;
      }
      // Zero stands for "not in the table", as the codes in it are not zero. Names must match in
      // case, and an empty name, as after the comma in "PgDn,", is refused too. The keys before it
      // were pressed, but nothing has been printed yet.
      if (code == 0) return line.UsageError("unknown key \"" + cli::EscapedText(key, 16) + "\"");
      grid.OnKeyDown(code, Qt::NoModifier);
      if (end == std::string::npos) break;
      from = end + 1;
    }
  }
  // The position is read again because the keys may have scrolled the grid.
  std::printf("position %d\n", grid.GetScrollPos(SB_VERT));
  for (const QString& shown : preview.GetShownLines()) std::printf("%s\n", shown.toUtf8().constData());
  if (const auto out = line.Value("out")) {
    if (!preview.grab().toImage().save(QString::fromStdString(*out), "PNG"))
      return line.Failure("cannot write " + cli::EscapedText(*out));
  }
  return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr2-grid", [&]() -> int {
    cli::CommandLine line(
        {"kyr2-grid",
         "kyr2-grid render --rows R --cols C [--fixed-rows N] [--merge ROW,RSPAN,CSPAN] [--check ROW,COL,IMAGE]\n"
         "                 [--band FIRST,COUNT] [--text ROW,COL,TEXT] --out FILE.png\n"
         "kyr2-grid preview FILE [--position P] [--keys KEY,...] [--out FILE.png]",
         "render draws a grid (every cell shows \"row,col\" unless --text gives another text; --merge, --check "
         "and --text take several items separated by \";\") into a PNG picture. preview shows the import "
         "preview (2 fixed and 10 data rows, 18 pixels high) over the lines of FILE from scroll position P, "
         "presses the keys (PgDn, PgUp, Up, Down, Left, Right, Space) on its focused check box, and prints "
         "\"position P\" and the ten lines shown.",
         {{"KYR_PROGRAM_DIR", "the program folder with the string tables and bitmaps"},
          {"QT_QPA_PLATFORM", "the Qt platform; offscreen when unset"}}},
        {{"rows", "R", "rows of render (default 6)"},
         {"cols", "C", "columns of render (default 4)"},
         {"fixed-rows", "N", "fixed rows of render (default 1)"},
         {"merge", "ROW,RSPAN,CSPAN", "merges a block starting in column 0"},
         {"check", "ROW,COL,IMAGE", "a check box (1 unchecked, 2 checked, 4 fixed)"},
         {"band", "FIRST,COUNT", "a frame band over COUNT rows from FIRST"},
         {"text", "ROW,COL,TEXT", "a cell's text"},
         {"position", "P", "the preview's vertical scroll position in pixels"},
         {"keys", "KEY,...", "keys pressed on the preview"},
         {"out", "FILE.png", "the picture"}});
    if (const auto done = line.Parse(argc, argv)) return *done;
    if (line.Positionals().empty()) return line.UsageError("a command is required (render, preview)");
    const std::string command = line.Positionals()[0];
    if (command != "render" && command != "preview")
      return line.UsageError("unknown command \"" + cli::EscapedText(command, 32) + "\"");
    if (command == "render" && line.Positionals().size() != 1) return line.UsageError("render takes no argument");
    // The display variables are not asked here: without an explicit choice the tool draws
    // offscreen even on a desktop. It must happen before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // Has to follow the QApplication, which on Unix sets the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    return command == "render" ? Render(line) : Preview(line);
  });
}

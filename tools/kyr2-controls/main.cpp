// kyr2-controls: drives the parameter pages' controls by hand, offscreen:
// the validated edit key by key, the masked edit, the spin edit's
// processing, the scrollable page's scroll arithmetic, and a picture of any
// control class.

#include <QString>

#include <cstdio>
#include <string>

#include "EditValidation.h"
#include "MaskEngine.h"
#include "PageScroll.h"
#include "SpinProcessing.h"
#include "cli/command_line.h"
#include "render.h"

namespace {

// The temporary byte array lives until the end of the full expression, so the pointer from
// constData() is valid for the whole printf call.
void PrintLine(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }

// A decimal or 0x-hexadecimal code.
std::optional<std::uint32_t> ParseCode(const std::string& text) {
  // A bare "0x" is too short to count as hexadecimal; it goes through the decimal path and fails
  // there at the x.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // The length limit keeps the 64-bit sum from overflowing: ten decimal digits give at most
  // 9999999999. It counts leading zeros too, so eleven digits are refused even if their value is
  // small.
  if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    // Letters count only after the 0x prefix, so "1F" is refused. Signs and blanks also end up as
    // -1.
    const int digit = c >= '0' && c <= '9' ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
  }
  // Needed for decimal input, where ten digits can exceed 32 bits: 4294967295 passes and
  // 4294967296 does not. Eight hexadecimal digits always fit, as in 0x40000017, which gives
  // 1073741847.
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Types the keys into a CEditTyping object without a widget. The type code is required, while the
// limits default to 0 and an absent --keys leaves just the closing line.
int RunEdit(const cli::CommandLine& line) {
  const auto type = line.Value("type");
  if (!type) return line.UsageError("edit needs --type CODE");
  const std::optional<std::uint32_t> code = ParseCode(*type);
  if (!code) return line.UsageError("--type: \"" + *type + "\" is not a 32-bit code");
  // The bounds are those of a 32-bit integer, so the casts to int below lose nothing.
  const auto minimum = line.Integer("min", 0, INT32_MIN, INT32_MAX);
  const auto maximum = line.Integer("max", 0, INT32_MIN, INT32_MAX);
  if (!minimum || !maximum) return cli::kExitUsage;
  CEditTyping typing({EditKind::Commo, *code, static_cast<int>(*minimum), static_cast<int>(*maximum), 0, 0});
  // Each key is typed at the end of the text the edit shows.
  for (const QChar key : QString::fromStdString(line.Value("keys").value_or(""))) {
    // The new text is built on LastAccepted() rather than on a string kept here, so the edit's own
    // answer to one key is the basis for the next.
    typing.OnChange(typing.LastAccepted() + key);
    PrintLine(typing.LastAccepted());
  }
  // OnLeave runs once, after the last key, and its text can differ from the last line printed
  // above it.
  PrintLine("leave " + typing.OnLeave());
  return cli::kExitOk;
}

int RunMask(const cli::CommandLine& line) {
  const auto mask = line.Value("mask");
  if (!mask) return line.UsageError("mask needs --mask MASK");
  CMaskModel model;
  const QString prompt = QString::fromStdString(line.Value("prompt").value_or(" "));
  // The size counts UTF-16 units, so an empty prompt is refused, and so is a character that needs
  // a surrogate pair.
  if (prompt.size() != 1) return line.UsageError("--prompt takes one character");
  model.SetPromptSymbol(prompt[0]);
  model.SetMask(QString::fromStdString(*mask));
  model.SetInsertMode(line.Has("overwrite") ? 0 : 1);
  int caret = model.GetNextInputLocation(0);
  for (const QChar key : QString::fromStdString(line.Value("keys").value_or(""))) {
    // The caret is kept in this loop: it goes in for both positions that OnChar takes, and the one
    // returned is used for the next key. A refused key is marked with "beep" and the loop goes on.
    const MaskKeyResult result = model.OnChar(key, caret, caret);
    caret = result.caret;
    PrintLine(model.ShowMask() + " caret " + QString::number(caret) + (result.refused ? " beep" : ""));
  }
  PrintLine("text " + model.ShowMask() + " caret " + QString::number(caret));
  return cli::kExitOk;
}

// Keeps two cases apart: an absent option gives 0.0, and text that is not a number gives nullopt,
// which the caller reports as a usage error.
std::optional<double> NumberOption(const cli::CommandLine& line, const char* name) {
  const auto text = line.Value(name);
  return text ? cli::ParseNumber(*text) : std::optional<double>(0.0);
}

int RunSpin(const cli::CommandLine& line) {
  const auto upper = NumberOption(line, "upper"), lower = NumberOption(line, "lower"), step = NumberOption(line, "step");
  if (!upper || !lower || !step) return line.UsageError("--upper, --lower and --step take numbers");
  const auto decimals = line.Integer("decimals", 0, -1, 99);
  const auto snap = line.Integer("snap", 0, 0, 1);
  const auto process = line.Integer("process", 1, 0, 1);
  // The limit of a million either way bounds the loop below and means that negating the count
  // cannot overflow.
  const auto up = line.Integer("up", 0, -1000000, 1000000);
  if (!decimals || !snap || !process || !up) return cli::kExitUsage;
  // Two positionals are the command word and TEXT. The check is made here because main leaves spin
  // out of its own count check.
  if (line.Positionals().size() != 2) return line.UsageError("spin needs one TEXT");
  const stSpinEditConfigInfo info{*upper, *lower, *step, static_cast<int>(*decimals), static_cast<int>(*snap),
                                  static_cast<int>(*process)};
  QString text = QString::fromStdString(line.Positionals()[1]);
  // Each click steps and shows the value; leaving the edit processes it once more.
  const int clicks = static_cast<int>(*up);
  // The sign gives the direction and the magnitude the number of rounds: --up -3 calls
  // ProcessSpinText three times with -1. The text of one round is the input of the next, so what
  // formatting does to it carries over.
  for (int i = 0; i < (clicks < 0 ? -clicks : clicks); ++i) text = ProcessSpinText(info, text, clicks < 0 ? -1 : 1);
  PrintLine("commit " + ProcessSpinText(info, text, 0));
  return cli::kExitOk;
}

// Compares the names exactly, including case. A name outside the table gives nullopt, which
// RunPage turns into a usage error.
std::optional<int> ScrollCode(const std::string& name) {
  const std::pair<const char*, int> codes[] = {{"lineup", SB_LINEUP},     {"linedown", SB_LINEDOWN},
                                               {"pageup", SB_PAGEUP},     {"pagedown", SB_PAGEDOWN},
                                               {"top", SB_TOP},           {"bottom", SB_BOTTOM},
                                               {"thumbposition", SB_THUMBPOSITION}};
  for (const auto& [text, code] : codes)
    if (name == text) return code;
  return std::nullopt;
}

// Sets the layout first, then the start position, then makes at most one scroll request, and
// prints the state after the last of these.
int RunPage(const cli::CommandLine& line) {
  const auto controls = line.Integer("controls", 0, 0, INT32_MAX);
  const auto paper = line.Integer("paper", 0, INT32_MIN, INT32_MAX);
  const auto height = line.Integer("height", 0, 0, INT32_MAX);
  const auto from = line.Integer("from", 0, INT32_MIN, INT32_MAX);
  if (!controls || !paper || !height || !from) return cli::kExitUsage;
  CPageScroll page;
  page.SetLayout(static_cast<int>(*controls), static_cast<int>(*paper), static_cast<int>(*height));
  // The start position goes in as a thumb-track request through the same Scroll method as the
  // request under test, not by setting the position directly. This happens without --from too,
  // with position 0.
  page.Scroll(SB_THUMBTRACK, static_cast<int>(*from));
  if (const auto scroll = line.Value("scroll")) {
    const std::optional<int> code = ScrollCode(*scroll);
    if (!code) return line.UsageError("--scroll: lineup, linedown, pageup, pagedown, top, bottom or thumbposition");
    page.Scroll(*code);
  }
  // Without --scroll this shows the position that Scroll made of --from, which is a way to look at
  // a start position alone.
  std::printf("range 0 %d page %d line %d pos %d\n", page.Maximum(), page.Page(), page.Line(), page.Position());
  return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr2-controls", [&]() -> int {
    cli::CommandLine line(
        {"kyr2-controls",
         "kyr2-controls edit --type CODE [--min N --max M] --keys TEXT\n"
         "kyr2-controls mask --mask MASK [--prompt C] [--overwrite] --keys TEXT\n"
         "kyr2-controls spin --upper U --lower L --step S --decimals D --snap 0|1 --process 0|1 [--up N] TEXT\n"
         "kyr2-controls page --controls N --paper P --height H [--scroll SB --from POS]\n"
         "kyr2-controls render CLASS --out FILE.png",
         "edit types the keys one by one into a validated edit and prints the text after each key, then the text "
         "it reports when left; mask types into a masked edit and prints text and caret; spin prints what a spin "
         "cell commits; page prints the scroll range of a parameter page; render draws a control class offscreen."},
        {{"type", "CODE", "value type (0x40000017, 27, ...)"},
         {"min", "N", "minimum of the range check (0x4000001B)"},
         {"max", "M", "maximum of the range check"},
         {"keys", "TEXT", "the keys to type"},
         {"mask", "MASK", "the edit's mask (# digit, U upper-case letter or digit, ...)"},
         {"prompt", "C", "prompt character (default a space)"},
         {"overwrite", "", "overwrite mode instead of insert mode"},
         {"upper", "U", "upper limit"},
         {"lower", "L", "lower limit"},
         {"step", "S", "step per click"},
         {"decimals", "D", "decimals shown (-1: empty)"},
         {"snap", "0|1", "snap to a multiple of the step"},
         {"process", "0|1", "spin processing on (default 1)"},
         {"up", "N", "up clicks before leaving (negative: down)"},
         {"controls", "N", "number of control rows"},
         {"paper", "P", "control rows per page"},
         {"height", "H", "client height in pixels"},
         {"scroll", "SB", "one scroll request"},
         {"from", "POS", "start position"},
         {"out", "FILE.png", "picture to write"}});
    if (const auto stop = line.Parse(argc, argv)) return *stop;
    if (line.Positionals().empty()) return line.UsageError("expected a command: edit, mask, spin, page or render");
    const std::string& command = line.Positionals()[0];
    // Spin and render take an argument and count for themselves. The list is known not to be empty
    // here, so a size other than 1 means that element 1 exists. An unknown command with an extra
    // word is reported for the extra word first.
    if (command != "spin" && command != "render" && line.Positionals().size() != 1)
      return line.UsageError("unexpected argument \"" + line.Positionals()[1] + "\"");
    if (command == "edit") return RunEdit(line);
    if (command == "mask") return RunMask(line);
    if (command == "spin") return RunSpin(line);
    if (command == "page") return RunPage(line);
    if (command == "render") {
      if (line.Positionals().size() != 2) return line.UsageError("render needs one CLASS");
      const auto out = line.Value("out");
      // Checked before the rendering starts, so a forgotten --out costs no application start.
      if (!out || out->empty()) return line.UsageError("render needs --out FILE.png");
      std::string error;
      // The argument count and vector are passed on because QApplication wants them. On false,
      // error holds the text to print.
      if (!kyr2controls::RenderControl(line.Positionals()[1], *out, argc, argv, error)) return line.Failure(error);
      return cli::kExitOk;
    }
    return line.UsageError("unknown command \"" + command + "\"");
  });
}

// Scene files and their curve CSV files.

#include "scene.h"

#include <cli/command_line.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace curvemodel {

// Turns a line-based scene text, and the CSV files it names, into a filled Scene. ReadScene splits
// each line into words and lets the first word decide which field is set or which curve or command
// is appended. Lines take effect in file order, so rates changes the curve read last before it.
// ReadScene and ReadCsv both load through ReadLines and stop at the first error, which leaves the
// Scene partly filled. Commands are only checked and stored here, with their words already turned
// into numbers.
const char* const kSceneHelp =
    "Scene lines: graph TYPE; size W H; parent W H;\n"
    "labels on|off; margins L T R B; curve NAME UNIT FILE.csv (UNIT - for none; x,y per line);\n"
    "rates XRATE YRATE XMOVE YMOVE (last curve); do COMMAND [NUMBERS] (zoomin, zoomout,\n"
    "zoominhori, zoomouthori, zoominvert, zoomoutvert, left, right, up, down, restore,\n"
    "box X1 Y1 X2 Y2, area LEFTX LOWERY RIGHTX UPPERY; mouse, client pixels: down|move|up|dblclick|rdown\n"
    "X Y [shift|ctrl]; mode measure|areaselect|fftarea|auxline|pan|zoombox|radius|search 0|1).\n"
    "Every curve shows value tips. After the curves it prints view, mouse MODE CURSOR, one notify line\n"
    "per message, measure, selection, stats MAXY MINY RMSY AVEY PP BA, fft, aux and counts.";

namespace {

// Splits at white space, so no word is ever empty and a blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A folder opens as a stream that reads nothing: it is refused by name.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  // With the error code overload a path that does not exist does not throw; it falls through to
  // the open below, which reports it.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read '" + path + "': " + cli::SystemErrorText(EISDIR);
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = "cannot read '" + path + "': " + cli::SystemErrorText(errno);
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    // getline strips only the newline, so a file with CRLF line ends would otherwise keep a
    // carriage return on each line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // The loop ends both at the end of the file and on a read error; only bad() tells them apart.
  if (in.bad()) {
    error = "cannot read '" + path + "': the file could not be read to its end";
    return false;
  }
  return true;
}

std::string LineList(const std::vector<std::size_t>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size() && i < 10; ++i) text += (i ? ", " : "") + std::to_string(numbers[i]);
  if (numbers.size() > 10) text += " and " + std::to_string(numbers.size() - 10) + " more";
  return text;
}

// x,y per line; one header line that is not numbers is skipped. A point
// with a value that is not finite (nan, inf) is left out, as a missing
// point, and named in a warning: the model cannot place it.
bool ReadCsv(const std::string& path, SceneCurve& curve, std::string& error, std::vector<std::string>& warnings) {
  std::vector<std::string> lines;
  if (!ReadLines(path, lines, error)) return false;
  std::vector<std::size_t> skipped;
  // Stays true until the first line that is neither blank nor a # comment, so a header may follow
  // comments but not data.
  bool first = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const auto comma = line.find(',');
    // A line without a comma counts as not numeric, so it passes once as the header and is an
    // error after that.
    const auto x = comma == std::string::npos ? std::nullopt : cli::ParseNumber(line.substr(0, comma));
    const auto y = comma == std::string::npos ? std::nullopt : cli::ParseNumber(line.substr(comma + 1));
    if (!x || !y) {
      if (first) {
        first = false;
        continue;
      }
      error = "'" + path + "' line " + std::to_string(i + 1) + ": expected two numbers x,y";
      return false;
    }
    first = false;
    if (!std::isfinite(*x) || !std::isfinite(*y)) {
      skipped.push_back(i + 1);
      continue;
    }
    // Both values are added together, which keeps x and y the same length.
    curve.x.push_back(*x);
    curve.y.push_back(*y);
  }
  // Skipped points do not fail the read. A file whose points are all skipped still gives a curve,
  // with no points.
  if (!skipped.empty()) {
    warnings.push_back("'" + path + "' line" + (skipped.size() > 1 ? "s " : " ") + LineList(skipped) +
                       ": a value that is not finite; the point" + (skipped.size() > 1 ? "s are" : " is") + " skipped");
  }
  return true;
}

// Types without a name here, such as 5, can still be chosen by number in ReadScene.
const std::map<std::string, int> kGraphNames = {
    {"time", 0}, {"frequency", 1}, {"circle", 2}, {"random", 3}, {"fft", 4}, {"random2", 6}, {"torque", 8}};

}  // namespace

bool ReadScene(const std::string& path, Scene& scene, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadLines(path, lines, error)) return false;
  // For a scene path without a folder this is empty, and the CSV names then resolve against the
  // working directory.
  const auto folder = std::filesystem::path(path).parent_path();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto words = Words(lines[i]);
    // A # starts a comment only at the beginning of a line; later in a line it is an ordinary
    // word.
    if (words.empty() || words[0][0] == '#') continue;
    // Returns false so that a caller can set the error and leave in one statement.
    auto fail = [&](const std::string& why) {
      error = "'" + path + "' line " + std::to_string(i + 1) + ": " + why;
      return false;
    };
    // Needs exactly n numbers after the keyword. It writes as it goes, so out is complete only
    // when the result is true.
    auto integers = [&](std::size_t n, int* out) {
      if (words.size() != n + 1) return false;
      for (std::size_t k = 0; k < n; ++k) {
        const auto v = cli::ParseInteger(words[k + 1], -100000, 100000);
        if (!v) return false;
        out[k] = static_cast<int>(*v);
      }
      return true;
    };
    const std::string& key = words[0];
    // A keyword with a wrong word count here drops to the last branch and is reported as a line
    // that cannot be read.
    if (key == "graph" && words.size() == 2) {
      const auto named = kGraphNames.find(words[1]);
      const auto number = cli::ParseInteger(words[1], 0, 9);
      if (named == kGraphNames.end() && !number) return fail("unknown graph type '" + words[1] + "'");
      scene.graphType = named != kGraphNames.end() ? named->second : static_cast<int>(*number);
    } else if (key == "size") {
      int v[2];
      if (!integers(2, v) || v[0] < 0 || v[1] < 0) return fail("expected size WIDTH HEIGHT");
      scene.width = v[0];
      scene.height = v[1];
    } else if (key == "parent") {
      int v[2];
      // Refusing negative sizes keeps the default of -1 free to mean that no parent size was
      // given.
      if (!integers(2, v) || v[0] < 0 || v[1] < 0) return fail("expected parent WIDTH HEIGHT");
      scene.parentWidth = v[0];
      scene.parentHeight = v[1];
    } else if (key == "margins") {
      if (!integers(4, scene.margins)) return fail("expected margins LEFT TOP RIGHT BOTTOM");
    } else if (key == "labels" && words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
      scene.labels = words[1] == "on";
    } else if (key == "curve" && words.size() == 4) {
      SceneCurve curve;
      curve.name = QString::fromStdString(words[1]);
      // Words are never empty, so a lone dash stands for no unit.
      curve.unit = QString::fromStdString(words[2] == "-" ? "" : words[2]);
      const auto file = std::filesystem::path(words[3]).is_absolute() ? std::filesystem::path(words[3]) : folder / words[3];
      if (!ReadCsv(file.string(), curve, error, scene.warnings)) return false;
      scene.curves.push_back(std::move(curve));
    } else if (key == "rates" && words.size() == 5) {
      if (scene.curves.empty()) return fail("rates before any curve");
      // Collected first, so the curve changes only when all four numbers are good.
      double v[4];
      for (int k = 0; k < 4; ++k) {
        const auto n = cli::ParseNumber(words[k + 1]);
        if (!n || !std::isfinite(*n)) return fail("expected rates XRATE YRATE XMOVE YMOVE, finite numbers");
        v[k] = *n;
      }
      auto& c = scene.curves.back();
      c.xRate = v[0], c.yRate = v[1], c.xMove = v[2], c.yMove = v[3];
    } else if (key == "do" && words.size() >= 2) {
      SceneCommand command{words[1], {}};
      static const std::map<std::string, int> kMouse = {{"down", 0}, {"move", 1}, {"up", 2}, {"dblclick", 3}, {"rdown", 4}};
      static const std::map<std::string, int> kModes = {{"measure", 12}, {"areaselect", 7}, {"fftarea", -1},
                                                        {"auxline", 19}, {"pan", 13},       {"zoombox", 14},
                                                        {"radius", 17},  {"search", 6}};
      // "do up" and "do down" alone move the current curve; with X Y they
      // are the button press and release.
      const bool mouse = kMouse.count(command.name) && !((command.name == "up" || command.name == "down") && words.size() == 2);
      std::size_t first = 2;
      if (mouse) {
        // X Y [shift|ctrl]: the key word becomes the flags number.
        if (words.size() == 5) {
          if (words[4] != "shift" && words[4] != "ctrl") return fail("expected shift or ctrl, not '" + words[4] + "'");
        } else if (words.size() != 4) {
          return fail("command '" + command.name + "' takes X Y [shift|ctrl]");
        }
      } else if (command.name == "mode") {
        // A wrong word count also ends as an unknown mode, so words[3] is read only when it
        // exists.
        const auto mode = words.size() == 4 ? kModes.find(words[2]) : kModes.end();
        if (mode == kModes.end() || (words[3] != "0" && words[3] != "1"))
          return fail("expected mode measure|areaselect|fftarea|auxline|pan|zoombox|radius|search 0|1");
        // The mode name becomes its number: "do mode pan 1" is stored as 13 and 1.
        command.args = {double(mode->second), words[3] == "1" ? 1.0 : 0.0};
        // Leaves the number loop below nothing to read, since the arguments are already set.
        first = words.size();
      }
      // For the mouse only X and Y are parsed as numbers; a shift or ctrl after them is handled
      // separately.
      const std::size_t last = mouse ? 4 : words.size();
      for (std::size_t k = first; k < last && k < words.size(); ++k) {
        const auto n = cli::ParseNumber(words[k]);
        if (!n || !std::isfinite(*n)) return fail("'" + words[k] + "' is not a finite number");
        command.args.push_back(*n);
      }
      // A mouse command always ends up with three arguments: "do down 10 20 shift" gives 10, 20,
      // 4, and without a key word the last one is 0.
      if (mouse) command.args.push_back(words.size() == 5 ? (words[4] == "shift" ? 0x4 : 0x8) : 0);
      static const std::map<std::string, std::size_t> kArgs = {
          {"zoomin", 0}, {"zoomout", 0}, {"zoominhori", 0}, {"zoomouthori", 0}, {"zoominvert", 0},
          {"zoomoutvert", 0}, {"left", 0}, {"right", 0}, {"up", 0}, {"down", 0}, {"restore", 0},
          {"box", 4}, {"area", 4}};
      const auto known = kArgs.find(command.name);
      if (!mouse && command.name != "mode") {
        // This check must come before the count is compared, because known may point at no entry.
        if (known == kArgs.end()) return fail("unknown command '" + command.name + "'");
        if (known->second != command.args.size())
          return fail("command '" + command.name + "' takes " + std::to_string(known->second) + " numbers");
      }
      scene.commands.push_back(std::move(command));
    } else {
      return fail("cannot read '" + lines[i] + "'");
    }
  }
  return true;
}

}  // namespace curvemodel

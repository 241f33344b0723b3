#pragma once
// The shell's program maker: "makeprg TYPE" makes a data node of TYPE on
// the selected project (not added to it), sets its axes (--axes) and the
// stored keys of its adjustment object (--set KEY=VALUE), binds a program
// maker to it on the project's NC and prints "query TEXT" (--query, the
// engine parameter string), or the program as "line TEXT" lines, or for a
// lost-motion node "text N TEXT" for the nine texts of its set; then
// "code N", the maker's error output.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class CKYR2ViewLogicControlMng;
class CKYR2ViewProjectData;
class CMeasureCommands;

namespace kyrshell {

struct MakePrgOptions {
  int nodeType = 0;
  QStringList axes;
  QList<QPair<QString, QString>> values;
  bool query = false;
  int mode = 0;
  int subKind = -1;
};

// The options of makeprg; an error text for a bad one.
std::optional<std::string> ParseMakePrgOptions(const std::string& type, const std::optional<std::string>& axes,
                                               const std::vector<std::string>& values, bool query,
                                               const std::optional<std::string>& mode,
                                               const std::optional<std::string>& subKind, MakePrgOptions& out);

// 1 when a program (or the query) was made, 0 when not (the reason printed).
int MakeProgram(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands, CKYR2ViewProjectData& project,
                const MakePrgOptions& options);

}  // namespace kyrshell

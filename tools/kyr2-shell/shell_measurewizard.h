#pragma once
// kyr2-shell's `measure`: the measurement wizard of kind K on the selected
// project, prepared as the Measure menu does (the project's NC made current,
// mode 1 with the kind's template node when it holds measured data), or a
// node measured again (--again ID mode 2, --again-changes ID mode 3). The
// wizard's window is driven: the axes chosen, the items edited as their
// cells' editors do, the part system chosen, the program remade after
// edits; it prints
//   item|curve ROW NAME VALUE EDITOR VALUETYPE LIMIT   (as `items` does)
//   program NAME, then "line TEXT" per program line
//   percent P stage S                 every progress update of the run
//   message N: TEXT                   each box (answered OK)
//   graph ID KIND NAME                the measured node's graph
// and --no-run closes the wizard before the measure button. SIGINT or
// SIGTERM presses Cancel of the run (its notice answered), as frs does; the
// wizard then closes with nothing stored.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class CKYR2ViewProjectData;
class CMeasureCommands;

namespace kyrshell {

class ShellMeasure;

struct MeasureOptions {
  int kind = 0;
  QStringList axes;
  QList<QPair<int, QString>> itemEdits, curveEdits;
  std::optional<int> system;
  int againId = 0;
  int againMode = 0;  // 2 --again, 3 --again-changes
  bool noRun = false;
};

std::optional<std::string> ParseMeasureOptions(const std::optional<std::string>& kind,
                                               const std::optional<std::string>& axes,
                                               const std::vector<std::string>& sets,
                                               const std::vector<std::string>& curveSets,
                                               const std::optional<std::string>& system,
                                               const std::optional<std::string>& again,
                                               const std::optional<std::string>& againChanges, bool noRun,
                                               MeasureOptions& out);

// 1 when the wizard did what was asked (with a run: the node was stored),
// 0 when not (the reason printed).
int RunMeasure(CMeasureCommands& commands, ShellMeasure& dialogs, CKYR2ViewProjectData& project,
               const MeasureOptions& options);

}  // namespace kyrshell

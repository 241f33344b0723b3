#include "shell_views.h"

#include "shell_frame.h"
#include "shell_graph.h"

#include "graph/CurveViews.h"
#include "graph/GraphContainerLogic.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <cstdio>
#include <string>

namespace kyrshell {

std::optional<unsigned int> ViewCommand(const std::string& name) {
  if (name == "time") return curveviews::kCommandTime;
  if (name == "track") return curveviews::kCommandTrack;
  if (name == "error") return curveviews::kCommandError;
  if (name == "circle") return curveviews::kCommandCircle;
  if (name == "torque") return curveviews::kCommandTorque;
  return std::nullopt;
}

bool ApplyCurveView(CGraphContainerLogic& logic, unsigned int command) {
  const curveviews::CurveChangeRow* row = curveviews::RowOfCommand(command);
  if (!row) return false;
  if (row->view == curveviews::kViewTorque) {
    logic.SetMessageSink([](unsigned int number, const QString& text, unsigned int) {
      PrintMessage(NumberedText(number, text));
      return 1;
    });
    if (!logic.HandelCurveChangeTorque()) return false;
  }
  logic.SetCurveType(row->view);
  logic.SetGraphType(row->graphType);
  return true;
}

void PrintBoxes(const CGraphContainerLogic& logic) {
  const QMap<int, stOvershootData>& map = logic.GetOvershootMap();
  for (auto it = map.begin(); it != map.end(); ++it) {
    QString line = QStringLiteral("overshoot %1").arg(it.key());
    for (const QString& text : it.value().texts) line += u'\t' + text;
    std::printf("%s\n", line.toUtf8().constData());
  }
  const QString inertia = logic.GetLoadInertiaText();
  if (!inertia.isEmpty()) {
    for (const QString& line : inertia.split(u'\r')) std::printf("inertia %s\n", line.toUtf8().constData());
  }
  std::fflush(stdout);
}

int PrintCycle(CKYR2ViewOneTimeAdjustData& node) {
  CGraphContainerLogic logic;
  if (!ParseGraphNode(logic, node)) return 0;
  std::string line = "cycle";
  unsigned int command = curveviews::kCommandTime;
  for (int step = 0; step < 6; ++step) {
    line += ' ' + std::to_string(command);
    if (step > 0 && command == curveviews::kCommandTime) break;
    command = logic.GetNextCurveChangeType(command);
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return 1;
}

}  // namespace kyrshell

/*
 * Turns view names into curve-change commands, sets a graph logic to the view of such a command,
 * and prints a logic's boxes or a node's command cycle. These functions work on a logic object
 * without an opened container. The torque selection differs: it drives the panel of the opened
 * container through its combo boxes.
 */
#include "shell_views.h"

#include "shell_container.h"
#include "shell_frame.h"
#include "shell_graph.h"

#include "graph/CurveViews.h"
#include "graph/GraphContainerLogic.h"

#include "KYR2ViewBasicDlg.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <QCoreApplication>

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
    // The sink is set before the torque change is tried, so that a message raised by a refusal
    // gets printed. The curve and graph types are set after that step succeeds and stay as they
    // were when it fails.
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
  // The map iterates in ascending key order, so the lines come out sorted by curve.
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
  // The time command is printed at step 0 and ends the loop when it comes back later. A cycle of
  // three commands thus prints four numbers, and one that never returns stops after six.
  for (int step = 0; step < 6; ++step) {
    line += ' ' + std::to_string(command);
    if (step > 0 && command == curveviews::kCommandTime) break;
    command = logic.GetNextCurveChangeType(command);
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return 1;
}


// Selections go to the four boxes by position. An empty one leaves its box alone and those past
// the fourth are ignored. A refused text ends the step, but choices made before it stay in place.
int ShellContainer::SelectTorque(const QStringList& selections) {
  CKYR2ViewBasicDlg* panel = m_container ? m_container->TorquePanel() : nullptr;
  if (!panel || !panel->isVisible() || panel->ComboBoxes().size() != 4) {
    std::fprintf(stderr, "kyr2-shell: no torque panel is shown (graph ID, then command 17874)\n");
    return 0;
  }
  for (qsizetype k = 0; k < selections.size() && k < 4; ++k) {
    if (selections[k].isEmpty()) continue;
    // The panel is built anew after each confirmed choice: its boxes are taken again.
    CKYR2CComboBox* box = panel->ComboBoxes()[static_cast<std::size_t>(k)];
    const int index = box->findText(selections[k]);
    if (index < 0 || !box->isEnabled()) {
      std::fprintf(stderr, "kyr2-shell: the torque panel offers no '%s'\n", selections[k].toUtf8().constData());
      return 0;
    }
    if (index == box->currentIndex()) continue;
    box->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt keeps for user choices, so it
    // is emitted by hand.
    emit box->activated(index);
    // Lets the panel finish rebuilding before the next round fetches its boxes.
    QCoreApplication::processEvents();
  }
  QStringList shown;
  for (const CKYR2CComboBox* box : panel->ComboBoxes()) shown.append(box->currentText());
  std::printf("panel %s\n", shown.join(u'|').toUtf8().constData());
  PrintState(true);
  std::fflush(stdout);
  return 1;
}

}  // namespace kyrshell

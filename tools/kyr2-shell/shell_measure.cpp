/*
 * Answers each dialog request of the command model by calling the handler set for it, or by
 * printing an "opens" line when none is set. The adjustment wizard, measurement wizard and
 * frequency response first print which command was prepared. Their printed form also finishes the
 * adjustment, because no dialog will come up whose closing could do so.
 */
#include "shell_measure.h"

#include "KYR2ViewLogicControlMng.h"
#include "MeasureCommandTables.h"

#include <cstdio>
#include <string>

namespace kyrshell {

ShellMeasure::ShellMeasure(CMeasureCommands::Parts parts, CKYR2ViewLogicControlMng& controller)
    : m_controller(controller), m_waiting(parts.waiting), m_core(&controller) {
  // Parts came by value, so the caller's copy keeps its own core and dialogs. The command model
  // points at m_core and this object; m_commands is declared after m_core and therefore destroyed
  // before it.
  parts.core = &m_core;
  parts.dialogs = this;
  m_commands = std::make_unique<CMeasureCommands>(parts);
}

// The preparation dialog's part is the waiting dialog's.
void ShellMeasure::RunPreparation(const std::function<void(platform::WindowId)>& work) {
  if (m_waiting) m_waiting->RunBehindWaitingDialog(0, work);
}

void ShellMeasure::PrintPrepared() const {
  const int command = m_commands->CurrentCommand();
  std::printf("prepared %d %s\n", command, std::string(mainframe::FunctionFileOf(command)).c_str());
}

// The dialog that is not built would end its run when it closes.
void ShellMeasure::Closed() {
  std::fflush(stdout);
  m_controller.FinishAdjust();
}

void ShellMeasure::ShowAdjustWizard(int step, int projectId) {
  PrintPrepared();
  // A set handler returns before Closed(), so FinishAdjust() is left to what it shows.
  if (m_adjustWizard) return m_adjustWizard(step, projectId);
  std::printf("opens AdjustWizard step %d project %d\n", step, projectId);
  Closed();
}

void ShellMeasure::RunMeasureWizard(int projectId, int nodeType, int mode, CKYR2ViewOneTimeAdjustData* node) {
  PrintPrepared();
  if (m_measureWizard) return m_measureWizard(projectId, nodeType, mode, node);
  std::printf("opens MeasureWizard node type %d project %d mode %d%s\n", nodeType, projectId, mode,
              node ? " with a node" : "");
  Closed();
}

void ShellMeasure::RunFrequencyResponse(int projectId) {
  PrintPrepared();
  // The dialog closes the function file when it goes.
  if (m_frequencyResponse) return m_frequencyResponse(projectId);
  std::printf("opens FrequencyResponse project %d\n", projectId);
  Closed();
}

void ShellMeasure::StartNcSampling(int projectId) {
  if (m_ncSampling) return m_ncSampling(projectId);
  std::printf("opens NCSampling project %d\n", projectId);
  std::fflush(stdout);
}

}  // namespace kyrshell

#pragma once
// The shell's measurement and adjustment commands: the frame's model on
// the controller's core interface, with every dialog it would open printed
// instead ("prepared COMMAND FUNCTIONFILE", then "opens DIALOG ...").

#include "MeasureCommands.h"
#include "MeasureCoreLink.h"

#include <functional>
#include <memory>

class CKYR2ViewLogicControlMng;

namespace kyrshell {

class ShellMeasure : public IMeasureDialogs {
 public:
  ShellMeasure(CMeasureCommands::Parts parts, CKYR2ViewLogicControlMng& controller);
  CMeasureCommands& Commands() { return *m_commands; }
  // The adjustment wizard's showing (adjust KIND); unset, the wizard's
  // opening is printed.
  void SetAdjustWizard(std::function<void(int step, int projectId)> show) { m_adjustWizard = std::move(show); }
  // The frequency-response dialog's showing (frs); unset, its opening is
  // printed.
  void SetFrequencyResponse(std::function<void(int projectId)> show) { m_frequencyResponse = std::move(show); }
  // The NC sampling's run (ncsamp on the open project); unset, its opening
  // is printed.
  void SetNcSampling(std::function<void(int projectId)> run) { m_ncSampling = std::move(run); }
  // The measurement wizard's showing (measure); unset, its opening is printed.
  using MeasureWizardRun = std::function<void(int projectId, int nodeType, int mode, CKYR2ViewOneTimeAdjustData* node)>;
  void SetMeasureWizard(MeasureWizardRun run) { m_measureWizard = std::move(run); }

  bool HasDialog(Kind) const override { return true; }
  void RunPreparation(const std::function<void(platform::WindowId)>& work) override;
  void ShowAdjustWizard(int step, int projectId) override;
  void RunMeasureWizard(int projectId, int nodeType, int mode, CKYR2ViewOneTimeAdjustData* node) override;
  void RunFrequencyResponse(int projectId) override;
  void StartNcSampling(int projectId) override;

 private:
  void PrintPrepared() const;
  void Closed();

  CKYR2ViewLogicControlMng& m_controller;
  IProjectDialogs* m_waiting;
  CMeasureCoreLink m_core;
  std::unique_ptr<CMeasureCommands> m_commands;
  std::function<void(int, int)> m_adjustWizard;
  std::function<void(int)> m_frequencyResponse;
  std::function<void(int)> m_ncSampling;
  MeasureWizardRun m_measureWizard;
};

}  // namespace kyrshell

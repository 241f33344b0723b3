#pragma once
// The frame's measurement and adjustment commands with their window side:
// the model (CMeasureCommands) on the frame's parts, the core interface's
// calls and the dialogs of the adjustment and measurement libraries. None
// of those dialogs is built yet: the waiting dialog stands in for the
// preparation dialog, and the commands whose dialog is missing stay
// disabled (CFrameMeasureDialogs is the seam their classes fill).

#include "MeasureCommands.h"
#include "MeasureCoreLink.h"

#include <memory>

class CProjectDialogs;

class CFrameMeasureDialogs : public IMeasureDialogs {
 public:
  explicit CFrameMeasureDialogs(IProjectDialogs* waiting) : m_waiting(waiting) {}
  bool HasDialog(Kind) const override { return false; }
  void RunPreparation(const std::function<void(platform::WindowId)>& work) override;
  void ShowAdjustWizard(int, int) override {}
  void RunMeasureWizard(int, int, int, CKYR2ViewOneTimeAdjustData*) override {}
  void RunFrequencyResponse(int) override {}
  void StartNcSampling(int) override {}

 private:
  IProjectDialogs* m_waiting;
};

class CFrameMeasure {
 public:
  // `parts` without core and dialogs: they are made here.
  CFrameMeasure(CMeasureCommands::Parts parts, CKYR2ViewCoreIF* core);
  CMeasureCommands& Commands() { return *m_commands; }

 private:
  CMeasureCoreLink m_core;
  CFrameMeasureDialogs m_dialogs;
  std::unique_ptr<CMeasureCommands> m_commands;
};

#pragma once
// The frame's measurement and adjustment commands with their window side:
// the model (CMeasureCommands) on the frame's parts, the core interface's
// calls and the dialogs of the adjustment and measurement libraries. The
// adjustment wizard's manager is the frame's (one for its life); the
// waiting dialog stands in for the preparation dialog, and the commands
// whose dialog is still missing stay disabled (CFrameMeasureDialogs is the
// seam their classes fill).

#include "MeasureCommands.h"
#include "MeasureCoreLink.h"

#include <memory>

class CProjectDialogs;
class CKYR2ViewLogicAdjustWizardMng;

class CFrameMeasureDialogs : public IMeasureDialogs {
 public:
  CFrameMeasureDialogs(IProjectDialogs* waiting, CKYR2ViewCoreIF* core, CKYR2ViewDataMng* dataMng);
  ~CFrameMeasureDialogs() override;
  bool HasDialog(Kind kind) const override {
    if (kind == kNcSampling) return true;
    return kind == kAdjustWizard || kind == kFrequencyResponse || kind == kMeasureWizard;
  }
  void RunPreparation(const std::function<void(platform::WindowId)>& work) override;
  void ShowAdjustWizard(int step, int projectId) override;
  CKYR2ViewLogicAdjustWizardMng& AdjustWizard() { return *m_adjust; }
  void RunMeasureWizard(int projectId, int nodeType, int mode, CKYR2ViewOneTimeAdjustData* node) override;
  void RunFrequencyResponse(int projectId) override;
  void StartNcSampling(int projectId) override;

 private:
  IProjectDialogs* m_waiting;
  std::unique_ptr<CKYR2ViewLogicAdjustWizardMng> m_adjust;
};

class CFrameMeasure {
 public:
  // `parts` without core and dialogs: they are made here.
  CFrameMeasure(CMeasureCommands::Parts parts, CKYR2ViewCoreIF* core);
  CMeasureCommands& Commands() { return *m_commands; }
  CFrameMeasureDialogs& Dialogs() { return m_dialogs; }

 private:
  CMeasureCoreLink m_core;
  CFrameMeasureDialogs m_dialogs;
  std::unique_ptr<CMeasureCommands> m_commands;
};

#pragma once
// What the measurement wizard's flow asks of the world beyond its items:
// the core interface's measurement calls, the program maker, the run of
// the measurement, the main window's node messages, the kind's template
// node and the dialog's view. Tests give fakes; MeasureFlowBindings.h binds
// the real parts.

#include <QString>

#include <cstdint>
#include <optional>

#include "AdjustPorts.h"
#include "MeasurePorts.h"
#include "NcSysRecords.h"

class CKYR2ViewOneTimeAdjustData;
struct _stMeasurementCommonData;

// The core-interface members of the wizard's flow. 0 is success.
class IMeasureFlowCore : public IMeasureWizardCore {
 public:
  virtual std::uint32_t GetWatchOutData(const _stNcSysInfo* nc, _stMeasurementCommonData* common) = 0;
  virtual std::uint32_t GetMeasureHighSamplingStatus(_stMeasurementCommonData* common) = 0;
  virtual std::uint32_t ReadMCPPeriod(_stMeasurementCommonData* common) = 0;
  virtual std::uint32_t GetAdjustSamplingInfo(_stMeasurementCommonData* common) = 0;
  // The measured parameters of the node's kind (GetAdjustedParams with -1, -1).
  virtual std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node) = 0;
  // The longest sampling time of the record as display text.
  virtual QString GetMeasureMaxSmpTime(const _stMeasurementCommonData* common) = 0;
  virtual std::uint32_t WriteProgram(_stMeasurementCommonData* common) = 0;
  virtual std::uint32_t WriteProgramEnd(_stMeasurementCommonData* common) = 0;
  virtual std::uint32_t FinishAdjust() = 0;
  // The core interface's rule for a program name (every "O" removed first).
  virtual bool IsProgramName(const QString& name) = 0;
};

// The program maker bound to the node (AdjustProgramMaker in the real part).
class IMeasureProgramSource {
 public:
  virtual ~IMeasureProgramSource() = default;
  virtual void Init(CKYR2ViewOneTimeAdjustData* node) = 0;
  // Mode 0 the kind's program, 1 its end program; `error` is set only when
  // the core interface was asked to make it.
  virtual QString MakeNodeProgram(int& error, int subKind, int mode) = 0;
  // The default end program.
  virtual QString CreateProgramText() = 0;
};

// What the run dialog gets for one measurement.
struct MeasureRunRequest {
  int kind = 0;
  QString title;
  QString adjustText;
  _stMeasurementCommonData* data = nullptr;
  int watchParams = 0;
  int resampling = 0;
  int useNCProgram = 0;
};

// Runs the measurement modally (the run dialog); 1 when the sampled data
// were read into the record.
class IMeasureRun {
 public:
  virtual ~IMeasureRun() = default;
  virtual int Run(const MeasureRunRequest& request) = 0;
};

// The main window's messages of the measured node.
class IMeasureFlowShell {
 public:
  virtual ~IMeasureFlowShell() = default;
  virtual void SelectNode(const _stNodeMsg& node) = 0;  // WM_SELECT_NODE
  // WM_ADD_DATA_NODE: the new data id and the final name; nothing when refused.
  virtual std::optional<IAdjustShell::AddedNode> AddDataNode(int functionKind, const QString& name) = 0;
  virtual void ShowNodeGraph(const _stNodeMsg& node, const QString& name) = 0;  // WM_SHOW_NODE_GRAPH
  virtual int GetSystemCount() = 0;
  virtual std::optional<int> GetSystemMask() = 0;
  virtual QString ReadConfig(const QString& section, const QString& key) = 0;
};

// The kind's template node of the data manager; null when the template is
// not usable.
class IMeasureTemplates {
 public:
  virtual ~IMeasureTemplates() = default;
  virtual CKYR2ViewOneTimeAdjustData* Template(int nodeType) = 0;
};

// What the setting dialog is handed (SetMeasureSetData).
struct MeasureSettingHandover {
  QString axis1, axis2;  // axis2 empty when the second box is hidden
  int kind = 0;
  int isZK5D = 0;
  int settingsTaken = 0;
  int watchChanged = 0;
  int tapType = 0;
};

// The dialog as the flow drives it.
class IMeasureWizardView {
 public:
  virtual ~IMeasureWizardView() = default;
  // The model's values into the controls (UpdateData(FALSE)).
  virtual void Refresh() = 0;
  virtual void ShowWizard(bool show) = 0;
  virtual void FocusControl(int id) = 0;
  // Ends the modal wizard with IDOK (1) or IDCANCEL (2).
  virtual void EndWizard(int result) = 0;
  // Runs the sampling setting dialog modally; 1 when OK closed it.
  virtual int RunSettingDialog(const MeasureSettingHandover& handover) = 0;
  // The setting dialog puts its channels back to the defaults.
  virtual void ResetSettingChannels() {}
};

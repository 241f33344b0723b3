#pragma once
// What the frequency-response measurement dialog asks of the world: the
// core-interface members it calls, the project whose NC it measures, the
// main window's node messages, the run of the measurement (the run dialog)
// and the dialog window itself. Message boxes go through IAdjustPrompter.
// FrequencyResponseBindings.h binds the real parts; tests give fakes.

#include <QString>

#include <cstdint>
#include <optional>

#include "AdjustPorts.h"
#include "MainFrameMessages.h"
#include "NcSysRecords.h"

struct _stFreRespondData;
struct _stMeasurementCommonData;
class CKYR2ViewOneTimeAdjustData;

namespace adjustmng {

// The core-interface members the dialog calls. 0 is success.
class IFrequencyResponseCore {
 public:
  virtual ~IFrequencyResponseCore() = default;
  // The NC's shake level and value of the record's axis into the record
  // (level 1 and value 0 when the NC gives nothing usable).
  virtual std::uint32_t GetFRSSetting(_stFreRespondData* record) = 0;
  virtual std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) = 0;
  // The text of a code and its message-box style; `style` comes in as
  // information.
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
  virtual std::uint32_t FinishAdjust() = 0;
};

// The project whose NC is measured.
class IFrequencyResponseProject {
 public:
  virtual ~IFrequencyResponseProject() = default;
  // The project's NC information; null without it. The project keeps it.
  virtual _stNcSysInfo* NcSysInfo() = 0;
  // The command axis of a driven axis of `system` (1-based), found by the
  // synchronisation name; empty when none.
  virtual QString DrivenAxisCommandAxisName(int system, const QString& syncName) const = 0;
  // The synchronisation of an axis (system and axis 1-based); false
  // without NC information or for a number out of range.
  virtual bool GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const = 0;
  // The 1-based position of the axis named `axisName` in `system`; -1 for none.
  virtual int GetDrivenAxisNo(int system, const QString& axisName) const = 0;
  // The axis text of the last frequency-response measurement (empty: none).
  virtual QString LastAxisText() const = 0;
  virtual void SetLastAxisText(const QString& text) = 0;
  // Binds the node to the project's file and takes it over.
  virtual void AddNode(CKYR2ViewOneTimeAdjustData* node) = 0;
  // True when the project was saved.
  virtual bool SaveProject() = 0;
};

// The main window's node messages.
class IFrequencyResponseShell {
 public:
  using AddedNode = mainframe::AddedNode;
  virtual ~IFrequencyResponseShell() = default;
  // WM_ADD_DATA_NODE: nothing when the frame refused or there is none.
  virtual std::optional<AddedNode> AddDataNode(int kind, const QString& baseName) = 0;
  // WM_SHOW_NODE_GRAPH.
  virtual void ShowNodeGraph(const _stNodeMsg& node, const QString& name) = 0;
};

// One frequency-response run (node type 103) as the run dialog carries it
// out; the caller's records receive the result.
struct FrequencyResponseRunRequest {
  _stFreRespondData* FRSInfo = nullptr;
  _stMeasurementCommonData* MeasureData = nullptr;
  int DrivenAxisNo = -1;
  int ShakeLevelChanged = 0;
  QString Title;
  QString AdjustText;
};

class IFrequencyResponseRun {
 public:
  virtual ~IFrequencyResponseRun() = default;
  // Runs the measurement modally; true when its data were read.
  virtual bool Run(const FrequencyResponseRunRequest& request) = 0;
};

// The dialog's window.
class IFrequencyResponseView {
 public:
  virtual ~IFrequencyResponseView() = default;
  virtual void HideDialog() = 0;
  virtual void ShowDialog() = 0;
  // Ends the dialog with IDOK (kIdOk) or IDCANCEL (kIdCancel).
  virtual void CloseDialog(int result) = 0;
};

// Null members: the part is missing (no controller, no project, ...).
struct FrequencyResponsePorts {
  IFrequencyResponseCore* core = nullptr;
  IFrequencyResponseProject* project = nullptr;
  IFrequencyResponseShell* shell = nullptr;
  IFrequencyResponseRun* run = nullptr;
  IAdjustPrompter* prompter = nullptr;
  IFrequencyResponseView* view = nullptr;
};

}  // namespace adjustmng

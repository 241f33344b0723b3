#pragma once
// Fakes of the frequency-response dialog's ports: a core that records its
// calls, a project on a given NC record with the project's synchronisation
// rules, a main window that records the node messages, a run that answers
// as scripted and a window that records what the dialog did with itself.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "AdjustFakes.h"
#include "AdjustRecords.h"
#include "FrequencyResponseModel.h"
#include "KYR2ViewOneTimeAdjustData.h"

namespace frsfake {

struct FakeCore : adjustmng::IFrequencyResponseCore {
  QStringList calls;
  int ncLevel = 2;
  int ncValue = 40;
  std::uint32_t adjustedCode = 0;
  std::uint32_t GetFRSSetting(_stFreRespondData* record) override {
    calls.append(QStringLiteral("GetFRSSetting $%1-%2 #%3").arg(record->SystemNo1).arg(record->AxisName1).arg(record->AxisNo1));
    record->ShakeLevel = ncLevel;
    record->ShakeIntensive = ncValue;
    return 0;
  }
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData*, int a, int b) override {
    calls.append(QStringLiteral("GetAdjustedParams %1 %2").arg(a).arg(b));
    return adjustedCode;
  }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override {
    *style = adjustmng::kMbIconError;
    return QStringLiteral("code %1").arg(code);
  }
  std::uint32_t FinishAdjust() override {
    calls.append(QStringLiteral("FinishAdjust"));
    return 0;
  }
};

// An axis of sync type 1 finds its command axis as the project does: the
// axis of its system with type 2 whose express name is the driven axis's
// synchronisation name.
struct FakeProject : adjustmng::IFrequencyResponseProject {
  explicit FakeProject(_stNcSysInfo* info) : nc(info) {}
  _stNcSysInfo* nc;
  QString last;
  bool saves = true;
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> nodes;
  _stNcSysInfo* NcSysInfo() override { return nc; }
  QString DrivenAxisCommandAxisName(int system, const QString& syncName) const override {
    if (!nc || system < 1 || system > nc->SysAxisLists.size() || syncName.isEmpty()) return {};
    for (const _stAxisBasicInfo& a : nc->SysAxisLists[system - 1])
      if (a.SyncType == 2 && a.ExpressAxis == syncName) return a.szAxisName;
    return {};
  }
  bool GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const override {
    if (!nc || system < 1 || system > nc->SysAxisLists.size()) return false;
    const AxisBasicInfoList& list = nc->SysAxisLists[system - 1];
    if (axis < 1 || axis > list.size()) return false;
    out.SyncType = list[axis - 1].SyncType;
    out.CommandAxisName = DrivenAxisCommandAxisName(system, list[axis - 1].SyncName);
    return true;
  }
  int GetDrivenAxisNo(int system, const QString& axisName) const override {
    if (!nc || system < 1 || system > nc->SysAxisLists.size() || axisName.isEmpty()) return -1;
    const AxisBasicInfoList& list = nc->SysAxisLists[system - 1];
    for (int i = 0; i < list.size(); ++i)
      if (list[i].szAxisName == axisName) return i + 1;
    return -1;
  }
  QString LastAxisText() const override { return last; }
  void SetLastAxisText(const QString& text) override { last = text; }
  void AddNode(CKYR2ViewOneTimeAdjustData* node) override { nodes.emplace_back(node); }
  bool SaveProject() override { return saves; }
};

// The pane adds " (time)" to the name it is given.
struct FakeShell : adjustmng::IFrequencyResponseShell {
  bool refuses = false;
  QStringList added;
  QStringList shown;
  std::optional<AddedNode> AddDataNode(int kind, const QString& name) override {
    added.append(QStringLiteral("%1 %2").arg(kind).arg(name));
    if (refuses) return std::nullopt;
    return AddedNode{12, name + QStringLiteral(" (26-12-19 10:00:00)")};
  }
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override {
    shown.append(QStringLiteral("%1 %2 %3 %4").arg(node.DataID).arg(node.FunctionKind).arg(node.ProjectID).arg(name));
  }
};

// Answers `read`; `fill` plays the engine's result read.
struct FakeRun : adjustmng::IFrequencyResponseRun {
  bool read = true;
  std::function<void(const adjustmng::FrequencyResponseRunRequest&)> fill;
  QList<adjustmng::FrequencyResponseRunRequest> requests;
  bool Run(const adjustmng::FrequencyResponseRunRequest& request) override {
    requests.append(request);
    if (fill) fill(request);
    return read;
  }
};

struct FakeView : adjustmng::IFrequencyResponseView {
  QStringList events;
  void HideDialog() override { events.append(QStringLiteral("hide")); }
  void ShowDialog() override { events.append(QStringLiteral("show")); }
  void CloseDialog(int result) override { events.append(QStringLiteral("close %1").arg(result)); }
};

// An axis of `info`'s system `system` (1-based) at `position` (1-based).
inline _stAxisBasicInfo& AxisOf(_stNcSysInfo& info, int system, int position) {
  return info.SysAxisLists[system - 1][position - 1];
}

}  // namespace frsfake

#pragma once
// Fakes of the cutting and travel-all ports: a core that records each call
// as "name" and answers from `codes`, its progress polls taking `percents`
// in turn (100 when empty), and a shell that records the node messages.

#include <QList>
#include <QStringList>

#include <functional>
#include <map>

#include "AdjustFakes.h"
#include "CuttingPorts.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MeasureTypes.h"

namespace adjustfake {

struct FakeCuttingCore : ICuttingCore {
  QStringList calls;
  std::map<QString, std::uint32_t> codes;
  QList<int> percents;
  int stage = 1;
  // Called after each progress poll with the percent it gave.
  std::function<void(int)> onPoll;
  std::uint32_t Answer(const QString& name) {
    calls.append(name);
    const auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
  }
  std::uint32_t GetAdjustSamplingInfo(_stMeasurementCommonData*) override { return Answer("sampling"); }
  std::uint32_t GetAdjustProgress(_stVGNAdjustProgress* progress) override {
    const std::uint32_t code = Answer("progress");
    progress->iPercent = percents.isEmpty() ? 100 : percents.takeFirst();
    progress->iStage = stage;
    if (onPoll) onPoll(progress->iPercent);
    return code;
  }
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData*, int a, int b) override {
    return Answer(QStringLiteral("params %1 %2").arg(a).arg(b));
  }
  std::uint32_t FinishMeasure() override { return Answer("finish measure"); }
  std::uint32_t WriteG01Prg(_stG01Setting*) override { return Answer("write g01"); }
  std::uint32_t StartG01Adjust(_stG01Setting*) override { return Answer("start g01"); }
  std::uint32_t ReadG01AdjustedData(_stG01Setting*) override { return Answer("read g01"); }
  std::uint32_t WriteTravelAllSettings(_stALLTData*) override { return Answer("write travel"); }
  std::uint32_t StartTravelAllAdjust(_stALLTData*) override { return Answer("start travel"); }
  std::uint32_t ReadTravelAllAdjustedData(_stALLTData*) override { return Answer("read travel"); }
  std::uint32_t GetG01CreatPrg(_stG01Setting*) override { return Answer("creat prg"); }
  QStringList written;  // "name|text" of each WriteProgram
  std::uint32_t WriteProgram(_stMeasurementCommonData* data) override {
    written.append(data->TestPrgName + u'|' + data->TestProgramData);
    return Answer("write program");
  }
  QString GetNCStatusMessage(std::uint32_t stage) override { return QStringLiteral("S%1").arg(stage); }
};

struct NodeShell : FakeShell {
  QStringList names;     // base names of WM_ADD_DATA_NODE
  QStringList messages;  // "pane KIND ID", "delete ID KIND PROJECT"
  std::optional<AddedNode> AddDataNode(int kind, const QString& name) override {
    names.append(name);
    addedKinds.append(kind);
    return AddedNode{nextId++, name};
  }
  void UpdateParamPane(int kind, int id) override { messages.append(QStringLiteral("pane %1 %2").arg(kind).arg(id)); }
  void DeleteNode(const _stNodeMsg& node, CKYR2ViewOneTimeAdjustData*) override {
    messages.append(QStringLiteral("delete %1 %2 %3").arg(node.DataID).arg(node.FunctionKind).arg(node.ProjectID));
  }
};

}  // namespace adjustfake

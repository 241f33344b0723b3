/*
 * Lets the lost-motion tests run without an NC by answering the ports from plain fields that a
 * test sets beforehand. The core fake logs a call as one text line and takes its return code from
 * a map, so a test checks order and arguments by comparing string lists. The program source builds
 * its texts from the plane's speeds and radius, which shows what values a program was made from.
 * The settings hold the axis list and the 48 plane records these calls work on.
 */
#pragma once
// The lost-motion pages' fakes: a main window that answers the sub-system
// mask, and LMC settings with 48 plane records over an NC's axes.

#include <map>
#include <memory>
#include <vector>

#include "AdjustFakes.h"
#include "KindParamBlocks.h"
#include "LmcPorts.h"
#include "MeasureRecords.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/Lm3Records.h"

namespace adjustfake {

// Bit s of `mask` stands for system s+1, so 0b010 names system 2. The unit query gives `inputUnit`
// for both units and reports success.
struct MaskShell : FakeShell {
  int mask = 0;
  int inputUnit = 0;
  std::optional<int> GetSystemMask() override { return mask; }
  bool GetUnitInfo(int& input, int& display) override {
    input = inputUnit;
    display = inputUnit;
    return true;
  }
};

// Records every call as a line "name args"; `codes` answers by name, the
// progress polls take `percents` in turn (100 when it is empty).
struct FakeLmcCore : ILmcCore {
  QStringList calls;
  // The key is the first word of the logged line: "program" sets the code for "program 0 L2 H2". A
  // name that is not in the map returns 0.
  std::map<QString, std::uint32_t> codes;
  QList<int> percents;
  int multi = 0;
  std::uint32_t GetLM3AdjustInfo(const _stNcSysInfo*, _stCircleAdjustInfo*) override { return Log("info"); }
  std::uint32_t WriteLM3Setting(_stCircleAdjustInfo*, int plane) override { return Log(QStringLiteral("setting %1").arg(plane)); }
  std::uint32_t WriteLM3TestProgram(_stLMCProgram* p, _stCircleAdjustInfo*, int plane) override {
    return Log(QStringLiteral("program %1 %2 %3").arg(plane).arg(p->LowPrgText2, p->HighPrgText2));
  }
  std::uint32_t WriteProgramEnd(_stMeasurementCommonData* data) override {
    return Log(QStringLiteral("end %1 %2 %3").arg(data->TestPrgName).arg(data->AxisSystemNo).arg(data->TestProgramData));
  }
  std::uint32_t StartLM3Asjust() override { return Log("start"); }
  std::uint32_t GetLM3AdjustProgress(_stVGNAdjustProgress* progress) override {
    progress->iPercent = percents.isEmpty() ? 100 : percents.takeFirst();
    progress->iStage = 2;
    return Log("progress");
  }
  std::uint32_t ReadLM3AdjustedData(_stCircleAdjustInfo*) override { return Log("read"); }
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData*, int a, int b) override {
    return Log(QStringLiteral("params %1 %2").arg(a).arg(b));
  }
  std::uint32_t DeleteLM3Program(_stLMCProgram*, int system, int count, int perSystem) override {
    return Log(QStringLiteral("delete %1 %2 %3").arg(system).arg(count).arg(perSystem));
  }
  std::uint32_t RecoverLM3AdjustedParams() override { return Log("recover"); }
  int IsMulSys() override { return multi; }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t*) override { return QStringLiteral("E%1").arg(code); }
  // The line is appended before the code is looked up, so a call that fails still shows in
  // `calls`.
  std::uint32_t Log(const QString& call) {
    calls.append(call);
    const auto it = codes.find(call.section(' ', 0, 0));
    return it == codes.end() ? 0 : it->second;
  }
};

// Makes the four programs from the plane's settings it was given.
struct FakeProgramSource : ILmcProgramSource {
  // Not owned. While it is null the programs are still made, with nothing after their "L1 " or "H2
  // " prefix.
  _stCircleFlatInfo* plane = nullptr;
  int makes = 0;
  int saves = 0;
  _stLMCProgram saved;
  int MakePrograms(_stLMCProgram& p) override {
    ++makes;
    const QString f = plane ? plane->LowerSpeed + "/" + plane->UpperSpeed + "/" + plane->ArcRadius : QString();
    p.LowPrgNo1 = "KYROLITHL1";
    p.LowPrgText1 = "L1 " + f;
    p.LowPrgNo2 = "KYROLITHL2";
    p.LowPrgText2 = "L2 " + f;
    p.HighPrgNo1 = "KYROLITHH1";
    p.HighPrgText1 = "H1 " + f;
    p.HighPrgNo2 = "KYROLITHH2";
    p.HighPrgText2 = "H2 " + f;
    p.PrgAttachText = "M30";
    return 0;
  }
  void SavePrograms(const _stLMCProgram& p) override {
    ++saves;
    saved = p;
  }
};

// Settings whose axis list holds `axes[s]` of system s+1, with 48 plane
// records the test owns.
struct LmcSettings {
  // `info` owns its axis entries, but its plane list holds bare pointers into `planes`, so a copy
  // of that list must not outlive this struct.
  _stCircleAdjustInfo info;
  std::vector<std::unique_ptr<_stCircleFlatInfo>> planes;
  explicit LmcSettings(const QList<QStringList>& axes = {}) {
    for (int s = 0; s < axes.size(); ++s) {
      for (int a = 0; a < axes[s].size(); ++a) {
        auto axis = std::make_unique<_stCircleAxisInfo>();
        axis->SystemNo = s + 1;
        axis->AxisNo = a + 1;
        axis->AxisName = axes[s][a];
        info.AxisList.push_back(std::move(axis));
      }
    }
    for (int i = 0; i < 48; ++i) {
      planes.push_back(std::make_unique<_stCircleFlatInfo>());
      info.FlatList.append(planes.back().get());
    }
  }
};

}  // namespace adjustfake

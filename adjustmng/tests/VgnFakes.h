#pragma once
// The velocity-loop run's fakes: a core that logs its calls and answers the
// polls from a script, and a main window that keeps the names it is given.

#include <QStringList>

#include <map>

#include "AdjustFakes.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/clock.h"

namespace adjustfake {

struct Poll {
  std::uint32_t code;
  int percent;
  int stage;
};

// Logs every call ("poll 20/3"), answers the polls from a script and fills
// the records as the engine's information read does.
struct ScriptedCore : FakeCore {
  QStringList calls;
  QList<Poll> polls;
  std::map<QString, std::uint32_t> codes;  // by call name
  platform::ManualClock* clock = nullptr;
  QList<std::uint64_t> pollTicks;
  QString vgnAfter = QStringLiteral("180");
  // Answers used once each, in order, before `codes`.
  QList<std::pair<QString, std::uint32_t>> codesOnce;
  std::uint32_t Code(const QString& name) {
    calls.append(name);
    for (int i = 0; i < codesOnce.size(); ++i) {
      if (codesOnce[i].first == name) return codesOnce.takeAt(i).second;
    }
    const auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
  }
  std::uint32_t GetVGNAdjustInfo(const _stNcSysInfo* info, _stVGNSettings* settings) override {
    int n = 0;
    for (int s = 0; s < info->SysAxisLists.size(); ++s) {
      for (int k = 0; k < info->SysAxisLists[s].size(); ++k, ++n) {
        if (n >= settings->AxisList.size()) return 1;
        _stVGNAxisInfo* r = settings->AxisList[n];
        r->SystemNo1 = s + 1;
        r->AxisNo1 = k + 1;
        r->AxisName1 = info->SysAxisLists[s][k].szAxisName;
        r->NCCurrentValues[3] = QStringLiteral("%1").arg(1200 + 300 * n);
        r->CommonParam.SV005Adjusted = r->NCCurrentValues[3];
      }
    }
    return vgnInfo;
  }
  std::uint32_t WriteVGNSettings(_stVGNSettings*, int index) override { return Code(QStringLiteral("settings %1").arg(index)); }
  std::uint32_t WriteVGNParams(const _stVGNAxisInfo* axis, int) override {
    return Code(QStringLiteral("params %1").arg(axis->AxisName1));
  }
  std::uint32_t StartVGNAdjust() override { return Code(QStringLiteral("start")); }
  std::uint32_t GetVGNAdjustProgress(_stVGNAdjustProgress* p) override {
    if (p->iPercent == -1 && p->iStage == -1) {
      p->iPercent = 15;
      p->iStage = 0;
      return Code(QStringLiteral("poll init"));
    }
    if (clock) pollTicks.append(clock->TickCount64());
    const Poll next = polls.isEmpty() ? Poll{0, 100, 6} : polls.takeFirst();
    p->iPercent = next.percent;
    p->iStage = next.stage;
    calls.append(QStringLiteral("poll %1/%2").arg(next.percent).arg(next.stage));
    return next.code;
  }
  std::uint32_t ReadVGNAdjustedData(_stVGNSettings* settings, int partner) override {
    for (auto* r : settings->AxisList) r->CommonParam.SV005Adjusted = vgnAfter;
    return Code(QStringLiteral("read %1").arg(partner));
  }
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData*, int partner, int) override {
    return Code(QStringLiteral("params-read %1").arg(partner));
  }
};

// Gives the node the name the wizard made.
struct NamingShell : FakeShell {
  QStringList names;
  std::optional<AddedNode> AddDataNode(int kind, const QString& baseName) override {
    addedKinds.append(kind);
    names.append(baseName);
    return AddedNode{nextId++, baseName};
  }
};

// One system with X driven together with `partner`; the partner is a second
// axis of the NC unless `listed` is false.
inline _stNcSysInfo PairNc(const QString& partner, bool listed = true) {
  _stNcSysInfo nc = MakeNc({{QStringLiteral("X"), listed ? partner : QStringLiteral("Y")}});
  nc.SysAxisLists[0][0].SyncType = 1;
  nc.SysAxisLists[0][0].SyncName = partner;
  if (listed) nc.SysAxisLists[0][1].SyncType = 2;
  return nc;
}

}  // namespace adjustfake

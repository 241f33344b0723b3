#pragma once
// Fakes of the sampling dialogs' ports: a core interface that counts its
// longest-time queries and records its writes, a data node whose texts are
// the English signal texts, a prompter that records, and an opener.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "AdjustPorts.h"
#include "SamplingSettingPorts.h"
#include "lang/language_resource.h"

namespace samplingfake {

inline QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// A checked channel of a record.
inline _stChannelSetting Channel(int system, const QString& axis, int curveType) {
  _stChannelSetting channel;
  channel.Check = 1;
  channel.SysNo = system;
  channel.AxisName = axis;
  channel.CuverType = curveType;
  return channel;
}

// A watched axis whose values to be written are those read.
inline _stWatchOutData WatchEntry(int system, const QString& name, int type, int kind, const QStringList& read) {
  _stWatchOutData watch;
  watch.WatchSysNo = system;
  watch.WatchAxisName = name;
  watch.WatchAxisType = type;
  watch.WatchAxisMainType = kind;
  watch.WatchValues1 = {read.value(0), read.value(1), read.value(2), read.value(3)};
  watch.WatchValues2 = watch.WatchValues1;
  return watch;
}

struct FakeCore : ISamplingCore {
  int maxCalls = 0;
  int maxResult = 1;
  std::uint32_t maxTime = 4321;
  stSampConfigInfo lastConfig;
  std::uint32_t writeCode = 0;
  int writeCalls = 0;
  int lastWithWatch = -1;
  int GetMeasureMaxSmpTime(const stSampConfigInfo& config, std::uint32_t& max) override {
    ++maxCalls;
    lastConfig = config;
    if (maxResult == 1) max = maxTime;
    return maxResult;
  }
  std::uint32_t WriteMeasureSettingInfo(_stMeasurementCommonData*, int withWatch) override {
    ++writeCalls;
    lastWithWatch = withWatch;
    return writeCode;
  }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t*) override { return QStringLiteral("E%1").arg(code); }
};

// Spindles are the axes named "S..." (axis kind 1).
struct FakeNode : ISamplingNode {
  QString CurveTypeText(int curveType, int) override { return Text(curveType); }
  int AxisKind(const _stChannelSetting& channel) override {
    return channel.SysNo == -1 && channel.AxisName.startsWith(u'S') ? 1 : 0;
  }
  void DefaultChannels(_stChannelSetting* block) override {
    block[0].Check = 1;
    block[0].SysNo = 1;
    block[0].AxisName = QStringLiteral("X");
    block[0].CuverType = 13487;
  }
};

struct FakePrompter : IAdjustPrompter {
  std::vector<int> asked;
  QStringList texts;
  int Ask(int stringNumber, unsigned int) override { return asked.push_back(stringNumber), adjustmng::kIdOk; }
  int ShowText(const QString& text, unsigned int) override { return texts.append(text), adjustmng::kIdOk; }
};

struct FakeHost : ISamplingHost {
  std::vector<int> settingParams;
  int mask = 0;
  int unit = -1;
  int language = 9;
  std::vector<int> monitorUpdates;
  void SettingParam(int watchParams) override { settingParams.push_back(watchParams); }
  void UpdateMonitorText(int changed) override { monitorUpdates.push_back(changed); }
  int SystemMask() override { return mask; }
  int UnitInfo() override { return unit; }
  int LanguageId() override { return language; }
};

}  // namespace samplingfake

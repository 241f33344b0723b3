#pragma once
// The sampling setting dialog's logic: eight channel rows (axis or device,
// signal), the sampling mode (normal or high-cycle) with one set of rows
// each, the interval list, the longest sampling time the NC allows, the
// sampling time, the start condition and the part system. It edits the
// measurement record in place, writes it to the NC on OK and restores it
// on Cancel. The dialog shows what the model holds and hands every user
// change to the model's handlers.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

#include "AdjustPorts.h"
#include "SamplingSettingPorts.h"
#include "SamplingSettingTables.h"
#include "coreif/MeasureTypes.h"

namespace adjustmng {

// What one channel row shows.
struct SamplingRowView {
  bool checked = false;
  QString axisText;  // the selected axis item; empty for none
  QStringList signalItems;
  int signalIndex = -1;
  QString deviceText;
  bool deviceShown = false;  // the device edit instead of the signal combo

  QString SignalText() const {
    return signalIndex >= 0 && signalIndex < signalItems.size() ? signalItems[signalIndex] : QString();
  }
};

using SamplingChannels = std::array<_stChannelSetting, kSamplingChannelRows>;

class CMeasureSettingModel {
 public:
  // Inputs, set by the opener before the dialog opens.
  int m_nMeasureKind = 0;
  int m_nTapType = 0;
  _stMeasurementCommonData* m_pMeasureData = nullptr;
  const _stNcSysInfo* m_pNcSysInfo = nullptr;
  int m_bWatchParams = 0;
  IAdjustProject* m_pProject = nullptr;
  ISamplingNode* m_pNode = nullptr;
  // Kept for the opener, not used here.
  QStringList m_strAxisTexts;
  int m_bDSeriesAxis = 0;
  int m_bSettingsTakenOver = 0;

  CMeasureSettingModel(ISamplingCore& core, IAdjustPrompter& prompter, ISamplingHost& host)
      : m_core(core), m_prompter(prompter), m_host(host) {}

  // Handlers. OnInitDialog is false without a record.
  bool OnInitDialog();
  void OnModeChanged(int mode);
  void OnChannelChecked();
  void OnAxisChanged(int row);
  void OnSignalChanged();
  void OnIntervalChanged();
  void OnConditionChanged(int condition);
  void OnSamplingTimeChecked(bool checked);
  // wParam non-zero sets the watched-parameter flag; row -1 means all rows.
  void OnUpdateMonitorText(int watchParams, int row);
  // kIdOk when the record was written and the dialog closes, 0 when it
  // stays open.
  int OnBnClickedOK();
  // Restores the record and both channel sets; kIdCancel.
  int OnCancel();

  // The user's edits, before the handler of the change runs.
  void SetRowChecked(int row, bool checked) { m_rows[Row(row)].checked = checked; }
  void SelectAxis(int row, const QString& text) {
    m_rows[Row(row)].axisText = m_axisItems.contains(text) ? text : QString();
  }
  void SelectSignal(int row, int index) { m_rows[Row(row)].signalIndex = index; }
  // A device name loses a leading "DEVICE:" and its blanks, then is cut
  // to what the masked edit holds.
  void SetDeviceText(int row, const QString& text) { m_rows[Row(row)].deviceText = DeviceName(text); }
  void SelectInterval(int index) { m_intervalIndex = index >= 0 && index < m_intervals.size() ? index : -1; }
  void SetSamplingTimeText(const QString& text) { m_samplingTime = text.left(kMaskedChars); }
  void SetCommonText(const QString& text) { m_common = text; }
  void SetPlcDeviceText(const QString& text) { m_plcDevice = text.left(kMaskedChars); }
  void SelectSystem(int index) { m_systemIndex = index; }

  // What the dialog shows.
  int Mode() const { return m_nCurrentMode; }
  const SamplingRowView& RowView(int row) const { return m_rows[Row(row)]; }
  bool RowEnabled(int row) const { return m_rows[Row(row)].checked; }
  QStringList AxisItems() const;
  const QStringList& Intervals() const { return m_intervals; }
  int IntervalIndex() const { return m_intervalIndex; }
  bool IntervalEnabled() const { return m_nCurrentMode == 0; }
  bool HighCycleEnabled() const { return m_highCycleAvailable; }
  const QString& LongestTime() const { return m_longest; }
  bool SamplingTimeChecked() const { return m_samplingTimeChecked; }
  const QString& SamplingTimeText() const { return m_samplingTime; }
  int Condition() const { return m_condition; }
  int ConditionText() const;  // string number of the description
  const QString& CommonText() const { return m_common; }
  const QString& PlcDeviceText() const { return m_plcDevice; }
  const QStringList& Systems() const { return m_systems; }
  int SystemIndex() const { return m_systemIndex; }
  bool SystemsShown() const { return m_systems.size() > 1; }
  bool WatchEnabled() const;
  const SamplingChannels& Channels(int mode) const { return mode == 0 ? m_arrChannelNormal : m_arrChannelHighCycle; }
  const stSampConfigInfo& SampConfig() const { return m_stSampConfig; }

  // The interval texts of a cycle: 255 in normal mode, "0.2" in high-cycle.
  static QStringList IntervalTexts(int samplingCycle, int mode);
  // The sub-system marker of a 1-based system: "(SUB)" when its bit (bits
  // 0-7, systems 1-8) is set in the mask.
  static QString SubMarker(int mask, int system);
  // "$2(SUB)-X": the text of an axis of a part system.
  static QString SystemAxisText(int mask, int system, const QString& axis);

  static QString DeviceName(const QString& text);

  static constexpr int kMaskedChars = 7;

 private:
  static int Row(int row) { return row < 0 ? 0 : row >= kSamplingChannelRows ? kSamplingChannelRows - 1 : row; }
  int SubMask() const;
  bool IsDravik() const;
  QString AxisText(const _stChannelSetting& channel) const;
  QString SignalText(const _stChannelSetting& channel, int axisKind) const;
  QStringList SignalItems(int mode, int axisKind) const;
  int RowAxisKind(const QString& axisText) const;
  void FillAxisItems();
  void ShowRow(int row, const _stChannelSetting& channel);
  void ShowRows(const SamplingChannels& channels);
  void RefillSignals(int row, int mode);
  void UpdateMonitorItems(int row);
  // Reads the rows into `out`, numbering the valid ones; with `store` the
  // invalid rows are reset and all go into the record, or the refusal is
  // shown and the result is false.
  bool ReadRows(SamplingChannels& out, bool store);
  void ComputeLongestTime();

  ISamplingCore& m_core;
  IAdjustPrompter& m_prompter;
  ISamplingHost& m_host;

  SamplingChannels m_arrChannelNormal{};
  SamplingChannels m_arrChannelHighCycle{};
  int m_nCurrentMode = 0;
  stSampConfigInfo m_stSampConfig;
  _stMeasurementCommonData m_backup;
  SamplingChannels m_backupNormal{};
  SamplingChannels m_backupHighCycle{};

  std::array<SamplingRowView, kSamplingChannelRows> m_rows{};
  QStringList m_axisBase;   // systems' axes, PLC axes, spindles
  QStringList m_axisItems;  // with the device items in normal mode
  QStringList m_intervals;
  int m_intervalIndex = -1;
  bool m_highCycleAvailable = false;
  QString m_longest;
  bool m_samplingTimeChecked = false;
  QString m_samplingTime;
  int m_condition = 0;
  QString m_common;
  QString m_plcDevice;
  QStringList m_systems;
  int m_systemIndex = -1;
};

}  // namespace adjustmng

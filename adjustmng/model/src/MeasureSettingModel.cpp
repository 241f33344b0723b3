// The sampling setting dialog's logic (see MeasureSettingModel.h).

#include "MeasureSettingModel.h"

#include <cmath>

#include "SamplingMessages.h"
#include "TextValueUtils.h"
#include "ValueTypes.h"
#include "lang/language_resource.h"

namespace adjustmng {

namespace {

QString LangText(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// The string number of a device item text; 0 for any other text.
int DeviceItem(const QString& text) {
  // Without this exit an empty axis text would match a device string that itself loaded as empty.
  if (text.isEmpty()) return 0;
  for (int number : kDeviceItemStrings)
    if (text == LangText(number)) return number;
  return 0;
}

// A device row uses its string number as its curve type, so one table serves both the text lookup
// above and this test.
bool IsDeviceCurve(int curveType) {
  for (int number : kDeviceItemStrings)
    if (curveType == number) return true;
  return false;
}

// With number 5 and scale 100 the result is "name(No.5:100)". ReadRows takes the two values apart
// again at the point, the colon and the bracket, so this layout and that parsing must change
// together.
QString MonitorText(int string, const QString& number, const QString& scale) {
  return QStringLiteral("%1(No.%2:%3)").arg(LangText(string), number, scale);
}

// In normal mode the interval index runs from 0 to 254; the list position is what the record
// stores as MCPInterval.
constexpr int kIntervalCount = 255;
constexpr int kModeNormal = 0;
constexpr int kModeHighCycle = 1;

}  // namespace

// Used in both directions, when a row is shown and when it is read back. "DEVICE: D100 " becomes
// "D100": the second trim takes the space that followed the prefix. The length limit applies after
// the prefix is gone.
QString CMeasureSettingModel::DeviceName(const QString& text) {
  QString name = text.trimmed();
  if (name.startsWith(QStringLiteral("DEVICE:"))) name = name.mid(7).trimmed();
  return name.left(kMaskedChars);
}

// System numbers count from 1 in this class, while the suffix lookup takes an index from 0.
QString CMeasureSettingModel::SubMarker(int mask, int system) { return GetSubSystemSuffix(mask, system - 1); }

// System 2 and axis X give "$2-X"; a marker stands between the number and the dash. Rows, axis
// items and watch entries are matched by comparing these texts, so all of them have to be built
// here.
QString CMeasureSettingModel::SystemAxisText(int mask, int system, const QString& axis) {
  return QStringLiteral("$%1%2-%3").arg(system).arg(SubMarker(mask, system), axis);
}

// Item i, counted from 0, is (i + 1) * 2^(cycle - 1) / 9. With cycle 4 the step is 8/9, so the
// list starts "0.8", "1.7" and its ninth item is "8.0".
QStringList CMeasureSettingModel::IntervalTexts(int samplingCycle, int mode) {
  // High cycle has one fixed interval, so 0 is its only valid index.
  if (mode != kModeNormal) return {QStringLiteral("0.2")};
  // The cycle comes from the NC or a file: outside 1-31 it is taken as 1.
  const int cycle = samplingCycle >= 1 && samplingCycle <= 31 ? samplingCycle : 1;
  const double base = std::ldexp(1.0, cycle - 1) / 9.0;
  QStringList texts;
  texts.reserve(kIntervalCount);
  for (int i = 1; i <= kIntervalCount; ++i) {
    // Two decimals are printed and the last is dropped, which cuts instead of rounding: 8/9 prints
    // as "0.89" and becomes "0.8", where one-decimal printing would give "0.9".
    QString text = QString::asprintf("%.2f", i * base);
    text.chop(1);
    texts.append(text);
  }
  return texts;
}

int CMeasureSettingModel::SubMask() const { return m_pNcSysInfo != nullptr ? m_pNcSysInfo->NcSubSysInfo : 0; }

bool CMeasureSettingModel::IsDravik() const { return m_pProject != nullptr && m_pProject->IsDravikProject(); }

// System number -1 marks a row outside the NC systems. A device then shows its language string,
// and a spindle or PLC axis shows its bare name without "$".
QString CMeasureSettingModel::AxisText(const _stChannelSetting& channel) const {
  if (channel.SysNo == -1) return IsDeviceCurve(channel.CuverType) ? LangText(channel.CuverType) : channel.AxisName;
  return SystemAxisText(SubMask(), channel.SysNo, channel.AxisName);
}

// For a device the axis name field holds the device name. For a monitor output the plain text is
// replaced by one with the channel's stored number and scale, because ShowRow looks for an exact
// match among items built the same way by UpdateMonitorItems.
QString CMeasureSettingModel::SignalText(const _stChannelSetting& channel, int axisKind) const {
  if (IsDeviceCurve(channel.CuverType)) return channel.AxisName;
  const QString text = m_pNode != nullptr ? m_pNode->CurveTypeText(channel.CuverType, axisKind) : QString();
  for (int string : {kMonitorOutput1String, kMonitorOutput2String}) {
    const QString monitor = LangText(string);
    // Each text contains the empty string, so without the first test a string that failed to load
    // would turn all signals into monitor outputs.
    if (!monitor.isEmpty() && text.contains(monitor)) return MonitorText(string, channel.MONType, channel.MONRate);
  }
  return text;
}

// The items keep the table's order. ReadRows turns a selected index back into a curve type by
// walking the same table with the same mode filter, so both loops must stay alike.
QStringList CMeasureSettingModel::SignalItems(int mode, int axisKind) const {
  QStringList items;
  for (const SamplingSignalRow& row : kSamplingSignals) {
    // A row with mode -1 ends the table.
    if (row.mode == -1) break;
    if (row.mode != mode) continue;
    items.append(m_pNode != nullptr ? m_pNode->CurveTypeText(row.curveType, axisKind) : LangText(row.curveType));
  }
  return items;
}

// Rebuilds a channel from the displayed text and asks the node for its kind. Without a node, for
// an empty text and for a device the kind is 0.
int CMeasureSettingModel::RowAxisKind(const QString& axisText) const {
  if (m_pNode == nullptr || axisText.isEmpty() || DeviceItem(axisText) != 0) return 0;
  _stChannelSetting channel;
  const qsizetype dash = axisText.indexOf(u'-');
  if (axisText.startsWith(u'$') && dash > 0) {
    // For "$2(SUB)-X" the dash is at 7, so the six characters "2(SUB)" are taken and the number
    // left is 2; the axis name is "X".
    channel.SysNo = axisText.mid(1, dash - 1).remove(QStringLiteral("(SUB)")).toInt();
    channel.AxisName = axisText.mid(dash + 1);
  } else {
    channel.AxisName = axisText;
  }
  return m_pNode->AxisKind(channel);
}

QStringList CMeasureSettingModel::AxisItems() const { return m_axisItems; }

// The order is system axes, PLC axes, spindles, then the device items in normal mode. It must run
// before ShowRows, because ShowRow blanks an axis that is not in this list.
void CMeasureSettingModel::FillAxisItems() {
  m_axisBase.clear();
  m_axisItems.clear();
  const _stNcSysInfo* nc = m_pNcSysInfo;
  if (nc == nullptr || nc->SysAxisLists.isEmpty()) return;
  for (int s = 1; s <= nc->SysAxisLists.size(); ++s) {
    const AxisBasicInfoList& axes = nc->SysAxisLists[s - 1];
    // The NC's count limits the axes shown. If no count exists for the system, the whole list is
    // taken; the loop also stops at the list's end, so a count that is too large cannot index past
    // it.
    const int count =
        s <= nc->NCAxisNum.size() ? static_cast<int>(nc->NCAxisNum[s - 1]) : static_cast<int>(axes.size());
    for (int a = 0; a < count && a < axes.size(); ++a)
      m_axisBase.append(SystemAxisText(nc->NcSubSysInfo, s, axes[a].szAxisName));
  }
  for (int p = 0; p < nc->PLCAxisNum && p < nc->PLCAxisList.size(); ++p)
    m_axisBase.append(nc->PLCAxisList[p].szAxisName);
  for (int k = 0; k < nc->MainAxisNum && k < nc->MainAxisList.size(); ++k)
    m_axisBase.append(nc->MainAxisList[k].szAxisName);
  m_axisItems = m_axisBase;
  if (m_nCurrentMode == kModeNormal)
    for (int number : kDeviceItemStrings) m_axisItems.append(LangText(number));
}

// The selection is kept by position, not by text: index 3 stays 3 if the new list is long enough
// and otherwise becomes -1. SignalItems returns plain monitor texts, so in normal mode their
// numbers are filled in afterwards.
void CMeasureSettingModel::RefillSignals(int row, int mode) {
  SamplingRowView& view = m_rows[Row(row)];
  const int index = view.signalIndex;
  view.signalItems = SignalItems(mode, RowAxisKind(view.axisText));
  view.signalIndex = index < view.signalItems.size() ? index : -1;
  if (mode == kModeNormal) UpdateMonitorItems(row);
}

// The steps build on each other: the axis decides the signal items, the monitor items then get
// their numbers, and only after that can the stored signal be found by its text.
void CMeasureSettingModel::ShowRow(int row, const _stChannelSetting& channel) {
  SamplingRowView& view = m_rows[Row(row)];
  view.checked = channel.Check != 0;
  const QString axis = AxisText(channel);
  // An axis the current list does not hold, such as a device in high cycle mode, is shown as
  // blank.
  view.axisText = m_axisItems.contains(axis) ? axis : QString();
  view.signalIndex = -1;
  view.signalItems = SignalItems(m_nCurrentMode, RowAxisKind(view.axisText));
  // Without this the list would still hold the plain monitor texts, and the search below would
  // miss a monitor signal that carries a number and scale.
  if (m_nCurrentMode == kModeNormal) UpdateMonitorItems(row);
  view.deviceShown = DeviceItem(view.axisText) != 0;
  const QString signal = SignalText(channel, RowAxisKind(view.axisText));
  view.deviceText.clear();
  if (m_nCurrentMode == kModeNormal && view.deviceShown)
    view.deviceText = DeviceName(signal);
  else
    view.signalIndex = static_cast<int>(view.signalItems.indexOf(signal));
}

void CMeasureSettingModel::ShowRows(const SamplingChannels& channels) {
  for (int r = 0; r < kSamplingChannelRows; ++r) ShowRow(r, channels[r]);
}

// Looks up the watch entry whose axis text equals the row's and writes its values into the two
// monitor items. If there is no such entry an empty one is used, which gives "(No.:)" in place of
// an old axis's numbers.
void CMeasureSettingModel::UpdateMonitorItems(int row) {
  SamplingRowView& view = m_rows[Row(row)];
  // A list too short to hold the monitor items is left as it is.
  if (view.signalItems.size() <= kMonitorOutput2Item || m_pMeasureData == nullptr) return;
  const _stWatchOutData* found = nullptr;
  for (const _stWatchOutData& watch : m_pMeasureData->WatchList) {
    QString text;
    // Kind 12 is compared in the "$n-axis" form, kinds 10 and 13 by bare name, just as
    // FillAxisItems lists them. Entries of other kinds are passed over.
    if (watch.WatchAxisMainType == 12)
      text = SystemAxisText(SubMask(), watch.WatchSysNo, watch.WatchAxisName);
    else if (watch.WatchAxisMainType == 10 || watch.WatchAxisMainType == 13)
      text = watch.WatchAxisName;
    else
      continue;
    if (text == view.axisText) {
      found = &watch;
      break;
    }
  }
  const _stWatchOutData empty;
  const _stWatchOutData& entry = found != nullptr ? *found : empty;
  // Once the watched parameters are marked as changed, the values to be written are shown; until
  // then, the ones read from the NC.
  const _stVersionInfo& values = m_bWatchParams != 0 ? entry.WatchValues2 : entry.WatchValues1;
  view.signalItems[kMonitorOutput1Item] =
      MonitorText(kMonitorOutput1String, values.UICreateVersion, values.UIChangeVersion);
  view.signalItems[kMonitorOutput2Item] =
      MonitorText(kMonitorOutput2String, values.CoreCreateVersion, values.CoreChangeVersion);
}

// With store false the rows are only parsed: nothing is asked, the record is untouched and the
// result is true. With store true incomplete rows are cleared, missing or refused channels are
// reported with result false, and a good set replaces the record's channels.
bool CMeasureSettingModel::ReadRows(SamplingChannels& out, bool store) {
  const int mode = m_nCurrentMode;
  QList<int> curveTypes;
  for (const SamplingSignalRow& row : kSamplingSignals) {
    if (row.mode == -1) break;
    if (row.mode == mode) curveTypes.append(row.curveType);
  }
  bool anyValid = false;
  int tapRefused = 0;
  for (int r = 0; r < kSamplingChannelRows; ++r) {
    _stChannelSetting& channel = out[r];
    // The reset comes before the unchecked rows are skipped, so nothing of an earlier reading
    // stays in them.
    channel.Reset();
    const SamplingRowView& view = m_rows[r];
    channel.Check = view.checked ? 1 : 0;
    if (!view.checked) continue;
    if (const int device = DeviceItem(view.axisText); device != 0) {
      channel.CuverType = device;
      channel.AxisName = DeviceName(view.deviceText);
    } else {
      const QString& text = view.axisText;
      // The "$" is tested first because "$2(SUB)-X" also contains an S. Without "$", an S or "PLC"
      // in the text marks a spindle or PLC axis, which keeps its whole text as its name and gets
      // system -1.
      if (text.contains(u'$') || (!text.contains(u'S') && !text.contains(QStringLiteral("PLC")))) {
        const qsizetype dollar = text.indexOf(u'$');
        // In "$2(SUB)-X" the digits end before the bracket, so the system number is read as 2.
        qsizetype end = dollar + 1;
        while (end < text.size() && text.at(end).isDigit()) ++end;
        channel.SysNo = text.mid(dollar + 1, end - dollar - 1).toInt();
        channel.ChannelText = SubMarker(SubMask(), channel.SysNo);
        const qsizetype dash = text.indexOf(u'-');
        channel.AxisName = dash >= 0 ? text.mid(dash + 1) : QString();
      } else {
        channel.AxisName = text;
        channel.SysNo = -1;
      }
      // The index is a position among the signals of this mode. With nothing selected the curve
      // type keeps the value the reset gave it.
      if (view.signalIndex >= 0 && view.signalIndex < curveTypes.size())
        channel.CuverType = curveTypes[view.signalIndex];
      const QString signal = view.SignalText();
      const bool monitor =
          signal.contains(LangText(kMonitorOutput1String)) || signal.contains(LangText(kMonitorOutput2String));
      // From "name(No.5:100)" the part after the first point is "5:100)"; without the bracket it
      // splits into number 5 and scale 100. A missing part is read as empty.
      if (monitor && signal.contains(QStringLiteral("No."))) {
        const QStringList parts = signal.mid(signal.indexOf(u'.') + 1).remove(u')').split(u':');
        channel.MONType = parts.value(0);
        channel.MONRate = parts.value(1);
      }
      // Keeps the first refused row, counted from 1 for the message. The refusal concerns kind 117
      // with a nonzero tap type, when a spindle row uses one of these two curve types; it is
      // reported only when storing.
      if (tapRefused == 0 && m_nMeasureKind == 117 && m_nTapType != 0 && channel.SysNo == -1 && text.contains(u'S') &&
          (channel.CuverType == 13496 || channel.CuverType == 13497))
        tapRefused = r + 1;
    }
    if (!channel.AxisName.isEmpty() && channel.CuverType != -1) anyValid = true;
  }
  // Usable rows are numbered without gaps: if only the first and third rows are complete, they get
  // channels 0 and 1. Half-filled rows are cleared only when storing, so a mode change does not
  // lose what was entered in them.
  int number = 0;
  for (_stChannelSetting& channel : out) {
    if (!channel.AxisName.isEmpty() && channel.CuverType != -1)
      channel.NCChannelNo = number++;
    else if (store)
      channel.Reset();
  }
  if (!store) return true;
  // Both refusals come before the record is touched, so its channel list stays as it was.
  if (!anyValid) {
    m_prompter.Ask(20614, kMbOk | kMbIconInformation);
    return false;
  }
  if (tapRefused != 0) {
    m_prompter.ShowText(LangText(20617).replace(QStringLiteral("%d"), QString::number(tapRefused)),
                        kMbOk | kMbIconInformation);
    return false;
  }
  m_pMeasureData->ChannelSettings.clear();
  // Unused rows are stored too, since OnInitDialog assigns channels to rows by their position in
  // the list.
  for (const _stChannelSetting& channel : out) m_pMeasureData->ChannelSettings.append(channel);
  return true;
}

// Sends the current choices to the core and takes its longest sampling time. "100" stands if no
// interval is selected or the core does not answer 1. The handlers that change the mode, a row or
// the interval end with this call.
void CMeasureSettingModel::ComputeLongestTime() {
  m_longest = QStringLiteral("100");
  if (m_intervalIndex >= 0) {
    // A local array is filled here, so the stored channels of both modes stay as they are.
    SamplingChannels channels{};
    ReadRows(channels, false);
    m_stSampConfig.ChannelSettings.clear();
    // Rows that name no channel are sent as unused.
    for (_stChannelSetting& channel : channels)
      if (channel.NCChannelNo == -1) channel.Reset();
    for (const _stChannelSetting& channel : channels) m_stSampConfig.ChannelSettings.append(channel);
    m_stSampConfig.MCPInterval = m_intervalIndex;
    m_stSampConfig.ModeType = m_nCurrentMode;
    std::uint32_t max = 0;
    if (m_core.GetMeasureMaxSmpTime(m_stSampConfig, max) == 1) m_longest = QString::number(max);
  }
  // While the user has not chosen a time, the field follows the longest one; a chosen time is left
  // alone.
  if (!m_samplingTimeChecked) m_samplingTime = m_longest;
}

// Loads the record into the dialog's fields and returns false if there is none. The mode comes
// first because the intervals, axis items and signals depend on it; the backup for OnCancel comes
// last.
bool CMeasureSettingModel::OnInitDialog() {
  if (m_pMeasureData == nullptr) return false;
  _stMeasurementCommonData& record = *m_pMeasureData;
  m_nCurrentMode = record.ModeType == kModeHighCycle ? kModeHighCycle : kModeNormal;
  SamplingChannels& own = m_nCurrentMode == kModeNormal ? m_arrChannelNormal : m_arrChannelHighCycle;
  own = SamplingChannels{};
  for (int r = 0; r < kSamplingChannelRows && r < record.ChannelSettings.size(); ++r)
    own[r] = record.ChannelSettings[r];
  // When the dialog opens in high cycle mode the record has no normal channels, so the node's
  // defaults are what a switch to normal mode will show.
  if (m_pNode != nullptr && m_nCurrentMode == kModeHighCycle) {
    m_arrChannelNormal = SamplingChannels{};
    m_pNode->DefaultChannels(m_arrChannelNormal.data());
  }
  m_intervals = IntervalTexts(record.InSamplingCycle, m_nCurrentMode);
  // A stored interval outside the list selects the first item.
  const int stored = record.MCPInterval >= 0 && record.MCPInterval < m_intervals.size() ? record.MCPInterval : 0;
  m_intervalIndex = m_nCurrentMode == kModeNormal ? stored : 0;
  // The corrected index goes back to the record before the backup is taken, so cancelling also
  // restores the corrected value.
  if (m_nCurrentMode == kModeNormal) record.MCPInterval = stored;
  m_longest = record.MaxSamplingTIme;
  FillAxisItems();
  m_condition = record.SampCond >= 0 && record.SampCond <= 3 ? record.SampCond : 0;
  m_common = record.Common;
  m_plcDevice = record.PLCDevice.left(kMaskedChars);
  ShowRows(own);
  m_highCycleAvailable = datamng::HighCycleSamplingFlag(record) == 1;
  m_systems.clear();
  m_systemIndex = -1;
  const int systems = m_pNcSysInfo != nullptr ? m_pNcSysInfo->NCSysNum : 0;
  for (int s = 1; s <= systems; ++s) {
    // Sub-systems are left out, so a list position is not a system number. With systems 1 to 3 and
    // 2 a sub-system the items are "1" and "3", and a stored system 3 selects index 1. A stored
    // system that is not listed leaves -1.
    if (!SubMarker(SubMask(), s).isEmpty()) continue;
    if (s == record.AxisSystemNo) m_systemIndex = static_cast<int>(m_systems.size());
    m_systems.append(QString::number(s));
  }
  // An empty or invalid stored time counts as not chosen, and ComputeLongestTime then fills the
  // field.
  const bool stored_time =
      !record.InSamplingTime.isEmpty() && IsCStringValueValid(VALUE_TYPE_POS_INT7, record.InSamplingTime) == 1;
  m_samplingTimeChecked = stored_time;
  if (stored_time) m_samplingTime = record.InSamplingTime;
  ComputeLongestTime();
  // Taken after the corrections above, so OnCancel returns to the state the dialog opened with.
  m_backup = record;
  m_backupNormal = m_arrChannelNormal;
  m_backupHighCycle = m_arrChannelHighCycle;
  return true;
}

// Each mode has its own channel array, so switching back and forth keeps both sets of rows. The
// rows are read before the current mode changes, because ReadRows uses that mode to turn signal
// indexes into curve types.
void CMeasureSettingModel::OnModeChanged(int mode) {
  mode = mode == kModeHighCycle ? kModeHighCycle : kModeNormal;
  if (mode == m_nCurrentMode || m_pMeasureData == nullptr) return;
  if (m_nCurrentMode == kModeNormal) {
    ReadRows(m_arrChannelNormal, false);
    // The normal interval waits in the record while high cycle is shown and is taken from there on
    // the way back.
    m_pMeasureData->MCPInterval = m_intervalIndex >= 0 ? m_intervalIndex : 0;
  } else {
    ReadRows(m_arrChannelHighCycle, false);
  }
  m_nCurrentMode = mode;
  m_intervals = IntervalTexts(m_pMeasureData->InSamplingCycle, mode);
  m_intervalIndex = mode == kModeNormal ? m_pMeasureData->MCPInterval : 0;
  if (m_intervalIndex < 0 || m_intervalIndex >= m_intervals.size()) m_intervalIndex = 0;
  // Devices are offered in normal mode only, so the axis list is rebuilt before the rows are
  // matched against it.
  FillAxisItems();
  ShowRows(mode == kModeNormal ? m_arrChannelNormal : m_arrChannelHighCycle);
  ComputeLongestTime();
}

void CMeasureSettingModel::OnChannelChecked() { ComputeLongestTime(); }

bool CMeasureSettingModel::WatchEnabled() const {
  const QString monitor1 = LangText(kMonitorOutput1String);
  const QString monitor2 = LangText(kMonitorOutput2String);
  for (const SamplingRowView& view : m_rows) {
    if (view.deviceShown) continue;
    const QString text = view.SignalText();
    // The emptiness tests are needed because each text starts with an empty string.
    if ((!monitor1.isEmpty() && text.startsWith(monitor1)) || (!monitor2.isEmpty() && text.startsWith(monitor2)))
      return true;
  }
  return false;
}

void CMeasureSettingModel::OnAxisChanged(int row) {
  SamplingRowView& view = m_rows[Row(row)];
  view.deviceShown = DeviceItem(view.axisText) != 0;
  RefillSignals(row, m_nCurrentMode);
  // Passing 0 leaves the choice between read and changed values as it is.
  OnUpdateMonitorText(0, row);
  ComputeLongestTime();
}

void CMeasureSettingModel::OnSignalChanged() { ComputeLongestTime(); }

void CMeasureSettingModel::OnIntervalChanged() { ComputeLongestTime(); }

void CMeasureSettingModel::OnConditionChanged(int condition) {
  m_condition = condition >= 0 && condition <= 3 ? condition : 0;
}

int CMeasureSettingModel::ConditionText() const {
  switch (m_condition) {
    case 1:
      return 16617;
    case 2:
      return IsDravik() ? 16614 : 16613;
    case 3:
      return IsDravik() ? 16624 : 16623;
    default:
      return 16611;
  }
}

// Unchecking brings the longest time back; checking keeps the present text as the starting value.
void CMeasureSettingModel::OnSamplingTimeChecked(bool checked) {
  m_samplingTimeChecked = checked;
  if (!checked) m_samplingTime = m_longest;
}

// A nonzero argument is remembered, and 0 does not clear it, so one change of the watched
// parameters lasts for later calls. A negative row refreshes all rows.
void CMeasureSettingModel::OnUpdateMonitorText(int watchParams, int row) {
  if (watchParams != 0) m_bWatchParams = watchParams;
  if (m_nCurrentMode != kModeNormal) return;
  if (row >= 0) {
    UpdateMonitorItems(row);
    return;
  }
  for (int r = 0; r < kSamplingChannelRows; ++r) UpdateMonitorItems(r);
}

// Returns kIdOk only after the core has accepted the settings; a missing record, a refused entry
// or a core error gives 0.
int CMeasureSettingModel::OnBnClickedOK() {
  if (m_pMeasureData == nullptr) return 0;
  _stMeasurementCommonData& record = *m_pMeasureData;
  // An invalid time is replaced by the longest one without a message.
  if (m_samplingTimeChecked && IsCStringValueValid(VALUE_TYPE_POS_INT7, m_samplingTime.trimmed()) != 1)
    m_samplingTime = m_longest;
  SamplingChannels& own = m_nCurrentMode == kModeNormal ? m_arrChannelNormal : m_arrChannelHighCycle;
  // The channels and the mode are already in the record when a condition below is refused;
  // OnCancel takes them back from the backup.
  if (!ReadRows(own, true)) return 0;
  record.ModeType = m_nCurrentMode;
  // Condition 2 needs the text in m_common, condition 3 needs a PLC device; blanks alone count as
  // missing.
  if (m_condition == 2 && m_common.trimmed().isEmpty()) {
    m_prompter.Ask(20612, kMbOk | kMbIconInformation);
    return 0;
  }
  if (m_condition == 3 && m_plcDevice.trimmed().isEmpty()) {
    m_prompter.Ask(20613, kMbOk | kMbIconInformation);
    return 0;
  }
  record.SampCond = m_condition;
  record.Common = m_common;
  record.PLCDevice = m_plcDevice.trimmed();
  if (m_nCurrentMode == kModeNormal) record.MCPInterval = m_intervalIndex >= 0 ? m_intervalIndex : 0;
  // An empty time is how "not chosen" is stored, which is what OnInitDialog tests for.
  record.InSamplingTime.clear();
  if (m_samplingTimeChecked) record.InSamplingTime = m_samplingTime.trimmed();
  m_host.SettingParam(m_bWatchParams);
  // With no system selected the number is 0 and is then raised to 1, the lowest system.
  const int system = m_systemIndex >= 0 && m_systemIndex < m_systems.size() ? m_systems[m_systemIndex].toInt() : 0;
  record.AxisSystemNo = system < 1 ? 1 : system;
  const std::uint32_t code = m_core.WriteMeasureSettingInfo(&record, m_bWatchParams);
  if (code == 0) return kIdOk;
  std::uint32_t style = kMbIconInformation;
  const QString text = m_core.GetErrorMessage(code, &style);
  m_prompter.ShowText(text, style);
  return 0;
}

int CMeasureSettingModel::OnCancel() {
  // The record's own program block stays; everything else is as at opening.
  if (m_pMeasureData != nullptr) m_pMeasureData->Assign(m_backup, 0);
  // The channel arrays live outside the record, so they need their own restore.
  m_arrChannelNormal = m_backupNormal;
  m_arrChannelHighCycle = m_backupHighCycle;
  return kIdCancel;
}

}  // namespace adjustmng

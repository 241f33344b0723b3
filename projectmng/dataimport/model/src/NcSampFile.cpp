/*
 * Reads the key lines at the top of an NC sampling file, checks them and fills a node from the
 * file. GetNCSAMPInfo looks for known keys line by line up to SAMPDATA, and IsNCSAMPFileValid must
 * accept the result before the rest relies on its cycle, channel count and kinds.
 * ImportNcSampToOneTime then writes measuring conditions and channels into the node's own data,
 * followed by the sampled text and a copy of the file.
 */
#include "dataimport/NcSampFile.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "ValueTypes.h"

#include <platform/numbers.h>

#include <cmath>
#include <cstring>

namespace dataimport {
namespace {

constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

int NumberOf(const QString& text) { return platform::wtoi(reinterpret_cast<const char16_t*>(text.utf16())); }

// The value after the first "=" that follows the key's first character; empty
// without one.
QString ValueOf(const QString& line, qsizetype keyAt) {
  const qsizetype eq = line.indexOf(u'=', keyAt);
  return eq < 0 ? QString() : line.mid(eq + 1);
}

// Element n of a value split at ","; the whole value when it has fewer.
QString ElementOf(const QString& value, int n) {
  const QStringList parts = value.split(u',');
  return n < parts.size() ? parts[n] : value;
}

// kElement0 and kWhole store text, the first element or the entire list. The condition and cycle
// rules pass over an empty value so that later keys are tried; kChannel ends the search even then.
enum class KeyRule { kElement0, kConditionNumber, kWhole, kCycleNumber, kChannel, kSampData };

// ReadHeaderLine uses text or number as the rule demands and does not test for null, so each row
// must set the pointer its rule needs. SAMPDATA needs neither.
struct HeaderKey {
  const char* key;
  KeyRule rule;
  QString _stOffLineNCSAMPInfo::*text;
  int _stOffLineNCSAMPInfo::*number;
};

using I = _stOffLineNCSAMPInfo;
// In the order the keys are tested; the longer keys come before the keys
// they contain.
const HeaderKey kHeaderKeys[] = {
    {"NC_TYPE", KeyRule::kElement0, &I::NCType, nullptr},
    {"NC_VERSION", KeyRule::kElement0, &I::NCVersion, nullptr},
    {"NC_SERIAL", KeyRule::kElement0, &I::NCSerial, nullptr},
    {"START_COND", KeyRule::kConditionNumber, nullptr, &I::StartCond},
    {"END_COND", KeyRule::kConditionNumber, nullptr, &I::EndCond},
    {"START_VALUE_", KeyRule::kElement0, &I::StartValue, nullptr},
    {"START_ADDRESS", KeyRule::kElement0, &I::StartAddress, nullptr},
    {"START_DATA_MASK", KeyRule::kElement0, &I::StartDataMask, nullptr},
    {"START_DATA", KeyRule::kElement0, &I::StartData, nullptr},
    {"END_VALUE_", KeyRule::kElement0, &I::EndValue, nullptr},
    {"END_ADDRESS", KeyRule::kElement0, &I::EndAddress, nullptr},
    {"END_DATA_MASK", KeyRule::kElement0, &I::EndDataMask, nullptr},
    {"END_DATA", KeyRule::kElement0, &I::EndData, nullptr},
    {"KIND", KeyRule::kWhole, &I::Kinds, nullptr},
    {"CYCLE", KeyRule::kCycleNumber, nullptr, &I::Cycle},
    {"HIGH_FREQ", KeyRule::kCycleNumber, nullptr, &I::HighFreq},
    {"CHANNEL", KeyRule::kChannel, nullptr, &I::ChannelCount},
    {"DATACODE", KeyRule::kWhole, &I::DataCodes, nullptr},
    {"AXIS", KeyRule::kWhole, &I::Axes, nullptr},
    {"SAMPDATA", KeyRule::kSampData, nullptr, nullptr},
};

// One header line; true when it was the SAMPDATA line.
bool ReadHeaderLine(const QString& line, int index, _stOffLineNCSAMPInfo& info) {
  for (const HeaderKey& k : kHeaderKeys) {
    const qsizetype at = line.indexOf(QLatin1String(k.key));
    if (at < 0) continue;
    const QString value = ValueOf(line, at);
    switch (k.rule) {
      case KeyRule::kElement0: info.*k.text = ElementOf(value, 0); return false;
      case KeyRule::kWhole: info.*k.text = value; return false;
      case KeyRule::kConditionNumber: {
        const QString e = ElementOf(value, 0);
        if (e.isEmpty()) continue;  // the line goes on to the next keys
        info.*k.number = NumberOf(e);
        return false;
      }
      case KeyRule::kCycleNumber:
        if (ElementOf(value, 0).isEmpty()) continue;
        info.*k.number = NumberOf(value);
        return false;
      case KeyRule::kChannel: {
        const QString e = ElementOf(value, 0);
        if (IsCStringValueValid(0x40000000, e)) info.*k.number = NumberOf(e);
        return false;
      }
      // Data starts on the line after this one, kept as a one-based row: SAMPDATA at index 9 gives
      // 11, which is index 10.
      case KeyRule::kSampData: info.FirstDataLine = index + 2; return true;
    }
  }
  return false;
}

}  // namespace

bool GetNCSAMPInfo(const CImportLineTable& table, _stOffLineNCSAMPInfo& info) {
  info = _stOffLineNCSAMPInfo();
  // The walk is stopped on purpose at SAMPDATA, so a positive FirstDataLine counts as success as
  // well. A file read to its end without that line can also return true; IsNCSAMPFileValid then
  // answers kNcSampNoData.
  return table.ForEachLine(0, table.GetLineCount(), [&](int index, std::string_view bytes) {
    return !ReadHeaderLine(DecodeFieldText(StripLineBreak(bytes)), index, info);
  }) || info.FirstDataLine > 0;
}

// With kNcSampKind, detail is the number of kinds found if there are too few, or else the
// zero-based place of the first bad one. With the other results it is 0.
int IsNCSAMPFileValid(const _stOffLineNCSAMPInfo& info, int& detail) {
  detail = 0;
  if (info.FirstDataLine < 1) return kNcSampNoData;
  if (info.Cycle < 1 || info.Cycle > 255) return kNcSampCycle;
  if (info.HighFreq != 0 && info.HighFreq != 1) return kNcSampCycle;
  // The count is limited before the loop below uses it, and the size test in between keeps
  // kinds[i] in range. Kinds beyond the count are not checked.
  if (info.ChannelCount < 1 || info.ChannelCount > 16) return kNcSampChannel;
  const QStringList kinds = info.Kinds.split(u',');
  if (kinds.size() < info.ChannelCount) {
    detail = static_cast<int>(kinds.size());
    return kNcSampKind;
  }
  for (int i = 0; i < info.ChannelCount; ++i) {
    const int kind = NumberOf(kinds[i]);
    if (kind < 1 || kind > 6) {
      detail = i;
      return kNcSampKind;
    }
  }
  const auto inRange = [](int c) { return c >= 0 && c <= 7; };
  return inRange(info.StartCond) && inRange(info.EndCond) ? kNcSampOk : kNcSampCondition;
}

_stDataImportSettings GetImportSettings(const _stOffLineNCSAMPInfo& info) {
  _stDataImportSettings s;
  s.CommaSeparator = 1;
  s.DataRowNo = info.FirstDataLine;
  // A cycle of 1 gives 9000 / 16 = 562.5 and a cycle of 9 gives 62.5. The cycle must be at least
  // 1, as IsNCSAMPFileValid requires.
  s.Frequency = info.HighFreq == 1 ? 4500.0 : 9000.0 / (16.0 * info.Cycle);
  return s;
}

// Takes one column more than there are channels, for the trigger: 2 channels in 4 columns give
// {0,1,1,1,0}.
std::vector<int> NcSampColumnFlags(const _stOffLineNCSAMPInfo& info, int columns) {
  std::vector<int> flags(static_cast<std::size_t>(std::max(columns, 0)) + 1, 0);
  for (int k = 1; k <= columns; ++k) flags[static_cast<std::size_t>(k)] = k <= info.ChannelCount + 1 ? 1 : 0;
  return flags;
}

namespace {

void SetDataImportMeasureCondition(_stMeasurementCommonData& c, const _stOffLineNCSAMPInfo& h, double frequency) {
  c.UserSamplingPeriod = 1000.0 / frequency;
  c.ModeType = h.HighFreq;
  c.SampCond = CKYR2ViewOneTimeAdjustData::GetNCSAMPCondition(h.StartCond);
  c.EndSampCond = CKYR2ViewOneTimeAdjustData::GetNCSAMPCondition(h.EndCond);
  for (QString* t : {&c.Common, &c.PLCDevice, &c.NCAlarm, &c.ONBNo, &c.SkipSignal}) *t = h.StartValue;
  for (QString* t : {&c.EndCommon, &c.EndPLCDevice, &c.EndNCAlarm, &c.EndONBNo, &c.EndSkipSignal}) *t = h.EndValue;
  const QString start = QStringLiteral("%1/%2/%3").arg(h.StartAddress, h.StartData, h.StartDataMask);
  const QString end = QStringLiteral("%1/%2/%3").arg(h.EndAddress, h.EndData, h.EndDataMask);
  c.AddressTrue = c.AddressFalse = start;
  c.EndAddressTrue = c.EndAddressFalse = end;
}

// One channel per checked column; the column after the channels is the
// trigger.
void SetNcSampChannelSettings(const _stOffLineNCSAMPInfo& h, const std::vector<int>& flags,
                              QList<_stChannelSetting>& channels) {
  const QStringList axes = h.Axes.split(u',');
  const QStringList kinds = h.Kinds.split(u',');
  const QStringList codes = h.DataCodes.split(u',');
  channels.clear();
  int taken = 0;
  for (std::size_t k = 1; k < flags.size(); ++k) {
    if (flags[k] != 1) continue;
    // i is the place in the file and picks axis, kind and code, while taken numbers the checked
    // columns. With 2 channels and columns 1 and 3 checked, column 3 has i = 2, so it is the
    // trigger, and gets channel number 1.
    const int i = static_cast<int>(k) - 1;
    _stChannelSetting c;
    c.Check = 1;
    c.NCChannelNo = taken++;
    QString name = i < axes.size() ? axes[i] : QString();
    if (i == h.ChannelCount) {
      name = QStringLiteral("TRIGGER");
      c.CuverType = -1;
    } else {
      int curveType = -1;
      QString text;
      CKYR2ViewOneTimeAdjustData::GetNCSAMPCurveType(i < kinds.size() ? NumberOf(kinds[i]) : -1,
                                                     i < codes.size() ? codes[i] : QString(), curveType, text);
      // Without a curve type above 0 the channel keeps its default type, and the text is added to
      // the name instead.
      if (curveType > 0) c.CuverType = curveType;
      else name += u' ' + text;
    }
    if (name.trimmed().isEmpty()) name = QStringLiteral("ERROR");
    c.AxisName = name;
    c.SampleType = 1;
    channels.append(c);
  }
}

}  // namespace

int ImportNcSampToOneTime(CKYR2ViewOneTimeAdjustData& node, const CImportLineTable& table,
                          const _stOffLineNCSAMPInfo& header, const NcSampImportRequest& request) {
  _stMeasurementCommonData* common = node.GetAdjMeasureCommonInfoPtr();
  if (!common) return kNcSampNoData;
  if (!std::isfinite(request.dFrequency) || std::fabs(request.dFrequency) < kTiny) return kNcSampNoData;
  // common belongs to the node, so these changes stay there when a later step fails. The frequency
  // is tested first because it is divided by here.
  SetDataImportMeasureCondition(*common, header, request.dFrequency);
  SetNcSampChannelSettings(header, request.info.columnFlags, common->ChannelSettings);
  if (!node.SetTimeDataImportCurveSettings(common->ChannelSettings, *node.GetAllCurveSettingData())) return kNcSampNoData;

  std::string text;
  const ImportTextHeader textHeader{node.GetNodeType(), request.periodText, 5, header.Cycle};
  // A decimal of 0 leaves "." as the one accepted symbol. A bad field, a short file and too few
  // lines all end as kNcSampNoData.
  if (BuildImportText(table, request.info, textHeader, 0, text) != ParseResult::kParsed) return kNcSampNoData;
  if (!node.SetSampledData(text.data(), static_cast<int>(text.size()))) return kNcSampFile;
  node.InitNodeUnitInfo();

  std::string source;
  if (!table.ReadUsedBytes(source)) return kNcSampNoData;
  char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(static_cast<std::int64_t>(source.size()));
  // A block that cannot be made is no error: the node simply goes without the source copy.
  if (block) {
    std::memcpy(block, source.data(), source.size());
    node.SetNCSAMPSrcData(block);
  }
  return kNcSampOk;
}

}  // namespace dataimport

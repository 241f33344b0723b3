// Sampling cycles of a node and of its compared nodes: periods in steps of
// 1/9 ms, in ms and in s, the list of selectable cycles, the period and
// length of the sampled data read from its header lines, and carrying a
// cycle selection over to another NC.
//
// A header line is the first line of a block of sampled data, fields
// separated by ",": field 2 the sample count, 5 the cycle code, 6 the
// multiplier. A line without a needed field is refused; the data is read
// within its stored length only.

#include "KYR2ViewOneTimeAdjustData.h"

#include "CompareSupport.h"

#include "SamplingMessages.h"
#include "TextValueUtils.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <cmath>
#include <string>
#include <string_view>

namespace {

using datamng::LangText;

// 2^(code-1) as the period of one step count (fractions for codes below 1).
double BasePeriod(int cycleCode) { return std::ldexp(1.0, cycleCode - 1); }

// A period in whole steps: 2 in high-cycle sampling, else the multiplier
// times the integer part of 2^(code-1).
long PeriodSteps(int mode, int cycleCode, int interval) {
  if (mode == 1) return 2;
  return static_cast<long>(interval + 1) * static_cast<long>(std::trunc(BasePeriod(cycleCode)));
}

// The period in s of a compared node's record.
double RecordPeriodSeconds(const _stCompareNodeData& record) {
  if (record.HasSamplingPeriod == 1) return record.SamplingPeriod / 1000.0;
  return CKYR2ViewOneTimeAdjustData::GetOneNodeSamplingCycle(record.ModeType, record.MCPPeriod,
                                                             record.SamplingInterval, 0);
}

// "%.2f" with its last character deleted, as the cycle texts are shown.
QString CycleText(double ms) {
  std::string text = platform::FormatC("%.2f", ms);
  if (!text.empty()) text.pop_back();
  return QString::fromStdString(text);
}

// One block's header fields (1-based), trimmed; false when the line lacks one.
bool HeaderField(std::string_view line, int field, std::string& out) {
  return GetSeparatedFieldA(line, field, ",", out) == 1 && !out.empty();
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view FirstLine(std::string_view text) { return Trimmed(text.substr(0, text.find('\n'))); }

// The sampling period in ms of a block: the user period of NC sampling
// imports, 2/9 ms in high-cycle sampling, else from the header's cycle code
// and multiplier; false when the line lacks them.
bool HeaderPeriod(std::string_view line, const _stMeasurementCommonData& common, int extendInfo, double& period) {
  if (extendInfo == 2) {
    period = common.UserSamplingPeriod;
    return true;
  }
  if (common.ModeType == 1) {
    period = BasePeriod(2) / 9.0;
    return true;
  }
  std::string code;
  std::string multiplier;
  if (!HeaderField(line, 5, code) || !HeaderField(line, 6, multiplier)) return false;
  period = BasePeriod(platform::MsvcAtoi(code.c_str())) / 9.0 * platform::MsvcAtoi(multiplier.c_str());
  return true;
}

}  // namespace

double CKYR2ViewOneTimeAdjustData::GetOneNodeSamplingCycle(int mode, int cycleCode, int interval, int unitFlag) {
  const double steps = mode == 1 ? 2.0 : (interval + 1) * BasePeriod(cycleCode);
  return unitFlag ? steps : steps / 9.0 / 1000.0;
}

void CKYR2ViewOneTimeAdjustData::SetSamplingPeriod(int cycleCode, int interval) {
  if (!m_pMeasureCommonData) return;
  m_pMeasureCommonData->InSamplingCycle = cycleCode;
  m_pMeasureCommonData->MCPInterval = interval;
}

int CKYR2ViewOneTimeAdjustData::GetNodeSamplingModel(int index) const {
  if (m_arrCompareKeyList.isEmpty()) return m_pMeasureCommonData ? m_pMeasureCommonData->ModeType : -1;
  const _stCompareNodeData* record = CompareRecordAt(index);
  return record ? record->ModeType : -1;
}

void CKYR2ViewOneTimeAdjustData::SetNodeSamplingCycle(const _stNodeMsg& node, long& period) const {
  const _stCompareNodeData* record = CompareRecordAt(GetCompareNodeIndex(node));
  if (record) period = PeriodSteps(record->ModeType, record->MCPPeriod, record->SamplingInterval);
}

void CKYR2ViewOneTimeAdjustData::GetAllCurvePeriod(QList<int>& out, int curveType) {
  out.clear();
  const _stAllChCurveSettings* set = curveType < 0 ? nullptr : GetCurveSettings(curveType);
  if (!set) return;
  for (int i = 0; i < set->Curves.size(); ++i) {
    if (!m_arrCompareKeyList.isEmpty()) {
      const _stCompareNodeData* record = CompareRecordAt(GetCompareNodeIndex(i, curveType));
      if (record) {
        out.append(static_cast<int>(
            GetOneNodeSamplingCycle(record->ModeType, record->MCPPeriod, record->SamplingInterval, 1)));
      } else {
        out.append(out.isEmpty() ? -1 : out.last());
      }
    } else if (m_pMeasureCommonData) {
      const _stMeasurementCommonData& c = *m_pMeasureCommonData;
      out.append(static_cast<int>(PeriodSteps(c.ModeType, c.InSamplingCycle, c.MCPInterval)));
    }
  }
}

void CKYR2ViewOneTimeAdjustData::GetDataNodeSamplingCycle(QList<double>& out) const {
  out.clear();
  const auto importPeriods = [&out](const QList<int>& keys, const QMap<int, _stCompareNodeData>& map) {
    for (int key : keys) {
      auto it = map.constFind(key);
      out.append(it == map.constEnd() ? 0.0 : it->SamplingPeriod / 1000.0);
    }
  };
  if (m_nNodeType >= kNodeCompareRandomPath && m_nNodeType <= kNodeCompareCircle) {
    for (int i = 0; i < m_arrCompareKeyList.size(); ++i) {
      const _stCompareNodeData* record = CompareRecordAt(i);
      if (!record) continue;
      out.append(RecordPeriodSeconds(*record));
      importPeriods(record->ImportValues, record->ImportedNodes);
    }
    return;
  }
  if (!m_pMeasureCommonData) return;
  const _stMeasurementCommonData& c = *m_pMeasureCommonData;
  out.append(m_nNodeExtendInfo == 2 ? c.UserSamplingPeriod / 1000.0
                                    : GetOneNodeSamplingCycle(c.ModeType, c.InSamplingCycle, c.MCPInterval, 0));
  importPeriods(m_arrImportKeyList, m_mapImport);
}

double CKYR2ViewOneTimeAdjustData::GetMaxSamplingCycle() const {
  if (m_arrCompareKeyList.isEmpty() || !m_pMeasureCommonData) return -1.0;
  QList<int> periods;
  for (int i = 0; i < m_arrCompareKeyList.size(); ++i) {
    const _stCompareNodeData* record = CompareRecordAt(i);
    if (!record) continue;
    const long steps = PeriodSteps(0, record->MCPPeriod, record->SamplingInterval);
    periods.append(steps > std::numeric_limits<int>::max() ? -1 : static_cast<int>(steps));
  }
  if (periods.contains(-1)) return -1.0;
  // The shared helper: no counting search, and -1 when no period is non-zero
  // or the multiple is beyond an int.
  const int multiple = GetLeastCommonMultiple(periods);
  return multiple <= 0 ? -1.0 : multiple / 9.0 / 1000.0;
}

void CKYR2ViewOneTimeAdjustData::GetSamplingCycleList(int cycleCode, QStringList& out) const {
  if (!m_pMeasureCommonData) return;
  switch (m_pMeasureCommonData->ModeType) {
    case 0:
      for (int i = 1; i <= 255; ++i) out.append(CycleText(i * BasePeriod(cycleCode) / 9.0));
      break;
    case 1: out.append(QString::fromStdString(platform::FormatC("%.1f", 0.2))); break;
    default: break;
  }
}

QString CKYR2ViewOneTimeAdjustData::GetSamplingCycle(int cycleCode, int index) const {
  QStringList list;
  GetSamplingCycleList(cycleCode, list);
  return index >= 0 && index < list.size() ? list[index] : QString();
}

void CKYR2ViewOneTimeAdjustData::AdjustSampling() {
  if (!m_pMeasureCommonData) return;
  _stMeasurementCommonData& common = *m_pMeasureCommonData;
  const QString old = GetSamplingCycle(common.InSamplingCycle, common.MCPInterval);
  _stMeasurementCommonData current;
  // Without an answer there is no current NC to fit to: the node stays.
  if (!datamng::RequestAdjustSamplingInfo(current)) return;
  QStringList list;
  GetSamplingCycleList(current.InSamplingCycle, list);
  const qsizetype index = list.indexOf(old);
  common.MCPInterval = index < 0 ? 0 : static_cast<int>(index);
  common.InSamplingCycle = current.InSamplingCycle;
}

QString CKYR2ViewOneTimeAdjustData::GetNCSampleTime(int flag) const {
  if (!m_pMeasureCommonData || !m_pMeasureCommonData->SampledData || m_pMeasureCommonData->SampledDataLength <= 0) {
    return {};
  }
  const _stMeasurementCommonData& c = *m_pMeasureCommonData;
  const std::string_view data(c.SampledData, static_cast<std::size_t>(c.SampledDataLength));
  QStringList texts;
  std::size_t start = 0;
  while (start <= data.size()) {
    const std::size_t end = data.find("@@", start);
    const std::string_view block = Trimmed(data.substr(start, end == std::string_view::npos ? data.npos : end - start));
    start = end == std::string_view::npos ? data.size() + 1 : end + 2;
    const std::string_view line = FirstLine(block);
    std::string count;
    if (!HeaderField(line, 2, count)) continue;
    double period = 0.0;
    if (!HeaderPeriod(line, c, m_nNodeExtendInfo, period)) continue;
    if (count == "0") {
      texts.append(QStringLiteral("0"));
      continue;
    }
    const double seconds = (platform::MsvcAtoi(count.c_str()) - 1) * period / 1000.0;
    texts.append(QString::fromStdString(platform::FormatC("%.1f", seconds)));
  }
  const QString joined = texts.join(QLatin1String("@@"));
  if (joined.isEmpty()) return {};
  if (m_nNodeType == kNodeLMC) return FillFields(LangText(17633), {texts.value(0), texts.value(1)});
  if (flag == 0) return FillFields(LangText(17630), {texts.value(0)});
  return joined;
}

QString CKYR2ViewOneTimeAdjustData::GetNCSampleCycle(int flag) const {
  if (!m_pMeasureCommonData || !m_pMeasureCommonData->SampledData || m_pMeasureCommonData->SampledDataLength <= 0) {
    return {};
  }
  const _stMeasurementCommonData& c = *m_pMeasureCommonData;
  const std::string_view data = Trimmed(std::string_view(c.SampledData, static_cast<std::size_t>(c.SampledDataLength)));
  if (data.find('\n') == std::string_view::npos) return {};
  const std::string_view line = FirstLine(data);
  double period = 0.0;
  if (!HeaderPeriod(line, c, m_nNodeExtendInfo, period)) return {};
  std::string text = platform::FormatC("%f", period);
  const std::size_t point = text.find('.');
  if (point != std::string::npos && point + 2 < text.size()) text.resize(point + 2);
  const QString value = QString::fromStdString(text);
  return flag == 1 ? value : FillFields(LangText(17631), {value});
}

QString CKYR2ViewOneTimeAdjustData::GetSamplingConditionPeriod() const {
  if (!m_pMeasureCommonData) return {};
  const _stMeasurementCommonData& c = *m_pMeasureCommonData;
  QString number;
  QString suffix;
  if (c.ModeType != 0) {
    number = QString::fromStdString(platform::FormatC("%.1f", 0.2));
    suffix = LangText(17632);
  } else {
    number = CycleText(BasePeriod(c.InSamplingCycle) / 9.0 * (c.MCPInterval + 1));
  }
  return number + QLatin1String("ms") + suffix;
}

QString CKYR2ViewOneTimeAdjustData::GetSampleSettingInfo() const {
  if (!m_pMeasureCommonData) return {};
  const QString time = GetNCSampleTime(0);
  QString cycle = GetNCSampleCycle(0);
  if (m_pMeasureCommonData->ModeType == 1) cycle += LangText(17632);
  QString condition;
  switch (m_pMeasureCommonData->SampCond) {
    case 0: condition = LangText(16601); break;
    case 1: condition = LangText(16605); break;
    case 2: condition = LangText(16602); break;
    case 3: condition = LangText(16607); break;
    case 99: condition = QStringLiteral("-"); break;
    default: break;
  }
  return FillFields(LangText(17629), {time, cycle, condition});
}

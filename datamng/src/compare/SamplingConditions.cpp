// When a measurement samples and what: the texts of the start and end
// conditions and of the channel slots, the trigger information of a node or
// of each compared node, the trigger-delay and pre-trigger areas of the
// graph, and the test program as bytes for the NC.

#include "KYR2ViewOneTimeAdjustData.h"

#include "CompareSupport.h"

#include "TextValueUtils.h"

#include <lang/language_resource.h>
#include <platform/codepage.h>

#include <cstring>
#include <string>

namespace {

using datamng::LangText;

}  // namespace

// Covers conditions 0 to 3 of the start only; others give an empty text. The system number is
// added only when the NC has more than one system. Where no value applies, the text still ends
// with the separating blank.
QString CKYR2ViewOneTimeAdjustData::GetSamplingConditionCommand() const {
  if (!m_pMeasureCommonData) return {};
  const _stMeasurementCommonData& c = *m_pMeasureCommonData;
  QString text;
  QString value;
  switch (c.SampCond) {
    case 0:
      text = LangText(16601);
      if (m_pNcSysInfo && m_pNcSysInfo->NCSysNum > 1) value = QStringLiteral("$%1").arg(c.AxisSystemNo);
      break;
    case 1: text = LangText(16605); break;
    case 2:
      text = LangText(16602);
      value = u'#' + c.Common;
      break;
    case 3:
      text = LangText(16607);
      value = c.PLCDevice;
      break;
    default: return {};
  }
  return text + u' ' + value;
}

// A nonzero endFlag switches both the condition and its operand to the end fields. Condition 0 is
// the exception, as start and end share one system number, and here it is shown even on an NC with
// a single system.
QString CKYR2ViewOneTimeAdjustData::GetNCSampleCondition(unsigned endFlag) const {
  if (!m_pMeasureCommonData) return {};
  const _stMeasurementCommonData& c = *m_pMeasureCommonData;
  const bool end = endFlag != 0;
  const auto with = [](std::uint32_t id, const QString& separator, const QString& value) {
    return LangText(id) + separator + value;
  };
  const QString blank = QStringLiteral(" ");
  const QString lineBreak = QStringLiteral("\r\n");
  switch (end ? c.EndSampCond : c.SampCond) {
    case 0: return with(16601, blank, QStringLiteral("$%1").arg(c.AxisSystemNo));
    case 1: return LangText(16605);
    case 2: return with(16602, blank, u'#' + (end ? c.EndCommon : c.Common));
    case 3: return with(16607, blank, end ? c.EndPLCDevice : c.PLCDevice);
    case 4: return with(16913, blank, end ? c.EndNCAlarm : c.NCAlarm);
    case 5: return with(16914, blank, end ? c.EndONBNo : c.ONBNo);
    case 6: return with(16915, blank, end ? c.EndSkipSignal : c.SkipSignal);
    // Conditions 7 and 8 put their address text on a new line, while the others use a blank.
    case 7: return with(16916, lineBreak, end ? c.EndAddressTrue : c.AddressTrue);
    case 8: return with(16917, lineBreak, end ? c.EndAddressFalse : c.AddressFalse);
    case 99: return QStringLiteral("-");
    default: return {};
  }
}

QString CKYR2ViewOneTimeAdjustData::GetSamplingConditionChannelSetting(unsigned /*displayFlag*/) {
  if (!m_pMeasureCommonData) return {};
  const QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  const QString format = LangText(13539);
  QString text;
  // Eight slots are written whatever the list size. A slot that is off, has no axis or has curve
  // type -1 keeps its number with an empty text, so the numbering stays aligned with the channels.
  for (int i = 0; i < 8; ++i) {
    QString channelText;
    if (i < channels.size()) {
      const _stChannelSetting& c = channels[i];
      if (c.Check && !c.AxisName.isEmpty() && c.CuverType != -1) channelText = GetOneDataStr(&c, 1);
    }
    text += FillFields(format, {QString::number(i + 1), channelText});
  }
  return text;
}

// Without compared nodes the values go to the node's own members and index is ignored; otherwise
// they go to the record of the compared node at index. In both cases a node without sampled data
// gets position and pre-trigger count 0 but keeps its data count. An unknown index changes
// nothing.
void CKYR2ViewOneTimeAdjustData::SetTriggerInfo(int position, int pretrigger, int count, int index) {
  if (m_arrCompareKeyList.isEmpty()) {
    const bool sampled = IsSampleDataNode(-1);
    m_nTriggerPosition = sampled ? position : 0;
    m_nPretriggerCount = sampled ? pretrigger : 0;
    m_nTriggerDataCount = count;
    return;
  }
  if (index < 0 || index >= m_arrCompareKeyList.size()) return;
  auto it = m_mapCompare.find(m_arrCompareKeyList[index]);
  if (it == m_mapCompare.end()) return;
  const bool sampled = IsSampleDataNode(index);
  it->CompareAux1 = sampled ? position : 0;
  it->CompareAux2 = sampled ? pretrigger : 0;
  it->CompareAux3 = count;
}

// The outputs are left alone when there is nothing to read, so callers set them beforehand; the
// callers here use -1, which fails the range tests that follow.
void CKYR2ViewOneTimeAdjustData::GetTriggerInfo(int& position, int& pretrigger, int& count, int index) const {
  if (m_arrCompareKeyList.isEmpty()) {
    if (!m_pMeasureCommonData) return;
    position = m_nTriggerPosition;
    pretrigger = m_nPretriggerCount;
    count = m_nTriggerDataCount;
    return;
  }
  const _stCompareNodeData* record = CompareRecordAt(index);
  if (!record) return;
  position = record->CompareAux1;
  pretrigger = record->CompareAux2;
  count = record->CompareAux3;
}

int CKYR2ViewOneTimeAdjustData::IsShowPreTriggerDelayAera(int mode, int index) const {
  if (!IsSampleDataNode(index)) return 0;
  int position = -1;
  int pretrigger = -1;
  int count = -1;
  GetTriggerInfo(position, pretrigger, count, index);
  // Mode 0 asks for the delay area, 1 for the pre-trigger area and 2 for either. Position 1 means
  // no delay, and a position at or past the data count leaves no area: with 1000 points, 200
  // qualifies but 1 and 1000 do not.
  const bool delay = (mode == 0 || mode == 2) && position > 1 && position < count;
  const bool pre = (mode == 1 || mode == 2) && pretrigger > 0 && pretrigger < count;
  return delay || pre ? 1 : 0;
}

void CKYR2ViewOneTimeAdjustData::GetPretriggerDelayInfo(int curveNo, _stPretriggerDelayInfo& info) {
  const int node = m_arrCompareKeyList.isEmpty() ? -1 : GetCompareNodeIndex(curveNo, CURVE_TIME);
  int position = -1;
  int pretrigger = -1;
  int count = -1;
  QList<unsigned> curves;
  // Node -1 is the node itself. It is also the path taken if the lookup above finds no compared
  // node for the curve.
  if (node == -1) {
    if (m_pMeasureCommonData) {
      position = m_nTriggerPosition;
      pretrigger = m_nPretriggerCount;
      count = m_nTriggerDataCount;
    }
    for (int i = 0; i < m_TimeCurveSettings.Curves.size(); ++i) {
      const int channel = m_TimeCurveSettings.Curves[i].ChannelNo1;
      const _stChannelSetting* c = GetChannelSetting(channel);
      // Curves whose first channel has sample type 2 are left out. A curve whose channel is not
      // found still counts.
      if (!c || c->SampleType != 2) curves.append(static_cast<unsigned>(i));
    }
  } else {
    GetTriggerInfo(position, pretrigger, count, node);
    GetNodeCurveIndex(node, -1, curves, CURVE_TIME);
  }
  info.dSamplingPeriod = GetSamplingPriodS(nullptr, node, -1);
  info.nTriggerPos = position;
  info.nPretriggerCount = pretrigger;
  info.nDataCount = count;
  // Only the first curve is reported. Without one the field keeps the caller's value.
  if (!curves.isEmpty()) info.nCurveIndex = static_cast<int>(curves.first());
  if (IsSampleDataNode(node)) {
    // Bit 1 marks the delay area and bit 2 the pre-trigger area, with the same limits as
    // IsShowPreTriggerDelayAera. The bits are only added, so info has to arrive with its flags
    // cleared.
    if (position > 1 && position < count) info.nBandFlags |= 1;
    if (pretrigger > 0 && pretrigger < count) info.nBandFlags |= 2;
  }
}

int CKYR2ViewOneTimeAdjustData::IsUseNCProgram() const {
  // This NC kind uses the NC program regardless of the stored setting, which decides for the
  // others.
  if (m_pNcSysInfo && m_pNcSysInfo->NcKind == QLatin1String("Y")) return 1;
  return m_pMeasureCommonData ? m_pMeasureCommonData->UseNCPrg : 0;
}

void CKYR2ViewOneTimeAdjustData::SetProgramData() {
  if (!m_pMeasureCommonData) return;
  _stMeasurementCommonData& c = *m_pMeasureCommonData;
  const QString& text = c.TestProgramData;
  const std::optional<std::string> bytes =
      platform::Utf16ToCodePage(lang::CurrentLegacyCodePage(), std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                                       static_cast<std::size_t>(text.size())));
  // A text that cannot be converted is treated as an empty program of length 0.
  const std::string converted = bytes.value_or(std::string());
  char* block = AllocateNodeBlock(static_cast<std::int64_t>(converted.size()));
  // The new block is obtained before the old one is freed, so a failed allocation leaves the
  // previous program and its length intact.
  if (!block) return;
  if (!converted.empty()) std::memcpy(block, converted.data(), converted.size());
  FreeNodeBlock(c.ProgramCommand.PrgData);
  c.ProgramCommand.PrgData = block;
  // The length counts converted bytes, not characters: a character that takes two bytes in the
  // code page counts twice.
  c.ProgramCommand.PrgDataLength = static_cast<std::uint32_t>(converted.size());
}

int CKYR2ViewOneTimeAdjustData::OpenOtherBasicInfo(_Node* node) {
  if (!m_pProjectFileOperateObject) return 0;
  const QString text = GetCurrentNodeData(node, QStringLiteral("NodeExtendInfo"));
  // An empty entry keeps the present value, and the method still returns 1. Text that is not a
  // number becomes 0, as toInt does on failure.
  if (!text.isEmpty()) m_nNodeExtendInfo = text.trimmed().toInt();
  return 1;
}

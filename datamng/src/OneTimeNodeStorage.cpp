// The data node's storage frame: where a node lives in the project file,
// the data-status map, item lists and pair lists, the value kinds, saving
// and opening the common parts and the sampling settings, deleting a node.

#include "KYR2ViewOneTimeAdjustData.h"

#include "KYR2ViewProjectData.h"
#include "TextValueUtils.h"
#include "ZWDebugger.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Each log call asks for the shared debugger instance again, so no pointer to it is kept in this
// namespace.
CZWDebugger* Log() { return CZWDebugger::InitInstance(0, QString()); }

// Saving and opening look streams up by these exact spellings. A changed name would leave the data
// in existing project files unfound.
const QString kMeasureCommonData = QStringLiteral("MeasureCommonData");
const QString kCurveData = QStringLiteral("CurveData");
const QString kChannelSettingList = QStringLiteral("channelSettingList");
// ChannelText and the CommonParams pairs write these same two characters, so the writers and the
// ParseValue calls that pass kColon and kComma have to change together.
const QString kComma = QStringLiteral(",");
const QString kColon = QStringLiteral(":");


// One sampling-setting key: its field in the common record and its kind.
struct SampleKey {
  // The key serves both as the stream name on disk and as the name looked up on open, so its
  // spelling is part of the file format, odd capitals included.
  const char* key;
  // Tells SetData which type to cast the field to, so it must agree with the member pointer set in
  // the same row: flag and int kinds with number, text with text, double with real.
  int kind;
  // Each row sets exactly one of the three member pointers and leaves the others null. FieldOf and
  // SaveSampleSettingInfo find the type by testing for the one that is set.
  int _stMeasurementCommonData::*number;
  QString _stMeasurementCommonData::*text;
  double _stMeasurementCommonData::*real;
};

// In the order SaveSampleSettingInfo writes them.
const SampleKey kSampleKeys[] = {
    {"UseNCPrg", kValueFlag, &_stMeasurementCommonData::UseNCPrg, nullptr, nullptr},
    {"SampCond", kValueInt, &_stMeasurementCommonData::SampCond, nullptr, nullptr},
    {"Common", kValueText, nullptr, &_stMeasurementCommonData::Common, nullptr},
    {"PLCDevice", kValueText, nullptr, &_stMeasurementCommonData::PLCDevice, nullptr},
    {"ModeType", kValueInt, &_stMeasurementCommonData::ModeType, nullptr, nullptr},
    {"InSamplingTime", kValueText, nullptr, &_stMeasurementCommonData::InSamplingTime, nullptr},
    {"MaxSamplingTIme", kValueText, nullptr, &_stMeasurementCommonData::MaxSamplingTIme, nullptr},
    {"InSamplingCycle", kValueInt, &_stMeasurementCommonData::InSamplingCycle, nullptr, nullptr},
    {"MCPInterval", kValueInt, &_stMeasurementCommonData::MCPInterval, nullptr, nullptr},
    {"AxisSystemNo", kValueInt, &_stMeasurementCommonData::AxisSystemNo, nullptr, nullptr},
    {"EndSampCond", kValueInt, &_stMeasurementCommonData::EndSampCond, nullptr, nullptr},
    {"EndCommon", kValueText, nullptr, &_stMeasurementCommonData::EndCommon, nullptr},
    {"EndPLCDevice", kValueText, nullptr, &_stMeasurementCommonData::EndPLCDevice, nullptr},
    {"NCAlarm", kValueText, nullptr, &_stMeasurementCommonData::NCAlarm, nullptr},
    {"ONBNo", kValueText, nullptr, &_stMeasurementCommonData::ONBNo, nullptr},
    {"SkipSignal", kValueText, nullptr, &_stMeasurementCommonData::SkipSignal, nullptr},
    {"AddressTrue", kValueText, nullptr, &_stMeasurementCommonData::AddressTrue, nullptr},
    {"AddressFalse", kValueText, nullptr, &_stMeasurementCommonData::AddressFalse, nullptr},
    {"EndNCAlarm", kValueText, nullptr, &_stMeasurementCommonData::EndNCAlarm, nullptr},
    {"EndONBNo", kValueText, nullptr, &_stMeasurementCommonData::EndONBNo, nullptr},
    {"EndSkipSignal", kValueText, nullptr, &_stMeasurementCommonData::EndSkipSignal, nullptr},
    {"EndAddressTrue", kValueText, nullptr, &_stMeasurementCommonData::EndAddressTrue, nullptr},
    {"EndAddressFalse", kValueText, nullptr, &_stMeasurementCommonData::EndAddressFalse, nullptr},
    {"UserSamplingPeriod", kValueDouble, nullptr, nullptr, &_stMeasurementCommonData::UserSamplingPeriod},
};

// Read back but written by other parts of the save.
const SampleKey kOtherCommonKeys[] = {
    {"UnitInput", kValueInt, &_stMeasurementCommonData::UnitInput, nullptr, nullptr},
    {"UnitDisplay", kValueInt, &_stMeasurementCommonData::UnitDisplay, nullptr, nullptr},
    {"TestProgramData", kValueText, nullptr, &_stMeasurementCommonData::TestProgramData, nullptr},
    {"TestPrgName", kValueText, nullptr, &_stMeasurementCommonData::TestPrgName, nullptr},
};

// Turns a row into the address of its field in one particular record. The last return is reached
// without a test, so a row with neither number nor text must have real set.
void* FieldOf(const SampleKey& k, _stMeasurementCommonData& common) {
  if (k.number) return &(common.*k.number);
  if (k.text) return &(common.*k.text);
  return &(common.*k.real);
}

// Works like SampleKey but for one channel's record, with two possible types. A null number means
// that text is the pointer to use.
struct ChannelKey {
  const char* key;
  int kind;
  int _stChannelSetting::*number;
  QString _stChannelSetting::*text;
};

// These keys match the names that ChannelText writes into a channel's single text.
// GetSampleSettingPValue searches the common keys first, so a new channel key must not share a
// name with one of those.
const ChannelKey kChannelKeys[] = {
    {"Check", kValueFlag, &_stChannelSetting::Check, nullptr},
    {"SysNo", kValueInt, &_stChannelSetting::SysNo, nullptr},
    {"AxisName", kValueText, nullptr, &_stChannelSetting::AxisName},
    {"CuverType", kValueInt, &_stChannelSetting::CuverType, nullptr},
    {"MONType", kValueText, nullptr, &_stChannelSetting::MONType},
    {"MONRate", kValueText, nullptr, &_stChannelSetting::MONRate},
    {"NCChannelNo", kValueInt, &_stChannelSetting::NCChannelNo, nullptr},
    {"SampleUnit", kValueText, nullptr, &_stChannelSetting::SampleUnit},
    {"SampleDetail2", kValueText, nullptr, &_stChannelSetting::SampleDetail2},
    {"SampleType", kValueInt, &_stChannelSetting::SampleType, nullptr},
};

// Packs one channel into a single line such as "Check:1,SysNo:1,AxisName:X,...", which
// SetChannelInfo takes apart again. Check is a fixed 1 because SaveSampleSettingInfo passes in
// only channels whose Check is 1.
QString ChannelText(const _stChannelSetting& c) {
  return QStringLiteral("Check:1,SysNo:%1,AxisName:%2,CuverType:%3,MONType:%4,MONRate:%5,NCChannelNo:%6,"
                        "SampleUnit:%7,SampleDetail2:%8,SampleType:%9")
      .arg(c.SysNo)
      .arg(c.AxisName)
      .arg(c.CuverType)
      .arg(c.MONType, c.MONRate)
      .arg(c.NCChannelNo)
      .arg(c.SampleUnit, c.SampleDetail2)
      .arg(c.SampleType);
}

// The number of a "channelSettingList%d" name, or nothing after the prefix.
std::optional<int> ChannelNumberOf(const QString& key) {
  // Callers must have made sure that the key contains the prefix, since a failed search is not
  // handled here. For "channelSettingList12" the remaining text is "12" and the result is 12.
  const qsizetype at = key.indexOf(kChannelSettingList);
  const QString rest = key.mid(at + kChannelSettingList.size());
  if (rest.isEmpty()) return std::nullopt;
  // The number is returned unchecked. GetSampleSettingPValue rejects values below 1 and above
  // kMaxStoredChannels.
  return TextWtoi(rest);
}

}  // namespace

// Builds the "name&value" form that SaveAdjustedInfo splits at the first ampersand. The name must
// therefore hold no ampersand, while the value may: "Common&A&B" comes back as the value "A&B".
void CKYR2ViewOneTimeAdjustData::AddDataToArray(const QString& name, const QString& value, QStringList& list) {
  list.append(name + u'&' + value);
}

// Stores the number as decimal text. Even 0 gives a value that is not empty, so a numeric item is
// written and never taken for a cleared one.
void CKYR2ViewOneTimeAdjustData::AddDataToArray(const QString& name, int value, QStringList& list) {
  list.append(name + u'&' + QString::number(value));
}

// A null leaves the earlier buffer in place. ReadNodeText lets the container fill up to
// kSharedBufferSize bytes, so a buffer passed here must be at least that large.
void CKYR2ViewOneTimeAdjustData::SetBuffer(char* buffer) {
  if (buffer) m_pTempBuffer = buffer;
}

// The table must end with a row whose Code is -1, because GetOpenDataMapName walks it without a
// length. A null keeps the earlier table.
void CKYR2ViewOneTimeAdjustData::SetOpenDataMap(const OpenDataMap* map) {
  if (map) m_pOpenDataMap = map;
}

// A status other than 0 marks a part that still has to be written. The raise argument is separate
// from the status: several saves store 0 and still raise the shared change flag, while others pass
// 0 to leave that flag alone.
void CKYR2ViewOneTimeAdjustData::SetDataStatus(int id, int status, int raise) {
  m_mapDataStatus.insert(id, status);
  if (raise && m_pDataChangePtr) *m_pDataChangePtr = 1;
}

// Writes the shared flag directly and can also lower it, whereas SetDataStatus can only set it to
// 1.
void CKYR2ViewOneTimeAdjustData::SetDataChangeStatus(int value) {
  if (m_pDataChangePtr) *m_pDataChangePtr = value;
}

// Closes nothing itself. It answers 1 as soon as one part has a nonzero status, and 0 when no part
// does, which includes an empty map.
int CKYR2ViewOneTimeAdjustData::CloseProject() const {
  for (int status : m_mapDataStatus) {
    if (status != 0) return 1;
  }
  return 0;
}

// The basic fields are set before the data object for the node type is created. The version
// pointer is stored even when that creation reports failure, so the caller has to look at the
// result.
int CKYR2ViewOneTimeAdjustData::SetOnetimeBasicInfo(int dataId, int nodeType, const QString& displayName,
                                                    _stVersionInfo* version) {
  SetAdjustBasicInfo(dataId, displayName);
  const int result = CreateAdjustDataObject(nodeType);
  m_pVersionInfo = version;
  return result;
}

// ---- Values -------------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::SetData(void* field, int kind, const QString& text) {
  // The field arrives as a bare address and the kind alone decides the cast. A kind that does not
  // match the real type would overwrite neighbouring memory, so both should come from the same
  // lookup.
  if (!field) return;
  switch (kind) {
    case kValueInt:
    case kValueColour: *static_cast<int*>(field) = TextWtoi(text); break;
    case kValueText: *static_cast<QString*>(field) = text; break;
    // Flags are reduced to 0 or 1, so a stored "5" becomes 1. Later tests such as Check != 1
    // depend on that.
    case kValueFlag: *static_cast<int*>(field) = TextWtoi(text) != 0 ? 1 : 0; break;
    case kValueDouble: *static_cast<double*>(field) = TextWtof(text); break;
    // The composite kinds from here on unpack one text into several fields. For a channel,
    // SetChannelInfo resolves each name and calls SetData again with the simple kind it finds.
    case kValueChannel: SetChannelInfo(field, text); break;
    case kValueCurveSettingSet: SetStSingleCurveSettingData(field, text); break;
    // The array's elements are read as flags, which is why the element kind passed on differs from
    // the kind of the field itself.
    case kValueFlagArray: SetCArrayData(field, text, kValueFlag); break;
    case kValueCurveScale: SetScaleFormData(field, text); break;
    case kValueParamBlock: SetAllParamData(field, text); break;
    case kValueSubRecord: SetCommonFormData(field, text); break;
    case kValueChar:
      // Only the low byte of the first character is kept, and an empty text leaves the field as it
      // was.
      if (!text.isEmpty()) *static_cast<char*>(field) = static_cast<char>(text.at(0).unicode() & 0xFF);
      break;
    case kValueTorqueSetting: SetTorqueSettingData(field, text); break;
    default:
      // Kind 4 is filled by the project's own reader.
      break;
  }
}

// Covers only the simple kinds. Colours, channels and the other composite kinds give an empty
// string, the same as a null field.
QString CKYR2ViewOneTimeAdjustData::GetData(void* field, int kind) const {
  if (!field) return {};
  switch (kind) {
    case kValueInt:
    case kValueFlag: return QString::number(*static_cast<const int*>(field));
    case kValueText: return *static_cast<const QString*>(field);
    // Six decimals are kept here, so 0.1 becomes "0.100000". SaveSampleSettingInfo formats its
    // double itself with 17 decimals and does not go through this method.
    case kValueDouble: return QString::fromStdString(platform::FormatC("%f", *static_cast<const double*>(field)));
    default: return {};
  }
}

// Splits a text into items or, with mode 1, into name and value pairs. "SysNo:1,AxisName:X" gives
// the names SysNo and AxisName and the values 1 and X at the same positions.
int CKYR2ViewOneTimeAdjustData::ParseValue(const QString& text, QStringList& values, int mode, QStringList* names,
                                           const QString& pairSeparator, const QString& itemSeparator) {
  // This return comes before the lists are cleared, so an empty text leaves whatever the caller's
  // lists already held.
  if (text.isEmpty() || itemSeparator.isEmpty()) return 0;
  values.clear();
  if (names) names->clear();
  // With a closing separator added when it is missing, the loop needs no special case for the last
  // item. "a,b" and "a,b," therefore give the same two items, while "a,,b" gives three with an
  // empty one in the middle.
  QString rest = text.endsWith(itemSeparator) ? text : text + itemSeparator;
  for (qsizetype at = rest.indexOf(itemSeparator); at >= 0; at = rest.indexOf(itemSeparator)) {
    const QString item = rest.left(at);
    if (mode == 1) {
      const qsizetype pair = pairSeparator.isEmpty() ? -1 : item.indexOf(pairSeparator);
      // The pairs split so far stay in the lists although the result is 0. SetChannelInfo uses
      // them, while the other callers here check the result and drop them.
      if (!names || pair < 0) return 0;
      names->append(item.left(pair));
      // Exactly one character is skipped, so the pair separator has to be one character long. The
      // split is at the first one, which lets a value contain colons of its own.
      values.append(item.mid(pair + 1));
    } else {
      values.append(item);
    }
    rest.remove(0, at + itemSeparator.size());
  }
  return 1;
}

// Each row carries a pointer to the live text in the common record. The rows can be used for
// reading and writing alike, but only as long as that record exists.
void CKYR2ViewOneTimeAdjustData::GetCommonParamInfo(QList<_stCommonParamInfo>& rows) const {
  rows.clear();
  if (!m_pMeasureCommonData) return;
  StringTriple& texts = m_pMeasureCommonData->ExtraTexts;
  // The order matters: SaveSampleSettingInfo writes the pairs in this order and SetCommonParamInfo
  // compares names position by position.
  rows.append({QStringLiteral("#2201"), 2201, &texts.First});
  rows.append({QStringLiteral("#2202"), 2202, &texts.Second});
  rows.append({QStringLiteral("#2218"), 2218, &texts.Third});
}

// Reads back the "CommonParams" text. When one pair has no colon, the whole text is dropped and
// the three values stay unchanged.
void CKYR2ViewOneTimeAdjustData::SetCommonParamInfo(const QString& text) {
  QStringList names;
  QStringList values;
  if (!ParseValue(text, values, 1, &names, kColon, kComma)) return;
  QList<_stCommonParamInfo> rows;
  GetCommonParamInfo(rows);
  for (qsizetype i = 0; i < rows.size() && i < names.size() && i < values.size(); ++i) {
    // A value is taken only when its name stands at the same position as the row. A text that
    // starts with "#2202:5" is compared with "#2201" first, so that value is not stored.
    if (names[i] == rows[i].Name) *rows[i].Value = values[i];
  }
}

// Finds the address and kind for a stored name: first the common keys, then a numbered channel,
// then, if a channel record is passed, that record's own keys. Null means there is nothing to
// store into, and the callers shown here skip such a name.
void* CKYR2ViewOneTimeAdjustData::GetSampleSettingPValue(const QString& key, int& kind, void* channel) {
  if (!m_pMeasureCommonData) return nullptr;
  _stMeasurementCommonData& common = *m_pMeasureCommonData;
  for (const SampleKey& k : kSampleKeys) {
    // The comma expression sets the caller's kind and then returns the address, so both come from
    // the same row. When no row matches, kind keeps the value the caller gave it.
    if (key == QLatin1String(k.key)) return kind = k.kind, FieldOf(k, common);
  }
  for (const SampleKey& k : kOtherCommonKeys) {
    if (key == QLatin1String(k.key)) return kind = k.kind, FieldOf(k, common);
  }
  if (key.contains(kChannelSettingList)) {
    // The kind is set before the number is checked, so a null result can come with a changed kind.
    // Callers have to test the pointer and not the kind.
    kind = kValueChannel;
    const std::optional<int> number = ChannelNumberOf(key);
    if (!number || *number < 1) return nullptr;
    // A stored channel number beyond what a measurement samples is damage:
    // it is reported and never makes the list grow.
    if (*number > kMaxStoredChannels) {
      Log()->Write("FAILED: CKYR2ViewOneTimeAdjustData::GetSampleSettingPValue()->channel number %d out of range",
                   *number);
      return nullptr;
    }
    while (common.ChannelSettings.size() < *number) common.ChannelSettings.append(_stChannelSetting());
    // Stored numbers start at 1 and list positions at 0. On an empty list "channelSettingList3"
    // first grows it to three entries and returns the third, leaving two default ones before it.
    // The address holds only until the list grows again, so it must be used at once.
    return &common.ChannelSettings[*number - 1];
  }
  // OpenCommonData passes no channel, so a name unknown to the common tables ends here and that
  // stream is ignored.
  if (!channel) return nullptr;
  auto* record = static_cast<_stChannelSetting*>(channel);
  for (const ChannelKey& k : kChannelKeys) {
    if (key != QLatin1String(k.key)) continue;
    kind = k.kind;
    // The record comes in as an untyped pointer and must really be a _stChannelSetting, since
    // nothing here can check it.
    return k.number ? static_cast<void*>(&(record->*k.number)) : static_cast<void*>(&(record->*k.text));
  }
  return nullptr;
}

// Undoes ChannelText, setting one field per pair. Names that resolve to nothing are skipped, and
// fields not named in the text keep the values they had.
void CKYR2ViewOneTimeAdjustData::SetChannelInfo(void* channel, const QString& text) {
  if (!channel || text.isEmpty()) return;
  QStringList names;
  QStringList values;
  // The pairs split before a malformed one are used.
  ParseValue(text, values, 1, &names, kColon, kComma);
  for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
    int kind = -1;
    void* field = GetSampleSettingPValue(names[i], kind, channel);
    // The nested SetData call gets the kind just found for this one field, not the channel kind
    // that led into this method.
    if (field) SetData(field, kind, values[i]);
  }
}

// Stricter than SetChannelInfo: a text with a malformed pair sets nothing at all, and an empty or
// unknown name ends the loop. Fields set before that point keep their new values.
void CKYR2ViewOneTimeAdjustData::SetCommonFormData(void* record, const QString& text) {
  if (!record) return;
  QStringList names;
  QStringList values;
  if (!ParseValue(text, values, 1, &names, kColon, kComma)) return;
  for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
    if (names[i].isEmpty()) return;
    int kind = -1;
    // The record's own names resolve only while it is read (it is the base).
    void* field = GetKindPValue(names[i], kind, record);
    if (!field) return;
    SetData(field, kind, values[i]);
  }
}

void CKYR2ViewOneTimeAdjustData::SetTorqueSettingData(void* settings, const QString& text) {
  if (!settings) return;
  QStringList names;
  QStringList values;
  // At least four pairs are needed, and the settings stay untouched when there are fewer. Further
  // pairs are ignored.
  if (!ParseValue(text, values, 1, &names, kColon, kComma) || values.size() < 4) return;
  auto* graph = static_cast<_stAllChCurveSettings*>(settings);
  // The values are taken by position and their names are not looked at, so a writer of this text
  // must keep the order axis, driver, motor, data type.
  graph->TorqueAxisName = values[0];
  graph->TorqueDirverName = values[1];
  graph->TorqueMotorName = values[2];
  graph->TorqueVerDataType = TextWtoi(values[3]);
}

// ---- Writing -----------------------------------------------------------

int CKYR2ViewOneTimeAdjustData::SaveDataToDisk(const QString& name, _Node* parent, const QString& value) {
  // An empty value counts as a failure, not as something to skip. Callers with optional text
  // therefore put a blank in its place or go through SaveAdjustedInfo.
  if (name.isEmpty() || value.isEmpty() || !parent || !m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _Node* node = file.GetChild(name, parent);
  // An existing stream is reused and overwritten. The 2 asks for a stream that holds data, while
  // the storages that hold children are created with 1.
  if (!node && (file.CreateChild(name, 2, parent, &node) != 0 || !node)) return 0;
  QByteArray bytes = value.toUtf8();
  // The text is stored with a closing zero byte, which ReadNodeText cuts off again when it looks
  // for the end of the string.
  bytes.append('\0');
  return WriteNodeStream(node, bytes);
}

// This overload writes the raw bytes without conversion and without the closing zero, so a reader
// has to go by the stored length. The data itself must end in a zero because strlen measures it.
int CKYR2ViewOneTimeAdjustData::SaveDataToDisk(const QString& name, _Node* parent, const char* data) {
  if (name.isEmpty() || !data || data[0] == 0 || !parent || !m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _Node* node = file.GetChild(name, parent);
  if (!node && (file.CreateChild(name, 2, parent, &node) != 0 || !node)) return 0;
  return file.Write(node, reinterpret_cast<const std::uint8_t*>(data), static_cast<std::uint32_t>(std::strlen(data))) ==
                 0
             ? 1
             : 0;
}

// Writes each "name&value" item as a stream of its own under the parent. The first failure ends
// the save, and streams written before it are not undone here. An empty list is also a failure.
int CKYR2ViewOneTimeAdjustData::SaveAdjustedInfo(const QStringList& items, _Node* parent) {
  if (!parent || items.isEmpty() || !m_pProjectFileOperateObject) return 0;
  for (const QString& item : items) {
    const qsizetype amp = item.indexOf(u'&');
    if (amp < 0) continue;
    const QString key = item.left(amp);
    // An ampersand in last place means the value is empty. SaveDataToDisk would refuse that, so
    // the case is settled here by removing the stream.
    if (amp == item.size() - 1) {
      // A value cleared to empty has no stream: one left from an earlier
      // save would bring the old value back at the next open.
      if (!key.isEmpty() && m_pProjectFileOperateObject->GetChild(key, parent) &&
          m_pProjectFileOperateObject->Delete(key, parent) != 0) {
        return 0;
      }
      continue;
    }
    if (!SaveDataToDisk(key, parent, item.mid(amp + 1))) return 0;
  }
  return 1;
}

// Kind storages lie directly under the root, which is what the null parent stands for. A node type
// without a storage name gives null without a search.
_Node* CKYR2ViewOneTimeAdjustData::FindKindStorage() const {
  if (!m_pProjectFileOperateObject) return nullptr;
  const QString name = GetKindStorageName(m_nNodeType);
  return name.isEmpty() ? nullptr : m_pProjectFileOperateObject->GetChild(name, nullptr);
}

// A node is found by two names, its kind's storage and then m_strAdjustTime inside it. That text
// is thus the node's key in the file and has to be unique within its kind.
_Node* CKYR2ViewOneTimeAdjustData::FindNodeStorage() const {
  _Node* kind = FindKindStorage();
  if (!kind || m_strAdjustTime.isEmpty()) return nullptr;
  return m_pProjectFileOperateObject->GetChild(m_strAdjustTime, kind);
}

// Unlike FindKindStorage, this creates the storage when it is not there yet, as on the first save
// of a node of this kind.
_Node* CKYR2ViewOneTimeAdjustData::MakeKindStorage() {
  if (!m_pProjectFileOperateObject) return nullptr;
  const QString name = GetKindStorageName(m_nNodeType);
  if (name.isEmpty()) return nullptr;
  _Node* kind = m_pProjectFileOperateObject->GetChild(name, nullptr);
  if (!kind && (m_pProjectFileOperateObject->CreateChild(name, 1, nullptr, &kind) != 0 || !kind)) return nullptr;
  return kind;
}

// Hands the save to the method for the node type and then commits, but only if the result and the
// commit argument are both exactly 1. A caller that passes another value has to commit later. Only
// the kNodeOptionOrg save receives extra and curveFlag.
int CKYR2ViewOneTimeAdjustData::SaveAdjustData(void* extra, int commit, int curveFlag) {
  int result = 0;
  switch (m_nNodeType) {
    case kNodeMeasureCircle: result = SaveAdjustDataOfMeasureCircle(); break;
    case kNodeLMC: result = SaveAdjustDataOfAdjustLMC(); break;
    case kNodeFreRespond: result = SaveAdjustDataOfFreRespond(); break;
    case kNodeVGN: result = SaveAdjustDataOfVGN(); break;
    case kNodeForthSpeed: result = SaveAdjustDataOfBackforth(); break;
    case kNodeALLT: result = SaveAdjustDataOfAllTravel(); break;
    case kNodeSPMeasurePos: result = SaveAdjustDataOfSPPos(); break;
    case kNodeSPMeasureSpeed: result = SaveAdjustDataOfSPSpeed(); break;
    case kNodeSPAxisCAxis: result = SaveAdjustDataOfSPCAxis(); break;
    case kNodeSPAxisSYN: result = SaveAdjustDataOfSPSyn(); break;
    case kNodePLC: result = SaveAdjustDataOfPLCAxis(); break;
    case kNodeG01: result = SaveAdjustDataOfCutting(); break;
    case kNodeMeasureTap: result = SaveAdjustDataOfTab(); break;
    case kNodeOptionOrg: result = SaveAdjustDataOfArbitraryPrg(extra, curveFlag); break;
    case kNodeG01H:
    case kNodeG00:
    // These types write nothing here and still report success, so saving a whole project does not
    // stop at them.
    case kNodeTQRUE: result = 1; break;
    default: result = 0; break;  // a type that is not stored
  }
  // A save whose commit fails has not reached the file.
  if (m_pProjectFileOperateObject && result == 1 && commit == 1 && m_pProjectFileOperateObject->SetDataCommit() != 0) {
    return 0;
  }
  return result;
}

// Writes the parts that all node types share. Each part has its own status, which is cleared only
// after its write succeeded, so after a failure the parts not yet written stay marked for the next
// attempt. *nodeStorage is already set by then, so callers must go by the result.
int CKYR2ViewOneTimeAdjustData::SaveAdjustCommonInfo(_Node* kindStorage, _Node** nodeStorage, int curveFlag) {
  if (!kindStorage || !m_pProjectFileOperateObject || !nodeStorage) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  if (m_strAdjustTime.isEmpty()) return 0;
  _Node* node = file.GetChild(m_strAdjustTime, kindStorage);
  if (!node && (file.CreateChild(m_strAdjustTime, 1, kindStorage, &node) != 0 || !node)) return 0;
  *nodeStorage = node;
  if (GetDataStatus(kStatusIdentity) != 0) {
    if (!SaveDataToDisk(QStringLiteral("AdjustAxisName"), node, m_strAdjustAxisName) ||
        !SaveDataToDisk(QStringLiteral("NodeSerialNumber"), node, m_strNodeSerialNumber) ||
        !SaveDataToDisk(QStringLiteral("NodeExtendInfo"), node, QString::number(m_nNodeExtendInfo)) ||
        !SaveDataToDisk(QStringLiteral("NodeType"), node, QString::number(m_nNodeType))) {
      return 0;
    }
    // The status returns to 0 while the shared change flag is raised.
    SetDataStatus(kStatusIdentity, 0, 1);
  }
  // Called without a status test because it covers several parts, and each of them checks its own
  // status inside.
  if (!SaveMeasureSettingInfo(node)) return 0;
  if (IsATSProject()) {
    if (!SaveAtsInfo(node)) return 0;
  } else {
    // A project of another type has no engine data to write, so the mark is simply cleared.
    // Otherwise CloseProject would go on reporting unsaved data.
    SetDataStatus(kStatusEngineData, 0, 0);
  }
  if (IsHasCurveSettings()) {
    if (GetDataStatus(kStatusCurveSettings) != 0) {
      if (!SaveCurveSettingInfo(node, curveFlag)) return 0;
    }
  } else {
    SetDataStatus(kStatusCurveSettings, 0, 0);
  }
  if (GetDataStatus(kStatusComment) != 0) {
    // SaveDataToDisk refuses an empty text, so a cleared comment is stored as one blank.
    // GetSaveNodeCommonInfo turns that blank back into an empty comment.
    const QString comment = m_strCurveComment.isEmpty() ? QStringLiteral(" ") : m_strCurveComment;
    if (!SaveDataToDisk(QStringLiteral("CurveComment"), node, comment)) return 0;
    QStringList path;
    // The path may be empty. Going through the item list removes an old stream in that case
    // instead of failing the save.
    AddDataToArray(QStringLiteral("AtsFilePath"), m_strAtsFilePath, path);
    if (!SaveAdjustedInfo(path, node)) return 0;
    SetDataStatus(kStatusComment, 0, 1);
  }
  // The source text is saved only if the external data went through, because the second call is
  // skipped when the first does not return 1.
  return SaveExternalNodeDataToDisk(node) == 1 && SaveNCSAMPFileSrcData(node) == 1 ? 1 : 0;
}

int CKYR2ViewOneTimeAdjustData::SaveMeasureSettingInfo(_Node* nodeStorage) {
  if (!m_pMeasureCommonData || !nodeStorage || !m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _Node* common = file.GetChild(kMeasureCommonData, nodeStorage);
  if (!common && (file.CreateChild(kMeasureCommonData, 1, nodeStorage, &common) != 0 || !common)) return 0;
  // These two node types do not store the common sampling settings. Their mark is cleared so that
  // it does not stay pending.
  if (m_nNodeType == kNodeFreRespond || m_nNodeType == kNodeVGN) {
    SetDataStatus(kStatusSampleSettings, 0, 0);
  } else if (!SaveSampleSettingInfo(common)) {
    return 0;
  }
  if (GetDataStatus(kStatusSampledData) != 0) {
    _Node* curve = file.GetChild(kCurveData, common);
    if (!curve && (file.CreateChild(kCurveData, 2, common, &curve) != 0 || !curve)) return 0;
    const char* data = m_pMeasureCommonData->SampledData;
    // A null pointer means that no data was ever loaded or set, which fails the save. An empty
    // string is valid and gives a stream of length 0.
    if (!data) return 0;
    // Written also when empty, so that sampled data cleared since an earlier
    // save does not come back.
    if (file.Write(curve, reinterpret_cast<const std::uint8_t*>(data), static_cast<std::uint32_t>(std::strlen(data))) !=
        0) {
      return 0;
    }
    SetDataStatus(kStatusSampledData, 0, 1);
  }
  if (GetDataStatus(kStatusTestProgram) != 0) {
    QStringList items;
    // Both texts go through the item list, so clearing the test program removes its streams.
    AddDataToArray(QStringLiteral("TestProgramData"), m_pMeasureCommonData->TestProgramData, items);
    AddDataToArray(QStringLiteral("TestPrgName"), m_pMeasureCommonData->TestPrgName, items);
    if (!SaveAdjustedInfo(items, common)) return 0;
    SetDataStatus(kStatusTestProgram, 0, 1);
  }
  return 1;
}

// Unchanged settings count as success and nothing is touched. Otherwise every key is written anew,
// not just the changed ones.
int CKYR2ViewOneTimeAdjustData::SaveSampleSettingInfo(_Node* commonStorage) {
  if (!commonStorage || !m_pMeasureCommonData) return 0;
  if (GetDataStatus(kStatusSampleSettings) == 0) return 1;
  _stMeasurementCommonData& common = *m_pMeasureCommonData;
  QStringList items;
  for (const SampleKey& k : kSampleKeys) {
    const QString key = QLatin1String(k.key);
    if (k.number) AddDataToArray(key, common.*k.number, items);
    else if (k.text) AddDataToArray(key, common.*k.text, items);
    else AddDataToArray(key, QString::fromStdString(platform::FormatC("%.17f", common.*k.real)), items);
  }
  // Collects the channel names that belong in the file after this save. Channel streams not in
  // this list are deleted further down.
  QStringList written;
  for (qsizetype i = 0; i < common.ChannelSettings.size(); ++i) {
    const _stChannelSetting& channel = common.ChannelSettings[i];
    if (channel.Check != 1) continue;
    // The name uses the channel's place in the list, so gaps survive. With channels 1 and 3
    // checked, streams 1 and 3 are written, and on open channel 2 comes back as a default entry.
    const QString key = kChannelSettingList + QString::number(i + 1);
    AddDataToArray(key, ChannelText(channel), items);
    written.append(key);
  }
  QList<_stCommonParamInfo> params;
  GetCommonParamInfo(params);
  QStringList pairs;
  // The names are always written, even when their values are empty, as in "#2201:,#2202:5,#2218:".
  // This keeps the positions that SetCommonParamInfo relies on.
  for (const _stCommonParamInfo& p : params) pairs.append(p.Name + u':' + *p.Value);
  AddDataToArray(QStringLiteral("CommonParams"), pairs.join(u','), items);
  if (!SaveAdjustedInfo(items, commonStorage)) return 0;
  // A channel unchecked or removed since an earlier save loses its stream,
  // or it would come back checked at the next open.
  QStringList names;
  m_pProjectFileOperateObject->GetChildList(commonStorage, names);
  for (const QString& name : names) {
    if (name.startsWith(kChannelSettingList) && !written.contains(name) &&
        m_pProjectFileOperateObject->Delete(name, commonStorage) != 0) {
      return 0;
    }
  }
  // Reached only after the new streams are written and the old ones deleted, so a failure in
  // either leaves the settings marked as unsaved.
  SetDataStatus(kStatusSampleSettings, 0, 1);
  return 1;
}

int CKYR2ViewOneTimeAdjustData::SaveNCSAMPFileSrcData(_Node* nodeStorage) {
  if (!nodeStorage) return 0;
  // The text is written only for nodes whose extend value is 2, and only when it is loaded and not
  // empty. In the other cases the mark is cleared and the call still succeeds.
  if (m_nNodeExtendInfo == 2 && GetDataStatus(kStatusNcSampSource) != 0 && m_pNCSAMPSrcData &&
      m_pNCSAMPSrcData[0] != 0) {
    if (!SaveDataToDisk(QStringLiteral("NCSAMPFileSrcData"), nodeStorage, m_pNCSAMPSrcData)) return 0;
  }
  SetDataStatus(kStatusNcSampSource, 0, 0);
  return 1;
}

// ---- Reading -----------------------------------------------------------

QString CKYR2ViewOneTimeAdjustData::GetCurrentNodeData(_Node* parent, const QString& name) {
  if (name.isEmpty() || !m_pProjectFileOperateObject || !m_pTempBuffer) return {};
  _Node* node = m_pProjectFileOperateObject->GetChild(name, parent);
  if (!node) return {};
  return ReadNodeText(node);
}

// Every read goes through the one shared buffer and overwrites it, so the result is returned as a
// string of its own.
QString CKYR2ViewOneTimeAdjustData::ReadNodeText(_Node* node) {
  if (!node || !m_pProjectFileOperateObject || !m_pTempBuffer) return {};
  auto* buffer = reinterpret_cast<std::uint8_t*>(m_pTempBuffer);
  buffer[0] = 0;
  std::uint32_t length = 0;
  // A text that does not fit the read buffer is refused and reads as empty.
  if (m_pProjectFileOperateObject->Read(node, buffer, kSharedBufferSize, &length) != 0) return {};
  // The search for the closing zero is limited to the stored length, because streams written by
  // the raw overload of SaveDataToDisk carry no zero.
  return QString::fromUtf8(m_pTempBuffer, static_cast<qsizetype>(strnlen(m_pTempBuffer, length)));
}

// The prefix has 11 characters, so a size above 10 admits it even without a number after it.
// GetATSData cuts the number out from position 11.
int CKYR2ViewOneTimeAdjustData::IsAtsNode(const QString& name) {
  return name.size() > 10 && name.contains(QLatin1String("AtsDataList")) ? 1 : 0;
}

// Answers 1 for streams that ReadKindStreams should read as plain text. The listed names include
// storages and large or optional data with readers of their own. A new common part of that sort
// belongs in this list, because an empty text there would fail the whole open.
int CKYR2ViewOneTimeAdjustData::IsReadeNodeData(const QString& name) {
  static const QStringList kCommon = {QStringLiteral("MeasureCommonData"), QStringLiteral("CurveSetting"),
                                      QStringLiteral("NodeType"),          QStringLiteral("AdjustAxisName"),
                                      QStringLiteral("NodeSerialNumber"),  QStringLiteral("CurveComment"),
                                      QStringLiteral("ExternalNodeDataMap"), QStringLiteral("NCSAMPFileSrcData"),
                                      QStringLiteral("CurveSettingNew"), QStringLiteral("ExternalNodeDataMapNew")};
  if (kCommon.contains(name) || IsAtsNode(name)) return 0;
  return 1;
}

// A loaded system record decides alone. The file is consulted only without one, and a missing
// entry there counts as no.
int CKYR2ViewOneTimeAdjustData::IsATSProject() {
  if (m_pNcSysInfo) return m_pNcSysInfo->NCType == QLatin1String("ROZ") ? 1 : 0;
  if (!m_pProjectFileOperateObject) return 0;
  _Node* info = m_pProjectFileOperateObject->GetChild(QStringLiteral("NCBasicInfo"), nullptr);
  return info && GetCurrentNodeData(info, QStringLiteral("NCType")) == QLatin1String("ROZ") ? 1 : 0;
}

// Tells whether the node's own data is already filled in, judged by the few fields its type cannot
// do without. Numbers count as unset at -1 and names when empty. OpenAdjustData uses the answer to
// avoid reading the same streams again.
int CKYR2ViewOneTimeAdjustData::IsAdjustObjectIdentified() const {
  const auto set = [](int number) { return number != -1; };
  const auto named = [](const QString& text) { return !text.isEmpty(); };
  switch (m_nNodeType) {
    case kNodeMeasureCircle: {
      if (!m_pMeasureCircleData) return 0;
      const _stMeaDouAxisComInfo& h = m_pMeasureCircleData->Header;
      // Two axes are involved here, so both system numbers and both names are required.
      return set(h.SystemNo1) && set(h.SystemNo2) && named(h.AxisName1) && named(h.AxisName2) ? 1 : 0;
    }
    case kNodeLMC:
      return m_pCircleFlatInfo && set(m_pCircleFlatInfo->SystemNo) && named(m_pCircleFlatInfo->FlatName) ? 1 : 0;
    case kNodeFreRespond:
      return m_pFreRespondData && set(m_pFreRespondData->SystemNo1) && set(m_pFreRespondData->AxisNo1) &&
                     named(m_pFreRespondData->AxisName1)
                 ? 1
                 : 0;
    case kNodePLC:
      return m_pPLCAxisData && set(m_pPLCAxisData->SystemNo1) && set(m_pPLCAxisData->AxisNo1) &&
                     named(m_pPLCAxisData->AxisName1)
                 ? 1
                 : 0;
    case kNodeVGN:
      return m_pVGNAxisInfo && set(m_pVGNAxisInfo->SystemNo1) && named(m_pVGNAxisInfo->AxisName1) ? 1 : 0;
    case kNodeForthSpeed:
      return m_pForthSpeedData && set(m_pForthSpeedData->SystemNo1) && named(m_pForthSpeedData->AxisName1) ? 1 : 0;
    case kNodeALLT:
      return m_pALLTAxisInfo && set(m_pALLTAxisInfo->SystemNo1) && named(m_pALLTAxisInfo->AxisName1) ? 1 : 0;
    case kNodeG01:
      return m_pCuttingG01Info && set(m_pCuttingG01Info->SystemNo1) && named(m_pCuttingG01Info->AxisName1) ? 1 : 0;
    // This type and the next two are recognised by a name alone, with no number to check.
    case kNodeSPMeasurePos: return m_pSPMeasurePosData && named(m_pSPMeasurePosData->SPAxisName) ? 1 : 0;
    case kNodeSPMeasureSpeed: return m_pSPMeasureSpeedData && named(m_pSPMeasureSpeedData->SPAxisName) ? 1 : 0;
    case kNodeSPAxisCAxis: return m_pSPAxisCAxisData && named(m_pSPAxisCAxisData->SPAxisName) ? 1 : 0;
    case kNodeSPAxisSYN: {
      if (!m_pSPAxisSynInfo) return 0;
      const _stMeaDouAxisComInfo& h = m_pSPAxisSynInfo->Header;
      // The axis number is checked here instead of the system number, so a missing system number
      // does not cause a new read.
      return set(h.AxisNo1) && named(h.AxisName1) && named(h.AxisName2) ? 1 : 0;
    }
    case kNodeMeasureTap:
      return m_pMeasureTapData && set(m_pMeasureTapData->SystemNo1) && named(m_pMeasureTapData->AxisName1) &&
                     named(m_pMeasureTapData->AxisName2)
                 ? 1
                 : 0;
    case kNodeOptionOrg: {
      if (!m_pOptionOrgData) return 0;
      const _stMeaDouAxisComInfo& h = m_pOptionOrgData->Header;
      return set(h.SystemNo1) && set(h.AxisNo1) && named(h.AxisName1) && named(h.AxisName2) ? 1 : 0;
    }
    default:
      return 0;
  }
}

// The lowest flag bit asks for the common parts and the next one for the engine data, so 3
// requests both. Data that is already in memory is kept.
int CKYR2ViewOneTimeAdjustData::OpenAdjustData(unsigned long flags) {
  const bool readCommon = (flags & 1u) != 0;
  if (m_arrAtsChunkList.isEmpty() && (flags & 2u) != 0 && IsATSProject()) GetATSData();
  const QString kindName = GetKindStorageName(m_nNodeType);
  int result = 1;
  if (!kindName.isEmpty()) {
    if (!GetAdjustDataObject()) return 0;
    const bool noSampledData = !m_pMeasureCommonData || !m_pMeasureCommonData->SampledData;
    // The common parts are read once, for a node still marked new and without sampled data. The
    // mark changes only after a successful read, so a failed open can be tried again.
    if (readCommon && noSampledData && m_nCreatType == CREAT_NEW) {
      if (!GetSaveNodeCommonInfo(kindName)) return 0;
      m_nCreatType = CREAT_OPENED;
    }
    // The streams of the node type are read after the common parts, since ReadKindStreams needs
    // the common record to exist.
    if (!IsAdjustObjectIdentified()) {
      switch (m_nNodeType) {
        case kNodeMeasureCircle: result = OpenAdjustDataOfMeasureCircle(); break;
        case kNodeLMC: result = OpenAdjustDataOfLMC(); break;
        case kNodeFreRespond: result = OpenAdjustDataOfFreRespond(); break;
        case kNodeVGN: result = OpenAdjustDataOfVGN(); break;
        case kNodeForthSpeed: result = OpenAdjustDataOfBackforth(); break;
        case kNodeALLT: result = OpenAdjustDataOfAllTravel(); break;
        case kNodeSPMeasurePos: result = OpenAdjustDataOfSPPos(); break;
        case kNodeSPMeasureSpeed: result = OpenAdjustDataOfSPSpeed(); break;
        case kNodeSPAxisCAxis: result = OpenAdjustDataOfSPCAxis(); break;
        case kNodeSPAxisSYN: result = OpenAdjustDataOfSPSyn(); break;
        case kNodePLC: result = OpenAdjustDataOfPLCAxis(); break;
        case kNodeG01: result = OpenAdjustDataOfCutting(); break;
        case kNodeMeasureTap: result = OpenAdjustDataOfTab(); break;
        case kNodeOptionOrg: result = OpenAdjustDataOfArbitraryPrg(); break;
        default: result = 0; break;
      }
      if (!result) return 0;
    }
  }
  // These checks also run for a node type without a storage name, which skips the whole block
  // above and succeeds.
  VerifyData(&m_TimeCurveSettings);
  VerifyData(&m_RandomTrackCurveSettings);
  VerifyData(&m_RandomErrorCurveSettings);
  // Must come after the common parts are loaded, because it works from the mode and the header
  // line of the sampled data.
  if (readCommon) SetMCPPeriod();
  return result;
}

// Loads the shared parts in a fixed order. The comment and the path may be missing, while the
// common data must be there. A failure part way leaves the earlier parts loaded.
int CKYR2ViewOneTimeAdjustData::GetSaveNodeCommonInfo(const QString& kindName) {
  if (!m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _Node* kind = file.GetChild(kindName, nullptr);
  _Node* node = kind && !m_strAdjustTime.isEmpty() ? file.GetChild(m_strAdjustTime, kind) : nullptr;
  if (!node) return 0;
  if (file.GetChild(QStringLiteral("CurveComment"), node)) {
    m_strCurveComment = GetCurrentNodeData(node, QStringLiteral("CurveComment"));
    if (m_strCurveComment == QLatin1String(" ")) m_strCurveComment.clear();
  }
  if (file.GetChild(QStringLiteral("AtsFilePath"), node)) {
    m_strAtsFilePath = GetCurrentNodeData(node, QStringLiteral("AtsFilePath"));
  }
  if (_Node* source = file.GetChild(QStringLiteral("NCSAMPFileSrcData"), node)) {
    // The presence of the source stream is enough to set the extend value to 2, the same value
    // SaveNCSAMPFileSrcData requires before it writes the text again.
    m_nNodeExtendInfo = 2;
    if (!OpenNCSAMPFileSrcData(source)) return 0;
  }
  if (!OpenCommonData(node)) return 0;
  // Needs the channel list that OpenCommonData has just filled.
  if (!SetChannelSetting()) return 0;
  if (IsHasCurveSettings() && !OpenCurveSettingData(node)) return 0;
  _Node* imported = file.GetChild(QStringLiteral("ExternalNodeDataMap"), node);
  if (!imported) imported = file.GetChild(QStringLiteral("ExternalNodeDataMapNew"), node);  // a rename that failed
  if (imported) {
    if (!OpenImportData(imported)) return 0;
  }
  // Comes last, when the units from the common data and any curve settings are loaded.
  AdjustCurveSettingUnitData();
  return 1;
}

int CKYR2ViewOneTimeAdjustData::OpenNCSAMPFileSrcData(_Node* stream) {
  // A text already in memory is kept and counts as success, so a repeated open does not replace
  // the block.
  if (m_pNCSAMPSrcData) return 1;
  std::uint32_t length = 0;
  // A source text that does not read fails the open instead of coming back empty.
  char* block = ReadNodeBlock(*m_pProjectFileOperateObject, stream, length);
  if (!block) return 0;
  m_pNCSAMPSrcData = block;
  return 1;
}

// Reads every child of the common storage by its listed name, so the order of the streams does not
// matter. A missing or empty storage is a failure.
int CKYR2ViewOneTimeAdjustData::OpenCommonData(_Node* nodeStorage) {
  if (!m_pProjectFileOperateObject || !nodeStorage || !m_pMeasureCommonData) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _Node* common = file.GetChild(kMeasureCommonData, nodeStorage);
  if (!common) return 0;
  QStringList names;
  if (file.GetChildList(common, names) != 0 || names.isEmpty()) return 0;
  for (const QString& name : names) {
    if (name.isEmpty()) return 0;
    if (name == kCurveData) {
      _Node* curve = file.GetChild(kCurveData, common);
      if (!curve) return 0;
      // Sampled data already in memory wins over the file, and replacing the pointer would lose
      // the block it refers to.
      if (m_pMeasureCommonData->SampledData) continue;
      std::uint32_t length = 0;
      char* block = ReadNodeBlock(file, curve, length);
      if (!block) return 0;
      m_pMeasureCommonData->SampledData = block;
      m_pMeasureCommonData->SampledDataLength = static_cast<int>(length);
      continue;
    }
    const QString text = GetCurrentNodeData(common, name);
    // Cleared values have their streams removed on save, so an empty text here is treated as a
    // failed read and not as an empty setting.
    if (text.isEmpty()) return 0;
    if (name == QLatin1String("CommonParams")) {
      SetCommonParamInfo(text);
      continue;
    }
    int kind = -1;
    if (void* field = GetSampleSettingPValue(name, kind, nullptr)) SetData(field, kind, text);
  }
  _stUnitInfo units;
  GetUnitSettingInfo(units, nullptr);
  // A value of -1 means the file gave no unit. One missing unit is enough to have the node's units
  // initialised.
  if (units.InputUnit == -1 || units.DisplayUnit == -1) InitNodeUnitInfo();
  return 1;
}

// Gives numbers to channels stored without one, counting from 0 in list order. If the first and
// third of three channels are checked and complete, they get 0 and 1 and the second stays at -1.
int CKYR2ViewOneTimeAdjustData::SetChannelSetting() {
  if (!m_pMeasureCommonData) return 0;
  int counter = 0;
  for (_stChannelSetting& channel : m_pMeasureCommonData->ChannelSettings) {
    // The first channel that already has a number ends the work, so numbers from the file are not
    // mixed with newly counted ones.
    if (channel.NCChannelNo != -1) return 1;
    if (channel.Check == 1 && channel.SysNo != -1 && !channel.AxisName.isEmpty() && channel.CuverType != -1) {
      channel.NCChannelNo = counter++;
    }
  }
  return 1;
}

int CKYR2ViewOneTimeAdjustData::GetImportSrcData(_Node* stream, _stCompareNodeData& record) {
  // Unlike OpenNCSAMPFileSrcData, a record that already holds its source data makes this call
  // fail. The caller should pass only records that are still empty.
  if (!stream || record.SourceData || !m_pProjectFileOperateObject) return 0;
  std::uint32_t length = 0;
  char* block = ReadNodeBlock(*m_pProjectFileOperateObject, stream, length);
  if (!block) return 0;
  record.SourceData = block;
  return 1;
}

// Takes the sampling cycle and interval from the data itself, replacing what the settings streams
// gave. Without sampled data the stored values stay.
void CKYR2ViewOneTimeAdjustData::SetMCPPeriod() {
  if (!m_pMeasureCommonData || !m_pMeasureCommonData->SampledData) return;
  _stMeasurementCommonData& common = *m_pMeasureCommonData;
  // In this mode the two values are fixed and the header line is not consulted.
  if (common.ModeType == 1) {
    common.InSamplingCycle = 2;
    common.MCPInterval = 0;
    return;
  }
  // The header line within the stored length: never past the data.
  const std::string_view data(common.SampledData, static_cast<std::size_t>(std::max(common.SampledDataLength, 0)));
  // Without a line break the whole text counts as the header line, because substr then runs to the
  // end.
  const std::string_view line = data.substr(0, data.find('\n'));
  std::string cycle;
  std::string interval;
  // Both fields must be present before either value is changed, so the pair stays consistent.
  if (GetSeparatedFieldA(line, 5, ",", cycle) && GetSeparatedFieldA(line, 6, ",", interval)) {
    common.InSamplingCycle = platform::MsvcAtoi(cycle.c_str());
    // The stored interval is one less than the number in the header: a field of "4" gives 3.
    common.MCPInterval = platform::MsvcAtoi(interval.c_str()) - 1;
  }
}

// Common loop for the node types: the caller supplies the lookup that maps a stream name to a
// field. Names it does not know are skipped, while an empty or unreadable text ends the open with
// 0 and leaves the fields set so far.
int CKYR2ViewOneTimeAdjustData::ReadKindStreams(KindLookup lookup) {
  if (!m_pProjectFileOperateObject || !GetAdjustDataObject() || !m_pMeasureCommonData) return 0;
  _Node* node = FindNodeStorage();
  if (!node) return 0;
  // The node's children in the container's order (a storage holds each name
  // once, so each is the one a lookup by its name finds).
  std::lock_guard<std::recursive_mutex> lock(m_pProjectFileOperateObject->GetLock());
  if (!node->pChild) return 0;
  // The loop follows the container's own links, so the lock taken above has to be held until the
  // last child is done. It is recursive, which allows the same thread to take it again during the
  // reads.
  for (_Node* child = node->pChild.get(); child; child = child->pNext.get()) {
    const QString& name = child->strName;
    if (!IsReadeNodeData(name)) continue;
    const QString text = name.isEmpty() ? QString() : ReadNodeText(child);
    if (text.isEmpty()) return 0;
    int kind = -1;
    if (void* field = (this->*lookup)(name, kind, nullptr)) SetData(field, kind, text);
  }
  return 1;
}

// A linear search up to the closing row with Code -1. A node type without a row gives an empty
// name, which makes DeleteNodeInfo stop before it touches the file.
QString CKYR2ViewOneTimeAdjustData::GetOpenDataMapName() const {
  if (!m_pOpenDataMap) return {};
  for (const OpenDataMap* row = m_pOpenDataMap; row->Code != -1; ++row) {
    if (row->Code == m_nNodeType) return QString::fromUtf16(row->Name);
  }
  return {};
}

// Removes the node's storage from the file and leaves the object in memory as it is. The kind name
// comes from the open-data table here, so it has to agree with the name GetKindStorageName gives
// when saving. SetDataCommit is not called in this method.
int CKYR2ViewOneTimeAdjustData::DeleteNodeInfo() {
  if (!m_pProjectFileOperateObject) return 0;
  const QString kindName = GetOpenDataMapName();
  if (kindName.isEmpty()) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _Node* kind = file.GetChild(kindName, nullptr);
  if (!kind) return 0;
  if (file.Delete(m_strAdjustTime, kind) != 0) return 0;
  QStringList names;
  // The kind's storage goes too once its last node is deleted. If the list of names cannot be
  // read, the storage is left in place and the call still succeeds.
  if (file.GetChildList(kind, names) == 0 && names.isEmpty() && file.Delete(kindName, nullptr) != 0) return 0;
  return 1;
}

// ---- Engine data --------------------------------------------------------

int CKYR2ViewOneTimeAdjustData::SaveAtsInfo(_Node* nodeStorage) {
  if (!m_pProjectFileOperateObject || !nodeStorage) return 0;
  if (GetDataStatus(kStatusEngineData) == 0) return 1;
  QStringList written;
  for (const char* chunk : std::as_const(m_arrAtsChunkList)) {
    if (!chunk || chunk[0] == 0) continue;
    // The number counts the chunks written and not the list position, so empty chunks leave no
    // gap. The chunks "A", "" and "B" become AtsDataList1 and AtsDataList2.
    const QString name = QStringLiteral("AtsDataList%1").arg(written.size() + 1);
    if (!SaveDataToDisk(name, nodeStorage, chunk)) return 0;
    written.append(name);
  }
  // Chunks of a longer engine file saved earlier would be read back after these.
  QStringList names;
  m_pProjectFileOperateObject->GetChildList(nodeStorage, names);
  for (const QString& name : names) {
    if (IsAtsNode(name) && !written.contains(name) && m_pProjectFileOperateObject->Delete(name, nodeStorage) != 0) {
      return 0;
    }
  }
  if (!SaveDataToDisk(QStringLiteral("UserSelectCurveType"), nodeStorage, QString::number(m_nUserSelectCurveType))) {
    return 0;
  }
  // Cleared only after the chunks, the removal of old ones and the curve type have all succeeded,
  // and without raising the shared change flag.
  SetDataStatus(kStatusEngineData, 0, 0);
  return 1;
}

// Loads the engine chunks once and does nothing if any are present. It returns no result, so a
// caller recognises a failure by the list still being empty.
void CKYR2ViewOneTimeAdjustData::GetATSData() {
  if (!m_pProjectFileOperateObject || !m_arrAtsChunkList.isEmpty()) return;
  _Node* node = FindNodeStorage();
  if (!node) return;
  QStringList names;
  m_pProjectFileOperateObject->GetChildList(node, names);
  QMap<int, QString> chunks;  // by number, whatever order the container lists them in
  for (const QString& name : names) {
    // The number follows the 11 characters of the prefix. Sorting by it puts chunk 10 after chunk
    // 2, where sorting by name would put it before and mix up the text.
    if (IsAtsNode(name)) chunks.insert(TextWtoi(name.mid(11)), name);
  }
  for (const QString& name : std::as_const(chunks)) {
    _Node* stream = m_pProjectFileOperateObject->GetChild(name, node);
    std::uint32_t length = 0;
    char* block = ReadNodeBlock(*m_pProjectFileOperateObject, stream, length);
    if (!block) {
      // One unreadable chunk gives up the whole set, since a text with a piece missing in the
      // middle must not be passed on.
      ReleaseATSData();
      return;
    }
    m_arrAtsChunkList.append(block);
  }
  // Runs only when every chunk was read, and receives them in number order.
  AtsDataOutPut(m_arrAtsChunkList);
}

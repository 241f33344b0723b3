// The data node's parameter blocks: finding a node's block and the field of
// a parameter key, converting the NC's values (bit fields) and storing them,
// reading them back for the parameter pane, parsing stored parameter texts
// over the parameter key table, axis headings and the test program shown.

#include "KYR2ViewOneTimeAdjustData.h"

#include "node_kinds/KindText.h"

#include "AdjustParamKey.h"
#include "TextValueUtils.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>

namespace {

// Joins the two axis values held in one parameter text. TransferParams and ParseVGNparams cut at
// the first occurrence and put the same separator back, so a pair stays a pair after conversion.
// GetProgram turns it into a line break instead.
const QString kPairs = QStringLiteral("@@");

// The field of a circle block key: the name with "Fir" (first axis) or "Sec".
void* GetLMCCircleParamPValue(const QString& key, int& kind, void* block) {
  auto* pair = static_cast<_stCircleCommonAxisParam*>(block);
  // Four characters is the shortest usable key: three for the suffix and at least one for the name
  // left after chopping it.
  if (!pair || key.size() < 4) return nullptr;
  const QStringView suffix = QStringView(key).right(3);
  _stCircleAdjustedParamData* data = suffix == u"Fir"   ? pair->FirAxisParam
                                     : suffix == u"Sec" ? pair->SecAxisParam
                                                        : nullptr;
  if (!data) return nullptr;
  const QStringView name = QStringView(key).chopped(3);
  // Values[i] belongs to kCircleParamNames[i], so the name table and the value array must keep the
  // same order.
  for (int i = 0; i < _stCircleAdjustedParamData::kCount; ++i) {
    // The comma expression sets kind first and then returns the field address. When nothing
    // matches, kind keeps the caller's value.
    if (name == QStringView(kCircleParamNames[i])) return kind = kValueText, &data->Values[i];
  }
  return nullptr;
}

// Cuts a bit field out of a number held as text: parse in the given radix, mask, then shift down.
// Hex "00E6" with mask 0xE0 and shift 5 gives 0xE0 >> 5 = 7, which FormatParamBits turns into text
// using digits. The mask applies to the unshifted number, so it must cover the bits where they
// stand in the source.
QString ConvertBits(const QString& value, int mask, int shift, int radix, int digits) {
  // Mask 0xFFFF together with shift -1 marks a parameter taken whole. Its text is returned as it
  // came, without going through a number, so its formatting survives. Both conditions are needed:
  // 0xFFFF with shift 0 is still parsed and reformatted.
  if (value.isEmpty() || (mask == 0xFFFF && shift == -1)) return value;
  const std::int32_t number = platform::wcstol32(reinterpret_cast<const char16_t*>(value.utf16()), nullptr, radix);
  // Going through unsigned makes the shift below fill with zeros even when the parsed number is
  // negative.
  const auto bits = static_cast<std::uint32_t>(number) & static_cast<std::uint32_t>(mask);
  // Brings the shift into 0 to 31, since shifting a 32-bit value by a negative count or by 32 or
  // more is undefined. The inner % keeps the sign in C++, hence the added 32: -1 becomes 31, and
  // 32 becomes 0.
  const int by = ((shift % 32) + 32) % 32;
  return FormatParamBits(digits, static_cast<int>(bits >> by));
}

}  // namespace

// Converts one value by the mask, shift, radix and digit count of its own row. The row is not
// changed. A null row yields the text "Error", which GetParams also uses for a name it cannot
// resolve.
QString CKYR2ViewOneTimeAdjustData::GetTransferSingleParam(const _stParamEvaluationInfo* row) {
  if (!row) return QStringLiteral("Error");
  return ConvertBits(row->ParamValue, row->BitMask, row->BitShift, row->Radix, row->BitCount);
}

// Converts the rows in place, so it must run once per set of raw values. With mask 0xE0 and shift
// 5, "E6" becomes the field value 7, and a second pass would apply the mask to that result.
// Returns 0 only for an empty list.
int CKYR2ViewOneTimeAdjustData::TransferParams(QList<_stParamEvaluationInfo>& rows) {
  if (rows.isEmpty()) return 0;
  for (_stParamEvaluationInfo& row : rows) {
    const qsizetype at = row.ParamValue.indexOf(kPairs);
    if (at < 0) {
      row.ParamValue = GetTransferSingleParam(&row);
      continue;
    }
    // Both halves take a full copy of the row, so they share its mask, shift, radix and digit
    // count. Hex "E6@@20" with mask 0xE0 and shift 5 gives the field values 7 and 1, joined again
    // by the separator.
    _stParamEvaluationInfo first = row;
    _stParamEvaluationInfo second = row;
    first.ParamValue = row.ParamValue.left(at);
    second.ParamValue = row.ParamValue.mid(at + kPairs.size());
    row.ParamValue = GetTransferSingleParam(&first) + kPairs + GetTransferSingleParam(&second);
  }
  return 1;
}

// Converts first and stores second. A result of 1 does not prove that anything was stored: a node
// without a parameter block also returns 1, with its rows converted. Callers that need the values
// can read them back from rows.
int CKYR2ViewOneTimeAdjustData::SetParamInfo(QList<_stParamEvaluationInfo>& rows) {
  if (!TransferParams(rows)) return 0;
  void* block = GetParampst();
  if (!block) return 1;
  return SetParams(rows, block);
}

int CKYR2ViewOneTimeAdjustData::SetParams(const QList<_stParamEvaluationInfo>& rows, void* block) {
  if (rows.isEmpty() || !block) return 0;
  for (const _stParamEvaluationInfo& row : rows) {
    // GetParamPValue sets kind along with the address, and SetData needs both because the void
    // pointer carries no type. A name unknown to the node's kind is skipped, and the remaining
    // rows are still stored.
    int kind = -1;
    if (void* field = GetParamPValue(row.ParamName, kind, block)) SetData(field, kind, row.ParamValue);
  }
  return 1;
}

// Picks the parameter block for the node type and returns it untyped. GetParamPValue switches on
// the same m_nNodeType and hands the pointer to a lookup that casts it back, so the two switches
// must change together. A wrong pairing would compile and then read the memory as another
// structure. Null means that the node type has no block or that its record is absent.
void* CKYR2ViewOneTimeAdjustData::GetParampst() const {
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeLMC:
      return GetAdjustDataObject() ? m_pCircleCommonAxisParam.get() : nullptr;
    case kNodeFreRespond:
      return m_pFreRespondData ? &m_pFreRespondData->CommonParam : nullptr;
    case kNodeVGN:
      return m_pVGNAxisInfo ? &m_pVGNAxisInfo->CommonParam : nullptr;
    case kNodeForthSpeed:
    case kNodeALLT:
    case kNodePLC:
    case kNodeG01:
      return GetTimeComParamSTPvalue();
    case kNodeSPMeasurePos: return m_pSPMeasurePosData ? &m_pSPMeasurePosData->PosParam : nullptr;
    case kNodeSPMeasureSpeed: return m_pSPMeasureSpeedData ? &m_pSPMeasureSpeedData->SpeedParam : nullptr;
    case kNodeSPAxisCAxis: return m_pSPAxisCAxisData ? &m_pSPAxisCAxisData->CAxisParam : nullptr;
    // The whole record serves as the block here, unlike the neighbouring kinds, which return a
    // member of theirs.
    case kNodeSPAxisSYN: return m_pSPAxisSynInfo.get();
    case kNodeMeasureTap: return m_pMeasureTapData ? &m_pMeasureTapData->TabParam : nullptr;
    case kNodeOptionOrg: return m_pOptionOrgData ? &m_pOptionOrgData->ArbitraryParam : nullptr;
    default:
      return nullptr;
  }
}

// Resolves a key to the address of its field inside block, and sets kind to the type of that
// field. The block must be the one GetParampst returns for the current node type, or another of
// the same structure. Null means an empty key, no block, an unknown key or a node type without
// parameters.
void* CKYR2ViewOneTimeAdjustData::GetParamPValue(const QString& key, int& kind, void* block) {
  if (key.isEmpty() || !block) return nullptr;
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeLMC: return GetLMCCircleParamPValue(key, kind, block);
    case kNodeFreRespond:
    case kNodeVGN: return GetVGNFRSParamPValue(key, kind, block);
    case kNodeForthSpeed:
    case kNodeALLT:
    case kNodePLC:
    case kNodeG01: return GetCommonParamPValue(key, kind, block);
    case kNodeSPMeasurePos: return GetSPAxisPosParamPValue(key, kind, block);
    case kNodeSPMeasureSpeed: return GetSPAxisSpeedParamPValue(key, kind, block);
    case kNodeSPAxisCAxis: return GetSPCAxisParamPValue(key, kind, block);
    case kNodeSPAxisSYN: return GetSPSynParamPValue(key, kind, block);
    case kNodeMeasureTap: return GetTapParamPValue(key, kind, block);
    case kNodeOptionOrg: return GetArbitraryPrgParamPValue(key, kind, block);
    default: return nullptr;
  }
}

void* CKYR2ViewOneTimeAdjustData::GetCommonParamPValue(const QString& key, int& kind, void* block) {
  auto* params = static_cast<_stTimeSeriesParam*>(block);
  if (!params) return nullptr;
  for (int i = 0; i < _stTimeSeriesParam::kCount; ++i) {
    // Keys and values are matched by index, so kTimeSeriesParamKeys must list the names in the
    // order of Values.
    if (key == QStringView(kTimeSeriesParamKeys[i])) return kind = kValueText, &params->Values[i];
  }
  return nullptr;
}

int CKYR2ViewOneTimeAdjustData::GetParamsValue(const QStringList& names, QStringList* values) {
  if (names.isEmpty()) return 0;
  void* block = GetParampst();
  if (!block) return 0;
  return GetParams(names, values, block);
}

// Appends one text per name without clearing the list first, so a caller wanting only these
// results must pass an empty list. An unresolved name adds "Error" instead of being left out,
// which keeps each result at the position of its name.
int CKYR2ViewOneTimeAdjustData::GetParams(const QStringList& names, QStringList* values, void* block) {
  if (!values || names.isEmpty() || !block) return 0;
  for (const QString& name : names) {
    int kind = -1;
    void* field = GetParamPValue(name, kind, block);
    values->append(field ? GetData(field, kind) : QStringLiteral("Error"));
  }
  return 1;
}

namespace {

// A few units and the length of a key, packed: keys that differ here are
// told apart without a text comparison.
std::uint64_t KeyPrint(QStringView key) {
  const qsizetype size = key.size();
  // Without this return the clamped index below would be -1 for an empty key.
  if (size == 0) return 0;
  // Positions past the end fall back to the last character, so short keys are handled without a
  // separate case.
  auto unit = [&](qsizetype i) { return static_cast<std::uint64_t>(key[std::min(i, size - 1)].unicode()); };
  // Packs four 16-bit parts: length, last unit, and the units at index 3 and 4. "SV005" gives 5,
  // '5', '0' and '5'. Equal keys have equal prints, but different keys may share one, as "SV005"
  // and "XV005" do, so a match still needs the full comparison.
  return static_cast<std::uint64_t>(size & 0xFFFF) | unit(size - 1) << 16 | unit(3) << 32 | unit(4) << 48;
}

// One "KEY:value" item of a stored parameter list.
struct StoredParam {
  // Both views point into the text that was split, so an item must not outlive that text.
  QStringView key;
  QStringView value;
  std::uint64_t print = 0;
};

// The items of a stored parameter list in their order (the text split at
// ",", each item at its first ":"; an item without ":" names no key).
QVarLengthArray<StoredParam, 64> SplitStoredParams(QStringView text) {
  QVarLengthArray<StoredParam, 64> items;
  // One pass: an item ends at a "," or the end, its key at its first ":".
  qsizetype begin = 0;
  qsizetype colon = -1;
  // The loop runs one step past the last character so that a final item without a trailing comma
  // is closed too. The end test comes before text[i] to avoid reading there.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u',') {
      // "SV005:100,SV007" yields one item, since the second part has no colon. Empty parts, such
      // as the one after a trailing comma, drop out the same way.
      if (colon >= 0) {
        const QStringView key = text.sliced(begin, colon - begin);
        items.append({key, text.sliced(colon + 1, i - colon - 1), KeyPrint(key)});
      }
      begin = i + 1;
      colon = -1;
    } else if (colon < 0 && text[i] == u':') {
      colon = i;
    }
  }
  return items;
}

// The value of each parameter row of the run in the stored list, in the
// run's order: that of the first item of the row's key ("SV005" never takes
// "XSV005:"), empty when no item has it. Keys hold no "," or ":", so this is
// the value after the first "KEY:" that begins the text or follows a ",".
template <class Visit>
void ForEachParamValue(std::span<const _stAdjustParamKey> run, QStringView text, Visit visit) {
  const QVarLengthArray<StoredParam, 64> items = SplitStoredParams(text);
  for (const _stAdjustParamKey& row : run) {
    // Rows of other kinds are skipped without a visit, so the visitor sees parameter rows only.
    if (row.iRowKind != 1) continue;
    const QStringView key = row.Key();
    const std::uint64_t print = KeyPrint(key);
    QStringView value;
    for (const StoredParam& item : items) {
      if (item.print == print && item.key == key) {
        value = item.value;
        break;
      }
    }
    // A parameter row absent from the text is visited too, with an empty value. The visitor
    // decides what that means: SetAllParamData skips it, while ParseParamValue records it.
    visit(key, value);
  }
}

}  // namespace

int CKYR2ViewOneTimeAdjustData::SetAllParamData(void* block, const QString& text) {
  if (text.isEmpty()) return 0;
  ForEachParamValue(GetParamKeyRun(GetParamType()), text, [&](QStringView key, QStringView value) {
    // A parameter that is missing or empty in the text leaves its field as it was, so loading a
    // partial list does not blank the rest of the block.
    if (value.isEmpty()) return;
    int kind = -1;
    // The key names a row of the constant table: no copy is made of it.
    void* field = GetParamPValue(QString::fromRawData(key.data(), key.size()), kind, block);
    if (field) SetData(field, kind, value.toString());
  });
  return 1;
}

// Fills two parallel lists with one entry per parameter row of the node's type, in table order and
// not in the order of the text. Missing parameters get an empty value, so equal indexes always
// belong together. Empty text returns 0 before the lists are cleared, leaving their old contents.
int CKYR2ViewOneTimeAdjustData::ParseParamValue(const QString& text, QStringList& names, QStringList& values) const {
  if (text.isEmpty()) return 0;
  names.clear();
  values.clear();
  ForEachParamValue(GetParamKeyRun(GetParamType()), text, [&](QStringView key, QStringView value) {
    names.append(key.toString());
    values.append(value.toString());
  });
  return 1;
}

QString CKYR2ViewOneTimeAdjustData::GetParamAxisName(const QString& key, unsigned long subSysMask) const {
  const bool first = key == QLatin1String("AxisName1");
  if (!first && key != QLatin1String("AxisName2")) return {};
  // Builds headings such as "$2-X", with the subsystem suffix, if there is one, directly after the
  // number. System numbers count from 1 here, while GetSubSystemSuffix is given an index from 0,
  // hence system - 1.
  auto display = [subSysMask](int system, const QString& axis) {
    return QStringLiteral("$%1%2-%3")
        .arg(system)
        .arg(GetSubSystemSuffix(static_cast<int>(subSysMask), system - 1))
        .arg(axis);
  };
  switch (m_nNodeType) {
    case kNodeMeasureCircle: {
      if (!m_pMeasureCircleData) return {};
      const _stMeaDouAxisComInfo& h = m_pMeasureCircleData->Header;
      return first ? display(h.SystemNo1, h.AxisName1) : display(h.SystemNo2, h.AxisName2);
    }
    case kNodeLMC:
      if (!m_pCircleFlatInfo) return {};
      // Both axes of this kind share one system number, so only the axis name differs between the
      // two headings.
      return display(m_pCircleFlatInfo->SystemNo,
                     first ? m_pCircleFlatInfo->HorizonAxisName : m_pCircleFlatInfo->VerticalAxisName);
    case kNodeSPAxisSYN: {
      if (!m_pSPAxisSynInfo) return {};
      const _stMeaDouAxisComInfo& h = m_pSPAxisSynInfo->Header;
      // The first axis is shown by its bare name. The second gets the system prefix unless its
      // system number is -1, which marks that there is none to show.
      if (first) return h.AxisName1;
      return h.SystemNo2 == -1 ? h.AxisName2 : display(h.SystemNo2, h.AxisName2);
    }
    case kNodeOptionOrg: {
      if (!m_pOptionOrgData) return {};
      const _stMeaDouAxisComInfo& h = m_pOptionOrgData->Header;
      return first ? display(h.SystemNo1, h.AxisName1) : display(h.SystemNo2, h.AxisName2);
    }
    default:
      return {};
  }
}

QString CKYR2ViewOneTimeAdjustData::GetProgram() {
  // The data is opened before m_pMeasureCommonData is tested, and the order of the two conditions
  // keeps it that way.
  if (!OpenAdjustData(1) || !m_pMeasureCommonData) return {};
  const _stMeasurementCommonData& common = *m_pMeasureCommonData;
  // In these two cases a fixed text from the language resources replaces the stored program.
  if ((m_pNcSysInfo && m_pNcSysInfo->NcKind == QLatin1String("Y")) || common.UseNCPrg == 1) {
    return QString::fromStdString(lang::LoadString(14143));
  }
  if (m_nNodeType == kNodeLMC) {
    // A copy is edited, so the stored program keeps its "@@" and ":" separators. Both become line
    // breaks for display.
    QString text = common.TestProgramData;
    text.replace(kPairs, QStringLiteral("\r\n"));
    text.replace(u':', QStringLiteral("\r\n"));
    return text;
  }
  return common.TestPrgName + QStringLiteral("\r\n") + common.TestProgramData;
}

// ---- Velocity loop gain and frequency response ----------------------------

QString CKYR2ViewOneTimeAdjustData::ParseVGNAdjustData(const QString& value, int shift, int mask, int width,
                                                       int radix) {
  _stParamEvaluationInfo row;
  row.ParamValue = value;
  row.BitShift = shift;
  row.BitMask = mask;
  row.BitCount = width;
  row.Radix = radix;
  return GetTransferSingleParam(&row);
}

// Derives the bit-field entries of NCCurrentValues from the whole parameters in the same array, so
// the source entries must be filled first and this run again after they change.
void CKYR2ViewOneTimeAdjustData::ParseVGNparams() {
  if (!m_pVGNAxisInfo) return;
  QString* values = m_pVGNAxisInfo->NCCurrentValues;
  struct Field {
    int source;
    int target;
    int shift;
    int mask;
    int width;
  };
  using V = _stVGNAxisInfo;
  // Each row gives source, target, shift, mask and width. Shift and mask must agree: 0xE covers
  // bits 1 to 3 and goes with shift 1. A source of hex "E6" gives 3 for bits 1 to 3, 0 for bit 4
  // and 7 for bits 5 to 7.
  constexpr Field kFields[] = {
      {V::kSV033, V::kSV033Bit13, 1, 0xE, 3},  {V::kSV033, V::kSV033Bit4, 4, 0x10, 1},
      {V::kSV033, V::kSV033Bit57, 5, 0xE0, 3}, {V::kSV083, V::kSV083Bit13, 1, 0xE, 3},
      {V::kSV083, V::kSV083Bit57, 5, 0xE0, 3}, {V::kSV017, V::kSV017Bit3, 3, 0x8, 1},
  };
  for (const Field& f : kFields) {
    const QString& source = values[f.source];
    if (m_nAxisType != 1) {
      values[f.target] = ParseVGNAdjustData(source, f.shift, f.mask, f.width, 16);
      continue;
    }
    // A synchronised axis holds its value and its driven axis's, joined by "@@".
    const qsizetype at = source.indexOf(kPairs);
    // Without a separator there is no pair to convert, and the target keeps its earlier value.
    if (at < 0) continue;
    values[f.target] = ParseVGNAdjustData(source.left(at), f.shift, f.mask, f.width, 16) + kPairs +
                       ParseVGNAdjustData(source.mid(at + kPairs.size()), f.shift, f.mask, f.width, 16);
  }
}

namespace {

struct BlockKey {
  const char* key;
  QString _stVGNFRSCommonParam::*field;
};

// The 22 parameter names of the block, in field order.
const BlockKey kBlockKeys[] = {
    {"SV037Adjusted", &_stVGNFRSCommonParam::SV037Adjusted}, {"SV043Adjusted", &_stVGNFRSCommonParam::SV043Adjusted},
    {"SV044Adjusted", &_stVGNFRSCommonParam::SV044Adjusted}, {"SV005Adjusted", &_stVGNFRSCommonParam::SV005Adjusted},
    {"SV017Adjusted", &_stVGNFRSCommonParam::SV017Adjusted}, {"SV007Adjusted", &_stVGNFRSCommonParam::SV007Adjusted},
    {"SV008Adjusted", &_stVGNFRSCommonParam::SV008Adjusted}, {"SV033Adjusted", &_stVGNFRSCommonParam::SV033Adjusted},
    {"SV017Adjbit3", &_stVGNFRSCommonParam::SV017Adjbit3},   {"SV033Adjbit13", &_stVGNFRSCommonParam::SV033Adjbit13},
    {"SV033Adjbit4", &_stVGNFRSCommonParam::SV033Adjbit4},   {"SV033Adjbit57", &_stVGNFRSCommonParam::SV033Adjbit57},
    {"SV038Adjusted", &_stVGNFRSCommonParam::SV038Adjusted}, {"SV046Adjusted", &_stVGNFRSCommonParam::SV046Adjusted},
    {"SV083Adjusted", &_stVGNFRSCommonParam::SV083Adjusted}, {"SV115Adjusted", &_stVGNFRSCommonParam::SV115Adjusted},
    {"SV119Adjusted", &_stVGNFRSCommonParam::SV119Adjusted}, {"SV120Adjusted", &_stVGNFRSCommonParam::SV120Adjusted},
    {"SV083Adjbit13", &_stVGNFRSCommonParam::SV083Adjbit13}, {"SV083Adjbit57", &_stVGNFRSCommonParam::SV083Adjbit57},
    {"SV087Adjusted", &_stVGNFRSCommonParam::SV087Adjusted}, {"SV088Adjusted", &_stVGNFRSCommonParam::SV088Adjusted},
};

// The order of "AdjustParamsNew" of a VGN node; a frequency-response node
// appends SV037, SV043 and SV044.
const char* const kAdjustParamsOrder[] = {
    "SV005Adjusted", "SV007Adjusted", "SV008Adjusted", "SV017Adjusted", "SV017Adjbit3",  "SV033Adjusted",
    "SV033Adjbit13", "SV033Adjbit4",  "SV033Adjbit57", "SV038Adjusted", "SV046Adjusted", "SV083Adjusted",
    "SV083Adjbit13", "SV083Adjbit57", "SV115Adjusted", "SV119Adjusted", "SV120Adjusted", "SV087Adjusted",
    "SV088Adjusted",
};
// The row of kBlockKeys of each name, made once.
const QHash<QString, int>& BlockKeyRows() {
  // The hash stores row indexes, not field addresses, so one table serves every block. A
  // function-local static is initialised once, even with several threads calling.
  static const QHash<QString, int> rows = [] {
    QHash<QString, int> made;
    for (int i = 0; i < static_cast<int>(std::size(kBlockKeys)); ++i) {
      const QString key = QLatin1String(kBlockKeys[i].key);
      if (!made.contains(key)) made.insert(key, i);  // the first row of a name, as a walk finds it
    }
    return made;
  }();
  return rows;
}

// Together with kAdjustParamsOrder this covers all the names in kBlockKeys. A name added there
// must also go into one of the two lists, or it can be read but is not saved.
const char* const kStandardParamsOrder[] = {"SV037Adjusted", "SV043Adjusted", "SV044Adjusted"};

QString BlockField(const _stVGNFRSCommonParam& block, const char* key) {
  for (const BlockKey& k : kBlockKeys) {
    if (std::strcmp(k.key, key) == 0) return block.*k.field;
  }
  return {};
}

template <std::size_t N>
QString PairList(const _stVGNFRSCommonParam& block, const char* const (&keys)[N]) {
  QString text;
  // Each pair ends with a comma, the last one included, as in "SV037Adjusted:1,SV043Adjusted:2,".
  // Two lists can therefore be joined directly, as the frequency-response save does. A comma
  // inside a value would split the item on reading.
  for (const char* key : keys) text += QLatin1String(key) + u':' + BlockField(block, key) + u',';
  return text;
}

// The result texts, in the order both kinds write them.
void AddResultItems(const _stVGNFRSCommonParam& block, QStringList& items) {
  CKYR2ViewOneTimeAdjustData::AddDataToArray(QStringLiteral("GainMargin"), block.GainMargin, items);
  CKYR2ViewOneTimeAdjustData::AddDataToArray(QStringLiteral("PhaseMargin"), block.PhaseMargin, items);
  CKYR2ViewOneTimeAdjustData::AddDataToArray(QStringLiteral("CrossFreq"), block.CrossFreq, items);
  CKYR2ViewOneTimeAdjustData::AddDataToArray(QStringLiteral("ResponsePoint"), block.ResponsePoint, items);
}

QString AxisInfoText(int system, int axis, const QString& name) {
  // The name is inserted last, so a percent sign in it is not taken for a placeholder by a later
  // arg call.
  return QStringLiteral("SystemNo1:%1,AxisNo1:%2,AxisName1:%3,").arg(system).arg(axis).arg(name);
}

}  // namespace

void* CKYR2ViewOneTimeAdjustData::GetVGNFRSParamPValue(const QString& key, int& kind, void* block) {
  auto* params = static_cast<_stVGNFRSCommonParam*>(block);
  if (!params) return nullptr;
  const auto row = BlockKeyRows().constFind(key);
  // An unknown name leaves kind untouched, so callers must test the returned pointer before using
  // kind.
  if (row == BlockKeyRows().constEnd()) return nullptr;
  kind = kValueText;
  return &(params->*kBlockKeys[*row].field);
}

namespace {

using nodekinds::KeyEntry;

// The keys both kinds share: the axis identity and the result texts.
template <typename Object>
std::optional<KeyEntry> SharedVGNFRSKey(const QString& key, Object& o) {
  _stVGNFRSCommonParam& block = o.CommonParam;
  // The table holds addresses inside this particular object, so it is built on each call and
  // cannot be static.
  const KeyEntry entries[] = {
      {"AxisInfo", kValueSubRecord, &o},
      {"SystemNo1", kValueInt, &o.SystemNo1},
      {"AxisNo1", kValueInt, &o.AxisNo1},
      {"AxisName1", kValueText, &o.AxisName1},
      {"GainMargin", kValueText, &block.GainMargin},
      {"PhaseMargin", kValueText, &block.PhaseMargin},
      {"CrossFreq", kValueText, &block.CrossFreq},
      {"ResponsePoint", kValueText, &block.ResponsePoint},
      {"AdjustParamsNew", kValueParamBlock, &block},
  };
  for (const KeyEntry& e : entries) {
    if (key == QLatin1String(e.key)) return e;
  }
  return std::nullopt;
}

template <std::size_t N>
void* FindKey(const QString& key, int& kind, std::optional<KeyEntry> shared, const KeyEntry (&own)[N]) {
  // Shared keys win: the kind's own table is searched only when the shared lookup found nothing.
  if (shared) return kind = shared->kind, shared->field;
  return nodekinds::FindEntry(key, kind, own);
}

}  // namespace

// The unnamed last parameter is not used, but it keeps the signature that ReadKindStreams expects
// of a lookup method.
void* CKYR2ViewOneTimeAdjustData::GetVGNInfoPValue(const QString& key, int& kind, void*) {
  if (key.isEmpty() || !m_pVGNAxisInfo) return nullptr;
  _stVGNAxisInfo& o = *m_pVGNAxisInfo;
  // StandardParamNew resolves to the same block as the shared key AdjustParamsNew. The two lists
  // are saved as separate items and read back into one structure.
  const KeyEntry own[] = {
      {"ShakeDegree", kValueInt, &o.ShakeDegree},
      {"PreciousDegree", kValueInt, &o.PreciousDegree},
      {"UpLimitOrg", kValueText, &o.UpLimitOrg},
      {"StandardParamNew", kValueParamBlock, &o.CommonParam},
      {"WriteStandardParam", kValueFlag, &o.WriteStandardParam},
  };
  return FindKey(key, kind, SharedVGNFRSKey(key, o), own);
}

void* CKYR2ViewOneTimeAdjustData::GetFreRespondPValue(const QString& key, int& kind, void*) {
  if (!m_pFreRespondData) return nullptr;
  _stFreRespondData& o = *m_pFreRespondData;
  // The last entry points at a member of this class, not of the frequency-response record, so its
  // value does not live in that record.
  const KeyEntry own[] = {
      {"ShakeIntensive", kValueInt, &o.ShakeIntensive},
      {"ShakeLevel", kValueInt, &o.ShakeLevel},
      {"UserSelectCurveType", kValueFlag, &m_nUserSelectCurveType},
  };
  return FindKey(key, kind, SharedVGNFRSKey(key, o), own);
}

// Without an axis record, so that the records' own names do not resolve.
void* CKYR2ViewOneTimeAdjustData::GetPValueExceptParams(const QString& key, int& kind) {
  return GetKindPValue(key, kind, nullptr);
}

// First step of both save methods: gets the storage of the kind and saves the common information
// under it. The caller's node pointer is passed on to SaveAdjustCommonInfo, and the caller then
// gives that node to SaveAdjustedInfo. A result of 0 stops the save.
int CKYR2ViewOneTimeAdjustData::SaveVGNFRSCommon(_Node** nodeStorage) {
  if (!GetAdjustDataObject() || !m_pProjectFileOperateObject) return 0;
  _Node* kind = MakeKindStorage();
  if (!kind) return 0;
  return SaveAdjustCommonInfo(kind, nodeStorage, 0);
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfVGN() {
  _Node* node = nullptr;
  if (!m_pVGNAxisInfo || !SaveVGNFRSCommon(&node)) return 0;
  // The common information is already saved at this point. A status of 0 means there are no
  // parameter changes to write, which counts as success.
  if (GetDataStatus(kStatusAdjustParams) == 0) return 1;
  const _stVGNAxisInfo& o = *m_pVGNAxisInfo;
  QStringList items;
  AddDataToArray(QStringLiteral("AxisInfo"), AxisInfoText(o.SystemNo1, o.AxisNo1, o.AxisName1), items);
  AddDataToArray(QStringLiteral("AdjustParamsNew"), PairList(o.CommonParam, kAdjustParamsOrder), items);
  AddDataToArray(QStringLiteral("StandardParamNew"), PairList(o.CommonParam, kStandardParamsOrder), items);
  AddDataToArray(QStringLiteral("ShakeDegree"), o.ShakeDegree, items);
  AddDataToArray(QStringLiteral("PreciousDegree"), o.PreciousDegree, items);
  AddDataToArray(QStringLiteral("UpLimitOrg"), o.UpLimitOrg, items);
  AddResultItems(o.CommonParam, items);
  AddDataToArray(QStringLiteral("WriteStandardParam"), o.WriteStandardParam, items);
  if (!SaveAdjustedInfo(items, node)) return 0;
  // Reached only after a successful write. A failed one returns earlier and leaves the status as
  // it was, so the next save writes the items again.
  SetDataStatus(kStatusAdjustParams, 0, 1);
  return 1;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfFreRespond() {
  _Node* node = nullptr;
  if (!m_pFreRespondData || !SaveVGNFRSCommon(&node)) return 0;
  if (GetDataStatus(kStatusAdjustParams) == 0) return 1;
  const _stFreRespondData& o = *m_pFreRespondData;
  QStringList items;
  AddDataToArray(QStringLiteral("AxisInfo"), AxisInfoText(o.SystemNo1, o.AxisNo1, o.AxisName1), items);
  // Both name lists go into one item here, whereas the VGN save writes the second as
  // StandardParamNew.
  AddDataToArray(QStringLiteral("AdjustParamsNew"),
                 PairList(o.CommonParam, kAdjustParamsOrder) + PairList(o.CommonParam, kStandardParamsOrder), items);
  AddDataToArray(QStringLiteral("ShakeLevel"), o.ShakeLevel, items);
  AddDataToArray(QStringLiteral("ShakeIntensive"), o.ShakeIntensive, items);
  AddResultItems(o.CommonParam, items);
  if (!SaveAdjustedInfo(items, node)) return 0;
  SetDataStatus(kStatusAdjustParams, 0, 1);
  return 1;
}

// The record must exist before reading, because the lookup passed here returns addresses inside it
// for the stored values.
int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfVGN() {
  if (!m_pVGNAxisInfo) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetVGNInfoPValue);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfFreRespond() {
  if (!m_pFreRespondData) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetFreRespondPValue);
}

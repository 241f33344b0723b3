// The data node's full copy by flag groups, its save statuses, the direct
// save of one text value and the adjust time; and the units of a node.

#include "KYR2ViewOneTimeAdjustData.h"

#include "MainWindowMessages.h"
#include "SharedTables.h"
#include "TextValueUtils.h"

#include <platform/numbers.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Copies one node into another by flag bits, tracks save statuses, writes one text value to the
// project file, and keeps units in step with the program. In the copy, the blocks of import
// records and engine chunks are duplicated rather than shared, while compare records drop their
// sampled data. A save finds the storage and stream name, writes, commits, and only then clears
// the status. Initial units come from the fourth line of the sampled text. When the program's
// display unit differs from the stored one, the curve settings are rescaled and the new unit is
// stored, so the next call starts from there.
constexpr int kAllStatusIds[] = {
    kStatusCurveSettings, kStatusSampledData, kStatusSampleSettings, kStatusTestProgram, kStatusAdjustParams,
    kStatusIdentity,      kStatusComment,     kStatusEngineData,     kStatusImportData,  kStatusNcSampSource,
};

struct StatusStreamName {
  int id;
  const char16_t* name;
};
// The lookup in GetNodeNameByStatusID stops at the -1 row, so a new row must go before it. An id
// without a row has no stream name, and SaveNodeInfo refuses it.
constexpr StatusStreamName StatusStreamNameTable[] = {
    {kStatusComment, u"CurveComment"},
    {-1, u""},
};

// A copy of a raw block of `length` bytes with its zero byte, or null.
char* CopyBlock(const char* data, std::int64_t length) {
  if (!data || length < 0) return nullptr;
  // A length of 0 still allocates a block, so an empty text stays distinct from a missing one,
  // which gives null.
  char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(length);
  if (block && length > 0) std::memcpy(block, data, static_cast<std::size_t>(length));
  return block;
}

// A compare or import record that owns copies of its imported blocks and
// points into no buffer of the node it was copied from.
_stCompareNodeData OwnCopy(const _stCompareNodeData& source, bool keepSampledData) {
  // The plain assignment also copies the source's raw pointers; the lines below replace each of
  // them before the record is handed out, or two records would release the same block.
  _stCompareNodeData copy = source;
  copy.SampledData = keepSampledData ? CopyBlock(source.SampledData, source.SampledDataLength) : nullptr;
  // Covers both a dropped and a failed copy: the length must not describe a block that is not
  // there.
  if (!copy.SampledData) copy.SampledDataLength = 0;
  copy.SourceData = source.SourceData ? CopyBlock(source.SourceData, static_cast<std::int64_t>(std::strlen(source.SourceData)))
                                      : nullptr;
  for (auto it = copy.ImportedNodes.begin(); it != copy.ImportedNodes.end(); ++it) {
    // Nested records keep their sampled data even when the outer record drops its own. The
    // recursion ends at records whose ImportedNodes is empty.
    it.value() = OwnCopy(source.ImportedNodes.value(it.key()), true);
  }
  return copy;
}

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// This is 1 / 25.4, the inverse of kToMetric, so a conversion there and back restores the value up
// to rounding.
constexpr double kToInch = 0.03937007874015748;
constexpr double kToMetric = 25.4;

// The tolerance only absorbs rounding in the last digit; a factor such as 0.999 still counts as a
// real conversion.
bool CountsAsOne(double factor) { return std::fabs(factor - 1.0) < kEpsilon; }

// Unit 0 is metric and 1 is inch. Equal units, and values outside 0 and 1 such as -1 for an
// unknown unit, give 1.0 and so change nothing.
double UnitFactor(int from, int to) {
  if (from == 0 && to == 1) return kToInch;
  if (from == 1 && to == 0) return kToMetric;
  return 1.0;
}

// A value that passes a limit by no more than kEpsilon is returned unchanged. NaN fails both
// comparisons and is returned as it is.
double Clamp(double value, double low, double high) {
  if (value < low - kEpsilon) return low;
  if (value > high + kEpsilon) return high;
  return value;
}

}  // namespace

// ---- DeepCopy ------------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::DeepCopy(const CKYR2ViewOneTimeAdjustData* source, int flags) {
  // Copying onto itself must stop here: later steps free this node's blocks before they read the
  // source's, which would then be the same memory.
  if (!source || source == this) return;
  // Must run before the sampled data pointer is saved below, so that the pointer belongs to the
  // common data object the rest of the copy works on.
  CreateAdjustDataObject(source->m_nNodeType);
  const auto has = [flags](int bit) { return (flags & bit) != 0; };
  if (has(4)) {
    SetDataID(source->m_nDataID);
    m_strAdjustAxisName = source->m_strAdjustAxisName;
    m_strNodeSerialNumber = source->m_strNodeSerialNumber;
    m_strAdjustTime = source->m_strAdjustTime;
    m_nNodeType = source->m_nNodeType;
    m_nNodeExtendInfo = source->m_nNodeExtendInfo;
  }
  // The sampled data stays this node's own through the object copies,
  // which assign the common data in the sharing mode.
  char* ownData = m_pMeasureCommonData ? m_pMeasureCommonData->SampledData : nullptr;
  const int ownLength = m_pMeasureCommonData ? m_pMeasureCommonData->SampledDataLength : 0;
  if (has(1)) {
    CopyWhenBoth(source->m_pMeasureCircleData, m_pMeasureCircleData, CopyMeasureCircleData);
    CopyWhenBoth(source->m_pCircleFlatInfo, m_pCircleFlatInfo, CopyCircleFlatInfo);
    CopyWhenBoth(source->m_pFreRespondData, m_pFreRespondData, CopyFreRespondData);
    CopyWhenBoth(source->m_pVGNAxisInfo, m_pVGNAxisInfo, CopyVGNAxisInfo);
    CopyWhenBoth(source->m_pForthSpeedData, m_pForthSpeedData, CopyForthSpeedData);
    CopyWhenBoth(source->m_pALLTAxisInfo, m_pALLTAxisInfo, CopyALLTAxisInfo);
    CopyWhenBoth(source->m_pSPMeasurePosData, m_pSPMeasurePosData, CopySPMeasurePosData);
    CopyWhenBoth(source->m_pSPMeasureSpeedData, m_pSPMeasureSpeedData, CopySPMeasureSpeedData);
    CopyWhenBoth(source->m_pSPAxisCAxisData, m_pSPAxisCAxisData, CopySPAxisCAxisData);
    CopyWhenBoth(source->m_pSPAxisSynInfo, m_pSPAxisSynInfo, CopySPAxisSynInfo);
    CopyWhenBoth(source->m_pPLCAxisData, m_pPLCAxisData, CopyPLCAxisData);
    CopyWhenBoth(source->m_pCuttingG01Info, m_pCuttingG01Info, CopyCuttingG01Info);
    CopyWhenBoth(source->m_pMeasureTapData, m_pMeasureTapData, CopyMeasureTapData);
    CopyWhenBoth(source->m_pOptionOrgData, m_pOptionOrgData, CopyOptionOrgData);
    if (m_pMeasureCommonData && source->m_pMeasureCommonData) {
      m_pMeasureCommonData->Assign(*source->m_pMeasureCommonData, 1);
    }
    // The blocks live inside the objects, which the copies above filled;
    // the version record is the project's.
    if (m_pVersionInfo && source->m_pVersionInfo) *m_pVersionInfo = *source->m_pVersionInfo;
  }
  // With bit 1 but not bit 2, the node therefore ends with the sampled text and length it had
  // before the object copies. With bit 2, the source's text is set later, after this restore, so
  // it is not overwritten.
  if (m_pMeasureCommonData) {
    m_pMeasureCommonData->SampledData = ownData;
    m_pMeasureCommonData->SampledDataLength = ownLength;
  }

  // From here through the engine chunks no flag is tested, so these members follow the source on
  // every copy.
  m_strCurveComment = source->m_strCurveComment;
  m_nAxisType = source->m_nAxisType;
  m_pTempBuffer = source->m_pTempBuffer;
  m_nCompareModel = source->m_nCompareModel;
  m_nDevelopMode = source->m_nDevelopMode;
  m_strAtsFilePath = source->m_strAtsFilePath;
  m_nSubSysInfo = source->m_nSubSysInfo;
  m_nAtsNode = source->m_nAtsNode;
  m_arrCompareKeyList = source->m_arrCompareKeyList;
  // Compare records get their own imported blocks; their sampled data points
  // into the compared nodes or the joined buffer of the source, so it is
  // not taken over and is joined again for this node when it is shown.
  for (auto it = source->m_mapCompare.constBegin(); it != source->m_mapCompare.constEnd(); ++it) {
    // The old record's blocks are freed before insert replaces the record, as nothing would point
    // to them afterwards. Its SampledData is not freed here because a compare record does not own
    // it. Records under keys the source lacks stay.
    if (m_mapCompare.contains(it.key())) {
      _stCompareNodeData& old = m_mapCompare[it.key()];
      FreeNodeBlock(old.SourceData);
      ReleaseImportData(old.ImportValues, old.ImportedNodes);
    }
    m_mapCompare.insert(it.key(), OwnCopy(it.value(), false));
  }
  m_nUserSelectCurveType = source->m_nUserSelectCurveType;
  // The source's engine chunks replace this node's: appending would store
  // the engine file twice.
  ReleaseATSData();
  for (const char* chunk : source->m_arrAtsChunkList) {
    // Chunks are measured as zero-terminated text, and null or empty ones are skipped, so this
    // list can be shorter than the source's.
    if (chunk && chunk[0] != 0) m_arrAtsChunkList.append(CopyBlock(chunk, static_cast<std::int64_t>(std::strlen(chunk))));
  }

  if (has(2)) {
    m_TimeCurveSettings = source->m_TimeCurveSettings;
    m_RandomTrackCurveSettings = source->m_RandomTrackCurveSettings;
    m_RandomErrorCurveSettings = source->m_RandomErrorCurveSettings;
    m_TorqueCurveSettings = source->m_TorqueCurveSettings;
    m_TorqueSettingData = source->m_TorqueSettingData;
    // These two values sit in the measured object but belong to the curve settings, so they are
    // copied even when bit 1 is off.
    if (m_pMeasureCircleData && source->m_pMeasureCircleData) {
      m_pMeasureCircleData->CurveArcRadius = source->m_pMeasureCircleData->CurveArcRadius;
      m_pMeasureCircleData->CurveSpeed = source->m_pMeasureCircleData->CurveSpeed;
    }
  }
  if (has(4)) {
    m_pOpenDataMap = source->m_pOpenDataMap;
    if (m_pDataChangePtr && source->m_pDataChangePtr) *m_pDataChangePtr = *source->m_pDataChangePtr;
    m_pProjectFileOperateObject = source->m_pProjectFileOperateObject;
    // Statuses are merged, not replaced: an id the source does not hold keeps this node's value.
    for (auto it = source->m_mapDataStatus.constBegin(); it != source->m_mapDataStatus.constEnd(); ++it) {
      m_mapDataStatus.insert(it.key(), it.value());
    }
    m_nCreatType = source->m_nCreatType;
  }
  if (has(2)) {
    m_GraphicOperation = source->m_GraphicOperation;
    m_CurveScaleSetting = source->m_CurveScaleSetting;
    m_RandomTrackCoorSetting = source->m_RandomTrackCoorSetting;
    m_RandomErrorCoorSetting = source->m_RandomErrorCoorSetting;
    const _stMeasurementCommonData* from = source->m_pMeasureCommonData.get();
    // If the source has no sampled text, the node keeps its own instead of being emptied.
    if (m_pMeasureCommonData && from && from->SampledData) SetSampledData(from->SampledData, from->SampledDataLength);
    m_pDirveMotorData = source->m_pDirveMotorData;
  }
  if (has(8)) {
    // The key list is replaced as a whole while the map below is only merged, so the map can hold
    // records that the list no longer names.
    m_arrImportKeyList = source->m_arrImportKeyList;
    for (auto it = source->m_mapImport.constBegin(); it != source->m_mapImport.constEnd(); ++it) {
      if (m_mapImport.contains(it.key())) {
        // Only the replaced record's block; the other records stay.
        _stCompareNodeData& old = m_mapImport[it.key()];
        FreeNodeBlock(old.SampledData);
        FreeNodeBlock(old.SourceData);
        ReleaseImportData(old.ImportValues, old.ImportedNodes);
      }
      m_mapImport.insert(it.key(), OwnCopy(it.value(), true));
    }
  }
  // A missing or empty source text leaves this node's text in place. The setter is given a fresh
  // block, not the source's pointer.
  if (source->m_pNCSAMPSrcData && source->m_pNCSAMPSrcData[0] != 0) {
    SetNCSAMPSrcData(CopyBlock(source->m_pNCSAMPSrcData, static_cast<std::int64_t>(std::strlen(source->m_pNCSAMPSrcData))));
  }
}

// ---- Save statuses --------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::InitSaveDataStatus() {
  for (int id : kAllStatusIds) m_mapDataStatus.insert(id, 2);
}

// An unregistered id gives -1, which differs from the 0 of a saved value, so SaveNodeInfo does not
// mistake it for saved.
int CKYR2ViewOneTimeAdjustData::GetDataStatus(int id) const { return m_mapDataStatus.value(id, -1); }

// Mode 1 asks about the comment and mode 0 about the curve settings; the other ids are not
// considered, and another mode gives 0.
int CKYR2ViewOneTimeAdjustData::IsSaveDataChanged(int mode) const {
  for (auto it = m_mapDataStatus.constBegin(); it != m_mapDataStatus.constEnd(); ++it) {
    if (mode == 1 && it.key() == kStatusComment && it.value() != 0) return 1;
    if (mode == 0 && it.key() == kStatusCurveSettings && (it.value() == 1 || it.value() == 3)) return 1;
  }
  return 0;
}

QString CKYR2ViewOneTimeAdjustData::GetNodeNameByStatusID(int id) {
  for (const StatusStreamName& row : StatusStreamNameTable) {
    if (row.id == -1) break;
    if (row.id == id) return QString::fromUtf16(row.name);
  }
  return {};
}

// Walks down from a null parent, one GetChild call per segment, and gives up at the first name not
// found.
_Node* CKYR2ViewOneTimeAdjustData::GetNodePoint(const QString& path) {
  if (path.isEmpty() || !m_pProjectFileOperateObject) return nullptr;
  QStringList segments = path.split(u'\\');
  // A path with a closing backslash, such as A\B\, splits into A, B and an empty segment; the
  // empty one is dropped so that B is the result.
  if (segments.size() > 1 && segments.last().isEmpty()) segments.removeLast();
  _Node* node = nullptr;
  for (const QString& segment : segments) {
    node = m_pProjectFileOperateObject->GetChild(segment, node);
    if (!node) return nullptr;
  }
  return node;
}

// Returns 1 when the value is stored or needs no saving, and 0 on failure. Path and name are
// checked before the status, so a wrong path gives 0 even for a value already saved.
int CKYR2ViewOneTimeAdjustData::SaveNodeInfo(const QString& path, int id, const QString& value) {
  if (!m_pProjectFileOperateObject) return 0;
  _Node* storage = GetNodePoint(path);
  if (!storage) return 0;
  const QString name = GetNodeNameByStatusID(id);
  if (name.isEmpty()) return 0;
  if (GetDataStatus(id) == 0) return 1;
  if (!SaveDataToDisk(name, storage, value)) return 0;
  // SetDataCommit reports success as 0. The status is cleared only after it, so a failed write or
  // commit leaves the value marked for another try.
  if (m_pProjectFileOperateObject->SetDataCommit() != 0) return 0;
  SetDataStatus(id, 0, 1);
  return 1;
}

void CKYR2ViewOneTimeAdjustData::UpdataAjustTime() {
  QString time = GetCurrentTimeText();
  time.remove(u'-');
  time.remove(u' ');
  time.remove(u':');
  m_strAdjustTime = time;
}

int CKYR2ViewOneTimeAdjustData::GetShowNodeID() const {
  return platform::wtoi(reinterpret_cast<const char16_t*>(m_strNodeSerialNumber.utf16()));
}

int CKYR2ViewOneTimeAdjustData::GetChannelSettingCount() const {
  return m_pMeasureCommonData ? static_cast<int>(m_pMeasureCommonData->ChannelSettings.size()) : 0;
}

// ---- Units -------------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::SetUnitSettingInfo(const _stUnitInfo& units) {
  if (!m_pMeasureCommonData) return;
  m_pMeasureCommonData->UnitInput = units.InputUnit;
  m_pMeasureCommonData->UnitDisplay = units.DisplayUnit;
}

// With a node given and compare records present, only the matching record is used. If none
// matches, units is left untouched and this node's own units are not used instead, so the caller
// should preset it. Without compare records the node argument is ignored.
void CKYR2ViewOneTimeAdjustData::GetUnitSettingInfo(_stUnitInfo& units, const _stNodeMsg* node) const {
  if (node && !m_mapCompare.isEmpty()) {
    const int key = ChangeNodeInfoToKey(*node);
    auto it = m_mapCompare.constFind(key);
    if (it != m_mapCompare.constEnd()) {
      units.InputUnit = it->UnitInput;
      units.DisplayUnit = it->UnitDisplay;
    }
    return;
  }
  if (!m_pMeasureCommonData) return;
  units.InputUnit = m_pMeasureCommonData->UnitInput;
  units.DisplayUnit = m_pMeasureCommonData->UnitDisplay;
}

// The index is a position in m_arrCompareKeyList, not a map key. With -1 or an empty list the
// node's own units are returned; an index out of range or a key without a record leaves units
// untouched.
void CKYR2ViewOneTimeAdjustData::GetUnitSettingInfo(_stUnitInfo& units, int index) const {
  if (index == -1 || m_arrCompareKeyList.isEmpty()) {
    GetUnitSettingInfo(units, nullptr);
    return;
  }
  if (index < 0 || index >= m_arrCompareKeyList.size()) return;
  auto it = m_mapCompare.constFind(m_arrCompareKeyList[index]);
  if (it == m_mapCompare.constEnd()) return;
  units.InputUnit = it->UnitInput;
  units.DisplayUnit = it->UnitDisplay;
}

namespace {

// The fourth line of a sampled-data text, trimmed; empty with fewer than
// four line ends.
QString UnitLineOf(const char* data, int length) {
  if (!data || length <= 0) return {};
  // The text ends at its zero byte or at the given length, whichever comes first, so a block
  // without a zero byte is not read past its length.
  const QByteArray text(data, static_cast<qsizetype>(strnlen(data, static_cast<std::size_t>(length))));
  qsizetype start = 0;
  for (int line = 0; line < 3; ++line) {
    const qsizetype end = text.indexOf('\n', start);
    if (end < 0) return {};
    start = end + 1;
  }
  const qsizetype end = text.indexOf('\n', start);
  if (end < 0) return {};
  // For "1\n2\n3\nmm,inch\n" start moves to 2, 4 and 6, the next line end is at 13, and the seven
  // characters between give "mm,inch". Trimming also removes a carriage return before the line
  // end.
  return QString::fromUtf8(text.mid(start, end - start)).trimmed();
}

}  // namespace

QString CKYR2ViewOneTimeAdjustData::GetUnitLineData() const {
  if (!m_pMeasureCommonData) return {};
  return UnitLineOf(m_pMeasureCommonData->SampledData, m_pMeasureCommonData->SampledDataLength);
}

QString CKYR2ViewOneTimeAdjustData::GetUnitLineFromImport(int importKey) const {
  // The key list decides which imports count; a record left in the map without a listed key is
  // ignored.
  if (!m_arrImportKeyList.contains(importKey)) return {};
  auto it = m_mapImport.constFind(importKey);
  if (it == m_mapImport.constEnd()) return {};
  return UnitLineOf(it->SampledData, it->SampledDataLength);
}

// One label of unit system 1 is enough to make the whole node inch; an absent unit line or no such
// label gives 0, metric. Input and display units start out equal.
void CKYR2ViewOneTimeAdjustData::InitNodeUnitInfo() {
  QStringList items;
  SplitString(GetUnitLineData(), QStringLiteral(","), items);
  int unit = 0;
  for (const QString& item : items) {
    if (GetUnitSystemOfLabel(u'[' + item.trimmed() + u']') == 1) {
      unit = 1;
      break;
    }
  }
  if (m_pMeasureCommonData) SetUnitSettingInfo(_stUnitInfo{unit, unit});
}

// The channel's own SampleUnit wins and is returned without added brackets. Otherwise the channel
// number counts through the node's unit fields and then those of each import in list order: with
// "mm,deg" and one import line "inch", channel 2 gives "[inch]".
QString CKYR2ViewOneTimeAdjustData::GetChannelUnit(int channel) const {
  if (channel < 0) return {};
  if (m_pMeasureCommonData && channel < m_pMeasureCommonData->ChannelSettings.size()) {
    const QString unit = m_pMeasureCommonData->ChannelSettings[channel].SampleUnit.trimmed();
    if (!unit.isEmpty()) return unit;
  }
  QString joined = GetUnitLineData();
  // The comma is added even if a line is empty, so an empty line still takes up one channel
  // position.
  for (int key : m_arrImportKeyList) joined += u',' + GetUnitLineFromImport(key);
  const QStringList items = joined.split(u',');
  if (channel >= items.size()) return {};
  return u'[' + items[channel].trimmed() + u']';
}

// Only channels with Check equal to 1 count, so an inch unit on another channel does not make the
// node imperial.
int CKYR2ViewOneTimeAdjustData::IsUsedImperial() const {
  if (!m_pMeasureCommonData) return 0;
  for (const _stChannelSetting& channel : m_pMeasureCommonData->ChannelSettings) {
    if (channel.Check == 1 && channel.SampleUnit.contains(QLatin1String("inch"), Qt::CaseInsensitive)) return 1;
  }
  return 0;
}

// Compares the node's input unit with the program's current display unit, not with the node's
// stored UnitDisplay. A display unit of -1 matches neither case and gives 1.0.
double CKYR2ViewOneTimeAdjustData::GetUnitChangeCoefficient_NodeInputToCurDisplay() const {
  if (!m_pMeasureCommonData) return 1.0;
  const _stUnitInfo program = datamng::RequestUnitInfo();
  const int input = m_pMeasureCommonData->UnitInput;
  if (input == 0 && program.DisplayUnit == 1) return kToInch;
  if (input == 1 && program.DisplayUnit == 0) return kToMetric;
  return 1.0;
}

void CKYR2ViewOneTimeAdjustData::CompatibilityScale(QString& text, double factor) {
  // Returning early keeps the text exactly as typed, since the path below rewrites it with six
  // decimals: "50.000" times the inch factor becomes "1.968504".
  if (CountsAsOne(factor)) return;
  const double value = platform::wtof(reinterpret_cast<const char16_t*>(text.utf16()));
  text = QString::fromStdString(platform::FormatC("%.6f", value * factor));
  NormalizeZeroText(text);
}

void CKYR2ViewOneTimeAdjustData::ChangePitchInputToDisplay(QString& text) const {
  CompatibilityScale(text, GetUnitChangeCoefficient_NodeInputToCurDisplay());
}

void CKYR2ViewOneTimeAdjustData::ChangeCurveSettingToDisplayUnit(double factor) {
  for (_stSingleCurveSetting& curve : m_TimeCurveSettings.Curves) {
    if ((curve.DealType == 18957 || curve.DealType == 18990) && !CountsAsOne(factor)) {
      CompatibilityScale(curve.Scale, factor);
    }
    // The first channel with a known unit decides for the curve. The break keeps BasePointY from
    // being multiplied again for a second or third channel.
    for (int channel : {curve.ChannelNo1, curve.ChannelNo2, curve.ChannelNo3}) {
      if (channel == -1) continue;
      if (GetUnitSystemOfLabel(GetChannelUnit(channel)) != -1) {
        curve.BasePointY *= factor;
        break;
      }
    }
  }
  constexpr double kLow = 0.001;
  constexpr double kHigh = 999999.999;
  for (_stSingleCurveSetting& curve : m_RandomTrackCurveSettings.Curves) {
    // Xdiv is held at 0.001 or more, so it cannot shrink to zero: 0.01 converted to inch would be
    // about 0.00039 and becomes 0.001. The centre coordinates may be negative, so their range is
    // symmetric.
    curve.Xdiv = Clamp(curve.Xdiv * factor, kLow, kHigh);
    curve.XcenterCoordinate = Clamp(curve.XcenterCoordinate * factor, -kHigh, kHigh);
    curve.YcenterCoordinate = Clamp(curve.YcenterCoordinate * factor, -kHigh, kHigh);
  }
  for (_stSingleCurveSetting& curve : m_RandomErrorCurveSettings.Curves) {
    curve.Xdiv = Clamp(curve.Xdiv * factor, kLow, kHigh);
  }
}

void CKYR2ViewOneTimeAdjustData::AdjustCurveSettingUnitData() {
  const _stUnitInfo program = datamng::RequestUnitInfo();
  if (program.DisplayUnit == -1 && program.InputUnit == -1) return;  // no main window to ask
  if (!m_pMeasureCommonData) return;
  // The factor needs the old UnitDisplay, so the new one is stored only afterwards. Going from 0
  // to 1 applies the inch factor once; a repeated call sees 1 and 1 and gets 1.0.
  ChangeCurveSettingToDisplayUnit(UnitFactor(m_pMeasureCommonData->UnitDisplay, program.DisplayUnit));
  m_pMeasureCommonData->UnitDisplay = program.DisplayUnit;
}

int CKYR2ViewOneTimeAdjustData::SaveUnitInfo(_Node* nodeStorage) {
  if (!m_pMeasureCommonData || !nodeStorage || !m_pProjectFileOperateObject) return 0;
  const QString name = QStringLiteral("MeasureCommonData");
  _Node* common = m_pProjectFileOperateObject->GetChild(name, nodeStorage);
  // A missing child is created on first save. CreateChild reports success as 0, and the pointer is
  // checked as well before it is used.
  if (!common && (m_pProjectFileOperateObject->CreateChild(name, 1, nodeStorage, &common) != 0 || !common)) return 0;
  QStringList items;
  AddDataToArray(QStringLiteral("UnitInput"), m_pMeasureCommonData->UnitInput, items);
  AddDataToArray(QStringLiteral("UnitDisplay"), m_pMeasureCommonData->UnitDisplay, items);
  return SaveAdjustedInfo(items, common);
}

QString CKYR2ViewOneTimeAdjustData::GetDefaultScale(int curveTypeId) {
  struct Row {
    int id;
    const char* metric;
    const char* imperial;
  };
  // The imperial texts are defaults of their own, not conversions: 50.000 metric would be about
  // 1.969 inch, while the table gives 2.000. The -1 row ends the search, and an id not listed
  // gives an empty text.
  constexpr Row DefaultScaleTable[] = {{18990, "50.000", "2.000"}, {18957, "1", "0.05"}, {-1, "", ""}};
  for (const Row& row : DefaultScaleTable) {
    if (row.id == -1) break;
    if (row.id != curveTypeId) continue;
    const int display = datamng::RequestUnitInfo().DisplayUnit;
    // Without a main window the display unit counts as metric.
    return QString::fromLatin1(display == 0 || platform::MainWindow() == 0 ? row.metric : row.imperial);
  }
  return {};
}

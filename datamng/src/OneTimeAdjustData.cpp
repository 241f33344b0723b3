// The data node's identity, naming, type tables, adjustment object, release
// and copy of settings.

#include "KYR2ViewOneTimeAdjustData.h"

#include "AdjustParamKey.h"
#include "TextValueUtils.h"

#include <atomic>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Row of a table that is searched from the top; a nodeType of -1 marks its end.
struct TypeValue {
  int nodeType;
  int value;
};

// Function kind of each node type; ended by -1.
constexpr TypeValue kNodeFuncTypes[] = {
    {101, 5}, {102, 5}, {103, 3}, {104, 3}, {106, 4}, {107, 4}, {108, 4}, {109, 4},  {110, 4},  {111, 4},
    {112, 4}, {113, 4}, {114, 4}, {115, 4}, {116, 4}, {117, 6}, {118, 7}, {119, 9}, {120, 10}, {121, 11},
    {-1, -1},
};

// The ids a new node enters as new, in this order.
constexpr int kInitialStatusIds[] = {
    kStatusCurveSettings, kStatusSampledData, kStatusSampleSettings, kStatusTestProgram, kStatusAdjustParams,
    kStatusIdentity,      kStatusComment,     kStatusEngineData,     kStatusImportData,
};

// Largest raw block a node allocates: the NC's sampling buffer is 5 MiB and
// the sampled text of a full buffer stays far below this, so a stored length
// beyond it is damage (and would cost a long decode of garbage).
constexpr std::int64_t kMaxNodeBlock = std::int64_t{64} << 20;

// System 1 with axis X gives "$1-X".
QString SystemAxis(int system, const QString& axis) { return QStringLiteral("$%1-%2").arg(system).arg(axis); }

}  // namespace

// Returns a zero-filled block one byte longer than size, so text copied into the first size bytes
// ends with a zero. Size 0 therefore gives a real one-byte block, and null means a refused size or
// no memory.
char* CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(std::int64_t size) {
  if (size < 0 || size > kMaxNodeBlock) return nullptr;
  // The records hold these blocks as raw pointers; FreeNodeBlock is their only release.
  return new (std::nothrow) char[static_cast<std::size_t>(size) + 1]();
}

void CKYR2ViewOneTimeAdjustData::FreeNodeBlock(char* block) { delete[] block; }

// Reads a whole stream into a fresh block, which the caller owns and must release with
// FreeNodeBlock. A missing stream, a refused size or a failed read gives null, with length set to
// 0.
char* CKYR2ViewOneTimeAdjustData::ReadNodeBlock(CKYR2VIEWStgDataFile& file, _Node* stream, std::uint32_t& length) {
  length = 0;
  if (!stream) return nullptr;
  const std::uint32_t size = file.GetContentLength(stream);
  // The 32-bit size widens to int64 here, so a damaged length such as 0xFFFFFFFF stays positive
  // and is refused as larger than 67108864. After this check size + 1 cannot overflow.
  char* block = AllocateNodeBlock(size);
  if (!block) return nullptr;
  if (file.Read(stream, reinterpret_cast<std::uint8_t*>(block), size + 1, &length) != 0) {
    FreeNodeBlock(block);
    length = 0;
    return nullptr;
  }
  return block;
}

CKYR2ViewOneTimeAdjustData::CKYR2ViewOneTimeAdjustData(_stNcSysInfo* ncSysInfo) : m_pNcSysInfo(ncSysInfo) {
  for (int id : kInitialStatusIds) m_mapDataStatus.insert(id, 2);
}

CKYR2ViewOneTimeAdjustData::~CKYR2ViewOneTimeAdjustData() { ReleaseAdjustDataObject(); }

// Takes ownership of data, which must come from AllocateNodeBlock because it is later released
// with delete[]. Passing the block already held does nothing; without that check it would be freed
// and then kept.
void CKYR2ViewOneTimeAdjustData::SetNCSAMPSrcData(char* data) {
  if (data == m_pNCSAMPSrcData) return;
  FreeNodeBlock(m_pNCSAMPSrcData);
  m_pNCSAMPSrcData = data;
}

namespace {
// One counter for all nodes. It grows when SetDataID really changes an id, so two equal readings
// mean that no id was changed through that method in between.
std::atomic<std::uint64_t> g_dataIdChanges{0};
}  // namespace

std::uint64_t CKYR2ViewOneTimeAdjustData::DataIdChanges() { return g_dataIdChanges.load(); }

void CKYR2ViewOneTimeAdjustData::SetDataID(int id) {
  if (id != m_nDataID) ++g_dataIdChanges;
  m_nDataID = id;
}

// Splits a display name into axis name, serial number and time. "X_Y_12(26-12-17 04:05:06)" gives
// the axis name "X_Y", the serial number "12" and the time "261217040506".
void CKYR2ViewOneTimeAdjustData::SetAdjustBasicInfo(int dataId, const QString& displayName) {
  SetDataID(dataId);
  QString rest = displayName;
  // The last parenthesis starts the time, so an axis name may hold parentheses of its own. The
  // last underscore is used below for the same reason: earlier ones belong to the axis name.
  const qsizetype open = rest.lastIndexOf(u'(');
  if (open >= 0) {
    QString head = rest.left(open);
    head.remove(u' ');
    const qsizetype underscore = head.lastIndexOf(u'_');
    if (underscore >= 0) {
      m_strNodeSerialNumber = head.mid(underscore + 1);
      m_strAdjustAxisName = head.left(underscore);
    } else {
      m_strAdjustAxisName.clear();
    }
    rest.remove(0, open + 1);
  }
  const qsizetype close = rest.indexOf(u')');
  // Without a closing parenthesis the earlier time stays, and the removals below then find nothing
  // new to strip from a time that was set here.
  if (close >= 0) m_strAdjustTime = rest.left(close);
  m_strAdjustTime.remove(u'-');
  m_strAdjustTime.remove(u' ');
  m_strAdjustTime.remove(u':');
}

QString CKYR2ViewOneTimeAdjustData::GetNodeName(int mode) const {
  switch (m_nNodeType) {
    case kNodeCompareRandomPath:
    case kNodeCompareTime:
    case kNodeCompareCircle:
      // The compare nodes show the title of their curves (the time set).
      return m_TimeCurveSettings.CurveTitle;
    default:
      break;
  }
  // Joins the parts in the form that SetAdjustBasicInfo splits: axis "X" with serial number "12"
  // gives "X_12".
  if (mode == 1) return m_strAdjustAxisName + u'_' + m_strNodeSerialNumber;
  return m_strAdjustAxisName;
}

void CKYR2ViewOneTimeAdjustData::BuildAxisNames(const _stMeaDouAxisComInfo* header, QString& name1,
                                                QString& name2) const {
  // With no header both names keep what the caller put in them.
  if (!header) return;
  auto display = [this](int system, const QString& axis) {
    return QStringLiteral("$%1%2-%3")
        .arg(system)
        .arg(GetSubSystemSuffix(static_cast<int>(m_nSubSysInfo), system - 1))
        .arg(axis);
  };
  // A system number of -1 means that the axis name stands alone, without the "$" prefix. Otherwise
  // the shown number counts from 1, while the suffix is looked up with system - 1.
  name1 = header->SystemNo1 != -1 ? display(header->SystemNo1, header->AxisName1) : header->AxisName1;
  name2 = header->SystemNo2 != -1 ? display(header->SystemNo2, header->AxisName2) : header->AxisName2;
}

// Builds the axis text from the record that belongs to the node type. The result is empty when
// that record does not exist or the type has no case here. The hyphen argument matters just for
// kNodeSPAxisSYN.
QString CKYR2ViewOneTimeAdjustData::GetAxisName(int hyphen) const {
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
      if (!m_pMeasureCircleData) return {};
      // Both axis names follow one system prefix: system 1 with X and Y gives "$1-XY".
      return SystemAxis(m_pMeasureCircleData->Header.SystemNo1,
                        m_pMeasureCircleData->Header.AxisName1 + m_pMeasureCircleData->Header.AxisName2);
    case kNodeLMC:
      if (!m_pCircleFlatInfo) return {};
      // The plane name loses its own hyphens, on a copy, so that the one after the system number
      // is the only one added: "X-Y" in system 1 becomes "$1-XY".
      return SystemAxis(m_pCircleFlatInfo->SystemNo, QString(m_pCircleFlatInfo->FlatName).remove(u'-'));
    case kNodeFreRespond:
      return m_pFreRespondData ? SystemAxis(m_pFreRespondData->SystemNo1, m_pFreRespondData->AxisName1) : QString();
    case kNodeVGN:
      return m_pVGNAxisInfo ? SystemAxis(m_pVGNAxisInfo->SystemNo1, m_pVGNAxisInfo->AxisName1) : QString();
    case kNodeForthSpeed:
      if (!m_pForthSpeedData) return {};
      // A name that already holds a parenthesis is shown as stored; a system prefix is put only
      // before plain names.
      if (m_pForthSpeedData->AxisName1.contains(u'(')) return m_pForthSpeedData->AxisName1;
      return SystemAxis(m_pForthSpeedData->SystemNo1, m_pForthSpeedData->AxisName1);
    case kNodeALLT:
      return m_pALLTAxisInfo ? SystemAxis(m_pALLTAxisInfo->SystemNo1, m_pALLTAxisInfo->AxisName1) : QString();
    case kNodeSPMeasurePos:
      return m_pSPMeasurePosData ? m_pSPMeasurePosData->SPAxisName : QString();
    case kNodeSPMeasureSpeed:
      return m_pSPMeasureSpeedData ? m_pSPMeasureSpeedData->SPAxisName : QString();
    case kNodeSPAxisCAxis:
      return m_pSPAxisCAxisData ? m_pSPAxisCAxisData->SPAxisName : QString();
    case kNodeSPAxisSYN: {
      if (!m_pSPAxisSynInfo) return {};
      QString first;
      QString second;
      BuildAxisNames(&m_pSPAxisSynInfo->Header, first, second);
      QString name = first + u'_' + second;
      // Strips each hyphen of the joined text, so "$1-X_$1-Y" becomes "$1X_$1Y". Hyphens inside
      // the axis names go as well.
      if (hyphen == 0) name.remove(u'-');
      return name;
    }
    case kNodePLC:
      return m_pPLCAxisData ? m_pPLCAxisData->AxisName1 : QString();
    case kNodeG01:
      return m_pCuttingG01Info ? SystemAxis(m_pCuttingG01Info->SystemNo1, m_pCuttingG01Info->AxisName1) : QString();
    case kNodeMeasureTap:
      if (!m_pMeasureTapData) return {};
      // The second axis leads here and the system number belongs to the first one: axes Z and S in
      // system 1 give "S-$1Z".
      return QStringLiteral("%1-$%2%3")
          .arg(m_pMeasureTapData->AxisName2)
          .arg(m_pMeasureTapData->SystemNo1)
          .arg(m_pMeasureTapData->AxisName1);
    case kNodeOptionOrg:
      if (!m_pOptionOrgData) return {};
      return SystemAxis(m_pOptionOrgData->Header.SystemNo1,
                        m_pOptionOrgData->Header.AxisName1 + m_pOptionOrgData->Header.AxisName2);
    default:
      return {};
  }
}

// Static, so a type can be looked up without a node. A type that is not in the table gives -1.
int CKYR2ViewOneTimeAdjustData::GetNodeFuncTypeOf(int nodeType) {
  for (const TypeValue& row : kNodeFuncTypes) {
    if (row.nodeType == -1) break;
    if (row.nodeType == nodeType) return row.value;
  }
  return -1;
}

int CKYR2ViewOneTimeAdjustData::GetNodeFuncType() const { return GetNodeFuncTypeOf(m_nNodeType); }

int CKYR2ViewOneTimeAdjustData::GetParamType() const { return GetParamTypeOfNodeType(m_nNodeType); }

int CKYR2ViewOneTimeAdjustData::IsEnableResampling() const {
  // The range test relies on the numeric order of the node type constants. A new type placed
  // between kNodeForthSpeed and kNodeOptionOrg becomes resamplable without any change here.
  return m_nNodeType == kNodeMeasureCircle || (m_nNodeType >= kNodeForthSpeed && m_nNodeType <= kNodeOptionOrg) ? 1
                                                                                                                 : 0;
}

QString CKYR2ViewOneTimeAdjustData::GetKindStorageName(int nodeType) {
  // The project-level entries and the unstored kinds (114-116) have no node storage.
  if (nodeType < kNodeMeasureCircle || nodeType > kNodeOptionOrg) return {};
  if (nodeType == kNodeG01H || nodeType == kNodeG00 || nodeType == kNodeTQRUE) return {};
  for (const OpenDataMap& row : NodeKindCodeTable) {
    // The shared table ends with code -1; a type without a row falls through to the empty name.
    if (row.Code == -1) break;
    if (row.Code == nodeType) return QString::fromUtf16(row.Name);
  }
  return {};
}

// Created with nothrow: a failed creation is the result 0, as the callers expect.
template <typename Object>
int CKYR2ViewOneTimeAdjustData::CreateObject(std::unique_ptr<Object>& slot) {
  // An existing record keeps its contents. Its link to the common data is renewed in either case,
  // because the common data may have been created again since.
  if (!slot) {
    slot.reset(new (std::nothrow) Object());
    if (!slot) return 0;
  }
  slot->MeasureData = m_pMeasureCommonData.get();
  return 1;
}

// Sets the node type and makes sure that the common data and the record of that type exist. Types
// without a record also return 1. On 0 the new type is already set, and whatever was created
// before the failure stays. Records of an earlier type are not released here.
int CKYR2ViewOneTimeAdjustData::CreateAdjustDataObject(int nodeType) {
  m_nNodeType = nodeType;
  // Must come before the records, since CreateObject stores this pointer in each of them.
  if (!m_pMeasureCommonData) m_pMeasureCommonData.reset(new (std::nothrow) _stMeasurementCommonData());
  if (!m_pMeasureCommonData) return 0;
  // The circle types also need the common axis record, which merely points at the two parameter
  // blocks inside the type's own record. Those pointers hold only as long as that record lives, so
  // this runs after CreateObject.
  auto circleBlocks = [this](_stCircleAdjustedParamData* first, _stCircleAdjustedParamData* second) {
    if (!m_pCircleCommonAxisParam) m_pCircleCommonAxisParam.reset(new (std::nothrow) _stCircleCommonAxisParam());
    if (!m_pCircleCommonAxisParam) return 0;
    return SetCircleAdjustedAxisParamPoint(first, second);
  };
  switch (nodeType) {
    case kNodeMeasureCircle:
      if (!CreateObject(m_pMeasureCircleData)) return 0;
      return circleBlocks(&m_pMeasureCircleData->FirAxisParam, &m_pMeasureCircleData->SecAxisParam);
    case kNodeLMC:
      if (!CreateObject(m_pCircleFlatInfo)) return 0;
      return circleBlocks(&m_pCircleFlatInfo->FirCircleParams.Adjusted, &m_pCircleFlatInfo->SecCircleParams.Adjusted);
    case kNodeFreRespond:
      if (!CreateObject(m_pFreRespondData)) return 0;
      // Borrowed pointer to a member of the record, not a separate object. ReleaseAdjustDataObject
      // clears it along with the record, and it must never be deleted.
      m_pVGNFRSCommonParam = &m_pFreRespondData->CommonParam;
      return 1;
    case kNodeVGN:
      if (!CreateObject(m_pVGNAxisInfo)) return 0;
      m_pVGNFRSCommonParam = &m_pVGNAxisInfo->CommonParam;
      return 1;
    case kNodeForthSpeed:
      return CreateObject(m_pForthSpeedData);
    case kNodeALLT:
      return CreateObject(m_pALLTAxisInfo);
    case kNodeSPMeasurePos:
      return CreateObject(m_pSPMeasurePosData);
    case kNodeSPMeasureSpeed:
      return CreateObject(m_pSPMeasureSpeedData);
    case kNodeSPAxisCAxis:
      return CreateObject(m_pSPAxisCAxisData);
    case kNodeSPAxisSYN:
      return CreateObject(m_pSPAxisSynInfo);
    case kNodePLC:
      return CreateObject(m_pPLCAxisData);
    case kNodeG01:
      return CreateObject(m_pCuttingG01Info);
    case kNodeMeasureTap:
      return CreateObject(m_pMeasureTapData);
    case kNodeOptionOrg:
    // Both types store their data in the same kind of record.
    case kNodeCompareRandomPath:
      return CreateObject(m_pOptionOrgData);
    default:
      return 1;
  }
}

int CKYR2ViewOneTimeAdjustData::SetCircleAdjustedAxisParamPoint(_stCircleAdjustedParamData* first,
                                                                 _stCircleAdjustedParamData* second) {
  // Both blocks are required; on 0 the earlier pointers stay as they were.
  if (!m_pCircleCommonAxisParam || !first || !second) return 0;
  m_pCircleCommonAxisParam->FirAxisParam = first;
  m_pCircleCommonAxisParam->SecAxisParam = second;
  return 1;
}

// The result has no type, so the caller must cast it to the record that matches the current node
// type. The node keeps ownership, and the pointer is null when the record has not been created or
// the type has no case here.
void* CKYR2ViewOneTimeAdjustData::GetAdjustDataObject() const {
  switch (m_nNodeType) {
    case kNodeMeasureCircle: return m_pMeasureCircleData.get();
    case kNodeLMC: return m_pCircleFlatInfo.get();
    case kNodeFreRespond: return m_pFreRespondData.get();
    case kNodeVGN: return m_pVGNAxisInfo.get();
    case kNodeForthSpeed: return m_pForthSpeedData.get();
    case kNodeALLT: return m_pALLTAxisInfo.get();
    case kNodeSPMeasurePos: return m_pSPMeasurePosData.get();
    case kNodeSPMeasureSpeed: return m_pSPMeasureSpeedData.get();
    case kNodeSPAxisCAxis: return m_pSPAxisCAxisData.get();
    case kNodeSPAxisSYN: return m_pSPAxisSynInfo.get();
    case kNodePLC: return m_pPLCAxisData.get();
    case kNodeG01: return m_pCuttingG01Info.get();
    case kNodeMeasureTap: return m_pMeasureTapData.get();
    case kNodeOptionOrg: return m_pOptionOrgData.get();
    default: return nullptr;
  }
}

// Points into the type's own record, so the result is valid only while that record exists. Node
// types without time series parameters give null, as does a record not yet created.
_stTimeSeriesParam* CKYR2ViewOneTimeAdjustData::GetTimeComParamSTPvalue() const {
  switch (m_nNodeType) {
    case kNodeForthSpeed: return m_pForthSpeedData ? &m_pForthSpeedData->TimeSeriesParam : nullptr;
    case kNodeALLT: return m_pALLTAxisInfo ? &m_pALLTAxisInfo->TimeSeriesParam : nullptr;
    case kNodePLC: return m_pPLCAxisData ? &m_pPLCAxisData->TimeSeriesParam : nullptr;
    case kNodeG01: return m_pCuttingG01Info ? &m_pCuttingG01Info->TimeSeriesParam : nullptr;
    default: return nullptr;
  }
}

void CKYR2ViewOneTimeAdjustData::FreeSampledData() {
  if (!m_pMeasureCommonData) return;
  // SampledData can be the joined sampling buffer itself, which comes from realloc and is released
  // with std::free. Passing it to delete[] would mix the two allocators, so in that case only the
  // pointer is dropped here.
  if (m_pMeasureCommonData->SampledData != m_pSamplingBuffer) FreeNodeBlock(m_pMeasureCommonData->SampledData);
  m_pMeasureCommonData->SampledData = nullptr;
  m_pMeasureCommonData->SampledDataLength = 0;
}

// Stores a private copy of the bytes. A length of 0 is allowed, also with null data, and leaves a
// one-byte block that holds a zero.
int CKYR2ViewOneTimeAdjustData::SetSampledData(const char* data, int length) {
  if (!m_pMeasureCommonData || length < 0 || (length > 0 && !data)) return 0;
  char* block = AllocateNodeBlock(length);
  if (!block) return 0;
  if (length > 0) std::memcpy(block, data, static_cast<std::size_t>(length));
  // The old data goes only after the copy is made. A failed allocation therefore keeps the old
  // data, and data may even point into the block being replaced.
  FreeSampledData();
  m_pMeasureCommonData->SampledData = block;
  m_pMeasureCommonData->SampledDataLength = length;
  return 1;
}

// Frees both blocks of each entry and empties the map. The key list itself is only read and stays
// as it is.
void CKYR2ViewOneTimeAdjustData::ReleaseImportData(QList<int>& keys, QMap<int, _stCompareNodeData>& map) {
  for (int key : std::as_const(keys)) map[key];  // a key without its entry gets an empty one
  // Every entry, also one whose key fell out of the list, so that no block is lost.
  for (_stCompareNodeData& record : map) {
    FreeNodeBlock(record.SampledData);
    record.SampledData = nullptr;
    record.SampledDataLength = 0;
    FreeNodeBlock(record.SourceData);
    record.SourceData = nullptr;
  }
  map.clear();
}

void CKYR2ViewOneTimeAdjustData::ReleaseATSData() {
  // The list holds raw pointers, so clearing it alone would lose the chunks.
  for (char* chunk : std::as_const(m_arrAtsChunkList)) FreeNodeBlock(chunk);
  m_arrAtsChunkList.clear();
}

// Frees what the node owns, from the destructor or earlier. Blocks held by raw pointers go before
// the records or maps that hold them, since those do not free them. Pointers are cleared on the
// way, so a second call finds nothing left to free.
void CKYR2ViewOneTimeAdjustData::ReleaseAdjustDataObject() {
  if (m_pMeasureCommonData) {
    // Must run before the sampling buffer is freed and its pointer cleared, because it compares
    // against that pointer to tell borrowed data from owned data.
    FreeSampledData();
    FreeNodeBlock(m_pMeasureCommonData->ProgramCommand.PrgData);
    m_pMeasureCommonData->ProgramCommand.PrgData = nullptr;
    // The records reset further down still hold MeasureData pointers to this object, so their
    // destructors must not follow them.
    m_pMeasureCommonData.reset();
  }
  std::free(m_pSamplingBuffer);  // the joined buffer grows with realloc
  m_pSamplingBuffer = nullptr;
  m_nSamplingBufferSize = 0;
  m_pVGNAxisInfo.reset();
  m_pForthSpeedData.reset();
  m_pMeasureCircleData.reset();
  m_pCircleCommonAxisParam.reset();
  m_pCircleFlatInfo.reset();
  m_pMeasureTapData.reset();
  m_pPLCAxisData.reset();
  m_pSPMeasurePosData.reset();
  m_pSPMeasureSpeedData.reset();
  m_pCuttingG01Info.reset();
  m_pALLTAxisInfo.reset();
  m_pSPAxisSynInfo.reset();
  m_pFreRespondData.reset();
  m_pSPAxisCAxisData.reset();
  m_pOptionOrgData.reset();
  m_pVGNFRSCommonParam = nullptr;
  for (int key : std::as_const(m_arrCompareKeyList)) m_mapCompare[key];
  for (_stCompareNodeData& record : m_mapCompare) {
    // Each compare record carries an import map of its own, whose blocks must go before the outer
    // map is cleared.
    ReleaseImportData(record.ImportValues, record.ImportedNodes);
    FreeNodeBlock(record.SourceData);  // a compare record's own source text (its sampled data is borrowed)
    record.SourceData = nullptr;
  }
  m_mapCompare.clear();
  ReleaseATSData();
  ReleaseImportData(m_arrImportKeyList, m_mapImport);
  FreeNodeBlock(m_pNCSAMPSrcData);
  m_pNCSAMPSrcData = nullptr;
}

// Fills in the defaults for one axis and appends three checked channels, numbered 0 to 2. They are
// appended, not replaced, so the channel list should be empty beforehand: only then do the curve
// types below land on the channels added here.
void CKYR2ViewOneTimeAdjustData::SetAdjustCommonDefaultSettings(int systemNo, const QString& axisName) {
  if (!m_pMeasureCommonData) return;
  _stMeasurementCommonData& common = *m_pMeasureCommonData;
  common.UseNCPrg = 0;
  common.SampCond = 0;
  common.ModeType = 0;
  common.PLCDevice = QStringLiteral("XC12");
  common.Common = QStringLiteral("500");
  for (int channel = 0; channel < 3; ++channel) {
    _stChannelSetting setting;
    setting.Check = 1;
    setting.SysNo = systemNo;
    setting.AxisName = axisName;
    setting.NCChannelNo = channel;
    common.ChannelSettings.append(setting);
  }
  // The curve types go to the first three channels of the list, as the
  // default channels of one axis always stand first.
  constexpr int kCurveTypes[] = {13494, 13497, 13488};
  for (int i = 0; i < 3 && i < common.ChannelSettings.size(); ++i) common.ChannelSettings[i].CuverType = kCurveTypes[i];
}

// Returns the node's own settings object for editing in place. CURVE_RANDOM_TRACK and CURVE_CIRCLE
// share one object, so a change made for one shows in the other. An unknown type gives null.
_stAllChCurveSettings* CKYR2ViewOneTimeAdjustData::GetCurveSettings(int curveType) {
  switch (curveType) {
    case CURVE_TIME: return &m_TimeCurveSettings;
    case CURVE_RANDOM_TRACK:
    case CURVE_CIRCLE: return &m_RandomTrackCurveSettings;
    case CURVE_RANDOM_ERROR: return &m_RandomErrorCurveSettings;
    case CURVE_TORQUE: return &m_TorqueCurveSettings;
    default: return nullptr;
  }
}

_stCurveRandomCoorSetting& CKYR2ViewOneTimeAdjustData::GetRandomCoorSetting(int curveType) {
  // There is no failure result: a curve type other than CURVE_RANDOM_ERROR gets the track setting.
  return curveType == CURVE_RANDOM_ERROR ? m_RandomErrorCoorSetting : m_RandomTrackCoorSetting;
}

void CKYR2ViewOneTimeAdjustData::SetCurveComment(const QString& text) {
  // The comparison has to come before the assignment, so that setting the same text again does not
  // mark the comment as changed.
  if (text != m_strCurveComment) SetDataStatus(kStatusComment, 1, 0);
  m_strCurveComment = text;
}

int CKYR2ViewOneTimeAdjustData::IsHasCurveSettings() const {
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeLMC:
    case kNodeMeasureTap:
    case kNodeOptionOrg:
      return 1;
    default:
      // Another range test on the numeric order of the constants; types outside the range need a
      // case above.
      return m_nNodeType >= kNodeForthSpeed && m_nNodeType <= kNodeG00 ? 1 : 0;
  }
}

// Repairs curves whose scaling rates are zero, negative or too small to use. One bad rate resets
// the whole view of that curve: XRate 0 with YRate 2 gives 1 and 1, with both offsets back to 0.
// Good curves are left alone.
void CKYR2ViewOneTimeAdjustData::VerifyData(_stAllChCurveSettings* settings) {
  if (!settings || settings->Curves.isEmpty()) return;
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  bool changed = false;
  for (_stSingleCurveSetting& curve : settings->Curves) {
    if (curve.XRate < kEpsilon || curve.YRate < kEpsilon) {
      curve.XRate = 1.0;
      curve.YRate = 1.0;
      curve.XOffRate = 0.0;
      curve.YOffRate = 0.0;
      changed = true;
    }
  }
  // The selected area belongs to all curves together, so a single repaired curve is enough to
  // clear it.
  if (changed) {
    settings->AreaSelStart = 0.0;
    settings->AreaSelEnd = 0.0;
  }
}

// Takes over settings from another node while this node keeps its sampled data. The type of this
// node, not that of the source, decides which record is copied. Data id, names and time are not
// assigned here.
void CKYR2ViewOneTimeAdjustData::Copy(const CKYR2ViewOneTimeAdjustData* source) {
  if (!source) return;
  if (m_pMeasureCommonData && source->m_pMeasureCommonData) {
    // Mode 1: the sampled data stays this node's own (none is taken over).
    char* own = m_pMeasureCommonData->SampledData;
    const int ownLength = m_pMeasureCommonData->SampledDataLength;
    // Mode 1 leaves the sampled pointer null, so it is saved before and put back after; otherwise
    // this node's block would be lost without being freed.
    m_pMeasureCommonData->Assign(*source->m_pMeasureCommonData, 1);
    m_pMeasureCommonData->SampledData = own;
    m_pMeasureCommonData->SampledDataLength = ownLength;
  }
  m_TimeCurveSettings = source->m_TimeCurveSettings;
  m_RandomTrackCurveSettings = source->m_RandomTrackCurveSettings;
  m_RandomErrorCurveSettings = source->m_RandomErrorCurveSettings;
  m_TorqueCurveSettings = source->m_TorqueCurveSettings;
  m_RandomTrackCoorSetting = source->m_RandomTrackCoorSetting;
  m_RandomErrorCoorSetting = source->m_RandomErrorCoorSetting;
  // The object copies assign the common data in the sharing mode; keep this
  // node's sampled data out of it.
  char* own = m_pMeasureCommonData ? m_pMeasureCommonData->SampledData : nullptr;
  const int ownLength = m_pMeasureCommonData ? m_pMeasureCommonData->SampledDataLength : 0;
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
      CopyWhenBoth(source->m_pMeasureCircleData, m_pMeasureCircleData, CopyMeasureCircleData);
      m_RandomTrackCurveSettings = source->m_RandomTrackCurveSettings;
      break;
    case kNodeLMC: CopyWhenBoth(source->m_pCircleFlatInfo, m_pCircleFlatInfo, CopyCircleFlatInfo); break;
    // The frequency-response object is copied like every other kind's.
    case kNodeFreRespond: CopyWhenBoth(source->m_pFreRespondData, m_pFreRespondData, CopyFreRespondData); break;
    case kNodeVGN: CopyWhenBoth(source->m_pVGNAxisInfo, m_pVGNAxisInfo, CopyVGNAxisInfo); break;
    case kNodeForthSpeed: CopyWhenBoth(source->m_pForthSpeedData, m_pForthSpeedData, CopyForthSpeedData); break;
    case kNodeALLT: CopyWhenBoth(source->m_pALLTAxisInfo, m_pALLTAxisInfo, CopyALLTAxisInfo); break;
    case kNodeSPMeasurePos: CopyWhenBoth(source->m_pSPMeasurePosData, m_pSPMeasurePosData, CopySPMeasurePosData); break;
    case kNodeSPMeasureSpeed:
      CopyWhenBoth(source->m_pSPMeasureSpeedData, m_pSPMeasureSpeedData, CopySPMeasureSpeedData);
      break;
    case kNodeSPAxisCAxis: CopyWhenBoth(source->m_pSPAxisCAxisData, m_pSPAxisCAxisData, CopySPAxisCAxisData); break;
    case kNodeSPAxisSYN: CopyWhenBoth(source->m_pSPAxisSynInfo, m_pSPAxisSynInfo, CopySPAxisSynInfo); break;
    case kNodePLC: CopyWhenBoth(source->m_pPLCAxisData, m_pPLCAxisData, CopyPLCAxisData); break;
    case kNodeG01: CopyWhenBoth(source->m_pCuttingG01Info, m_pCuttingG01Info, CopyCuttingG01Info); break;
    case kNodeMeasureTap: CopyWhenBoth(source->m_pMeasureTapData, m_pMeasureTapData, CopyMeasureTapData); break;
    case kNodeOptionOrg:
      CopyWhenBoth(source->m_pOptionOrgData, m_pOptionOrgData, CopyOptionOrgData);
      m_RandomTrackCurveSettings = source->m_RandomTrackCurveSettings;
      m_RandomErrorCurveSettings = source->m_RandomErrorCurveSettings;
      break;
    default: break;
  }
  if (m_pMeasureCommonData) {
    // Without this step both nodes could hold the same block after a sharing copy, and each would
    // free it on release.
    m_pMeasureCommonData->SampledData = own;
    m_pMeasureCommonData->SampledDataLength = ownLength;
  }
}

// Copies the pitch of the tap record into the Scale of the time curves with deal type 18957. It is
// a plain copy, so it has to be repeated after the pitch or the curve list changes. Without a tap
// record the scales stay as they are.
void CKYR2ViewOneTimeAdjustData::UpdatePitchAndRedir() {
  for (_stSingleCurveSetting& curve : m_TimeCurveSettings.Curves) {
    if (curve.DealType == 18957 && m_pMeasureTapData) curve.Scale = m_pMeasureTapData->CurvePitch;
  }
}

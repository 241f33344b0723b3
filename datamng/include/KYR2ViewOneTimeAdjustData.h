#pragma once
// CKYR2ViewOneTimeAdjustData: the data node, one measurement or adjustment
// run of a project. It owns its adjustment object (one per node type), its
// common measurement record with the sampling channels and sampled data, its
// four curve-setting sets, its compare and import data and the bookkeeping
// of what is saved (the data-status map). The project creates, owns and
// deletes its nodes; every other part reaches a node through the project.
//
// Storage: a node lives in its project file under the kind storage of its
// type (NodeKindCodeTable) and a node storage named by its adjust time;
// every value is a text stream of UTF-8 and one zero byte. A save writes
// only the parts whose data status is not 0 (saved).
//
// Results are 1 for success and 0 for failure; nothing throws. A node is
// used from one thread at a time; the read buffer it borrows is shared by
// every node of every project, so one read at a time.

#include "AdjustRecords.h"
#include "CompareRecords.h"
#include "CurveRecords.h"
#include "KindParamBlocks.h"
#include "EngineGraphInfo.h"
#include "KYR2VIEWStgDataFile.h"
#include "MeasureRecords.h"
#include "NcSysRecords.h"
#include "NodeKindTables.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

struct _stDirveMotorData;

// Node types and the project-level codes of the kind table.
enum NodeTypeCode : int {
  kNodeMeasureCircle = 101,
  kNodeLMC = 102,
  kNodeFreRespond = 103,
  kNodeVGN = 104,
  kNodeForthSpeed = 106,
  kNodeALLT = 107,
  kNodeSPMeasurePos = 108,
  kNodeSPMeasureSpeed = 109,
  kNodeSPAxisCAxis = 110,
  kNodeSPAxisSYN = 111,
  kNodePLC = 112,
  kNodeG01 = 113,
  kNodeG01H = 114,
  kNodeG00 = 115,
  kNodeTQRUE = 116,
  kNodeMeasureTap = 117,
  kNodeOptionOrg = 118,
  kNodeCompareRandomPath = 119,
  kNodeCompareTime = 120,
  kNodeCompareCircle = 121,
};

// Function kinds: the grouping of the project tree.
enum NodeFunctionKind : int {
  NODEKIND_NC_BASIC_INFO = 1,
  NODEKIND_ALL_PRM = 2,
  NODEKIND_FREQUENCY_RESPONSE = 3,
  NODEKIND_TIME = 4,
  NODEKIND_CIRCLE = 5,
  NODEKIND_TAP = 6,
  NODEKIND_RANDOM_PATH = 7,
  NODEKIND_COMPARE_RANDOM_PATH = 9,
  NODEKIND_COMPARE_TIME = 10,
  NODEKIND_COMPARE_CIRCLE = 11,
};

// Curve types: which curve-setting set a curve member works on.
enum CURVETYPE : int { CURVE_TIME = 0, CURVE_RANDOM_TRACK = 1, CURVE_RANDOM_ERROR = 2, CURVE_CIRCLE = 3, CURVE_TORQUE = 5 };

// Creation state: 2 once the node's open read its stored common information.
enum CREAT_TYPE : int { CREAT_NEW = 0, CREAT_OPENED = 2 };

// Data-status ids of a node's stored parts; statuses 2 new, 1 changed, 0 saved.
inline constexpr int kStatusCurveSettings = 0x10000001;
inline constexpr int kStatusSampledData = 0x10000002;
inline constexpr int kStatusSampleSettings = 0x10000003;
inline constexpr int kStatusTestProgram = 0x10000004;
inline constexpr int kStatusAdjustParams = 0x10000005;
inline constexpr int kStatusIdentity = 0x10000006;
inline constexpr int kStatusComment = 0x10000007;
inline constexpr int kStatusImportData = 0x10000011;
inline constexpr int kStatusEngineData = 0x10000100;
inline constexpr int kStatusNcSampSource = 0x10001011;

// Value kinds: what a key lookup's field is and how SetData fills it.
enum NodeValueKind : int {
  kValueInt = 0,
  kValueText = 1,
  kValueFlag = 2,
  kValueDouble = 3,
  kValueAxisRecord = 4,
  kValueChannel = 5,
  kValueCurveSettingSet = 6,
  kValueFlagArray = 7,
  kValueColour = 8,
  kValueParamBlock = 12,
  kValueSubRecord = 13,
  kValueCurveScale = 14,
  kValueChar = 16,
  kValueTorqueSetting = 17,
};

// Limits on what a stored file may make the reader allocate: channel
// streams are numbered up to the most channels a measurement samples.
inline constexpr int kMaxStoredChannels = 32;

// The coordinate setting of the random track or random error curves.
struct _stCurveRandomCoorSetting {
  int Mode = 1;
  double Values[4] = {0.0, 0.0, 0.0, 0.0};
};

// Common NC parameter of a measurement: name, number and the text it fills.
struct _stCommonParamInfo {
  QString Name;
  int ParamNo = -1;
  QString* Value = nullptr;
};

// A torque setting: the axis, its drive and motor and the vertical data
// type (-1 none).
struct _stTorqueSettingInfo {
  QString TorqueAxisName;
  QString TorqueDirverName;
  QString TorqueMotorName;
  int TorqueVerDataType = -1;
};

// One axis of the NC for the core interface: kind (0 part-system axis,
// 2 PLC axis), system number (from 1; -1 for a PLC axis), axis number (from 1).
struct _stNCAxisInfo {
  int Kind = 0;
  int SystemNo = -1;
  int AxisNo = -1;
};

// The common parameter values "#2201", "#2202" and "#2218" of one axis.
struct _stCommonParam {
  QString Param2201;
  QString Param2202;
  QString Param2218;
};

class CKYR2ViewOneTimeAdjustData {
 public:
  explicit CKYR2ViewOneTimeAdjustData(_stNcSysInfo* ncSysInfo);
  virtual ~CKYR2ViewOneTimeAdjustData();
  CKYR2ViewOneTimeAdjustData(const CKYR2ViewOneTimeAdjustData&) = delete;
  CKYR2ViewOneTimeAdjustData& operator=(const CKYR2ViewOneTimeAdjustData&) = delete;

  // Identity.
  void SetDataID(int id);
  int GetNodeID() const { return m_nDataID; }
  // How often any node's data ID has changed, so that lookups by ID know
  // when the IDs they noted may be stale.
  static std::uint64_t DataIdChanges();
  void SetProjectID(int id) { m_nProjectID = id; }
  int GetProjectID() const { return m_nProjectID; }
  void SetCreatType(CREAT_TYPE type) { m_nCreatType = type; }
  CREAT_TYPE GetCreatType() const { return m_nCreatType; }
  int GetNodeType() const { return m_nNodeType; }
  QString GetAdjustTime() const { return m_strAdjustTime; }
  QString GetNodeSerialNumber() const { return m_strNodeSerialNumber; }
  QString GetAdjustAxisName() const { return m_strAdjustAxisName; }
  void SetNodeName(const QString& name) { m_strAdjustAxisName = name; }
  void SetProjectFileOperateObject(CKYR2VIEWStgDataFile* file) { m_pProjectFileOperateObject = file; }
  CKYR2VIEWStgDataFile* GetProjectFileOperateObject() const { return m_pProjectFileOperateObject; }
  void SetNcInfo(_stNcSysInfo* info) { m_pNcSysInfo = info; }
  void SetDirverMotorData(_stDirveMotorData* table) { m_pDirveMotorData = table; }
  _stTorqueSettingData* GetTorqueSettingData() { return &m_TorqueSettingData; }
  // The node takes ownership of a block made with AllocateNodeBlock; an
  // earlier block is freed (it would otherwise be lost).
  void SetNCSAMPSrcData(char* data);
  const char* GetNCSAMPSrcData() const { return m_pNCSAMPSrcData; }
  void SetNCSampImportFlag() { m_nNodeExtendInfo = 2; }
  int GetNodeExtendInfo() const { return m_nNodeExtendInfo; }
  void ImportData() {}

  // Naming and type.
  void SetAdjustBasicInfo(int dataId, const QString& displayName);
  QString GetNodeName(int mode) const;
  QString GetAxisName(int hyphen) const;
  int GetNodeFuncType() const;
  int GetParamType() const;
  int IsEnableResampling() const;
  static int GetNodeFuncTypeOf(int nodeType);
  // The kind storage name of a node type; empty for types that are not stored.
  static QString GetKindStorageName(int nodeType);

  // Adjustment object.
  int CreateAdjustDataObject(int nodeType);
  void* GetAdjustDataObject() const;
  // Sets a text or integer field of the adjustment object by its stored key
  // ("ArcRadius", "SystemNo1"); 0 for a key of another kind or none.
  int SetAdjustObjectValue(const QString& key, const QString& text);
  // The text of such a field; empty for a key of another kind or none.
  QString GetAdjustObjectValue(const QString& key);
  void ReleaseAdjustDataObject();
  void SetAdjustCommonDefaultSettings(int systemNo, const QString& axisName);
  _stMeasurementCommonData* GetAdjMeasureCommonInfoPtr() const { return m_pMeasureCommonData.get(); }
  _stVGNFRSCommonParam* GetVGNFRSCommonInfoPtr() const { return m_pVGNFRSCommonParam; }
  _stCircleCommonAxisParam* GetCircleComAxisParamPoint() const { return m_pCircleCommonAxisParam.get(); }
  // Sampled data of the common record, owned by the node: a copy of the
  // bytes with a zero byte after them. 0 without common data.
  int SetSampledData(const char* data, int length);

  // Copies.
  void Copy(const CKYR2ViewOneTimeAdjustData* source);
  void DeepCopy(const CKYR2ViewOneTimeAdjustData* source, int flags);
  void UpdatePitchAndRedir();

  // Curve-setting sets.
  _stAllChCurveSettings* GetCurveSettings(int curveType);
  QString GetCurveComment() const { return m_strCurveComment; }
  void SetCurveComment(const QString& text);
  _stCurveScaleSetting& GetCurveScaleSetting() { return m_CurveScaleSetting; }
  _stCurveRandomCoorSetting& GetRandomCoorSetting(int curveType);
  void VerifyData(_stAllChCurveSettings* settings);
  int IsHasCurveSettings() const;

  // Curve-setting sets and curves by curve type (negative: the main set of
  // the node type); null, -1 or empty for a type without a set.
  _stAllChCurveSettings* GetAllCurveSettingData(int curveType);
  _stAllChCurveSettings* GetAllCurveSettingData();
  _stSingleCurveSetting* GetCurveSetting(int index, int curveType);
  int GetCurveCount(int curveType);
  int GetDealType(int index, int curveType);
  QString GetCurveRate(int index);
  // Appends a copy to the set of curve type 0, 1 or 2; its texts lose the
  // stored separators ("," ":" "@@"), which would split the stored line.
  void AddCurveSetting(_stSingleCurveSetting curve, int curveType);
  void DeleteCurveSetting(int index, int curveType);
  void DeleteAllCurveSettings(int curveType);
  QList<int>* GetCurveReverseSetting(int curveType);
  int IsCurveReverse(int index, int slot);
  QString GetCurveReversDispStr(int channel);
  QString GetCurveTitle(int curveType);
  void BackupCurveSet(QList<_stCurveSelection>* selection, QList<int>* flags, int curveType);
  // The NC channel of a curve's data slot 0-2 (-1 outside the channel list).
  int GetNCChannelNo(int index, int slot, int curveType);
  QString GeSPSpeedSynRate() const;
  // Sets the titles of the node type's sets; stored separators are removed.
  void SetCurveTitle(const QString& title);
  // A text without the separators of the stored curve settings.
  static QString StripStoredSeparators(const QString& text);
  // Channels of the common record.
  _stChannelSetting* GetChannelSetting(int index);
  int GetSelectedChannelCount() const;
  int IsChannelChecked(int index) const;
  int GetChannelNo(int ncChannelNo) const;
  int GetChannelNo(int check, int systemNo, const QString& axisName, int curveType) const;
  int GetNCChannelNo(int index) const;
  QString GetCureveUnit(int index) const;
  // The channel's curve type; an imported channel's comes from its unit.
  int GetCurveType(int index) const;
  void SetCurveUnit(int ncChannelNo, const QString& unit);

  // Scale views of the stored curve settings.
  _stCurveScaleSetting GetCurveRoundCoordinateSetting();
  int SetCurveRoundCoordinateSetting(_stCurveScaleSetting& setting);
  _stCurveRandomCoorSetting GetCurveRandomCoordinateSetting(int curveType);
  int SetCurveRandomCoordinateSetting(_stCurveRandomCoorSetting setting, int curveType);

  // Graph settings, grid colours and colour themes (colours are 0x00BBGGRR).
  _stGraphSetting* GetGraphSetting(int index, int curveType);
  int SetGraphSetting(int index, int curveType, const _stGraphSetting* setting);
  std::uint32_t GetGridColor(int curveType);
  int SetGridColor(int curveType, std::uint32_t colour, int theme);
  static int GetGraphSettingDefaultValue(int colourNo, _stGraphSetting* setting, int theme, int reset);
  void SetThemeColor(int theme);
  void SetCurveDefaultColor();
  void SetPtDefaultColor();
  void ResetGraphSetting(int curveType);

  // Default channels and curves of the node type.
  void SetDefaultCurveSettings(int value);
  void SetDefaultSamplingSettings(int mode);
  void SetMeasureConfigDefaultSetting(int mode);
  void SetMeasureDefaultChannelSetting();
  void SetAdjustCircleSamplingDefaultSetting();
  // Fills a caller's block of eight channels by node type.
  void GetDefaultChannelData(_stChannelSetting* block);
  void SetBackForthAxisName(QString text);
  void SetRandomDefaultCurveSettings(int curveType);
  void SetRandomPrgCurveCategory();
  void SetTorqueDefaultCurveSettings();
  int GetCurveSettingNo(int channel1, int dealType, int channel2) const;

  // Compatibility of stored curve settings.
  int IsDevelopModeCurveDeal(int& flag, int& value);
  int IsPositionCurve(int channel) const;
  int IsValidValue(const QString& key, const _stSingleCurveSetting* curve) const;
  // 1 when the version text sorts below "A2Y" (dots removed, single digits padded).
  static int IsVersionBeforeA2Y(const QString& version);

  // Engine and sub-system facts.
  void SetAtsFilePath(const QString& path) { m_strAtsFilePath = path; }
  QString GetAtsFilePath() const { return m_strAtsFilePath; }
  void SetATSNode(int flag) { m_nAtsNode = flag; }
  void SetSubSysInfo(std::uint32_t mask) { m_nSubSysInfo = mask; }
  std::uint32_t GetSubSysInfo() const { return m_nSubSysInfo; }
  void SetAxisType(int type) { m_nAxisType = type; }
  int GetAxisType() const { return m_nAxisType; }
  int GetUserSelectCurveType() const { return m_nUserSelectCurveType; }
  int IsCompareModel() const { return m_nCompareModel; }
  void SetCompareModel(int flag) { m_nCompareModel = flag; }
  int GetDevelopMode() const { return m_nDevelopMode; }
  void SetDevelopMode(int mode) { m_nDevelopMode = mode; }
  int IsATSProject();
  // Engine-file chunks: each a zero-terminated block made with AllocateNodeBlock.
  QList<char*>& GetAtsChunkList() { return m_arrAtsChunkList; }
  void ReleaseATSData();
  // Reads the node's "AtsDataList%d" streams into the chunk list when it is empty.
  void GetATSData();
  // Compare and import data.
  QList<int>& GetCompareKeyList() { return m_arrCompareKeyList; }
  QMap<int, _stCompareNodeData>& GetCompareMap() { return m_mapCompare; }
  QList<int>& GetImportKeyList() { return m_arrImportKeyList; }
  QMap<int, _stCompareNodeData>& GetImportMap() { return m_mapImport; }
  static void ReleaseImportData(QList<int>& keys, QMap<int, _stCompareNodeData>& map);

  // Storage frame.
  int SaveAdjustData(void* extra, int commit, int curveFlag);
  int OpenAdjustData(unsigned long flags);
  void SetDataStatus(int id, int status, int raise);
  int GetDataStatus(int id) const;
  void InitSaveDataStatus();
  int IsSaveDataChanged(int mode) const;
  const QMap<int, int>& GetDataStatusMap() const { return m_mapDataStatus; }
  int CloseProject() const;
  int SetOnetimeBasicInfo(int dataId, int nodeType, const QString& displayName, _stVersionInfo* version);
  int DeleteNodeInfo();
  void SetBuffer(char* buffer);
  char* GetTempBuffer() const { return m_pTempBuffer; }
  void SetOpenDataMap(const OpenDataMap* map);
  void SetDataChangePtr(int* flag) { m_pDataChangePtr = flag; }
  void SetDataChangeStatus(int value);
  int SaveNodeInfo(const QString& path, int id, const QString& value);
  _Node* GetNodePoint(const QString& path);
  static QString GetNodeNameByStatusID(int id);
  void UpdataAjustTime();
  int GetShowNodeID() const;
  int GetChannelSettingCount() const;

  // Values and texts.
  void SetData(void* field, int kind, const QString& text);
  QString GetData(void* field, int kind) const;
  static int ParseValue(const QString& text, QStringList& values, int mode, QStringList* names,
                        const QString& pairSeparator, const QString& itemSeparator);
  void* GetSampleSettingPValue(const QString& key, int& kind, void* channel);
  QString GetCurrentNodeData(_Node* parent, const QString& name);
  // The text of a stream of the container, as GetCurrentNodeData reads it.
  QString ReadNodeText(_Node* stream);
  static int IsReadeNodeData(const QString& name);
  static int IsAtsNode(const QString& name);
  void GetCommonParamInfo(QList<_stCommonParamInfo>& rows) const;
  void SetCommonParamInfo(const QString& text);
  static void AddDataToArray(const QString& name, const QString& value, QStringList& list);
  static void AddDataToArray(const QString& name, int value, QStringList& list);

  // Parameter values and transfer.
  int SetParamInfo(QList<_stParamEvaluationInfo>& rows);
  int TransferParams(QList<_stParamEvaluationInfo>& rows);
  static QString GetTransferSingleParam(const _stParamEvaluationInfo* row);
  int SetParams(const QList<_stParamEvaluationInfo>& rows, void* block);
  int GetParamsValue(const QStringList& names, QStringList* values);
  int GetParams(const QStringList& names, QStringList* values, void* block);
  void* GetParampst() const;
  void* GetParamPValue(const QString& key, int& kind, void* block);
  static void* GetCommonParamPValue(const QString& key, int& kind, void* block);
  int SetAllParamData(void* block, const QString& text);
  int ParseParamValue(const QString& text, QStringList& names, QStringList& values) const;
  QString GetParamAxisName(const QString& key, unsigned long subSysMask) const;
  void BuildAxisNames(const _stMeaDouAxisComInfo* header, QString& name1, QString& name2) const;
  QString GetProgram();
  // Replaces a stored bit value by its display text (ParamValueNameTable):
  // 1 when replaced.
  int ParseParam(const QString& key, QString& value) const;

  // Velocity loop gain and frequency response.
  void ParseVGNparams();
  static QString ParseVGNAdjustData(const QString& value, int shift, int mask, int width, int radix);

  // Units.
  void SetUnitSettingInfo(const _stUnitInfo& units);
  void GetUnitSettingInfo(_stUnitInfo& units, const _stNodeMsg* node) const;
  void GetUnitSettingInfo(_stUnitInfo& units, int index) const;
  void InitNodeUnitInfo();
  // The sampling cycle and interval of the sampled data's header line (an
  // imported engine result takes them from its data).
  void SetMCPPeriod();
  QString GetUnitLineData() const;
  QString GetUnitLineFromImport(int importKey) const;
  QString GetChannelUnit(int channel) const;
  int IsUsedImperial() const;
  double GetUnitChangeCoefficient_NodeInputToCurDisplay() const;
  void ChangePitchInputToDisplay(QString& text) const;
  static void CompatibilityScale(QString& text, double factor);
  void AdjustCurveSettingUnitData();
  void ChangeCurveSettingToDisplayUnit(double factor);
  int SaveUnitInfo(_Node* nodeStorage);
  static QString GetDefaultScale(int curveTypeId);

  // A zero-filled block of size + 1 bytes for the node's raw buffers, or
  // null when the size is negative or too large; freed by FreeNodeBlock.
  static char* AllocateNodeBlock(std::int64_t size);
  static void FreeNodeBlock(char* block);
  // A stream's whole content in a new node block (zero byte after it) and
  // its length; null when the block cannot be made or the stream not read.
  static char* ReadNodeBlock(CKYR2VIEWStgDataFile& file, _Node* stream, std::uint32_t& length);

  // Display texts of channels and curves (CurveTexts.cpp). Curve types and
  // deal types are numbers of language strings; a unit selector of 0 takes
  // the input unit of the main window, 1 its display unit.
  QString GetCurveTypeStr(int curveTypeId, int axisFlag, int unitSelector) const;
  // The text of a checked channel ("$1-X Feed speed (mm/min)"); empty else.
  QString GetChannelDispStr(int index, int unitSelector);
  // The part system and axis of a channel from an axis text: "$1-X" gives
  // system 1, axis X; a text without "$" naming a spindle ("S1") or a PLC
  // gives that name and no part system (-1); anything else changes nothing.
  void ParseAxisName(const QString& text, _stChannelSetting* channel) const;
  // The first checked channel of the curve type whose text up to its first
  // blank is `text`; null for an empty text.
  _stChannelSetting* GetChannelSetting(const QString& text, int curveTypeId);
  // The text of a curve's data slot 0-2 (negative curve type: the main set).
  QString GetDataStr(int index, int slot, int curveType);
  // The name of a curve: its own name, or one made of its channels' texts
  // and its processing.
  QString GetCalcDataName(int index, int curveType);
  // The name of time curve `index` of compared node `node` (compare mode).
  QString GetCalcDataName(int index, const _stNodeMsg& node);
  static QString GetDealTypeDataName(const QString& t1, const QString& t2, const QString& t3, int dealType);
  static QString GetNCSAMPCurveStr(const _stChannelSetting* channel);
  // The default channels of a back-and-forth node from its record's axis
  // text; a pair only for the driven axis of a synchronous pair of the NC.
  void SetBackForthDefaultData(_stChannelSetting* block);


  // ---- Saved parameter lists, torque matching, LMC programs, node texts,
  // ---- axis names (node_kinds/ and node_info/ sources).
  // Exact-name step of the parameter list reader: moves end to the ":" after
  // the name's exact occurrence at or after start (0 for bad arguments).
  static int IsEqualParamName(int start, int& end, const QString& list, const QString& name);
  // Torque curves and drive/motor matching.
  static int IsTorqueCurve(unsigned int type, unsigned int secondType, int pairMode);
  _stChannelSetting* GetTorqueChannelSetting(const QString& axisName, int first);
  int GetDefaultTorqueVertType(const QString& axisName);
  void GetTorqueVertDataType(QList<int>& types);
  int IsTorqueCurveParamValid(const QString& axisName);
  void GetTorqueAxisName(QStringList& names, int checkParams);
  void VerifyTorqueCurveSetting();
  void InitTorqueSettingInfo();
  void GetTorqueSettingInfo(const QString& fullAxisName, _stTorqueSettingInfo& setting);
  void GetMatchDirverMotorInfo(_stTorqueSettingInfo& setting);
  static int MatchDirverMotorInfo(const QList<_stDirverMotorInfo>& entries, const _stTorqueSettingInfo& setting,
                                  int& row, int& motor);
  const QStringList* GetDirverMotorData(const _stTorqueSettingInfo& setting) const;
  void SetCurveBasicPoint(int curveType, double value);
  // Lost-motion test programs kept in the common data's program text.
  void SaveLMCPrg(const _stLMCProgram* programs);
  void ParseLMCPrg(_stLMCProgram* programs);
  // Node information texts.
  QString GetAdjustDataType(int nodeType) const;
  QString GetNodeInfo(const _stNodeMsg& node) const;
  QString GetTestName(int n) const;
  // Axis names of the node and of the project's NC.
  QString GetFullAxisName(int systemIndex, int axisIndex) const;
  QString GetDrivenAxisCommandAxisName(int system, const QString& syncName) const;
  _stAxisBasicInfo* GetAxisInfoByFullAxisName(const QString& fullName) const;
  int ParseAxisInfo(const QString& text, int& system, int& axis, QString& axisName) const;
  int IsSYNAxis(const QString& text, int system, int axis) const;
  int IsWhileOrSPAxis(const _stChannelSetting* channel);
  int GetAxisInfo(QStringList* texts) const;
  void GetSampleAxisName(QStringList& names) const;
  void SaveFullAxisName(const QString& text, int first);
  int GetNCAxisInfo(QList<_stNCAxisInfo>& rows) const;
  int GetAxisCommonParam(const QString& text, _stCommonParam& out) const;
  // ---- Compare nodes and the sampling facts of a node ----------------------
  // Compare map: compared nodes by compare key, in the order of the key list.
  static int ChangeNodeInfoToKey(const _stNodeMsg& node) { return ::ChangeNodeInfoToKey(node); }
  static _stNodeMsg ChangeKeyToNodeInfo(int key);
  int IsNodeComparing(const _stNodeMsg& node) const;
  int AddCurveOneTimeDataToMap(CKYR2ViewOneTimeAdjustData* node, QString text, _stNodeMsg msg);
  int AddRandomCurveSettingToMap(CKYR2ViewOneTimeAdjustData* node, const _stNodeMsg& msg, _stCompareNodeData* record);
  int AddTimeCurveSettingToMap(CKYR2ViewOneTimeAdjustData* node, const _stNodeMsg& msg, _stCompareNodeData* record);
  int AddChannelSettingToMap(CKYR2ViewOneTimeAdjustData* node, const _stNodeMsg& msg, _stCompareNodeData* record);
  int AddNodeKey(_stNodeMsg msg);
  int BuildCompareOneTimeData(int flag);
  int DelMapCurveData(_stNodeMsg msg);
  int GetKeyCount() const { return static_cast<int>(m_arrCompareKeyList.size()); }
  int GetCompareNodeCount() const { return GetKeyCount(); }
  int GetCompareNodeCurveCount(CKYR2ViewOneTimeAdjustData* node, int functionKind);
  int GetCompareNodeIndex(const _stNodeMsg& node) const;
  int GetCompareNodeIndex(int curveNo, int curveType);
  void GetChannelNodeInfo(_stNodeMsg& node, int index) const;
  _stNodeMsg GetNodeMsg(int curveNo, int curveType);
  void GetCompareNodeData(_stCompareNodeData* out, int index) const;
  int GetCompareNodeData(const _stNodeMsg& node, _stCompareNodeData& out) const;
  _stAllChCurveSettings* GetCompareAllCurveSettingData(int index);
  _stChannelSetting* GetCompareChannelSetting(const _stNodeMsg& node, int sourceIndex);
  _stSingleCurveSetting* GetCompareTimeCurveSetting(const _stNodeMsg& node, int curveNo);
  void GetNodeCurveIndex(int index, int importSet, QList<unsigned>& out, int curveType);
  void GetNodeCurveIndex(int importSet, QList<unsigned>& out, int curveType);
  void SaveCompareCurveGraphSetting(int compareType);
  void UpdateRoundScaleToCompareMap();
  // Joined sampled data: the compared nodes' data end to end in key order.
  int CopyToSamplingBuffer(_stCompareNodeData& record, int key);
  int UpdateLpcCurveData(_stCompareNodeData& record, int key);
  int DeleteFromSamplingBuffer(int key);
  int GetSamplingBufferSize() const { return m_nSamplingBufferSize; }
  int GetChannelSettingStartPos(int index) const;
  int GetChannelSettingEndPos(int index, int start) const;
  int GetCompareCurveDataInfo(char*& data, int& length, int index) const;
  int GetCurveDataCnt(int index) const;
  int GetCompareChannelNo(const _stNodeMsg& node, int sourceIndex) const;
  int GetCompareNCChannelNo(const _stNodeMsg& node, int sourceIndex) const;
  int GetCompareNCChannelNo(const _stNodeMsg& node, int curveNo, int dataChannel, int curveType);
  int GetCompareNCTimeDataIndex(const _stNodeMsg& node) const;
  void GetNodeTimeDataOffsetInfo(_stNodeTimeDataOffsetInfo& info, int index, int importSet) const;
  void SetNodeTimeDataOffsetInfo(const _stNodeTimeDataOffsetInfo& info, int index, int importSet);
  double GetOffSetValueByCurveNo(int curveNo);
  // A time offset in s snapped to whole steps of 16/9 ms.
  static double SnapTimeOffset(double seconds);
  // Names of compared channels and curves.
  QString GetCompareChannelName(int channelNo, const _stNodeMsg& node);
  int IsCompareChannelReserved(const _stNodeMsg& node, int channelNo) const;
  int IsChannelReserved(int channelNo) const;
  QString GetCompareDataStr(int curveNo, int dataChannel, int markFlag);
  QString GetTimeCompareCurveName(int curveNo);
  QString GetAxisCurveName(const _stNodeMsg& node, int curveNo, int dataChannel);
  QString GetChannelName(int index);
  // Graph-operation state.
  void SaveGraphicOperation(const _stGraphicOperation* state);
  void InitGraphicOperation();
  _stGraphicOperation GetGraphicOperation() const { return m_GraphicOperation; }
  // Zoom, scale and selection state of the curves.
  double GetXDivValue() const;
  int SaveCurveZoomScale(const _stAllCurveSetting* zoom, int curveType);
  void UpdateMapZoomScale(const _stAllCurveSetting* zoom);
  void SetCurveOffSet();
  void SetCurveSameDiv(int curveType, int value);
  void SetCurveAutoScale(int curveType);
  void ResetCurveSettingInfo(int curveType, int flags);
  void GetCurveRandomErrCoordinateSetting(_stErrCurveScaleSetting& setting) const;
  void SetCurveRandomErrCoordinateSetting(_stErrCurveScaleSetting setting);
  int IsHadErrCurve(int curveType);
  void SetCurCurveSelectStatus(int index, int curveType);
  int GetCurSelectCurve(int curveType);
  void UpdateCompareNodeSelectCurve(int index);
  void UpdateCurveShow(int index, int shown);
  void GetCompareNodeMsg(QList<_stNodeMsg>& out) const;
  // Set operations on curve-setting lists, position by position.
  static void BackCurveOperationSetting(QList<_stSingleCurveSetting>& dest, const QList<_stSingleCurveSetting>& source);
  static void BackCurveSetting(QList<_stSingleCurveSetting>& dest, const QList<_stSingleCurveSetting>& source);
  static void BackCurveColour(QList<_stSingleCurveSetting>& dest, const QList<_stSingleCurveSetting>& source,
                              int first, int last);
  int SaveRandomCuverData(const QList<_stSingleCurveSetting>& curves, const QString& title);
  void CopyCurveSetting(const CKYR2ViewOneTimeAdjustData* other);
  void UpdateComposeCurveSetting(const _stAllChCurveSettings& edited, const QList<int>& marks);
  // Sampling cycles (periods in steps of 1/9 ms).
  static double GetOneNodeSamplingCycle(int mode, int cycleCode, int interval, int unitFlag);
  void SetSamplingPeriod(int cycleCode, int interval);
  int GetNodeSamplingModel(int index) const;
  void SetNodeSamplingCycle(const _stNodeMsg& node, long& period) const;
  void GetAllCurvePeriod(QList<int>& out, int curveType);
  void GetDataNodeSamplingCycle(QList<double>& out) const;
  double GetMaxSamplingCycle() const;
  void GetSamplingCycleList(int cycleCode, QStringList& out) const;
  QString GetSamplingCycle(int cycleCode, int index) const;
  void AdjustSampling();
  QString GetNCSampleTime(int flag) const;
  QString GetNCSampleCycle(int flag) const;
  QString GetSamplingConditionPeriod() const;
  QString GetSampleSettingInfo() const;
  // Sampling conditions, triggers and the test program.
  QString GetSamplingConditionCommand() const;
  QString GetNCSampleCondition(unsigned endFlag) const;
  QString GetSamplingConditionChannelSetting(unsigned displayFlag);
  void SetTriggerInfo(int position, int pretrigger, int count, int index);
  void GetTriggerInfo(int& position, int& pretrigger, int& count, int index) const;
  int IsShowPreTriggerDelayAera(int mode, int index) const;
  void GetPretriggerDelayInfo(int curveNo, _stPretriggerDelayInfo& info);
  int IsUseNCProgram() const;
  // Puts the test program, in the code page of the language in use, into
  // the program command data.
  void SetProgramData();
  // The program bytes and the X, Y, Z offsets of the standard curve; null
  // without common data.
  _stProgramCommandData* GetProgramCommandData() {
    return m_pMeasureCommonData ? &m_pMeasureCommonData->ProgramCommand : nullptr;
  }
  // Reads "NodeExtendInfo" under the node's storage; 1 also when it is absent.
  int OpenOtherBasicInfo(_Node* node);
  // Channel roles.
  static void GetOvershootChannelInfo(QMap<int, int>* map, const QList<_stChannelSetting>& channels);
  static int GetSpeedCommandChannelNo(const QList<_stChannelSetting>& channels, const _stChannelSetting& channel);
  static int GetPosCurveCount(const QList<_stChannelSetting>& channels);
  int IsChannelPosCurveNumValid(int count) const;
  int IsPosCurveSetting(int& reference);
  // Resampling defaults and curve parameters.
  int GetResamplingType() const;
  int IsMeasureFunction() const;
  // Rows of the main resampling table (flag 0) or of the spindle table.
  static int GetDefaultDataListCount(int tableFlag);
  QString GetResampleDefaultData(const QString& key, int mode, int selector, int part);
  QString GetCurCurvePitchValue();
  QString GetCurCurveReDireValue();
  int IsSameCurveSetting(QString a, QString b);
  int GetOneCurveSettingInAllCurveSettings(int index, QString& radius, QString* speed = nullptr);
  // The lost-motion (102) circle plane; null for other nodes or before it is read.
  const _stCircleFlatInfo* GetCircleFlatInfo() const { return m_pCircleFlatInfo.get(); }
  int GetCurveSettingInSamplingSetting(int index, QString& radius, QString* speed = nullptr);
  // The circle texts of imported data set n; the texts stay as they are
  // when there is no such set. Always 1.
  int GetCurveSettingInSamplingImportSetting(int importIndex, QString& radius, QString* speed = nullptr);
  void UpdateResamplingCurveSetting();
  // Re-fitting a measurement to the project's NC.
  int ModifyMeasureSetting();
  void AddOptionorbitAxisName(QStringList* list) const;
  // ---- Imported data sets (ImportedDataSets.cpp, ImportLookups.cpp) ----
  // Keys are chosen by the caller (0, 1, 2, ... in import order); the
  // record in the map owns the set's sampled data and source text.
  void SetImportDataToMap(int key, _stCompareNodeData& set);
  // Places the set's channels after the last checked channel and appends
  // its curves (at most 32 time, 16 random-track, 16 random-error curves).
  void AddDataImportSettings(const _stCompareNodeData& set);
  void AddDataImportSettings();
  void AddDataImportCurveSettings(const _stCompareNodeData& set, int firstChannel);
  int SetDataImportCurveSettings(_stCompareNodeData& set);
  int SetTimeDataImportCurveSettings(const QList<_stChannelSetting>& channels, _stAllChCurveSettings& time);
  int SetRandomDataImportCurveSettings(const QList<_stChannelSetting>& channels, _stAllChCurveSettings& track,
                                       _stAllChCurveSettings& error);
  int IsMaxDataCount(int count) const;
  int GetCheckedChannelCount() const;
  int GetMaxCheckedChannelNo() const;
  int IsHasExternalData() const;
  int IsSampleDataNode(int compareIndex) const;
  void DeleteImportData();
  void DeleteImportChannel();
  void DeleteImportCurveSetting(QList<_stSingleCurveSetting>& curves, int curveType);
  static void CopyHoldCurverSetting(_stSingleCurveSetting& target, const _stSingleCurveSetting& source,
                                    int curveType);
  static int IsPositionCurve(const QString& unit);
  int GetImportDataCurveType(int channel) const;
  // Lookups over the node's own sets and those of its compared nodes.
  int GetSamplingType(int channel, const _stNodeMsg* source) const;
  int GetSamplingType(int curve, int curveType) const;
  int GetImportIndex(int channel, const _stNodeMsg* source) const;
  int GetImportIndex(int curve, int curveType) const;
  _stCompareNodeData* GetImportData(int importIndex, const int* compareIndex);
  double GetImportPeriodms(int channel, const _stNodeMsg* source);
  double GetImportPeriodms(int curve, int curveType);
  double GetImportPeriodmsByIndex(int importIndex, const int* compareIndex);
  int GetImportCurveDataInfo(char*& data, unsigned long& length, int importIndex, const int* compareIndex);
  int IsSameNodeData(int channelA, int channelB) const;
  // The same for channel numbers that may name a time curve (0x8000 | its
  // position in the time set), which stands for the curve's first channel.
  int IsSameDataType(int channelA, int channelB) const;
  void GetImportAttributeInfo(QList<double>& periods) const;
  int GetImportCount(const int* compareIndex) const;
  int GetImportChannelSettingCount() const;
  int GetImportChannelSettingCount(int importIndex) const;
  int GetCompareImportChannelSettingCount(int compareIndex) const;
  int GetCompareImportCount() const;
  _stCompareNodeData* GetCompareNodeData(int compareIndex, int importIndex);
  int GetCompareCurveCount(int compareIndex, int importIndex, int curveType);
  double GetSamplingPriodS(const QList<double>* periods, int compareIndex, int importIndex) const;
  double GetUserSamplingPeriodms(int compareIndex) const;
  int IsCompareNodeUserSamplingPeriod(int compareIndex) const;

  // ---- Stored form of imported data (ImportStorage.cpp) ----
  static QString BuildExternalUISettingData(const _stDataImportSettings& settings);
  int OpenImportData(_Node* map);
  int OpenImportDataNode(int key, _Node* setStorage);
  static int IsValidNode(const QString& name, const QString& prefix);
  void OutPutExtrnalCurveData();

  // ---- NC sampling import (NcSampImport.cpp) ----
  int InitNCSamplingAdjustData();
  int IsNCSAMPImportData() const { return m_nNodeExtendInfo == 2 ? 1 : 0; }
  static void GetNCSAMPCurveType(int dataKind, const QString& dataCode, int& curveType, QString& nameText);
  static int GetNCSAMPCondition(int ncCondition);
  // Appends sampling length, sampling period, start and end condition (the
  // node attribute dialog's four texts); the list is not emptied first.
  void GetSampleAttributeInfo(QStringList& list) const;

  // ---- Engine results and nodes from engine graph information
  // (EngineResults.cpp, EngineGraphNodes.cpp) ----
  int SetAtsFileData(const QString& path);
  int ReadAllData(const QString& path, unsigned long blockSize, QList<char*>& chunks);
  void AtsDataOutPut(const QList<char*>& chunks);
  int SetAtsDataToOnetime(_stAtsIniInfo* info, int nodeType);
  int InitAtsAdjustData(_stAtsIniInfo* info);
  int SetAtsCurveSetting(_stAtsIniInfo* info, int nodeType);
  int SetAtsCurveSettings(_stAtsIniInfo* info, unsigned flags);
  _stCheckDataInfo* GetAtsChannelSetting(_stAtsIniInfo* info) const;
  int SetAtsChannelSetting(_stAtsIniInfo* info);
  int SetAtsTimeCurveSetting(_stAtsIniInfo* info);
  int SetAtsCircleCurveSetting(_stAtsIniInfo* info);
  int SetAtsRandomPathCurveSetting(_stAtsIniInfo* info);
  int SetAtsRandomErrCurveSetting(_stAtsIniInfo* info);
  int SetAtsAnnexOneTime(CKYR2ViewOneTimeAdjustData* first, CKYR2ViewOneTimeAdjustData* second, int nodeType);
  int SetAtsAnnexCurveSetting(CKYR2ViewOneTimeAdjustData* first, CKYR2ViewOneTimeAdjustData* second);
  // The circle-adjustment channels and one time curve per channel, titled
  // by the engine result's title when one is given; saves with flag 1.
  void SetTimeDefaultCurveSettingsByAdjustCircle(const _stAtsIniInfo* info, int save);
  double GetAtsYDivValue(int curve);
  int IsAtsCircleNode(int curve);
  QString GetAtsCircleAxisName(int first, int curve);

 protected:
  // Storage frame.
  int SaveAdjustCommonInfo(_Node* kindStorage, _Node** nodeStorage, int curveFlag);
  int SaveMeasureSettingInfo(_Node* nodeStorage);
  int SaveSampleSettingInfo(_Node* commonStorage);
  int SaveAdjustedInfo(const QStringList& items, _Node* parent);
  int SaveDataToDisk(const QString& name, _Node* parent, const QString& value);
  int SaveDataToDisk(const QString& name, _Node* parent, const char* data);
  int GetSaveNodeCommonInfo(const QString& kindName);
  int OpenCommonData(_Node* nodeStorage);
  int SetChannelSetting();
  void SetChannelInfo(void* channel, const QString& text);
  void SetCommonFormData(void* record, const QString& text);
  void SetTorqueSettingData(void* settings, const QString& text);
  int GetImportSrcData(_Node* stream, _stCompareNodeData& record);
  int SaveExternalNodeDataToDisk(_Node* nodeStorage);
  int SaveNCSAMPFileSrcData(_Node* nodeStorage);
  // The engine chunks as "AtsDataList%d" and "UserSelectCurveType" (engine-data projects).
  int SaveAtsInfo(_Node* nodeStorage);
  int OpenNCSAMPFileSrcData(_Node* stream);
  // The kind storage name of the node type in the open-data map; empty without one.
  QString GetOpenDataMapName() const;
  // The kind and node storages of this node, or null.
  _Node* FindKindStorage() const;
  _Node* FindNodeStorage() const;
  // Finds or creates the kind storage of the node type under the root.
  _Node* MakeKindStorage();
  // Reads every parameter stream of the node storage through a key lookup.
  using KindLookup = void* (CKYR2ViewOneTimeAdjustData::*)(const QString& key, int& kind, void* unused);
  int ReadKindStreams(KindLookup lookup);
  // Default builders.
  void SetTimeDefaultCurveSettingsByDefaultType();
  void SetSPPositionDefaultCurveSettings();
  void SetTapDefaultCurveSettings();
  int GetSPAxisChannelNo() const;
  void SetRandomPrgDefaultCurveSettings(int curveType);
  void SetRandomPrgDefaultCurveSettingsAboutXY45Or135(_stAllChCurveSettings* set, int unused);
  void GetMeasureDefaultChannelSetting(_stChannelSetting* block);
  void GetRandomDefaultChannelData(_stChannelSetting* block);
  void SetRandomSamplingCurveSettings(int mode);
  void GetBackupDefaultChannelSetting(_stChannelSetting* block);
  void SetBackForthSamplingCurveSettings(int mode);
  // The node's axis texts ("$<system>-<axis>") in the node type's order.
  QStringList GetDefaultAxisTexts() const;
  // The channels of one axis text by the table's rows of the node type.
  int BuildAxisTextChannels(const QString& text, QList<_stChannelSetting>& out) const;
  void AddTimeDefaultCurveSettingsAboutXY45Or135();
  void SetDefaultSamplingConditions(int mode);
  // Default colours of index i for a new curve: all entries, styles reset.
  static void GiveDefaultColours(_stSingleCurveSetting& curve, int index);

  // Curve-setting text form and storage.
  QString BuildSingleCurvesetting(_stSingleCurveSetting* curve);
  static QString BuildCurveSettingData(const QString& time, const QString& track, const QString& error,
                                       const QString& torque, const QString& separator);
  static int GetCurveSettingType(const QString& part);
  int AllCurveAddData(const QStringList& names, _Node* storage);
  static int DeleteCurveDataKey(int curveType, QString& part);
  void* GetCurveSettingInfoPValue(const QString& key, int& kind, void* curve, int curveType);
  void* GetCurveSettingPValueByType(int curveType, const QString& key);
  void* GetCurveScalePValueByType(int curveType);
  static void* GetCurveSettingPValue(_stAllChCurveSettings* set, const QString& key);
  void SetStSingleCurveSettingData(void* curve, const QString& line);
  void SetCArrayData(void* list, const QString& text, int elementKind);
  static void SetScaleFormData(void* setting, const QString& text);
  int SaveCurveSettingAllCurveData(QStringList& items);
  void SaveCurveSettingCurveReserveData(QStringList& items);
  void SaveCurveScaleData(QStringList& items);
  void SaveCurveSettingTorqueSettingData(QStringList& items);
  int ComPatiOpenPreRandomCurveSetting();
  int ReadCurveSettingStorage(_Node* storage);
  void ComPatiThemeColor();
  void ComPatiPreCurveSetting();
  // Extend info 0 ordinary, 1 NC-sampled, 2 NC sampling import.
  void SetNodeExtendInfo(int info) { m_nNodeExtendInfo = info; }
  // A compared time curve's name from the channels of its source.
  QString CompareCurveName(const _stSingleCurveSetting& curve, const _stNodeMsg& source);
  // The one stream write of the node; tests replace it to fail a save half-way.
  virtual int WriteNodeStream(_Node* stream, const QByteArray& bytes);

  // Channel texts and the defaults of spindle synchronisation and torque
  // (CurveTexts.cpp, CurveAxisDefaults.cpp).
  QString GetOneDataStr(const _stChannelSetting* channel, int unitSelector);
  void SetSPSynDefaultCurveSettings();
  void SetDiffValueForTestAxis();

  // Curve-setting storage: "CurveSetting" and the unit streams.
  int SaveCurveSettingInfo(_Node* nodeStorage, int curveFlag);
  int OpenCurveSettingData(_Node* nodeStorage);
  // The key lookup of the node's kind for value kind 13 and the kind readers.
  void* GetPValueExceptParams(const QString& key, int& kind);

  // Velocity loop gain and frequency response.
  int SaveAdjustDataOfVGN();
  int SaveAdjustDataOfFreRespond();
  int OpenAdjustDataOfVGN();
  int OpenAdjustDataOfFreRespond();
  void* GetVGNInfoPValue(const QString& key, int& kind, void* unused);
  void* GetFreRespondPValue(const QString& key, int& kind, void* unused);
  static void* GetVGNFRSParamPValue(const QString& key, int& kind, void* block);
  int SaveVGNFRSCommon(_Node** nodeStorage);
  // The identity test of the open: the object already holds its axis.
  int IsAdjustObjectIdentified() const;

  // Circle blocks.
  int SetCircleAdjustedAxisParamPoint(_stCircleAdjustedParamData* first, _stCircleAdjustedParamData* second);
  _stTimeSeriesParam* GetTimeComParamSTPvalue() const;


  // ---- Kinds: circle and lost motion, time series, spindles, spindle
  // ---- synchronisation, tap, arbitrary program (node_kinds/ sources).
  // The common steps of every kind saver: kind storage, common information,
  // then, unless the adjustment parameters are saved, the items of `build`.
  int SaveKindStreams(int curveFlag, QStringList (CKYR2ViewOneTimeAdjustData::*build)(),
                      void (CKYR2ViewOneTimeAdjustData::*afterCommon)() = nullptr);
  // The key map of the node's kind; base is the sub-record being read.
  void* GetKindPValue(const QString& key, int& kind, void* base);
  int SaveAdjustDataOfMeasureCircle();
  int SaveAdjustDataOfAdjustLMC();
  int OpenAdjustDataOfMeasureCircle();
  int OpenAdjustDataOfLMC();
  void* GetCircleMeasurePValue(const QString& key, int& kind, void* base);
  void* GetLMCInfoPValue(const QString& key, int& kind, void* base);
  static void AdjustParam(_stCircleParams params, QStringList& texts);
  QStringList MeasureCircleItems();
  QStringList LMCItems();
  int SaveAdjustDataOfBackforth();
  int SaveAdjustDataOfAllTravel();
  int SaveAdjustDataOfPLCAxis();
  int SaveAdjustDataOfCutting();
  int SaveAdjustDataOfArbitraryPrg(void* ncType, int curveFlag);
  int OpenAdjustDataOfBackforth();
  int OpenAdjustDataOfAllTravel();
  int OpenAdjustDataOfPLCAxis();
  int OpenAdjustDataOfCutting();
  int OpenAdjustDataOfArbitraryPrg();
  int SaveAdjustDataOfCuttingFast() { return 1; }
  int SaveAdjustDataOfCuttingHiQuality() { return 1; }
  int SaveAdjustDataOfTorque() { return 1; }
  int OpenAdjustDataOfCuttingFast() { return 1; }
  int OpenAdjustDataOfCuttingHiQuality() { return 1; }
  int OpenAdjustDataOfTorque() { return 1; }
  void* GetForthSpeedPValue(const QString& key, int& kind, void* unused);
  void* GetAllTravelInfoPValue(const QString& key, int& kind, void* unused = nullptr);
  void* GetPLCAxisPValue(const QString& key, int& kind, void* unused);
  void* GetCuttingInfoPValue(const QString& key, int& kind, void* unused);
  void* GetArbitraryPrgPValue(const QString& key, int& kind, void* unused);
  static void* GetArbitraryPrgParamPValue(const QString& key, int& kind, void* block);
  static QString BuildSaveParams(const _stTimeSeriesParam* block);
  QString BuildSaveParams(const _stArbitraryPrgParams* block, const void* ncType) const;
  QStringList BackforthItems();
  QStringList AllTravelItems();
  QStringList PLCAxisItems();
  QStringList CuttingItems();
  QStringList ArbitraryPrgItems();
  void TakeForthFullAxisName();
  int SaveAdjustDataOfSPPos();
  int SaveAdjustDataOfSPSpeed();
  int SaveAdjustDataOfSPCAxis();
  int OpenAdjustDataOfSPPos();
  int OpenAdjustDataOfSPSpeed();
  int OpenAdjustDataOfSPCAxis();
  void* GetSPAxisPosPValue(const QString& key, int& kind, void* unused);
  void* GetSPAxisSpeedPValue(const QString& key, int& kind, void* unused);
  void* GetSPCAxisPValue(const QString& key, int& kind, void* unused);
  static void* GetSPAxisPosParamPValue(const QString& key, int& kind, void* block);
  static void* GetSPAxisSpeedParamPValue(const QString& key, int& kind, void* block);
  static void* GetSPCAxisParamPValue(const QString& key, int& kind, void* block);
  static QString BuildSaveParams(const _stSPAxisPosParam* block);
  static QString BuildSaveParams(const _stSPAxisSpeedParam* block);
  static QString BuildSaveParams(const _stMainCAxisParams* block);
  QStringList SPPosItems();
  QStringList SPSpeedItems();
  QStringList SPCAxisItems();
  int SaveAdjustDataOfSPSyn();
  int OpenAdjustDataOfSPSyn();
  void* GetSPSynPValue(const QString& key, int& kind, void* base);
  static void* GetSPSynParamPValue(const QString& key, int& kind, void* base);
  static int BuildSPSynParam(const _stSPAxisSynInfo* info, QStringList& texts);
  QStringList SPSynItems();
  int SaveAdjustDataOfTab();
  int OpenAdjustDataOfTab();
  void* GetTapPValue(const QString& key, int& kind, void* base);
  static void* GetTapParamPValue(const QString& key, int& kind, void* block);
  static QString BuildSaveParams(const _stTabParam* block);
  QStringList TabItems();
  // Axis names.
  static QString GetFullAxisNameFromStruct(int system, const QString& axisName, const QString& dlgAxisName);
  static void DivisionAxisName(const QString& text, QString& first, QString& second);
  int IsSubSystem(int systemIndex) const;
  // ---- Compare nodes and the sampling facts of a node ----------------------
  void SetGraphicOperation(const CKYR2ViewOneTimeAdjustData* other);
  int IsCurveZoomScaleChanged(const _stAllCurveSetting* zoom, int curveType);
  int GetCompareNodeCurveSetting(_stAllChCurveSettings*& dest, _stAllChCurveSettings*& source, int compareType,
                                 int index);
  void SetCompareNodeCurveSetting(int index, int& count, int compareType, int flag);
  int IsAxisUsable() const;
  int IsSpAxisNoMate() const;
  void AdjustSysNo();
  int IsModeTypChange() const;
  void AdjustChannelSetting();
  int IsAxisExist(const QString& axisName, int systemNo, int curveType) const;
  void GetAxisNameList(QStringList* list) const;
  QString GetResampleDefaultData(int row, int selector, int part);
  // The record of compared node `index` (null when none); `key` gets its key.
  const _stCompareNodeData* CompareRecordAt(int index, int* key = nullptr) const;
  // Points the measurement data and every record at its slice of the buffer.
  void RepointCompareSlices();
  // Stored form of imported data (ImportStorage.cpp).
  int SaveExternalNodeData(_Node* nodeStorage);
  int SaveExternalCurveSettingInfo(_Node* setStorage, const _stCompareNodeData& set);
  int SaveExternalCommanInfo(_Node* setStorage, const _stCompareNodeData& set);
  int BuildExternalCurveSettingData(const _stCompareNodeData& set, QStringList& items);
  int GetImportCurveSetting(_Node* curveStorage, _stCompareNodeData& set);
  int GetOneCurveSetting(const QString& text, _stCompareNodeData& set);
  void GetSingleCurveSetting(int curveType, const QString& text, _stSingleCurveSetting& curve);
  static void* GetImportCurveSettingPData(const QString& name, _stCompareNodeData& set, int& kind);

 private:
  template <typename Object>
  int CreateObject(std::unique_ptr<Object>& slot);
  void FreeSampledData();

  int m_nDataID = 0;
  QString m_strAdjustAxisName;
  QString m_strNodeSerialNumber;
  QString m_strAdjustTime;
  int m_nNodeType = 0;
  int m_nNodeExtendInfo = 0;
  int m_nProjectID = 0;
  CREAT_TYPE m_nCreatType = CREAT_NEW;
  std::unique_ptr<_stVGNAxisInfo> m_pVGNAxisInfo;
  std::unique_ptr<_stForthSpeedData> m_pForthSpeedData;
  std::unique_ptr<_stMeasureCircleData> m_pMeasureCircleData;
  std::unique_ptr<_stCircleFlatInfo> m_pCircleFlatInfo;
  std::unique_ptr<_stMeasureTapData> m_pMeasureTapData;
  std::unique_ptr<_stPLCAxisData> m_pPLCAxisData;
  std::unique_ptr<_stSPMeasureSpeedData> m_pSPMeasureSpeedData;
  std::unique_ptr<_stSPMeasurePosData> m_pSPMeasurePosData;
  std::unique_ptr<_stCuttingG01Info> m_pCuttingG01Info;
  std::unique_ptr<_stALLTAxisInfo> m_pALLTAxisInfo;
  std::unique_ptr<_stFreRespondData> m_pFreRespondData;
  std::unique_ptr<_stSPAxisCAxisData> m_pSPAxisCAxisData;
  std::unique_ptr<_stSPAxisSynInfo> m_pSPAxisSynInfo;
  std::unique_ptr<_stOptionOrgData> m_pOptionOrgData;
  std::unique_ptr<_stMeasurementCommonData> m_pMeasureCommonData;
  QString m_strCurveComment;
  int m_nAxisType = 0;
  _stAllChCurveSettings m_TimeCurveSettings;
  QMap<int, int> m_mapDataStatus;
  _stVGNFRSCommonParam* m_pVGNFRSCommonParam = nullptr;  // into the 103 or 104 object
  std::unique_ptr<_stCircleCommonAxisParam> m_pCircleCommonAxisParam;
  char* m_pTempBuffer = nullptr;                 // borrowed read buffer
  const OpenDataMap* m_pOpenDataMap = nullptr;   // borrowed node-kind table
  _stAllChCurveSettings m_RandomTrackCurveSettings;
  _stAllChCurveSettings m_RandomErrorCurveSettings;
  _stAllChCurveSettings m_TorqueCurveSettings;
  _stVersionInfo* m_pVersionInfo = nullptr;      // borrowed
  int* m_pDataChangePtr = nullptr;               // borrowed
  QMap<int, _stCompareNodeData> m_mapCompare;
  QList<int> m_arrCompareKeyList;
  char* m_pSamplingBuffer = nullptr;  // owned (malloc/realloc): the joined data of a compare node
  int m_nSamplingBufferSize = 0;
  QList<int> m_arrImportKeyList;
  QMap<int, _stCompareNodeData> m_mapImport;
  int m_nCompareModel = 0;
  int m_nDevelopMode = 0;
  QString m_strAtsFilePath;
  _stGraphicOperation m_GraphicOperation;
  std::uint32_t m_nSubSysInfo = 0;
  int m_nAtsNode = 0;
  int m_nUserSelectCurveType = 0;
  QList<char*> m_arrAtsChunkList;  // owned blocks
  _stTorqueSettingData m_TorqueSettingData;
  _stDirveMotorData* m_pDirveMotorData = nullptr;  // borrowed
  char* m_pNCSAMPSrcData = nullptr;                // owned (AllocateNodeBlock)
  _stCurveScaleSetting m_CurveScaleSetting;
  _stCurveRandomCoorSetting m_RandomTrackCoorSetting;
  _stCurveRandomCoorSetting m_RandomErrorCoorSetting;
  _stNcSysInfo* m_pNcSysInfo = nullptr;                          // borrowed
  CKYR2VIEWStgDataFile* m_pProjectFileOperateObject = nullptr;   // borrowed

  // Kinds: the NC type text handed to the arbitrary-program save, for its
  // item builder (borrowed, set during that save only).
  void* m_pSaveNcType = nullptr;
  // ---- Compare nodes and the sampling facts of a node ----------------------
  int m_nTriggerPosition = 0;
  int m_nPretriggerCount = 0;
  int m_nTriggerDataCount = 0;
};

#pragma once
// The graph container's state and members without a window: the node's
// parsed source columns, the sampling tick count, graph, axis and curve
// type, and the builders that turn source columns into the curve draw data
// handed to the graph windows. The container window holds one and forwards.
//
// Threads: the parse (ParseSampledData on a snapshot) runs on the parse
// worker and touches neither node nor window; MakeParseSnapshot and
// ApplyParseResult run on the GUI thread, as does everything else here.

#include "graph/IGraphWindow.h"
#include "CurveInteraction.h"
#include "graph/SampledDataParse.h"
#include "CtrlInfo.h"

#include "GridTypes.h"

#include "CurveRecords.h"
#include "MainFrameMessages.h"
#include "MeasureRecords.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <new>
#include <vector>

class CKYR2ViewOneTimeAdjustData;
class CKYR2ViewDataMng;
struct _stConvertData;
struct _stConvertedResult;
struct _stArbitErrConvTickData;
struct _stArbitErrConvResult;
struct _stCurveRandomCoorSetting;
struct _stTorqueSettingInfo;
struct _stOvershootParam;
struct _stOvershootInfo;
class CKYR2ViewProjectData;
struct _stCircleAdjustedParamData;
class CGridModel;
class CCurveCtrlModel;

// The node's own data: a node identity of three -1.
inline bool IsUnsetNodeMsg(const _stNodeMsg& msg) {
  return msg.DataID == -1 && msg.FunctionKind == -1 && msg.ProjectID == -1;
}

// One evaluated circle, each written "%.3f": radius error, roundness and
// quadrant protrusion (empty texts for a circle that could not be shown).
struct _stAdjustedACC {
  QString strRadiusError;
  QString strRoundness;
  QString strProtrusion;
};

// Curve types and graph types the container tells apart.
inline constexpr int kCurveTypeTime = 0;
inline constexpr int kGraphTypeTime = 0;
inline constexpr int kGraphTypeFrequency = 1;
inline constexpr int kGraphTypeCircle = 2;
inline constexpr int kGraphTypeRandom = 3;
inline constexpr int kGraphTypeFFT = 4;
inline constexpr int kGraphTypeRandomCompare = 6;
inline constexpr int kGraphTypeTorque = 8;
inline constexpr int kDealNoProcess = 18952;
inline constexpr int kDealArbitraryCalculation = 0x7FFFFFFF;

// What the parse of a compare node reads: per compared node its sampled
// text and channel count, and per import set its text and rules; the block
// settings in `base` are those of compared node b - 1.
struct CompareParseSnapshot {
  struct Import {
    bool bHasText = false;
    std::string text;
    ImportSetRules rules;
  };
  struct Node {
    bool bHasText = false;
    std::string text;
    int nChannels = 0;        // GetCurveDataCnt
    int nImportChannels = 0;  // GetCompareImportChannelSettingCount
    std::vector<Import> imports;
  };
  SampledDataSnapshot base;
  std::vector<Node> nodes;
};

class CGraphContainerLogic {
 public:
  CGraphContainerLogic();
  virtual ~CGraphContainerLogic();
  CGraphContainerLogic(const CGraphContainerLogic&) = delete;
  CGraphContainerLogic& operator=(const CGraphContainerLogic&) = delete;

  // Wiring.
  void SetNode(CKYR2ViewOneTimeAdjustData* node, const _stNodeMsg& msg);
  CKYR2ViewOneTimeAdjustData* GetNode() const { return m_pNode; }
  const _stNodeMsg& GetNodeMsg() const { return m_nodeMsg; }
  void SetGraphType(int type) { m_nGraphType = type; }
  int GetGraphType() const { return m_nGraphType; }
  void SetAxisType(int type) { m_nAxisType = type; }
  int GetAxisType() const { return m_nAxisType; }
  void SetCurveType(int type) { m_nCurveChangeType = type; }
  int GetCurveType() const { return m_nCurveChangeType; }
  void SetDataMng(CKYR2ViewDataMng* mng) { m_pDataMng = mng; }
  // The graph windows in order; the first is the one most members use.
  void SetGraphWindows(const std::vector<IGraphWindow*>& windows) { m_GraphWindows = windows; }
  IGraphWindow* GetFirstGraphWindow() const { return m_GraphWindows.empty() ? nullptr : m_GraphWindows[0]; }

  // Parsing.
  // What the parse reads, taken on the GUI thread; atsProject is the main
  // window's WM_IS_ATS_PROJECT answer.
  SampledDataSnapshot MakeParseSnapshot(int atsProject) const;
  // Writes what the parse found into the node and takes its columns.
  void ApplyParseResult(SampledDataParseResult&& result);
  // The three in a row (asks the main window itself).
  int ParseDataCSV();
  // One block, appended to the source array; the node is told at once.
  int ParseDataCSV(const char* text, int length, int block);
  // The node's import sets after its sampled data; 1 at once without sets.
  int ParseImportDataCSV();
  int ParseImportDataCSV(const char* text, int length, int set, int* spare);
  // The source array made exactly n long (not for node types 103 and 104).
  void DealCurveSrcDataCount(int n);
  int CArrayToSTCURVESRCDATA(_stCurveTempData* temp, _stCurveSrcData* src);
  void DeleteCurveSrcData(QList<_stCurveSrcData*>& array);
  void DeleteCurveDrawData(QList<_stCurveDrawData*>& array);
  // One draw record with both value arrays (null does nothing).
  static void DeleteDrawRecord(_stCurveDrawData* record);
  QList<_stCurveSrcData*>& GetCurveSrcArray() { return m_arrCurveSrcData; }
  int GetSamplingTickCount() const { return m_nSamplingCycle; }
  // The default FFT areas of the last rebuild in mode 4.
  const QList<_stFFTConvertInfo>& GetFFTInfoList() const { return m_FFTInfoList; }
  double GetSamplingPeriod() const { return m_dSamplingPeriod; }
  // The memory exception's text of the last failed parse (a warning box).
  const QString& GetParseWarning() const { return m_strParseWarning; }

  // Scratch areas and input copies of the conversions.
  int SetTempBuffer();
  int SetCurveReserve(const _stNodeMsg& node, int channel, _stCurveSrcData* out, int slotCount, int slotIndex);

  // Counting and lookup.
  int GetInfoCount() const;
  int GetAllCurveCount() const;
  _stCurveSrcData* GetCurveSrcData(int index) const;
  int GetCurveSrcDataIndex(int curve, int dataChannel, int curveType, int* groupStart, const _stNodeMsg* identity) const;
  int GetCurveSrcDataIndex(int channel, int* groupStart, const _stNodeMsg* identity) const;

  // Draw data.
  int ResetCurveDrawData(int mode);
  int ResetStandardCurveDrawData(int mode);
  // Frequency response: window w shows records 2w + 1 and 2w + 2 of the
  // axis group over the group's first record.
  int ResetSemilogarithmCurveDrawData();
  // Record n (from 0) among the source records of an axis group.
  _stCurveSrcData* GetCurveSrcDataOfGroup(int group, int n) const;
  // Circle graph: one circle error curve per circle of the node
  // (RoundCurves.cpp); the circle results of the last rebuild.
  int ResetRoundCurveDrawData();
  const QList<_stAdjustedACC>& GetRoundResults() const { return m_arrAdjustedACC; }
  // Arbitrary-path graph, random track: each curve's conversion fills both arrays.
  int ResetRandomCurveDrawData();
  void SetYScaleType(_stCurveDrawData* draw) const;
  void SetCurveZoomScale(_stCurveDrawData* draw, int curve) const;
  int OnUpdateGraphData(int mode);

  // Scales, zoom and units (ScalesAndUnits.cpp).
  int OnSaveCurveZoomScale(const _stAllCurveSetting* zoom);
  void SetCurveZoomType(int type);
  double GetCurveXInitDiv(int curve) const;
  double GetCurveYInitDiv(int curve) const;
  void SetAtsVertDivValue();
  void SetShowScaleTag();
  void Zoominvert(int);
  void Zoomoutvert(int);
  void Zoominhori(int);
  void Zoomouthori(int);
  void GetMaxMinCurveBasePointValue(int curve, double& max, double& min) const;
  int GetDisplayUnit() const;
  void AdjustPITUnitData(double& value) const;
  void AdjustUnitData(double& value, const _stNodeMsg* identity) const;
  void AdjustUnitData(QString& text, const _stNodeMsg* identity, int decimals) const;
  void AdjustUnitChangeInfo(_stCurveSrcData* src) const;
  static void GetCurveNameWithoutUnit(QString& name);
  // A time curve's label: its name and the graph's unit ("[mm/min]"), the
  // name's own unit in parentheses dropped so that the unit reads once (a
  // speed's always: the graph may show it converted).
  static QString TimeCurveLabel(const QString& name, const QString& unit);

  // FFT areas, area selection and pre-trigger areas (FftAndPretrigger.cpp).
  void GetDefaultFFTInfos(const QList<_stCurveDrawData*>& draws, QList<_stFFTConvertInfo>& out) const;
  static int IsFFTPointCountValid(const QList<_stFFTConvertInfo>& infos);
  void SetDefaultFFTAreaSelect();
  void UpdateAreaSelect();
  void SetPretriggerDelayAera();
  int IsShowPreTriggerDelayAera() const;
  QString GetDataPretrigger(int) const;
  QString GetDataDelay(int) const;

  // Sampling periods of the shown data.
  int IsSamePeriod() const;
  int IsSameSamplingTime() const;
  int IsSamePeriodTime() const { return IsSamePeriod() == 1 && IsSameSamplingTime() == 1 ? 1 : 0; }
  // WM_GET_CURVE_SAMPLING_CYCLE: the smallest cycle into *cycle; 0 and
  // nothing written without a node or without cycles.
  int OnGetCurveSamplingCycle(double* cycle) const;
  double GetCurveSamplingTime(int curve) const;

  // Conversions: 0 done, else failed (the builder drops the curve).
  long DealCurve(_stSingleCurveSetting& setting, _stCurveDrawData* draw, int compareIndex);
  long DealCurveNoProcess(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveDifference(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveVelocity(_stSingleCurveSetting& setting, _stCurveDrawData* draw, int compareIndex);
  long DealCurveAcceleration(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveResultantVelocity(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveResultantVelocityFromVel(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveLOOKBACK(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveBit(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveTabError(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveHorizontalAxisAngle(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveDegreeDeal(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveCombinAcc(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  long DealCurveCombinAccFromPos(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  // Both arrays of the record from ChannelNo1 (X) and ChannelNo2 (Y); -1
  // when either cannot be had.
  long DealCurveRandomPath(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  // The period forms for imported channels (ImportedConversions.cpp): the
  // import set's period in ms; a channel that is not imported takes the
  // namesake above. 1 without draw data or node, 2 a missing source or an
  // unknown unit, else the library's code.
  long DealCurveVelocity(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs, int curve);
  long DealCurveAcceleration(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs);
  long DealCurveResultantVelocity(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs);
  long DealCurveResultantVelocityFromVel(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs);
  long DealCurveCombinAcc(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs);
  long DealCurveCombinAccFromPos(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs);
  bool IsImportedCurve(const _stSingleCurveSetting& setting) const;
  // The unit of the converted curve into the record's unit text.
  void DealCurveUnit(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  // The LERP key of [DATACONVERSION]; -1 without a configuration file.
  int GetLerpSetting() const;
  // The inch display unit of the data manager.
  int IsInchDisplayUnit() const;

  // Arbitrary data calculation (FormulaCurves.cpp): a time curve of deal
  // type 0x7FFFFFFF combines "@A", "@B", "@C" (ChannelNo1..3) aligned at
  // their trigger points. The trigger information of data channel 0-2
  // (virtual: a test may give channels triggers of their own).
  virtual int GetTriggerInfo(int dataChannel, _stSingleCurveSetting& setting, _stCurveSrcDataEx& out) const;
  // Points before and from the trigger over the keys of the formula; 0 for
  // an empty list or a trigger record that does not fit its column.
  int GetArbitraryDataCalcTriggerInfo(_stSingleCurveSetting& setting, QList<_stCurveSrcDataEx>& ex, int& before,
                                      int& after) const;
  // before + after, or -1.
  int GetArbitraryDataCalcDataLength(_stSingleCurveSetting& setting) const;
  // before + after values (new[], the caller's), the column's trigger point
  // at `before`, zeros elsewhere, negated for a reversed channel.
  int GetCurveSrcData(int dataChannel, int before, int after, _stCurveSrcDataEx& out, _stSingleCurveSetting& setting) const;
  // 2 without arrays or formula or with a bad trigger record, 1 when a key
  // has no values, else the evaluation's result. The arrays hold at least
  // GetArbitraryDataCalcDataLength points.
  long DealCurveArbitraryDataCalculate(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  // The formula over `length` points into drawY (CalcArbitraryData's
  // results, bit for bit); 1 for a missing argument, a key without values,
  // a formula beyond 255 characters or with a non-ASCII character.
  static int EvaluateArbitraryFormula(double* drawY, int* count, const double* a, const double* b, const double* c,
                                      int length, const char* formula);

  // Unit rules and scale texts (CurveUnits.cpp).
  static QString UnitMatchDeal(int dealType, int kindMask, int lastChannel, const QString& unit1, const QString& unit2,
                               const QString& unit3);
  static QString UnitComonMatch(int lastChannel, const QString& unit1, const QString& unit2, const QString& unit3);
  static QString UnitSpecialMatch(int dealType, int kindMask, const QString& unit1, const QString& unit2,
                                  const QString& unit3);
  static int ParseScale(const QString& text, double& a, double& b);
  void PareLoopBack(const QString& text, double& length) const;
  static int IsStr1OnlyInStr2(const QString& text, const QString& allowed);
  // Rows of the unit table before its end row.
  static int UnitTableRowCount();

  // Circles of a circle node (CircleCurves.cpp): the channel of an axis of
  // a circle (-1 none), both axes of a circle, a converted time curve as
  // one axis (at most 0x140000 points; the values stay in the logic's own
  // buffer of that axis until the next fetch), the common automatic scale
  // per division of all circles (0.001 .. 999999.999, micrometres or
  // thousandths of an inch) and the rebuild with it (1 when rebuilt; a
  // failed rebuild leaves the stored setting as it was).
  int GetRoundCurveUIChannelNo(int circle, int axis) const;
  int GetRoundCurveData(int circle, _stCurveSrcData& x, _stCurveSrcData& y);
  int GetConvertData(int curve, int axis, _stNodeMsg& identity, _stCurveSrcData& out);
  double GetRoundCurveInitScale();
  // 0 for "[mm]" and "[um]", 1 for "[inch]" and "[minch]" (any case), else -1.
  static int GetLengthUnitKind(const QString& unit);

  // Arbitrary-path error curves (PathErrorCurves.cpp). Channel copies (new[],
  // the caller's): a sampled channel (negated when reversed) or a converted
  // time curve; GetCurveRandomData picks by bit 0x8000.
  int GetCurveRandomSamplineData(int channel, int& count, QString& unit, double*& values) const;
  int GetCurveRandomCurveChangeData(int curve, int& count, QString& unit, double*& values);
  static void ReleaseSrcCurveData(QList<_stCurveSrcData>& list);
  // The reference path's X and Y (curve 0) and the curve's X and Y; the last
  // fetch's result (1 all four).
  int GetRandomErrCurveData(const _stSingleCurveSetting& setting, QList<_stCurveSrcData>& out);
  int BuildArBitErrConvData(QList<_stCurveSrcData>& src, const double* fixedScale, _stArbitErrConvTickData& out);
  void BuildCurveVertData(_stArbitErrConvResult& result, _stCurveDrawData& draw, double* scaleOut) const;
  // 0 done, -1 no sources or input, else the library's code.
  long DealCurveRandomErr(_stSingleCurveSetting& setting, _stCurveDrawData* draw, const double* fixedScale,
                          double* scaleOut);
  // Each error curve's automatic scale with its slot: every one below the
  // common division is converted again with it; failed slots stay empty.
  void UpdateRandomErrCurveDrawData(const QList<QPair<int, double>>& scales, QList<_stCurveDrawData*>& draws);
  double GetErrCurveInitScale();
  double GetRandomErrZoomData() const;
  void SaveRoundErrAutoScale(int flag);
  QString GetCurveTag(int curve) const;
  int OnIsErrCurve(int curve) const;
  int OnGetRandomErrCoreDiv(double* division) const;
  double GetRandomErrCoreDiv() const { return m_dRandomErrCoreDiv; }
  int GetRandomErrCurveBtnEnable(int buttonId) const;
  int IsRandomCoordinateSettingBtnEnable() const;
  static int IsValidRandomCoordinateSetting(const _stCurveRandomCoorSetting& setting);
  static void AdjustRandomCoordinateSetting(_stCurveRandomCoorSetting& setting);

  // The shared area and scales of the graph windows (CurveAreaScales.cpp):
  // every window zoomed to the node's arbitrary-path limits of the view,
  // the limits the windows show stored after a paint (corrected and shown
  // again when outside +-999999.999999), the same-division mode of the path
  // graphs, and the time graph's stored division and horizontal move.
  void SetCurveArea(int mode);
  void GetCurveArea();
  void SetXDivValue(double value);

  // Channel texts the curve-information table asks (ChannelGetters.cpp):
  // the checked axis name of a channel (empty unless it is checked), the
  // position-droop channels of a spindle synchronisation's two axes (node
  // type 111; -1 when not found), and the channels and factors of the first
  // shown position-droop difference curve (the outputs untouched without one).
  QString GetChannelCheckedAxisName(int channel) const;
  void GetSynSPPosDevChannel(int& first, int& second) const;
  void GetChannelAndCoef(int& channel1, int& channel2, double& a, double& b) const;
  // The warning of the last failed build, cleared before the next.
  void ClearParseWarning() { m_strParseWarning.clear(); }

  // Message boxes the logic asks for (string number, text, icon flags);
  // without a sink nothing is shown and 0 is the answer.
  using MessageSink = std::function<int(unsigned int number, const QString& text, unsigned int flags)>;
  void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }
  int Message(unsigned int number, const QString& text, unsigned int flags) const;

  // FFT of the chosen areas (FftCurves.cpp). The areas the FFT graph uses,
  // one per curve in curve order (the first window's marked areas).
  void SetFFTInfoList(const QList<_stFFTConvertInfo>& infos) { m_FFTInfoList = infos; }
  // The largest power of two not above the shortest source column (0 when
  // it is empty; 2^30 without columns).
  int GetFFTMaxPointCount() const;
  // 0 every curve converted, 1 some failed (20600 names them), 2 none (20599).
  int IsFFTConvertSuccess(const QList<_stCurveDrawData*>& converted) const;
  // The spectrum in dB of curve c's area; null when it has none, it lies
  // outside the curve or the conversion fails.
  _stCurveDrawData* MakeFFTCurve(int curve, const _stCurveDrawData* draw) const;
  // The sampling period of curve c in ms: the import period for imported
  // data, the user period of an NC-sampling import, else ticks / 9.
  double GetFFTPeriodms(int curve) const;
  // A period in ms written "%f" and cut after the first decimal (16 / 9 ms
  // gives "1.7").
  static QString CutPeriodText(double periodMs);
  // 1 when the last FFT rebuild converted nothing and went back to the time
  // graph (the container enables area selection again).
  int FFTFellBack() const { return m_bFFTFellBack; }

  // Compare nodes (CompareCurves.cpp). The parse reads a snapshot taken on
  // the GUI thread (each compared node's text and block settings, its
  // import sets with their rules), so it runs on the parse worker.
  CompareParseSnapshot MakeCompareParseSnapshot(int atsProject) const;
  static SampledDataParseResult ParseCompareData(const CompareParseSnapshot& snapshot);
  // The three in a row; 1 at once without compared nodes.
  int ParseCompareDataCSV();
  // Both axes of a compared path from the setting's source node; -1 when
  // either cannot be had.
  long DealCompareCurveRandomPath(_stSingleCurveSetting& setting, _stCurveDrawData* draw);
  // One axis of a compared path (new[], the caller's; the array `values`
  // held is freed first): bit 0x8000 names a converted time curve of the
  // source node, else a sampled channel (negated when reversed).
  int GetCompareCurveRandomData(const _stNodeMsg& source, int channel, int& count, QString& name, double*& values);
  int GetCompareCurveRandomSamplineData(const _stNodeMsg& source, int channel, int& count, QString& name,
                                        double*& values) const;
  int GetCompareCurveRandomCurveChangeData(const _stNodeMsg& source, int curve, int& count, QString& name,
                                           double*& values);
  // DealCurveUnit with the kind taken from compare curve `curve`'s data text.
  void DealCompareCurveUnit(_stSingleCurveSetting& setting, _stCurveDrawData* draw, int curve);
  int GetCurveDataIndex(const _stNodeMsg& source, int channel) const;
  int GetCurveDataCnt(int n) const;
  int IsChannelReserved(const _stNodeMsg& source, int channel) const;
  virtual int IsCompareNodeName(const QString& text) const;
  double GetCurveMaxHoriValue(int curve) const;
  // The stored offset of each compared data set, rounded to 0.0001 s away
  // from zero, as whole sampling periods (at most 67108864), on every
  // curve of that set; a set without a usable period or offset stays put.
  // 0 without node or curve control.
  int UpdateTimeOffsetData();
  static double WholePeriodOffset(double storedSeconds, double periodSeconds);
  // The shift the last UpdateTimeOffsetData gave curve `curve`.
  double GetAppliedTimeOffset(int curve) const;

  // The torque graph (TorqueCurves.cpp): the measured motor speed against
  // the measured torque of the torque set's axis, drawn over the maximum
  // torque line (0) and the rated torque line (1) of its drive and motor
  // row of TorqChar.csv; the settings panel's control list and the change
  // it applies (TorquePanel.cpp); the curve-change cycle.
  int GetTorqueCurveDriverData(const _stTorqueSettingInfo& setting, int which, _stCurveDrawData* draw) const;
  // The measured curve, at most as long as the shorter column; the setting
  // falls back to the axis's default vertical type without a usable row.
  int GetTorqueCurveRealData(_stTorqueSettingInfo& setting, _stCurveDrawData* draw) const;
  // 13496 for vertical types 0 and 2, 13497 for 1 and 3, else 4.
  static int GetTorqueVertCurveType(int vertType);
  // "<17900 or 17901>[%]" or "...[Nm]"; empty for another type or without
  // the node's set of the current curve type.
  QString GetTorqueVertName(int vertType) const;
  // The torque set's axis, drive, motor and vertical type.
  bool GetTorqueSetting(_stTorqueSettingInfo& setting) const;
  // The panel's eight controls (label and combo box per row); extent gives
  // a text's size in element 3 of the main font set, width the panel's.
  using TextExtent = std::function<QSize(const QString& text)>;
  int GetTorqueCtrlInfo(_stCtrlInfo& info, const TextExtent& extent, int width) const;
  int GetTorqueCtrlContent(_stCtrlInfo& info) const;
  int GetTorqueCtrlStatus(_stCtrlInfo& info) const;
  static int GetTorqueCtrlRect(_stCtrlInfo& info, const TextExtent& extent, int width);
  // The motors of the drive/motor table and the drives of one motor, in
  // table order (first name forms).
  QStringList GetTorqueMotorNames() const;
  QStringList GetTorqueDriveNames(const QString& motor) const;
  // Applies the panel's axis, motor, drive and vertical-type texts to the
  // torque set: 0 when nothing was applied, else kTorqueApplied (the caller
  // posts 0x505) with kTorqueRestore (it also posts 0x53B) and
  // kTorqueChanged (the set was changed, its base points reset to 0).
  static constexpr int kTorqueChanged = 1;
  static constexpr int kTorqueRestore = 2;
  static constexpr int kTorqueApplied = 4;
  int SetTorqueSettingInfo(const QStringList& selections);
  int GetTorqueCurveMaxMinHoriDiv(double& max, double& min, int curve) const;
  int IsEnableChangeTorqueCurve() const;
  int IsCurveChangeMenuEnable(unsigned int command) const;
  // 1 with drive/motor rows, else 17877 with the error icon and 0.
  int HandelCurveChangeTorque() const;
  unsigned int GetNextCurveChangeType(unsigned int command) const;

  // The overshoot box (Overshoot.cpp): per position droop curve, the run
  // and dwell times and overshoot amounts of both movements against its
  // speed command, from CURVCALC32; the texts by curve index for the first
  // graph window. The load inertia box (LoadInertia.cpp): each axis's load
  // inertia ratio from line 2 of the sampled data.
  struct _stOvershootCurveInfo {
    int nChannelNo = -1;
    stOvershootData data;
    _stNodeMsg identity{-1, -1, -1};
  };
  void GetOvershootData();
  void CalculateOvershootData(const QMap<int, int>& channels, const _stNodeMsg& identity);
  // 0 without the record, the data manager or its configuration file.
  int GetOvershootDefaultSetting(_stOvershootParam* param) const;
  void SaveOvershootInfoToMap(const _stOvershootInfo* info, const _stNodeMsg& identity, int channel, double periodMs,
                              QString unit);
  static QString TransferOvershootData(double value, const QString& errorText, const QString& unit, int decimals);
  void GetCurveOvershootInfo(QMap<int, stOvershootData>& map, const _stSingleCurveSetting* setting, int curve) const;
  const QList<_stOvershootCurveInfo>& GetOvershootCurveInfo() const { return m_arrOvershootCurveInfo; }
  const QMap<int, stOvershootData>& GetOvershootMap() const { return m_mapOvershoot; }
  int IsOverShootBtnEnable() const;
  int IsShowOvershootData() const;
  int IsShowLoadInertiaData() const;
  void ParseLoadInertiaData(const std::string& line);
  void TransferLoadInertiaDataToShowInfo(const QStringList& values);
  const QString& GetLoadInertiaText() const { return m_strLoadInertia; }
  // The first window's boxes: shown as `show` and the check button says
  // (time graphs only), cleared while their button is hidden.
  void UpdateGraphInfoStatus(int show, int inertiaChecked);
  void RefreshGraphInfo(int inertiaHidden, int overshootHidden);
  // The standard-curve button's slot: below -6 one up for node type 120 or
  // a hidden load inertia button, one more for a hidden overshoot button.
  static int AdjustStandardBtnPos(int slot, int nodeType, int inertiaHidden, int overshootHidden);
  // The project of the node as the container was given it (SetNode).
  const CKYR2ViewProjectData* GetNodeProject() const;

 private:
  QList<_stOvershootCurveInfo> m_arrOvershootCurveInfo;
  QMap<int, stOvershootData> m_mapOvershoot;
  QString m_strLoadInertia;

 public:
  // Virtual members: the circle axes, radius, unit conversions and decimal
  // tidying (CircleCurves.cpp), the common-scale circle rebuild, the error
  // set's rebuild and the path copies (PathErrorCurves.cpp), which tests
  // may supply; and those of the circle evaluation's tables, compare,
  // torque and the shared scale routines, which land with their own work
  // and until then build nothing (HookMembers.cpp), the builders they
  // stand for succeeding with nothing shown.
  virtual int GetRoundCurveData(int circle, int axis, _stCurveSrcData& out);
  virtual double GetRoundRefRadius(int nodeType, int circle) const;
  virtual void ChangeCurveDataUnitToMM(_stCurveSrcData& column);
  virtual void ChangeCurveScaleSettingToMM(_stConvertData& input, const _stNodeMsg& identity) const;
  virtual void ChangeRoundDataToDisplayUnit(const QString& xUnit, _stConvertedResult& output) const;
  virtual QString GetRoundAxisName(int axis, int circle) const;
  virtual int SetRoundDivInfo(const QList<double>& divisions, const QStringList& units);
  virtual int SaveRoundErrInfo(int nodeType, const QList<_stAdjustedACC>& results);
  virtual void ReviseDecimalStr(QString& text) const;
  virtual int RebuildRoundCurveDrawData();
  virtual int RebuildRandomErrCurveDrawData();
  virtual int RebuildTimeCompareDrawData();
  virtual int ResetRandomCurveCompareDrawData();
  virtual int ResetTorqueCurveDrawData();
  // One axis of an arbitrary path: a new value array (the caller's, made
  // with new[]), its count and its unit; 0 without data.
  virtual int GetCurveRandomData(int channel, int& count, QString& name, double*& values);
  virtual void DealCurveFFT(QList<_stCurveDrawData*>& draws);
  virtual void SetSameScale();
  virtual void SetSameDiv();
  virtual void OnGraphRefresh(int, int);

 private:
  // The horizontal column of a time curve continues at its own step where
  // a result is longer than it.
  ImportSetRules MakeImportRules(int set) const;
  // The pre-trigger (delay 0) or delay (1) text of the current curve.
  QString PretriggerText(int delay) const;
  static void FillHorizontalValues(const _stCurveSrcData& hori, double period, double* out, int count);
  // The tick count of a curve's data: the compared node's for a compare curve.
  int CurveTicks(const _stSingleCurveSetting& setting) const;
  // Reserves the setting's channels 1..k (the third only when set) in
  // slots of `slotCount`; false when one fails. n is the shortest count.
  // The acceleration of the resultant velocity of two or three channels.
  long AccelerationOfResultant(_stSingleCurveSetting& setting, _stCurveDrawData* draw, bool fromPositions);
  long ImportedAccelerationOfResultant(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs,
                                       bool fromPositions);
  bool ReserveInputs(const _stSingleCurveSetting& setting, int k, int slotCount, _stCurveSrcData* in, int& n);
  // The circles of the node: the node's curve count for 101 and 121, else
  // the column pairs, at most 2.
  int CircleCount() const;
  // The conversion input of circle `circle` from the node's scale setting
  // ("@@" item 0 for every circle of 101 and 121).
  void FillCircleInput(_stConvertData& input, const _stCurveScaleSetting& scale, int circle, int autoFlag,
                       double radius) const;
  // The largest scale of the circles converted with `autoFlag`, clamped;
  // *interrupted when an exception ended the loop (its text kept as the warning).
  double CommonCircleScale(int autoFlag, bool* interrupted);

  CKYR2ViewOneTimeAdjustData* m_pNode = nullptr;
  _stNodeMsg m_nodeMsg;
  CKYR2ViewDataMng* m_pDataMng = nullptr;
  std::vector<IGraphWindow*> m_GraphWindows;
  int m_nGraphType = kGraphTypeTime;
  int m_nAxisType = 0;
  int m_nCurveChangeType = kCurveTypeTime;
  int m_nSamplingCycle = 0;  // the tick count (1/9 ms) of the period
  double m_dSamplingPeriod = kDefaultSamplingPeriod;
  QString m_strParseWarning;
  QList<_stCurveSrcData*> m_arrCurveSrcData;
  QList<_stFFTConvertInfo> m_FFTInfoList;
  MessageSink m_messageSink;
  int m_bFFTFellBack = 0;
  QList<_stAdjustedACC> m_arrAdjustedACC;
  double* m_pTempBuffer = nullptr;
  std::uint8_t** m_ppTempBuffer = nullptr;
  // The conversions' input copies: whole columns, reused between curves.
  std::vector<std::vector<double>> m_ReserveSlots;
  // The two axes of the circle fetched last.
  std::vector<double> m_CircleAxes[2];
  // The scale per division all error curves were last drawn with (display unit).
  double m_dRandomErrCoreDiv = 0.001;
  // Value arrays of the time graph's draw records kept for the next rebuild
  // (what the window handed back or left), by draw-array position; freed
  // with the source columns.
  struct DrawBuffers {
    std::unique_ptr<double[]> x, y;
    int room = 0;
  };
  std::vector<DrawBuffers> m_DrawBuffers;
  // Compare nodes: the compare curve showing a source node's channel (-1
  // none), and the shift UpdateTimeOffsetData gave each curve.
  int CompareCurveOf(const _stNodeMsg& source, int channel) const;
  QMap<int, double> m_AppliedOffsets;
  // The unit of a converted curve with the channel kind (1 spindle, 6 other).
  void SetCurveUnitText(_stSingleCurveSetting& setting, _stCurveDrawData* draw, int kind);
  // The first graph window when a builder can run: a node, the window with
  // its curve control and source columns; else null.
  IGraphWindow* DrawTargetWindow() const;
  // A builder's allocation failure: the text for the warning box, the
  // record under construction and everything built so far freed; 0.
  int AbandonDrawData(const std::bad_alloc& error, _stCurveDrawData* record, QList<_stCurveDrawData*>& array);
  // One path draw record per curve of the current view, each filled by
  // `deal` (0 filled; a null entry for a curve it refuses) and zoomed; 1,
  // or AbandonDrawData's 0 after an allocation failure.
  int MakePathDrawRecords(const std::function<long(_stSingleCurveSetting&, _stCurveDrawData*)>& deal,
                          QList<_stCurveDrawData*>& array);
  // A time curve's draw record over the columns `hori` and `vert` in array
  // position `slot`: the time column's values (continued at its last step),
  // the conversion of `setting` (`curve` as DealCurve takes it) and its last
  // value repeated up to the longer column when at most `shortBy` values
  // are missing (any number when negative); null when the conversion fails,
  // brings arrays of its own or falls shorter. May throw std::bad_alloc.
  _stCurveDrawData* MakeTimeDrawRecord(_stSingleCurveSetting& setting, const _stCurveSrcData& hori,
                                       const _stCurveSrcData& vert, int slot, int curve, int shortBy);
  // Both arrays of `record` with room for `count`, from the kept ones of
  // position `slot` when they are large enough.
  void AllocateDrawArrays(_stCurveDrawData* record, int slot, int count);
  // What the records hold after the hand-over is kept for the next rebuild.
  void KeepDrawArrays(QList<_stCurveDrawData*>& array);

  // Curve information (CurveInfoTable.cpp, CurveInfoTexts.cpp,
  // CurveInfoSelect.cpp, CurveInfoGrids.cpp, MeasureTexts.cpp,
  // CircleErrorTable.cpp): the information items a graph shows, their
  // lines in the cell format of the tables ("text@colour" U+0001 per cell),
  // the row flags of the block starts, the curve blocks a click selects,
  // the measuring and search texts and the circle-error table.
 public:
  // Texts the container window supplies; without a source the item is
  // dropped ("ERROR").
  enum class WindowText { FFTStart, FFTEnd, SamplePeriod, FFTPointCount, NodeInfoTorque, HoriTorque, VertTorque };
  using WindowTextSource = std::function<QString(WindowText which, int curve)>;
  void SetWindowTextSource(WindowTextSource source) { m_windowTexts = std::move(source); }
  void SetBkColorInfo(const _stBkColorInfo& info) { m_stBkColorInfo = info; }
  const _stBkColorInfo& GetBkColorInfo() const { return m_stBkColorInfo; }
  // The container's current curve selection.
  void SetCurCurveSelect(int curve) { m_nCurCurveSelect = curve; }
  int GetCurCurveSelect() const { return m_nCurCurveSelect; }
  int GetNodeType() const;

  // Counting.
  int GetCurveCount(int which) const;
  int GetCurCurveNo() const;
  int GetChannelDealStyle(int curve) const;
  // Items and lines.
  int IsCurveType(int item) const;
  int GetCondition(int curve) const;
  int IsSatisfyCondition(int curve, int item) const;
  // Every low bit of `need` in the word, or any of its high bits.
  static int SatisfiesCondition(std::uint32_t need, std::uint32_t word);
  int IsShowChannelInfo(int curve, int item) const;
  int IsShowDataByCondition(int bits, int curve) const;
  int IsShowData(int curve, int item, int perCurve) const;
  int GetCurveInfo(QStringList& lines, int curve, int perCurve);
  // One flag per emitted line after the first block start, 1 where a
  // curve's block starts.
  QList<int>& RowFlags() { return m_arrRowFlags; }
  // A text from the project or the NC made safe for one cell: U+0001 and
  // U+0006 become blanks, "@" becomes U+0006.
  static QString CellText(const QString& text);
  std::uint32_t GetCurveColor(int curve) const;
  std::uint32_t GetCurveInfoColor(int curve, int item) const;

  // Item texts (each takes the curve index, some ignore it).
  QString GetDataValA(int) const;
  QString GetDataValB(int) const;
  QString GetTimeB_A(int) const;
  QString GetTime1_B_A(int) const;
  QString GetTabPitch(int) const;
  QString GetTabP_P(int) const;
  QString GetTwoAxisName(int) const;
  QString GetSynError(int) const;
  QString GetNodeInfo(int curve) const;
  QString GetDealModeOrCurveStyle(int curve) const;
  QString GetCurveValueUnitPerDiv(int curve) const;
  QString GetCurveData1(int curve) const { return CurveDataText(curve, 0); }
  QString GetCurveData2(int curve) const { return CurveDataText(curve, 1); }
  QString GetCurveData3(int curve) const { return CurveDataText(curve, 2); }
  QString GetDataMax(int curve) const;
  QString GetDataMin(int curve) const;
  QString GetDataP_P(int curve) const;
  QString GetDataAve(int curve) const;
  QString GetDataRMS(int curve) const;
  QString GetInfoNullString(int) const { return QStringLiteral(" "); }
  QString GetDataFrequency(int) const;
  QString GetArbitraryPrgCurveNo(int curve) const;
  QString GetInfoHoriAxisCurveName(int curve) const { return AxisCurveText(curve, 0); }
  QString GetInfoVerticalAxisCurveName(int curve) const { return AxisCurveText(curve, 1); }
  QString GetCircleInfo(int) const;
  QString GetMeasurePt1(int) const;
  QString GetMeasurePt2(int) const;
  QString GetMeasureXPt2_Pt1(int) const;
  QString GetMeasureYPt2_Pt1(int) const;
  QString GetMeasurePt2_Pt1(int) const;
  QString GetRadiusMeasureValue(int curve) const;
  QString GetInfoFFTStartTime(int curve) const { return FromWindow(WindowText::FFTStart, curve); }
  QString GetInfoFFTEndTime(int curve) const { return FromWindow(WindowText::FFTEnd, curve); }
  QString GetInfoSamplePeriod(int curve) const { return FromWindow(WindowText::SamplePeriod, curve); }
  QString GetInfoFFTPointCount(int curve) const { return FromWindow(WindowText::FFTPointCount, curve); }
  QString GetSearchPointX(int curve) const { return SearchPointText(curve, 0); }
  QString GetSearchPointY(int curve) const { return SearchPointText(curve, 1); }
  QString GetInfoNodeInfoTorque(int curve) const { return FromWindow(WindowText::NodeInfoTorque, curve); }
  QString GetInfoHoriAxisCurveNameTorque(int curve) const { return FromWindow(WindowText::HoriTorque, curve); }
  QString GetInfoVerticalAxisCurveNameTorque(int curve) const { return FromWindow(WindowText::VertTorque, curve); }
  // Members of the texts.
  int GetTabP_PChannelNo() const;
  int GetSynErrorChannelNo() const;
  QString GetMeasureCircleInfo() const;
  QString GetAdjustCircleInfo() const;
  QString GetAsjustFrequencyInfo() const;
  QString GetMeasureFrequencyInfo() const;
  static QString FormatTableStr(int columns, const QStringList& cells);
  // Getters of the information table.
  int IsShowNodeMsg(int curve) const;
  int IsSatisfySpecialCondition1(int curve) const;
  int IsShowCross() const;
  int IsEnableSelectCurveInfo() const;

  // Selecting curves through a table (y in the grid's client pixels, r0
  // its top-left scrollable row).
  static int GetCurveInfoSelectRow(int y, int topRow);
  // The table whose blocks can be clicked: 2, 1 or 0 (none).
  int GetCurveInfoSelectTable() const;
  static int GetCurveNo(const CGridModel& grid, int row);
  int GetCurveStartRow(int curve, const CGridModel* grid) const;
  int GetCurveInfoRowCount(int curve, const CGridModel* grid) const;
  // Frames the curve's block in the grid and selects the curve in the first
  // window; false when nothing was framed.
  bool SelectCurve(int curve, CGridModel* grid);
  void InitCurveInfoSelectRow(CGridModel* grid, int table) const;
  // The first column's width of table 1 or 2 on this graph (-1 unchanged).
  int GetGridColumnWidth(int controlId) const;
  // 0x51D: the curve control's current curve.
  int OnSelectCurveChanged(int curve);
  // 0x49B on the frequency response: every window moves its search point.
  int OnMoveSearchPointTo(int point, int curve);

  // Measuring and search texts (MeasureTexts.cpp).
  int GetMeasurePoint(_MEASUREPOINT& point, int second) const;
  int GetMeasureState() const;
  // 1 when a measured point lies on a grid crossing (the caller unchecks
  // 17074); measuring is switched off then.
  int RemoveMeasureState();
  QString GetYDivInfo(int curve) const;
  static QString SetDataToStr(QString& text, const QString& value, int head);
  static void ParseResponsePoint(QString& text);
  static QString FormatRoundInfo(int columns, const QStringList& cells);

  // Circle-error table (CircleErrorTable.cpp).
  const QStringList& GetErrInfoLines() const { return m_arrErrInfo; }
  QList<_stAdjustedACC>& RoundResults() { return m_arrAdjustedACC; }
  void UpdateErrInfo();
  void InitErrInfo();
  static int GetErrorValueAccuracy(const QString& value, int decimals);
  QString GetMeasureCircleAxiseName(int axis, int curve) const;
  void GetRoundCurveInfo(const QString& axis1, const QString& axis2, QStringList& cells) const;
  QString GetRoundCurveParamInfo(const QString& axisName, int item) const;
  static QString GetParamValueByParamItem(int item, const _stCircleAdjustedParamData* block);
  int IsOnRadiusMeasure() const;
  int IsRadiusMeasureCompleted() const;
  int GetAreaCount() const;
  // The tooltip of table row `row` (0-5; the first three have none).
  QString GetCircleErrToolTip(int row) const;
  // The division text the last SetRoundDivInfo handed over.
  const QString& GetRoundDivText() const { return m_strRoundDivText; }

  // Tables (CurveInfoGrids.cpp): 0 table 1 (17065), 1 table 2 (17061), 2
  // table 3 (17064).
  struct _stCurveGridBasicInfo {
    CGridModel* pGrid = nullptr;
    CRect rect;
    int nID = -1;
    int nFont = 3;
    int nRowHeight = -1;
    QList<int> widths;
  };
  // Text extents in a font of the main font set (width, height).
  class ITextExtent {
   public:
    virtual ~ITextExtent() = default;
    virtual QPair<int, int> Extent(const QString& text, int font) const = 0;
  };
  _stCurveGridBasicInfo& GridInfo(int table) { return m_GridInfo[table]; }
  const QStringList& TableLines(int table) const { return m_TableLines[table]; }
  void PrepareShowCurveInfo();
  // Lines of tables 1 and 2; the first window's plot too small or empty: none.
  void ReCalcCurveInfoContent();
  // The three rectangles from the container's client rectangle, the first
  // window's grid rectangle (container pixels), the number of windows and
  // the torque setting window's bottom (-1 none).
  void ReCalcCurveInfoPos(const CRect& client, const CRect& grid, int windows, int torqueBottom);
  // Table 3's widths and row height from its texts; the limit is string 17501.
  int SetCurveInfoRightWH(const ITextExtent& metrics, int font);
  // Table 3 sized with font 2, or 3 when it does not fit the circle;
  // tables 1 and 2 of one column as wide as their longest line.
  void UpdataCurveInfoSizeAndFont(const ITextExtent& metrics);
  void FitOneColumnTables(const ITextExtent& metrics);
  int IsAbleShowAllErrInfoInDisplayArea() const;
  // Fills a grid from a table's lines (cells, colours, widths, row height).
  int SetCurveTextInfo(CGridModel& grid, int table) const;
  static int IsOneLineCurveInfoSame(const QStringList& a, const QStringList& b);
  // Whether table 3 shows (it fits, or the plot is large enough).
  int IsErrTableShown() const;

 private:
  QString CurveDataText(int curve, int slot) const;
  QString AxisCurveText(int curve, int axis) const;
  QString SearchPointText(int curve, int axis) const;
  QString FromWindow(WindowText which, int curve) const;
  QString LimitText(int curve, int kind) const;
  QString MeanText(int curve, bool rms) const;
  int IsDigitalCurve(int curve) const;
  CCurveCtrlModel* FirstModel() const;
  QString PrepareRoundValue(QString text, bool clamp) const;
  void AppendErrRows(const QList<QStringList>& rows, const QStringList& colours);
  WindowTextSource m_windowTexts;
  _stBkColorInfo m_stBkColorInfo;
  int m_nCurCurveSelect = 0;
  QList<int> m_arrRowFlags;
  QStringList m_arrErrInfo;
  QString m_strRoundDivText;
  _stCurveGridBasicInfo m_GridInfo[3];
  QStringList m_TableLines[3];
};

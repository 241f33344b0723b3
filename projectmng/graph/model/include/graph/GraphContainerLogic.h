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

#include "CurveRecords.h"
#include "MainFrameMessages.h"
#include "MeasureRecords.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <new>
#include <vector>

class CKYR2ViewOneTimeAdjustData;
class CKYR2ViewDataMng;
struct _stConvertData;
struct _stConvertedResult;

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

  // Members of the circle evaluation, the arbitrary path, compare, torque,
  // FFT and the shared scale routines, which land with their own work.
  // Until then they build nothing (HookMembers.cpp): no circle data, no
  // path data, and the builders they stand for succeed with nothing shown.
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
  // Value arrays of the time graph's draw records kept for the next rebuild
  // (what the window handed back or left), by draw-array position; freed
  // with the source columns.
  struct DrawBuffers {
    std::unique_ptr<double[]> x, y;
    int room = 0;
  };
  std::vector<DrawBuffers> m_DrawBuffers;
  // The first graph window when a builder can run: a node, the window with
  // its curve control and source columns; else null.
  IGraphWindow* DrawTargetWindow() const;
  // A builder's allocation failure: the text for the warning box, the
  // record under construction and everything built so far freed; 0.
  int AbandonDrawData(const std::bad_alloc& error, _stCurveDrawData* record, QList<_stCurveDrawData*>& array);
  // Both arrays of `record` with room for `count`, from the kept ones of
  // position `slot` when they are large enough.
  void AllocateDrawArrays(_stCurveDrawData* record, int slot, int count);
  // What the records hold after the hand-over is kept for the next rebuild.
  void KeepDrawArrays(QList<_stCurveDrawData*>& array);
};

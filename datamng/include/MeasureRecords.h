#pragma once
// Records of what a measurement samples and how its curves are shown: the
// sampling channels, watched axes, the common sampling settings of a data
// node, the display settings of one curve and of one graph, and the data of
// a compared or imported node.

#include "NcSysRecords.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

// One sampling channel of a measurement.
struct _stChannelSetting {
  int Check = 0;  // only channels in use are stored
  int SysNo = -1;
  QString AxisName;
  QString ChannelText;  // not stored
  int CuverType = -1;
  QString MONType;
  QString MONRate;
  int NCChannelNo = -1;
  QString SampleUnit;
  _stNodeMsg SrcNodeMsg;     // the node a compared or imported channel comes from
  int SrcChannelIndex = -1;  // its place in that node's channel list
  QString SampleDetail2;
  int SampleType = 0;

  void Reset() { *this = _stChannelSetting(); }
};

// One watched axis of a measurement.
struct _stWatchOutData {
  int WatchSysNo = -1;
  int WatchAxisNo = -1;
  QString WatchAxisName;
  int WatchAxisType = 11;      // the axis's iAxisType, -1 for a main axis
  int WatchAxisMainType = 12;  // 12 NC axis, 10 main axis, 13 PLC axis
  _stVersionInfo WatchValues1;  // one text per watched parameter
  _stVersionInfo WatchValues2;
};

// The program a node's standard (reference) curve is drawn from: the test
// program as 8-bit text in the code page of the language (a node block, one
// zero byte after the text, owned by the node) and the offsets of the X, Y
// and Z axes by which the user moves that curve.
struct _stProgramCommandData {
  char* PrgData = nullptr;
  std::uint32_t PrgDataLength = 0;
  double Offset[3] = {0.0, 0.0, 0.0};  // X, Y, Z
};

struct StringTriple {
  QString First;
  QString Second;
  QString Third;
};

// The sampling settings and sampled data of one measurement. The two byte
// buffers are borrowed: the data node that owns the record allocates and
// frees them and decides when two records share one.
struct _stMeasurementCommonData {
  int UseNCPrg = 0;
  QString TestPrgName;
  QString TestProgramData;
  QString TestPrgText3;  // not stored
  QList<_stChannelSetting> ChannelSettings;
  QString MaxSamplingTIme;
  int InSamplingCycle = 0;
  char* SampledData = nullptr;
  int SampledDataLength = 0;
  int SampCond = 0;
  QString Common;
  QString PLCDevice;
  QString NCAlarm;
  QString ONBNo;
  QString SkipSignal;
  QString AddressTrue;
  QString AddressFalse;
  int EndSampCond = 0;
  QString EndCommon;
  QString EndPLCDevice;
  QString EndNCAlarm;
  QString EndONBNo;
  QString EndSkipSignal;
  QString EndAddressTrue;
  QString EndAddressFalse;
  int SamplingOption1 = 0;
  int SamplingOption2 = 0;
  int SamplingOption3 = 0;
  int SamplingOption4 = 0;
  int SamplingOption5 = 0;
  int ModeType = 0;
  int MCPInterval = 0;
  QString InSamplingTime;
  QList<_stWatchOutData> WatchList;
  int SamplingOption6 = 0;
  int AxisSystemNo = 1;
  int SamplingOption7 = 1;
  // Set at construction only; Reset and Assign leave them alone.
  _stProgramCommandData ProgramCommand;
  int AuxFlag = 1;
  StringTriple ExtraTexts;
  double UserSamplingPeriod = 0.0;
  int UnitInput = -1;  // set at construction only
  int UnitDisplay = -1;

  // The defaults, except the fields set at construction only; the lists
  // are emptied and the sampled-data buffer dropped (not freed).
  void Reset();
  // Copies every field of `source` except the auxiliary fields; mode 1
  // leaves this record without sampled data, any other mode makes both refer
  // to one buffer.
  void Assign(const _stMeasurementCommonData& source, int mode);
};

// Curve colour and point colour of one colour entry; -1 when unset.
struct _stCurveColorInfo {
  int CurveColor = -1;
  int PtColor = -1;
};

// The look of one curve.
struct _stGraphSetting {
  int GraphIndex = -1;
  int PenStyle = 0;
  int PtStyle = 0;
  QList<_stCurveColorInfo> ColorList{_stCurveColorInfo{}};
  int ColorSetIndex = 0;  // the current entry of the colour list
};

// The display setting of one curve.
struct _stSingleCurveSetting {
  int No = -1;
  int ChannelNo1 = -1;
  int ChannelNo2 = -1;
  int ChannelNo3 = -1;
  int DealType = 18952;
  QString Scale;
  int CurveIsShow = 1;
  int CurveAux1 = 0;  // not stored
  double XRate = 1.0;
  double YRate = 1.0;
  double XOffRate = 0.0;
  double YOffRate = 0.0;
  double Xdiv = 0.0;
  double Ydiv = 0.0;
  _stNodeMsg SrcNodeMsg;  // kept by Reset
  double BasePointY = 0.0;
  _stGraphSetting Look;   // kept by Reset
  QString CurveName;
  QString Formula;
  int IsCurveNameEdit = 0;
  int AutoScaling = 1;
  int Rcompesation = 1;
  double ProtrusionMeasurement = 30.0;
  int AutoCenterCoordinate = 0;
  double XcenterCoordinate = 0.0;
  double YcenterCoordinate = 0.0;
  int SameXYDiv = 1;
  int CurveAux2 = 3;  // not stored
  QString CurveArcRadius;
  QString CurveSpeed;

  // Every field to its default except SrcNodeMsg and the look.
  void Reset();
  // Makes `index` the current colour entry, growing the list to hold it.
  void SelectCurveColorInfo(int index);
};

// Colour entry `index` of a look (-1 the current entry), growing the colour
// list with unset entries until it holds it.
_stCurveColorInfo GetCurveColorInfo(_stGraphSetting& look, int index);
int* GetCurveColorValuePtr(_stGraphSetting& look, int index);

// The curve settings of one graph.
struct _stAllChCurveSettings {
  QString CurveTitle = QStringLiteral("SAMPLING DATA");
  QList<_stSingleCurveSetting> Curves;
  QList<int> CurveReverseSettings = QList<int>(8, 0);
  QList<std::uint32_t> GridColor{0xC0C0C0, 0x505050};  // COLORREF per colour set
  int ColorSetIndex = 0;
  double AreaSelStart = -1.0;
  double AreaSelEnd = -1.0;
  int SelCurveNo = -1;
  QString TorqueAxisName;
  QString TorqueDirverName;
  QString TorqueMotorName;
  int TorqueVerDataType = -1;

  void Reset() { *this = _stAllChCurveSettings(); }
  // Makes `index` the colour set of the graph and of all its curves.
  void SelectColorSet(int index);
};

// Grid colour `index` of a graph (-1 the current colour set); an index
// beyond the list gives entry 0.
std::uint32_t* GetCurveColorEntry(_stAllChCurveSettings& graph, int index);

// The scale view of a node's round (circle) curves; defaults of a node with
// two round curves.
struct _stCurveScaleSetting {
  int RoundAutoScaling = 1;
  int RoundReserve = 1;
  QString RoundRcompesation = QStringLiteral("1");
  QString RoundAutoCenter = QStringLiteral("0@@0");
  QString RoundProtrusion = QStringLiteral("30@@30");
  QString RoundDiv = QStringLiteral("0.1");
  QString RoundXCenter = QStringLiteral("0@@0");
  QString RoundYCenter = QStringLiteral("0@@0");
};

// A curve's identity kept when the curve settings are backed up.
struct _stCurveSelection {
  int No = -1;
  QString CurveName;
  int ChannelNo1 = -1;
  int DealType = -1;
  QString Formula;
  int ChannelNo2 = -1;
  int ChannelNo3 = -1;
  QString Scale;
  int IsCurveNameEdit = 0;
};

// One parameter row between the data node and the core interface: the value
// read from the NC and how the parameter is addressed and cut.
struct _stParamEvaluationInfo {
  QString ParamValue;  // for a synchronised pair "value@@partner value"
  QString ParamName;   // key of the parameter key table
  int ParamNo = -1;
  int AddrType = -1;
  int BitMask = -1;
  int BitShift = -1;
  int Radix = -1;
  int BitCount = -1;
  int Select = 0;
};

// The settings of an external (text or CSV) data import.
struct _stDataImportSettings {
  int TabSeparator = 0;
  int SemicolonSeparator = 0;
  int CommaSeparator = 1;
  int SpaceSeparator = 0;
  char OtherSeparator = 0;
  int NameRowNo = -1;
  int UnitRowNo = -1;
  int DataRowNo = 1;
  double Frequency = 1000.0;
  double Radius = 100.0;
  QString sList;
  QString sDecimal;
  int ImportReserve = -1;
};

// A node's data held for comparison or import by another node. The sampled
// data is borrowed and never freed by the record.
struct _stCompareNodeData {
  QString NodeName;
  QString ProjectName;
  _stAllChCurveSettings RandomTrackSettings;
  _stAllChCurveSettings TimeSettings;
  _stAllChCurveSettings CircleSettings;
  _stAllChCurveSettings RandomErrorSettings;
  QList<_stChannelSetting> ChannelSettings;
  char* SampledData = nullptr;
  int SampledDataLength = 0;
  QString SamplingTime;
  int MCPPeriod = 0;
  int SamplingInterval = 0;
  double SamplingPeriod = 0.0;
  int HasSamplingPeriod = 0;  // 1: SamplingPeriod holds a user period
  double TimeOffset = 0.0;
  int ModeType = 0;
  int NcSubSysInfo = 0;
  QList<int> ImportValues;
  QMap<int, _stCompareNodeData> ImportedNodes;  // each entry a full copy
  int ImportExtra = 0;
  _stDataImportSettings ImportSettings;
  QString Reserve1;
  QString Reserve2;
  QString Reserve3;
  QString Reserve4;
  QString Reserve5;
  int CompareAux1 = 0;
  int CompareAux2 = 0;
  int CompareAux3 = 0;
  int UnitInput = -1;
  int UnitDisplay = -1;
  // An imported set's source text (its import settings and the imported
  // file), a raw block like the sampled data; borrowed, never freed here.
  char* SourceData = nullptr;

  void Reset() { *this = _stCompareNodeData(); }
};

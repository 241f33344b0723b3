#pragma once
// The adjustment object of each node kind: the kind's own settings, its
// axis identity and a borrowed pointer to the node's common measurement
// data. The parameter blocks of the kinds join these records with the node
// kinds that store them.

#include "KindParamBlocks.h"
#include "MeasureRecords.h"

#include <QString>

#include <memory>

// The two-axis header of two-axis kinds.
struct _stMeaDouAxisComInfo {
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
  QString DlgAxisNameFir;  // the first axis's name as the dialogs show it
  int SystemNo2 = -1;
  int AxisNo2 = -1;
  QString AxisName2;
  QString DlgAxisNameSec;
};

inline void InitDoubleAxisHeader(_stMeaDouAxisComInfo& header) { header = _stMeaDouAxisComInfo(); }

// The adjusted servo parameters shared by the velocity-loop-gain (104) and
// frequency-response (103) kinds; each field is named after its key.
struct _stVGNFRSCommonParam {
  QString SV037Adjusted;
  QString SV043Adjusted;
  QString SV044Adjusted;
  QString SV005Adjusted;
  QString SV017Adjusted;
  QString SV007Adjusted;
  QString SV008Adjusted;
  QString SV033Adjusted;
  QString SV017Adjbit3;
  QString SV033Adjbit13;
  QString SV033Adjbit4;
  QString SV033Adjbit57;
  QString SV038Adjusted;
  QString SV046Adjusted;
  QString SV083Adjusted;
  QString SV115Adjusted;
  QString SV119Adjusted;
  QString SV120Adjusted;
  QString SV083Adjbit13;
  QString SV083Adjbit57;
  QString SV087Adjusted;
  QString SV088Adjusted;
  QString GainMargin;     // dB, number only
  QString PhaseMargin;    // degrees, number only
  QString CrossFreq;      // Hz, number only
  QString ResponsePoint;
};

// The adjusted values of 25 NC parameters of one axis of a circle or
// lost-motion node; stored keys are the names with Fir or Sec appended.
struct _stCircleAdjustedParamData {
  static constexpr int kCount = 25;
  QString Values[kCount];  // PGN, PGN2, SHGC, VGN, VIA, FFC, SSF5, LMC1, LMC2, LMCk, LMCc,
                           // LMCD, LMC4G, JL, OBS1, OBS2, omrffoff, SSF8, TMA1, TMA2,
                           // FFR0, FFR1, PGM, IFF, PGMSP
};

// The lost-motion parameters of one axis: before adjustment, adjusted at the
// lower and at the upper speed, and the final adjusted values.
struct _stCircleParams {
  QString BeforeValues[_stCircleAdjustedParamData::kCount];
  QString LowAdjusted[_stCircleAdjustedParamData::kCount];
  QString HigAdjusted[_stCircleAdjustedParamData::kCount];
  _stCircleAdjustedParamData Adjusted;
};

// The node's two borrowed pointers to the adjusted-parameter blocks of its
// circle or lost-motion object.
struct _stCircleCommonAxisParam {
  _stCircleAdjustedParamData* FirAxisParam = nullptr;
  _stCircleAdjustedParamData* SecAxisParam = nullptr;
};

// The NC parameters of one axis of the time-series kinds (106, 107, 112,
// 113), one text per key of kTimeSeriesParamKeys, in that order.
struct _stTimeSeriesParam {
  static constexpr int kCount = 49;
  QString Values[kCount];
};

inline constexpr const char16_t* kTimeSeriesParamKeys[_stTimeSeriesParam::kCount] = {
    u"SV003",        u"SV004",        u"SV057",          u"SV005",        u"SV008",
    u"SV015",        u"SV2001",       u"SV2003bit3-0",   u"SV2004",       u"SV2005",
    u"1200G0acc",    u"SV1219bit7",   u"SV2002",         u"SV2003bit7-4", u"SV2007",
    u"SV2008",       u"2109 Rapid",   u"1569 SfiltG0",   u"2110 Clamp",   u"SV1206",
    u"SV1207",       u"SV1568",       u"SV1570",         u"2010 fwd_g",   u"12066",
    u"12070 Sfilt2_tol", u"SV032",    u"SV037",          u"SV043",        u"SV044",
    u"2139 omrff_off", u"SV113",      u"SV101",          u"SV102",        u"SV104",
    u"SV105",        u"SV106",        u"SV112",          u"SV197",        u"2003 smgs",
    u"1201 G1_acc",  u"1205 G0_bdcc", u"2068 G0fwdg",    u"SV027 SSF1",   u"SV027 bitB-A",
    u"SV031 OVS1",   u"SV042 OVS2",   u"SV032 SSF3",     u"SV032 bitF-C",
};

// Every object borrows the node's common data; nothing in it frees that.
struct _stAdjustObjectBase {
  _stMeasurementCommonData* MeasureData = nullptr;
};

// 101 circle measurement.
struct _stMeasureCircleData : _stAdjustObjectBase {
  _stMeaDouAxisComInfo Header;
  QString CutType;
  QString ArcRadius;
  QString Speed;
  QString WhirlDirection;
  QString RepeateTime = QStringLiteral("2");
  QString ProgramEnd;
  QString CurveArcRadius;
  QString CurveSpeed;
  _stCircleAdjustedParamData FirAxisParam;
  _stCircleAdjustedParamData SecAxisParam;
};

// 102 lost-motion adjustment: one circle plane.
struct _stCircleFlatInfo : _stAdjustObjectBase {
  int SystemNo = -1;
  int AxisNo1 = -1;
  int AxisNo2 = -1;
  QString HorizonAxisName;
  QString VerticalAxisName;
  QString FlatName;
  QString LowerSpeed;
  QString UpperSpeed;
  QString ArcRadius;
  QString WhirlDirection;
  QString WorkModel;
  int PreciousLevel = -1;
  int FlatAdjustStatus = 0;
  int CircleExtra = 0;     // not stored
  int CircleSystemNo = 0;  // part system of the lost-motion test program; not stored
  QString ProgramEnd;
  _stCircleParams FirCircleParams;
  _stCircleParams SecCircleParams;
};

// 103 frequency response; its axis numbers default to 1.
struct _stFreRespondData : _stAdjustObjectBase {
  int SystemNo1 = 1;
  int AxisNo1 = 1;
  QString AxisName1;
  int ShakeLevel = 1;
  int ShakeIntensive = 0;
  _stVGNFRSCommonParam CommonParam;
};

// 104 velocity loop gain adjustment.
struct _stVGNAxisInfo : _stAdjustObjectBase {
  static constexpr int kCurrentValueCount = 33;
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
  int VGNAxisKind = 2;  // not stored
  // The NC's values before adjustment: first SV037, SV043, SV044, SV005,
  // SV017, SV033, SV038, SV046, SV083, SV087, SV088, SV115, SV119, SV120.
  QString NCCurrentValues[kCurrentValueCount];
  // Places in NCCurrentValues of the texts the bit fields are cut from, and
  // of the bit-field texts derived from them.
  static constexpr int kSV017 = 4;
  static constexpr int kSV033 = 5;
  static constexpr int kSV083 = 8;
  static constexpr int kSV033Bit13 = 14;
  static constexpr int kSV033Bit4 = 15;
  static constexpr int kSV033Bit57 = 16;
  static constexpr int kSV083Bit13 = 17;
  static constexpr int kSV083Bit57 = 18;
  static constexpr int kSV017Bit3 = 19;
  QString UpLimitOrg;
  int PreciousDegree = 0;
  int WriteStandardParam = 0;
  int ShakeDegree = 0;
  int VGNResultIndex = -1;  // not stored
  _stVGNFRSCommonParam CommonParam;
  // The node name's suffix ("first@@second" for a pair) and the text a
  // driven partner takes over before its parameters are written.
  QString NameSuffix;       // not stored
  QString PartnerTakeOver;  // not stored
};

// 106 back-and-forth speed.
struct _stForthSpeedData : _stAdjustObjectBase {
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
  QString ForthFullAxisName;  // not stored
  QString ForthExtraText;     // not stored
  QString InputType;
  QString CutType;
  QString Distance;
  QString Speed;
  QString PauseTime;
  QString RunDirection;
  QString ProgramEnd;
  _stTimeSeriesParam TimeSeriesParam;
};

// 107 travel-all adjustment.
struct _stALLTAxisInfo : _stAdjustObjectBase {
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
  int ALLTAxisKind = 2;  // not stored
  int SlowCtrlMargin = 10;
  int G00set = 1;
  int G01g64set = 1;
  int G01g61g08set = 0;
  QString TestDir;
  _stTimeSeriesParam TimeSeriesParam;
};

// 108 spindle orientation.
struct _stSPMeasurePosData : _stAdjustObjectBase {
  QString SPAxisName;
  int SPPosType = 0;
  QString SPSpeed;
  QString SPDirection;
  QString RepeateTime;
  QString STOPSpeed = QStringLiteral("30@@30@@30@@30@@30@@30@@30@@30");
  QString SPRotateCommandM;
  QString StopSPRotateCommandM = QStringLiteral("3");
  QString SPPositionCommandM;
  QString StopSPPositionCommandM = QStringLiteral("19");
  QString SPStopCommandM = QStringLiteral("5");
  QString ProgramEnd;
  QString Stop_ProgramEnd = QStringLiteral("30@@30@@30@@30@@30@@30@@30@@30");
  _stSPAxisPosParam PosParam;
};

// 109 spindle speed.
struct _stSPMeasureSpeedData : _stAdjustObjectBase {
  QString SPAxisName;
  QString SPSpeed;
  QString RunTime;
  QString SPRotateCommandM;
  QString SPStopCommandM;
  QString ProgramEnd;
  _stSPAxisSpeedParam SpeedParam;
};

// 110 spindle C-axis measurement.
struct _stSPAxisCAxisData : _stAdjustObjectBase {
  int CAxisExtra1 = -1;  // not stored
  int CAxisExtra2 = -1;  // not stored
  QString CAxisExtraText;  // not stored
  QString SPAxisName;
  QString InputType;
  QString CutType;
  QString AngleDegree;
  QString Speed;
  QString PauseTime;
  QString ProgramEnd;
  _stMainCAxisParams CAxisParam;
};

// 111 spindle synchronisation.
struct _stSPAxisSynInfo : _stAdjustObjectBase {
  _stMeaDouAxisComInfo Header;
  QString SPWhileRateFir;
  QString SPWhileRateSec;
  _stSPSynParam AdjustParamsNew1;  // first spindle
  _stSPSynParam AdjustParamsNew2;  // second spindle
};

// 112 PLC axis.
struct _stPLCAxisData : _stAdjustObjectBase {
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
  _stTimeSeriesParam TimeSeriesParam;
};

// 113 cutting (G01) adjustment. The cutting pages and the G01 settings
// work on these fields: feed CuttingSpeed, time constant CuttingTime,
// acceleration CuttingAcceration, fourth value CuttingPosition, the choice
// of the settings' list CuttingPrg, the stored value of the direction
// choice CuttingRunDir, the six results before the adjustment in
// ExtraTexts[0..5] and the six after it in ExtraTexts[6..11].
struct _stCuttingG01Info : _stAdjustObjectBase {
  static constexpr int kExtraTextCount = 12;  // six before, six after
  static constexpr int kResultCount = 6;
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
  int CuttingExtra = 0;                 // not stored
  QString ExtraTexts[kExtraTextCount];  // not stored
  // The axis flag of the entry (2 chosen, 3 adjusted, 4 run without
  // success); not stored.
  int G01AxisKind = 0;
  // The text after "F" in the node name; the feed when empty. Not stored.
  QString CuttingFText;
  QString CuttingSpeed;
  QString CuttingTime;
  QString CuttingAcceration;
  QString CuttingPosition;
  QString CuttingPrg;
  QString CuttingRunDir;
  _stTimeSeriesParam TimeSeriesParam;
};

// 117 tap measurement.
struct _stMeasureTapData : _stAdjustObjectBase {
  int TapType = 0;
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
  QString DlgAxisNameFir;
  QString AxisName2;
  QString Pitch;
  QString Deep;
  QString TapDirection;
  QString SPSpeed;
  QString RepeateTime;
  QString SPPos;
  QString ProgramEnd;
  QString CurvePitch;
  QString CurveReDirection;
  _stTabParam TabParam;
};

// 118 and 119 arbitrary program.
struct _stOptionOrgData : _stAdjustObjectBase {
  QString InputType;
  QString CutType;
  QString Speed;
  QString SideLength;
  QString Radius;
  QString PauseTime;
  QString RunDirection;
  QString RepeateTime;
  QString ProgramEnd;
  _stMeaDouAxisComInfo Header;
  _stArbitraryPrgParams ArbitraryParam;
};

// Copies every field of `source` into `destination` except MeasureData,
// which keeps its value; when both objects have common data, the source's
// is assigned to the destination's, sampled data shared (mode 0).
template <typename Object>
void CopyAdjustObject(const Object& source, Object& destination) {
  if (&source == &destination) return;
  _stMeasurementCommonData* const common = destination.MeasureData;
  destination = source;
  destination.MeasureData = common;
  if (common != nullptr && source.MeasureData != nullptr) common->Assign(*source.MeasureData, 0);
}

inline void CopyMeasureCircleData(const _stMeasureCircleData& s, _stMeasureCircleData& d) { CopyAdjustObject(s, d); }
inline void CopyCircleFlatInfo(const _stCircleFlatInfo& s, _stCircleFlatInfo& d) { CopyAdjustObject(s, d); }
inline void CopyFreRespondData(const _stFreRespondData& s, _stFreRespondData& d) { CopyAdjustObject(s, d); }
inline void CopyVGNAxisInfo(const _stVGNAxisInfo& s, _stVGNAxisInfo& d) { CopyAdjustObject(s, d); }
inline void CopyForthSpeedData(const _stForthSpeedData& s, _stForthSpeedData& d) { CopyAdjustObject(s, d); }
inline void CopyALLTAxisInfo(const _stALLTAxisInfo& s, _stALLTAxisInfo& d) { CopyAdjustObject(s, d); }
inline void CopySPMeasurePosData(const _stSPMeasurePosData& s, _stSPMeasurePosData& d) { CopyAdjustObject(s, d); }
inline void CopySPMeasureSpeedData(const _stSPMeasureSpeedData& s, _stSPMeasureSpeedData& d) { CopyAdjustObject(s, d); }
inline void CopySPAxisCAxisData(const _stSPAxisCAxisData& s, _stSPAxisCAxisData& d) { CopyAdjustObject(s, d); }
inline void CopySPAxisSynInfo(const _stSPAxisSynInfo& s, _stSPAxisSynInfo& d) { CopyAdjustObject(s, d); }
inline void CopyPLCAxisData(const _stPLCAxisData& s, _stPLCAxisData& d) { CopyAdjustObject(s, d); }
inline void CopyCuttingG01Info(const _stCuttingG01Info& s, _stCuttingG01Info& d) { CopyAdjustObject(s, d); }
inline void CopyMeasureTapData(const _stMeasureTapData& s, _stMeasureTapData& d) { CopyAdjustObject(s, d); }
inline void CopyOptionOrgData(const _stOptionOrgData& s, _stOptionOrgData& d) { CopyAdjustObject(s, d); }

// A node's copy of one adjustment object: only when both nodes hold one.
template <typename Object>
void CopyWhenBoth(const std::unique_ptr<Object>& source, std::unique_ptr<Object>& target,
                  void (*copy)(const Object&, Object&)) {
  if (source && target) copy(*source, *target);
}

#pragma once
// The adjustment object of each node kind: the kind's own settings, its
// axis identity and a borrowed pointer to the node's common measurement
// data. The parameter blocks of the kinds join these records with the node
// kinds that store them.

#include "MeasureRecords.h"

#include <QString>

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
};

// 103 frequency response; its axis numbers default to 1.
struct _stFreRespondData : _stAdjustObjectBase {
  int SystemNo1 = 1;
  int AxisNo1 = 1;
  QString AxisName1;
  int ShakeLevel = 1;
  int ShakeIntensive = 0;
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
  QString UpLimitOrg;
  int PreciousDegree = 0;
  int WriteStandardParam = 0;
  int ShakeDegree = 0;
  int VGNResultIndex = -1;  // not stored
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
};

// 109 spindle speed.
struct _stSPMeasureSpeedData : _stAdjustObjectBase {
  QString SPAxisName;
  QString SPSpeed;
  QString RunTime;
  QString SPRotateCommandM;
  QString SPStopCommandM;
  QString ProgramEnd;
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
};

// 111 spindle synchronisation.
struct _stSPAxisSynInfo : _stAdjustObjectBase {
  _stMeaDouAxisComInfo Header;
  QString SPWhileRateFir;
  QString SPWhileRateSec;
};

// 112 PLC axis.
struct _stPLCAxisData : _stAdjustObjectBase {
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
};

// 113 cutting (G01) adjustment.
struct _stCuttingG01Info : _stAdjustObjectBase {
  static constexpr int kExtraTextCount = 12;  // a record of ten texts and two more
  int SystemNo1 = -1;
  int AxisNo1 = -1;
  QString AxisName1;
  int CuttingExtra = 0;                 // not stored
  QString ExtraTexts[kExtraTextCount];  // not stored
  QString CuttingSpeed;
  QString CuttingTime;
  QString CuttingAcceration;
  QString CuttingPosition;
  QString CuttingPrg;
  QString CuttingRunDir;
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

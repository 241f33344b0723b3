#pragma once
// The engine's graph information of one result, as the core interface reads
// it from the result's ini file: titles and labels, circle values, the
// loop-back and division values of the time curves, and for each graph kind
// a draw block (up to 32 curves) and a check block (up to 8 channels).
// Channel numbers of a draw block are 1-based; 0 or less is an empty slot.

#include <QString>

inline constexpr int kAtsCurveSlots = 32;
inline constexpr int kAtsChannelSlots = 8;

struct _stDrawDataInfo {
  QString Title;
  int Show[kAtsCurveSlots] = {};
  int Data1[kAtsCurveSlots] = {};
  int DealType[kAtsCurveSlots] = {};
  int Data2[kAtsCurveSlots] = {};
};

struct _stCheckDataInfo {
  int ChannelNum = 0;
  QString GearValue[kAtsChannelSlots];
  QString ThreadPitch;
  QString AxisName[kAtsChannelSlots];
  int PolarityConversion[kAtsChannelSlots] = {};
  int SystemNo[kAtsChannelSlots] = {};
  int CurveType[kAtsChannelSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int HighCode[kAtsChannelSlots] = {};
  QString MonitorType[kAtsChannelSlots];
  QString MonitorRate[kAtsChannelSlots];
};

struct _stAtsIniInfo {
  QString TitleName;
  QString HLabel;
  QString VLabel;
  QString FeedSpeed;
  QString CircleRadius;
  QString CircleAngle;
  int LoopBack[kAtsCurveSlots] = {};
  QString LoopBackValue[kAtsCurveSlots];
  QString VDivValue[kAtsCurveSlots];
  _stDrawDataInfo TimeDraw;
  _stCheckDataInfo TimeCheck;
  _stDrawDataInfo CircleDraw;
  _stCheckDataInfo CircleCheck;
  _stDrawDataInfo RandomPathDraw;
  _stCheckDataInfo RandomPathCheck;
  _stDrawDataInfo RandomErrorDraw;
  _stCheckDataInfo RandomErrorCheck;
  QString Memo;
};

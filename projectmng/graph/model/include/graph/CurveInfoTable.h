#pragma once
// The curve-information items: which graphs show which lines under which
// conditions, whether a line belongs to each curve's block, whether it takes
// a curve's colour, its label and the member that writes its text. The
// order of the rows is the order of the lines.

#include "graph/GraphContainerLogic.h"

#include <array>
#include <cstdint>

namespace curveinfo {

using TextMember = QString (CGraphContainerLogic::*)(int) const;

struct _stCurveInfoItem {
  int nKind;                 // the graphs it belongs to; -1 ends the table
  std::uint32_t nCondition;  // bits of the condition word it needs
  int bPerCurve;             // 1: a line of each curve's block
  int bCurveColour;          // 1: written in a curve's colour
  unsigned int nTextID;      // the label's string number, 0 none
  TextMember pfnGetText;
};

// Condition bits of a curve.
inline constexpr std::uint32_t kDetailInfo = 0x1;
inline constexpr std::uint32_t kAreaSelected = 0x2;
inline constexpr std::uint32_t kConverted = 0x4;
inline constexpr std::uint32_t kMeasuring = 0x8;
inline constexpr std::uint32_t kSearchCross = 0x10;
inline constexpr std::uint32_t kRadiusMeasured = 0x20;
inline constexpr std::uint32_t kNodeMsg = 0x40;
inline constexpr std::uint32_t kCircleMeasurement = 0x80;
inline constexpr std::uint32_t kPretriggerShown = 0x100;
inline constexpr std::uint32_t kTorqueThirdCurve = 0x200;
inline constexpr std::uint32_t kSpecialChannel = 0x70000;

inline constexpr int kItemCount = 71;

using L = CGraphContainerLogic;
inline constexpr std::array<_stCurveInfoItem, kItemCount + 1> CurveInfoItemTable = {{
    {106, 0x100, 0, 0, 14165, &L::GetDataPretrigger},
    {106, 0x100, 0, 0, 14166, &L::GetDataDelay},
    {106, 0x3, 0, 1, 14107, &L::GetDataValA},
    {106, 0x3, 0, 1, 14108, &L::GetDataValB},
    {106, 0x2, 0, 0, 14091, &L::GetTimeB_A},
    {106, 0x2, 0, 0, 14087, &L::GetTime1_B_A},
    {117, 0, 0, 0, 14103, &L::GetTabPitch},
    {117, 0, 0, 0, 14101, &L::GetTabP_P},
    {117, 0x3, 0, 1, 14107, &L::GetDataValA},
    {117, 0x3, 0, 1, 14108, &L::GetDataValB},
    {117, 0x2, 0, 0, 14091, &L::GetTimeB_A},
    {117, 0x2, 0, 0, 14087, &L::GetTime1_B_A},
    {111, 0, 0, 0, 0, &L::GetTwoAxisName},
    {111, 0, 0, 0, 14105, &L::GetSynError},
    {111, 0x3, 0, 1, 14107, &L::GetDataValA},
    {111, 0x3, 0, 1, 14108, &L::GetDataValB},
    {111, 0x2, 0, 0, 14091, &L::GetTimeB_A},
    {111, 0x2, 0, 0, 14087, &L::GetTime1_B_A},
    {4, 0x40, 1, 0, 0, &L::GetNodeInfo},
    {4, 0, 1, 1, 0, &L::GetDealModeOrCurveStyle},
    {4, 0, 1, 0, 0, &L::GetCurveValueUnitPerDiv},
    {4, 0x4, 1, 0, 14094, &L::GetCurveData1},
    {4, 0x4, 1, 0, 14095, &L::GetCurveData2},
    {4, 0x4, 1, 0, 14096, &L::GetCurveData3},
    {4, 0, 1, 0, 14097, &L::GetDataMax},
    {4, 0, 1, 0, 14098, &L::GetDataMin},
    {4, 0x3, 1, 0, 14100, &L::GetDataP_P},
    {4, 0x70003, 1, 0, 14090, &L::GetDataAve},
    {4, 0x70003, 1, 0, 14104, &L::GetDataRMS},
    {4, 0, 1, 0, 0, &L::GetInfoNullString},
    {3, 0, 0, 0, 0, &L::GetDataFrequency},
    {5, 0x40, 1, 0, 0, &L::GetNodeInfo},
    {5, 0x80, 1, 1, 0, &L::GetArbitraryPrgCurveNo},
    {5, 0x80, 1, 0, 17174, &L::GetInfoHoriAxisCurveName},
    {5, 0x80, 1, 0, 17179, &L::GetInfoVerticalAxisCurveName},
    {5, 0, 0, 0, 0, &L::GetCircleInfo},
    {118, 0x8, 0, 0, 17176, &L::GetInfoNullString},
    {118, 0x8, 0, 0, 0, &L::GetMeasurePt1},
    {118, 0x8, 0, 0, 17177, &L::GetInfoNullString},
    {118, 0x8, 0, 0, 0, &L::GetMeasurePt2},
    {118, 0x8, 0, 0, 17180, &L::GetMeasureXPt2_Pt1},
    {118, 0x8, 0, 0, 17181, &L::GetMeasureYPt2_Pt1},
    {118, 0x8, 0, 0, 17175, &L::GetMeasurePt2_Pt1},
    {7, 0x40, 1, 0, 0, &L::GetNodeInfo},
    {7, 0, 1, 1, 0, &L::GetArbitraryPrgCurveNo},
    {7, 0, 1, 0, 17174, &L::GetInfoHoriAxisCurveName},
    {7, 0, 1, 0, 17179, &L::GetInfoVerticalAxisCurveName},
    {7, 0x20, 1, 0, 0, &L::GetRadiusMeasureValue},
    {8, 0, 0, 1, 0, &L::GetInfoFFTStartTime},
    {8, 0, 0, 1, 0, &L::GetInfoFFTEndTime},
    {8, 0, 0, 1, 0, &L::GetInfoSamplePeriod},
    {8, 0, 0, 1, 17182, &L::GetInfoFFTPointCount},
    {8, 0, 1, 1, 0, &L::GetDealModeOrCurveStyle},
    {8, 0, 1, 0, 0, &L::GetCurveValueUnitPerDiv},
    {8, 0x4, 1, 0, 14094, &L::GetCurveData1},
    {8, 0x4, 1, 0, 14095, &L::GetCurveData2},
    {8, 0x4, 1, 0, 14096, &L::GetCurveData3},
    {8, 0x11, 1, 0, 17203, &L::GetSearchPointX},
    {8, 0x11, 1, 0, 17204, &L::GetSearchPointY},
    {8, 0, 1, 0, 14097, &L::GetDataMax},
    {8, 0, 1, 0, 14098, &L::GetDataMin},
    {8, 0x1, 1, 0, 14100, &L::GetDataP_P},
    {8, 0, 1, 0, 0, &L::GetInfoNullString},
    {12, 0, 1, 1, 0, &L::GetInfoNodeInfoTorque},
    {12, 0x200, 1, 0, 17174, &L::GetInfoHoriAxisCurveNameTorque},
    {12, 0x200, 1, 0, 17179, &L::GetInfoVerticalAxisCurveNameTorque},
    {12, 0x211, 1, 0, 17891, &L::GetSearchPointX},
    {12, 0x211, 1, 0, 17892, &L::GetSearchPointY},
    {12, 0x200, 1, 0, 17889, &L::GetDataMax},
    {12, 0x200, 1, 0, 17890, &L::GetDataMin},
    {12, 0, 1, 0, 0, &L::GetInfoNullString},
    {-1, 0, 0, 0, 0, nullptr},
}};

// The kinds a graph type shows for a node type (none: an empty list).
QList<int> KindsOfGraph(int graphType, int nodeType);

}  // namespace curveinfo

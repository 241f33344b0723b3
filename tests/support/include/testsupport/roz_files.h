#pragma once
// ROZ result files as the older tool wrote them, for the tests of the ROZ
// import: a time-data file and the low and high speed lost-motion curves.

#include <string>
#include <vector>

namespace kyrtest {

inline std::string RozLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A time-data file of version 101 with two channels; `convert` is the ROZ
// conversion code of every curve block (64: the tapping error).
inline std::string TimeRozFile(int convert = 16) {
  std::vector<std::string> l = {"[ATSFileTimeVersion],101", "Kind,0", "0,(Detail)", "Time data,(Title)",
                                "[PlotStart]", "0.000,5,1.5,6,2.5", "0.001,7,3.5,8,4.5", "[PlotEnd]", "x,32"};
  for (int i = 0; i < 32 * 4; ++i) l.push_back("1,(Plot)");
  l.insert(l.end(), {"[AxisInfo]", "Time,(LabelName)", "[AxisInfo]", "Value,(LabelName)", "<AxisXSetInfo>",
                     "[sec],(HLabel)", "<OrgWaveInfo>,2", "x,16,x,x,3,x,X1,0", "x,33,x,x,5,x,Y1,0", "<DrawSetting>",
                     "Speeds,(Title)"});
  for (int k = 0; k < 32; ++k)
    l.insert(l.end(), {"<AxisXSetInfo>", "V" + std::to_string(k + 1), "x,1," + std::to_string(convert) + ",0,1"});
  l.insert(l.end(), {"<GraphSetting>", "7,(Grid)"});
  for (int k = 0; k < 32; ++k) l.push_back("3,4,5");
  l.insert(l.end(), {"<TimeData>", "x,15,3", "[MemoInfo],0", "[Polarity],1,-1", "[GearValue],1/1,2/1"});
  return RozLines(l);
}

// A lost-motion curve: detail 0 the low speed, 1 the high speed.
inline std::string LostMotionRozFile(int detail) {
  return RozLines({"Kind,2", std::to_string(detail) + ",(Detail)", "Lost motion,(Title)", "0.01,(m_dRefRadius)",
                   "1000,(m_dFeed)", "[PlotStart]", "0,0.001", "1,0.002", "2,0.0015", "[PlotEnd]", "x,1,(PlotNum)",
                   "1,(c)", "1,(d)", "1,(t)", "1,(p)", "[AxisInfo]", "Position,(LabelName)", "[AxisInfo]",
                   "[mm],(LabelName)", "[GraphInfo],90,m_dCirAngle", "[MemoInfo],0"});
}

}  // namespace kyrtest

#pragma once
// Fixtures of the graph logic tests: sampled-data headers, and a time node
// in memory with one checked channel per data column (NC channel = column)
// and one unconverted time curve per channel, shown by a container logic
// into a curve control model.

#include "graph/GraphContainerLogic.h"

#include "CompareFixtures.h"
#include "CurveCtrlModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace graphtest {

// The NC record of a project with one system of one axis X.
inline std::unique_ptr<_stNcSysInfo> OneAxisRecord() {
  auto info = std::make_unique<_stNcSysInfo>();
  info->NCType = QStringLiteral("ZK5");
  info->NCSysNum = 1;
  info->NCAxisNum = {1};
  _stAxisBasicInfo x;
  x.szAxisName = QStringLiteral("X");
  info->SysAxisLists = {{x}};
  return info;
}

// A header of P points and K channels with exponent n and multiplier m
// (n = 1, m = 9 is a period of 1 ms), then the inertia and name lines.
inline std::string Header(long long p, int k, int n = 1, int m = 9, const std::string& tail = "") {
  return "1," + std::to_string(p) + "," + std::to_string(k) + ",X," + std::to_string(n) + "," + std::to_string(m) + "," +
         tail + "\ninertia\nnames\n";
}

// The node's path set holds one path of channels `x` and `y`.
inline void SetOnePath(comparetest::Node& node, int x, int y) {
  _stSingleCurveSetting path;
  path.DealType = 18996;
  path.ChannelNo1 = x;
  path.ChannelNo2 = y;
  node.DeleteAllCurveSettings(CURVE_RANDOM_TRACK);
  node.AddCurveSetting(path, CURVE_RANDOM_TRACK);
}

class ContainerTest : public ::testing::Test {
 protected:
  void MakeNode(int channels, const std::string& text, int nodeType = 106) {
    node_ = comparetest::MakeTimeNode(&nc_, 1, channels, 10, nodeType);
    for (int i = 0; i < channels; ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    logic_.DeleteCurveSrcData(logic_.GetCurveSrcArray());  // the caller empties it before a parse
    logic_.SetNode(node_.get(), _stNodeMsg{1, 4, 1});
    logic_.SetGraphWindows({&window_});
  }
  _stSingleCurveSetting& Curve(int i) { return *node_->GetCurveSetting(i, CURVE_TIME); }

  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  CGraphContainerLogic logic_;
  CCurveCtrlModel model_;
  CCurveCtrlGraphWindow window_{model_};
};

}  // namespace graphtest

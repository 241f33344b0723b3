#pragma once
// Fixtures of the compare-node and sampling tests: data nodes in memory
// (no project file) with channels, curves and sampled data of a chosen size,
// a compare node, and a fake main window on the window-message router.

#include "FakeMainWindow.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "NodeFixtures.h"
#include "SamplingMessages.h"

#include <QCoreApplication>

#include <memory>
#include <string>

namespace comparetest {

// Members the tests call that the node keeps protected.
class Node : public CKYR2ViewOneTimeAdjustData {
 public:
  using CKYR2ViewOneTimeAdjustData::CKYR2ViewOneTimeAdjustData;
  using CKYR2ViewOneTimeAdjustData::AdjustChannelSetting;
  using CKYR2ViewOneTimeAdjustData::AdjustSysNo;
  using CKYR2ViewOneTimeAdjustData::GetAxisNameList;
  using CKYR2ViewOneTimeAdjustData::IsAxisExist;
  using CKYR2ViewOneTimeAdjustData::IsSpAxisNoMate;
  using CKYR2ViewOneTimeAdjustData::SetGraphicOperation;
  using CKYR2ViewOneTimeAdjustData::SetMCPPeriod;
  using CKYR2ViewOneTimeAdjustData::SetNodeExtendInfo;
  _stMeasurementCommonData& Common() { return *GetAdjMeasureCommonInfoPtr(); }
};

// Sampled data of `size` bytes: a header line, then bytes that tell the node.
inline std::string SampledBytes(int size, char mark) {
  std::string data = "1,1001,3,0.9,4,2\n";
  if (static_cast<int>(data.size()) > size) data.resize(static_cast<std::size_t>(size));
  while (static_cast<int>(data.size()) < size) data.push_back(static_cast<char>(mark + data.size() % 7));
  return data;
}

using nodetest::Channel;

// A time node (106) with `channels` channels, one time curve per channel
// and sampled data of `size` bytes; named "X<id>_<id>".
inline std::unique_ptr<Node> MakeTimeNode(_stNcSysInfo* nc, int id, int channels, int size, int nodeType = 106) {
  auto node = std::make_unique<Node>(nc);
  node->SetOnetimeBasicInfo(id, nodeType, QStringLiteral("X%1_%2(11-03-04 12:34:56)").arg(id).arg(id, 3, 10, QChar(u'0')),
                            nullptr);
  for (int i = 0; i < channels; ++i) node->Common().ChannelSettings.append(Channel(1, "X", 13486 + i % 3));
  for (int i = 0; i < channels; ++i) {
    _stSingleCurveSetting curve;
    curve.No = i;
    curve.ChannelNo1 = i;
    node->AddCurveSetting(curve, CURVE_TIME);
    node->AddCurveSetting(curve, CURVE_RANDOM_TRACK);
  }
  const std::string data = SampledBytes(size, static_cast<char>('a' + id % 20));
  node->SetSampledData(data.data(), static_cast<int>(data.size()));
  node->SetSamplingPeriod(4, 1);  // as the header line says: 2 x 8 steps
  return node;
}

inline _stNodeMsg Msg(int id, int kind = NODEKIND_TIME, int project = 1) { return _stNodeMsg{id, kind, project}; }

inline std::unique_ptr<Node> MakeCompareNode(_stNcSysInfo* nc, int nodeType = kNodeCompareTime) {
  auto node = std::make_unique<Node>(nc);
  node->SetOnetimeBasicInfo(0, nodeType, QString(), nullptr);
  return node;
}

using windowtest::FakeMainWindow;

}  // namespace comparetest

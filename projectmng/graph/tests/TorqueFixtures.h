#pragma once
// Fixtures of the torque and time-box tests: a project of axes X, Y, Z in a
// private program folder, a drive/motor table filled by hand, and a time
// node of chosen channels over sampled text, shown by a container logic
// into a curve control model.

#include "graph/GraphContainerLogic.h"

#include "CompareFixtures.h"
#include "CurveCtrlModel.h"
#include "DriveMotorTable.h"
#include "GraphFixtures.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewProjectData.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace torquetest {

// Drive "KVD-20A" with motor "KVM-104": N6 3000, N7 2000, N8 4000 r/min,
// T9 20, T10 10, T11 8, T12 8 Nm.
inline QStringList DriveRow() {
  return {"KVD-20A", "KVD-20*", "KVM-104", "KVM-10?", "b", "c", "3000", "2000", "4000", "20", "10", "8", "8"};
}

class TorqueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mng_.Initialize();
    projectId_ = mng_.NewProject(folder_.File("Torque.kyr"), projecttest::MakeNc({3}));
    ASSERT_GT(projectId_, 0);
    project_ = mng_.GetProjectDataPointer(projectId_);
    ASSERT_NE(project_, nullptr);
  }
  // The drive/motor table as the data manager reads it from the program folder.
  void SetTable(const QList<QStringList>& lines) {
    std::string text;
    for (const QStringList& line : lines) text += line.join(u',').toStdString() + "\r\n";
    kyrtest::WriteText(folder_.program().path() / "TorqChar.csv", text);
    datamng::InitDirverMotorData(*mng_.GetDirverMotorData());
  }
  // A node of the channels of `types` (of axis X, or as axes_ says) over `rows` (one value per
  // channel each), its torque set on "$1-X" with the table's drive and motor
  // as the table stands when it is made.
  void MakeNode(const std::vector<int>& types, const std::vector<std::vector<double>>& rows, int nodeType = 106,
                const std::string& inertiaLine = "inertia") {
    const int channels = static_cast<int>(types.size());
    // A period of 8/9 ms (8 ticks); fields 8 and 9 the trigger position and pre-trigger count.
    std::string text = "1," + std::to_string(rows.size()) + "," + std::to_string(channels) + ",X,4,1," + headerTail_ +
                       "\n" + inertiaLine + "\nnames\n";
    for (int i = 0; i < channels; ++i) text += i ? ",mm" : "mm";
    text += "\n";
    for (const auto& row : rows) {
      for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + std::to_string(row[i]);
      text += "\n";
    }
    node_ = comparetest::MakeTimeNode(project_->GetNcSysInfo(), 1, channels, 10, nodeType);
    for (int i = 0; i < channels; ++i) {
      const char* axis = i < static_cast<int>(axes_.size()) ? axes_[static_cast<std::size_t>(i)] : "X";
      node_->Common().ChannelSettings[i] = nodetest::Channel(1, axis, types[static_cast<std::size_t>(i)]);
      node_->Common().ChannelSettings[i].NCChannelNo = i;
      Curve(i).DealType = 18952;
    }
    node_->Common().ExtraTexts.First = QStringLiteral("1");
    node_->Common().ExtraTexts.Second = QStringLiteral("2");
    node_->Common().ExtraTexts.Third = QStringLiteral("10");
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    if (extendInfo_) node_->SetNodeExtendInfo(extendInfo_);
    node_->SetDirverMotorData(mng_.GetDirverMotorData());
    // The node's own torque set: its first torque axis, the table's names of
    // the axis's drive and motor (the NC's KVD-20A and KVM-104).
    node_->SetTorqueDefaultCurveSettings();
    logic_.DeleteCurveSrcData(logic_.GetCurveSrcArray());
    logic_.SetDataMng(&mng_);
    logic_.SetNode(node_.get(), _stNodeMsg{1, 4, projectId_});
    logic_.SetGraphWindows({&window_});
    logic_.SetGraphType(kGraphTypeTime);
    logic_.SetCurveType(CURVE_TIME);
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    // Added after the node's own parse, for a compare node that joins it.
    if (!textTail_.empty()) {
      text += textTail_;
      node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    }
  }
  _stSingleCurveSetting& Curve(int i) { return *node_->GetCurveSetting(i, CURVE_TIME); }
  _stAllChCurveSettings& Torque() { return *node_->GetAllCurveSettingData(CURVE_TORQUE); }
  _stTorqueSettingInfo Setting() {
    _stTorqueSettingInfo s;
    EXPECT_TRUE(logic_.GetTorqueSetting(s));
    return s;
  }

  std::vector<const char*> axes_;  // the axis of each channel (X for those it lacks)
  std::string headerTail_;
  std::string textTail_;  // after the data rows once parsed ("@@" ends a compared block)
  int extendInfo_ = 0;  // 1: a node of the NC's sampling
  projecttest::ProgramFolder folder_;
  CKYR2ViewDataMng mng_;
  int projectId_ = 0;
  CKYR2ViewProjectData* project_ = nullptr;
  std::unique_ptr<comparetest::Node> node_;
  CGraphContainerLogic logic_;
  CCurveCtrlModel model_;
  CCurveCtrlGraphWindow window_{model_};
};

// The X and Y values of a draw record.
inline std::vector<double> Xs(const _stCurveDrawData& d) { return {d.pXData, d.pXData + d.nCount}; }
inline std::vector<double> Ys(const _stCurveDrawData& d) { return {d.pYData, d.pYData + d.nCount}; }

}  // namespace torquetest

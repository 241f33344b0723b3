// The axis-name services over a two-part-system NC with synchronised axes,
// a sub-system, spindles and PLC axes.

#include "KYR2ViewProjectData.h"

#include "KYR2IniDataFile.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>

namespace {

using projecttest::Axis;
using projecttest::MakeNc;
using projecttest::ProgramFolder;

// System 1: X, Y synchronised with its command axis (display name "YS" of
// the driven axis V), Z paired with W; system 2 (a sub-system): X, C.
std::unique_ptr<_stNcSysInfo> TwoSystemNc() {
  auto nc = MakeNc({4, 2}, 2, 2);
  nc->SysAxisLists[0] = {Axis("X"), Axis("Y", "Y", 1, "YS"), Axis("V", "YS", 2), Axis("Z", "Z", 3, "W")};
  nc->SysAxisLists[1] = {Axis("X", "X"), Axis("C", "C2")};
  // Bit 1 marks the system at index 1, so its names carry "(SUB)" and those of index 0 do not.
  nc->NcSubSysInfo = 0x2;
  return nc;
}

class AxisNames : public testing::Test {
 protected:
  // An ASSERT failing in here returns from Open alone, not from the test body that called it.
  void Open(std::unique_ptr<_stNcSysInfo> nc) {
    ini_.SetKeyValue("VERSION", "KYR2", "1.0");
    project_ = std::make_unique<CKYR2ViewProjectData>();
    project_->SetIniFleDataFile(&ini_);
    ASSERT_EQ(project_->NewProject(folder_.File("a.kyr"), std::move(nc), 1), 1);
  }
  void SetUp() override { Open(TwoSystemNc()); }
  // Members are destroyed in reverse order: the project goes first, then the ini data whose
  // address it was given, then the folder with its file.
  ProgramFolder folder_;
  CKYR2IniDataFile ini_;
  std::unique_ptr<CKYR2ViewProjectData> project_;
};

struct FullNameCase {
  int system;
  int axis;
  const char* name;
};
// Both indexes count from zero here. The partner in brackets is the axis name, not the display
// name: Y refers to "YS", which is the display name of V, so the text reads "$1-Y(V)". Indexes
// outside the lists, negative ones included, give an empty text.
const FullNameCase kFullNames[] = {
    {0, 0, "$1-X"},  {0, 1, "$1-Y(V)"},   {0, 3, "$1-Z(W)"}, {1, 0, "$2(SUB)-X"},
    {1, 1, "$2(SUB)-C"}, {1, 2, ""}, {2, 0, ""}, {-1, 0, ""},
};

TEST_F(AxisNames, FullAxisNames) {
  for (const auto& c : kFullNames) {
    EXPECT_EQ(project_->GetFullAxisName(c.system, c.axis).toStdString(), c.name) << c.system << "," << c.axis;
  }
}

TEST_F(AxisNames, DisplayNamesToFullNames) {
  // Both systems have an X; the answer is that of system 2, which was built with an explicit
  // display name.
  const struct {
    const char* display;
    const char* full;
  } cases[] = {{"X", "$2(SUB)-X"}, {"C2", "$2(SUB)-C"}, {"YS", "$1-V"}, {"PLC2", "PLC2"}, {"S1", ""}, {"nope", ""}};
  for (const auto& c : cases) EXPECT_EQ(project_->GetAxisName(c.display).toStdString(), c.full) << c.display;

  // The odd start values show which outputs a call writes and which it leaves alone.
  int system = -7;
  QString axis;
  QString suffix = "keep";
  project_->GetSysAxisInfo("C2", system, axis, suffix);
  // The system number counts from one here, while GetFullAxisName takes it from zero.
  EXPECT_EQ(system, 2);
  EXPECT_EQ(axis, QStringLiteral("C"));
  EXPECT_EQ(suffix, QStringLiteral("(SUB)"));
  system = -7;
  axis.clear();
  project_->GetSysAxisInfo("S1", system, axis, suffix);
  EXPECT_EQ(system, -7);
  EXPECT_EQ(axis, QStringLiteral("S1")) << "an unknown display name comes back as the axis name";
}

TEST_F(AxisNames, DrivenAxesAndSyncInfo) {
  EXPECT_EQ(project_->GetDrivenAxisNo(1, "X"), 1);
  // The result counts from one as well: Z stands at index 3 of its list and is number 4.
  EXPECT_EQ(project_->GetDrivenAxisNo(1, "Z"), 4);
  EXPECT_EQ(project_->GetDrivenAxisNo(3, "X"), -1);
  EXPECT_EQ(project_->GetDrivenAxisNo(1, ""), -1);
  EXPECT_EQ(project_->GetDrivenAxisCommandAxisName(1, "YS"), QStringLiteral("V"));
  EXPECT_EQ(project_->GetDrivenAxisCommandAxisName(2, "YS"), QString());

  _stSynAxisInfo sync;
  EXPECT_EQ(project_->GetAxisInfo(1, 2, sync), 1);
  EXPECT_EQ(sync.SyncType, 1);
  EXPECT_EQ(sync.CommandAxisName, QStringLiteral("V"));
  sync.CommandAxisName = "untouched";
  EXPECT_EQ(project_->GetAxisInfo(1, 1, sync), 1);
  EXPECT_EQ(sync.CommandAxisName, QStringLiteral("untouched")) << "an empty SyncName leaves the text";
  // System 1 has four axes and systems count from one, so axis 5 and system 0 are both refused.
  EXPECT_EQ(project_->GetAxisInfo(1, 5, sync), 0);
  EXPECT_EQ(project_->GetAxisInfo(0, 1, sync), 0);
}

TEST_F(AxisNames, ParseAxisLabels) {
  QList<_stAxisInfo> out;
  // "S1" and "$1-nothing" are passed over without failing the call, and the "(Y)" suffix does not
  // hinder the match. The result carries display names, hence C2 for C.
  EXPECT_EQ(project_->ParseAxisInfo(out, {"$1-X(Y)", "S1", "$2-C", "$1-nothing"}), 1);
  ASSERT_EQ(out.size(), 2);
  EXPECT_EQ(out[0].ExpressAxis, QStringLiteral("X"));
  EXPECT_EQ(out[1].ExpressAxis, QStringLiteral("C2"));
  out.clear();
  // The empty label ends the parse with 0, so "$2-C" after it is not taken.
  EXPECT_EQ(project_->ParseAxisInfo(out, {"$1-X", "", "$2-C"}), 0);
  EXPECT_EQ(out.size(), 1) << "what was taken before the empty label stays";
}

TEST_F(AxisNames, CountsBeyondTheListsAreNotVisited) {
  auto nc = TwoSystemNc();
  // The count claims nine axes while the list still holds four, so index 4 lies inside the count
  // but outside the list.
  nc->NCAxisNum = {9, 2};
  nc->PLCAxisNum = 9;
  // Without this the second project would be created on the same a.kyr while the first is still
  // alive.
  project_.reset();
  Open(std::move(nc));
  EXPECT_EQ(project_->GetFullAxisName(0, 4), QString());
  EXPECT_EQ(project_->GetAxisName("PLC2"), QStringLiteral("PLC2"));
  _stSynAxisInfo sync;
  EXPECT_EQ(project_->GetAxisInfo(1, 5, sync), 0);
}

TEST_F(AxisNames, ImportedProjectsUseTheAxisTextAlone) {
  auto nc = TwoSystemNc();
  nc->NCType = "ROZ";
  project_.reset();
  Open(std::move(nc));
  // For this NC type the "$1-" and "(SUB)" parts drop out, but the paired axis stays in brackets.
  EXPECT_EQ(project_->GetFullAxisName(0, 1), QStringLiteral("Y(V)"));
  EXPECT_EQ(project_->GetFullAxisName(1, 0), QStringLiteral("X"));
}

TEST_F(AxisNames, FrequencyResponseAxisIsRememberedInMemory) {
  EXPECT_EQ(project_->GetLastFrequencyRespondAxisName(), QString());
  project_->SetFrequencyRespondAxisName("$1-X");
  EXPECT_EQ(project_->GetLastFrequencyRespondAxisName(), QStringLiteral("$1-X"));
}

}  // namespace

// The data manager: project IDs, scratch buffers, file locations and the
// configuration objects.

#include "KYR2ViewDataMng.h"

#include "ProjectFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

using projecttest::MakeNc;
using projecttest::ProgramFolder;

TEST(DataMng, ProjectIdsAreGivenBackOnlyByAFailedNewProject) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  EXPECT_EQ(mng.NewProject(folder.File("a.kyr"), MakeNc({3})), 1);
  EXPECT_EQ(mng.NewProject(folder.File("b.kyr"), MakeNc({3})), 2);
  EXPECT_EQ(mng.NewProject(folder.File("no/such/folder/c.kyr"), MakeNc({3})), -1);
  EXPECT_EQ(mng.NewProject(folder.File("c.kyr"), MakeNc({3})), 3) << "the failed number is given back";

  std::uint32_t code = 0xABCD;
  EXPECT_EQ(mng.OpenProject(folder.File("a.txt"), &code), -1);
  EXPECT_EQ(code, 0xABCDu) << "another extension leaves the result code alone";
  EXPECT_EQ(mng.OpenProject(folder.File("missing.kyr"), &code), -1);
  EXPECT_NE(code, 0u);
  EXPECT_EQ(mng.NewProject(folder.File("d.kyr"), MakeNc({3})), 6) << "failed opens used 4 and 5";
  EXPECT_EQ(mng.GetProjectNumber(), 4);

  mng.DeleteProData(0, 2);
  EXPECT_EQ(mng.GetProjectDataPointer(2), nullptr);
  EXPECT_NE(mng.GetProjectDataPointer(3), nullptr);
  EXPECT_EQ(mng.GetProjectIP(1), QStringLiteral("192.168.1.10"));
  EXPECT_EQ(mng.GetProjectIP(2), QString());
  mng.DeleteProData(1, -1);
  EXPECT_EQ(mng.GetProjectNumber(), 0);
  EXPECT_EQ(mng.SaveAllProject(), 1);
  EXPECT_EQ(mng.CloseAllProject(), 0);
  EXPECT_EQ(mng.SaveProject(42), 1);
  EXPECT_EQ(mng.SaveAsProject(folder.File("x.kyr"), 42), 0);
}

TEST(DataMng, ScratchBuffersAreSharedAndClearedOnEveryCall) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  std::uint8_t* first = mng.GetTempBuffer();
  first[0] = 7;
  first[kSharedBufferSize - 1] = 9;
  std::uint8_t* second = mng.GetTempBuffer();
  EXPECT_EQ(first, second);
  EXPECT_EQ(second[0], 0);
  EXPECT_EQ(second[kSharedBufferSize - 1], 0);
  EXPECT_EQ(*mng.GetDoublePtrTempBuffer(), first);

  std::uint8_t* project = mng.GetProjectTempBuffer();
  project[kProjectBufferSize - 1] = 1;
  EXPECT_EQ(mng.GetProjectTempBuffer(), project);
  EXPECT_EQ(project[kProjectBufferSize - 1], 0);
}

TEST(DataMng, AxisCountsByKind) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  auto nc = MakeNc({3, 2}, 2, 1);
  nc->SysAxisLists[0][1].SyncType = 3;
  const int id = mng.NewProject(folder.File("a.kyr"), std::move(nc));
  const struct {
    int kind;
    int count;
  } cases[] = {{0, 2}, {1, 1}, {2, 6}, {3, 2}, {4, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(mng.GetAxisCount(id, c.kind), c.count) << c.kind;
  EXPECT_EQ(mng.GetAxisCount(id + 1, 0), -1);
}

TEST(DataMng, UnwritableConfigurationIsNotTaken) {
  ProgramFolder folder;
  const auto config = folder.userConfig();
  ASSERT_FALSE(CKYR2ViewDataMng::GetConfigFilePath(false).isEmpty());
  std::filesystem::permissions(config, std::filesystem::perms::owner_read);
  if (::access(config.c_str(), W_OK) == 0) GTEST_SKIP() << "running with permission to write any file";
  EXPECT_EQ(CKYR2ViewDataMng::GetConfigFilePath(true), QString());
  EXPECT_EQ(CKYR2ViewDataMng::GetConfigFilePath(false).toStdString(), config.string());
}

TEST(DataMng, NodeNamesOfTheStorageTable) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  QStringList storages;
  mng.GetNodes(0, 1, storages);
  EXPECT_EQ(storages, (QStringList{"SWVer", "NCBasicInfo", "AllPrm", "VGN", "Line"}));
  QStringList lists;
  mng.GetNodes(0x20000, 2, lists);
  EXPECT_EQ(lists.size(), 4);
  QStringList vgn;
  mng.GetNodes(0x40000, 3, vgn);
  EXPECT_EQ(vgn.size(), 12);
  EXPECT_EQ(vgn.front(), QStringLiteral("AdjustListOrg"));
}

TEST(DataMng, UnitsAndDisplaySwitchesComeFromTheConfiguration) {
  ProgramFolder folder;
  kyrtest::WriteText(folder.program() / "KYR2Config.ini", "[COMMON]\r\nINPUTUNIT=1\r\nDISPLAYUNIT=0\r\nSTARTWIZARD=0\r\n");
  CKYR2ViewDataMng mng;
  EXPECT_EQ(mng.GetUnitInfo().InputUnit, 1);
  EXPECT_EQ(mng.GetUnitInfo().DisplayUnit, 0);
  EXPECT_EQ(mng.IsDispStartWizard(), 0);
  mng.SetUnitToIni(1, 1);
  EXPECT_EQ(mng.GetUnitFromIni(1), 1);
  EXPECT_EQ(mng.GetUnitInfo().DisplayUnit, 0) << "the pair keeps its start-up value";
}

}  // namespace

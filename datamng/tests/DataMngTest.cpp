// The data manager: project IDs, scratch buffers, file locations and the
// configuration objects.

#include "CompareFixtures.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "KYR2VIEWStgDataFile.h"

#include "ProjectFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace {

using projecttest::MakeNc;
using projecttest::ProgramFolder;

// Drives the data manager through its public calls against a temporary program folder, checking
// return values, returned pointers and the files left behind. Tests that need a manager create the
// ProgramFolder first, so the folder is in place when the manager starts and outlives it. Creating
// a project yields a number, and that number is then the key for the project pointer, the axis
// counts and the data nodes. Scratch buffers and compare nodes are reached through the manager
// too, and raw pointers are compared to prove which object answered.
TEST(DataMng, ProjectIdsAreGivenBackOnlyByAFailedNewProject) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  EXPECT_EQ(mng.NewProject(folder.File("a.kyr"), MakeNc({3})), 1);
  EXPECT_EQ(mng.NewProject(folder.File("b.kyr"), MakeNc({3})), 2);
  EXPECT_EQ(mng.NewProject(folder.File("no/such/folder/c.kyr"), MakeNc({3})), -1);
  EXPECT_EQ(mng.NewProject(folder.File("c.kyr"), MakeNc({3})), 3) << "the failed number is given back";

  // The odd start value shows whether OpenProject wrote the code: a path with the wrong extension
  // has to return before touching it.
  std::uint32_t code = 0xABCD;
  EXPECT_EQ(mng.OpenProject(folder.File("a.txt"), &code), -1);
  EXPECT_EQ(code, 0xABCDu) << "another extension leaves the result code alone";
  EXPECT_EQ(mng.OpenProject(folder.File("missing.kyr"), &code), -1);
  EXPECT_NE(code, 0u);
  EXPECT_EQ(mng.NewProject(folder.File("d.kyr"), MakeNc({3})), 6) << "failed opens used 4 and 5";
  // Count and numbers drift apart: the open projects are 1, 2, 3 and 6, so the count is 4 although
  // the last number given was 6.
  EXPECT_EQ(mng.GetProjectNumber(), 4);

  // With 0 as first argument the second one names the single project to drop; the later call with
  // 1 and -1 empties the whole list.
  mng.DeleteProData(0, 2);
  EXPECT_EQ(mng.GetProjectDataPointer(2), nullptr);
  EXPECT_NE(mng.GetProjectDataPointer(3), nullptr);
  EXPECT_EQ(mng.GetProjectIP(1), QStringLiteral("192.168.1.10"));
  EXPECT_EQ(mng.GetProjectIP(2), QString());
  mng.DeleteProData(1, -1);
  EXPECT_EQ(mng.GetProjectNumber(), 0);
  // With no project open, saving all still reports 1 but closing all reports 0. The unknown number
  // 42 likewise gives 1 from SaveProject and 0 from SaveAsProject, so the results cannot be read
  // alike.
  EXPECT_EQ(mng.SaveAllProject(), 1);
  EXPECT_EQ(mng.CloseAllProject(), 0);
  EXPECT_EQ(mng.SaveProject(42), 1);
  EXPECT_EQ(mng.SaveAsProject(folder.File("x.kyr"), 42), 0);
}

TEST(DataMng, ScratchBuffersAreSharedAndEachReadGetsOnlyWhatItRead) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  std::uint8_t* first = mng.GetTempBuffer();
  EXPECT_EQ(mng.GetTempBuffer(), first);
  EXPECT_EQ(*mng.GetDoublePtrTempBuffer(), first);
  EXPECT_EQ(mng.GetProjectTempBuffer(), mng.GetProjectTempBuffer());

  // The buffers are not cleared between uses: a short text read after a
  // longer one (and after garbage) is only the short text.
  ASSERT_EQ(mng.NewProject(folder.File("buffers.kyr"), MakeNc({1})), 1);
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(1);
  CKYR2VIEWStgDataFile& stg = project->GetStgDataFile();
  // Writes one stream directly below the root (null parent). A failing ASSERT in here leaves just
  // the lambda, not the test around it.
  auto stream = [&](const char* name, const std::string& text) {
    _Node* node = nullptr;
    ASSERT_EQ(stg.CreateChild(QString::fromLatin1(name), 2, nullptr, &node), 0u);
    ASSERT_EQ(stg.Write(node, reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size())), 0u);
  };
  stream("Long", std::string(4000, 'a'));
  stream("Short", "bc");
  // Garbage well past the longest text: if a read took its end from the buffer instead of the
  // stream length, "bc" would come back with leftover characters behind it.
  std::fill(first, first + 8000, std::uint8_t{'z'});
  CKYR2ViewOneTimeAdjustData node(project->GetNcSysInfo());
  // The node needs both the project's storage and the manager's scratch buffer set before it can
  // read a stream by name.
  node.SetProjectFileOperateObject(&stg);
  node.SetBuffer(reinterpret_cast<char*>(mng.GetTempBuffer()));
  EXPECT_EQ(node.GetCurrentNodeData(nullptr, QStringLiteral("Long")).size(), 4000);
  EXPECT_EQ(node.GetCurrentNodeData(nullptr, QStringLiteral("Short")), QStringLiteral("bc"));
}

TEST(DataMng, AxisCountsByKind) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  auto nc = MakeNc({3, 2}, 2, 1);
  // Has to happen before the move below, which hands the NC description over to the new project.
  nc->SysAxisLists[0][1].SyncType = 3;
  const int id = mng.NewProject(folder.File("a.kyr"), std::move(nc));
  // Kinds 0 to 3 each have a count of their own; the values on either side of that range, 4 and
  // -1, answer -1 instead of 0.
  const struct {
    int kind;
    int count;
  } cases[] = {{0, 2}, {1, 1}, {2, 6}, {3, 2}, {4, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(mng.GetAxisCount(id, c.kind), c.count) << c.kind;
  // Kind 0 gives 2 for the real project, so the -1 here comes from the unknown project number
  // alone.
  EXPECT_EQ(mng.GetAxisCount(id + 1, 0), -1);
}

TEST(DataMng, DataNodesAndCompareNodesOfTheOpenProjects) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  const int a = mng.NewProject(folder.File("a.kyr"), MakeNc({3}));
  const int b = mng.NewProject(folder.File("b.kyr"), MakeNc({3}));
  CKYR2ViewProjectData& first = *mng.GetProjectDataPointer(a);
  CKYR2ViewProjectData& second = *mng.GetProjectDataPointer(b);
  for (int kind : {NODEKIND_RANDOM_PATH, NODEKIND_TIME, NODEKIND_CIRCLE}) {
    EXPECT_EQ(mng.IsCompareNodeExist(kind), 0);
    EXPECT_EQ(mng.GetCompareOneTimeAdjustDataPtr(kind), nullptr);
  }

  // A data node of the first project is found under its project only.
  _stNcSysInfo nc;
  auto own = comparetest::MakeTimeNode(&nc, 1, 1, 50);
  // The test gives up ownership here and never deletes the node; the raw pointer is kept to
  // compare identities later.
  CKYR2ViewOneTimeAdjustData* node = own.release();
  first.AddOneTimeObject(node);
  EXPECT_EQ(mng.GetOneTimeAdjustDataPtr(a, NODEKIND_TIME, 1), node);
  EXPECT_EQ(mng.GetOneTimeAdjustDataPtr(b, NODEKIND_TIME, 1), nullptr);
  // Project, kind and data ID must all match: an unknown project 99 or an unfitting kind 8 gives
  // null, not a neighbouring node.
  EXPECT_EQ(mng.GetOneTimeAdjustDataPtr(99, NODEKIND_TIME, 1), nullptr);
  EXPECT_EQ(mng.GetOneTimeAdjustDataPtr(a, 8, 1), nullptr);

  // A time compare node in each project; a circle compare node in the first.
  auto x1 = comparetest::MakeTimeNode(&nc, 1, 2, 300);
  auto x2 = comparetest::MakeTimeNode(&nc, 2, 1, 200);
  auto round = comparetest::MakeTimeNode(&nc, 3, 2, 100, kNodeMeasureCircle);
  // Copied before the node joins a comparison, so the check near the end has bytes that do not
  // depend on the compare node's memory.
  const std::string roundData(round->Common().SampledData, 100);
  CKYR2ViewOneTimeAdjustData* timeA = first.CreateCompareOneTimeAdjustDataPtr(NODEKIND_TIME);
  CKYR2ViewOneTimeAdjustData* timeB = second.CreateCompareOneTimeAdjustDataPtr(NODEKIND_TIME);
  CKYR2ViewOneTimeAdjustData* circles = first.CreateCompareOneTimeAdjustDataPtr(NODEKIND_CIRCLE);
  ASSERT_EQ(timeA->AddCurveOneTimeDataToMap(x1.get(), "a", comparetest::Msg(1, NODEKIND_TIME, a)), 1);
  ASSERT_EQ(timeB->AddCurveOneTimeDataToMap(x2.get(), "b", comparetest::Msg(2, NODEKIND_TIME, b)), 1);
  ASSERT_EQ(circles->AddCurveOneTimeDataToMap(round.get(), "a", comparetest::Msg(3, NODEKIND_CIRCLE, a)), 1);
  // Both projects hold a time compare node now, and a query without a project number returns the
  // one from the project created first.
  EXPECT_EQ(mng.GetCompareOneTimeAdjustDataPtr(NODEKIND_TIME), timeA) << "the first project answers";
  EXPECT_EQ(mng.GetCompareOneTimeAdjustDataPtr(NODEKIND_CIRCLE), circles);
  EXPECT_EQ(mng.IsCompareNodeExist(NODEKIND_TIME), 1);
  EXPECT_EQ(mng.IsCompareNodeExist(NODEKIND_RANDOM_PATH), 0);
  // Mind the digits: the time compare node answers to 0x1000000, the circle one to 0x10000000,
  // sixteen times larger. The last check pairs the time kind with the circle ID and gets null.
  EXPECT_EQ(mng.GetOneTimeAdjustDataPtr(b, NODEKIND_COMPARE_TIME, 0x1000000), timeB);
  EXPECT_EQ(mng.GetOneTimeAdjustDataPtr(a, NODEKIND_COMPARE_CIRCLE, 0x10000000), circles);
  EXPECT_EQ(mng.GetOneTimeAdjustDataPtr(a, NODEKIND_COMPARE_TIME, 0x10000000), nullptr);

  // Deleting the time compare nodes (of every project) leaves the circle one reading its data.
  mng.DelCompareOneTimeAdjustDataPtr(NODEKIND_TIME);
  EXPECT_EQ(mng.IsCompareNodeExist(NODEKIND_TIME), 0);
  EXPECT_EQ(mng.GetCompareOneTimeAdjustDataPtr(NODEKIND_TIME), nullptr);
  EXPECT_EQ(second.GetCompareCount(NODEKIND_TIME), 0);
  mng.DelCompareOneTimeAdjustDataPtr(NODEKIND_COMPARE_CIRCLE);  // a function kind, not a compare kind
  ASSERT_EQ(mng.GetCompareOneTimeAdjustDataPtr(NODEKIND_CIRCLE), circles);
  char* data = nullptr;
  int length = 0;
  // Reads curve 0 back through the surviving node; its 100 bytes must equal the copy taken
  // earlier.
  ASSERT_EQ(circles->GetCompareCurveDataInfo(data, length, 0), 1);
  EXPECT_EQ(std::string(data, static_cast<std::size_t>(length)), roundData);
  // The ordinary time node of the project is no compare node and survives the deletion by the same
  // kind.
  EXPECT_EQ(mng.GetOneTimeAdjustDataPtr(a, NODEKIND_TIME, 1), node);
}

TEST(DataMng, TheTemplateLivesInTheDataFolder) {
  ProgramFolder folder;
  // The path functions are static and can be asked before a manager exists; the file itself is
  // looked for after one was built.
  const QString templet = CKYR2ViewDataMng::GetTempletFilePath();
  EXPECT_EQ(templet, CKYR2ViewDataMng::GetDataPath() + "/KYR2samptemp.nst");
  CKYR2ViewDataMng mng;
  EXPECT_TRUE(std::filesystem::is_regular_file(templet.toStdString()));
  EXPECT_EQ(mng.OpenMeasureSettingTemplate(), 1);
}

TEST(DataMng, UnwritableConfigurationIsNotTaken) {
  ProgramFolder folder;
  const auto config = folder.userConfig();
  ASSERT_FALSE(CKYR2ViewDataMng::GetConfigFilePath(false).isEmpty());
  std::filesystem::permissions(config, std::filesystem::perms::owner_read);
  // Mode bits do not stop a privileged user, for whom the file would still count as writable and
  // the next check would fail for no good reason.
  if (::access(config.c_str(), W_OK) == 0) GTEST_SKIP() << "running with permission to write any file";
  // True asks for a file that can be written, so a read-only one yields an empty path; false still
  // returns its location.
  EXPECT_EQ(CKYR2ViewDataMng::GetConfigFilePath(true), QString());
  EXPECT_EQ(CKYR2ViewDataMng::GetConfigFilePath(false).toStdString(), config.string());
}

TEST(DataMng, NodeNamesOfTheStorageTable) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  QStringList storages;
  mng.GetNodes(0, 1, storages);
  // List equality includes the order, so the table must deliver the names in exactly this
  // sequence.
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
  // Written before the manager is built, because the checks right after construction expect these
  // values. The two units differ, so a mix-up of the pair would show.
  kyrtest::WriteText(folder.program() / "KYR2Config.ini", "[COMMON]\r\nINPUTUNIT=1\r\nDISPLAYUNIT=0\r\nSTARTWIZARD=0\r\n");
  CKYR2ViewDataMng mng;
  EXPECT_EQ(mng.GetUnitInfo().InputUnit, 1);
  EXPECT_EQ(mng.GetUnitInfo().DisplayUnit, 0);
  EXPECT_EQ(mng.IsDispStartWizard(), 0);
  // The first argument selects the display unit, the second is its new value.
  mng.SetUnitToIni(1, 1);
  EXPECT_EQ(mng.GetUnitFromIni(1), 1);
  EXPECT_EQ(mng.GetUnitInfo().DisplayUnit, 1) << "the pair follows the change at once";
  // The line end is part of the search text, so a longer value such as 10 would not match.
  EXPECT_NE(kyrtest::ReadText(folder.userConfig()).find("DISPLAYUNIT=1\r\n"), std::string::npos)
      << "and the file keeps it";
}

}  // namespace

// The "NCBasicInfo" storage: its streams, its reading with the mended
// bounds, and the NC accessors.

#include "KYR2ViewDataMng.h"

#include "ProjectFixtures.h"

#include <gtest/gtest.h>

namespace {

using projecttest::Element;
using projecttest::MakeNc;
using projecttest::ProgramFolder;
using projecttest::RawStream;
using projecttest::Text;
using projecttest::WriteProject;

// The manager lives in an inner block, so its destructor has run before RawStream looks at the
// container; a check made earlier could miss streams still waiting to be written.
TEST(NcBasicInfo, StoredStreams) {
  ProgramFolder folder;
  const QString file = folder.File("p.kyr");
  {
    CKYR2ViewDataMng mng;
    mng.NewProject(file, MakeNc({3, 2}, 1, 1));
  }
  // Two part systems with 3 and 2 axes give "3,2,": a comma follows the last count too.
  EXPECT_EQ(RawStream(file, "NCBasicInfo", "NCAxisNum"), Text("3,2,"));
  EXPECT_EQ(RawStream(file, "NCBasicInfo", "NCSN"), "<missing>") << "an empty value gets no stream";
  EXPECT_EQ(RawStream(file, "NCBasicInfo", "NCType"), Text("ZK50V"));
  for (const char* name : {"NCAxis$1-1", "NCAxis$1-3", "NCAxis$2-2", "PLCAxis1", "MainAxis1"}) {
    EXPECT_NE(RawStream(file, "NCBasicInfo", name), "<missing>") << name;
  }
  EXPECT_EQ(RawStream(file, "NCBasicInfo", "NCAxis$2-3"), "<missing>");
  // Fields without a value, such as szCoder, keep their key in the axis text, unlike the empty
  // NCSN, which leaves no stream at all.
  EXPECT_EQ(RawStream(file, "NCBasicInfo", "NCAxis$1-2"),
            Text("szAxisName:Y,szDriver:KVD-20A,szDriverSWVer:A1:B2,szMotor:KVM-104,szCoder:,iAdjust:2,"
                 "iAxisType:0,iAxisMainType:12,ExpressAxis:Y,IncreaseAxis:,SyncType:0,SyncName:"));
}

// Files written by hand: the NC streams of one part system layout.
std::vector<Element> NcFile(const std::string& sysNum, const std::string& counts,
                            std::vector<Element> more = {}) {
  std::vector<Element> elements = {{"", "SWVer", Text("1.0")},
                                   {"NCBasicInfo", "NCSysNum", Text(sysNum.c_str())},
                                   {"NCBasicInfo", "NCAxisNum", Text(counts.c_str())}};
  elements.insert(elements.end(), more.begin(), more.end());
  return elements;
}

// listSizes holds the expected axis list size per part system. It is not looked at when the
// project fails to open, but an opening case needs at least one entry, because the loop calls
// back() on it.
struct ReadCase {
  const char* what;
  std::string sysNum;
  std::string counts;
  std::vector<Element> more;
  bool opens;
  std::vector<int> listSizes;
};

const ReadCase kReadCases[] = {
    {"an empty item ends the count list; the missing count reads 0", "2", "3,,2,", {}, true, {3, 0}},
    {"fewer counts than part systems", "3", "1,", {}, true, {1, 0, 0}},
    {"an axis stream beyond the counts is ignored", "1", "1,",
     {{"NCBasicInfo", "NCAxis$1-2", Text("szAxisName:Q")}, {"NCBasicInfo", "NCAxis$2-1", Text("szAxisName:Q")}},
     true, {1}},
    {"a negative count", "1", "-1,", {}, false, {}},
    {"a count beyond every NC", "1", "100000000,", {}, false, {}},
    {"part systems beyond every NC", "100000", "1,", {}, false, {}},
    {"a PLC count beyond every NC", "1", "1,", {{"NCBasicInfo", "PLCAxisNum", Text("2000000000")}}, false, {}},
};

TEST(NcBasicInfo, ReadingIsBoundedByTheCountsAndTheLists) {
  ProgramFolder folder;
  for (const ReadCase& c : kReadCases) {
    // The cases share one file name. The manager is declared inside the loop, so it is gone before
    // the next case writes that file again.
    const QString file = folder.File("nc.kyr");
    ASSERT_TRUE(WriteProject(file, NcFile(c.sysNum, c.counts, c.more)));
    CKYR2ViewDataMng mng;
    std::uint32_t code = 0;
    const int id = mng.OpenProject(file, &code);
    EXPECT_EQ(id != -1, c.opens) << c.what;
    if (id == -1) continue;
    const _stNcSysInfo* info = mng.GetProjectNCSysInfo(id);
    std::vector<int> sizes;
    for (const AxisBasicInfoList& list : info->SysAxisLists) sizes.push_back(static_cast<int>(list.size()));
    EXPECT_EQ(sizes, c.listSizes) << c.what;
    // A short count list is filled up: "1," with three part systems gives three entries, so
    // NCAxisNum can be indexed by part system.
    EXPECT_EQ(info->NCAxisNum.size(), info->NCSysNum) << c.what;
    // GetFullAxisName counts from 0, so a list's size is the first index past its end. For the
    // sizes {3, 0} this asks for system 1, axis 0, which must give an empty text.
    EXPECT_EQ(mng.GetProjectDataPointer(id)->GetFullAxisName(info->NCSysNum - 1, c.listSizes.back()), QString())
        << c.what << ": nothing beyond the list";
  }
}

TEST(NcBasicInfo, AxisTextsWithColonsAndCommas) {
  ProgramFolder folder;
  const QString file = folder.File("nc.kyr");
  ASSERT_TRUE(WriteProject(
      file, NcFile("1", "2,",
                   {{"NCBasicInfo", "NCAxis$1-1", Text("szAxisName:X,szDriverSWVer:V1:02,SyncType:3,iAdjust:x")},
                    {"NCBasicInfo", "NCAxis$1-2", Text("szAxisName:Y,szMotor:KVM,104")}})));
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  ASSERT_NE(id, -1);
  const AxisBasicInfoList& axes = mng.GetProjectNCSysInfo(id)->SysAxisLists[0];
  EXPECT_EQ(axes[0].szDriverSWVer, QStringLiteral("V1:02")) << "only the first colon splits";
  EXPECT_EQ(axes[0].SyncType, 3);
  // The default of iAdjust is 2, so 0 shows that the key was taken and its text did not convert.
  // The 2 of the second axis below shows a record left at its defaults.
  EXPECT_EQ(axes[0].iAdjust, 0) << "a non-numeric number reads 0";
  EXPECT_EQ(axes[1].szAxisName, QString()) << "a comma in a value refuses the whole axis text";
  EXPECT_EQ(axes[1].iAdjust, 2);
}

TEST(NcBasicInfo, Accessors) {
  ProgramFolder folder;
  const QString file = folder.File("nc.kyr");
  // NCSysType and NCModel get the different values 7 and 3, so the result of GetNCModel tells
  // which stream it comes from.
  ASSERT_TRUE(WriteProject(file, NcFile("1", "1,",
                                        {{"NCBasicInfo", "NCType", Text("ZK5Y")},
                                         {"NCBasicInfo", "NCSysType", Text("7")},
                                         {"NCBasicInfo", "NCModel", Text("3")}})));
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  ASSERT_NE(id, -1);
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  EXPECT_EQ(project->GetNcSysInfo()->NcKind, QStringLiteral("Y"));
  EXPECT_EQ(project->IsDravikProject(), 1);
  EXPECT_EQ(project->GetNCModel(), 7) << "the value stored under NCSysType";
  EXPECT_EQ(project->OpenNcBasicData(), 1) << "read once";
  EXPECT_EQ(project->IsReadSampleEnable(), 0);
  // IsReadSampleEnable looks at the type text at the time of the call, with case mattering, so a
  // change made in the record takes effect without reopening the project.
  project->GetNcSysInfo()->NCType = QStringLiteral("ZK50V");
  EXPECT_EQ(project->IsReadSampleEnable(), 1);
  project->GetNcSysInfo()->NCType = QStringLiteral("zk50v");
  EXPECT_EQ(project->IsReadSampleEnable(), 0);

  CKYR2ViewProjectData empty;
  EXPECT_EQ(empty.GetNCModel(), -1);
  EXPECT_EQ(empty.GetProjectIP(), QString());
}

// A failed background write does not show in the result of NewProject, which still hands out its
// id. It shows in WaitNcBasicInfoSaved returning 0 and in a status that stays non-zero, which is
// what makes CloseProject report unsaved data and the next save write the record again.
TEST(NcBasicInfo, SavedStatusOnlyAfterTheStreamsWereWritten) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  auto nc = MakeNc({2});
  nc->SysAxisLists.clear();  // part systems without axis lists cannot be written
  const int id = mng.NewProject(folder.File("p.kyr"), std::move(nc));
  ASSERT_EQ(id, 1);
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  EXPECT_EQ(project->WaitNcBasicInfoSaved(), 0);
  EXPECT_EQ(project->GetDataStatus(kStatusNcBasicInfo), 2);
  EXPECT_EQ(project->CloseProject(), 1) << "the NC information is not saved";

  // The record is repaired in place without a call to SetDataStatus; the status 2 left by the
  // failed write is enough for SaveProject to pick it up.
  project->GetNcSysInfo()->SysAxisLists = MakeNc({2})->SysAxisLists;
  EXPECT_EQ(mng.SaveProject(id), 1);
  EXPECT_EQ(project->WaitNcBasicInfoSaved(), 1) << "the next save tries again";
  EXPECT_EQ(project->GetDataStatus(kStatusNcBasicInfo), 0);
}

TEST(NcBasicInfo, AChangeWhileTheWorkerWritesIsNotLost) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  const int id = mng.NewProject(folder.File("p.kyr"), MakeNc({2}));
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  ASSERT_EQ(project->WaitNcBasicInfoSaved(), 1);
  project->SetDataStatus(kStatusNcBasicInfo, 1, 1);
  {
    // The worker takes its snapshot, then waits for the container while the
    // owner changes the record.
    std::lock_guard<std::recursive_mutex> hold(project->GetStgDataFile().GetLock());
    ASSERT_EQ(project->SaveProject(), 1);
    project->GetNcSysInfo()->NCSN = QStringLiteral("SN-2");
    // Marking the record again after the snapshot was taken is what keeps the status at 1 once the
    // worker finishes. Without it the change to NCSN would count as saved although the file holds
    // the old value.
    project->SetDataStatus(kStatusNcBasicInfo, 1, 1);
  }
  // The wait has to stand outside the block above: the worker needs the container lock, so waiting
  // while holding it would not end.
  EXPECT_EQ(project->WaitNcBasicInfoSaved(), 1);
  EXPECT_EQ(project->GetDataStatus(kStatusNcBasicInfo), 1) << "the snapshot did not hold the change";
  EXPECT_EQ(project->CloseProject(), 1);
  ASSERT_EQ(project->SaveProject(), 1);
  EXPECT_EQ(project->WaitNcBasicInfoSaved(), 1);
  EXPECT_EQ(project->GetDataStatus(kStatusNcBasicInfo), 0);
  mng.DeleteProData(0, id);
  std::uint32_t code = 0;
  const int again = mng.OpenProject(folder.File("p.kyr"), &code);
  ASSERT_NE(again, -1);
  EXPECT_EQ(mng.GetProjectNCSysInfo(again)->NCSN, QStringLiteral("SN-2"));
}

TEST(NcBasicInfo, ProjectBufferBoundsEveryRead) {
  ProgramFolder folder;
  const QString file = folder.File("big.kyr");
  // This is the smallest size that must fail: kProjectBufferSize characters fill the buffer and
  // leave no room for the terminator. The project still opens, so an oversized stream costs just
  // its own field.
  std::string big(kProjectBufferSize, 'x');  // does not fit with its zero byte
  ASSERT_TRUE(WriteProject(file, NcFile("1", "1,", {{"NCBasicInfo", "NCIP", big}})));
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  ASSERT_NE(id, -1);
  EXPECT_EQ(mng.GetProjectIP(id), QString()) << "a stream beyond the buffer reads as the empty text";
}

}  // namespace

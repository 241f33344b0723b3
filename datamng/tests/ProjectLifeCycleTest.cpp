// The project life cycle: created, saved plain and compressed, closed and
// reopened, saved under a new name; the version block and the zip flag.

#include "KYR2ViewDataMng.h"

#include "ProjectFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using projecttest::Element;
using projecttest::MakeNc;
using projecttest::NcText;
using projecttest::ProgramFolder;
using projecttest::RawStream;
using projecttest::Text;
using projecttest::WriteProject;

// Takes project files through their life with the data manager and then looks at the stored
// streams directly. A ProgramFolder stands before the manager, because the running versions and
// the zip flag of new projects come from its configuration file. The manager creates, opens, saves
// and closes; RawStream then shows the bytes on disk once the project has let go of the file.
// Files in forms that a project would not write itself are built with WriteProject.
const std::string kNewVersionBlock =
    Text("UICreateVersion:1.02@@UIChangeVersion:1.02@@CORECreateVersion:2.5@@COREChangeVersion:2.5@@");

class ProjectLifeCycle : public testing::TestWithParam<int> {};

TEST_P(ProjectLifeCycle, CreatedSavedClosedAndReopenedUnderANewId) {
  const int zip = GetParam();
  ProgramFolder folder(zip);
  const QString file = folder.File("p.kyr");
  // NewProject takes its NC record over, so the text to compare with comes from a second record
  // built alike.
  const std::string written = NcText(*MakeNc({3, 2}, 2, 1));
  CKYR2ViewDataMng mng;
  const int id = mng.NewProject(file, MakeNc({3, 2}, 2, 1));
  ASSERT_EQ(id, 1);
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  EXPECT_EQ(project->WaitNcBasicInfoSaved(), 1);
  EXPECT_EQ(project->CloseProject(), 0) << "every project-level part is saved";
  EXPECT_EQ(mng.SaveProject(id), 1);
  mng.DeleteProData(0, id);

  // A start value other than 0, so that the check below shows that the open wrote the code.
  std::uint32_t code = 0xABCD;
  const int reopened = mng.OpenProject(file, &code);
  // The manager does not hand out the ID 1 of the deleted project again.
  ASSERT_EQ(reopened, 2);
  EXPECT_EQ(code, 0u);
  project = mng.GetProjectDataPointer(reopened);
  EXPECT_EQ(project->GetZipFlag(), zip);
  EXPECT_EQ(NcText(*project->GetNcSysInfo()), written);
  EXPECT_EQ(project->GetVersionInfo().UIChangeVersion, QStringLiteral("1.02"));
  EXPECT_EQ(project->CloseProject(), 0);
  mng.DeleteProData(1, -1);

  // The streams are stored in the form the flag says: LZARI for the
  // compressed project, the UTF-8 text itself otherwise.
  const std::string raw = RawStream(file, "NCBasicInfo", "NCAxis$1-1");
  // Comparing the two truth values covers both parameters: the plain stream must begin with the
  // text, the compressed one must not.
  EXPECT_EQ(raw.rfind("szAxisName:X,", 0) == 0, zip == 0);
  EXPECT_EQ(RawStream(file, "NCBasicInfo", "NCAxisNum"), Text("3,2,")) << "5 bytes are never compressed";
  EXPECT_EQ(RawStream(file, "", "ZIP"), std::to_string(zip)) << "never compressed, no zero byte";
  EXPECT_EQ(RawStream(file, "", "SWVer") == kNewVersionBlock, zip == 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, ProjectLifeCycle, testing::Values(0, 1));

TEST(ProjectVersionBlock, NewProjectHoldsEqualCreateAndChangeVersions) {
  ProgramFolder folder;
  const QString file = folder.File("p.kyr");
  {
    CKYR2ViewDataMng mng;
    mng.NewProject(file, MakeNc({1}));
  }
  EXPECT_EQ(RawStream(file, "", "SWVer"), kNewVersionBlock);
  EXPECT_EQ(RawStream(file, "", "ZIP"), "0");
  EXPECT_EQ(RawStream(file, "NCBasicInfo", "NCSysNum"), Text("1"));
}

TEST(ProjectVersionBlock, SavingAnUnchangedProjectRewritesNothing) {
  ProgramFolder folder;
  const QString file = folder.File("p.kyr");
  {
    CKYR2ViewDataMng mng;
    mng.NewProject(file, MakeNc({1}));
  }
  // Higher running versions are set before the second manager reads them. A save that rewrote the
  // block would show 1.03 and 2.6 in place of 1.02 and 2.5.
  folder.WriteConfig(0, "1.03", "2.6");
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  ASSERT_EQ(id, 1);
  EXPECT_EQ(mng.SaveProject(id), 1);
  mng.DeleteProData(1, -1);
  EXPECT_EQ(RawStream(file, "", "SWVer"), kNewVersionBlock);
}

TEST(ProjectVersionBlock, FileWithoutZipGetsZeroAndNewChangeVersionsOnSave) {
  ProgramFolder folder(1);
  const QString file = folder.File("old.kyr");
  // The file has no ZIP stream, while the configuration asks for compression.
  ASSERT_TRUE(WriteProject(file, {{"", "SWVer", Text("UICreateVersion:1.01@@UIChangeVersion:1.01@@"
                                                     "CORECreateVersion:2.0@@COREChangeVersion:2.0@@")},
                                  {"NCBasicInfo", "", ""}}));
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  ASSERT_EQ(id, 1) << "an empty NCBasicInfo is a project without NC information";
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  EXPECT_EQ(project->GetZipFlag(), 0) << "read uncompressed, whatever the configuration says";
  EXPECT_EQ(project->GetNcSysInfo()->NCSysNum, 0);
  EXPECT_EQ(mng.SaveProject(id), 1);
  mng.DeleteProData(1, -1);
  EXPECT_EQ(RawStream(file, "", "ZIP"), "0");
  // Unlike the save of an unchanged project, this one writes: the change versions go from 1.01 to
  // 1.02 and from 2.0 to 2.5, and the create versions stay.
  EXPECT_EQ(RawStream(file, "", "SWVer"), Text("UICreateVersion:1.01@@UIChangeVersion:1.02@@"
                                               "CORECreateVersion:2.0@@COREChangeVersion:2.5@@"));
}

struct VersionCase {
  const char* block;
  bool opens;
  const char* uiCreate;
  const char* uiChange;
};
// A text without any colon counts as the create version alone, the closing @@ may be missing, and
// an unknown key is passed over. A part without a colon inside a longer block spoils the whole of
// it, and an empty text does not open either.
const VersionCase kVersionCases[] = {
    {"1.00", true, "1.00", ""},
    {"UICreateVersion:1.0@@UIChangeVersion:1.1", true, "1.0", "1.1"},
    {"UICreateVersion:1.0@@UIChangeVersion:1.1@@", true, "1.0", "1.1"},
    {"Other:7@@UICreateVersion:1.0@@", true, "1.0", ""},
    {"UICreateVersion:1.0@@broken@@", false, "", ""},
    {"", false, "", ""},
};

TEST(ProjectVersionBlock, StoredForms) {
  ProgramFolder folder;
  for (const VersionCase& c : kVersionCases) {
    const QString file = folder.File("v.kyr");
    ASSERT_TRUE(WriteProject(file, {{"", "SWVer", Text(c.block)}, {"", "ZIP", "0"}}));
    // A manager per case, gone at the end of the turn, releases v.kyr before the next case writes
    // it anew.
    CKYR2ViewDataMng mng;
    std::uint32_t code = 0;
    const int id = mng.OpenProject(file, &code);
    EXPECT_EQ(id != -1, c.opens) << c.block;
    if (id == -1) continue;
    const _stVersionInfo& v = mng.GetProjectDataPointer(id)->GetVersionInfo();
    EXPECT_EQ(v.UICreateVersion.toStdString(), c.uiCreate) << c.block;
    EXPECT_EQ(v.UIChangeVersion.toStdString(), c.uiChange) << c.block;
  }
}

// The field high is 1 when the stored version ranks above the running one. Against 1.10 the stored
// 1.9 ranks higher because '1' is below '9' at the second character, although 1.10 is the later
// number. Without the padding, '2' would stand above '1' and A10Y would rank below A2Y.
struct HighVersionCase {
  const char* running;
  const char* stored;
  int high;
};
// Compared as texts: 1.10 against 1.9 is "110" against "19"; a lone digit
// between letters is padded ("A2Y" reads "A02Y").
const HighVersionCase kHighVersionCases[] = {
    {"1.02", "1.03", 1}, {"1.10", "1.9", 1}, {"2.00", "1.99", 0}, {"1.02", "1.02", 0}, {"A2Y", "A10Y", 1},
};

TEST(ProjectVersionBlock, HigherVersionCompare) {
  for (const HighVersionCase& c : kHighVersionCases) {
    ProgramFolder folder(0, c.running);
    const QString file = folder.File("v.kyr");
    const std::string block = std::string("UICreateVersion:1.0@@UIChangeVersion:") + c.stored + "@@";
    ASSERT_TRUE(WriteProject(file, {{"", "SWVer", Text(block.c_str())}}));
    CKYR2ViewDataMng mng;
    std::uint32_t code = 0;
    const int id = mng.OpenProject(file, &code);
    ASSERT_NE(id, -1) << "a higher version opens all the same";
    EXPECT_EQ(mng.GetProjectDataPointer(id)->IsOpenHighVersionProject(), c.high) << c.running << " " << c.stored;
  }
}

TEST(ProjectSaveAs, CopiesTheFileAndMovesTheProjectToIt) {
  ProgramFolder folder;
  const QString file = folder.File("p.kyr");
  const QString copy = folder.File("copy.kyr");
  CKYR2ViewDataMng mng;
  const int id = mng.NewProject(file, MakeNc({3, 2}));
  // The worker may still run: save-as waits for it before it closes the file.
  EXPECT_EQ(mng.SaveAsProject(copy, id), 1);
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  EXPECT_EQ(project->GetFilePath(), copy);
  EXPECT_NE(project->GetStgDataFile().GetChild("NCBasicInfo", nullptr), nullptr) << "the copy is open";
  EXPECT_EQ(RawStream(file, "NCBasicInfo", "NCAxisNum"), Text("3,2,")) << "the old file is closed, complete";

  // The old file still exists and so serves as the refused target; the project must stay on its
  // copy.
  EXPECT_EQ(mng.SaveAsProject(file, id), 0) << "an existing target is refused";
  EXPECT_EQ(project->GetFilePath(), copy);
  EXPECT_EQ(mng.SaveProject(id), 1) << "the project stays usable on its file";
  mng.DeleteProData(1, -1);
  EXPECT_EQ(RawStream(copy, "NCBasicInfo", "NCAxisNum"), Text("3,2,"));
}

TEST(ProjectOpen, EmptyFileFailsUnknownElementsAreSkippedAndNamed) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0xABCD;
  const QString empty = folder.File("empty.kyr");
  ASSERT_TRUE(WriteProject(empty, {}));
  EXPECT_EQ(mng.OpenProject(empty, &code), -1);
  EXPECT_EQ(code, 0u);

  const QString unknown = folder.File("unknown.kyr");
  // Mystery is no known storage, and VGN is known but holds no node. Both are named as failed
  // while the project itself opens.
  ASSERT_TRUE(WriteProject(unknown, {{"", "SWVer", Text("1.0")}, {"Mystery", "x", Text("1")}, {"VGN", "", ""}}));
  const int id = mng.OpenProject(unknown, &code);
  ASSERT_NE(id, -1);
  QStringList failed = mng.GetProjectDataPointer(id)->GetOpenFailNodes();
  failed.sort();
  EXPECT_EQ(failed, (QStringList{"Mystery", "VGN"}));
}

}  // namespace

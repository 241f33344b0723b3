// The pane's files: the ALL.PRM temporary file in a private folder and the
// viewer it is handed to, and the exports' writing and failures.

#include "NavigatorFakes.h"

#include "navigator/AllPrmFiles.h"
#include "navigator/NavigatorTexts.h"
#include "navigator/NavigatorTypes.h"
#include "navigator/NodeExports.h"
#include "navigator/ProjectPaneLogic.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

#include "testsupport/test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace navigator;
using navtest::FakeMainWindow;
using navtest::FakePaneUi;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProjectTreeFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps runs side by side apart, and the removal clears what an earlier
    // process with the same number may have left.
    root = fs::path(testing::TempDir()) / ("navfiles-" + std::to_string(::getpid()));
    fs::remove_all(root);
    folder = root / "private";
    fs::create_directories(folder);
    // Replaces the mode that the umask gave, so the folder is open to its owner alone.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    pane.SetUi(&ui);
    pane.SetTempFolder(folder);
    pane.SetDataMngSource([this] { return &mng; });
    // The new project is selected, which is where AddAllPrm puts its node.
    pane.AddProject(QStringLiteral("p"), 1);
  }
  void TearDown() override { fs::remove_all(root); }

  // An ALL.PRM node shown with its time stamp, selected.
  void AddAllPrm(const QString& name) {
    // The ID comes from the pane because the selection needs it. A failed assertion here leaves
    // the helper only, not the calling test.
    const int id = pane.AddDataNode(name, NODEKIND_ALL_PRM, 1, 1);
    ASSERT_EQ(pane.SelectNode(1, NODEKIND_ALL_PRM, id), 1);
  }
  void SetViewer(const QString& program) {
    mng.GetIniDataFile()->SetKeyValue(QStringLiteral("APPFULLPATH"), QStringLiteral("OPENALLPRMAPP"), program);
  }

  fs::path root;
  fs::path folder;
  FakeMainWindow frame;
  FakePaneUi ui;
  CKYR2ViewDataMng mng;
  // Declared last and so destroyed first, while the UI and the data manager it points to still
  // exist.
  CProjectPaneLogic pane;
};

TEST_F(ProjectTreeFiles, TemporaryNamesTakeTheNextNumberAndNeverReplaceAFile) {
  const QString text = QStringLiteral("ALL.PRM (19-04-25 12:30)");
  // Dots, hyphens and colons are dropped while blanks and brackets stay, so 19-04-25 12:30 becomes
  // 190425 1230.
  EXPECT_EQ(AllPrmTempBaseName(text), QStringLiteral("ALLPRM (190425 1230)"));
  EXPECT_EQ(pane.GetAllPrmTempFileName(text),
            QString::fromStdString((folder / "ALLPRM (190425 1230).PRM").string()));
  // Takes the plain name, so the next file has to be numbered and this one must keep its content.
  std::ofstream(folder / "ALLPRM (190425 1230).PRM") << "someone else's";
  std::string why;
  // The size of 7 covers "P1=1\n%\n" exactly; the rest of the buffer must not reach the file.
  const auto first = CreateAllPrmTempFile(folder, text, QByteArray("P1=1\n%\nafter"), 7, &why);
  ASSERT_TRUE(first) << why;
  EXPECT_EQ(first->filename(), "ALLPRM (190425 1230)1.PRM");
  EXPECT_EQ(ReadFile(*first), "P1=1\n%\n");
  // The size given, 100, exceeds the two bytes there are; what is written ends with the data.
  const auto second = CreateAllPrmTempFile(folder, text, QByteArray("P2"), 100, &why);
  ASSERT_TRUE(second);
  // The plain name and number 1 are taken by now.
  EXPECT_EQ(second->filename(), "ALLPRM (190425 1230)2.PRM");
  EXPECT_EQ(ReadFile(*second), "P2");
  EXPECT_EQ(ReadFile(folder / "ALLPRM (190425 1230).PRM"), "someone else's");
  EXPECT_EQ(fs::status(*first).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // A link in the way is not followed.
  fs::create_symlink(root / "target", folder / "L.PRM");
  // The link points to a file that does not exist. A check that follows links would call the name
  // free and create the target, so the link itself has to count as taken.
  const auto linked = CreateAllPrmTempFile(folder, QStringLiteral("L"), QByteArray("x"), 1, &why);
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->filename(), "L1.PRM");
  EXPECT_FALSE(fs::exists(root / "target"));
  // No text, no file.
  EXPECT_FALSE(CreateAllPrmTempFile(folder, QString(), QByteArray("x"), 1, &why));
  EXPECT_EQ(pane.GetAllPrmTempFileName(QString()), QString());
}

// A node text and the base name it must turn into.
struct UnsafeName {
  const char* text;
  const char* base;
};
// Slashes, backslashes and control characters become underscores, while dots and colons vanish:
// "../../x" loses its four dots and keeps "__x". The last text has nothing left.
const UnsafeName kUnsafeNames[] = {
    {"../../x", "__x"},
    {"/etc/passwd", "_etc_passwd"},
    {"a\\b:c", "a_bc"},
    {"tab\there", "tab_here"},
    {"..", ""},
};

TEST_F(ProjectTreeFiles, NodeTextsNeverLeaveThePrivateFolder) {
  for (const UnsafeName& c : kUnsafeNames) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(AllPrmTempBaseName(text), QString::fromUtf8(c.base)) << c.text;
    std::string why;
    const auto file = CreateAllPrmTempFile(folder, text, QByteArray("x"), 1, &why);
    // This holds for ".." too: an empty base name still gives a file.
    ASSERT_TRUE(file) << c.text << ": " << why;
    EXPECT_EQ(file->parent_path(), folder) << c.text;
  }
  // These are the places that one and two steps up from the private folder would reach.
  EXPECT_FALSE(fs::exists(root / "x.PRM"));
  EXPECT_FALSE(fs::exists(fs::path(testing::TempDir()) / "x.PRM"));
  // Each é takes two bytes in UTF-8, so the text has 800. The limit counts bytes, not characters,
  // because file systems commonly allow 255 for a name, and the number and ".PRM" still have to
  // fit.
  const QString longText(400, QChar(u'\u00e9'));
  EXPECT_LE(AllPrmTempBaseName(longText).toUtf8().size(), 240);
}

TEST_F(ProjectTreeFiles, TheViewerGetsTheFileAsItsOneArgument) {
  const fs::path script = root / "fake viewer.sh";
  const fs::path record = root / "viewer-args.txt";
  // The script writes the argument count and the first argument to a .tmp file and then renames
  // it, so the waiting test never sees a half-written record. The blank in the script's own name
  // checks that the stored path is not split.
  std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; echo \"$1\"; } > '" << record.string() << ".tmp'\nmv '"
                        << record.string() << ".tmp' '" << record.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  SetViewer(QString::fromStdString(script.string()));
  frame.allPrm = QByteArray("#1 P1=2\n%\n");
  AddAllPrm(QStringLiteral("ALL.PRM (19-04-25 12:30:45)"));
  ASSERT_EQ(pane.OpenAllPrmFile(QStringLiteral(".txt")), 1) << ui.shown.join(u'\n').toStdString();
  // The viewer runs on its own after OpenAllPrmFile returns; this waits at most 500 times 10 ms,
  // five seconds.
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(record));
  const fs::path expected = folder / "ALLPRM (190425 1230).PRM";
  // A count of 1 shows that the blanks in the file name did not split it into several arguments.
  EXPECT_EQ(ReadFile(record), "1\n" + expected.string() + "\n");
  EXPECT_EQ(ReadFile(expected), "#1 P1=2\n%\n");
  EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ProjectTreeFiles, WithoutTextOrViewerTheUserIsTold) {
  AddAllPrm(QStringLiteral("ALL.PRM (19-04-25 12:30:45)"));
  // The frame has no ALL.PRM text yet, so the pane stops before it looks for a viewer.
  EXPECT_EQ(pane.OpenAllPrmFile(QStringLiteral(".txt")), 0);
  EXPECT_EQ(ui.shown, QStringList{NavText(20616)});
  frame.allPrm = QByteArray("P");
  // Now there is text, but the program cannot be started, which gives the other message with the
  // program's name put in for %s.
  SetViewer(QString::fromStdString((root / "no such viewer").string()));
  ui.shown.clear();
  EXPECT_EQ(pane.OpenAllPrmFile(QStringLiteral(".vr2")), 0);
  EXPECT_EQ(ui.shown, QStringList{NavText(20615).replace(QStringLiteral("%s"), QStringLiteral("Verzanto"))});
  EXPECT_EQ(ui.styles.back(), kMbOk | kMbIconError);
}

TEST_F(ProjectTreeFiles, AllPrmExportWritesTheTextAndSaysWhyItCannot) {
  // The length is given because without it the array would end at the zero byte. The export has to
  // stop at that byte, so the text behind it is not written.
  frame.allPrm = QByteArray("P1=1\n%\n\0garbage", 16);
  AddAllPrm(QStringLiteral("ALL.PRM (19-04-25 12:30:45)"));
  ui.savePath = QString::fromStdString((root / "out.PRM").string());
  pane.OnCommand(ID_EXPORT_ALL_PARAM);
  EXPECT_EQ(ui.lastDefaultName, QStringLiteral("ALL.PRM"));
  EXPECT_EQ(ReadFile(root / "out.PRM"), "P1=1\n%\n");
  EXPECT_TRUE(ui.shown.isEmpty());

  // The folder is not there, so opening the file fails; the message must carry both the path and
  // the system's reason.
  const QString bad = QString::fromStdString((root / "missing" / "out.PRM").string());
  ui.savePath = bad;
  pane.OnCommand(ID_EXPORT_ALL_PARAM);
  ASSERT_EQ(ui.shown.size(), 1);
  EXPECT_TRUE(ui.shown[0].contains(bad)) << ui.shown[0].toStdString();
  EXPECT_TRUE(ui.shown[0].contains(QStringLiteral("No such file"))) << ui.shown[0].toStdString();
  EXPECT_EQ(ui.styles.back(), kMbOk | kMbIconError);
  // Cancelled: nothing written, nothing said.
  ui.savePath.clear();
  // Needed so that the message of the failed export does not hide or fake one from the cancelled
  // export.
  ui.shown.clear();
  pane.OnCommand(ID_EXPORT_ALL_PARAM);
  EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ProjectTreeFiles, ProgramsAreWrittenInTheLanguagesLegacyCodePage) {
  EXPECT_EQ(LanguageLegacyCodePage(), 1252u);
  const auto bytes = ProgramBytes(QStringLiteral("(Ecart \u00e9)\nG01 X1.\n"));
  // The letter é is U+00E9 and becomes the single byte E9 in code page 1252, where UTF-8 would
  // give two bytes.
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, QByteArray("(Ecart \xe9)\nG01 X1.\n"));
  const QString path = QString::fromStdString((root / "O1000.PRG").string());
  // An empty result means success; otherwise it holds the reason.
  EXPECT_EQ(WriteExportFile(path, *bytes), QString());
  EXPECT_EQ(ReadFile(root / "O1000.PRG"), std::string("(Ecart \xe9)\nG01 X1.\n"));
  // A folder cannot be opened as a file to write to, so this must fail.
  EXPECT_FALSE(WriteExportFile(QString::fromStdString(root.string()), *bytes).isEmpty());
}

// A project made by projtool, opened as the frame opens it: its stored
// nodes in the pane, their data readable.
class ProjectTreeExports : public ProjectTreeFiles {
 protected:
  // Makes a project file with one extra node of the given type, opens it in the manager and fills
  // the pane from its node list, then leaves that node selected in `item` and its data in `node`.
  void OpenWithNode(const char* type) {
    const std::string file = (root / "e.kyr").string();
    const std::string tool = (kyrtest::ProgramDir() / "projtool").string();
    ASSERT_EQ(kyrtest::RunProcess({tool, "new", file}).exit_code, 0);
    ASSERT_EQ(kyrtest::RunProcess({tool, "addnode", file, "--type", type, "--time", "210304102030"}).exit_code, 0);
    std::uint32_t code = 0;
    projectId = mng.OpenProject(QString::fromStdString(file), &code);
    ASSERT_GT(projectId, 0) << code;
    CKYR2ViewProjectData* project = mng.GetProjectDataPointer(projectId);
    project->SetBuffer(mng.GetTempBuffer(), mng.GetProjectTempBuffer());
    // Drops the project "p" from SetUp; the new one is added under the manager's own ID, so that
    // pane and manager mean the same project.
    pane.Clear();
    pane.AddProject(project->GetProjectName(), projectId);
    // The stored node's ID is passed as the kind. The data ID comes from the order of adding,
    // which is why the list is walked in its stored order.
    for (const _stALLNodeInfo& node : *project->GetAllNodeInfo()) pane.AddDataNode(node.Name, node.ID, 1, 1);
    // The project is still selected after the adds. Its function nodes stand in kind order, so the
    // last one holds the node wanted here, not the NC basic information at the front.
    item = pane.GetSelNodeItem()->Children.back()->Children.front().get();
    pane.SelectPrjNode(item);
    node = project->GetOneTimeAdjustData(item->DataID);
    ASSERT_NE(node, nullptr);
  }
  int projectId = -1;
  HTREEITEM item = nullptr;
  CKYR2ViewOneTimeAdjustData* node = nullptr;
};

TEST_F(ProjectTreeExports, TheTestProgramGoesToThePrgFile) {
  OpenWithNode("101");
  const QString program = node->GetProgram();
  ui.savePath = QString::fromStdString((root / "out.PRG").string());
  // Makes sure that the text exported below is the one GetProgram returned.
  ASSERT_EQ(node->IsUseNCProgram(), 0);
  ASSERT_FALSE(program.isEmpty());
  pane.OnCommand(ID_EXPORT_PROGRAM);
  EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
  // The default name is the text up to the blank before the last bracket: in "N_001 (21-03-04
  // 10:20)" the bracket is at 6, so 5 characters, "N_001", are left.
  EXPECT_EQ(ui.lastDefaultName, item->Text.left(item->Text.lastIndexOf(u'(') - 1));
  EXPECT_EQ(QString::fromStdString(ReadFile(root / "out.PRG")), program);
  // A node whose name marks a sub-program exports nothing.
  pane.Model().SetItemText(item, QStringLiteral("LMC (SUB)_001 (21-03-04 10:20)"));
  pane.OnCommand(ID_EXPORT_PROGRAM);
  EXPECT_EQ(ui.shown, QStringList{NavText(14142)});
}

TEST_F(ProjectTreeExports, SampledDataGoesToTheCsvFileOrSaysWhyNot) {
  OpenWithNode("106");
  ui.savePath = QString::fromStdString((root / "out.csv").string());
  pane.OnCommand(ID_EXPORT_SAMPLING_CSV);
  const _stMeasurementCommonData* common = node->GetAdjMeasureCommonInfoPtr();
  ASSERT_NE(common, nullptr);
  ASSERT_NE(common->SampledData, nullptr);
  // Unlike the other exports, this one shows a message on success as well.
  EXPECT_EQ(ui.shown, QStringList{NavText(17637)});
  // The string is built with the stored length, so the comparison does not depend on a terminating
  // zero.
  EXPECT_EQ(ReadFile(root / "out.csv"), std::string(common->SampledData, common->SampledDataLength));
  ui.shown.clear();
  ui.savePath = QString::fromStdString((root / "no" / "out.csv").string());
  pane.OnCommand(ID_EXPORT_SAMPLING_CSV);
  ASSERT_EQ(ui.shown.size(), 1);
  EXPECT_TRUE(ui.shown[0].contains(ui.savePath));
}

}  // namespace

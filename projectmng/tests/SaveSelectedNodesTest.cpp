// The save-selected-nodes dialog: title, path, checks and the order of its
// refusals; the project paths it checks with.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "KYR2SaveSelectedNodeDlg.h"
#include "ProjectPaths.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

namespace {

// The tests drive the dialog without user input: they set the project data and default path, call
// OnInitDialog, write into the edit fields and call the button handlers directly. A subclass
// records error messages, so each refusal can be compared by string number and text. Expected
// texts are loaded by number from the language resource and are not spelled out here. The last
// test checks the path functions on their own, without a dialog.
QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

class Dialog : public CKYR2SaveSelectedNodeDlg {
 public:
  // ShowErrMsg adds one entry to both lists, so equal positions belong to the same message.
  QStringList shown;
  QList<unsigned int> numbers;
  void ShowErrMsg(unsigned int stringId, const QString& text) override {
    numbers.push_back(stringId);
    shown.push_back(text);
  }
  // Reports that no folder was chosen and leaves the path argument as it was.
  bool BrowseFolder(QString&) override { return false; }
};

// A project 3 with a function node (kind 3) holding two data nodes and
// a function node (kind 4) holding one.
void Fill(Dialog& dialog) {
  // The two lists pair up by position. The numbers are data ID, function kind and project ID: {2,
  // 3, 3} is data node 2 under kind 3, named VGN_002. Data ID 0 marks a function node, and its
  // data nodes follow it.
  dialog.SetProjectInfo({{0, 3, 3}, {1, 3, 3}, {2, 3, 3}, {0, 4, 3}, {3, 4, 3}, {-1, 1, 3}},
                        {"Velocity loop", "VGN_001 (2024)", "VGN_002 (2024)", "Circle", "CIR_001 (2024)", ""});
}

TEST(SaveSelectedNodes, TitleCutsLongNamesToTenCharacters) {
  Dialog dialog;
  dialog.SetDefaultPath(QStringLiteral("/data/SpindleCell12.kyr"));
  dialog.OnInitDialog();
  // SpindleCell12 has 13 characters, so the first ten are kept, then three dots and the extension:
  // "SpindleCel" + "..." + ".kyr". Cell is short enough to stay whole.
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SpindleCel....kyr ") + Text(14121));
  Dialog shortName;
  shortName.SetDefaultPath(QStringLiteral("/data/Cell.kyr"));
  shortName.OnInitDialog();
  EXPECT_EQ(shortName.windowTitle(), QStringLiteral("Cell.kyr ") + Text(14121));
}

TEST(SaveSelectedNodes, FolderAndNameJoinWithOneSeparator) {
  struct Case {
    const char* folder;
    const char* name;
    const char* path;
  } cases[] = {
      {"/data/", "Test", "/data/Test.kyr"},
      {"/data", "Test", "/data/Test.kyr"},
      {"  /data  ", "  Test", "/data/Test.kyr"},
      {"/data", "/Test", "/data/Test.kyr"},
  };
  // The path is built from the fields when it is asked for. Blanks around the folder and before
  // the name are dropped, a separator is added only if neither side has one, and ".kyr" is
  // appended.
  for (const Case& c : cases) {
    Dialog dialog;
    dialog.OnInitDialog();
    static_cast<QLineEdit*>(dialog.GetDlgItem(Dialog::kFolderEdit))->setText(c.folder);
    static_cast<QLineEdit*>(dialog.GetDlgItem(Dialog::kNameEdit))->setText(c.name);
    EXPECT_EQ(dialog.GetPathName(), QString::fromUtf8(c.path)) << c.folder << " + " << c.name;
  }
}

// OnInitDialog is not called here: both getters already answer from what SetDefaultPath stored. In
// the second path the last dot is at index 5 and the last separator at 9, so there is no extension
// to split off.
TEST(SaveSelectedNodes, DefaultPathNeedsSeparatorAndDot) {
  Dialog dialog;
  dialog.SetDefaultPath(QStringLiteral("/data/Cell.kyr"));
  dialog.SetDefaultPath(QStringLiteral("/data.old/Cell"));  // the dot comes before the separator: unchanged
  EXPECT_EQ(dialog.GetProjectName(), QStringLiteral("Cell"));
  EXPECT_EQ(dialog.GetPathName(), QStringLiteral("/data/Cell.kyr"));
}

TEST(SaveSelectedNodes, TreeShowsDataNodesCheckedAndCollectsInOrder) {
  QTemporaryDir folder;
  Dialog dialog;
  Fill(dialog);
  // The folder really exists and holds no Copy.kyr, so the save below passes the folder and
  // existing-file checks.
  dialog.SetDefaultPath(folder.path() + QStringLiteral("/Copy.kyr"));
  dialog.OnInitDialog();
  QTreeWidget* tree = dialog.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);  // the project's own node is left out
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(static_cast<QCheckBox*>(dialog.GetDlgItem(Dialog::kSelectAll))->isChecked());
  langtest::SaveScreenshot(dialog, "save_selected_nodes");

  // One unchecked node out of three is enough to clear the select-all box.
  dialog.ToggleItem(tree->topLevelItem(0)->child(1));  // VGN_002 off
  EXPECT_FALSE(static_cast<QCheckBox*>(dialog.GetDlgItem(Dialog::kSelectAll))->isChecked());
  dialog.OnBtnClickedSave();
  EXPECT_EQ(dialog.result(), IDOK);
  ASSERT_EQ(dialog.GetSelectNodeInfo()->size(), 2);
  // Node 2 was switched off, which leaves 1 and 3 in tree order: first the nodes under kind 3,
  // then those under kind 4.
  EXPECT_EQ(dialog.GetSelectNodeInfo()->at(0).DataID, 1);
  EXPECT_EQ(dialog.GetSelectNodeInfo()->at(1).DataID, 3);
  EXPECT_EQ(dialog.GetSelectNodeInfo()->at(1).FunctionKind, 4);
}

TEST(SaveSelectedNodes, NoNodeCheckedStillEndsWithOk) {
  QTemporaryDir folder;
  Dialog dialog;
  Fill(dialog);
  dialog.SetDefaultPath(folder.path() + QStringLiteral("/Copy.kyr"));
  dialog.OnInitDialog();
  auto* all = static_cast<QCheckBox*>(dialog.GetDlgItem(Dialog::kSelectAll));
  all->setChecked(false);
  // QCheckBox::setChecked does not emit clicked(), so the handler is called by hand, after the box
  // has its new state.
  dialog.OnBtnSelectAllClicked();
  dialog.OnBtnClickedSave();
  EXPECT_TRUE(dialog.shown.isEmpty());
  EXPECT_EQ(dialog.result(), IDOK);
  // An empty selection is not refused, so a caller that gets IDOK must be ready for an empty list.
  EXPECT_TRUE(dialog.GetSelectNodeInfo()->isEmpty());
}

TEST(SaveSelectedNodes, RefusalsInTheirOrder) {
  QTemporaryDir folder;
  QFile existing(folder.path() + QStringLiteral("/Old.kyr"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  // The empty Old.kyr stays on disk for the last case, where the target file already exists.
  existing.close();
  auto format = [](unsigned int id, const QString& arg) {
    QString t = Text(id);
    // Builds the expected message by putting the argument in place of the first "%s", which is two
    // characters long.
    return t.replace(t.indexOf("%s"), 2, arg);
  };
  struct Case {
    QString folder;
    QString name;
    unsigned int number;  // the refusal's string, with its %s as
    QString argument;
  };
  // With ".kyr" the file name comes to 304 bytes, above the limit of 255 that the path test below
  // pins down.
  const QString longName(300, u'n');
  // The argument differs by message: the bad-folder and too-long refusals show the full path, the
  // others the name just as typed. That is why the blank name appears with its three spaces.
  const Case cases[] = {
      // An open project's name is refused before everything else, even a bad folder.
      {QStringLiteral("/no/such/folder"), QStringLiteral("Open"), 20677, QStringLiteral("Open")},
      {folder.path(), QStringLiteral("a:b"), 20679, QStringLiteral("a:b")},
      {folder.path(), QStringLiteral("   "), 20679, QStringLiteral("   ")},
      {QStringLiteral("/no/such/folder"), QStringLiteral("New"), 20678, QStringLiteral("/no/such/folder/New.kyr")},
      {folder.path(), longName, 20680, folder.path() + "/" + longName + ".kyr"},
      {folder.path(), QStringLiteral("Old"), 20593, QStringLiteral("Old")},
  };
  for (const Case& c : cases) {
    Dialog dialog;
    dialog.SetCurProjectNames({QStringLiteral("Open")});
    dialog.OnInitDialog();
    static_cast<QLineEdit*>(dialog.GetDlgItem(Dialog::kFolderEdit))->setText(c.folder);
    static_cast<QLineEdit*>(dialog.GetDlgItem(Dialog::kNameEdit))->setText(c.name);
    dialog.OnBtnClickedSave();
    // Saving stops at the first refusal, so exactly one message is expected. The assertion also
    // protects the front() calls below from an empty list.
    ASSERT_EQ(dialog.shown.size(), 1) << c.name.toStdString();
    EXPECT_EQ(dialog.shown.front(), format(c.number, c.argument));
    EXPECT_EQ(dialog.numbers.front(), c.number) << "the message carries its string number";
    EXPECT_NE(dialog.result(), IDOK);
  }
}

TEST(SaveSelectedNodes, ProjectPathsTable) {
  using namespace projectpaths;
  struct Case {
    const char* in;
    const char* normalized;
    const char* name;
  } cases[] = {
      {"/data/Cell.kyr", "/data/Cell.kyr", "Cell"},
      {"C:\\Data\\\\Cell.kyr", "C:/Data/Cell.kyr", "Cell"},
      {"//data///sub//Cell.v2.kyr", "/data/sub/Cell.v2.kyr", "Cell.v2"},
      {"/data.old/Cell", "/data.old/Cell", ""},
      {"Cell.kyr", "Cell.kyr", ""},
  };
  // Both functions get the raw input, so ProjectNameOfPath has to cope with backslashes and
  // repeated separators itself. It gives a name only if a separator is followed by a later dot:
  // "Cell.v2.kyr" is cut at its last dot, while "Cell.kyr" without a folder gives nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizePathSeparators(c.in), QString::fromUtf8(c.normalized)) << c.in;
    EXPECT_EQ(ProjectNameOfPath(c.in), QString::fromUtf8(c.name)) << c.in;
  }
  QTemporaryDir folder;
  // The file ok.kyr does not exist; the check asks only for a usable folder and name.
  EXPECT_EQ(CheckProjectPath(folder.path() + "/ok.kyr"), kPathOk);
  EXPECT_EQ(CheckProjectPath("noseparator.kyr"), kPathBadFolder);
  EXPECT_EQ(CheckProjectPath(folder.path() + "/a|b.kyr"), kPathBadName);
  EXPECT_EQ(CheckProjectPath(folder.path() + "/" + QString(252, u'x') + ".kyr"), kPathTooLong);  // 256 bytes
  EXPECT_EQ(CheckProjectPath(folder.path() + "/" + QString(251, u'x') + ".kyr"), kPathOk);  // 255 bytes
  // The limit is 255 bytes for the file name alone, extension included, and it counts UTF-8 bytes,
  // not characters. Here 127 letters of two bytes, one "x" and ".kyr" make 254 + 1 + 4 = 259
  // bytes, though only 132 characters.
  EXPECT_EQ(CheckProjectPath(folder.path() + "/" + QString(127, u'\u00e9') + "x.kyr"), kPathTooLong);  // 259 bytes
}

}  // namespace

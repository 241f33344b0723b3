// The frame's handlers with fake parts and a real data manager: each
// message's main case and what it answers with a part missing.

#include "FrameFakes.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameProtocol.h"
#include "ProjectFixtures.h"

#include <testsupport/test_support.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using frametest::FakeCompare;
using frametest::FakePane;
using frametest::FakePrompts;
using frametest::FakeWindows;
using mainframe::Arg;
using mainframe::LArg;

// Sends the frame's numbered messages to a CMainFrameProtocol whose parts are fakes, real files or
// null, and checks the answer, the reply buffers and the effect on the parts. Two ways are used:
// Call() reaches the frame directly, while the mainframe helper functions and SendToMainWindow
// reach it after OnCreate(). Tests of saved settings read the file from disk again, so a change
// kept only in memory does not pass. The project tests share a fixture with one open project and
// one stored node, and keep a single frame object where state has to last from one message to the
// next.
QString ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// A configuration (as the user's, without a shipped file) and a database
// file in a private folder.
struct Files {
  // Declared first because the paths below are built from it; as members are destroyed in reverse
  // order, the folder also outlives the two file objects.
  kyrtest::TempDir dir;
  QString configPath = QString::fromStdString((dir / "KYR2Config.ini").string());
  QString databasePath = QString::fromStdString((dir / "KYR2.db").string());
  std::unique_ptr<CKYR2IniDataFile> config;
  std::unique_ptr<CKYR2IniDataFile> database;

  explicit Files(const std::string& configText = "", const std::string& databaseText = "[GRAPH]\r\nX=1\r\n") {
    kyrtest::WriteText(dir / "KYR2Config.ini", configText);
    kyrtest::WriteText(dir / "KYR2.db", databaseText);
    // The text must be on disk before the object is made, since it opens the path at once.
    config = std::make_unique<CKYR2IniDataFile>(configPath, CDataFile::modeReadWrite);
    config->UseAsConfiguration(QString());
    database = std::make_unique<CKYR2IniDataFile>(databasePath, CDataFile::modeReadWrite);
  }
};

// One row of the table: the message with its two parameters and the answer expected when the part
// it needs is null. `what` names the row in a failure.
struct AnswerCase {
  const char* what;
  std::uint32_t number;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  std::intptr_t expected;
};

TEST(MainFrameProtocol, EveryMessageWithItsPartsMissing) {
  // Parts is empty, so each pointer the handlers look for is null.
  CMainFrameProtocol frame({});
  _stNodeMsg node{1, 4, 1};
  // The start values of -1 would show a handler that writes units although it has no controller.
  std::int32_t units[2] = {-1, -1};
  std::int32_t kind = 5;
  char16_t buffer[kReplyBufferChars] = {};
  const QStringList request{QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")};
  const QStringList shortRequest{QStringLiteral("ADVANCE")};
  const QString section = QStringLiteral("COMMON");
  const QStringList texts{QStringLiteral("A=1")};
  DataFileList items{{QStringLiteral("S"), QStringLiteral("K"), QString()}};
  FrameForwardedMsg msg;
  _stMeasurementCommonData record;
  std::uint32_t longest = 0;
  QString out;
  // Pointers travel as integers, through Arg for the first parameter and LArg for the second, so
  // the locals above must stay alive until the loop is done. The neutral answer is not always 0:
  // node queries give -1, a missing velocity-loop level gives 3 and an unknown project counts as 1
  // in the ats query.
  const AnswerCase cases[] = {
      {"unit info without controller", WM_GET_UNIT_INFO, Arg(units), 0, 0},
      {"nop 466", WM_NOP_466, 0, 0, 1},
      {"nop 4d5", WM_NOP_4D5, 0, 0, 1},
      {"save without pane", WM_SAVE_PROJECT, 0, 0, 0},
      {"save all without controller", WM_SAVE_ALL_PROJECTS, 0, 0, 0},
      {"add data node without controller", WM_ADD_DATA_NODE, Arg(&kind), LArg(buffer), 0},
      {"add data node, null", WM_ADD_DATA_NODE, 0, LArg(buffer), 0},
      {"make node name without project", WM_MAKE_NODE_NAME, Arg(&kind), LArg(buffer), 0},
      {"node type without node", WM_GET_NODE_TYPE, Arg(&node), 0, -1},
      {"node type, null", WM_GET_NODE_TYPE, 0, 0, -1},
      {"compare mode", WM_IS_COMPARE_MODE, 0, 0, 0},
      {"compare full without compare data", WM_IS_COMPARE_FULL, Arg(&node), 0, -1},
      {"single compare node without compare data", WM_IS_SINGLE_COMPARE_NODE, Arg(&node), 0, -1},
      {"add to compare without compare data", WM_ADD_TO_COMPARE, Arg(&node), 0, 0},
      {"compare window open without compare data", WM_IS_COMPARE_WINDOW_OPEN, 4, 0, 0},
      {"mark compared node outside compare mode", WM_MARK_COMPARED_NODE, Arg(&node), 0, 0},
      {"forward without windows", WM_FORWARD_TO_ACTIVE_GRAPH, 5, LArg(&msg), -1},
      {"forward, null", WM_FORWARD_TO_ACTIVE_GRAPH, 5, 0, -1},
      {"refresh active graph", WM_REFRESH_ACTIVE_GRAPH, 0, 0, 1},
      {"broadcast", WM_BROADCAST_TO_GRAPHS, 0x500, 0, 1},
      {"relayout", WM_RELAYOUT, 0, 0, 1},
      {"update param pane without pane", WM_UPDATE_PARAM_PANE, Arg(&kind), LArg(&kind), 0},
      {"delete node data without project", WM_DELETE_NODE_DATA, Arg(&node), 0, 0},
      {"select node without pane", WM_SELECT_NODE, Arg(&node), 0, 0},
      {"allprm without controller", WM_GET_ALLPRM_DATA, Arg(&node), LArg(&out), 0},
      {"delete node, null", WM_DELETE_NODE, Arg(&node), 0, 0},
      {"check node count without pane", WM_CHECK_NODE_COUNT, 1, 0, 0},
      {"rename without controller", WM_RENAME_NODE, Arg(&node), LArg(&out), 0},
      {"worker message", WM_SHOW_WORKER_MESSAGE, 0, 0, 1},
      {"close active child", WM_CLOSE_ACTIVE_CHILD, 0, 0, 0},
      {"nc basic info saved", WM_NC_BASIC_INFO_SAVED, kNcBasicInfoSavedBit, 0, 1},
      {"lost-motion level without configuration", WM_GET_ADJUST_LEVEL, 1, 0, 0},
      {"velocity-loop level without configuration", WM_GET_ADJUST_LEVEL, 2, 0, 3},
      {"adjust level of another kind", WM_GET_ADJUST_LEVEL, 3, 0, 0},
      {"read config without configuration", WM_READ_CONFIG, Arg(&request), LArg(buffer), 1},
      {"read config, one element", WM_READ_CONFIG, Arg(&shortRequest), LArg(buffer), 0},
      {"read config, null buffer", WM_READ_CONFIG, Arg(&request), 0, 0},
      {"remove config section", WM_REMOVE_CONFIG_SECTION, Arg(&section), 0, 0},
      {"write config without configuration", WM_WRITE_CONFIG, Arg(&section), LArg(&texts), 0},
      {"language folder without configuration", WM_GET_LANGUAGE_FOLDER, Arg(&out), 0, 0},
      {"system count without selection", WM_GET_SYSTEM_COUNT, 0, 0, 0},
      {"nc type without selection", WM_GET_NC_TYPE, 0, LArg(buffer), 0},
      {"system mask without selection", WM_GET_SYSTEM_MASK, Arg(&kind), 0, 0},
      {"dravik without selection", WM_IS_DRAVIK_PROJECT, 0, 0, 0},
      {"graph idle", WM_SET_GRAPH_IDLE, 0, 0, 0},
      {"read database without database", WM_READ_DATABASE, Arg(&items), 0, 0},
      {"write database without database", WM_WRITE_DATABASE, Arg(&items), 0, 0},
      {"remove database section without database", WM_REMOVE_DATABASE_SECTION, Arg(&items), 0, 0},
      {"graph annex without compare data", WM_GRAPH_ANNEX, Arg(&node), LArg(&node), 0},
      {"developer mode without configuration", WM_IS_DEVELOPER_MODE, 0, 0, 0},
      {"window limit without windows", WM_IS_WINDOW_LIMIT, Arg(&node), 0, 0},
      {"ats project without selection", WM_IS_ATS_PROJECT, 0, 0, 1},
      {"sampling info without core", WM_GET_ADJUST_SAMPLING_INFO, Arg(&record), 0, 0},
      {"max sampling time without core", WM_GET_MAX_SAMPLING_TIME, Arg(&record), LArg(&longest), 0},
      {"window title", WM_SET_WINDOW_TITLE, 0, 0, 1},
      {"register notify, null", WM_REGISTER_NOTIFY, 0, 0, 0},
      {"dropdown combo", WM_SET_DROPDOWN_COMBO, 9, 0, 1},
      {"theme color", WM_GET_THEME_COLOR, 0, 0, 0},
      {"selected project without pane", WM_GET_SELECTED_PROJECT, 0, 0, -1},
      {"imported node, null", WM_ADD_IMPORTED_NODE, 0, 0, 0},
      {"message box, null", WM_MESSAGE_BOX, 0, 0, 1},
      {"open node window without windows", WM_OPEN_NODE_WINDOW, Arg(&node), 0, 0},
      {"show node graph without pane", WM_SHOW_NODE_GRAPH, Arg(&node), LArg(&out), 0},
      {"close graph window without windows", WM_CLOSE_GRAPH_WINDOW, 0, 0, 0},
      {"new project without commands", WM_NEW_PROJECT, 0, 0, 0},
      {"close project without commands", WM_CLOSE_PROJECT, 0, -1, 0},
      {"recent file without application", WM_ADD_RECENT_FILE, 0, 0, 0},
      {"deferred close", WM_DEFERRED_CLOSE, 0, 0, 0},
      {"dropped files", WM_DROPFILES_OPEN, 0, 0, 0},
      {"graph drawing without windows", WM_IS_GRAPH_DRAWING, 0, 0, 0},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(frame.Call(c.number, c.wParam, c.lParam), c.expected) << c.what;
  }
  EXPECT_EQ(units[0], -1);
  // The configuration read answers 1 even without a configuration, but the value it hands back is
  // empty, so the buffer still begins with the terminator.
  EXPECT_EQ(buffer[0], 0) << "nothing was copied";
  // Every number the frame answers is in the table above or answered by a
  // part (the window and compare messages with their parts there).
  EXPECT_EQ(FindMainFrameMessage(WM_DATA_IMPORT)->posted, false);
}

TEST(MainFrameProtocol, AdjustLevelsFromTheConfiguration) {
  struct Case {
    const char* file;
    int which;
    int expected;
  };
  // Selector 1 reads LM3_LEVEL and falls back to 0, selector 2 reads VGN_LEVEL and falls back to
  // 3. Blanks around the number are accepted, other characters are not: " 3" gives 3, "3a" gives
  // 0. The row 4294967297 is 2^32 + 1, which would become the valid level 1 if cut to 32 bits; the
  // expected 3 shows that it is refused instead.
  const Case cases[] = {
      {"[ADVANCE]\r\nLM3_LEVEL= 3\r\n", 1, 3},
      {"[ADVANCE]\r\nLM3_LEVEL=5\r\n", 1, 0},
      {"[ADVANCE]\r\nLM3_LEVEL=3a\r\n", 1, 0},
      {"[ADVANCE]\r\nLM3_LEVEL=4\r\n", 1, 4},
      {"[ADVANCE]\r\nLM3_LEVEL=99999999999999999999\r\n", 1, 0},
      {"[ADVANCE]\r\nLM3_LEVEL=\r\n", 1, 0},
      {"[ADVANCE]\r\n", 2, 3},
      {"[ADVANCE]\r\nVGN_LEVEL=7\r\n", 2, 7},
      {"[ADVANCE]\r\nVGN_LEVEL=8\r\n", 2, 3},
      {"[ADVANCE]\r\nVGN_LEVEL= 0 \r\n", 2, 0},
      {"[ADVANCE]\r\nVGN_LEVEL=4294967297\r\n", 2, 3},
  };
  for (const Case& c : cases) {
    // Files and frame are new for each row, so no level is carried over from the row before.
    Files files(c.file);
    CMainFrameProtocol::Parts parts;
    parts.config = files.config.get();
    CMainFrameProtocol frame(parts);
    EXPECT_EQ(frame.Call(WM_GET_ADJUST_LEVEL, static_cast<std::uintptr_t>(c.which)), c.expected) << c.file;
  }
  // The largest 32-bit value is still parsed and one more is refused. -1 marks a refusal, which
  // works because negative levels are refused as well.
  EXPECT_EQ(mainframe::ParseAdjustLevel(QStringLiteral("2147483647")), 2147483647);
  EXPECT_EQ(mainframe::ParseAdjustLevel(QStringLiteral("2147483648")), -1);
  EXPECT_EQ(mainframe::ParseAdjustLevel(QStringLiteral("-1")), -1);
}

TEST(MainFrameProtocol, ConfigurationMessagesReadWriteAndSave) {
  Files files("[ADVANCE]\r\nDEVELOPER_MODE=1\r\n[LANGUAGE]\r\nLANGUAGE=932\r\n[OLD]\r\nK=V\r\n");
  CMainFrameProtocol::Parts parts;
  parts.config = files.config.get();
  CMainFrameProtocol frame(parts);
  // From here on the helper functions find this frame as the main window, which is why none of
  // them takes it as an argument.
  ASSERT_TRUE(frame.OnCreate());

  EXPECT_EQ(mainframe::ReadConfig(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")), QStringLiteral("1"));
  EXPECT_TRUE(mainframe::IsDeveloperMode());
  EXPECT_EQ(mainframe::GetLanguageFolder(), QStringLiteral("JP"));

  // A value longer than the 259 units the reply holds is refused, not cut;
  // the longest one is answered whole.
  const QString before = ReadFile(files.configPath);
  // One place of the buffer belongs to the terminating zero. With 259 characters the value just
  // fits; the extra "v" in the next call makes 260 and leaves no room for the zero.
  const QString longest(kReplyBufferChars - 1, u'v');
  EXPECT_FALSE(mainframe::WriteConfig(QStringLiteral("LONG"), {QStringLiteral("A=1"), QStringLiteral("K=") + longest + u'v'}));
  EXPECT_EQ(ReadFile(files.configPath), before);
  EXPECT_EQ(mainframe::ReadConfig(QStringLiteral("LONG"), QStringLiteral("A")), QString());
  ASSERT_TRUE(mainframe::WriteConfig(QStringLiteral("LONG"), {QStringLiteral("K=") + longest}));
  char16_t reply[kReplyBufferChars];
  // Filled with "#" so that the terminator must come from the reply itself; without it, fromUtf16
  // would read on into the filling and the comparison would fail.
  std::fill(std::begin(reply), std::end(reply), u'#');
  const QStringList request{QStringLiteral("LONG"), QStringLiteral("K")};
  EXPECT_EQ(platform::SendToMainWindow(WM_READ_CONFIG, Arg(&request), LArg(reply)), 1);
  EXPECT_EQ(QString::fromUtf16(reply), longest);

  // Written at once; a value keeps every "=" after the first.
  ASSERT_TRUE(mainframe::WriteConfig(QStringLiteral("NEW"), {QStringLiteral("A=1"), QStringLiteral("B=x=y")}));
  const QString saved = ReadFile(files.configPath);
  EXPECT_TRUE(saved.contains(QStringLiteral("A=1"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("B=x=y"))) << saved.toStdString();

  // A malformed text writes nothing, not even the good ones beside it.
  EXPECT_FALSE(mainframe::WriteConfig(QStringLiteral("NEW"), {QStringLiteral("C=3"), QStringLiteral("novalue")}));
  // An "=" with nothing before it has no key and is refused like a text without "=".
  EXPECT_FALSE(mainframe::WriteConfig(QStringLiteral("NEW"), {QStringLiteral("=3")}));
  EXPECT_FALSE(ReadFile(files.configPath).contains(QStringLiteral("C=3")));
  // An empty section name is refused even though the key and value are well formed.
  EXPECT_FALSE(mainframe::WriteConfig(QString(), {QStringLiteral("C=3")}));

  // Removing a section answers 0 and the section is gone from the file.
  const QString old = QStringLiteral("OLD");
  // The answer is 0 with or without a configuration, so it tells nothing about success; the file
  // is what shows that the section is gone.
  EXPECT_EQ(platform::SendToMainWindow(WM_REMOVE_CONFIG_SECTION, Arg(&old)), 0);
  EXPECT_FALSE(ReadFile(files.configPath).contains(QStringLiteral("[OLD]")));

}

TEST(MainFrameProtocol, AFailedSaveIsNoSuccess) {
  // Every write to /dev/full fails with "no space left".
  CKYR2IniDataFile full(QStringLiteral("/dev/full"), CDataFile::modeReadWrite);
  if (!full.IsOpened()) GTEST_SKIP() << "/dev/full does not open here";
  CMainFrameProtocol::Parts parts;
  parts.config = &full;
  parts.database = &full;
  CMainFrameProtocol frame(parts);
  ASSERT_TRUE(frame.OnCreate());
  // The value can be changed in memory, yet the helper must answer false because the save failed.
  // The same holds for the two database calls that follow.
  EXPECT_FALSE(mainframe::WriteConfig(QStringLiteral("NEW"), {QStringLiteral("D=4")}));
  EXPECT_FALSE(mainframe::WriteDatabase({{QStringLiteral("NEW"), QStringLiteral("K"), QStringLiteral("w")}}));
  EXPECT_FALSE(mainframe::RemoveDatabaseSection({{QStringLiteral("NEW"), QString(), QString()}}));
  const QString section = QStringLiteral("NEW");
  EXPECT_EQ(platform::SendToMainWindow(WM_REMOVE_CONFIG_SECTION, Arg(&section)), 0);
}

TEST(MainFrameProtocol, DatabaseMessages) {
  Files files("", "[GRAPH]\r\nX=1\r\nY=2\r\n[OTHER]\r\nZ=3\r\n");
  CMainFrameProtocol::Parts parts;
  parts.database = files.database.get();
  CMainFrameProtocol frame(parts);
  ASSERT_TRUE(frame.OnCreate());
  // Both items start with "old" to show that reading replaces the value in any case: Y gets "2",
  // while the unknown key gets an empty text and does not make the call fail.
  DataFileList items{{QStringLiteral("GRAPH"), QStringLiteral("Y"), QStringLiteral("old")},
                     {QStringLiteral("GRAPH"), QStringLiteral("NONE"), QStringLiteral("old")}};
  ASSERT_TRUE(mainframe::ReadDatabase(items));
  EXPECT_EQ(items[0].Value, QStringLiteral("2"));
  EXPECT_EQ(items[1].Value, QString());
  ASSERT_TRUE(mainframe::WriteDatabase({{QStringLiteral("NEW"), QStringLiteral("K"), QStringLiteral("v")}}));
  EXPECT_TRUE(ReadFile(files.databasePath).contains(QStringLiteral("K=v")));
  // The section name alone selects what is removed; key and value stay empty.
  ASSERT_TRUE(mainframe::RemoveDatabaseSection({{QStringLiteral("OTHER"), QString(), QString()}}));
  EXPECT_FALSE(ReadFile(files.databasePath).contains(QStringLiteral("[OTHER]")));
  EXPECT_FALSE(mainframe::WriteDatabase({})) << "an empty list";
}

// A data manager with one project of a known NC and one stored node.
class ProjectFrame : public testing::Test {
 protected:
  void SetUp() override {
    // The first project of a new manager gets number 1, which the fixture and its tests use from
    // here on. The two numbers give the NC two systems, the count that the system query answers
    // later.
    ASSERT_EQ(mng_.NewProject(folder_.File("p.kyr"), projecttest::MakeNc({3, 2})), 1);
    project_ = mng_.GetProjectDataPointer(1);
    auto node = project_->CreateNCSAMPOnetime();
    ASSERT_NE(node, nullptr);
    // 3 is the node's ID and must match the node messages of the tests.
    node->SetAdjustBasicInfo(3, QStringLiteral("X_001 (24-05-06 07:08:09)"));
    // The plain pointer is taken before release() gives the node to the project. It stays usable
    // as long as the project keeps the node, and the fixture must not delete it.
    node_ = node.get();
    project_->AddOneTimeObject(node.release());
    pane_.selected = 1;
    // FilesOf fills in what comes from the data manager; the fakes are added afterwards, so the
    // order matters.
    parts_ = CMainFrameProtocol::FilesOf(&mng_);
    parts_.pane = &pane_;
    parts_.windows = &windows_;
    parts_.prompts = &prompts_;
  }
  // Makes a new frame for one message from the parts as they are now, so changes to parts_ or the
  // fakes take effect. State such as CloseMode or the notify list is lost afterwards; tests that
  // need it hold a frame of their own.
  std::intptr_t Call(std::uint32_t number, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    CMainFrameProtocol frame(parts_);
    return frame.Call(number, wParam, lParam);
  }

  // Declared before the manager so that the folder is removed after the manager with its open
  // projects has gone.
  projecttest::ProgramFolder folder_;
  CKYR2ViewDataMng mng_;
  CKYR2ViewProjectData* project_ = nullptr;
  CKYR2ViewOneTimeAdjustData* node_ = nullptr;
  FakePane pane_;
  FakeWindows windows_;
  FakePrompts prompts_;
  CMainFrameProtocol::Parts parts_;
};

TEST_F(ProjectFrame, AddDataNodeNamesIt) {
  CMainFrameProtocol frame(parts_);
  // Kind 5: base, the project's next node number, the local time.
  std::int32_t kindAndId = 5;
  char16_t name[kReplyBufferChars] = {};
  // The reply buffer also carries the input: the base name goes in and the finished name replaces
  // it.
  mainframe::CopyToReply(QStringLiteral("X"), name);
  ASSERT_EQ(frame.Call(WM_ADD_DATA_NODE, Arg(&kindAndId), LArg(name)), 1);
  EXPECT_EQ(kindAndId, 7) << "the pane's data ID";
  const QString finalName = mainframe::ReplyText(name);
  // Matches the form of "X_001 (24-05-06 07:08:09)"; the number and the time depend on the run, so
  // only their shape is checked.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^X_[0-9]{3} \([0-9]{2}(-[0-9]{2}){2} [0-9]{2}(:[0-9]{2}){2}\)$)"))
                  .match(finalName)
                  .hasMatch())
      << finalName.toStdString();
  ASSERT_EQ(pane_.added.size(), 1u);
  EXPECT_EQ(pane_.added[0], finalName);
  EXPECT_EQ(pane_.timeDisp, 1);

  // A marker after the first character: the name without markers, as it is.
  kindAndId = 5;
  // The blank after the first marker ends the hexadecimal escape; a digit directly behind it would
  // be read as part of the character. Without the two markers the text is "Run 7".
  mainframe::CopyToReply(QStringLiteral("Run\x06 7\x06"), name);
  ASSERT_EQ(frame.Call(WM_ADD_DATA_NODE, Arg(&kindAndId), LArg(name)), 1);
  EXPECT_EQ(mainframe::ReplyText(name), QStringLiteral("Run 7"));
  // A marker as the first character alone does not make the name final.
  mainframe::CopyToReply(QStringLiteral("\x06Y"), name);
  ASSERT_EQ(frame.Call(WM_ADD_DATA_NODE, Arg(&kindAndId), LArg(name)), 1);
  EXPECT_TRUE(mainframe::ReplyText(name).startsWith(QStringLiteral("\x06Y_"))) << mainframe::ReplyText(name).toStdString();

  // Without a selected project nothing is added.
  pane_.selected = -1;
  EXPECT_EQ(frame.Call(WM_ADD_DATA_NODE, Arg(&kindAndId), LArg(name)), 0);
}

TEST_F(ProjectFrame, MakeNodeNameByKind) {
  CMainFrameProtocol frame(parts_);
  char16_t name[kReplyBufferChars] = {};
  mainframe::CopyToReply(QStringLiteral("anything"), name);
  std::int32_t kind = 2;
  EXPECT_EQ(frame.Call(WM_MAKE_NODE_NAME, Arg(&kind), LArg(name)), 1);
  // Kind 2 has a fixed name and ignores the text that was passed in.
  EXPECT_EQ(mainframe::ReplyText(name), QStringLiteral("ALL.PRM"));
  kind = 1;
  mainframe::CopyToReply(QStringLiteral("kept"), name);
  // Kind 1 has no name to make: the answer is 0 and the buffer keeps its text, which then serves
  // as the base for kind 4 below.
  EXPECT_EQ(frame.Call(WM_MAKE_NODE_NAME, Arg(&kind), LArg(name)), 0);
  EXPECT_EQ(mainframe::ReplyText(name), QStringLiteral("kept"));
  kind = 4;
  EXPECT_EQ(frame.Call(WM_MAKE_NODE_NAME, Arg(&kind), LArg(name)), 1);
  // Kind 4 adds the number but not the time that kind 5 puts behind it.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^kept_[0-9]{3}$")).match(mainframe::ReplyText(name)).hasMatch());
}

TEST_F(ProjectFrame, NodeCountLimit) {
  // 199 nodes leave room for one more; at 200 the answer turns to 0 and the user is told why.
  pane_.nodeCount = 199;
  EXPECT_EQ(Call(WM_CHECK_NODE_COUNT, 1), 1);
  EXPECT_TRUE(prompts_.shown.empty());
  pane_.nodeCount = 200;
  EXPECT_EQ(Call(WM_CHECK_NODE_COUNT, 1), 0);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("20584:Spindle cell"));
  EXPECT_EQ(prompts_.shown[0].style, kMbIconInformation);
  // A negative count is not taken as room for a node. It is refused with a text of its own, 20583
  // instead of 20584.
  pane_.nodeCount = -1;
  EXPECT_EQ(Call(WM_CHECK_NODE_COUNT, 1), 0);
  EXPECT_EQ(prompts_.shown.back().text, QStringLiteral("20583:"));
}

TEST_F(ProjectFrame, SaveDuringCloseAllSavesEveryProject) {
  // Two projects without unsaved nodes; the first is selected.
  mng_.DeleteProData(0, 1);
  ASSERT_EQ(mng_.NewProject(folder_.File("q.kyr"), projecttest::MakeNc({1})), 2);
  ASSERT_EQ(mng_.NewProject(folder_.File("r.kyr"), projecttest::MakeNc({1})), 3);
  project_ = mng_.GetProjectDataPointer(2);
  CKYR2ViewProjectData* second = mng_.GetProjectDataPointer(3);
  // A new project writes its NC information on a worker, which marks it
  // saved when it is done: the checks below start after that.
  project_->WaitNcBasicInfoSaved();
  second->WaitNcBasicInfoSaved();
  pane_.selected = 2;
  // Marks both projects as changed and makes sure of it, so a status of 0 later can only come from
  // a save.
  auto markChanged = [&] {
    project_->SetDataStatus(0x10000002, 1, 1);
    second->SetDataStatus(0x10000002, 1, 1);
    ASSERT_NE(project_->GetDataChangeStatus(), 0);
    ASSERT_NE(second->GetDataChangeStatus(), 0);
  };
  CMainFrameProtocol frame(parts_);
  markChanged();
  std::int32_t noErrorBox = 0;
  EXPECT_NE(frame.Call(WM_SAVE_PROJECT, 1, LArg(&noErrorBox)), 0);
  EXPECT_EQ(project_->GetDataChangeStatus(), 0);
  EXPECT_NE(second->GetDataChangeStatus(), 0) << "only the selected project";
  EXPECT_TRUE(prompts_.shown.empty()) << "wParam 1: no success box";

  markChanged();
  // With this mode the same message saves both projects instead of the selected one. wParam 0 asks
  // for the success box, and one box appears for the two saves.
  frame.CloseMode = 2;
  EXPECT_NE(frame.Call(WM_SAVE_PROJECT, 0, 0), 0);
  EXPECT_EQ(project_->GetDataChangeStatus(), 0);
  EXPECT_EQ(second->GetDataChangeStatus(), 0);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("20596:"));
}

// The closes the deferred close carries out.
class CloseCountingCommands : public IFrameProjectCommands {
 public:
  int closeAll = 0;
  int NewProject() override { return 0; }
  int OpenProject() override { return 0; }
  int CloseProjectById(int, int) override { return 0; }
  int OpenProjectFile(const QString&) override { return 0; }
  // Counts the call and returns the new count, so the first close already answers with a value
  // other than 0.
  int CloseAllProjects(bool) override { return ++closeAll; }
  void OpenDroppedFile() override {}
  void AddToRecentFileList(const QString&) override {}
  void InstanceHandOver() override {}
  int DataImport() override { return 0; }
  int ModifyTimeCurveSetting(std::uintptr_t) override { return 0; }
};

TEST_F(ProjectFrame, ADeferredCloseAfterAFailedSaveIsDropped) {
  CloseCountingCommands commands;
  parts_.commands = &commands;
  CMainFrameProtocol frame(parts_);
  // 2 stands for a close that waits for a save. The message's first parameter tells how the save
  // ended: 1 for failed, 0 for done.
  frame.CloseMode = 2;
  frame.Call(WM_DEFERRED_CLOSE, 1);
  EXPECT_EQ(commands.closeAll, 0) << "the project stays open with its changes";
  EXPECT_EQ(frame.CloseMode, 0) << "and the close no longer waits";
  // The failed save has cleared the mode, so the waiting close must be set up again for the second
  // case.
  frame.CloseMode = 2;
  frame.Call(WM_DEFERRED_CLOSE, 0);
  EXPECT_EQ(commands.closeAll, 1) << "after a save the waiting close runs";
  EXPECT_EQ(frame.CloseMode, 0);
}

TEST_F(ProjectFrame, SelectedProjectsNcRecord) {
  CMainFrameProtocol frame(parts_);
  EXPECT_EQ(frame.Call(WM_GET_SYSTEM_COUNT), 2);
  char16_t type[kReplyBufferChars] = {};
  EXPECT_EQ(frame.Call(WM_GET_NC_TYPE, 0, LArg(type)), 1);
  EXPECT_EQ(mainframe::ReplyText(type), QStringLiteral("ZK50V"));
  // Starts at a value the mask would not have, so the 0 read afterwards was really written by the
  // call.
  std::int32_t mask = -5;
  EXPECT_EQ(frame.Call(WM_GET_SYSTEM_MASK, Arg(&mask)), 1);
  EXPECT_EQ(mask, 0);
  EXPECT_EQ(frame.Call(WM_IS_ATS_PROJECT), 0);
  EXPECT_EQ(frame.Call(WM_GET_SELECTED_PROJECT), 1);
  std::int32_t units[2] = {-1, -1};
  // An InputUnit of -1 means that the units are not known yet, and the message then answers 0. The
  // expected value follows the manager, because the test does not set the units itself.
  EXPECT_EQ(frame.Call(WM_GET_UNIT_INFO, Arg(units)), mng_.GetUnitInfo().InputUnit == -1 ? 0 : 1);
  pane_.selected = 9;  // a project that is not open
  EXPECT_EQ(frame.Call(WM_GET_SYSTEM_COUNT), 0);
  // Without a usable project this query answers 1, unlike the count above, which falls back to 0.
  EXPECT_EQ(frame.Call(WM_IS_ATS_PROJECT), 1);
}

TEST_F(ProjectFrame, RenameWithoutAndWithAWindow) {
  // Node 3 of project 1 with the stored node's function kind; the window record below carries the
  // same three values and so counts as this node's window.
  _stNodeMsg node{3, node_->GetNodeFuncType(), 1};
  const QString name = QStringLiteral("Z");
  EXPECT_EQ(Call(WM_RENAME_NODE, Arg(&node), LArg(&name)), 1) << "no window: renamed and saved";
  EXPECT_EQ(node_->GetAdjustAxisName(), name);
  EXPECT_EQ(Call(WM_GET_NODE_TYPE, Arg(&node)), node_->GetNodeType());

  GraphWindowRecord record{3, node.FunctionKind, 1, 0x10, 0, 0, 0};
  windows_.records = {record};
  EXPECT_EQ(Call(WM_RENAME_NODE, Arg(&node), LArg(&name)), 0) << "a window without document";
  // Some value other than 0 is enough to count as a document here; the fake window list has no
  // real one behind it.
  windows_.records[0].Document = 0x20;
  EXPECT_EQ(Call(WM_RENAME_NODE, Arg(&node), LArg(&name)), 1);
  ASSERT_EQ(windows_.titles.size(), 1u);
  // The window title takes the new axis name in place of the old one and keeps the number 001.
  EXPECT_EQ(windows_.titles[0], QStringLiteral("14150:Z_001 "));
  // Node ID 0 names no node, so nothing is renamed even though kind and project fit.
  _stNodeMsg zero{0, node.FunctionKind, 1};
  EXPECT_EQ(Call(WM_RENAME_NODE, Arg(&zero), LArg(&name)), 0);
}

TEST_F(ProjectFrame, ImportedNodeTakesItsFinalName) {
  auto imported = project_->CreateNCSAMPOnetime();
  ASSERT_NE(imported, nullptr);
  CMainFrameProtocol frame(parts_);
  pane_.nextDataId = 12;
  // The marker behind the first character makes the name final. The pane's ID is returned and also
  // stored in the node; the node itself still belongs to the test, which passes a plain pointer.
  EXPECT_EQ(frame.AddNodeWithName(QStringLiteral("Y\x06"), imported.get()), 12);
  EXPECT_EQ(imported->GetNodeID(), 12);
  // An empty name is refused before a node is added to the tree.
  EXPECT_EQ(frame.AddNodeWithName(QString(), imported.get()), 0);
  const QString name = QStringLiteral("W");
  EXPECT_EQ(frame.Call(WM_ADD_IMPORTED_NODE, Arg(imported.get()), LArg(&name)), 1);
  // Without a marker the name is treated as a base, so an underscore and more follow the "W".
  EXPECT_TRUE(pane_.added.back().startsWith(QStringLiteral("W_"))) << pane_.added.back().toStdString();
}

TEST_F(ProjectFrame, ForwardToTheActiveGraph) {
  QObject context;
  std::vector<platform::Message> got;
  constexpr platform::WindowId kContainer = 0x6001;
  ASSERT_TRUE(platform::RegisterReceiver(kContainer, &context, [&](platform::Message& m) {
    got.push_back(std::move(m));
    return 0;
  }));
  windows_.active = GraphWindowRecord{3, 4, 1, 0x10, 0, 0x20, kContainer};
  CMainFrameProtocol frame(parts_);
  {
    // Lives in an inner block on purpose: the forwarded message is delivered later by
    // processEvents(), when this object is gone, so the frame must have copied its fields.
    const FrameForwardedMsg msg{0x100, 0x43, 0x1D0001};  // gone after the call
    // The sender is the active graph itself, so nothing is passed on and the answer is 0. The next
    // call comes from another window and is forwarded with answer 1.
    EXPECT_EQ(frame.Call(WM_FORWARD_TO_ACTIVE_GRAPH, kContainer, LArg(&msg)), 0) << "from the active container";
    EXPECT_EQ(frame.Call(WM_FORWARD_TO_ACTIVE_GRAPH, 0x6002, LArg(&msg)), 1);
    windows_.popup = true;
    EXPECT_EQ(frame.Call(WM_FORWARD_TO_ACTIVE_GRAPH, 0x6002, LArg(&msg)), -1) << "a popup is open";
  }
  QCoreApplication::processEvents();
  // Of the three calls one was forwarded; the receiver sees it only after the event loop has run.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].number, 0x100u);
  EXPECT_EQ(got[0].wParam, 0x43u);
  // The second parameter travels in a std::any, and any_cast throws unless the stored type is
  // exactly std::intptr_t.
  EXPECT_EQ(std::any_cast<std::intptr_t>(got[0].value), 0x1D0001);
  // The receiver's lambda refers to `got`, so it is taken off before that vector goes out of
  // scope.
  platform::UnregisterReceiver(kContainer);
}

TEST_F(ProjectFrame, FrameStateMessages) {
  FakeCompare compare;
  parts_.compare = &compare;
  CMainFrameProtocol frame(parts_);
  EXPECT_EQ(frame.Call(WM_IS_COMPARE_WINDOW_OPEN, 6), 0) << "only 4, 5 and 7 are asked";
  EXPECT_EQ(frame.Call(WM_IS_COMPARE_WINDOW_OPEN, 5), 1);
  const QString section = QStringLiteral("COMMON");
  EXPECT_EQ(frame.Call(WM_REMOVE_CONFIG_SECTION, Arg(&section)), 0);

  // The NC basic information shows once for the project the notice names.
  frame.Call(WM_NC_BASIC_INFO_SAVED, kNcBasicInfoSavedBit);
  EXPECT_EQ(pane_.shownNcBasicInfo, 0) << "the bit alone";
  frame.Call(WM_NC_BASIC_INFO_SAVED, 1);
  EXPECT_EQ(pane_.shownNcBasicInfo, 1);
  // The fake keeps the last project shown, so it is cleared to make a second showing visible.
  pane_.shownNcBasicInfo = 0;
  frame.Call(WM_NC_BASIC_INFO_SAVED, kNcBasicInfoSavedBit);
  EXPECT_EQ(pane_.shownNcBasicInfo, 0) << "a later save shows nothing";

  // Graph idle gates the close of the active child.
  std::int32_t busy = 0;
  frame.Call(WM_SET_GRAPH_IDLE, Arg(&busy));
  EXPECT_EQ(frame.GraphIdle, 0);
  frame.Call(WM_SET_GRAPH_IDLE, 0);
  EXPECT_EQ(frame.GraphIdle, 0) << "null changes nothing";

  // Notify entries go with their windows.
  const _stNotifyRegister a{11, 0}, b{12, 1};
  EXPECT_EQ(frame.Call(WM_REGISTER_NOTIFY, Arg(&a)), 1);
  EXPECT_EQ(frame.Call(WM_REGISTER_NOTIFY, Arg(&b)), 1);
  // Window 11 is made both a notify entry and the remembered combo, so its destruction has to
  // clear two places. The entry of window 12 must survive.
  frame.Call(WM_SET_DROPDOWN_COMBO, 11);
  frame.OnWindowDestroyed(11);
  ASSERT_EQ(frame.NotifyList().size(), 1u);
  EXPECT_EQ(frame.NotifyList()[0].Window, 12);
  EXPECT_EQ(frame.DropDownCombo(), 0);

  // Compare mode marks a compared node.
  _stNodeMsg node{3, 4, 1};
  // Marking works only in compare mode; the same message without it answers 0 in the table of
  // missing parts.
  frame.CompareMode = 1;
  EXPECT_EQ(frame.Call(WM_MARK_COMPARED_NODE, Arg(&node)), 1);
  EXPECT_EQ(pane_.images, std::vector<int>{5});

  // The window limit stops timer 3 only past 15 windows.
  windows_.records.assign(16, GraphWindowRecord{});
  compare.IsCompareWindowOpen(4);
  EXPECT_EQ(frame.Call(WM_IS_WINDOW_LIMIT, Arg(&node)), 0) << "its compare window is open";
}

TEST_F(ProjectFrame, MessageBoxesArePlainTextOnTheGuiThread) {
  CMainFrameProtocol frame(parts_);
  // The tags must arrive unchanged: the text may hold characters that look like markup and is not
  // to be read as such.
  const QString text = QStringLiteral("<b>Axis</b> 3");
  EXPECT_EQ(frame.Call(WM_MESSAGE_BOX, Arg(&text), kMbIconError), 1);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].text, text);
  EXPECT_EQ(prompts_.shown[0].style, kMbIconError);
  // A null text still has an effect: no box is added, but the waiting window is hidden, as the
  // last recorded call shows.
  EXPECT_EQ(frame.Call(WM_SHOW_WORKER_MESSAGE, 0, 0), 1);
  EXPECT_EQ(prompts_.shown.size(), 1u) << "no text, no box";
  EXPECT_EQ(windows_.calls.back(), "hide waiting");
}

}  // namespace

// kyr2-protocol: the table, messages answered from the files, a stress run.

#include "MainFrameMessages.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Puts the path of the tool in front, so the tests name only its arguments.
kyrtest::ProcessResult Tool(std::vector<std::string> args) {
  args.insert(args.begin(), KYR_PROTOCOL_TOOL);
  return kyrtest::RunProcess(args);
}

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty text.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MainFrameProtocolTool, TableHasALineAMessage) {
  const auto result = Tool({"table"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("0x522 WM_READ_CONFIG sync\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("0x51B WM_CLOSE_ACTIVE_CHILD posted\n"), std::string::npos);
  EXPECT_NE(result.output.find("0xBD2 WM_MESSAGE_BOX sync\n"), std::string::npos);
  // One line end for each entry of kMainFrameMessages, so the output has no heading, and a message
  // added to the table must show up here too.
  EXPECT_EQ(static_cast<std::size_t>(std::count(result.output.begin(), result.output.end(), '\n')),
            std::size(kMainFrameMessages));
}

TEST(MainFrameProtocolTool, SendAnswersFromTheFiles) {
  kyrtest::TempDir dir;
  const auto config = dir / "KYR2Config.ini";
  const auto database = dir / "KYR2.db";
  // The blank after LM3_LEVEL= is deliberate: the level must still be read as 3, and the line must
  // stay unchanged when other sections are written.
  kyrtest::WriteText(config, "[ADVANCE]\r\nLM3_LEVEL= 3\r\n[LANGUAGE]\r\nLANGUAGE=949\r\n");
  kyrtest::WriteText(database, "[GRAPH]\r\nX=1\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  // The cases run in order on the same two files, and later ones need earlier ones: NEW is
  // written, read, removed and then read again. A key that is not found still gives result 1, but
  // no reply line. Success is not the same number for every message: removing a section answers 0
  // for the configuration and 1 for the database.
  const Case cases[] = {
      {{"adjust-level", "1"}, "result 3\n"},
      {{"adjust-level", "2"}, "result 3\n"},
      {{"language-folder"}, "result 1\nreply KR\n"},
      {{"developer-mode"}, "result 0\n"},
      {{"write-config", "NEW", "A=1", "B=2"}, "result 1\n"},
      {{"read-config", "NEW", "B"}, "result 1\nreply 2\n"},
      {{"read-config", "NEW", "NONE"}, "result 1\n"},
      {{"remove-config-section", "NEW"}, "result 0\n"},
      {{"read-config", "NEW", "B"}, "result 1\n"},
      {{"read-database", "GRAPH", "X"}, "result 1\nreply 1\n"},
      {{"write-database", "GRAPH", "Y=7"}, "result 1\n"},
      {{"remove-database-section", "GRAPH"}, "result 1\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"send"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Every message gets both files, whichever of them it uses.
    args.insert(args.end(), {"--config", config.string(), "--database", database.string()});
    const auto result = Tool(args);
    EXPECT_EQ(result.exit_code, 0) << c.args[0] << ": " << result.output;
    EXPECT_EQ(result.output, c.output) << c.args[0];
  }
  // The whole section is gone, including the key Y that was written just before.
  EXPECT_EQ(Slurp(database).find("[GRAPH]"), std::string::npos);
  EXPECT_NE(Slurp(config).find("LM3_LEVEL= 3"), std::string::npos) << "the rest of the file stays";

  // Usage errors and a missing file.
  EXPECT_EQ(Tool({"send", "adjust-level", "3", "--config", config.string()}).exit_code, 2);
  // Exit code 2 stands for a call that is wrong in itself: a bad value, an unknown message or no
  // --config.
  EXPECT_EQ(Tool({"send", "no-such-message", "--config", config.string()}).exit_code, 2);
  EXPECT_EQ(Tool({"send", "adjust-level", "1"}).exit_code, 2) << "no --config";
  const auto missing = Tool({"send", "adjust-level", "1", "--config", (dir / "none.ini").string()});
  // Here the call is well formed and only the file is absent, so the code is 1 and the output
  // names the reason.
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("no such file"), std::string::npos) << missing.output;
}

TEST(MainFrameProtocolTool, StressGetsEveryAnswer) {
  const auto result = Tool({"stress", "--threads", "4", "--count", "1000"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // Four threads with 1000 messages each make 4000 answers, so a single lost one changes the
  // total. The line of thread 4 shows that the share of one thread is complete as well.
  EXPECT_NE(result.output.find("answers 4000\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("thread 4 answers 1000\n"), std::string::npos) << result.output;
}

}  // namespace

namespace {

// The protocol's library needs no widgets: neither it nor what it loads links Qt6Widgets.
TEST(MainFrameProtocol, ModelLibraryLoadsNoWidgets) {
  KYR_REQUIRE_TOOL("ldd");
  // ldd also lists the libraries that the named one pulls in indirectly, so a dependency on the
  // widgets through another library would be seen.
  const auto result = kyrtest::RunProcess({"ldd", (kyrtest::ProgramDir() / "libKYR2MainModel.so").string()});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // This library has to be in the list. It shows that ldd really resolved something, without which
  // the missing Qt6Widgets below would prove nothing.
  EXPECT_NE(result.output.find("libKYR2ViewDataMng"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Qt6Widgets"), std::string::npos) << result.output;
}

}  // namespace

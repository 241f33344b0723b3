// Every tool of tools/ on the shared command line: --help and --version on
// standard output with exit 0, a wrong option or argument exit 2 naming it,
// a command that cannot be done exit 1 with a sentence naming the file and
// the reason; and the failures each tool must report instead of hiding.
#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef KYR_SUITE_VERSION
#error "KYR_SUITE_VERSION must be defined by the build"
#endif

namespace {

namespace fs = std::filesystem;

// What RunTool hands back. The exit code starts at -1, so a ToolRun that was never filled in
// matches none of the codes 0, 1 and 2 the tests expect.
struct ToolRun {
  int exit = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of the text. Inside single quotes the shell takes characters literally, so
// only the single quote needs care: it closes the word, adds an escaped quote and opens the word
// again. For example it's becomes 'it'\''s'. An empty text becomes '' and still counts as an
// argument.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a tool of this build with standard input from `input` (a file, or
// /dev/null), standard output and standard error kept apart.
ToolRun RunTool(const kyrtest::TempDir& dir, const std::string& tool, const std::vector<std::string>& args,
            const std::string& input = "/dev/null") {
  // The command goes through the shell for the sake of its redirections, so the path, the
  // arguments and the file names all pass through Quoted first.
  std::string command = Quoted((kyrtest::ProgramDir() / tool).string());
  for (const std::string& arg : args) command += " " + Quoted(arg);
  // Runs in one folder share these two names, so they must follow one another, and a test must not
  // use out.txt or err.txt for files of its own. Earlier results stay valid because the text is
  // read into the ToolRun before the next run overwrites the files.
  const fs::path out = dir / "out.txt";
  const fs::path err = dir / "err.txt";
  // The shell opens all three files before it starts the tool. A folder can be opened for reading
  // too, which lets a test hand over a standard input whose first read fails.
  command += " <" + Quoted(input) + " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
  ToolRun run;
  // The tool is the shell's last command, so the exit code of the shell is that of the tool.
  run.exit = kyrtest::RunProcess({"/bin/sh", "-c", command}).exit_code;
  run.out = kyrtest::ReadText(out);
  run.err = kyrtest::ReadText(err);
  return run;
}

// Reads the file unchanged, without newline translation or skipped white space. A file that cannot
// be opened gives an empty string, so a comparison of before and after means something only once
// the file is known to exist.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A tool added here must keep to the common form that HelpVersionAndWrongOptions checks: the start
// of the usage line, the exact version line and exit code 2 for an unknown option.
const char* const kTools[] = {"projtool", "stgtool", "lzari", "kvoservo-cli", "kyr-engine-log-demo",
                              "kyr-platforminfo", "curvemodel", "ncif"};

// The environment variables each tool's --help names, as the tool reads them.
struct ToolEnvironment {
  const char* tool;
  std::vector<std::string> variables;
};

TEST(Tools, HelpNamesTheEnvironmentVariablesRead) {
  kyrtest::TempDir dir;
  const ToolEnvironment cases[] = {
      {"nctool", {"KYR_KVOCFG", "KYR_NCWIRE", "KYR_ROOT", "KYR_IPC_NAMESPACE", "KYR_DISCOVERY_QUERY_PORT"}},
      {"kyr-ncsim", {"XDG_RUNTIME_DIR", "TMPDIR", "KYR_DISCOVERY_QUERY_PORT", "KYR_DISCOVERY_REPLY_PORT"}},
      {"kyr-platforminfo", {"KYR_PROGRAM_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "KYR_ROOT", "KYR_REGISTRY_DIR"}},
      {"projtool", {"KYR_PROGRAM_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}},
      {"ncif", {"KYR_NCWIRE", "KYR_KVOCFG", "KYR_ROOT", "KYR_IPC_NAMESPACE", "KYR_NC_PORT"}},
      {"lzari", {"TMPDIR"}},
      {"stgtool", {"TMPDIR"}},
  };
  for (const auto& c : cases) {
    const ToolRun help = RunTool(dir, c.tool, {"--help"});
    EXPECT_EQ(help.exit, 0) << c.tool;
    // The line breaks on both sides make the heading match only as a line of its own. The search
    // for the variables starts here, so a name mentioned earlier in the help does not count.
    const std::size_t section = help.out.find("\nenvironment:\n");
    ASSERT_NE(section, std::string::npos) << c.tool << ": " << help.out;
    // Each name must start a line after two spaces and be followed by a space, so KYR_ROOT is not
    // found inside a longer name. The check goes one way: a variable that the help names and this
    // table lacks does not fail the test.
    for (const std::string& variable : c.variables)
      EXPECT_NE(help.out.find("\n  " + variable + " ", section), std::string::npos) << c.tool << " " << variable;
  }
}

TEST(Tools, HelpVersionAndWrongOptions) {
  kyrtest::TempDir dir;
  for (const std::string tool : kTools) {
    const ToolRun help = RunTool(dir, tool, {"--help"});
    EXPECT_EQ(help.exit, 0) << tool << help.err;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and gives 0 or npos.
    EXPECT_EQ(help.out.rfind("usage: " + tool, 0), 0u) << tool << ": " << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << tool;
    EXPECT_EQ(help.err, "") << tool;

    const ToolRun version = RunTool(dir, tool, {"--version"});
    EXPECT_EQ(version.exit, 0) << tool;
    // The whole output is compared, so one extra line or space fails. KYR_SUITE_VERSION has to be
    // a string literal, because it is joined with its neighbours at compile time.
    EXPECT_EQ(version.out, tool + " (Kyrolith) " KYR_SUITE_VERSION "\n") << tool;

    const ToolRun wrong = RunTool(dir, tool, {"--no-such-option"});
    EXPECT_EQ(wrong.exit, 2) << tool;
    EXPECT_NE(wrong.err.find("'--no-such-option'"), std::string::npos) << tool << ": " << wrong.err;
    // The complaint belongs on standard error alone; a script that captures the output must not
    // take it for a result.
    EXPECT_EQ(wrong.out, "") << tool;
  }
}

// One line per case: the tool, its arguments, standard input, the exit
// code and a part of the message on standard error.
struct ToolCase {
  // An empty input stands for /dev/null. The message is searched for anywhere in standard error,
  // so a case gives only the part that matters.
  const char* tool;
  std::vector<std::string> args;
  std::string input;
  int exit;
  std::string message;
};

TEST(Tools, ExitCodesAndReasons) {
  kyrtest::TempDir dir;
  const std::string d = dir.path().string();
  kyrtest::WriteText(dir / "text.txt", "some text to compress, some text to compress\n");
  // A folder with the ending of a project gets past the check of the file name, so the cases below
  // reach the error of opening it.
  fs::create_directories(dir / "folder.kyr");
  // A compound file that is no project: it lacks the version block.
  const std::string plain = d + "/plain.kyr";
  // Later cases open this file and compare its bytes, so the test stops here if it could not be
  // made.
  ASSERT_EQ(RunTool(dir, "stgtool", {"put", plain, "Store/Data"}, d + "/text.txt").exit, 0);
  const std::string plain_before = Bytes(plain);
  // Some values sit just past a rule. The --time cases fail on month 13, on 29 February 2023, on
  // 31 April and on hour 24 with minute 60. For eye, 4097 * 4097 is 16785409, above the limit of
  // 16777216. The first inv matrix is 2 by 2 with the values 1, 2, 2, 4, whose determinant 1 * 4 -
  // 2 * 2 is 0; the second is 2 by 3. The errno numbers are those of Linux.
  const ToolCase cases[] = {
      // Usage errors: exit 2, naming the wrong argument.
      {"projtool", {}, "", 2, "a command is needed"},
      {"projtool", {"frob", d + "/p.kyr"}, "", 2, "unknown command 'frob'"},
      {"projtool", {"new", d + "/p.kyr", "--spindles", "65"}, "", 2, "'--spindles'"},
      {"projtool", {"ls", d + "/p.kyr", "--zip"}, "", 2, "'--zip' is for new only"},
      {"stgtool", {"list"}, "", 2, "list takes 1 argument"},
      {"stgtool", {"hold", d + "/s.kyr", "soon"}, "", 2, "'soon'"},
      {"lzari", {"x"}, "", 2, "'x'"},
      {"lzari", {"d", "--limit", "-1"}, "", 2, "'--limit'"},
      {"lzari", {"c", "--limit=5"}, "", 2, "'--limit' is for d only"},
      {"kvoservo-cli", {"no_such_export"}, "", 2, "no export named 'no_such_export'"},
      {"kvoservo-cli", {"eye", "3"}, "", 2, "eye takes 2 arguments"},
      {"kvoservo-cli", {"eye", "3", "x"}, "", 2, "argument 2 is not a list of numbers"},
      {"kyr-engine-log-demo", {d + "/log.txt"}, "", 2, "LOGPATH and COUNT"},
      {"kyr-engine-log-demo", {"--lines", "0", d + "/log.txt", "1"}, "", 2, "'--lines'"},
      {"kyr-platforminfo", {"437"}, "", 2, "unexpected argument '437'"},
      {"kyr-platforminfo", {"--language", "abc"}, "", 2, "option '--language' needs a language code"},
      {"kyr-platforminfo", {"--language", "123"}, "", 2, "not '123'"},
      {"projtool", {"addnode", plain, "--type", "104", "--time", "261399999999"}, "", 2, "'--time' needs a date"},
      {"projtool", {"addnode", plain, "--type", "104", "--time", "230229120000"}, "", 2, "'--time' needs a date"},
      {"projtool", {"addnode", plain, "--type", "104", "--time", "240431120000"}, "", 2, "'--time' needs a date"},
      {"projtool", {"addnode", plain, "--type", "104", "--time", "240101246000"}, "", 2, "'--time' needs a date"},
      // Failures: exit 1, naming the file and the reason in words.
      {"projtool", {"ls", d + "/missing.kyr"}, "", 1, d + "/missing.kyr: no such file or element (0x80030002)"},
      {"projtool", {"dump", d + "/text.txt"}, "", 1, "not a project file name"},
      {"projtool", {"ls", d}, "", 1, "cannot open " + d + ": Is a directory (errno 21)"},
      {"projtool", {"dump", d + "/folder.kyr"}, "", 1, "folder.kyr: Is a directory (errno 21)"},
      {"projtool", {"dump", plain}, "", 1, "cannot open " + plain + ": not a project: the file holds no version block"},
      {"projtool", {"addnode", plain, "--type", "104"}, "", 1, "not a project: the file holds no version block"},
      {"projtool", {"save-as", plain, d + "/copy.kyr"}, "", 1, "not a project: the file holds no version block"},
      {"projtool", {"new", d + "/no/such/folder/p.kyr"}, "", 1, "No such file or directory (errno 2)"},
      {"projtool", {"new", d + "/folder.kyr"}, "", 1, "Is a directory (errno 21)"},
      {"projtool", {"new", d + "/" + std::string(300, 'n') + ".kyr"}, "", 1, "File name too long (errno 36)"},
      {"projtool", {"new", d + "/p.txt"}, "", 1, "not a project file name (it must end in .kyr)"},
      {"stgtool", {"list", d + "/missing.kyr"}, "", 1, "cannot open " + d + "/missing.kyr: no such file"},
      {"stgtool", {"list", d + "/text.txt"}, "", 1, "not a compound file"},
      {"stgtool", {"list", d}, "", 1, "cannot open " + d + ": Is a directory (errno 21)"},
      {"stgtool", {"cat", plain, "Store"}, "", 1, "cannot cat Store: it is a storage, not a stream"},
      {"stgtool", {"cat", plain, "Store/None"}, "", 1, "no such file or element"},
      {"lzari", {"d"}, d + "/text.txt", 1, "standard input: "},
      {"kvoservo-cli", {"eye", "4097", "4097"}, "", 1, "more than the limit of 16777216"},
      {"kvoservo-cli", {"zeros", "1", "99999999"}, "", 1, "more than the limit of 16777216"},
      {"kvoservo-cli", {"logspace", "0", "1", "100000000"}, "", 1, "more than the limit of 16777216"},
      {"kvoservo-cli", {"inv", "2,2,1,2,2,4"}, "", 1, "inv failed with result code 5 (the matrix is singular)"},
      {"kvoservo-cli", {"inv", "2,3,1,2,3,4,5,6"}, "", 1, "result code 2 (the matrix is not square)"},
      {"curvemodel", {d}, "", 1, "cannot read '" + d + "': Is a directory (errno 21)"},
      {"kyr-engine-log-demo", {"/dev/full", "10"}, "", 1, "cannot write the log /dev/full: not a regular file"},
      {"kyr-engine-log-demo", {d, "10"}, "", 1, "cannot write the log " + d + ": Is a directory"},
  };
  for (const auto& c : cases) {
    // A tool that reads standard input then meets its end at once instead of waiting for a
    // terminal.
    const std::string input = c.input.empty() ? "/dev/null" : c.input;
    const ToolRun run = RunTool(dir, c.tool, c.args, input);
    std::string shown = c.tool;
    // Only the failure message is shortened, which keeps the name of 300 letters readable; the run
    // above got the full arguments.
    for (const auto& arg : c.args) shown += " " + arg.substr(0, 60);
    EXPECT_EQ(run.exit, c.exit) << shown << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
    // The message must open standard error with the tool's name, so nothing may be printed there
    // before it.
    EXPECT_EQ(run.err.rfind(std::string(c.tool) + ": ", 0), 0u) << shown << "\n" << run.err;
  }
  // These checks must follow the loop, since they look at what the refused new, addnode and
  // save-as cases left behind.
  EXPECT_FALSE(fs::exists(dir / "p.txt")) << "a refused new makes no file";
  EXPECT_TRUE(Bytes(plain) == plain_before) << "nothing is written into a file that is no project";
  EXPECT_FALSE(fs::exists(dir / "copy.kyr"));
  // A failed export still prints its code for scripts.
  EXPECT_EQ(RunTool(dir, "kvoservo-cli", {"inv", "2,2,1,2,2,4"}).out.rfind("5\n", 0), 0u);
}

// A truncated LZARI stream is damaged, never decoded into wrong bytes; the
// whole stream still decodes to what was compressed.
TEST(Tools, LzariRefusesATruncatedStream) {
  kyrtest::TempDir dir;
  std::string text;
  // The numbers run 0, 7919, 5831 and so on. They repeat only after 10007 lines, which is more
  // than 50000 characters hold, so the text has a common pattern but no repeated line.
  for (int i = 0; text.size() < 50000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
  kyrtest::WriteText(dir / "plain.txt", text);
  const ToolRun packed = RunTool(dir, "lzari", {"c"}, (dir / "plain.txt").string());
  ASSERT_EQ(packed.exit, 0) << packed.err;
  kyrtest::WriteText(dir / "x.lzari", packed.out);
  // The first 100 bytes still hold the stored length, so the decoder can tell that the data after
  // it ends too early.
  kyrtest::WriteText(dir / "cut.lzari", packed.out.substr(0, 100));
  const ToolRun whole = RunTool(dir, "lzari", {"d"}, (dir / "x.lzari").string());
  EXPECT_EQ(whole.exit, 0) << whole.err;
  EXPECT_EQ(whole.out, text);
  const ToolRun cut = RunTool(dir, "lzari", {"d"}, (dir / "cut.lzari").string());
  EXPECT_EQ(cut.exit, 1);
  EXPECT_EQ(cut.out, "") << "nothing decoded is written";
  EXPECT_NE(cut.err.find("damaged: the stream ends before its stored length"), std::string::npos) << cut.err;
}

// lzari and stgtool stream in blocks: inputs of several blocks from a file
// and through a pipe give the same bytes, and a decode that fails after
// blocks went out leaves a regular output file empty.
TEST(Tools, LzariAndStgtoolStreamThroughFilesAndPipes) {
  kyrtest::TempDir dir;
  std::string text;
  // The first number returns to 12000 after 977 lines while the second keeps growing, so lines are
  // alike but never equal. The \r\n endings would show any newline translation on the way.
  for (int i = 0; text.size() < 300000; ++i) text += std::to_string(12000 + i % 977) + ".5," + std::to_string(i) + "\r\n";
  kyrtest::WriteText(dir / "plain.txt", text);
  // RunTool gives a tool a regular file as standard input; this gives it a real pipe, which cannot
  // be rewound. The exit code is that of the tool, the last command of the pipeline. The args go
  // into the command as they are, so the caller must quote any path in them.
  const auto piped = [&](const std::string& tool, const std::string& args, const fs::path& out) {
    const std::string command = "cat " + Quoted((dir / "plain.txt").string()) + " | " +
                                Quoted((kyrtest::ProgramDir() / tool).string()) + " " + args + " >" + Quoted(out.string());
    return kyrtest::RunProcess({"/bin/sh", "-c", command}).exit_code;
  };
  const ToolRun packed = RunTool(dir, "lzari", {"c"}, (dir / "plain.txt").string());
  ASSERT_EQ(packed.exit, 0) << packed.err;
  ASSERT_EQ(piped("lzari", "c", dir / "piped.lzari"), 0);
  EXPECT_TRUE(Bytes(dir / "piped.lzari") == packed.out) << "a pipe is measured through a temporary file";
  kyrtest::WriteText(dir / "x.lzari", packed.out);
  const ToolRun whole = RunTool(dir, "lzari", {"d"}, (dir / "x.lzari").string());
  EXPECT_EQ(whole.exit, 0) << whole.err;
  EXPECT_TRUE(whole.out == text);
  // With three quarters of the stream left, decoding gets far before it meets the damage, unlike
  // the cut after 100 bytes in the test above.
  kyrtest::WriteText(dir / "cut.lzari", packed.out.substr(0, packed.out.size() * 3 / 4));
  const ToolRun cut = RunTool(dir, "lzari", {"d"}, (dir / "cut.lzari").string());
  EXPECT_EQ(cut.exit, 1);
  // RunTool sends the output to a regular file, which can be emptied again; what went into a pipe
  // could not be taken back.
  EXPECT_EQ(cut.out.size(), 0u) << "the blocks written before the damage are taken back";

  const std::string file = (dir / "s.kyr").string();
  // A put prints nothing this test needs, so its output goes to a file that is not read.
  ASSERT_EQ(piped("stgtool", "put " + Quoted(file) + " Packed --lzari", dir / "none"), 0);
  const ToolRun unpacked = RunTool(dir, "stgtool", {"cat", file, "Packed", "--lzari"});
  EXPECT_EQ(unpacked.exit, 0) << unpacked.err;
  EXPECT_TRUE(unpacked.out == text);
  // 5 << 19 is 2621440 bytes, or 2.5 MiB. Whole copies of the text are added, so the size ends a
  // little above that but below 3 MiB, and the last block is a partial one.
  std::string big;
  while (big.size() < (size_t{5} << 19)) big += text;  // more than two blocks of 1 MiB
  kyrtest::WriteText(dir / "big.txt", big);
  // This goes into the file that already holds Packed, so the put has to add to an existing file
  // and make the storage Dir on the way.
  ASSERT_EQ(RunTool(dir, "stgtool", {"put", file, "Dir/Raw"}, (dir / "big.txt").string()).exit, 0);
  const ToolRun raw = RunTool(dir, "stgtool", {"cat", file, "Dir/Raw"});
  EXPECT_EQ(raw.exit, 0) << raw.err;
  EXPECT_TRUE(raw.out == big);
}

// A put that fails changes nothing: the file stays byte-identical, and a
// file that did not exist is not made.
TEST(Tools, FailedPutLeavesTheFileAsItWas) {
  kyrtest::TempDir dir;
  const fs::path file = dir / "f.kyr";
  kyrtest::WriteText(dir / "in.txt", "hi\n");
  const std::string input = (dir / "in.txt").string();
  // Makes the storage A with the stream B, which the last two cases of the table need: one goes
  // through a stream as if it were a storage, the other puts onto a storage.
  ASSERT_EQ(RunTool(dir, "stgtool", {"put", file.string(), "A/B"}, input).exit, 0);
  const std::string before = Bytes(file);
  struct PutCase {
    std::string path;
    std::string reason;
  };
  // An element name in a compound file has at most 31 characters, so 32 is the first length
  // refused. The New cases have good parts before the bad one, so a put that made storages while
  // walking the path would change the file and be noticed.
  const PutCase cases[] = {
      {"Dir/", "the path has an empty part"},
      {"/Top", "the path has an empty part"},
      {"A//B", "the path has an empty part"},
      {"New/Deeper/" + std::string(32, 'n'), "is no element name"},
      {"New/a:b", "is no element name"},
      {"A/B/C", "'A/B' is a stream, not a storage"},
      {"A", "'A' is a storage, not a stream"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(dir, "stgtool", {"put", file.string(), c.path}, input);
    EXPECT_EQ(run.exit, 1) << c.path;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.path << ": " << run.err;
    // All cases use the same file and the same earlier bytes, so one put that changes the file
    // makes the later cases fail as well; look at the first failure.
    EXPECT_EQ(Bytes(file), before) << c.path;
  }
  const ToolRun fresh = RunTool(dir, "stgtool", {"put", (dir / "new.kyr").string(), "X/"}, input);
  EXPECT_EQ(fresh.exit, 1);
  EXPECT_FALSE(fs::exists(dir / "new.kyr"));
  // Standard input that fails once the put has begun (a folder cannot be
  // read): no commit, the file as it was, a new file removed again.
  for (const char* option : {"", "--lzari"}) {
    std::vector<std::string> args = {"put", file.string(), "A/C"};
    // An empty option must be left out, since Quoted would pass it on as an argument of its own.
    if (*option) args.push_back(option);
    // The folder opens without an error and fails only when it is read, so the failure comes after
    // the tool has started rather than from the shell.
    const ToolRun unreadable = RunTool(dir, "stgtool", args, dir.path().string());
    EXPECT_EQ(unreadable.exit, 1) << option;
    EXPECT_NE(unreadable.err.find("cannot read standard input: Is a directory"), std::string::npos) << unreadable.err;
    EXPECT_EQ(Bytes(file), before) << option;
    // Index 1 is the file name, so this repeats the same failing put on a file that does not exist
    // yet.
    args[1] = (dir / "new.kyr").string();
    EXPECT_EQ(RunTool(dir, "stgtool", args, dir.path().string()).exit, 1) << option;
    EXPECT_FALSE(fs::exists(dir / "new.kyr")) << option;
  }
}

// The log demo reports a log it could not write; a good one it fills.
TEST(Tools, LogDemoReportsALogItCannotWrite) {
  kyrtest::TempDir dir;
  // The folder Log does not exist in the new temporary folder, so the tool has to make it. Entry 5
  // is the last one asked for, so finding it shows that the log was written to its end.
  const ToolRun good = RunTool(dir, "kyr-engine-log-demo", {(dir / "Log" / "demo.log").string(), "5"});
  EXPECT_EQ(good.exit, 0) << good.err;
  EXPECT_NE(kyrtest::ReadText(dir / "Log" / "demo.log").find("demo entry 5"), std::string::npos);
  const ToolRun bare = RunTool(dir, "kyr-engine-log-demo", {"demo.log", "5"});
  // Both arguments are well formed, so this is a failure with exit code 1 and not a usage error
  // with 2.
  EXPECT_EQ(bare.exit, 1);
  EXPECT_NE(bare.err.find("a new log needs a folder"), std::string::npos) << bare.err;
  EXPECT_EQ(bare.out, "");
}

}  // namespace

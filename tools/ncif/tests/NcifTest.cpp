// ncif as a user runs it, against a kyr-ncsim of the demo machine.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder, simulator and socket. Run starts a fresh ncif process for each
// command line, so whatever one call leaves for the next is kept in the simulator or in the
// folder, not in ncif's memory. The derived fixtures change only the machine handed to Start.
class Ncif : public testing::Test {
 protected:
  void SetUp() override { Start(Machine()); }
  // The changes are pairs of key and value laid over the demo machine, such as {"Protect", "1"}.
  // Without them the machine is the one whose listings and parameter values the tests below
  // expect.
  std::string Machine(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
    return kyrtest::DemoMachine(dir_.path(), changes);
  }
  // Everything the child processes inherit has to be in place before the simulator starts, and
  // socket_ has to be set before the first Run.
  void Start(const std::string& machine) {
    // Only the owner may enter the folder, and this holds before the simulator creates its socket
    // in it.
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    // The variables are set in the test process itself, so both the simulator and the later ncif
    // processes inherit the same configuration, root and IPC namespace.
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("ncif").c_str(), 1);
    // The last argument is the endpoint line that belongs to this very socket; --print-endpoints
    // makes the simulator print its endpoints.
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--discovery-port", "0",
                                 "--machine", machine, "--socket", socket_, "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    // A fatal assertion returns from Start only. SetUp does nothing after Start, and GoogleTest
    // skips the test body once SetUp has failed fatally, so no test runs against a simulator that
    // did not come up.
    ASSERT_TRUE(ncsim_->ok());
  }
  // The program and its --ncwire option go in front, so args starts with ncif's other options or
  // with the command word. The tests read error messages from the same output field as results.
  kyrtest::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCIF_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
  // Members are destroyed in reverse order: ncsim_ first, then the folder with its socket, and
  // these environment guards last. Keep them declared ahead of what depends on them.
  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

// The five axes are spread 3, 1, 0 and 1 over four systems, so a system without an axis must still
// get its line.
TEST_F(Ncif, LayoutOfTheDemoMachine) {
  const auto r = Run({"--type", "ZK5", "--log", (dir_ / "zovora.log").string(), "layout"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output,
            "systems 4\nsystem 1 axes 3\nsystem 2 axes 1\nsystem 3 axes 0\nsystem 4 axes 1\n"
            "plc-available 1\nspindle-available 1\n");
  const std::string log = kyrtest::ReadText(dir_ / "zovora.log");
  // The log is searched for one line rather than compared whole, so other entries may come and go.
  EXPECT_NE(log.find("Connection Attempts IP:(127.0.0.1), PORT:(683)"), std::string::npos) << log;
}

// One run plays both parties and prints each result in turn. The first lock gets 0 and the second
// 10; unlock-second answers 0 yet frees nothing, since the lock-second after it gets 10 again.
TEST_F(Ncif, TheSecondPluginWaitsForTheHolder) {
  const auto r = Run({"--plugin", "NCDataSampling", "lock"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output, "lock 0\nlock-second 10\nunlock-second 0\nlock-second 10\nunlock 0\n");
  // A device handle never takes the NC.
  EXPECT_EQ(Run({"lock"}).output, "lock 10\nlock-second 10\nunlock-second 0\nlock-second 10\nunlock 0\n");
}

// Exit code 1 goes with a result the engine refused, 2 with a command line ncif itself turns down.
// The set and the get of setting 3 are two processes, so the value must outlive the one that wrote
// it.
TEST_F(Ncif, CommunicationSettingsAndFailures) {
  EXPECT_EQ(Run({"comm", "get", "2"}).output, "127.0.0.1,683\n");
  EXPECT_EQ(Run({"comm", "set", "3", "ZK5QJX"}).exit_code, 0);
  EXPECT_EQ(Run({"comm", "get", "3"}).output, "ZK5QJX\n");
  // The value carries a line break: written out as it stands it would become two lines, the second
  // reading Device=COM1.
  const auto refused = Run({"comm", "set", "0", "TCP\nDevice=COM1"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, "atsif result 1\n");
  // A setting number that does not exist gives result 11, unlike the unusable value above, which
  // gives 1.
  EXPECT_EQ(Run({"comm", "get", "7"}).output, "atsif result 11\n");
  EXPECT_EQ(Run({"--type", "NOSUCH", "layout"}).exit_code, 2);
  EXPECT_EQ(Run({"frobnicate"}).exit_code, 2);
}

TEST_F(Ncif, AnNcThatIsGoneFailsTheConnection) {
  // The simulator goes before ncif starts, so the connection fails while it is being made and not
  // halfway through a command.
  ncsim_->Stop();
  const auto r = Run({"layout"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.output, "atsif result 8\n");
}

// The fields of each line of an ls: name, size, date and comment.
std::vector<std::vector<std::string>> Entries(const std::string& listing) {
  // Any text can be split here, an error message too: "atsif result 20" becomes one row with one
  // field, so a failed ls shows up as a wrong row in the comparison.
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < listing.size()) {
    const std::size_t end = listing.find('\n', at);
    // For a last line without a line break end is npos; end - at is then far too large, and substr
    // cuts it down to the rest of the text.
    const std::string line = listing.substr(at, end - at);
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Empty fields are kept, so the columns stay in place: "O3000\t\t\t" gives four fields, the
    // last three empty.
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      fields.push_back(line.substr(from, tab - from));
    // What follows the last tab is always added, even when empty, so each row has at least one
    // field. Names relies on that for row[0].
    fields.push_back(line.substr(from));
    rows.push_back(fields);
    // Without this stop, npos + 1 would wrap round to 0 and the loop would begin again at the
    // first line.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return rows;
}

// The order of the listing is kept, not sorted, so the tests that compare these names also check
// the order in which ls prints them.
std::vector<std::string> Names(const std::string& listing) {
  std::vector<std::string> names;
  for (const auto& row : Entries(listing)) names.push_back(row[0]);
  return names;
}

// The names in a test's folder besides the NC's socket and the engine's
// configuration.
std::vector<std::string> FilesIn(const fs::path& folder) {
  // Folders count as well as files, but nothing inside them is looked at. Any other name left
  // behind, such as that of a half-written copy, appears here and fails the comparison.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "nc.sock" && name != "kvocfg.ini" && name != "root" && name != "machine.ini") names.push_back(name);
  }
  // A directory iterator promises no order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// The size is text because it is compared with the printed field, digit for digit.
struct EntryCase {
  const char* name;
  const char* size;
  const char* comment;
};

TEST_F(Ncif, ListsTheProgramsWithSizeDateAndComment) {
  const auto r = Run({"ls", "NCPRG/"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // The program texts of the demo machine, 51 and 39 bytes.
  const EntryCase expected[] = {{"O1000", "51", "DEMO SQUARE"}, {"O2000", "39", "DEMO CIRCLE"}};
  const auto rows = Entries(r.output);
  // A fatal check, since the loop below uses one index for both rows and expected.
  ASSERT_EQ(rows.size(), std::size(expected)) << r.output;
  // Month, day and time parts may have one digit or two, so 2024/1/5 7:03:9 matches. regex_match
  // needs the whole field to fit, and the date itself is left open.
  const std::regex date(R"(\d{4}/\d{1,2}/\d{1,2} \d{1,2}:\d{1,2}:\d{1,2})");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Guards the indexes 0 to 3 below: a line with fewer tabs ends the test here instead of
    // reading past the row.
    ASSERT_EQ(rows[i].size(), 4u) << r.output;
    EXPECT_EQ(rows[i][0], expected[i].name);
    EXPECT_EQ(rows[i][1], expected[i].size) << expected[i].name;
    EXPECT_TRUE(std::regex_match(rows[i][2], date)) << rows[i][2];
    EXPECT_EQ(rows[i][3], expected[i].comment) << expected[i].name;
  }
  // The MDI directory's entries have their size and comment too.
  EXPECT_EQ(Run({"ls", "NCMDI/"}).output, "");
  // The text is 9 + 1 + 5 + 1 = 16 bytes with its two line breaks, the size expected below. Its
  // comment is what stands between the parentheses.
  kyrtest::WriteText(dir_ / "mdi.txt", "(MDI ONE)\nG00X0\n");
  ASSERT_EQ(Run({"put", (dir_ / "mdi.txt").string(), "NCMDI/1"}).exit_code, 0);
  const auto mdi = Entries(Run({"ls", "NCMDI/"}).output);
  ASSERT_EQ(mdi.size(), 1u);
  ASSERT_EQ(mdi[0].size(), 4u);
  // The program was put as NCMDI/1, but the listing gives it the ending .PRG.
  EXPECT_EQ(mdi[0][0], "1.PRG");
  EXPECT_EQ(mdi[0][1], "16");
  EXPECT_EQ(mdi[0][3], "MDI ONE");
}

// 3,001 bytes: more than two NC blocks of 1,250, zero bytes at the start,
// across both block edges and at the end.
TEST_F(Ncif, PutAndGetMoveEveryByte) {
  // With blocks of 1,250 the bytes fall into 0 to 1249, 1250 to 2499 and a short last block of
  // 501, 2500 to 3000.
  std::string data(3001, '\0');
  // The standard fixes the sequence of mt19937 for a given seed, so each run moves the same bytes
  // and a failure can be repeated.
  std::mt19937 random(35);
  for (auto& c : data) c = static_cast<char>(random());
  // Both sides of each block edge are set, after the random fill so that it cannot overwrite them.
  // Code that took the data for a C string would stop at the first byte.
  for (const std::size_t at : {0u, 1249u, 1250u, 2499u, 2500u, 3000u}) data[at] = '\0';
  kyrtest::WriteText(dir_ / "up.bin", data);
  const auto put = Run({"put", (dir_ / "up.bin").string(), "NCPRG/O3000"});
  ASSERT_EQ(put.exit_code, 0) << put.output;
  EXPECT_EQ(put.output, "");
  // The NC's own count is checked before anything is read back, so a short put is told apart from
  // a short get.
  const auto rows = Entries(Run({"ls", "NCPRG/"}).output);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2][0], "O3000");
  EXPECT_EQ(rows[2][1], "3001");

  const auto get = Run({"get", "NCPRG/O3000", (dir_ / "down.bin").string()});
  ASSERT_EQ(get.exit_code, 0) << get.output;
  // The strings are compared inside EXPECT_TRUE so that a failure prints this sentence and not
  // 3,001 binary bytes twice.
  EXPECT_TRUE(kyrtest::ReadText(dir_ / "down.bin") == data) << "the copy differs from what went up";
  // A longer local file is replaced whole, not written over.
  kyrtest::WriteText(dir_ / "old.bin", std::string(5000, 'x'));
  // The old file has 5,000 bytes. Writing over it in place would leave 1,999 x behind the copy,
  // and the comparison below would fail.
  ASSERT_EQ(Run({"get", "NCPRG/O3000", (dir_ / "old.bin").string()}).exit_code, 0);
  EXPECT_TRUE(kyrtest::ReadText(dir_ / "old.bin") == data);
  // Just the three files the test knows of may remain, so no temporary file of a put or get is
  // left.
  EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"down.bin", "old.bin", "up.bin"}));
}

// The test starts from O1000 and O2000, adds O1001 and removes O2000, so the listing has two rows
// again though its contents changed.
TEST_F(Ncif, CopiesAndDeletesShowInTheNextListing) {
  // Writes are allowed on this machine, so the copy and the delete below can succeed;
  // NcifProtected covers the other answer.
  EXPECT_EQ(Run({"protect"}).output, "protect 0\n");
  const auto cp = Run({"cp", "NCPRG/O1000", "NCPRG/O1001"});
  ASSERT_EQ(cp.exit_code, 0) << cp.output;
  const auto rm = Run({"rm", "NCPRG/O2000"});
  ASSERT_EQ(rm.exit_code, 0) << rm.output;
  const auto rows = Entries(Run({"ls", "NCPRG/"}).output);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "O1000");
  EXPECT_EQ(rows[1][0], "O1001");
  // The copy shows the 51 bytes and the comment of O1000, so the contents were copied and not just
  // the name.
  EXPECT_EQ(rows[1][1], "51");
  EXPECT_EQ(rows[1][3], "DEMO SQUARE");
  // What is gone cannot be deleted or copied again.
  EXPECT_EQ(Run({"rm", "NCPRG/O2000"}).output, "atsif result 20\n");
  EXPECT_EQ(Run({"cp", "NCPRG/O2000", "NCPRG/O2001"}).exit_code, 1);
  // The copy that failed must not have left an empty O2001 either.
  EXPECT_EQ(Names(Run({"ls", "NCPRG/"}).output), (std::vector<std::string>{"O1000", "O1001"}));
}

// Three ways for a get to fail: no such program, no folder for the copy, and a folder where the
// file should go. None may change what is already there.
TEST_F(Ncif, AFailedGetLeavesTheLocalFileAsItWas) {
  kyrtest::WriteText(dir_ / "keep.txt", "kept\n");
  const auto missing = Run({"get", "NCPRG/O9999", (dir_ / "keep.txt").string()});
  EXPECT_EQ(missing.exit_code, 1);
  // rfind with position 0 asks whether the text starts with the prefix. The number behind it is
  // left open.
  EXPECT_EQ(missing.output.rfind("atsif result ", 0), 0u) << missing.output;
  EXPECT_EQ(kyrtest::ReadText(dir_ / "keep.txt"), "kept\n");
  // A folder that cannot hold the copy: the NC file is closed again.
  const auto nowhere = Run({"get", "NCPRG/O1000", (dir_ / "none" / "o1000.txt").string()});
  EXPECT_EQ(nowhere.exit_code, 1);
  EXPECT_NE(nowhere.output.find("No such file or directory"), std::string::npos) << nowhere.output;
  // A folder in the local file's place is not replaced.
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(Run({"get", "NCPRG/O1000", (dir_ / "folder").string()}).exit_code, 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  // Taken after all three failures: keep.txt and the new folder are the sole names, so no partial
  // copy stayed behind.
  EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"folder", "keep.txt"}));
  // The copy was not put inside the folder under a name of its own either.
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  // The NC file was closed each time: it can still be deleted.
  EXPECT_EQ(Run({"rm", "NCPRG/O1000"}).exit_code, 0);
}

// One line per case: the arguments, the exit code and the output.
struct RefusalCase {
  // The words that follow the program name and the --ncwire option, which Run adds itself.
  std::vector<std::string> args;
  int exit;
  // How much of the output this must match is up to the test: the whole line for engine results,
  // or a part of a longer message.
  std::string output;
};

TEST_F(Ncif, NamesThatLeaveTheirFolderAndWrongCommandLinesAreRefused) {
  // The file really exists, so a put from it can fail only because of the name on the NC's side.
  const std::string local = (dir_ / "local.txt").string();
  kyrtest::WriteText(local, "(LOCAL)\n");
  // Exit 1 stands for a request that was understood and failed, at the engine or at the local
  // file; exit 2 for a command line that ncif refuses, with a piece of the message that explains
  // it.
  const RefusalCase cases[] = {
      {{"put", local, "NCPRG/../x"}, 1, "atsif result 1\n"},
      {{"get", "NCPRG/../O1000", local}, 1, "atsif result 1\n"},
      {{"cp", "NCPRG/O1000", "NCPRG/../x"}, 1, "atsif result 1\n"},
      {{"cp", "NCPRG/../O1000", "NCPRG/x"}, 1, "atsif result 1\n"},
      {{"put", local, "NCMDI/a\\b"}, 1, "atsif result 1\n"},
      // The engine reports every refused delete as "not deleted".
      {{"rm", "NCPRG/../O1000"}, 1, "atsif result 20\n"},
      {{"cp", "NCPRG/O1000", "NCPRG/O1000/S1"}, 1, "atsif result 1\n"},
      {{"put", (dir_ / "none.txt").string(), "NCPRG/O5000"}, 1, "No such file or directory"},
      {{"put", dir_.path().string(), "NCPRG/O5000"}, 1, "Is a directory"},
      {{"ls", "NCPRM/"}, 2, "ls lists NCPRG/ or NCMDI/"},
      {{"ls"}, 2, "ls NCPRG/ or ls NCMDI/"},
      {{"put", local}, 2, "put LOCAL NCNAME"},
      {{"get", "NCPRG/O1000", local, "more"}, 2, "get NCNAME LOCAL"},
      {{"protect", "NCPRG/"}, 2, "protect"},
      {{"--plugin", "FreqRsps", "ls", "NCPRG/"}, 2, "--plugin is for layout, lock and comm"},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.exit_code, c.exit) << c.args[0] << " " << c.args.back() << ": " << r.output;
    // Engine results are short and fixed, so they must match exactly. Messages about local files
    // and usage hold more text around the expected part, so for them it is enough to find it.
    if (c.exit == 1 && c.output.rfind("atsif", 0) == 0) EXPECT_EQ(r.output, c.output) << c.args.back();
    else EXPECT_NE(r.output.find(c.output), std::string::npos) << c.args.back() << ": " << r.output;
  }
  // The refused gets named this file as their target, so its old text shows that they never wrote
  // to it.
  EXPECT_EQ(kyrtest::ReadText(local), "(LOCAL)\n");
  // No program x or O5000 appeared, and O1000 survived the refused delete.
  EXPECT_EQ(Names(Run({"ls", "NCPRG/"}).output), (std::vector<std::string>{"O1000", "O2000"}));
}

// A command line and what ncif prints for it, exactly.
struct OutputCase {
  std::vector<std::string> args;
  std::string output;
};

// An axes line gives the system, the axis within it, a number counted on through the systems, the
// name, then drive, motor and detector. The first axis of system 2 is therefore number 4 overall.
TEST_F(Ncif, TheAxesOfTheDemoMachineAndWhereTheyAre) {
  const auto axes = Run({"axes"});
  ASSERT_EQ(axes.exit_code, 0) << axes.output;
  EXPECT_EQ(axes.output,
            "1\t1\t1\t$1-X\tKVD-20A\tKVM-104\tKVE-18\n"
            "1\t2\t2\t$1-Y\tKVD-20A\tKVM-104\tKVE-18\n"
            "1\t3\t3\t$1-Z\tKVD-35A\tKVM-204\tKVE-18\n"
            "2\t1\t4\t$2-B\tKVD-10A\tKVM-052\tKVE-20\n"
            "4\t1\t5\tS1\tKVS-55A\tKVP-150\tKVE-30\n");
  // find prints the first two columns of the matching axes line, here 2 and 1.
  EXPECT_EQ(Run({"find", "$2-B"}).output, "2 1\n");
  // The spindle is listed as S1 but is found by S alone.
  EXPECT_EQ(Run({"find", "S"}).output, "4 1\n");
  EXPECT_EQ(Run({"find", "$9-Q"}).output, "atsif result 2\n");
  EXPECT_EQ(Run({"state", "1"}).output, "mode MEM\ncondition RDY\nready 0x0\n");
  EXPECT_EQ(Run({"info", "0"}).output, "ZK5-2051K000-D0\n");
  EXPECT_EQ(Run({"info", "10", "--form", "2"}).output, "1\n");  // command type 3
  EXPECT_EQ(Run({"info", "2", "--system", "1", "--form", "2"}).output, "2\n");
  // Item 101 of axis 1 in system 2 is the drive shown in the $2-B line above.
  EXPECT_EQ(Run({"sv-info", "2", "1", "101"}).output, "KVD-10A\n");
  // Spindles are addressed by their own number: spindle 1 is the axis that sits in system 4.
  EXPECT_EQ(Run({"sp-info", "1", "3"}).output, "KVS-55A\n");
  EXPECT_EQ(Run({"plc-info", "1", "0"}).output, "atsif result 11\n");  // the demo has no PLC axis
  EXPECT_EQ(Run({"support", "4"}).output, "1\n");
  EXPECT_EQ(Run({"state", "one"}).exit_code, 2);
  // --form exists for other commands, but axes does not take it.
  EXPECT_EQ(Run({"axes", "--form", "2"}).exit_code, 2);
}

// A channel is written as three numbers with colons. In smp-config 1:1:7 comes out as code 17 and
// 1:1:9 as code 16, so the printed code need not be the number asked for; the rows keep the order
// of the arguments.
TEST_F(Ncif, SamplingSetupsOfTheDemoMachine) {
  const auto smp = Run({"--plugin", "NCDataSampling", "smp-config", "--seconds", "2", "1:1:7", "1:1:9"});
  ASSERT_EQ(smp.exit_code, 0) << smp.output;
  EXPECT_EQ(smp.output,
            "period 1.777778\ndata-period 1.777778\nchannels 2\nbuffer-length 2\n"
            "row 0 axis 1 code 17 size 8 type 8\nrow 1 axis 1 code 16 size 8 type 8\n");
  EXPECT_EQ(Run({"drv-info", "1", "1", "1"}).output, "4500\n");
  EXPECT_EQ(Run({"drv-info", "1", "1", "2"}).output, "3\n");
  // The drive's conversion number (asked again a second later while the
  // drive has not computed it yet).
  EXPECT_EQ(Run({"unit-cnv", "1", "1", "4"}).output, "655\n");
  EXPECT_EQ(Run({"unit-cnv", "1", "1", "0"}).output, "atsif result 1\n");
  const auto lm3 = Run({"lm3-config", "--seconds", "2", "1:1:32"});
  ASSERT_EQ(lm3.exit_code, 0) << lm3.output;
  // Only the row is checked here, as the rest of the lm3 setup is not what this test pins down.
  EXPECT_NE(lm3.output.find("row 0 axis 1 code 32"), std::string::npos) << lm3.output;
  // One channel was accepted just above, while five of the same are refused as a whole.
  EXPECT_EQ(Run({"lm3-config", "--seconds", "2", "1:1:32", "1:1:32", "1:1:32", "1:1:32", "1:1:32"}).output,
            "atsif result 2\n");
  const auto msig = Run({"msig-set", "1", "1", "--gain", "200000", "--signals", "16,0"});
  EXPECT_EQ(msig.output, "regnum 0\ninit 0\ngen 0\nsmp 0\ndata 0\ngain 0\npoint 0\nsignals 0\n");
  // The first nine characters are exactly the line "regnum 2" with its line break. The results of
  // the later steps are left open.
  EXPECT_EQ(Run({"msig-set", "1", "1", "--regnum", "99"}).output.substr(0, 9), "regnum 2\n");
  // The third number of the channel is missing, so ncif refuses the command line itself.
  EXPECT_EQ(Run({"smp-config", "1:1"}).exit_code, 2);
  EXPECT_EQ(Run({"smp-config", "--regnum", "3", "1:1:7"}).exit_code, 2);
}

TEST_F(Ncif, ServoParametersAreReadWrittenAndKeptWithinTheirBits) {
  EXPECT_EQ(Run({"sv-get", "1", "1", "VGN1"}).output, "150\n");
  const auto set = Run({"sv-set", "1", "1", "VGN1", "200"});
  ASSERT_EQ(set.exit_code, 0) << set.output;
  EXPECT_EQ(set.output, "");
  EXPECT_EQ(Run({"sv-get", "1", "1", "VGN1"}).output, "200\n");
  // A value the 16 bits cannot hold is refused and nothing is written.
  const auto refused = Run({"sv-set", "1", "1", "VGN1", "70000"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, "atsif result 1\n");
  // The order counts: the first rows look at what the writes above left, and VGN2 is read after
  // its own write. System 1 has three axes, so axis 4 gives 11, while an unknown name gives 2.
  // Names are matched by case, so vgn1 is as unknown as NOSUCH.
  const OutputCase after[] = {
      {{"sv-get", "1", "1", "VGN1"}, "200\n"},
      {{"sv-get", "1", "2", "VGN1"}, "150\n"},  // the next axis kept its own
      {{"sv-set", "1", "1", "VGN2", "-5"}, ""},  // a negative value is no option
      {{"sv-get", "1", "1", "VGN2"}, "-5\n"},
      {{"sv-limit", "LMC1"}, "-1 200 0\n"},
      {{"sv-limit", "SPEC1"}, "0 65535 3\n"},
      {{"sv-get", "1", "1", "NOSUCH"}, "atsif result 2\n"},
      {{"sv-get", "1", "4", "VGN1"}, "atsif result 11\n"},
      {{"sv-limit", "vgn1"}, "atsif result 2\n"},
  };
  for (const auto& c : after) EXPECT_EQ(Run(c.args).output, c.output) << c.args[0] << " " << c.args.back();
}

TEST_F(Ncif, SpindleParametersKeepTheirUnsignedRange) {
  EXPECT_EQ(Run({"sp-get", "1", "17"}).output, "8000\n");
  // SP017 is unsigned: its top bit is no sign.
  ASSERT_EQ(Run({"sp-set", "1", "17", "65535"}).exit_code, 0);
  EXPECT_EQ(Run({"sp-get", "1", "17"}).output, "65535\n");
  EXPECT_EQ(Run({"sp-set", "1", "17", "70000"}).output, "atsif result 1\n");
  // As 16 bits -1 is the same pattern as 65535, so the sign has to be checked before the value is
  // narrowed.
  EXPECT_EQ(Run({"sp-set", "1", "17", "-1"}).output, "atsif result 1\n");
  EXPECT_EQ(Run({"sp-get", "1", "17"}).output, "65535\n");
  // The demo machine has one spindle, so number 2 gives 11, as a missing servo axis does.
  EXPECT_EQ(Run({"sp-get", "2", "17"}).output, "atsif result 11\n");
}

TEST_F(Ncif, NcParametersInEachOutputForm) {
  // Text comes out the same in the forms tried, 0 and 4. The number 3 is printed as a whole number
  // by default and in forms 1 and 2, and with six decimals in form 3. Both spellings, --form 4 and
  // --form=4, must work.
  const OutputCase cases[] = {
      {{"nc-get", "1", "0", "1026"}, "X\n"},
      {{"nc-get", "1", "0", "1026", "--form", "0"}, "X\n"},
      {{"nc-get", "1", "0", "1027", "--form=4"}, "Y\n"},
      {{"nc-get", "2", "0", "1026"}, "B\n"},
      {{"nc-get", "1", "0", "1037"}, "3\n"},
      {{"nc-get", "1", "0", "1037", "--form", "1"}, "3\n"},
      {{"nc-get", "1", "0", "1037", "--form", "2"}, "3\n"},
      {{"nc-get", "1", "0", "1037", "--form", "3"}, "3.000000\n"},
      // Servo and spindle parameters by their NC numbers, the axis as the spindle.
      {{"nc-get", "1", "1", "2205", "--form", "2"}, "150\n"},
      {{"nc-get", "1", "1", "13017"}, "8000\n"},
      {{"nc-get", "1", "0", "9999"}, "atsif result 14\n"},
  };
  // args[3] is the parameter number, so a new row needs at least four arguments.
  for (const auto& c : cases) EXPECT_EQ(Run(c.args).output, c.output) << c.args[3] << " " << c.args.back();
}

TEST_F(Ncif, NcParameterWritesMustFitTheType) {
  // 1001 is a char parameter.
  const auto wide = Run({"nc-set", "1", "0", "1001", "200"});
  EXPECT_EQ(wide.exit_code, 1);
  EXPECT_EQ(wide.output, "atsif result 18\n");
  const auto set = Run({"nc-set", "1", "0", "1001", "12"});
  ASSERT_EQ(set.exit_code, 0) << set.output;
  EXPECT_EQ(set.output, "");
  // The rows run in order and the gets check the sets before them: 12 and X survive their refused
  // writes. 2205 is VGN1, so sv-get sees the 300. 40000 is above 32767, the top of a signed 16-bit
  // value, and leaves 300 in place.
  const OutputCase cases[] = {
      {{"nc-get", "1", "0", "1001"}, "12\n"},
      {{"nc-set", "1", "0", "1001", "1.5"}, "atsif result 18\n"},
      {{"nc-set", "1", "0", "1001", "12abc"}, "atsif result 18\n"},
      {{"nc-get", "1", "0", "1001"}, "12\n"},
      // A text parameter takes at most 31 characters.
      {{"nc-set", "1", "0", "1026", std::string(32, 'A')}, "atsif result 18\n"},
      {{"nc-get", "1", "0", "1026"}, "X\n"},
      {{"nc-set", "1", "0", "9999", "1"}, "atsif result 14\n"},
      // The servo parameter behind an NC number is the one of its name.
      {{"nc-set", "1", "1", "2205", "300"}, ""},
      {{"sv-get", "1", "1", "VGN1"}, "300\n"},
      {{"nc-set", "1", "1", "2205", "40000"}, "atsif result 18\n"},
      {{"sv-get", "1", "1", "VGN1"}, "300\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.args).output, c.output) << c.args[3] << " " << c.args.back();
}

TEST_F(Ncif, AccelerationParameterIsItsNcParameter) {
  // Keys 0 0 0 are the rapid traverse rate, NC parameter 2001.
  ASSERT_EQ(Run({"nc-set", "1", "0", "2001", "12000"}).exit_code, 0);
  EXPECT_EQ(Run({"accel-get", "1", "1", "0", "0", "0"}).output, "12000\n");
  // The same axis with a last key of 3 gives result 2, no such parameter, while axis 4 on the next
  // line gives 11, as system 1 ends at axis 3.
  EXPECT_EQ(Run({"accel-get", "1", "1", "0", "0", "3"}).output, "atsif result 2\n");
  EXPECT_EQ(Run({"accel-get", "1", "4", "0", "0", "0"}).output, "atsif result 11\n");
}

TEST_F(Ncif, ParamNamePrintsNameAndTypeOrTheTypeAlone) {
  // The type is the last word on the line, because a name may hold a space itself. Type 0 is the
  // char of 1001, and type 1 the signed 16 bits of VGN1.
  const OutputCase cases[] = {
      {{"param-name", "2205"}, "VGN1 1\n"},
      {{"param-name", "1001"}, "SYS_ON 0\n"},
      {{"param-name", "2068"}, "G0fwdg G00 1\n"},  // a name with a space
      {{"param-name", "13017"}, "SPEC1 5\n"},
      {{"param-name", "8019"}, "0\n"},  // the NC gives it no name
      {{"param-name", "9999"}, "atsif result 14\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.args).output, c.output) << c.args.back();
}

TEST_F(Ncif, MalformedParameterCommandLinesAreUsageErrors) {
  // These stop in ncif before any request is made. 2O0 has a letter O in it, 99999999999 is beyond
  // 32 bits, and 0x402 is refused although it equals 1026 in hexadecimal. The text of 257
  // characters is one above ncif's own limit; the 32 characters in the test above got as far as
  // the engine.
  const RefusalCase cases[] = {
      {{"sv-get", "1", "x", "VGN1"}, 2, "sv-get: A must be a whole number"},
      {{"sv-set", "1", "1", "VGN1", "2O0"}, 2, "VALUE must be a whole number"},
      {{"sv-set", "1", "1", "VGN1", ""}, 2, "VALUE must be a whole number"},
      {{"sv-set", "1", "1", "VGN1", "99999999999"}, 2, "VALUE must be a whole number"},
      {{"sv-set", "1", "1", "VGN1", "1e3"}, 2, "VALUE must be a whole number"},
      {{"sp-get", "1", " 17"}, 2, "NUMBER must be a whole number"},
      {{"nc-get", "1", "0", "0x402"}, 2, "NUMBER must be a whole number"},
      {{"nc-get", "1", "0", "1026", "--form", "5"}, 2, "'--form' needs a whole number from 0 to 4"},
      {{"nc-get", "1", "0", "1026", "--form", "x"}, 2, "'--form' needs a whole number from 0 to 4"},
      {{"param-name", "2205.0"}, 2, "NUMBER must be a whole number"},
      {{"accel-get", "1", "1", "0", "0"}, 2, "accel-get S A K1 K2 K3"},
      {{"sv-limit"}, 2, "sv-limit NAME"},
      {{"nc-set", "1", "0", "1026", std::string(257, 'A')}, 2, "TEXT holds at most 256 bytes"},
      {{"--form", "2", "sv-get", "1", "1", "VGN1"}, 2, "--form is for nc-get"},
      {{"--plugin", "NCDataSampling", "sv-set", "1", "1", "VGN1", "9"}, 2, "--plugin is for layout, lock and comm"},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.exit_code, c.exit) << c.args.back() << ": " << r.output;
    EXPECT_NE(r.output.find(c.output), std::string::npos) << c.args.back() << ": " << r.output;
    // An engine result here would mean that the malformed value had been passed on.
    EXPECT_EQ(r.output.find("atsif result"), std::string::npos) << r.output;
  }
  // Nothing reached the NC.
  EXPECT_EQ(Run({"sv-get", "1", "1", "VGN1"}).output, "150\n");
  // The name still reads X, so the overlong text was not written in a shortened form.
  EXPECT_EQ(Run({"nc-get", "1", "0", "1026"}).output, "X\n");
}

// An NC that protects its programs says so, and refuses to change them.
class NcifProtected : public Ncif {
 protected:
  // Replaces the base SetUp instead of calling it, so just one simulator is started, with
  // protection on from the beginning.
  void SetUp() override { Start(Machine({{"Protect", "1"}})); }
};

TEST_F(NcifProtected, SaysSoAndRefusesWritesAndDeletes) {
  EXPECT_EQ(Run({"protect"}).output, "protect 1\n");
  kyrtest::WriteText(dir_ / "new.txt", "(NEW)\n");
  // O1000 exists already, so this put would replace a program and not merely add one.
  const auto put = Run({"put", (dir_ / "new.txt").string(), "NCPRG/O1000"});
  EXPECT_EQ(put.exit_code, 1);
  EXPECT_EQ(put.output.rfind("atsif result ", 0), 0u) << put.output;
  // Same number as for a program that is not there, so result 20 alone does not tell protection
  // from absence.
  EXPECT_EQ(Run({"rm", "NCPRG/O2000"}).output, "atsif result 20\n");
}

// A put that fails part-way (the NC disk fills up) takes the incomplete
// program off the NC again.
class NcifSmallDisk : public Ncif {
 protected:
  // 8,192 bytes have room for the two demo programs and a small one, but not for the 20,000 bytes
  // of the test.
  void SetUp() override { Start(Machine({{"DiskSize", "8192"}})); }
};

TEST_F(NcifSmallDisk, AFailedPutLeavesNoPartialProgram) {
  // Sixteen blocks of 1,250 bytes, of which no more than six fit on the disk, so the put fails
  // after some blocks have been written.
  kyrtest::WriteText(dir_ / "big.bin", std::string(20000, 'x'));
  const auto put = Run({"put", (dir_ / "big.bin").string(), "NCPRG/O5000"});
  EXPECT_EQ(put.exit_code, 1);
  EXPECT_EQ(put.output.rfind("atsif result ", 0), 0u) << put.output;
  EXPECT_EQ(Names(Run({"ls", "NCPRG/"}).output), (std::vector<std::string>{"O1000", "O2000"}));
  kyrtest::WriteText(dir_ / "small.bin", std::string(1000, 'y'));
  // The same name is used again, and this time 1,000 bytes fit: the failed put must have given
  // back both the name and the space.
  EXPECT_EQ(Run({"put", (dir_ / "small.bin").string(), "NCPRG/O5000"}).exit_code, 0);
  EXPECT_EQ(Names(Run({"ls", "NCPRG/"}).output), (std::vector<std::string>{"O1000", "O2000", "O5000"}));
}

}  // namespace

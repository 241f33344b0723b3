// NC files, directories and programs of the ZK families against the
// simulated NC: the block buffer of each open file, copies, creates and
// their refusals, the engine's names on the NC's drive, listings, the ZK5
// sampling-file switch, the ZK5Y parameter file, run state, mode and
// protection.

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "atsif_test_support.h"
#include "entries.h"
#include "internal.h"
#include "nc_names.h"

namespace {

using atsiftest::NcFixture;

// Request codes as they appear in seen_. Tests pass them to Count, and clear seen_ first where
// earlier requests would spoil the number.
constexpr std::uint32_t kReqOpen = 273, kReqClose = 274, kReqCreate = 275, kReqRead = 276, kReqWrite = 277,
                        kReqStat = 286;

struct Family {
  const char* family;     // the simulator's family
  const char* type_name;  // the controller type DEVHUB32 knows the device by
  const char* model;      // the model text: characters 4-7 the model code
};

// Each TEST_P below runs once for each of these three; a TEST_F picks its own family through Begin
// or StartWith.
const Family kZk3{"ZK3", "ZK300", "ZK3-1003K000-D0"};
const Family kZk5{"ZK5", "ZK500W", "ZK5-2005K000-D0"};
const Family kZk5y{"ZK5Y", "ZK5VY", "ZK5Y-2061K000-D0"};

// The items text is handed on with the machine, as "126.420=text:1\n" is for the names per part
// system.
ncsim::MachineDescription FileMachine(const Family& f, const std::string& items = "") {
  return atsiftest::SmallMachine(f.family, f.model, items);
}

// The same length and seed give the same bytes, so a test can compare what came back with what it
// sent. With seed 3 the bytes start 0, 34, 65, and every seventh one is zero.
std::string Pattern(std::size_t n, int seed) {
  std::string bytes(n, '\0');
  // Zero bytes among the others: a block buffer that ends at a zero byte
  // loses what follows it.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i % 7 == 0 ? 0 : (i * 31 + seed) & 0xFF);
  return bytes;
}

class FileFixture : public NcFixture {
 protected:
  // Left empty on purpose: no machine runs until the test calls Begin or StartWith, so a test can
  // shape the machine first. The handle device_ may be used only after that.
  void SetUp() override {}

  // Starts the machine, connects, and then forgets the requests of the connection, so that counts
  // in a test begin at zero.
  void Begin(const Family& f, const std::string& items = "") {
    StartWith(FileMachine(f, items), f.type_name);
    ASSERT_EQ(atsifNcInit(device_), 0);
    seen_.clear();
  }

  // The NC's drive M01 is a plain directory here: NCPRG/X, or M01:\PRG\USER\X, is the host file
  // fs/M01/PRG/USER/X. This lets a test look at the drive without going through the library.
  std::filesystem::path Drive() const { return dir_.path() / "fs" / "M01"; }
  std::filesystem::path Program(const std::string& name) const { return Drive() / "PRG" / "USER" / name; }
  // Writes past the NC, so no request is counted. An existing program is replaced, and the
  // temporary stream closes the file before the next statement.
  void PutProgram(const std::string& name, const std::string& bytes) const {
    std::ofstream(Program(name), std::ios::binary) << bytes;
  }
  // A program that is not there reads as an empty string, so use exists() where the difference
  // matters.
  std::string ProgramBytes(const std::string& name) const {
    std::ifstream in(Program(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The fault covers one request with this code, and the next one goes through. The two -1 stand
  // where the other tests give an item's section and subsection, as file requests have no item.
  void Refuse(std::uint32_t code, std::uint32_t nc_code) {
    model_->AddFault(ncsim::Fault{code, -1, -1, ncsim::FaultMode::kRefuseOnce, static_cast<std::int32_t>(nc_code), 0});
  }

  // Reads until a call succeeds with no bytes, which is how the end of a file is told. Setting got
  // to -1 on each turn makes a read that stores nothing end the loop instead of repeating for
  // ever.
  std::string ReadWhole(std::int32_t file, std::int32_t piece) {
    std::string out;
    std::vector<char> buffer(static_cast<std::size_t>(piece));
    for (;;) {
      std::int32_t got = -1;
      EXPECT_EQ(atsifReadFile(device_, file, buffer.data(), piece, &got), 0);
      if (got <= 0) break;
      out.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return out;
  }
};

// SetUp runs before each test body, so a TEST_P finds device_ connected and the request list
// empty.
class ZkFiles : public FileFixture, public testing::WithParamInterface<Family> {
 protected:
  void SetUp() override { Begin(GetParam()); }
};

// The family becomes the end of the test's name, as in
// Families/ZkFiles.CreateRefusalsAreTold/ZK5Y, so one family can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Families, ZkFiles, testing::Values(kZk3, kZk5, kZk5y),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.family); });

TEST_P(ZkFiles, CopiesMoveInBlocksOf1250Bytes) {
  // Writes follow the same blocks: 2,500 bytes go out as two full ones, 1,300 as 1,250 and 50. An
  // empty source costs one read, which finds the end, and no write.
  const struct {
    std::size_t size;
    std::size_t reads, writes;
  } kCases[] = {{2500, 3, 2}, {1300, 3, 2}, {0, 1, 0}};
  // NC requests: 2,500 bytes are read as 1,250, 1,250 and the end; 1,300 as
  // 1,250, then 50 and the end within the second read of the copy.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = Pattern(c.size, 3);
    PutProgram("SRC", bytes);
    // The old text must be gone even after the copy of the empty source, where no write request
    // could replace it.
    PutProgram("DST", "an older copy");
    seen_.clear();
    ASSERT_EQ(atsifCopyFile(device_, "NCPRG/SRC", "NCPRG/DST"), 0);
    EXPECT_EQ(Count(kReqRead), c.reads);
    EXPECT_EQ(Count(kReqWrite), c.writes);
    EXPECT_EQ(ProgramBytes("DST"), bytes);
  }
}

TEST_P(ZkFiles, AReadKeepsTheRestOfItsBlockAndACloseDropsIt) {
  const std::string bytes = Pattern(2000, 5);
  PutProgram("R", bytes);
  std::int32_t file = 0;
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/R", &file), 0);
  std::vector<char> buffer(2000);
  std::int32_t got = 0;
  ASSERT_EQ(atsifReadFile(device_, file, buffer.data(), 256, &got), 0);
  EXPECT_EQ(got, 256);
  EXPECT_EQ(Count(kReqRead), 1u);  // 994 bytes of the block wait
  // Asks for more than is left. The 1,744 bytes come from two places: 994 still waiting from the
  // first block, then 750 from the NC. The count returned is what was there, not what was asked.
  ASSERT_EQ(atsifReadFile(device_, file, buffer.data() + 256, 2000, &got), 0);
  EXPECT_EQ(got, 1744);
  EXPECT_EQ(std::string(buffer.data(), 2000), bytes);
  // A second file read partly: its close writes nothing back.
  std::int32_t second = 0;
  // The same program is opened again while the first file is still open, and is closed with most
  // of its block unread. Those bytes were read, not written, so the close must not send them.
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/R", &second), 0);
  ASSERT_EQ(atsifReadFile(device_, second, buffer.data(), 256, &got), 0);
  EXPECT_EQ(atsifCloseFile(device_, second), 0);
  EXPECT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_EQ(Count(kReqWrite), 0u);
  EXPECT_EQ(ProgramBytes("R"), bytes);
}

TEST_P(ZkFiles, AWriteSendsWholeBlocksAndTheCloseTheRest) {
  const std::string bytes = Pattern(3000, 7);
  std::int32_t file = 0;
  ASSERT_EQ(atsifCreateFile(device_, "NCPRG/W", &file), 0);
  std::int32_t put = -1;
  // A write of no bytes succeeds and sends nothing. As put starts at -1, the check for 0 proves
  // that the count was stored.
  ASSERT_EQ(atsifWriteFile(device_, file, bytes.data(), 0, &put), 0);
  EXPECT_EQ(put, 0);
  EXPECT_EQ(Count(kReqWrite), 0u);
  // All 3,000 bytes are reported as written, but only two blocks of 1,250 have left. The other 500
  // wait in the file's buffer.
  ASSERT_EQ(atsifWriteFile(device_, file, bytes.data(), 3000, &put), 0);
  EXPECT_EQ(put, 3000);
  EXPECT_EQ(Count(kReqWrite), 2u);
  // Until the close, the drive lacks the last 500 bytes, so a caller that skips the close loses
  // them.
  EXPECT_EQ(std::filesystem::file_size(Program("W")), 2500u);
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_EQ(Count(kReqWrite), 3u);
  EXPECT_EQ(ProgramBytes("W"), bytes);
}

TEST_P(ZkFiles, BinaryFilesWithZeroBytesPassWholeInAnyPieces) {
  const std::string bytes = Pattern(3001, 11);
  std::int32_t file = 0;
  ASSERT_EQ(atsifCreateFile(device_, "NCPRG/BIN", &file), 0);
  // 97 does not divide 1,250: twelve pieces make 1,164 bytes, so the thirteenth lies across the
  // block's end. The last piece has 91 bytes, as 30 times 97 is 2,910 of 3,001.
  for (std::size_t at = 0; at < bytes.size(); at += 97) {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(97, bytes.size() - at));
    std::int32_t put = 0;
    ASSERT_EQ(atsifWriteFile(device_, file, bytes.data() + at, n, &put), 0);
    EXPECT_EQ(put, n);
  }
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_EQ(ProgramBytes("BIN"), bytes);
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/BIN", &file), 0);
  // The pieces of 333 also cross the block ends, at other places than the writes did, so reading
  // does not depend on how the file was written.
  EXPECT_EQ(ReadWhole(file, 333), bytes);
  EXPECT_EQ(atsifCloseFile(device_, file), 0);
}

TEST_P(ZkFiles, TwoFilesWrittenThroughOneHandleKeepTheirBytesApart) {
  std::int32_t a = 0, b = 0;
  ASSERT_EQ(atsifCreateFile(device_, "NCPRG/A", &a), 0);
  ASSERT_EQ(atsifCreateFile(device_, "NCPRG/B", &b), 0);
  const std::string as(700, 'a'), bs(900, 'b');
  std::int32_t put = 0;
  // One round leaves 700 and 900 bytes waiting. The second takes both files past 1,250, so a block
  // of one is sent while the other still has bytes waiting; a buffer shared by the two would mix
  // them.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(atsifWriteFile(device_, a, as.data(), 700, &put), 0);
    ASSERT_EQ(atsifWriteFile(device_, b, bs.data(), 900, &put), 0);
  }
  ASSERT_EQ(atsifCloseFile(device_, a), 0);
  ASSERT_EQ(atsifCloseFile(device_, b), 0);
  EXPECT_EQ(ProgramBytes("A"), as + as);
  EXPECT_EQ(ProgramBytes("B"), bs + bs);
}

TEST_P(ZkFiles, ACopyTouchesTheDestinationOnlyOnceTheSourceIsOpen) {
  PutProgram("KEEP", "the only copy");
  // A missing source: the destination stays.
  EXPECT_NE(atsifCopyFile(device_, "NCPRG/MISSING", "NCPRG/KEEP"), 0);
  EXPECT_EQ(ProgramBytes("KEEP"), "the only copy");
  // A copy onto its own source is refused before anything is sent.
  seen_.clear();
  EXPECT_EQ(atsifCopyFile(device_, "NCPRG/KEEP", "NCPRG/KEEP"), kAtsifNull);
  // The suffix /S1 does not make it another program here, so comparing the two names as plain text
  // would not be enough to notice the copy onto itself.
  EXPECT_EQ(atsifCopyFile(device_, "NCPRG/KEEP", "NCPRG/KEEP/S1"), kAtsifNull);
  EXPECT_EQ(Count(kReqOpen) + Count(kReqCreate), 0u);
  EXPECT_EQ(ProgramBytes("KEEP"), "the only copy");
  // A copy onto an existing file replaces it.
  PutProgram("NEW", "fresh");
  ASSERT_EQ(atsifCopyFile(device_, "NCPRG/NEW", "NCPRG/KEEP"), 0);
  EXPECT_EQ(ProgramBytes("KEEP"), "fresh");
}

TEST_P(ZkFiles, CreateRefusalsAreTold) {
  // The three codes differ only in their last byte. 0x48 and 0x92 have results of their own;
  // another code, here 0x01, ends in kAtsifNoFreeSpaceInfo while the drive still has room.
  const struct {
    const char* what;
    std::uint32_t nc_code;
    std::int32_t result;
  } kCases[] = {
      {"refused 0x48", 0x80030348, kAtsifFileRefused48},
      {"refused 0x92", 0x80030392, kAtsifFileRefused92},
      {"refused otherwise", 0x80030301, kAtsifNoFreeSpaceInfo},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Refuse(kReqCreate, c.nc_code);
    std::int32_t file = 0;
    EXPECT_EQ(atsifCreateFile(device_, "NCPRG/NEW", &file), c.result);
  }
  // The free space of the drive cannot be told: 33 whatever the refusal.
  Refuse(kReqCreate, 0x80030348);
  // Two faults wait together: the create is refused, then the question for the free space. The
  // code 0x48 gave kAtsifFileRefused48 above, so the free space must be asked before the code is
  // turned into a result.
  Refuse(263, 0x80030643);
  std::int32_t file = 0;
  EXPECT_EQ(atsifCreateFile(device_, "NCPRG/NEW", &file), kAtsifNoFreeSpaceInfo);
  // A delete of a file that is not there.
  EXPECT_EQ(atsifDeleteFile(device_, "NCPRG/NOTHERE"), kAtsifNotDeleted);
}

TEST_P(ZkFiles, ACreateIntoAFullFolderOrAFullDriveIsTold) {
  // No fault is set for the next create: the 1,000 programs in the folder are enough for
  // kAtsifFolderFull.
  for (int i = 0; i < 1000; ++i) PutProgram("F" + std::to_string(i), "");
  std::int32_t file = 0;
  EXPECT_EQ(atsifCreateFile(device_, "NCPRG/ONEMORE", &file), kAtsifFolderFull);
  // The folder has to be emptied, or it would still count as full and hide the answer about the
  // drive.
  for (int i = 0; i < 1000; ++i) std::filesystem::remove(Program("F" + std::to_string(i)));
  // One file of 1,048,576 bytes uses up the drive. The refusal 0x04 has no result of its own, and
  // with no room left it is told as kAtsifNoSpace.
  PutProgram("BIG", std::string(1048576, 'x'));
  Refuse(kReqCreate, 0x80030304);
  EXPECT_EQ(atsifCreateFile(device_, "NCPRG/ONEMORE", &file), kAtsifNoSpace);
  // A refused name stays a refused name on a full drive.
  EXPECT_EQ(atsifCreateFile(device_, "NCPRG/../ONEMORE", &file), kAtsifNull);
}

TEST_P(ZkFiles, NamesThatWouldLeaveTheirFolderNeverReachTheNc) {
  // Besides steps to a parent, the list holds a backslash, a second folder level, an empty program
  // name, and system suffixes with no digits or with a letter after them. A step to a parent
  // behind a valid /S2 is caught too.
  for (const char* name : {"NCPRG/../x", "NCPRG/a\\b", "NCPRG/a/b", "NCPRM/..", "NCMDI/x/S2/../y", "NCPRG/",
                           "NCPRG/x/S", "NCPRG/x/S2x"}) {
    SCOPED_TRACE(name);
    seen_.clear();
    std::int32_t file = 0;
    EXPECT_EQ(atsifOpenFile(device_, name, &file), kAtsifNull);
    EXPECT_EQ(atsifCreateFile(device_, name, &file), kAtsifNull);
    // The refusal comes from the name alone. Nothing was sent, so the NC had no chance to resolve
    // the path itself.
    EXPECT_EQ(Count(kReqOpen) + Count(kReqCreate), 0u);
  }
}

TEST_P(ZkFiles, AListingGivesSizeDateAndCommentOfTheProgramFolder) {
  PutProgram("O3000", "(THREE THOUSAND)\nG91G01X1.\nM30\n");
  PutProgram("O3001", "G91G01X1.\nM30\n");
  // Months count from 0, so 4 is May. With tm_isdst at -1 mktime works out summer time itself, and
  // the local hour stays 9. The listing gives these numbers without leading zeros.
  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 4;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 3;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  utimbuf times{t, t};
  ASSERT_EQ(utime(Program("O3000").c_str(), &times), 0);
  // The handle's name decides how much a listing tells: one opened as "NCPRG/" gets size, date and
  // comment, while device_ gets names alone.
  const ATS_HANDLE programs = OpenPlugin("NCPRG/");
  std::int32_t dir = 0;
  ASSERT_EQ(atsifOpenNcDir(programs, "NCPRG/", &dir), 0);
  std::vector<std::string> lines;
  for (;;) {
    char name[64], size[16], date[32], comment[256];
    if (atsifReadNcDir(programs, dir, name, size, date, comment, sizeof name) != 0) break;
    lines.push_back(std::string(name) + "|" + size + "|" + date + "|" + comment);
  }
  EXPECT_EQ(atsifCloseNcDir(programs, dir), 0);
  ASSERT_EQ(lines.size(), 2u);
  // The size counts the line ends: 17 bytes for the comment line, 10 for the move and 4 for M30
  // make 31.
  EXPECT_EQ(lines[0], "O3000|31|2024/5/7 9:3:0|THREE THOUSAND");
  // The date of O3001 is the moment the test wrote it, so only the text before and after it is
  // compared.
  EXPECT_EQ(lines[1].substr(0, 9), "O3001|14|");
  EXPECT_EQ(lines[1].back(), '|');  // no comment
  // Another handle lists names only and asks no status.
  ASSERT_EQ(atsifOpenNcDir(device_, "NCPRG/", &dir), 0);
  seen_.clear();
  char name[64], size[16] = "x";
  // Null is accepted for date and comment. The size text starts as "x" to show that it is emptied,
  // not left as it was.
  ASSERT_EQ(atsifReadNcDir(device_, dir, name, size, nullptr, nullptr, sizeof name), 0);
  EXPECT_STREQ(name, "O3000");
  EXPECT_STREQ(size, "");
  EXPECT_EQ(Count(kReqStat), 0u);
  atsifCloseNcDir(device_, dir);
  // Without size, date and comment the status is still asked.
  ASSERT_EQ(atsifOpenNcDir(programs, "NCPRG/", &dir), 0);
  seen_.clear();
  // The request depends on the handle, not on which outputs the caller wants, so each entry costs
  // a status request even here.
  ASSERT_EQ(atsifReadNcDir(programs, dir, name, nullptr, nullptr, nullptr, sizeof name), 0);
  EXPECT_EQ(Count(kReqStat), 1u);
  atsifCloseNcDir(programs, dir);
}

TEST_P(ZkFiles, TheFreeProgramNumberAndACopyToTheNc) {
  // 99999999 is held and 99999997 is held, so the answer is the gap between them: the search runs
  // downwards and does not simply go below the lowest number.
  PutProgram("99999999", "M30\n");
  PutProgram("99999997", "M30\n");
  std::int32_t number = 0;
  ASSERT_EQ(atsif::CallNcOpGetFreePrgNo(device_, "M01:\\PRG\\USER\\", &number), 0);
  EXPECT_EQ(number, 99999998);
  EXPECT_EQ(atsif::CallNcOpGetFreePrgNo(device_, "M01:\\NOWHERE\\", &number), kAtsifFailed);
  const auto local = dir_.path() / "local.txt";
  kyrtest::WriteText(local, "(LOCAL)\nM30\n");
  ASSERT_EQ(atsif::CallNcOpCopyLocalToNc(device_, local.c_str(), "M01:\\PRG\\USER\\O77"), 0);
  EXPECT_EQ(ProgramBytes("O77"), "(LOCAL)\nM30\n");
}

TEST_P(ZkFiles, ProtectionIsReadFromTheNcExceptOnZk5y) {
  // The item is set for all three families, so the 0 expected on a ZK5Y shows that its answer does
  // not follow the item.
  model_->SetItem(ncsim::ItemKey{35, 102, 0, 0}, ncsim::ItemValue::Integer(3, 1));
  std::int16_t status = -1;
  ASSERT_EQ(atsifGetProtectStatusOfPrgFile(device_, &status), 0);
  EXPECT_EQ(status, std::string(GetParam().family) == "ZK5Y" ? 0 : 1);
  EXPECT_EQ(atsifGetProtectStatusOfPrgFile(device_, nullptr), kAtsifNull);
}

TEST_P(ZkFiles, RunStateAndOperationModeComeFromTheirTexts) {
  // A text that is not known is no error: the call returns 0 and the state is 0.
  const struct {
    const char* text;
    std::int32_t state;
  } kStates[] = {{"EMG", 1}, {"RDY", 3}, {"AUT", 4}, {"HLD", 8}, {"XYZ", 0}};
  for (const auto& c : kStates) {
    model_->SetItem(ncsim::ItemKey{35, 10, 1, 0}, ncsim::ItemValue::Text(c.text));
    std::int32_t state = -1;
    ASSERT_EQ(atsif::CallNcOpGetNcState(device_, 1, &state), 0);
    EXPECT_EQ(state, c.state) << c.text;
  }
  // PC and PCX share one mode. An unknown text gives 512, not 0, because 0 already means MEM.
  const struct {
    const char* text;
    std::int32_t mode;
  } kModes[] = {{"MEM", 0}, {"PCX", 260}, {"PC", 260}, {"JOG", 262}, {"NON", 271}, {"ABC", 512}};
  for (const auto& c : kModes) {
    model_->SetItem(ncsim::ItemKey{35, 11, 1, 0}, ncsim::ItemValue::Text(c.text));
    std::int32_t mode = -1;
    ASSERT_EQ(atsif::CallNcOpGetOpMode(device_, 1, &mode), 0);
    EXPECT_EQ(mode, c.mode) << c.text;
  }
  // Without the tuning support the mode is the NC's mode number.
  model_->SetItem(ncsim::ItemKey{74, 81, 0, 0}, ncsim::ItemValue::Integer(3, 0));
  // The same item now holds a number in place of a text, and 2 is answered as 259.
  model_->SetItem(ncsim::ItemKey{35, 11, 1, 0}, ncsim::ItemValue::Integer(2, 3));
  std::int32_t mode = -1;
  ASSERT_EQ(atsif::CallNcOpGetOpMode(device_, 1, &mode), 0);
  EXPECT_EQ(mode, 259);
}

TEST_F(FileFixture, AProtectedNcListsAndReadsItsProgramsButTakesNoWrites) {
  // Begin builds its machine itself, so this test repeats its steps in order to set the protection
  // before the machine starts.
  auto machine = FileMachine(kZk5);
  machine.protect_programs = true;
  StartWith(std::move(machine), kZk5.type_name);
  ASSERT_EQ(atsifNcInit(device_), 0);
  PutProgram("O7", "(SEVEN)\nM30\n");
  const ATS_HANDLE programs = OpenPlugin("NCPRG/");
  std::int32_t dir = 0;
  ASSERT_EQ(atsifOpenNcDir(programs, "NCPRG/", &dir), 0);
  char name[64], size[16], date[32], comment[256];
  ASSERT_EQ(atsifReadNcDir(programs, dir, name, size, date, comment, sizeof name), 0);
  EXPECT_STREQ(comment, "SEVEN");
  atsifCloseNcDir(programs, dir);
  std::int32_t file = 0;
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/O7", &file), 0);
  EXPECT_EQ(ReadWhole(file, 64), "(SEVEN)\nM30\n");
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/O7", &file), 0);
  std::int32_t put = 0;
  // Nine bytes do not fill a block, so nothing is sent and the write succeeds. The NC's refusal
  // shows only at the close, whose result a caller therefore has to check.
  ASSERT_EQ(atsifWriteFile(device_, file, "overwrite", 9, &put), 0);  // kept for the close
  EXPECT_NE(atsifCloseFile(device_, file), 0);
  EXPECT_NE(atsifCreateFile(device_, "NCPRG/O8", &file), 0);
  EXPECT_EQ(atsifDeleteFile(device_, "NCPRG/O7"), kAtsifNotDeleted);
  EXPECT_EQ(ProgramBytes("O7"), "(SEVEN)\nM30\n");
}

// Names per part system on a ZK3 (system/version type 10: item 249 tells).
TEST_F(FileFixture, PerSystemNamesMapToTheNcsNames) {
  // This item switches on names per part system; the next test leaves it out and sees /S2 refused.
  Begin(kZk3, "126.420=text:1\n");
  std::int32_t file = 0;
  ASSERT_EQ(atsifCreateFile(device_, "NCPRG/1234/S2", &file), 0);
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_TRUE(std::filesystem::exists(Program("$2$1234")));
  // System 1 keeps the plain name. Only the others get the $n$ prefix, so both systems can hold a
  // program 1234 in one folder.
  ASSERT_EQ(atsifCreateFile(device_, "NCPRG/1234/S1", &file), 0);
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_TRUE(std::filesystem::exists(Program("1234")));
  EXPECT_EQ(atsifOpenFile(device_, "NCPRG/1234/S0", &file), kAtsifNull);
  EXPECT_EQ(atsifOpenFile(device_, "NCPRG/1234/S3", &file), kAtsifNull);
  std::string path;
  // The third argument matters only for an MDI name without a system: with 2 it stays bare, with 1
  // it gets .PRG. With /S2 the ending is added even for 2.
  ASSERT_EQ(atsif::atszk3MakeNcPath(device_, "NCMDI/7/S2", 2, &path), 0);
  EXPECT_EQ(path, "M01:\\PRG\\MDI\\$2$7.PRG");
  ASSERT_EQ(atsif::atszk3MakeNcPath(device_, "NCMDI/7", 2, &path), 0);
  EXPECT_EQ(path, "M01:\\PRG\\MDI\\7");
  ASSERT_EQ(atsif::atszk3MakeNcPath(device_, "NCMDI/7", 1, &path), 0);
  EXPECT_EQ(path, "M01:\\PRG\\MDI\\7.PRG");
  // A program whose name begins with S is no system suffix.
  ASSERT_EQ(atsif::atszk3MakeNcPath(device_, "NCPRG/S100", 1, &path), 0);
  EXPECT_EQ(path, "M01:\\PRG\\USER\\S100");
}

TEST_F(FileFixture, WithoutPerSystemNamesAnotherSystemIsRefused) {
  Begin(kZk3);
  std::int32_t file = 0;
  EXPECT_EQ(atsifOpenFile(device_, "NCPRG/1234/S2", &file), kAtsifNull);
  // System 0 is refused with or without names per system, and neither refusal reaches the NC.
  EXPECT_EQ(atsifOpenFile(device_, "NCPRG/1234/S0", &file), kAtsifNull);
  EXPECT_EQ(Count(kReqOpen), 0u);
}

TEST_F(FileFixture, MdiProgramsOfType15AreSelectedByNumber) {
  Begin(Family{"ZK3", "ZK300BM", "ZK3-1002K000-D0"});
  std::filesystem::create_directories(Drive() / "PRG" / "MDI");
  // The file names are 999999999 plus the part system, so these two belong to systems 1 and 2.
  for (const char* n : {"1000000000", "1000000001"}) std::ofstream(Drive() / "PRG" / "MDI" / n) << "M30\n";
  PutProgram("O1", "M30\n");
  // The name behind NCMDI/ plays no part: ANY does not exist, and the program of system 1 is
  // selected.
  ASSERT_EQ(atsif::CallNcOpSelectExecPrg(device_, 1, "NCMDI/ANY", 0, 0), 0);
  EXPECT_EQ(model_->SelectedProgram(1), "M01:\\PRG\\MDI\\1000000000");
  ASSERT_EQ(atsif::CallNcOpSelectExecPrg(device_, 1, "NCPRG/O1", 0, 0), 0);
  EXPECT_EQ(model_->SelectedProgram(1), "M01:\\PRG\\USER\\O1");
  // Per-system programs (item 250 odd): system 2 takes 999999999 + 2.
  model_->SetItem(ncsim::ItemKey{126, 43, 0, 0}, ncsim::ItemValue::Integer(1, 3));
  ASSERT_EQ(atsif::CallNcOpSelectExecPrg(device_, 2, "NCMDI/ANY", 0, 0), 0);
  EXPECT_EQ(model_->SelectedProgram(2), "M01:\\PRG\\MDI\\1000000001");
  // A bad name is reported as kAtsifFailed here, not as the kAtsifNull that open and create give.
  EXPECT_EQ(atsif::CallNcOpSelectExecPrg(device_, 1, "NCPRG/../O1", 0, 0), kAtsifFailed);
}

TEST_F(FileFixture, OfflineACreateCannotAskTheFreeSpace) {
  Begin(kZk5);
  const ATS_HANDLE offline = OpenOffline("bench-offline");
  // The offline device gets a file path and the loaded flag before the plug-in handle is opened on
  // it. Even so, program files stay out of reach.
  ASSERT_EQ(dvSetAtsFilePath(offline, 0, "/data/run.ats", 1, 2), 0);
  ASSERT_EQ(dvSetAtsLoadFlg(offline, 0, 1), 0);
  const ATS_HANDLE plugin = OpenPlugin("NCDataSampling", offline);
  std::int32_t file = 0;
  // Open reports the offline device directly. Create answers a failure by asking for the free
  // space, which fails as well, and that second failure is what the caller sees.
  EXPECT_EQ(atsifCreateFile(plugin, "NCPRG/NEW", &file), kAtsifNoFreeSpaceInfo);
  EXPECT_EQ(atsifOpenFile(plugin, "NCPRG/NEW", &file), kAtsifOffline);
}

TEST_F(FileFixture, Zk5HoldsTheSamplingFileWhileItIsOpen) {
  Begin(kZk5);
  std::ofstream(Drive() / "LOG" / "NCSAMP.BIN", std::ios::binary) << Pattern(100, 1);
  std::int32_t file = 0;
  ASSERT_EQ(atsifOpenFile(device_, "M01:\\LOG\\NCSAMP.BIN", &file), 0);
  // Only the lowest bit of the item is the switch, so the test masks the rest.
  EXPECT_EQ(ItemValue(126, 307, 0, 0) & 1, 1);
  // Another file's close leaves the switch alone.
  PutProgram("P", "x");
  std::int32_t other = 0;
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/P", &other), 0);
  ASSERT_EQ(atsifCloseFile(device_, other), 0);
  EXPECT_EQ(ItemValue(126, 307, 0, 0) & 1, 1);
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_EQ(ItemValue(126, 307, 0, 0) & 1, 0);
  // A sampling file that does not open leaves the switch off.
  std::filesystem::remove(Drive() / "LOG" / "NCSAMP.BIN");
  // The bit is read after the failed open, so the test holds whether the switch was never set or
  // was set and taken back.
  EXPECT_NE(atsifOpenFile(device_, "M01:\\LOG\\NCSAMP.BIN", &file), 0);
  EXPECT_EQ(ItemValue(126, 307, 0, 0) & 1, 0);
}

TEST_F(FileFixture, Zk5yAnswersTheParameterFileItself) {
  Begin(kZk5y);
  std::int32_t file = 0;
  ASSERT_EQ(atsifOpenFile(device_, "NCPRM/ALL.PRM/S1", &file), 0);
  char buffer[16] = "unchanged";
  std::int32_t got = -1;
  // Success with no bytes means an empty file. The first byte of the buffer is still cleared, so a
  // caller that takes it as text does not see its old content.
  ASSERT_EQ(atsifReadFile(device_, file, buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(buffer[0], '\0');
  std::int32_t put = -1;
  // The write succeeds, but the count 0 tells that the byte was not taken.
  ASSERT_EQ(atsifWriteFile(device_, file, "x", 1, &put), 0);
  EXPECT_EQ(put, 0);
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_EQ(Count(kReqOpen) + Count(kReqRead) + Count(kReqWrite) + Count(kReqClose), 0u);
  // The mark for the open parameter file has to be gone after the close; the program opened next
  // is sent to the NC again.
  EXPECT_EQ(atsif::DataOf(device_)->bParamFile, 0);
  // The system is checked, not sent: /S2 of a two-system NC names the file.
  PutProgram("O5", "(FIVE)\n");
  // Unlike the ZK3 with names per system, no $2$ is put before the name: O5 itself is opened.
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/O5/S2", &file), 0);
  EXPECT_EQ(ReadWhole(file, 64), "(FIVE)\n");
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_EQ(atsifOpenFile(device_, "NCPRG/O5/S3", &file), kAtsifNull);
}

// The pure name work, on the cases that decide the NC paths.
TEST(NcNames, SplitAndMap) {
  // Result 1 marks a refused name, whose path is not looked at. Two dots are refused even inside a
  // name, as in a..b, and so is a system number of nine digits. A name that already starts with
  // the drive passes unchanged.
  const struct {
    const char* name;
    bool per_system;
    std::int32_t mode;
    std::int32_t result;
    const char* path;
  } kCases[] = {
      {"NCPRG/1234/S2", true, 1, 0, "M01:\\PRG\\USER\\$2$1234"},
      {"NCPRG/1234", false, 1, 0, "M01:\\PRG\\USER\\1234"},
      {"NCMDI/9/S3", true, 1, 0, "M01:\\PRG\\MDI\\$3$9.PRG"},
      {"NCPRM/ALL.PRM", false, 1, 0, "M01:\\PRM\\ALL.PRM"},
      {"M01:\\LOG\\NCSAMP.BIN", false, 1, 0, "M01:\\LOG\\NCSAMP.BIN"},
      {"NCPRG/..", false, 1, 1, ""},
      {"NCPRG/a..b", false, 1, 1, ""},
      {"NCPRG/.", false, 1, 1, ""},
      {"NCPRG/1/S123456789", false, 1, 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    atsif::NcName parts;
    ASSERT_EQ(atsif::SplitNcName(c.name, &parts), c.result);
    if (c.result == 0) {
      // A name without a suffix is mapped as system 1, which has no prefix.
      EXPECT_EQ(atsif::NcPathOf(parts, c.per_system, parts.has_system ? parts.system : 1, c.mode), c.path);
    }
  }
}

TEST(NcNames, TheFreeProgramNumberIsTheHighestNoProgramHolds) {
  using Entries = std::vector<std::string>;
  // The ending .PRG does not hide a number: with 99999999, 99999998.PRG and 99999997 held,
  // 99999996 is free. O1 further down that list is passed over, while as first entry it stops the
  // search before 99999999 is seen.
  const struct {
    Entries entries;
    std::int32_t number;
  } kCases[] = {
      {{}, 99999999},
      {{"1000", "O3000"}, 99999999},
      {{"99999999", "99999998.PRG", "O1", "99999997"}, 99999996},
      {{"O1", "99999999"}, 99999999},  // a first entry without a number ends the listing
  };
  for (const auto& c : kCases) EXPECT_EQ(atsif::FreeProgramNumber(c.entries), c.number) << c.entries.size();
}

TEST(NcNames, TheCommentIsTheFirstParenthesisOfTheFirstLine) {
  // A null comment marks the overlong case: 300 letters are cut to 255, which with the closing
  // zero fill the 256 characters the listing tests provide. The last head needs its length of 5,
  // or the string would end at its zero byte; the comment does end there.
  const struct {
    std::string head;
    const char* comment;
  } kCases[] = {
      {"(DEMO SQUARE)\nG91\n", "DEMO SQUARE"},
      {"O1(A)(B)\n", "A"},
      {"G91\n(LATER)\n", ""},
      {")(X\n", ""},
      {"(" + std::string(300, 'c') + ")", nullptr},
      {std::string("(A\0B)", 5), "A"},
  };
  for (const auto& c : kCases) {
    const std::string got = atsif::ProgramComment(c.head);
    if (c.comment == nullptr) {
      EXPECT_EQ(got, std::string(255, 'c'));
    } else {
      EXPECT_EQ(got, c.comment) << c.head;
    }
  }
}

}  // namespace

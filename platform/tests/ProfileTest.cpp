/*
 * Exercises the INI-style profile functions on real files in a temporary folder: reading values,
 * integers and name lists, and editing single entries. Reads are checked for lookup rules,
 * truncation and terminators, with guard bytes behind the buffer to catch overruns. Writes are
 * checked by comparing the whole file text, so an unwanted change elsewhere in the file also
 * fails. Later tests cover links, permissions, unusual files and concurrent writers, and the last
 * one parses a document and expects the same bytes back.
 */
#include "platform/profile.h"

#include "testsupport/test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::ReadProfileString;
using platform::WritePrivateProfileString;

using kyrtest::ReadText;
using kyrtest::WriteText;

// The order of a directory listing is unspecified, so the callers compare against a folder that
// should hold a single file.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// A buffer with guard bytes behind the part the callee may use.
struct GuardedBuffer {
  // Allocates eight bytes more than the size the callee is told about. Everything starts as '#',
  // so a write past the end, and also a terminator that was not written, can be seen.
  explicit GuardedBuffer(std::uint32_t size) : size(size), bytes(size + 8, '#') {}
  char* data() { return bytes.data(); }
  bool GuardIntact() const { return bytes.substr(size) == std::string(8, '#'); }
  // Returns the full usable part including zero bytes, which the list tests need to compare
  // terminators.
  std::string Used() const { return bytes.substr(0, size); }
  std::uint32_t size;
  std::string bytes;
};

// Builds the string from the returned length and not up to the first zero byte, because name lists
// contain a zero after each name.
std::string Get(const char* section, const char* key, const char* fallback, const fs::path& file) {
  char buffer[512];
  const auto n = GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file);
  return std::string(buffer, n);
}

// BOM, CRLF, comments, a key before any section, blanks, quotes, a duplicate section.
const char kLookupFile[] =
    "\xEF\xBB\xBF"
    "orphan=1\r\n"
    "; leading comment\r\n"
    "[Machine]\r\n"
    "  Axis Count =  5  \r\n"
    "Name=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"abc'\r\n"
    "Lone=\"\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Path=C:\\KVOCNC\\Data=1\r\n"
    ";Hidden=1\r\n"
    "[ Spaced Section ]\r\n"
    "Key=v\r\n"
    "[machine]\r\n"
    "Axis Count=9\r\n"
    "Later=1\r\n";

struct LookupCase {
  const char* section;
  const char* key;
  const char* fallback;
  std::string expected;
};

// Names match in any letter case and with surrounding blanks ignored. A pair of equal quotes is
// stripped and protects the blanks inside; a lone or mismatched quote stays. A key without an
// equals sign exists with an empty value, so the fallback is not used. The fallback loses its
// trailing blanks but keeps its leading ones.
const LookupCase kLookupCases[] = {
    {"Machine", "Axis Count", "d", "5"},
    {"MACHINE", "axis count", "d", "5"},
    {" Machine ", " Axis Count ", "d", "5"},
    {"Machine", "Name", "d", "  quoted  "},
    {"Machine", "Single", "d", "x"},
    {"Machine", "Mismatch", "d", "\"abc'"},
    {"Machine", "Lone", "d", "\""},
    {"Machine", "Empty", "d", ""},
    {"Machine", "NoEquals", "d", ""},
    {"Machine", "Path", "d", "C:\\KVOCNC\\Data=1"},
    {"Machine", "Hidden", "d", "d"},
    {"Machine", ";Hidden", "d", "d"},
    {"Machine", "Later", "d", "d"},  // only the first section of a name counts
    {"", "orphan", "d", "d"},
    {"Machine", "orphan", "d", "d"},
    {"spaced section", "KEY", "d", "v"},
    {"Machine", "Missing", "dflt \t  ", "dflt"},
    {"Machine", "Missing", "  lead", "  lead"},
    {"Machine", "Missing", nullptr, ""},
    {"Nowhere", "Key", "d", "d"},
};

class ProfileTest : public testing::Test {
 protected:
  // Declared before file_, whose initialiser uses it; members are initialised in the order of
  // declaration.
  kyrtest::TempDir dir_;
  fs::path file_ = dir_ / "ROZ.ini";
};

TEST_F(ProfileTest, LookupTable) {
  WriteText(file_, kLookupFile);
  for (const auto& c : kLookupCases) {
    EXPECT_EQ(Get(c.section, c.key, c.fallback, file_), c.expected) << c.section << "/" << c.key;
    // Both read functions must agree. A null fallback is replaced by an empty text for this one,
    // which matches the result the buffer form gives for null.
    EXPECT_EQ(ReadProfileString(file_, c.section, c.key, c.fallback ? c.fallback : ""), c.expected)
        << c.section << "/" << c.key;
  }
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndEmptyLists) {
  EXPECT_EQ(Get("S", "K", "fallback  ", file_), "fallback");
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 17, file_), 17);
  GuardedBuffer list(8);
  // With neither section nor key the call asks for the list of section names. An empty list
  // returns 0 but still writes two zero bytes, as the next check shows.
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "d", list.data(), list.size, file_), 0u);
  EXPECT_EQ(list.bytes.substr(0, 2), std::string(2, '\0'));
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(ProfileTest, ValueIsTruncatedToBufferAndTerminated) {
  WriteText(file_, "[S]\nK=0123456789\n");
  struct Case {
    std::uint32_t size;
    std::uint32_t result;
    std::string text;
  };
  // The result does not count the terminator: size 5 leaves room for four characters and returns
  // 4. Ten digits need size 11, and a larger buffer changes nothing.
  const Case cases[] = {{1, 0, ""}, {2, 1, "0"}, {5, 4, "0123"}, {10, 9, "012345678"}, {11, 10, "0123456789"},
                        {40, 10, "0123456789"}};
  for (const auto& c : cases) {
    GuardedBuffer value(c.size);
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", value.data(), c.size, file_), c.result) << c.size;
    EXPECT_EQ(std::string(value.data()), c.text) << c.size;
    EXPECT_TRUE(value.GuardIntact()) << c.size;
    GuardedBuffer fallback(c.size);
    EXPECT_EQ(GetPrivateProfileString("S", "Missing", "0123456789", fallback.data(), c.size, file_), c.result);
    EXPECT_EQ(std::string(fallback.data()), c.text) << c.size;
    EXPECT_TRUE(fallback.GuardIntact()) << c.size;
  }
  // With size 0 there is no room even for a terminator, so the first byte must stay untouched as
  // well.
  GuardedBuffer none(0);
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", none.data(), 0, file_), 0u);
  EXPECT_TRUE(none.GuardIntact());
}

TEST_F(ProfileTest, EnumeratesSectionsAndKeys) {
  WriteText(file_, "lost=1\n[Alpha]\nOne=1\n;Two=2\nThree\n[Beta]\n[alpha]\nFour=4\n[]\n");
  // The length 11 is 5 + 1 + 4 + 1: each name with its zero, without the extra zero that closes
  // the list. The repeated [alpha] and the nameless section are not listed.
  EXPECT_EQ(Get(nullptr, nullptr, "d", file_), std::string("Alpha\0Beta\0", 11));
  EXPECT_EQ(Get(nullptr, "ignored", "d", file_), std::string("Alpha\0Beta\0", 11));
  // Keys come from the first section of that name, so Four is missing. The commented Two is left
  // out, while Three counts although it has no equals sign.
  EXPECT_EQ(Get("ALPHA", nullptr, "d", file_), std::string("One\0Three\0", 10));
  EXPECT_EQ(Get("Beta", nullptr, "d", file_), "");
  EXPECT_EQ(Get("Missing", nullptr, "d", file_), "");

  char list[64];
  // Filled beforehand so that the twelfth byte proves the closing zero was written and was not
  // there by chance.
  std::memset(list, '#', sizeof list);
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, file_), 11u);
  EXPECT_EQ(std::string(list, 12), std::string("Alpha\0Beta\0\0", 12));
}

TEST_F(ProfileTest, TruncatedListEndsInTwoTerminators) {
  WriteText(file_, "[Alpha]\n[Beta]\n");
  struct Case {
    std::uint32_t size;
    std::uint32_t result;
    std::string bytes;
  };
  // A cut list returns size - 2 and ends in two zeros: size 5 gives "Alp" and 3. The complete list
  // takes 12 bytes, so size 11 still cuts the last name. Size 1 has room for one zero and returns
  // 0.
  const Case cases[] = {
      {1, 0, std::string("\0", 1)},
      {2, 0, std::string("\0\0", 2)},
      {5, 3, std::string("Alp\0\0", 5)},
      {8, 6, std::string("Alpha\0\0\0", 8)},
      {9, 7, std::string("Alpha\0B\0\0", 9)},
      {11, 9, std::string("Alpha\0Bet\0\0", 11)},
      {12, 11, std::string("Alpha\0Beta\0\0", 12)},  // fits exactly
  };
  for (const auto& c : cases) {
    GuardedBuffer list(c.size);
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", list.data(), c.size, file_), c.result) << c.size;
    EXPECT_EQ(list.Used(), c.bytes) << c.size;
    EXPECT_TRUE(list.GuardIntact()) << c.size;
  }
}

TEST_F(ProfileTest, IntegerTable) {
  struct Case {
    const char* value;
    int expected;
  };
  // Overflow wraps modulo 2^32 instead of saturating: 99999999999 - 23 * 4294967296 = 1215752191.
  // A 0x prefix selects hexadecimal, but a leading zero does not mean octal. Text without digits
  // gives 0, unlike an empty value, which gives the default.
  const Case cases[] = {
      {"42", 42},          {"  -17", -17},     {"+8", 8},           {"12abc", 12},         {"abc", 0},
      {"- 3", 0},          {"0x1F", 31},       {"0X1f", 31},        {"-0x10", -16},        {"0x", 0},
      {"0xg", 0},          {"007", 7},         {"\"7\"", 7},        {"4294967295", -1},    {"4294967296", 0},
      {"2147483648", INT_MIN}, {"99999999999", 1215752191},
  };
  std::string text = "[S]\nEmpty=\n";
  // Puts all rows into one file under the keys K0, K1 and so on; the loop below reads them in
  // lower case.
  for (std::size_t i = 0; i < std::size(cases); ++i) text += "K" + std::to_string(i) + "=" + cases[i].value + "\n";
  WriteText(file_, text);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(GetPrivateProfileInt("s", ("k" + std::to_string(i)).c_str(), -99, file_), cases[i].expected)
        << cases[i].value;
  }
  EXPECT_EQ(GetPrivateProfileInt("S", "Empty", -99, file_), -99);
  EXPECT_EQ(GetPrivateProfileInt("S", "Missing", -99, file_), -99);
  EXPECT_EQ(GetPrivateProfileInt("Missing", "K0", -99, file_), -99);
}

TEST_F(ProfileTest, WriteCreatesFileWithUnixLineEnds) {
  ASSERT_TRUE(WritePrivateProfileString("Axis", "Gain", "1.5", file_));
  ASSERT_TRUE(WritePrivateProfileString("Axis", "Offset", "-2", file_));
  ASSERT_TRUE(WritePrivateProfileString("Spindle", "Speed", "12000", file_));
  // Offset joins the existing section, and Spindle starts a new one at the end. A file created
  // from nothing gets plain line feeds.
  EXPECT_EQ(ReadText(file_), "[Axis]\nGain=1.5\nOffset=-2\n[Spindle]\nSpeed=12000\n");
  EXPECT_EQ(Get("axis", "gain", "", file_), "1.5");
  EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"ROZ.ini"});  // no temporary left behind
}

// Each edit applied to the same CRLF file; everything not edited stays as it was.
TEST_F(ProfileTest, EditsKeepTheRestOfTheFile) {
  const std::string original =
      "; kvocfg\r\n"
      "[General]\r\n"
      "  Version = 3\r\n"
      "Mode=auto\r\n"
      "\r\n"
      "; axis settings follow\r\n"
      "[AXIS]\r\n"
      "Count=2\r\n";
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  };
  // A replaced line keeps the key's spelling from the file but loses its indentation and the
  // blanks around the equals sign. A new key goes directly after the last key, ahead of the blank
  // line and comment. Deleting a section takes everything up to the next header, including that
  // comment. An unchanged value leaves the line as it was, and deleting something absent succeeds.
  const Case cases[] = {
      {"replace keeps key spelling", "general", "VERSION", "4",
       "; kvocfg\r\n[General]\r\nVersion=4\r\nMode=auto\r\n\r\n; axis settings follow\r\n[AXIS]\r\nCount=2\r\n"},
      {"new key after last key", "General", "Unit", "mm",
       "; kvocfg\r\n[General]\r\n  Version = 3\r\nMode=auto\r\nUnit=mm\r\n\r\n; axis settings follow\r\n[AXIS]\r\n"
       "Count=2\r\n"},
      {"new key in last section", "axis", "Feed", "100",
       "; kvocfg\r\n[General]\r\n  Version = 3\r\nMode=auto\r\n\r\n; axis settings follow\r\n[AXIS]\r\nCount=2\r\n"
       "Feed=100\r\n"},
      {"new section at end", "Spindle", "Max", "8000", original + "[Spindle]\r\nMax=8000\r\n"},
      {"delete key", "General", "mode", nullptr,
       "; kvocfg\r\n[General]\r\n  Version = 3\r\n\r\n; axis settings follow\r\n[AXIS]\r\nCount=2\r\n"},
      {"delete section", "GENERAL", nullptr, nullptr, "; kvocfg\r\n[AXIS]\r\nCount=2\r\n"},
      {"delete last section", "Axis", nullptr, "ignored",
       "; kvocfg\r\n[General]\r\n  Version = 3\r\nMode=auto\r\n\r\n; axis settings follow\r\n"},
      {"unchanged value", "General", "Version", "3", original},
      {"delete missing key", "General", "Nope", nullptr, original},
      {"delete missing section", "Nope", nullptr, nullptr, original},
  };
  for (const auto& c : cases) {
    // The file is reset for each case so that the edits do not build on one another.
    WriteText(file_, original);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file_)) << c.name;
    EXPECT_EQ(ReadText(file_), c.expected) << c.name;
  }
}

TEST_F(ProfileTest, AppendsAfterLastLineWithoutLineEnd) {
  WriteText(file_, "\xEF\xBB\xBF[S]\nA=1");
  // The last line has no line end, so one must be added first; otherwise the new key would run
  // into the value and give "A=1B=2".
  ASSERT_TRUE(WritePrivateProfileString("S", "B", "2", file_));
  ASSERT_TRUE(WritePrivateProfileString("T", "C", "3", file_));
  EXPECT_EQ(ReadText(file_), "\xEF\xBB\xBF[S]\nA=1\nB=2\n[T]\nC=3\n");
}

TEST_F(ProfileTest, RefusesWritesThatWouldBreakTheFile) {
  const std::string original = "[S]\nK=1\n";
  WriteText(file_, original);
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "K", "2", file_));
  // A line break, an equals sign in a key, or a leading semicolon or bracket would be read back as
  // different structure. The value with a line break would add a second key in the same way.
  EXPECT_FALSE(WritePrivateProfileString("S\n[T]", "K", "2", file_));
  EXPECT_FALSE(WritePrivateProfileString("S", "K=J", "2", file_));
  EXPECT_FALSE(WritePrivateProfileString("S", ";K", "2", file_));
  EXPECT_FALSE(WritePrivateProfileString("S", "[K]", "2", file_));
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "2\r\nX=1", file_));
  EXPECT_EQ(ReadText(file_), original);
}

TEST_F(ProfileTest, MissingFolderFailsAndDeleteDoesNotCreate) {
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", dir_ / "missing" / "x.ini"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  // Deleting from a file that does not exist counts as success, since the entry is absent already,
  // and must not leave an empty file behind.
  EXPECT_TRUE(WritePrivateProfileString("S", "K", nullptr, file_));
  EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, file_));
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(ProfileTest, WriteKeepsPermissionsAndSymlink) {
  WriteText(file_, "[S]\nK=1\n");
  ASSERT_EQ(chmod(file_.c_str(), 0640), 0);
  const auto link = dir_ / "link.ini";
  // The link target is a bare file name, which is resolved relative to the folder of the link.
  fs::create_symlink(file_.filename(), link);
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", link));
  // Replacing the link itself with a new file would leave the old text in the target; both this
  // check and the next would notice.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(file_), "[S]\nK=2\n");
  struct stat info {};
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  // The mask drops the file type bits and keeps permissions, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ProfileTest, OversizedFileIsUnreadableAndNotWritten) {
  WriteText(file_, "[S]\nK=1\n");
  // Grows the file to one byte over the limit. The original entry is still at the start, so
  // getting the fallback shows that the size was the reason.
  fs::resize_file(file_, platform::kMaxProfileFileSize + 1);  // sparse
  EXPECT_EQ(Get("S", "K", "d", file_), "d");
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", file_));
  EXPECT_EQ(fs::file_size(file_), platform::kMaxProfileFileSize + 1);
}

TEST_F(ProfileTest, NonRegularFilesAreUnreadable) {
  // Nothing writes to this pipe, so an ordinary blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo((dir_ / "fifo.ini").c_str(), 0600), 0);
  EXPECT_EQ(Get("S", "K", "d", dir_ / "fifo.ini"), "d");
  EXPECT_EQ(Get("S", "K", "d", dir_.path()), "d");
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", dir_.path()));
}

constexpr int kWritesPerWriter = 60;

bool WriteKeys(const fs::path& file, const std::string& prefix) {
  bool ok = true;
  for (int i = 0; i < kWritesPerWriter; ++i) {
    // The write stands to the left of &&, so it still runs after an earlier failure, and one
    // failure is enough to make the result false.
    ok = WritePrivateProfileString("Shared", (prefix + std::to_string(i)).c_str(), std::to_string(i).c_str(), file) && ok;
  }
  return ok;
}

// Every key has its own index as value, and the default -1 is no valid index, so a lost write
// cannot pass for a stored one.
void ExpectAllKeys(const fs::path& file, const std::vector<std::string>& prefixes) {
  for (const auto& prefix : prefixes) {
    for (int i = 0; i < kWritesPerWriter; ++i) {
      EXPECT_EQ(GetPrivateProfileInt("Shared", (prefix + std::to_string(i)).c_str(), -1, file), i) << prefix << i;
    }
  }
}

TEST_F(ProfileTest, ConcurrentThreadsLoseNoWrites) {
  // Each thread writes its own flag, and the flags are read after both joins, so they need no
  // lock. The threads share the file alone and use different prefixes; a missing key therefore
  // means that one writer overwrote the other's update.
  bool first = false;
  bool second = false;
  std::thread a([&] { first = WriteKeys(file_, "a"); });
  std::thread b([&] { second = WriteKeys(file_, "b"); });
  a.join();
  b.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  ExpectAllKeys(file_, {"a", "b"});
}

TEST_F(ProfileTest, ConcurrentProcessesLoseNoWrites) {
  WriteText(file_, "[Shared]\n");
  std::vector<pid_t> children;
  for (const char* prefix : {"p", "q"}) {
    // Separate processes do not share a mutex held in ordinary memory, so this needs protection
    // that works between processes, which the thread test does not show.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit so that it neither runs the rest of the test program nor
    // destroys its copy of the fixture. The exit status carries its result back to the parent.
    if (pid == 0) _exit(WriteKeys(file_, prefix) ? 0 : 1);
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit status is meaningful only after a normal exit; a child ended by a signal fails the
    // first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ExpectAllKeys(file_, {"p", "q"});
  // Neither a temporary nor a lock file may remain next to the profile after the last writer is
  // done.
  EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"ROZ.ini"});
}

// Untouched text comes back byte for byte, whatever it holds.
TEST(ProfileDocument, ParseKeepsTextExactly) {
  // Mixed line ends, a missing final line end and broken headers must not be tidied up. The entry
  // with a zero byte gives its length of 15, because a plain literal would end at that byte.
  const std::string texts[] = {
      "",
      "\n\n",
      "no newline",
      "[S]\r\nK=1\nmixed=2\r\n",
      "\xEF\xBB\xBF[S]\n",
      std::string("bin\0ary\r\r\n[\n]=\n", 15),
      "[unclosed\n=value\n[]\n",
  };
  for (const auto& text : texts) {
    EXPECT_EQ(platform::ProfileDocument::Parse(text).Text(), text);
  }
}

}  // namespace

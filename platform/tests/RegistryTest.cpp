/*
 * Exercises registry-style calls whose data lives in two ini-like text files, a read-only machine
 * store and a writable user store. The fixture points KYR_REGISTRY_DIR at a temporary folder and
 * writes machine.ini before each test body runs, while user.ini appears once a test or a write
 * creates it. Values go in through open handles or through the Write helpers and come back through
 * the matching reads, and several tests also compare the file's exact text. The environment
 * belongs to the whole process, so the fixture saves the variables it touches before changing
 * them. The last test runs threads and then forked processes against one user store.
 */
#include "platform/registry.h"

#include "platform/profile.h"
#include "testsupport/test_support.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Must name the same section as the text that SetUp writes, or the machine store reads find
// nothing.
constexpr char kProductKey[] = "SOFTWARE\\Wow6432Node\\VESTRAMO\\Kyrolith\\CurrentVersion";
// Used below HKEY_CURRENT_USER. The section does not exist until a test writes it.
constexpr char kOptionsKey[] = "Software\\VESTRAMO\\Kyrolith\\Connection";

using kyrtest::ReadText;
using kyrtest::WriteText;

// Puts an environment variable back as it was when the test ends, so that
// a run of the whole executable in one process sees the suite's settings.
class EnvRestore {
 public:
  explicit EnvRestore(const char* name) : name_(name) {
    // The value is copied into a string because a later setenv may invalidate the pointer that
    // getenv returned.
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  // A variable that was unset is removed again, since setting it to an empty string would still
  // make getenv report it as present.
  ~EnvRestore() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
    else unsetenv(name_);
  }
  // A copy would restore the variable a second time, at the end of its own lifetime.
  EnvRestore(const EnvRestore&) = delete;
  EnvRestore& operator=(const EnvRestore&) = delete;

 private:
  // The pointer is kept without copying the characters, so the name must outlive the object; the
  // fixture passes string literals.
  const char* name_;
  // Empty means that the variable was not set, which differs from a variable set to an empty
  // string.
  std::optional<std::string> saved_;
};

// Gives text the byte pointer type that RegSetValueEx takes. The length is passed apart from it,
// and for strings it counts the terminator, as in Bytes("1") with size 2.
const std::uint8_t* Bytes(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

// Each test points the stores into a folder of its own.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KYR_REGISTRY_DIR", dir_.path().c_str(), 1);
    // Well-formed values stand beside two malformed ones: Plain has no type prefix, and BadNumber
    // has nine hex digits, one more than 32 bits can hold.
    WriteText(machine_,
              "; installed by the setup\n"
              "[SOFTWARE\\Wow6432Node\\VESTRAMO\\Kyrolith\\CurrentVersion]\n"
              "DataPath=sz:/srv/kyrolith/data\n"
              "Build=dword:0x0000002A\n"
              "@=sz:default text\n"
              "Plain=no type prefix\n"
              "BadNumber=dword:0x123456789\n");
  }

  // The three savers are built before SetUp changes the environment. Members are destroyed in
  // reverse order, so the variables are put back after dir_ is gone.
  EnvRestore registry_dir_{"KYR_REGISTRY_DIR"};
  EnvRestore config_home_{"XDG_CONFIG_HOME"};
  EnvRestore home_{"HOME"};
  kyrtest::TempDir dir_;
  // Built from dir_, so both paths must stay declared below it.
  fs::path machine_ = dir_ / "machine.ini";
  fs::path user_ = dir_ / "user.ini";
};

TEST_F(RegistryTest, ReadsMachineStoreUnderEquivalentPaths) {
  // Letter case, slash direction, doubled separators and separators at either end must make no
  // difference to the key that is found.
  const char* paths[] = {
      kProductKey,
      "software\\wow6432node\\vestramo\\kyrolith\\currentversion",
      "SOFTWARE/Wow6432Node/VESTRAMO/Kyrolith/CurrentVersion",
      "\\SOFTWARE\\\\Wow6432Node\\VESTRAMO\\Kyrolith\\CurrentVersion\\",
  };
  for (const char* path : paths) {
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, path, "datapath"), "/srv/kyrolith/data") << path;
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, path, "BUILD"), 42u) << path;
    // The empty name stands for the key's default value, which the file stores under "@".
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, path, ""), "default text") << path;
  }
  // Wrong type, unknown form, bad number and missing names read as missing.
  EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, "DataPath"), std::nullopt);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, "Plain"), std::nullopt);
  // 0x123456789 needs 33 bits. It must not come back cut down to 0x23456789.
  EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, "BadNumber"), std::nullopt);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, "Missing"), std::nullopt);
  // No user.ini exists here, and a value of the machine store must not show through under the
  // other root.
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kProductKey, "DataPath"), std::nullopt);
}

TEST_F(RegistryTest, OpenFindsKeysAndTheirParents) {
  struct Case {
    HKEY root;
    const char* path;
    long expected;
  };
  // A key counts as present when a section names it or lies below it: "software\WOW6432NODE" has
  // no section of its own but opens as a parent. Matching goes by whole path components, so
  // "SOFTWARE\Wow6432" is not found although it is a textual prefix. The empty path opens the root
  // itself.
  const Case cases[] = {
      {HKEY_LOCAL_MACHINE, kProductKey, ERROR_SUCCESS},
      {HKEY_LOCAL_MACHINE, "software\\WOW6432NODE", ERROR_SUCCESS},
      {HKEY_LOCAL_MACHINE, "", ERROR_SUCCESS},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432", ERROR_FILE_NOT_FOUND},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\VESTRAMO\\Kyrolith\\CurrentVersion\\Sub", ERROR_FILE_NOT_FOUND},
      {HKEY_CURRENT_USER, kProductKey, ERROR_FILE_NOT_FOUND},  // no user store yet
  };
  for (const auto& c : cases) {
    // Starts as a non-null handle, so the nullptr check below proves that a failed open clears the
    // output.
    HKEY key = HKEY_CURRENT_USER;
    EXPECT_EQ(RegOpenKeyEx(c.root, c.path, 0, KEY_READ | KEY_WOW64_32KEY, &key), c.expected) << c.path;
    if (c.expected != ERROR_SUCCESS) {
      EXPECT_EQ(key, nullptr) << c.path;
      continue;
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Closing twice must be reported as an error, which means a closed handle is still recognised
    // as invalid.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  }

  // A path below an open key.
  HKEY parent = nullptr;
  HKEY child = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node", 0, KEY_READ, &parent), ERROR_SUCCESS);
  // The path is resolved relative to the parent handle, here with forward slashes.
  ASSERT_EQ(RegOpenKeyEx(parent, "VESTRAMO/Kyrolith/CurrentVersion", 0, KEY_READ, &child), ERROR_SUCCESS);
  // An empty subpath reads from the key that the handle itself stands for.
  EXPECT_EQ(ReadRegistryString(child, "", "DataPath"), "/srv/kyrolith/data");
  EXPECT_EQ(ReadRegistryString(parent, "Vestramo\\Kyrolith\\CurrentVersion", "DataPath"), "/srv/kyrolith/data");
  RegCloseKey(child);
  RegCloseKey(parent);
}

// Tries each way of writing below the machine root and compares the file before and after. The
// absence of user.ini at the end shows that a refused write is not diverted into the user store
// either.
TEST_F(RegistryTest, MachineStoreIsReadOnly) {
  const std::string before = ReadText(machine_);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  // The predefined root can be passed without opening it first, and it is refused just like an
  // opened key.
  EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "X", 0, REG_SZ, Bytes("1"), 2), ERROR_ACCESS_DENIED);

  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // The size 5 is the four characters of "/tmp" plus the terminator, so the call is well formed
  // and access is what stops it.
  EXPECT_EQ(RegSetValueEx(key, "DataPath", 0, REG_SZ, Bytes("/tmp"), 5), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(key, "DataPath"), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(WriteRegistryString(key, "", "DataPath", "/tmp"));
  RegCloseKey(key);
  EXPECT_FALSE(WriteRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, "Build", 1));

  EXPECT_EQ(ReadText(machine_), before);
  EXPECT_FALSE(fs::exists(user_));
}

// Follows the size protocol of RegQueryValueEx: the size goes in as the buffer's capacity and
// comes out as the size of the value, also when the buffer is too small.
TEST_F(RegistryTest, QueryReportsSizesAndNeverOverflows) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  const std::string text = "/srv/kyrolith/data";
  // The 18 characters of the path plus the terminator make 19 bytes.
  const std::uint32_t needed = static_cast<std::uint32_t>(text.size() + 1);

  std::uint32_t type = REG_NONE;
  std::uint32_t size = 0;
  // A null data pointer asks for type and size alone and succeeds, so a caller can allocate before
  // the real read.
  EXPECT_EQ(RegQueryValueEx(key, "DataPath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, needed);

  // The last size, 18, would hold the characters but not the terminator, and must fail like the
  // others.
  for (const std::uint32_t small : {0u, 1u, needed - 1}) {
    // Eight spare bytes behind the value and the '#' filling show both a partial copy and a write
    // past the end.
    std::vector<std::uint8_t> buffer(needed + 8, '#');
    size = small;
    EXPECT_EQ(RegQueryValueEx(key, "DataPath", nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA) << small;
    EXPECT_EQ(size, needed) << small;
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(needed + 8, '#')) << small;
  }

  std::vector<std::uint8_t> buffer(needed + 8, '#');
  size = needed;
  ASSERT_EQ(RegQueryValueEx(key, "DataPath", nullptr, nullptr, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), text);
  // The byte right after the value must keep its filling when the size fits exactly.
  EXPECT_EQ(buffer[needed], '#');

  std::uint8_t dword[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  size = sizeof dword;
  ASSERT_EQ(RegQueryValueEx(key, "build", nullptr, &type, dword, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 4u);
  // 0x2A is delivered as four bytes, lowest first. The fifth byte still holds 0xEE, so nothing
  // beyond the DWORD was written although the capacity was 8.
  EXPECT_EQ(std::vector<std::uint8_t>(dword, dword + 5), (std::vector<std::uint8_t>{0x2A, 0, 0, 0, 0xEE}));

  size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, dword, &size), ERROR_FILE_NOT_FOUND);
  // A data pointer without a size gives no capacity to respect, so the call is refused.
  EXPECT_EQ(RegQueryValueEx(key, "DataPath", nullptr, &type, dword, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
  EXPECT_EQ(RegQueryValueEx(key, "DataPath", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
}

// Text that needs quoting and escaping in the store comes back unchanged.
TEST_F(RegistryTest, StringValuesRoundTrip) {
  // Covers blanks at the ends, line breaks, quotes and the characters that have a meaning in the
  // file. In "C:\new\table" a backslash precedes n and t, so wrong unescaping would yield a line
  // break and a tab. The literal is split before "ber" because b and e would otherwise be read as
  // hex digits of the escape.
  const std::string texts[] = {
      "plain",      "",         "  leading", "trailing  ", "line1\nline2\r\n", "\"quoted\"", "\"",
      "back\\slash", "C:\\new\\table", "tab\t", "end\\",   "\xC3\xBC" "ber \xE2\x82\xAC", "a=b;c[d]",
  };
  HKEY key = nullptr;
  std::uint32_t disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::string name = "Value" + std::to_string(i);
    const auto& text = texts[i];
    ASSERT_EQ(RegSetValueEx(key, name.c_str(), 0, REG_SZ, Bytes(text.c_str()),
                            static_cast<std::uint32_t>(text.size() + 1)),
              ERROR_SUCCESS)
        << text;
    // Exactly the text plus its terminator, so one stray byte in the stored value would give
    // ERROR_MORE_DATA.
    std::vector<std::uint8_t> buffer(text.size() + 1);
    std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
    std::uint32_t type = REG_NONE;
    ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, &type, buffer.data(), &size), ERROR_SUCCESS) << text;
    EXPECT_EQ(type, REG_SZ);
    // The last byte is left out here and checked as the terminator below.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end() - 1), text);
    EXPECT_EQ(buffer.back(), 0);

    const std::string other = "Other" + std::to_string(i);
    // The helper writes to the same section while the handle is still open, under names that do
    // not collide with the values set through it.
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kOptionsKey, other, text)) << text;
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kOptionsKey, other), text);
  }
  RegCloseKey(key);
  // Every value is still there after all the writes.
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // Lower-case "value" finds the names written as "Value".
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kOptionsKey, "value" + std::to_string(i)), texts[i]);
  }
}

TEST_F(RegistryTest, WritesTheDocumentedFormat) {
  HKEY key = nullptr;
  std::uint32_t disposition = 0;
  // The doubled and trailing slashes must vanish and the others become backslashes in the section
  // line, while the letter case stays as given.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software/VESTRAMO//Kyrolith/Connection/", 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const std::uint8_t port[4] = {0x2A, 0x00, 0x00, 0x00};
  EXPECT_EQ(RegSetValueEx(key, "Port", 0, REG_DWORD, port, 4), ERROR_SUCCESS);
  // The 11 bytes are "cnc-7", a NUL, "junk" and the terminator. The stored string ends at the
  // first NUL, so the file shows "cnc-7".
  EXPECT_EQ(RegSetValueEx(key, "Host", 0, REG_SZ, Bytes("cnc-7\0junk"), 11), ERROR_SUCCESS);
  // A null name sets the default value, written as "@".
  EXPECT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, Bytes("main"), 5), ERROR_SUCCESS);
  // The bytes EF BE AD DE, lowest first, form 0xDEADBEEF. The size 4 leaves out the literal's own
  // terminator.
  EXPECT_EQ(RegSetValueEx(key, "Mask", 0, REG_DWORD, Bytes("\xEF\xBE\xAD\xDE"), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadText(user_),
            "[Software\\VESTRAMO\\Kyrolith\\Connection]\n"
            "Port=dword:0x0000002A\n"
            "Host=sz:cnc-7\n"
            "@=sz:main\n"
            "Mask=dword:0xDEADBEEF\n");
  EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kOptionsKey, "mask"), 0xDEADBEEFu);

  // The same key in other letter case must be opened rather than added as a second section, and
  // the disposition tells the two outcomes apart.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\vestramo\\KYROLITH\\connection", 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegSetValueEx(key, "Port", 0, REG_DWORD, port, 4), ERROR_ACCESS_DENIED);  // opened for reading
  RegCloseKey(key);
}

TEST_F(RegistryTest, RejectsBadArguments) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Taken after the key was created, so the comparison at the end sees just what the refused calls
  // did.
  const std::string before = ReadText(user_);
  const std::uint8_t value[4] = {1, 2, 3, 4};
  // Each name would be misread in the file: as the default value, as a name cut at "=", as two
  // lines, as a name without its blank, as a comment or as a section line.
  for (const char* name : {"@", "a=b", "x\ny", " padded", ";comment", "[section]"}) {
    EXPECT_EQ(RegSetValueEx(key, name, 0, REG_SZ, Bytes("v"), 2), ERROR_INVALID_PARAMETER) << name;
  }
  // A DWORD must be exactly four bytes long.
  EXPECT_EQ(RegSetValueEx(key, "Wide", 0, REG_DWORD, value, 3), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(key, "Binary", 0, 3 /* REG_BINARY */, value, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Bad\nKey", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyEx(nullptr, kOptionsKey, 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(ReadText(user_), before);
}

// Starts from a file with CRLF line ends and a comment. Deleting removes one line, and the new
// value goes to the end of its own section, before the next section line, with the line ending the
// file already uses. 5000 is written as 0x00001388.
TEST_F(RegistryTest, DeleteValueKeepsTheRestOfTheStore) {
  WriteText(user_,
            "; my settings\r\n"
            "[Software\\VESTRAMO\\Kyrolith\\Connection]\r\n"
            "Host=sz:cnc-7\r\n"
            "Port=dword:0x00000010\r\n"
            "[Software\\VESTRAMO\\Kyrolith\\Import]\r\n"
            "Folder=sz:/data/import\r\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "HOST"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "Host"), ERROR_FILE_NOT_FOUND);
  std::uint32_t size = 0;
  EXPECT_EQ(RegQueryValueEx(key, "Host", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(WriteRegistryDword(key, "", "Timeout", 5000));
  RegCloseKey(key);
  EXPECT_EQ(ReadText(user_),
            "; my settings\r\n"
            "[Software\\VESTRAMO\\Kyrolith\\Connection]\r\n"
            "Port=dword:0x00000010\r\n"
            "Timeout=dword:0x00001388\r\n"
            "[Software\\VESTRAMO\\Kyrolith\\Import]\r\n"
            "Folder=sz:/data/import\r\n");
}

TEST_F(RegistryTest, CorruptOrOversizedStoreReadsEmptyAndIsKept) {
  const char raw[] = "\x01\x02garbage\0\xFF\n=broken\n[unclosed\n";
  // The array contains a NUL, so the length comes from sizeof, less the closing terminator;
  // building from the pointer alone would stop at the NUL.
  const std::string garbage(raw, sizeof raw - 1);
  WriteText(user_, garbage);
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "", "broken"), std::nullopt);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kOptionsKey, "Host", "cnc-7"));
  // The unreadable bytes stay at the front unchanged, and the new section is appended after them.
  EXPECT_EQ(ReadText(user_), garbage + "[Software\\VESTRAMO\\Kyrolith\\Connection]\nHost=sz:cnc-7\n");

  // Grows the file to one byte past the limit. Host is still stored near its start, but the file
  // as a whole now reads as empty.
  fs::resize_file(user_, kMaxProfileFileSize + 1);
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kOptionsKey, "Host"), std::nullopt);
  // A write built on that empty view would lose the contents, so it must fail and, as the size
  // check below shows, leave the file alone.
  EXPECT_FALSE(WriteRegistryString(HKEY_CURRENT_USER, kOptionsKey, "Host", "other"));
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(fs::file_size(user_), kMaxProfileFileSize + 1);
}

TEST_F(RegistryTest, StoreLocationsFollowTheEnvironment) {
  // KYR_REGISTRY_DIR, read again on every call; the folder is created on write.
  const auto nested = dir_ / "nested" / "registry";
  setenv("KYR_REGISTRY_DIR", nested.c_str(), 1);
  // The new folder holds no machine.ini, so the value SetUp wrote is no longer found.
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, "DataPath"), std::nullopt);
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kOptionsKey, "Host", "a"));
  EXPECT_TRUE(fs::exists(nested / "user.ini"));
  EXPECT_FALSE(fs::exists(nested / "machine.ini"));

  // Without it, the user store lives in the XDG configuration folder.
  unsetenv("KYR_REGISTRY_DIR");
  const auto config = dir_ / "config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kOptionsKey, "Host", "b"));
  // Read through the profile function, which shows the stored text with its "sz:" prefix, to prove
  // which file was written.
  EXPECT_EQ(ReadProfileString(config / "kyrolith" / "registry.ini", kOptionsKey, "Host"), "sz:b");

  // ... or under $HOME/.config when XDG_CONFIG_HOME is unset.
  unsetenv("XDG_CONFIG_HOME");
  const auto home = dir_ / "home";
  // The home folder is made here, but .config and kyrolith below it are left for the write to
  // create.
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kOptionsKey, "Host", "c"));
  EXPECT_EQ(ReadProfileString(home / ".config" / "kyrolith" / "registry.ini", kOptionsKey, "Host"), "sz:c");
  // "c" rather than "a" or "b" shows that reading follows the current environment too.
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kOptionsKey, "Host"), "c");
}

// With two threads and two processes this makes 160 values in one section.
constexpr int kWritesPerWriter = 40;

bool WriteNumbers(const std::string& prefix) {
  bool ok = true;
  for (int i = 0; i < kWritesPerWriter; ++i) {
    // The write stands before "&& ok" so that it still runs after an earlier failure; the other
    // order would skip the remaining writes.
    ok = WriteRegistryDword(HKEY_CURRENT_USER, kOptionsKey, prefix + std::to_string(i), static_cast<std::uint32_t>(i)) &&
         ok;
  }
  return ok;
}

void ExpectAllNumbers(const std::vector<std::string>& prefixes) {
  for (const auto& prefix : prefixes) {
    for (int i = 0; i < kWritesPerWriter; ++i) {
      EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kOptionsKey, prefix + std::to_string(i)),
                static_cast<std::uint32_t>(i))
          << prefix << i;
    }
  }
}

// Writers share one file, so a read and rewrite that is not serialised would drop values another
// writer had just added. Threads check this within a process, forked children between processes.
TEST_F(RegistryTest, ConcurrentWritersLoseNoValues) {
  bool first = false;
  bool second = false;
  // Each thread writes its own flag, and the flags are read after both joins.
  std::thread a([&] { first = WriteNumbers("a"); });
  std::thread b([&] { second = WriteNumbers("b"); });
  a.join();
  b.join();
  EXPECT_TRUE(first && second);

  std::vector<pid_t> children;
  for (const char* prefix : {"p", "q"}) {
    // Forking after the joins matters: a child keeps just the calling thread, so a lock held by
    // another thread would stay locked in it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Leaves the child at once with the result as exit code. Returning instead would run the
    // fixture's destructors and the rest of the test program a second time.
    if (pid == 0) _exit(WriteNumbers(prefix) ? 0 : 1);
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Checks the threads' values again as well, since the child processes rewrote the file after
  // them.
  ExpectAllNumbers({"a", "b", "p", "q"});
}

}  // namespace

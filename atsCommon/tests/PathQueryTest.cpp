// Temporary paths, path kinds, separators, file removal and the forwarders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "atsCommon/atsc_settings.h"
#include "platform/folders.h"
#include "testsupport/test_support.h"

namespace fs = std::filesystem;

namespace {

// Exercises the path and file helpers against real temporary folders and plain path strings. The
// helpers do not share one convention: the temporary path and file removal calls return 0 for
// success and codes such as 4 or 6 for refusal, while the copy and directory wrappers return 1 for
// success and 0 for failure. Tests that touch the disk make their own folder, and later steps in
// them build on the files that earlier steps left.
struct KindCase {
  const char* path;
  int kind;
};
// A leading quote is ignored and either separator will do, but case matters: "NCPRG/ATS.PRG" is
// kind 3 and "ncprg/x" falls to 1, as do names without a known prefix. Drive, root and share paths
// give 2.
const KindCase kKinds[] = {
    {"NCPRG/ATS.PRG", 3},    {"NCPRG\\ATS.PRG", 3},      {"\"NCMDI/x\"", 3},      {"NCPRM/ALL.PRM", 3},
    {"NCFILE/x", 1},          {"\"C:\\data\\a.txt\"", 2}, {"/home/u/a.txt", 2},   {"\\\\server\\share", 2},
    {"VelocityLoopAdjust", 1}, {"ncprg/x", 1},            {"", 1},
};

TEST(PathKinds, Table) {
  for (const auto& c : kKinds) EXPECT_EQ(atscChkPathType(c.path), c.kind) << c.path;
  EXPECT_EQ(atscChkPathType(nullptr), -1);
}

TEST(PathKinds, ChangeSeparatorIsBounded) {
  char out[300];
  std::memset(out, '#', sizeof out);
  // 280 separators exceed what the call will write: 259 are converted, the terminator takes
  // out[259], and out[260] must still hold its '#'.
  std::string long_path(280, '\\');
  EXPECT_EQ(atscChangeSeparator(long_path.c_str(), out), 1);
  EXPECT_EQ(std::string(out), std::string(259, '/'));
  EXPECT_EQ(out[260], '#');
  EXPECT_EQ(atscChangeSeparator(nullptr, out), 0);
}

TEST(TempPath, SizeAndNames) {
  std::string expected = platform::PrivateTempFolder().string() + "/ats.tmp";
  char buffer[512];
  EXPECT_EQ(atscGetTempFilePath("ats.tmp", buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), expected);
  // A size equal to the text length leaves no room for the terminator, so the result is 6; one
  // byte more is enough.
  EXPECT_EQ(atscGetTempFilePath("ats.tmp", buffer, static_cast<int>(expected.size())), 6);
  EXPECT_EQ(atscGetTempFilePath("ats.tmp", buffer, static_cast<int>(expected.size() + 1)), 0);
  // A name must stay a plain one inside the temporary folder, so parent steps, absolute paths,
  // backslashes and the empty name all give 4.
  for (const char* bad : {"../x", "/etc/passwd", "a\\b", "", ".."})
    EXPECT_EQ(atscGetTempFilePath(bad, buffer, sizeof buffer), 4) << bad;
  EXPECT_EQ(atscGetTempFilePath(nullptr, buffer, sizeof buffer), 4);
  EXPECT_EQ(atscGetTempFilePath("x", nullptr, 10), 4);
}

TEST(Files, RemoveAndCopy) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "a.txt", "data");
  std::string a = (dir / "a.txt").string(), b = (dir / "b.txt").string();
  // With a last argument of 1 an existing target makes the copy fail; with 0 it is overwritten.
  EXPECT_EQ(atscWrapCopyFile(a.c_str(), b.c_str(), 1), 1);
  EXPECT_EQ(kyrtest::ReadText(b), "data");
  EXPECT_EQ(atscWrapCopyFile(a.c_str(), b.c_str(), 1), 0);  // exists
  EXPECT_EQ(atscWrapCopyFile(a.c_str(), b.c_str(), 0), 1);
  // The link points to a name that does not exist. A copy that followed it would create
  // "elsewhere", so the check after the refused copy looks for exactly that file.
  fs::create_symlink(dir / "elsewhere", dir / "link.txt");
  EXPECT_EQ(atscWrapCopyFile(a.c_str(), (dir / "link.txt").c_str(), 0), 0);
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  EXPECT_EQ(atscRemoveFile(b.c_str()), 0);
  EXPECT_EQ(atscRemoveFile(b.c_str()), 4);
  EXPECT_EQ(atscRemoveFile(nullptr), 4);
  EXPECT_EQ(atscRemoveFile("D:\\nowhere\\x.txt"), 4);
  std::string sub = (dir / "sub").string();
  EXPECT_EQ(atscWrapCreateDirectory(sub.c_str(), nullptr), 1);
  EXPECT_EQ(atscWrapCreateDirectory(sub.c_str(), nullptr), 0);
  EXPECT_EQ(atscWrapRemoveDirectory(sub.c_str()), 1);
}

TEST(Forwarders, FindFirstFileFillsTheWin32Record) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "ats_0000a1b2_1.ini", "12345");
  _stAtscFindData data;
  // Filled with a nonzero pattern so that the fields expected to be 0 prove that the call wrote
  // them.
  std::memset(&data, 0x55, sizeof data);
  platform::HFIND search = atscWrapFindFirstFile((dir / "ats_*_?.ini").c_str(), &data);
  ASSERT_NE(search, nullptr);
  EXPECT_STREQ(data.cFileName, "ats_0000a1b2_1.ini");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, 0u);
  // One file matches, so the search has no second result; it still has to be closed.
  EXPECT_FALSE(platform::FindNextFile(search, nullptr));
  EXPECT_TRUE(platform::FindClose(search));
  EXPECT_EQ(atscWrapFindFirstFile((dir / "*.txt").c_str(), &data), nullptr);
  EXPECT_EQ(atscWrapFindFirstFile(nullptr, &data), nullptr);
}

struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* fname;
  const char* ext;
};
// The extension starts at the last dot of the file name alone: "name.tar.gz" splits into
// "name.tar" and ".gz", while the dot in "/work/a.b/" stays in the directory.
const SplitCase kSplits[] = {
    {"C:\\src\\atsif\\ncinfo.cpp", "C:", "\\src\\atsif\\", "ncinfo", ".cpp"},
    {"/work/a.b/file", "", "/work/a.b/", "file", ""},
    {"name.tar.gz", "", "", "name.tar", ".gz"},
    {"", "", "", "", ""},  // every part an empty view without data (undefined behaviour to copy with memcpy)
};

TEST(Forwarders, Splitpath) {
  for (const auto& c : kSplits) {
    char drive[3], dir[256], fname[256], ext[256];
    atscWrapSplitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  // Starting from "x" shows that a null path empties each part instead of leaving it alone.
  char drive[3] = "x", dir[256] = "x", fname[256] = "x", ext[256] = "x";
  atscWrapSplitpath(nullptr, drive, dir, fname, ext);
  EXPECT_STREQ(drive, "");
  EXPECT_STREQ(dir, "");
  EXPECT_STREQ(fname, "");
  EXPECT_STREQ(ext, "");
  std::string long_name = "/" + std::string(400, 'n');
  // Parts passed as null are skipped, and the name of 400 characters is cut to 255 plus the
  // terminator.
  atscWrapSplitpath(long_name.c_str(), nullptr, nullptr, fname, nullptr);
  EXPECT_EQ(std::strlen(fname), 255u);
}

TEST(Forwarders, NumbersPathsAndProfiles) {
  // Leading blanks are skipped, too large a number stops at INT64_MAX, and reading ends at the
  // first character that is not a digit.
  EXPECT_EQ(atscWrapAtoi64("  -9223372036854775807"), -9223372036854775807LL);
  EXPECT_EQ(atscWrapAtoi64("99999999999999999999"), INT64_MAX);
  EXPECT_EQ(atscWrapAtoi64("12ab"), 12);
  char buffer[512];
  // The returned length leaves out the terminator, so passing it back as the size is one byte
  // short and returns the size needed instead.
  std::uint32_t length = atscWrapGetTempPath(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), platform::PrivateTempFolder().string() + "/");
  EXPECT_EQ(atscWrapGetTempPath(length, buffer), length + 1);  // needs room for the terminator
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "x.ini", "[S]\nK=v\n");
  EXPECT_EQ(atscWrapGetPrivateProfileString("S", "K", "d", buffer, sizeof buffer, (dir / "x.ini").c_str()), 1u);
  EXPECT_STREQ(buffer, "v");
  EXPECT_EQ(atscWrapGetModuleFileName(nullptr, buffer, sizeof buffer),
            (kyrtest::ProgramDir() / "tunecmn_tests").string().size());
  _stAtscSystemTime now{};
  atscWrapGetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);
  EXPECT_EQ(atscWrapLoadLibrary("../libTUNECMN32.so"), nullptr);
  EXPECT_EQ(atscWrapGetProcAddress(nullptr, "x"), nullptr);
}

}  // namespace

// The ini-style data file: load and save in both forms, lookups and renames,
// the streaming access and the codecs.

#include "DataFile.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// One file content before loading and the exact bytes expected after saving. Type 1 is the ANSI
// form, type 2 is UTF-8 with a byte order mark.
struct RoundTripCase {
  const char* name;
  std::string input;
  int fileType;  // the form Save writes
  std::string saved;
};
// Section and key names match without regard to case: "[a]" continues "[A]", and "K=3" replaces
// the value of "k" but keeps its spelling and place. A line needs a non-empty key and a "=", so
// ";comment" is lost while ";a=b" survives as the key ";a". Trailing blanks are trimmed from
// values, leading ones are kept. Output lines end in CR LF whatever the input used.
const RoundTripCase kRoundTrips[] = {
    {"keys trimmed, values keep leading blanks", "[A]\r\nx = 1 \r\n[a]\r\ny=2\r\n", 1, "[A]\r\nx= 1\r\ny=2\r\n"},
    {"repeated key keeps its place", "[S]\nk=1\nj=2\nK=3\n", 1, "[S]\r\nk=3\r\nj=2\r\n"},
    {"unparsable lines dropped", "[S]\n;comment\n=v\n[x\n\n;a=b\n", 1, "[S]\r\n;a=b\r\n"},
    {"key before any section ignored", "k=1\n[S]\nj=2\n", 1, "[S]\r\nj=2\r\n"},
    {"header trimmed", "[ Name ]\nk=v", 1, "[Name]\r\nk=v\r\n"},
    {"empty section name", "[]\nk=v\n", 1, "[]\r\nk=v\r\n"},
    {"lone CR trimmed away", "[S]\rk=v\r\n", 1, ""},
    {"empty file", "", 1, ""},
    {"empty file as UTF-8", "", 2, "\xEF\xBB\xBF"},
    {"ANSI bytes are characters", "[S]\nk=\xE9\xFF\n", 1, "[S]\r\nk=\xE9\xFF\r\n"},
    {"UTF-8 read, ANSI written", "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n", 1, "[S]\r\nk=\xE9\r\n"},
    {"UTF-8 both ways", "\xEF\xBB\xBF[S]\nk=\xC3\xA9\xE2\x82\xAC\n", 2, "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\xE2\x82\xAC\r\n"},
    {"ANSI written as UTF-8", "[S]\nk=\xE9\n", 2, "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n"},
    {"no character beyond 255 in ANSI", "\xEF\xBB\xBF[S]\nk=\xE2\x82\xAC\n", 1, "[S]\r\nk=?\r\n"},
};

TEST(DataFile, LoadAndSaveAreByteExact) {
  for (const auto& c : kRoundTrips) {
    kyrtest::TempDir dir;
    kyrtest::WriteText(dir / "a.ini", c.input);
    // The flag asks for read-only access; false is needed here because the test saves back to the
    // same file.
    CDataFile file(Q(dir / "a.ini"), false);
    ASSERT_TRUE(file.IsOpened()) << c.name;
    // A UTF-8 file therefore goes back as ANSI unless the caller sets type 2 before saving, and
    // characters beyond 255 then become "?".
    EXPECT_EQ(file.GetFileType(), 1) << "the form read never changes the type";
    file.SetFileType(c.fileType);
    ASSERT_TRUE(file.Save()) << c.name;
    EXPECT_EQ(kyrtest::ReadText(dir / "a.ini"), c.saved) << c.name;
  }
}

TEST(DataFile, LoneCarriageReturnStaysInTheLine) {
  kyrtest::TempDir dir;
  // Only LF ends a line. A CR is removed at the end of a line but stays in the middle of one.
  kyrtest::WriteText(dir / "a.ini", "[S]\rk=v\r\n[T]\nk=a\rb\n");
  CDataFile file(Q(dir / "a.ini"), false);
  // "[S]\rk=v" is no header and its first "=" makes it the key "[S]\rk" of no section.
  EXPECT_EQ(file.GetSection("S"), nullptr);
  EXPECT_EQ(file.GetKeyValue("T", "k"), "a\rb");
}

// The in-memory lookups trim names and ignore case. A rename fails when its source is missing or
// its target name is already taken.
TEST(DataFile, LookupsAndRenames) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "a.ini", "[Name]\nKey=v\n[A]\n[OLD_1]\n[Old_2]\n[New_2]\n");
  CDataFile file(Q(dir / "a.ini"), false);
  EXPECT_EQ(file.GetKeyValue(" name ", " KEY "), "v");
  // A missing key and a missing section both read as an empty text, so the result cannot be told
  // from an empty value. GetSection returns null for a missing section.
  EXPECT_EQ(file.GetKeyValue("Name", "missing"), "");
  EXPECT_EQ(file.GetKeyValue("missing", "Key"), "");
  EXPECT_FALSE(file.RenameSection("A", "a")) << "a change of letter case only fails";
  EXPECT_FALSE(file.RenameSection("missing", "B"));
  EXPECT_FALSE(file.RenameSection("A", "name"));
  EXPECT_TRUE(file.RenameSection("A", " B "));
  EXPECT_NE(file.GetSection("B"), nullptr);
  EXPECT_FALSE(file.RenameKey("Name", "Key", "key"));
  EXPECT_TRUE(file.RenameKey("Name", "Key", "Other"));
  EXPECT_EQ(file.GetKeyValue("Name", "other"), "v");

  file.ReplaceSectionText("Old", "New");
  // The preset entry shows that this overload appends to the list it is given.
  QStringList names{"first"};
  file.GetSections(&names);
  EXPECT_EQ(names, (QStringList{"first", "Name", "B", "New_1", "Old_2", "New_2"}))
      << "OLD_1 renamed, Old_2 kept because New_2 exists";

  file.SetKeyValue("Fresh", "k", "1");
  file.RemoveSection("name");
  // Unlike the overload for names, this one replaces the contents: the null entry is gone and five
  // sections remain, B, New_1, Old_2, New_2 and Fresh.
  QList<CDataFile::CZWDFSection*> sections{nullptr};
  file.GetSections(sections);
  ASSERT_EQ(sections.size(), 5);
  EXPECT_EQ(sections.last()->GetName(), "Fresh");
  CDataFile::CZWDFSection* none = nullptr;
  // A pointer to a null section is accepted and removes nothing.
  file.RemoveSection(&none);
  CDataFile::CZWDFSection* first = sections.first();
  file.RemoveSection(&first);
  // The list fetched earlier still holds the removed section too, so neither pointer tells that it
  // is gone; the list has to be fetched again.
  EXPECT_EQ(first, sections.first()) << "the caller's pointer is left as it was";
  file.GetSections(sections);
  EXPECT_EQ(sections.size(), 4);
}

// The streaming calls follow stricter rules than the loaded sections: the key's case counts, and
// blanks before the "=" belong to the key.
TEST(DataFile, StreamingAccess) {
  kyrtest::TempDir dir;
  // The line " k = 2 " is trimmed at both ends before it is split, which gives the key "k " and
  // the value " 2". "noequals" is skipped, but "=3" is delivered with an empty key, although
  // loading drops such a line.
  kyrtest::WriteText(dir / "a.ini", "[x]\r\nk=0\r\n[s]\r\nK=1\r\nnoequals\r\n k = 2 \r\n=3\r\n[t]\r\nk=4\r\n");
  CDataFile file(Q(dir / "a.ini"), false);
  EXPECT_EQ(file.GetTheKeyValue("S", "K"), "1") << "header in any case";
  EXPECT_EQ(file.GetTheKeyValue("S", "k"), "") << "key case counts and the key part keeps its blank";
  EXPECT_EQ(file.GetTheKeyValue("S", "k "), " 2");
  EXPECT_EQ(file.GetTheKeyValue("S", "missing"), "");
  QString key, value;
  ASSERT_EQ(file.GetFirstKeyValue("s", key, value), 1);
  EXPECT_EQ(key, "K");
  EXPECT_EQ(value, "1");
  // Goes on from the position that GetFirstKeyValue left behind, so the two calls have to be made
  // in this order.
  ASSERT_EQ(file.GetNextKeyValue(key, value), 1);
  EXPECT_EQ(key, "k ");
  EXPECT_EQ(value, " 2");
  ASSERT_EQ(file.GetNextKeyValue(key, value), 1);
  EXPECT_EQ(key, "");
  EXPECT_EQ(value, "3");
  EXPECT_EQ(file.GetNextKeyValue(key, value), 0) << "stops at the next header";
  EXPECT_EQ(file.GetFirstKeyValue("none", key, value), 0);
}

// The streaming writes reach the disk at once, without Save, and end their lines differently from
// saved ones.
TEST(DataFile, StreamingWritesEndCrCrLf) {
  kyrtest::TempDir dir;
  CDataFile file(Q(dir / "new.ini"), false);
  ASSERT_TRUE(file.IsOpened()) << "created when missing";
  file.SetFirstKeyValue("S", "k", "v");
  // Written directly after the previous key, so it belongs to the section that SetFirstKeyValue
  // started.
  file.SetNextKeyValue("j", "w");
  EXPECT_EQ(kyrtest::ReadText(dir / "new.ini"), "[S]\r\r\nk=v\r\r\nj=w\r\r\n");
  // Reading removes both CR characters, so the extra one never shows up in a value.
  EXPECT_EQ(file.GetTheKeyValue("S", "j"), "w");
}

// The mode decides whether a missing file is created, and an open file is held against others
// until Close.
TEST(DataFile, OpenModesAndSharing) {
  kyrtest::TempDir dir;
  // The constructor taking a bool creates a missing file; this mode by itself does not.
  CDataFile missing(Q(dir / "none.ini"), CDataFile::modeReadWrite);
  EXPECT_FALSE(missing.IsOpened()) << "modeReadWrite alone needs the file";

  kyrtest::WriteText(dir / "a.ini", "[S]\nk=v\n");
  CDataFile holder(Q(dir / "a.ini"), CDataFile::modeReadWrite);
  ASSERT_TRUE(holder.IsOpened());
  CDataFile second(Q(dir / "a.ini"), CDataFile::modeReadWrite);
  EXPECT_FALSE(second.IsOpened()) << "held without sharing";
  holder.Close();
  EXPECT_FALSE(holder.IsOpened());
  // Values have to be read or saved before Close, since the loaded sections go with the file.
  EXPECT_EQ(holder.GetKeyValue("S", "k"), "") << "Close drops the sections";
  EXPECT_TRUE(second.Open(Q(dir / "a.ini"), CDataFile::modeReadWrite, 1));
  EXPECT_EQ(second.GetKeyValue("S", "k"), "v");

  CDataFile reader(true);
  EXPECT_FALSE(reader.Open(Q(dir / "a.ini"), 1)) << "a reader keeps writers out, so it cannot share with one";
  // The writer has to let go first; only then does the same Open call of the reader succeed.
  second.Close();
  EXPECT_TRUE(reader.Open(Q(dir / "a.ini"), 1));
  // The first reader is still open at this point, which is what makes this a test of sharing.
  CDataFile reader2(Q(dir / "a.ini"), true);
  EXPECT_TRUE(reader2.IsOpened()) << "readers share";
  EXPECT_EQ(reader2.GetKeyValue("s", "K"), "v");
}

TEST(DataFile, SaveToAnotherPathAndOversizedFiles) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "a.ini", "[S]\nk=v\n");
  CDataFile file(Q(dir / "a.ini"), false);
  // Changes memory only. The new section shows up in the copy, while a.ini keeps even its LF line
  // ends.
  file.SetKeyValue("T", "n", "1");
  ASSERT_TRUE(file.Save(Q(dir / "b.ini")));
  EXPECT_EQ(kyrtest::ReadText(dir / "b.ini"), "[S]\r\nk=v\r\n[T]\r\nn=1\r\n");
  EXPECT_EQ(kyrtest::ReadText(dir / "a.ini"), "[S]\nk=v\n") << "the open file is untouched";
  // A missing directory is not created; the save reports failure.
  EXPECT_FALSE(file.Save(Q(dir / "missing" / "c.ini")));

  // One byte above the limit.
  kyrtest::WriteText(dir / "big.ini", std::string(CDataFile::kMaxFileSize + 1, 'a'));
  CDataFile big(Q(dir / "big.ini"), false);
  EXPECT_FALSE(big.IsOpened()) << "an oversized file is not loaded and the file is closed";
}

// Save puts a new file in place of the old one, so the link, the permissions and the lock have to
// be carried over on purpose; the test checks them one by one.
TEST(DataFile, SaveReplacesTheOpenFileWholeKeepingItsLinkModeAndLock) {
  namespace fs = std::filesystem;
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "a.ini", "[S]\nk=old\n");
  // A mode with group read but nothing for others, chosen so that default permissions on the new
  // file would hardly pass for it.
  fs::permissions(dir / "a.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("a.ini", dir / "link.ini");
  CDataFile file(Q(dir / "link.ini"), CDataFile::modeReadWrite);
  ASSERT_TRUE(file.IsOpened());
  // A reader that came before the save keeps the old text whole.
  std::ifstream before(dir / "a.ini", std::ios::binary);

  file.SetKeyValue("S", "k", "new");
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(kyrtest::ReadText(dir / "a.ini"), "[S]\r\nk=new\r\n");
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini")) << "the link still points at the file";
  EXPECT_EQ(fs::status(dir / "a.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "[S]\nk=old\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  // The order of a directory iteration is unspecified, so the names are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.ini", "link.ini"})) << "no temporary file stays";
  CDataFile second(Q(dir / "a.ini"), CDataFile::modeReadWrite);
  EXPECT_FALSE(second.IsOpened()) << "the new file is held without sharing as the old one was";

  // Writes its header straight to the file, as the CR CR LF after the saved CR LF lines shows. Had
  // the object kept its handle to the replaced file, the header would be missing here.
  file.SetSection("T");
  EXPECT_EQ(kyrtest::ReadText(dir / "a.ini"), "[S]\r\nk=new\r\n[T]\r\r\n") << "the streaming access goes on in the new file";
  CDataFile reader(Q(dir / "a.ini"), CDataFile::modeRead | CDataFile::shareDenyNone);
  EXPECT_FALSE(reader.Save()) << "a file opened for reading is not written";
}

// SaveAsNew works on an object that never opened a file, and it refuses an existing target without
// changing its contents.
TEST(DataFile, SaveAsNewNeverReplaces) {
  kyrtest::TempDir dir;
  CDataFile file;
  file.SetKeyValue("S", "k", "v");
  ASSERT_TRUE(file.SaveAsNew(Q(dir / "n.ini")));
  EXPECT_EQ(kyrtest::ReadText(dir / "n.ini"), "[S]\r\nk=v\r\n");
  file.SetKeyValue("S", "k", "w");
  EXPECT_FALSE(file.SaveAsNew(Q(dir / "n.ini")));
  EXPECT_EQ(kyrtest::ReadText(dir / "n.ini"), "[S]\r\nk=v\r\n");
  EXPECT_FALSE(file.SaveAsNew(Q(dir / "missing" / "n.ini")));
  // The single entry is n.ini; both failed attempts leave nothing behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file stays";
}

// Covers the text codec, with four hex digits per UTF-16 unit, and the byte codec, with decimal
// numbers separated by ":".
TEST(DataFile, Codecs) {
  CDataFile file;
  struct HexCase {
    QString text;
    QString hex;
  };
  const HexCase hex[] = {{"", ""}, {"A", "0041"}, {QString::fromUtf8("\xE2\x82\xAC"), "20ac"}};
  for (const auto& c : hex) {
    EXPECT_EQ(file.Str2Ascii(c.text), c.hex);
    EXPECT_EQ(file.Ascii2Str(c.hex), c.text);
  }
  // A length that is not a multiple of four decodes to nothing.
  EXPECT_EQ(file.Ascii2Str("004"), "");
  // An unreadable group becomes the character 0, so the result has length one and is not empty.
  EXPECT_EQ(file.Ascii2Str("00zz"), QString(QChar(0)));
  EXPECT_EQ(file.Ascii2Str("20AC"), QString::fromUtf8("\xE2\x82\xAC"));

  const std::uint8_t bytes[] = {1, 2, 250};
  EXPECT_EQ(CDataFile::ByteArrayToString(bytes, 3), "001:002:250");
  EXPECT_EQ(CDataFile::ByteArrayToString(bytes, 0), "");
  EXPECT_EQ(CDataFile::ByteArrayToString(nullptr, 3), "");

  struct ByteCase {
    QString text;
    std::vector<std::uint8_t> bytes;
  };
  // Numbers are cut to one byte: 300 gives 300 - 256 = 44 and -1 gives 255. Empty pieces are
  // skipped, so "1::2:" holds two bytes, but text that is no number, like "x", counts as a byte 0.
  const ByteCase back[] = {{"300:x", {44, 0}}, {"1::2:", {1, 2}}, {":::", {}}, {"", {}}, {" -1", {255}}};
  for (const auto& c : back) {
    std::unique_ptr<std::uint8_t[]> out;
    // Starts at an impossible value, so a call that leaves the length unset on empty input is
    // noticed.
    int length = -1;
    CDataFile::StringToByteArray(out, length, c.text);
    // Has to stop the test on a mismatch, because the loop below indexes both arrays up to length.
    ASSERT_EQ(length, static_cast<int>(c.bytes.size())) << c.text.toStdString();
    // No bytes means a null pointer, not an array of length zero; callers have to go by the length
    // before they read.
    EXPECT_EQ(out == nullptr, c.bytes.empty());
    for (int i = 0; i < length; ++i) EXPECT_EQ(out[i], c.bytes[i]) << c.text.toStdString();
  }
}

}  // namespace

// Version 4 files (4,096-byte sectors): read, and changed in place as
// version 4. The image is built byte by byte here, so that no other writer
// is needed.

#include "tree_snapshot.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace platform::storage;
using namespace storagetest;

namespace {

// Sector numbers start after the header, which fills a whole sector here, so At(0) is 4096 and
// At(1), the directory, is 8192.
constexpr std::size_t kSector = 4096;
constexpr std::uint32_t kFree = 0xFFFFFFFFu;
constexpr std::uint32_t kEnd = 0xFFFFFFFEu;
constexpr std::uint32_t kFat = 0xFFFFFFFDu;

// Put32 and Put16 overwrite bytes in place and never grow the string, so the image must have its
// full length before the first call.
void Put32(std::string* bytes, std::size_t at, std::uint32_t v) { std::memcpy(bytes->data() + at, &v, 4); }
void Put16(std::string* bytes, std::size_t at, std::uint16_t v) { std::memcpy(bytes->data() + at, &v, 2); }
std::size_t At(std::uint32_t sector) { return (sector + 1) * kSector; }

// Entries are 128 bytes each in directory sector 1, so id must stay below 32; entry 2 starts at
// 8192 + 256 = 8448.
void PutEntry(std::string* f, std::uint32_t id, const std::u16string& name, std::uint8_t type, std::uint8_t color,
              std::uint32_t left, std::uint32_t right, std::uint32_t child, std::uint32_t start, std::uint32_t size) {
  std::size_t e = At(1) + 128 * id;
  for (std::size_t i = 0; i < name.size(); ++i) Put16(f, e + 2 * i, name[i]);
  // The name length is in bytes and counts the closing NUL: "Small" gives (5 + 1) * 2 = 12.
  Put16(f, e + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
  (*f)[e + 66] = static_cast<char>(type);
  (*f)[e + 67] = static_cast<char>(color);
  Put32(f, e + 68, left);
  Put32(f, e + 72, right);
  Put32(f, e + 76, child);
  Put32(f, e + 116, start);
  Put32(f, e + 120, size);
}

// Sectors: 0 FAT, 1 directory, 2 mini FAT, 3 mini stream, 4-5 "Large".
// "Small" (100 bytes) lives in mini sectors 0 and 1.
std::string Version4Image(const std::string& small, const std::string& large) {
  // At(6) is the end of sector 5: the header and six sectors, 28,672 bytes. Fields not set below
  // stay zero.
  std::string f(At(6), '\0');
  const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(f.data(), signature, 8);
  Put16(&f, 24, 0x3E);
  Put16(&f, 26, 4);
  Put16(&f, 28, 0xFFFE);
  // Sizes are stored as shifts: 1 << 12 is the 4,096-byte sector, 1 << 6 the 64-byte mini sector.
  Put16(&f, 30, 12);
  Put16(&f, 32, 6);
  Put32(&f, 40, 1);  // directory sectors
  Put32(&f, 44, 1);  // FAT sectors
  Put32(&f, 48, 1);
  Put32(&f, 56, 4096);
  Put32(&f, 60, 2);
  Put32(&f, 64, 1);
  Put32(&f, 68, kEnd);
  // The first of the 109 header slots for FAT sectors names sector 0; the others are marked
  // unused.
  Put32(&f, 76, 0);
  for (int i = 1; i < 109; ++i) Put32(&f, 76 + 4 * i, kFree);
  // Indexed by sector: 0 marks itself as FAT, 1 to 3 are chains of one sector, and 4 leads to 5,
  // because the 8,000 bytes of "Large" need two sectors.
  const std::uint32_t fat[] = {kFat, kEnd, kEnd, kEnd, 5, kEnd};
  for (std::size_t i = 0; i < kSector / 4; ++i) Put32(&f, At(0) + 4 * i, i < 6 ? fat[i] : kFree);
  for (std::size_t i = 0; i < kSector / 4; ++i) Put32(&f, At(2) + 4 * i, i == 0 ? 1 : i == 1 ? kEnd : kFree);
  // A zero link would point to entry 0, so all 32 entries first get "no entry" links. This has to
  // come before PutEntry, which sets the links of the used ones.
  for (std::uint32_t id = 0; id < 32; ++id) {
    for (int link = 0; link < 3; ++link) Put32(&f, At(1) + 128 * id + 68 + 4 * link, kFree);
  }
  // The root's start and size describe the mini stream: sector 3, two mini sectors of 64 bytes,
  // 128 in all.
  PutEntry(&f, 0, u"Root Entry", 5, 1, kFree, kFree, 1, 3, 128);
  // The names have equal length, so letters decide the order: "Large" sorts before "Small" and
  // must be its left child.
  PutEntry(&f, 1, u"Small", 2, 1, 2, kFree, kFree, 0, static_cast<std::uint32_t>(small.size()));
  PutEntry(&f, 2, u"Large", 2, 0, kFree, kFree, kFree, 4, static_cast<std::uint32_t>(large.size()));
  std::memcpy(f.data() + At(3), small.data(), small.size());
  std::memcpy(f.data() + At(4), large.data(), large.size());
  return f;
}

// The image written, read, and changed in place: a small stream grown into
// 4,096-byte sectors, a large one cut into the mini stream, a storage added.
class Version4 : public testing::Test {
 protected:
  // A failed ASSERT only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE. The
  // storage and stream handles are released on return, before a test reads the file again.
  void WriteAndChange() {
    const std::string small = Pattern(100, 1);
    const std::string large = Pattern(8000, 2);
    {
      std::string image = Version4Image(small, large);
      // The temporary stream is closed at the end of this statement, so the whole image is on disk
      // before ReadTreeFile opens it.
      std::ofstream(file_, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    Tree tree;
    ASSERT_EQ(ReadTreeFile(file_, &tree), S_OK);
    ASSERT_TRUE(SameTree(tree, Tree{{"Small", small}, {"Large", large}}));

    // A storage appears as a key with a trailing slash and an empty value. "Node/" is expected
    // although only "Node/New" is put below.
    expected_ = Tree{{"Small", Pattern(6000, 3)}, {"Large", large.substr(0, 50)}, {"Node/", ""}, {"Node/New", "n"}};
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(file_, kRw, &root), S_OK);
    ASSERT_EQ(PutStream(*root, "Small", expected_["Small"]), S_OK);  // into 4,096-byte sectors
    ASSERT_EQ(PutStream(*root, "Node/New", "n"), S_OK);
    std::shared_ptr<Stream> stream;
    ASSERT_EQ(root->OpenStream("Large", kRw, &stream), S_OK);
    ASSERT_EQ(stream->SetSize(50), S_OK);  // into the mini stream
  }

  // dir_ must be declared before file_, whose initializer uses it.
  kyrtest::TempDir dir_;
  const std::filesystem::path file_ = dir_ / "v4.kyr";
  Tree expected_;
};

}  // namespace

TEST_F(Version4, ReadsAndChangesInPlace) {
  ASSERT_NO_FATAL_FAILURE(WriteAndChange());
  Tree tree;
  ASSERT_EQ(ReadTreeFile(file_, &tree), S_OK);
  EXPECT_TRUE(SameTree(tree, expected_));

  // The header is checked in the raw bytes, since a tree that reads back correctly would not show
  // a change of version or sector size.
  std::ifstream in(file_, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes[26], 4) << "still version 4";
  EXPECT_EQ(bytes[30], 12);
  EXPECT_EQ(bytes.size() % kSector, 0u);
  std::uint32_t dirSectors = 0;
  std::memcpy(&dirSectors, bytes.data() + 40, 4);
  EXPECT_GE(dirSectors, 1u) << "version 4 counts its directory sectors";
}

TEST_F(Version4, TheChangedFileReadsInOlefile) {
  KYR_REQUIRE_PYTHON("olefile");
  ASSERT_NO_FATAL_FAILURE(WriteAndChange());
  // With this raise_defects level olefile raises an exception for format errors it would otherwise
  // tolerate. listdir() lists streams only, so the storage "Node" shows just in the path of its
  // stream.
  auto listed = kyrtest::RunPython(
      "import sys, olefile\n"
      "o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
      "print(sorted((('/'.join(e), o.get_size(e)) for e in o.listdir())))\n",
      {file_.string()});
  EXPECT_EQ(listed.output, "[('Large', 50), ('Node/New', 1), ('Small', 6000)]\n") << listed.output;
}

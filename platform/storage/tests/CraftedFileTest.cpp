// Files no writer of ours makes, built field by field by the raw image
// writer: counts, sizes and sector numbers at the edges of what the format
// can say. Each either opens and works in full (read, write, reopen) or is
// refused with STG_E_DOCFILECORRUPT, and a refused file stays as it was.
// Under the asan preset the sanitizers check every case.

#include "raw_image.h"
#include "tree_snapshot.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <climits>
#include <cstdint>
#include <iterator>

using namespace platform::storage;
using namespace storagetest;

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Opens read-only and read-write; a refusal must leave the file as it was.
// Whatever opens is read in full, written into and read back after a reopen.
void ExpectOpen(const std::filesystem::path& path, HRESULT expected, const std::string& what,
                const Tree* contents = nullptr) {
  const std::string before = ReadBytes(path);
  Tree tree;
  EXPECT_EQ(Code(ReadTreeFile(path, &tree)), Code(expected)) << what << " (read-only)";
  if (contents != nullptr && expected == S_OK) {
    EXPECT_TRUE(SameTree(tree, *contents)) << what;
  }
  std::shared_ptr<Storage> root;
  HRESULT hr = StgOpenStorage(path, kRw, &root);
  EXPECT_EQ(Code(hr), Code(expected)) << what << " (read-write)";
  if (hr != S_OK) {
    EXPECT_TRUE(ReadBytes(path) == before) << what << ": a failed open changed the file";
    return;
  }
  Tree expectedTree = tree;
  expectedTree["Added"] = Pattern(300, 7);
  expectedTree["Large added"] = Pattern(9000, 8);
  EXPECT_EQ(PutStream(*root, "Added", expectedTree["Added"]), S_OK) << what;
  EXPECT_EQ(PutStream(*root, "Large added", expectedTree["Large added"]), S_OK) << what;
  EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK) << what;
  root.reset();
  EXPECT_EQ(ReadTreeFile(path, &tree), S_OK) << what << " (reopened)";
  EXPECT_TRUE(SameTree(tree, expectedTree)) << what;
}

// A version 3 file of exactly 16,384 sectors: 128 FAT sectors describe them
// all, so a 129th FAT sector can only describe sectors past the end.
RawImage FullFatImage() {
  RawImage image(3);
  image.AddStream(0, u"Small", Pattern(100, 1));
  image.AddStream(0, u"Large", Pattern(5000, 2));
  // 1 mini stream, 10 "Large", 1 directory, 1 mini FAT sector + 128 FAT + 1 DIFAT sector.
  image.AddFreeSectors(16384 - 142);
  image.Layout();
  return image;
}

}  // namespace

TEST(CraftedFile, RawImagesOfBothVersionsOpen) {
  kyrtest::TempDir dir;
  for (int version : {3, 4}) {
    RawImage image(version);
    std::uint32_t store = image.AddStorage(0, u"Store");
    image.AddStream(store, u"Mini", Pattern(100, 1));
    image.AddStream(store, u"Regular", Pattern(9000, 2));
    image.AddStream(0, u"Empty", "");
    image.AddStream(0, u"Top", Pattern(4095, 3));
    image.Layout();
    image.Write(dir / "raw.kyr");
    const Tree contents{{"Store/", ""}, {"Store/Mini", Pattern(100, 1)}, {"Store/Regular", Pattern(9000, 2)},
                        {"Empty", ""}, {"Top", Pattern(4095, 3)}};
    ExpectOpen(dir / "raw.kyr", S_OK, "version " + std::to_string(version), &contents);
  }
}

// The last FAT sector may be left out past the end of the file (libgsf does
// so), but only where the FAT can mark it.
TEST(CraftedFile, FatSectorPastTheEnd) {
  kyrtest::TempDir dir;
  RawImage full = FullFatImage();
  ASSERT_EQ(full.sectorCount, 16384u);
  ASSERT_EQ(full.fatSectors.size(), 128u);
  ASSERT_EQ(full.difatSectors.size(), 1u);
  const Tree contents{{"Small", Pattern(100, 1)}, {"Large", Pattern(5000, 2)}};
  full.Write(dir / "full.kyr");
  ExpectOpen(dir / "full.kyr", S_OK, "as laid out", &contents);

  const struct {
    std::uint32_t sector;
    HRESULT code;
  } cases[] = {
      {16384, S_OK},                 // the first sector past the end
      {16511, S_OK},                 // the last one the 129th FAT sector describes
      {16512, STG_E_DOCFILECORRUPT},  // one the FAT has no entry for
      {16384 + 129, STG_E_DOCFILECORRUPT},
      {0xFFFFFFF0u, STG_E_DOCFILECORRUPT},
  };
  for (const auto& c : cases) {
    RawImage image = full;
    image.fatSectors.push_back(c.sector);
    image.header.fatSectorCount = 129;
    image.Write(dir / "past.kyr");
    ExpectOpen(dir / "past.kyr", c.code, "129th FAT sector at " + std::to_string(c.sector), &contents);
  }
}

// FAT and DIFAT sectors inside the file but beyond what the FAT describes:
// new sectors would be placed over them.
TEST(CraftedFile, MetadataBeyondWhatTheFatDescribes) {
  kyrtest::TempDir dir;
  const struct {
    const char* what;
    std::function<void(RawImage&)> craft;
  } cases[] = {
      {"FAT sector beyond the FAT",
       [](RawImage& f) {
         f.sectorCount = 200;
         f.sectors.resize(200);
         f.fatSectors[0] = 150;
       }},
      {"DIFAT sector beyond the FAT",
       [](RawImage& f) {
         f = FullFatImage();  // 128 FAT sectors describe 16,384 sectors
         f.sectorCount = 16500;
         f.difatSectors = {16450};
         f.header.firstDifatSector = 16450;
       }},
  };
  for (const auto& c : cases) {
    RawImage image(3);
    image.AddStream(0, u"Small", Pattern(100, 1));
    image.Layout();
    c.craft(image);
    image.Write(dir / "beyond.kyr");
    ExpectOpen(dir / "beyond.kyr", STG_E_DOCFILECORRUPT, c.what);
  }
}

// Version 4 keeps sizes in 64 bits: a size near 2^64 needs more sectors than
// any file has, however its rounding is done.
TEST(CraftedFile, Version4SizesNearTwoToThe64) {
  kyrtest::TempDir dir;
  const std::uint64_t kTop = ~std::uint64_t{0};
  const struct {
    const char* what;
    bool root;
    std::uint64_t size;
  } cases[] = {
      {"root size 2^64 - 1", true, kTop},
      {"root size 2^64 - 4095", true, kTop - 4094},
      {"root size 2^64 - 4096", true, kTop - 4095},
      {"root size 2^64 - 64", true, kTop - 63},
      {"root size 2^38 * 64 (mini sectors past 32 bits)", true, std::uint64_t{1} << 44},
      {"stream size 2^64 - 1", false, kTop},
      {"stream size 2^64 - 4095", false, kTop - 4094},
      {"stream size 2^64 - 4096", false, kTop - 4095},
      {"stream size 2^32 * 4096", false, std::uint64_t{1} << 44},
  };
  for (const auto& c : cases) {
    RawImage image(4);
    image.AddStream(0, u"Small", Pattern(100, 1));
    std::uint32_t empty = image.AddStream(0, u"Empty", "");
    image.Layout();
    if (c.root) {
      image.entries[0].size = c.size;
      image.entries[0].start = kRawEnd;
    } else {
      image.entries[empty].size = c.size;
    }
    image.Write(dir / "v4.kyr");
    ExpectOpen(dir / "v4.kyr", STG_E_DOCFILECORRUPT, c.what);
  }
}

// A mini stream longer than its mini FAT describes is legal; a new mini
// sector goes after it, and the mini FAT grows only to cover it.
TEST(CraftedFile, MiniStreamLongerThanItsMiniFat) {
  kyrtest::TempDir dir;
  // 20 sectors of mini stream: 1,280 mini sectors, one mini FAT sector holds 1,024.
  RawImage longer(4);
  longer.AddStream(0, u"Small", Pattern(100, 1));
  longer.AddStream(0, u"Filler", std::string(20 * 4096 - 128, 'f'));
  longer.Layout();
  ASSERT_EQ(longer.header.miniFatSectorCount, 1u);
  // The filler's bytes become mini stream: the root claims them.
  {
    RawImage& f = longer;
    const std::uint32_t filler = 2;
    std::vector<std::uint32_t> chain;
    for (std::uint32_t s = f.entries[filler].start; s != kRawEnd; s = f.fat[s]) chain.push_back(s);
    // Root chain: the mini stream's sector, then the filler's 20 sectors.
    f.fat[f.entries[0].start] = chain.front();
    f.entries[0].size = (1 + chain.size()) * 4096;
    f.entries[filler] = RawEntry{};
    f.entries[1].right = kRawNoStream;
    f.entries[0].child = 1;
  }
  longer.Write(dir / "mini.kyr");
  const std::uint64_t sizeBefore = ReadBytes(dir / "mini.kyr").size();
  const Tree contents{{"Small", Pattern(100, 1)}};
  ExpectOpen(dir / "mini.kyr", S_OK, "mini stream of 21 sectors", &contents);
  // Two streams were added, one of 300 bytes: a few sectors, not a mini FAT towards its 32-bit limit.
  EXPECT_LT(ReadBytes(dir / "mini.kyr").size(), sizeBefore + 16 * 4096);
}

// A version 4 stream cannot be given a size beyond what sector numbers reach.
TEST(CraftedFile, Version4SetSizeBeyondTheFormat) {
  kyrtest::TempDir dir;
  RawImage image(4);
  image.AddStream(0, u"Small", Pattern(100, 1));
  image.Layout();
  image.Write(dir / "v4.kyr");
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(dir / "v4.kyr", kRw, &root), S_OK);
    std::shared_ptr<Stream> stream;
    ASSERT_EQ(root->OpenStream("Small", kRw, &stream), S_OK);
    for (std::uint64_t size : {~std::uint64_t{0}, ~std::uint64_t{0} - 4094, std::uint64_t{0xFFFFFFFB} * 4096 + 1}) {
      EXPECT_EQ(Code(stream->SetSize(size)), Code(STG_E_MEDIUMFULL)) << size;
    }
    std::uint64_t at = 0;
    ASSERT_EQ(stream->Seek(INT64_MAX, STREAM_SEEK_SET, &at), S_OK);
    ASSERT_EQ(stream->Seek(INT64_MAX, STREAM_SEEK_CUR, &at), S_OK);
    ASSERT_EQ(at, ~std::uint64_t{0} - 1);
    std::uint32_t written = 0;
    EXPECT_EQ(Code(stream->Write("x", 1, &written)), Code(STG_E_MEDIUMFULL)) << "a write at 2^64 - 1";
  }
  Tree tree;
  ASSERT_EQ(ReadTreeFile(dir / "v4.kyr", &tree), S_OK);
  EXPECT_TRUE(SameTree(tree, Tree{{"Small", Pattern(100, 1)}}));
}

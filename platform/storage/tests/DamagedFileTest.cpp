// Damaged files, made from a good one by the test: each gives a clear code
// (STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT), never a crash or a hang, and
// a failed open leaves the file as it was. Built with the asan preset the
// same cases, and the random flips below, replay under the sanitizers.

#include "tree_snapshot.h"

#include "platform/text.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

using namespace platform::storage;
using namespace storagetest;

namespace {

// Writes one good compound file, then patches copies of its raw bytes and checks what opening them
// gives. The fixture builds the file with the engine and loads it into an Image, whose accessors
// find a header field, FAT entry or directory entry by its offset. Two tables pair a patch with
// the code it must give, and the tests apply each patch to a fresh copy, so cases don't add up. A
// last test overwrites random bytes instead, and also writes into whatever still opens.
constexpr std::uint32_t kEnd = 0xFFFFFFFEu;

// Binary mode keeps every byte as it is on disk. A file that can't be opened reads as an empty
// string.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Truncation matters because the tests reuse one path: without it a short case would keep the tail
// of the longer one before it. The stream is closed on return, so the bytes are in the file before
// the engine opens it.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A version 3 image with accessors for the structures the cases damage.
struct Image {
  std::string bytes;

  // Copies the bytes because an offset into a string needn't be aligned for a 32-bit read. The
  // value is taken in the host's byte order, which fits the little-endian file on a little-endian
  // host. Nothing checks the range: at + 4 must not pass the end of bytes.
  std::uint32_t Get(std::size_t at) const {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  }
  void Put(std::size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
  void Put16(std::size_t at, std::uint16_t v) { std::memcpy(bytes.data() + at, &v, 2); }
  // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 3 at 2048.
  static std::size_t Sector(std::uint32_t n) { return (static_cast<std::size_t>(n) + 1) * 512; }
  // A FAT sector holds 128 entries of 4 bytes, and the header lists the FAT sectors' numbers from
  // byte 76. For n = 130 the number is read at byte 80, and the entry lies 8 bytes into that
  // sector. Only FAT sectors listed in the header itself can be reached this way.
  std::size_t FatAt(std::uint32_t n) const { return Sector(Get(76 + 4 * (n / 128))) + 4 * (n % 128); }
  std::uint32_t Fat(std::uint32_t n) const { return Get(FatAt(n)); }
  void SetFat(std::uint32_t n, std::uint32_t v) { Put(FatAt(n), v); }
  // Follows the FAT from start and returns the sectors in stream order, or nothing when start is
  // already the end mark. The limit of 100000 stops the walk on a chain that loops.
  std::vector<std::uint32_t> Chain(std::uint32_t start) const {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t s = start; s != kEnd && chain.size() < 100000; s = Fat(s)) chain.push_back(s);
    return chain;
  }
  // The mini FAT is itself a chain of sectors starting at header field 60, so entry n is found
  // through that chain rather than at a fixed place. n must lie within the chain, as the index
  // isn't checked.
  std::size_t MiniFatAt(std::uint32_t n) const { return Sector(Chain(Get(60))[n / 128]) + 4 * (n % 128); }
  // Offset of directory entry `id`.
  std::size_t Entry(std::uint32_t id) const { return Sector(Chain(Get(48))[id / 4]) + 128 * (id % 4); }
  // Scans the directory entries in file order instead of walking the sibling trees, so it doesn't
  // depend on their links. An entry with type 0 is unused and skipped. The stored length counts
  // bytes with the terminator, 8 for "Top"; comparing it keeps a name from matching a longer one
  // that begins the same way.
  std::uint32_t Find(const std::u16string& name) const {
    for (std::uint32_t id = 0; id < Chain(Get(48)).size() * 4; ++id) {
      std::size_t e = Entry(id);
      if (bytes[e + 66] != 0 && std::memcmp(bytes.data() + e, name.data(), name.size() * 2) == 0 &&
          static_cast<std::size_t>(bytes[e + 64]) == (name.size() + 1) * 2)
        return id;
    }
    // A missing name fails the test but doesn't stop it: the caller goes on with entry 0, the
    // root.
    ADD_FAILURE() << "no entry " << platform::Utf16ToUtf8(name);
    return 0;
  }
  std::uint32_t Start(const std::u16string& name) const { return Get(Entry(Find(name)) + 116); }
};

// One way to damage the good image and the code that opening it must then give. The text in what
// names the case in a failure message.
struct DamageCase {
  const char* what;
  std::function<void(Image&)> damage;
  HRESULT code;
};

// Many cases rest on the fixture's sizes. Regular has 5000 bytes, so 10 sectors: ending the chain
// at its third sector makes it too short, while a size of 4096 needs only 8 and leaves sectors
// over. The DIFAT count case also raises the FAT count to 200, more than the header's 109 slots.
// Putting N into the third letter of Midi gives MiNi, which clashes with Mini.
const DamageCase kDamage[] = {
    {"empty file", [](Image& f) { f.bytes.clear(); }, STG_E_INVALIDHEADER},
    {"shorter than a header", [](Image& f) { f.bytes.resize(300); }, STG_E_INVALIDHEADER},
    {"not a compound file", [](Image& f) { f.bytes[0] = 'P'; }, STG_E_INVALIDHEADER},
    {"major version 5", [](Image& f) { f.Put16(26, 5); }, STG_E_INVALIDHEADER},
    {"4,096-byte sectors in version 3", [](Image& f) { f.Put16(30, 12); }, STG_E_INVALIDHEADER},
    {"mini sector shift 7", [](Image& f) { f.Put16(32, 7); }, STG_E_INVALIDHEADER},
    {"byte order", [](Image& f) { f.Put16(28, 0xFEFF); }, STG_E_INVALIDHEADER},
    {"cutoff 8,192", [](Image& f) { f.Put(56, 8192); }, STG_E_INVALIDHEADER},
    {"no FAT sector", [](Image& f) { f.Put(44, 0); }, STG_E_DOCFILECORRUPT},
    {"FAT count beyond the file", [](Image& f) { f.Put(44, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
    {"FAT sector out of range", [](Image& f) { f.Put(76, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
    {"FAT sector listed twice", [](Image& f) { f.Put(44, 2); f.Put(80, f.Get(76)); }, STG_E_DOCFILECORRUPT},
    {"DIFAT count beyond the file", [](Image& f) { f.Put(44, 200); f.Put(72, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
    {"directory out of range", [](Image& f) { f.Put(48, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
    {"directory chain loops", [](Image& f) { f.SetFat(f.Get(48), f.Get(48)); }, STG_E_DOCFILECORRUPT},
    {"cut after the header", [](Image& f) { f.bytes.resize(512); }, STG_E_DOCFILECORRUPT},
    {"cut in half", [](Image& f) { f.bytes.resize(f.bytes.size() / 2); }, STG_E_DOCFILECORRUPT},
    {"stream chain loops",
     [](Image& f) { auto c = f.Chain(f.Start(u"Regular")); f.SetFat(c[3], c[1]); }, STG_E_DOCFILECORRUPT},
    {"stream sector out of range",
     [](Image& f) { f.SetFat(f.Start(u"Regular"), 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
    {"stream chain ends early",
     [](Image& f) { f.SetFat(f.Chain(f.Start(u"Regular"))[2], kEnd); }, STG_E_DOCFILECORRUPT},
    {"stream chain runs on", [](Image& f) { f.Put(f.Entry(f.Find(u"Regular")) + 120, 4096); }, STG_E_DOCFILECORRUPT},
    {"stream starts in the directory",
     [](Image& f) { f.Put(f.Entry(f.Find(u"Regular")) + 116, f.Get(48)); }, STG_E_DOCFILECORRUPT},
    {"absurd stream size", [](Image& f) { f.Put(f.Entry(f.Find(u"Regular")) + 120, 0xFFFFFF00); },
     STG_E_DOCFILECORRUPT},
    {"absurd mini stream size", [](Image& f) { f.Put(f.Entry(0) + 120, 0xFFFFFFF0); }, STG_E_DOCFILECORRUPT},
    {"mini chain loops",
     [](Image& f) { std::uint32_t m = f.Start(u"Mini"); f.Put(f.MiniFatAt(m), m); }, STG_E_DOCFILECORRUPT},
    {"mini sector past the mini stream",
     [](Image& f) { f.Put(f.MiniFatAt(f.Start(u"Mini")), 5000); }, STG_E_DOCFILECORRUPT},
    {"mini FAT count wrong", [](Image& f) { f.Put(64, 7); }, STG_E_DOCFILECORRUPT},
    {"child id out of range", [](Image& f) { f.Put(f.Entry(0) + 76, 5000); }, STG_E_DOCFILECORRUPT},
    {"child is the root", [](Image& f) { f.Put(f.Entry(f.Find(u"Store")) + 76, 0); }, STG_E_DOCFILECORRUPT},
    {"storage is its own child",
     [](Image& f) { std::uint32_t s = f.Find(u"Store"); f.Put(f.Entry(s) + 76, s); }, STG_E_DOCFILECORRUPT},
    {"sibling cycle",
     [](Image& f) {
       std::uint32_t a = f.Find(u"Mini");
       std::uint32_t b = f.Find(u"Midi");
       // Mini now has Midi as its left sibling and Midi has Mini as its right one, so a walk
       // without a check for visited entries would go round forever.
       f.Put(f.Entry(a) + 68, b);
       f.Put(f.Entry(b) + 72, a);
     },
     STG_E_DOCFILECORRUPT},
    {"sibling is a free entry", [](Image& f) { f.Put(f.Entry(f.Find(u"Top")) + 72, 30); }, STG_E_DOCFILECORRUPT},
    {"name not terminated",
     [](Image& f) {
       std::size_t e = f.Entry(f.Find(u"Top"));
       // 32 units fill all 64 bytes of the name field, leaving no room for a terminating zero.
       for (int i = 0; i < 32; ++i) f.Put16(e + 2 * i, u'x');
       // 64 is the greatest length allowed, so the missing terminator is what has to be noticed,
       // not the length.
       f.Put16(e + 64, 64);
     },
     STG_E_DOCFILECORRUPT},
    {"odd name length", [](Image& f) { f.Put16(f.Entry(f.Find(u"Top")) + 64, 7); }, STG_E_DOCFILECORRUPT},
    {"name length beyond 64", [](Image& f) { f.Put16(f.Entry(f.Find(u"Top")) + 64, 66); }, STG_E_DOCFILECORRUPT},
    {"name with a slash", [](Image& f) { f.Put16(f.Entry(f.Find(u"Top")), u'/'); }, STG_E_DOCFILECORRUPT},
    {"unknown object type", [](Image& f) { f.bytes[f.Entry(f.Find(u"Top")) + 66] = 7; }, STG_E_DOCFILECORRUPT},
    {"first entry is no root", [](Image& f) { f.bytes[f.Entry(0) + 66] = 1; }, STG_E_DOCFILECORRUPT},
    {"names equal but for case", [](Image& f) { f.Put16(f.Entry(f.Find(u"Midi")) + 4, u'N'); }, STG_E_DOCFILECORRUPT},
};

// Damage to the DIFAT of a file with a stream of 17 MiB (two DIFAT sectors).
const DamageCase kDifatDamage[] = {
    {"DIFAT sector out of range", [](Image& f) { f.Put(68, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
    {"DIFAT chain loops", [](Image& f) { f.Put(Image::Sector(f.Get(68)) + 508, f.Get(68)); }, STG_E_DOCFILECORRUPT},
    {"DIFAT count short", [](Image& f) { f.Put(72, 1); }, STG_E_DOCFILECORRUPT},
    {"DIFAT count long", [](Image& f) { f.Put(72, 3); }, STG_E_DOCFILECORRUPT},
    {"DIFAT lists a FAT sector twice",
     [](Image& f) { f.Put(Image::Sector(f.Get(68)), f.Get(76)); }, STG_E_DOCFILECORRUPT},
};

class DamagedFile : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can count on a filled
  // image_.
  void SetUp() override {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(good_, kCreate, &root), S_OK);
    // The sizes choose where the data lives: streams under 4096 bytes go to the mini stream in
    // 64-byte pieces, 2 for Mini and 4 for Midi, while the 5000 bytes of Regular get sectors of
    // their own.
    ASSERT_EQ(PutStream(*root, "Store/Mini", Pattern(100, 1)), S_OK);
    ASSERT_EQ(PutStream(*root, "Store/Midi", Pattern(200, 2)), S_OK);
    ASSERT_EQ(PutStream(*root, "Store/Regular", Pattern(5000, 3)), S_OK);
    ASSERT_EQ(PutStream(*root, "Top", Pattern(3000, 4)), S_OK);
    // The reference is dropped before the file is read back, so image_ holds the closed file.
    root.reset();
    image_.bytes = ReadBytes(good_);
  }

  kyrtest::TempDir dir_;
  // Built from dir_, so it has to stay declared after it.
  std::filesystem::path good_ = dir_ / "good.kyr";
  Image image_;
};

}  // namespace

TEST_F(DamagedFile, EachDamageGivesAClearCode) {
  Tree tree;
  ASSERT_EQ(ReadTreeFile(good_, &tree), S_OK) << "the undamaged file opens";
  for (const auto& c : kDamage) {
    Image damaged = image_;
    c.damage(damaged);
    const auto path = dir_ / "damaged.kyr";
    WriteBytes(path, damaged.bytes);
    // Each open is followed by a reset, so a case that wrongly opens doesn't hold the file during
    // the next open or the final comparison.
    std::shared_ptr<Storage> root;
    HRESULT hr = StgOpenStorage(path, kRead, &root);
    EXPECT_EQ(Code(hr), Code(c.code)) << c.what << " (read-only)";
    root.reset();
    hr = StgOpenStorage(path, kRw, &root);
    EXPECT_EQ(Code(hr), Code(c.code)) << c.what << " (read-write)";
    root.reset();
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two whole binary files.
    EXPECT_TRUE(ReadBytes(path) == damaged.bytes) << c.what << ": a failed open changed the file";
  }
}

TEST_F(DamagedFile, DamagedDifatGivesAClearCode) {
  const auto big = dir_ / "big.kyr";
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(big, kCreate, &root), S_OK);
    // 17 MiB is 34,816 sectors and needs at least 272 FAT sectors. The header lists 109; the other
    // 163 or more go into DIFAT sectors of 127 each, the last 4 bytes at 508 being the link to the
    // next. That takes two.
    ASSERT_EQ(PutStream(*root, "Big", Pattern(17u << 20, 5)), S_OK);
  }
  Image image{ReadBytes(big)};
  // The cases that set the count to 1 and 3 are only wrong while the true count is 2.
  ASSERT_EQ(image.Get(72), 2u) << "two DIFAT sectors";
  for (const auto& c : kDifatDamage) {
    Image damaged = image;
    c.damage(damaged);
    WriteBytes(big, damaged.bytes);
    std::shared_ptr<Storage> root;
    EXPECT_EQ(Code(StgOpenStorage(big, kRead, &root)), Code(c.code)) << c.what;
  }
}

TEST_F(DamagedFile, RandomByteFlipsNeverCrash) {
  // Whatever opens is walked and read in full; whatever does not gives a code.
  std::mt19937 random(77);
  int opened = 0;
  for (int round = 0; round < 400; ++round) {
    Image damaged = image_;
    int flips = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < flips; ++i) {
      // Both bounds are inclusive, hence the size less one.
      std::size_t at = std::uniform_int_distribution<std::size_t>(0, damaged.bytes.size() - 1)(random);
      // Keeps the low byte of the draw, which may equal the byte already there.
      damaged.bytes[at] = static_cast<char>(random());
    }
    const auto path = dir_ / "flipped.kyr";
    WriteBytes(path, damaged.bytes);
    Tree tree;
    HRESULT hr = ReadTreeFile(path, &tree);
    if (hr == S_OK) ++opened;
    EXPECT_NE(hr, STG_E_FILEALREADYEXISTS) << round;
    // Declared inside the loop so that the file is closed before the next round overwrites it.
    std::shared_ptr<Storage> root;
    if (StgOpenStorage(path, kRw, &root) == S_OK) {
      // Writing into a damaged file that passed the checks must not crash either.
      PutStream(*root, "Store/New", Pattern(6000, 9));
      // Neither result is checked: with damaged content both calls may fail, and only surviving
      // them counts.
      root->DestroyElement("Top");
    }
  }
  // If no round opened, the reading and writing of damaged content would never have been tried.
  EXPECT_GT(opened, 0);
}

// Files of this engine read by independent tools (python3-olefile, gsf of
// libgsf-bin), and files written by libgsf read and changed by this engine.

#include "tree_snapshot.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace platform::storage;
using namespace storagetest;

namespace {

// Lists every element as "path<TAB>size<TAB>crc32" (storages end in '/'),
// after checking that every sibling tree is a red-black search tree in the
// format's order: shorter names first, then by upper-cased UTF-16 units.
constexpr const char* kOlefileDump = R"PY(
import sys, zlib, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
NOSTREAM = 0xFFFFFFFF
def key(name):
    units = name.encode('utf-16-le')
    units = [int.from_bytes(units[i:i + 2], 'little') for i in range(0, len(units), 2)]
    upper = lambda u: ord(chr(u).upper()) if u < 0xD800 and len(chr(u).upper()) == 1 else u
    return (len(units), [upper(u) for u in units])
def walk(sid, order):
    if sid == NOSTREAM:
        return 1
    e = ole.direntries[sid]
    left = walk(e.sid_left, order)
    order.append(e)
    right = walk(e.sid_right, order)
    if left != right:
        sys.exit('black heights differ below ' + e.name)
    if e.color == 0:
        for c in (e.sid_left, e.sid_right):
            if c != NOSTREAM and ole.direntries[c].color == 0:
                sys.exit('red child of red ' + e.name)
    return left + (1 if e.color == 1 else 0)
for e in ole.direntries:
    if e is None or e.entry_type not in (1, 5) or e.sid_child == NOSTREAM:
        continue
    if ole.direntries[e.sid_child].color != 1:
        sys.exit('red tree root below ' + e.name)
    order = []
    walk(e.sid_child, order)
    keys = [key(x.name) for x in order]
    if any(not a < b for a, b in zip(keys, keys[1:])):
        sys.exit('sibling tree out of order below ' + e.name)
for entry in ole.listdir(streams=True, storages=True):
    path = '/'.join(entry)
    if ole.get_type(entry) == olefile.STGTY_STORAGE:
        print(path + '/\t0\t00000000')
        continue
    data = ole.openstream(entry).read()
    if len(data) != ole.get_size(entry):
        sys.exit('size differs for ' + path)
    print('%s\t%d\t%08x' % (path, len(data), zlib.crc32(data) & 0xFFFFFFFF))
)PY";

// Gives the same value as Python's zlib.crc32, which the olefile script prints, so contents can be
// compared without passing them between processes. Empty input gives 0.
std::uint32_t Crc32(const std::string& bytes) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // One shift for each bit of the index, with the polynomial mixed in whenever a 1 drops out.
      // For n = 128 the bit reaches the bottom after seven shifts, so only the eighth mixes and
      // the table entry is 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Must match the script's print formats character for character: tabs, the size in decimal and
// eight lower-case hex digits. A storage such as "Top/" gives size 0 and CRC 00000000.
std::set<std::string> DumpLines(const Tree& tree) {
  std::set<std::string> lines;
  for (const auto& [path, bytes] : tree) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", path.back() == '/' ? 0u : Crc32(bytes));
    lines.insert(path + "\t" + std::to_string(bytes.size()) + "\t" + crc);
  }
  return lines;
}

// A set, because the tool lists elements in its own order. Repeated lines collapse into one.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// The script leaves through sys.exit with a message when a tree or a size is wrong, so the exit
// code covers the structure and the lines cover names, sizes and contents. A failed ASSERT ends
// only this function, not the test that called it.
void ExpectOlefileReads(const std::filesystem::path& file, const Tree& expected) {
  auto result = kyrtest::RunPython(kOlefileDump, {file.string()});
  ASSERT_EQ(result.exit_code, 0) << result.output.substr(0, 2000);
  EXPECT_EQ(Lines(result.output), DumpLines(expected));
}

// "gsf list" prints one line per element: kind, size and path.
void ExpectGsfLists(const std::filesystem::path& file, const Tree& expected) {
  auto result = kyrtest::RunProcess({"gsf", "list", file.string()});
  ASSERT_EQ(result.exit_code, 0) << result.output.substr(0, 2000);
  std::set<std::string> listed;
  std::istringstream in(result.output);
  std::string line;
  std::getline(in, line);  // the file name
  while (std::getline(in, line)) {
    char kind = 0;
    unsigned long long size = 0;
    char path[256] = {};
    // The path may contain spaces, so it is read up to the end of the line, at most 255 characters
    // plus the terminator. Lines without all three fields are skipped.
    if (std::sscanf(line.c_str(), " %c %llu %255[^\n]", &kind, &size, path) != 3) continue;
    // The root has no entry in the model.
    if (std::string(path) == "*root*") continue;
    // A storage gets the trailing slash that the model's keys carry. This list has no checksums,
    // which is why ExpectGsfCats compares contents separately.
    listed.insert(std::string(path) + (kind == 'd' ? "/" : "") + " " + std::to_string(size));
  }
  std::set<std::string> wanted;
  for (const auto& [path, bytes] : expected) wanted.insert(path + " " + std::to_string(bytes.size()));
  EXPECT_EQ(listed, wanted);
}

// Compares the full bytes of the named streams only, one process for each. A path missing from
// expected makes at() throw.
void ExpectGsfCats(const std::filesystem::path& file, const Tree& expected, const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    auto result = kyrtest::RunProcess({"gsf", "cat", file.string(), path});
    ASSERT_EQ(result.exit_code, 0) << path;
    EXPECT_TRUE(result.output == expected.at(path)) << path << ": " << result.output.size() << " bytes";
  }
}

// A model of the file next to the file itself.
struct Builder {
  Storage& root;
  // Keys are full paths from the root, and a storage's key ends in a slash and has empty content.
  Tree model;

  void Put(const std::string& path, std::size_t size, std::uint32_t seed) {
    model[path] = Pattern(size, seed);
    // Enters each storage on the way: "Project/Node0/Small" adds "Project/" and "Project/Node0/".
    // PutStream creates the same storages in the file.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      model[path.substr(0, slash + 1)] = "";
    ASSERT_EQ(PutStream(root, path, model[path]), S_OK) << path;
  }
  // The prefix has to be the path of parent, either empty for the root or ending in a slash, since
  // the file is changed through parent and the model through the path. The same holds for Rename
  // and Resize.
  void Remove(Storage& parent, const std::string& prefix, const std::string& name) {
    ASSERT_EQ(parent.DestroyElement(name), S_OK) << name;
    std::string path = prefix + name;
    for (auto it = model.begin(); it != model.end();) {
      // The slash added for the prefix test takes a storage's own key and all below it, but keeps
      // a neighbour whose name merely starts the same: removing Node1 would leave Node10 alone.
      bool below = it->first == path || it->first.rfind(path + "/", 0) == 0;
      it = below ? model.erase(it) : std::next(it);
    }
  }
  void Rename(Storage& parent, const std::string& prefix, const std::string& from, const std::string& to) {
    ASSERT_EQ(parent.RenameElement(from, to), S_OK) << from;
    // Keys of a map can't be changed in place, so the model is rebuilt. Renaming Node0 to First
    // under "Project/" turns "Project/Node0/Small" into "Project/First/Small".
    Tree renamed;
    for (auto& [path, bytes] : model) {
      std::string old = prefix + from;
      bool below = path == old || path.rfind(old + "/", 0) == 0;
      renamed[below ? prefix + to + path.substr(old.size()) : path] = bytes;
    }
    model = std::move(renamed);
  }
  void Resize(Storage& parent, const std::string& prefix, const std::string& name, std::size_t size) {
    std::shared_ptr<Stream> stream;
    ASSERT_EQ(parent.OpenStream(name, kRw, &stream), S_OK) << name;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    // Growth is filled with zeros in the model, so the file is expected to read as zeros there
    // too.
    model[prefix + name].resize(size, '\0');
  }
};

}  // namespace

TEST(Interop, LargeChangedFileReadsInOlefileAndGsf) {
  KYR_REQUIRE_PYTHON("olefile");
  KYR_REQUIRE_TOOL("gsf");
  kyrtest::TempDir dir;
  const auto file = dir / "interop.kyr";
  Tree expected;
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(file, kCreate, &root), S_OK);
    Builder b{*root, {}};
    // 8,400,953 bytes take 16,409 sectors. The 109 FAT sectors listed in the header map only
    // 13,952, so the file needs a DIFAT sector, and it still does after the later cut to 8 MiB and
    // 999 bytes.
    b.Put("Big", (8u << 20) + 12345, 1);
    for (int depth = 0; depth < 6; ++depth) {
      std::string path = "Project";
      for (int d = 0; d <= depth; ++d) path += "/Node" + std::to_string(d);
      // Each level holds one stream on either side of the 4096-byte cutoff, so both the mini
      // stream and regular sectors are used at every depth.
      b.Put(path + "/Small", 100 + depth, 10 + depth);
      b.Put(path + "/Large", 10000 + depth, 20 + depth);
    }
    b.Put("Project/Other/Curve", 4096, 30);
    b.Put("Project/\xC3\xA9l\xC3\xA9ment", 50, 31);  // élément
    std::shared_ptr<Storage> many;
    ASSERT_EQ(root->CreateStorage("Many", kRw, &many), S_OK);
    for (int i = 0; i < 10000; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "s%05d", i);
      // Written through the handle on Many, not from the root, so the model is filled by hand here
      // instead of by Put. Sizes run from 0 to 299, which includes empty streams.
      b.model[std::string("Many/") + name] = Pattern(static_cast<std::size_t>(i % 300), i);
      ASSERT_EQ(PutStream(*many, name, b.model[std::string("Many/") + name]), S_OK);
    }
    b.model["Many/"] = "";
    // Committed first, so that the removals, renames and resizes below work on a file that already
    // has a full state.
    ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);

    // Takes 1,429 of the 10,000 siblings out of the tree, whose balance the script checks later.
    // Neither 1 nor 9999 is a multiple of 7, so s00001 can still be renamed and s09999 read at the
    // end.
    for (int i = 0; i < 10000; i += 7) {
      char name[16];
      std::snprintf(name, sizeof name, "s%05d", i);
      b.Remove(*many, "Many/", name);
    }
    // The new name is one letter longer, and shorter names sort first, so the entry must move
    // behind all the others in its tree.
    b.Rename(*many, "Many/", "s00001", "Renamed");
    std::shared_ptr<Storage> project;
    ASSERT_EQ(root->OpenStorage("Project", kRw, &project), S_OK);
    b.Remove(*project, "Project/", "Other");
    std::shared_ptr<Storage> node0;
    ASSERT_EQ(project->OpenStorage("Node0", kRw, &node0), S_OK);
    b.Resize(*node0, "Project/Node0/", "Small", 5000);  // into regular sectors
    b.Resize(*node0, "Project/Node0/", "Large", 300);   // into the mini stream
    // The handle is let go so that the storage isn't open here while it is renamed.
    node0.reset();
    // The other nodes are all nested in Node0, so this changes every path below it in the model
    // while the file renames a single storage.
    b.Rename(*project, "Project/", "Node0", "First");
    b.Resize(*root, "", "Big", (8u << 20) + 999);
    ASSERT_EQ(root->Commit(STGC_CONSOLIDATE), S_OK);
    // Copied out before the block ends; its end also closes the file for the tools.
    expected = b.model;
  }
  std::ifstream header(file, std::ios::binary);
  unsigned char counts[76] = {};
  header.read(reinterpret_cast<char*>(counts), sizeof counts);
  // Byte 72 is the low byte of the DIFAT sector count. Without this check a smaller file could
  // pass without trying that part of the format.
  ASSERT_GE(counts[72], 1) << "the file needs a DIFAT sector";
  Tree ours;
  // The engine's own reading comes first, so a later failure points to a difference between the
  // engine and the tool, not to lost content.
  ASSERT_EQ(ReadTreeFile(file, &ours), S_OK);
  ASSERT_TRUE(SameTree(ours, expected));
  ExpectOlefileReads(file, expected);
  ExpectGsfLists(file, expected);
  ExpectGsfCats(file, expected,
                {"Big", "Project/First/Small", "Project/First/Large", "Project/First/Node1/Node2/Large", "Many/Renamed",
                 "Many/s09999"});
}

#ifdef KYR_GSF_WRITER

namespace {

// Has to agree with what the writer program puts into the file, name by name and byte by byte. In
// v3, Huge has 9 MiB or 18,432 sectors, past the 13,952 that the header's FAT list can map. Edge
// and Cutoff lie one byte apart on the two sides of the mini-stream limit.
Tree GsfFixtureTree(bool v4) {
  Tree tree{{"Empty", ""},
            {"Small", Pattern(100, 1)},
            {"Edge", Pattern(4095, 2)},
            {"Cutoff", Pattern(4096, 3)},
            {"Large", Pattern(70000, 4)},
            {"Top/", ""},
            {"Top/Mid/", ""},
            {"Top/Mid/Leaf", Pattern(3000, 5)},
            {"Top/Mid/Deep/", ""},
            {"Top/Mid/Deep/Bottom", Pattern(10, 6)},
            {"Top/Huge", Pattern(v4 ? 1u << 20 : 9u << 20, 7)},
            {"Top/Many/", ""}};
  for (unsigned i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%03u", i);
    tree[std::string("Top/Many/") + name] = Pattern(i, i);
  }
  return tree;
}

// The file libgsf wrote, read by this engine and changed in place.
class GsfFixture : public ::testing::TestWithParam<const char*> {
 protected:
  // Called by each test rather than from SetUp, so a test can check for its tool before any file
  // is written. An ASSERT in here only leaves this method, hence the ASSERT_NO_FATAL_FAILURE
  // around the calls.
  void WriteAndChange() {
    std::vector<std::string> argv{KYR_GSF_WRITER, file_.string()};
    // The parameter is a char pointer; making it a string compares the text and not the addresses.
    const bool v4 = std::string(GetParam()) == "v4";
    if (v4) argv.push_back("v4");
    auto written = kyrtest::RunProcess(argv);
    ASSERT_EQ(written.exit_code, 0) << written.output;

    expected_ = GsfFixtureTree(v4);
    Tree tree;
    ASSERT_EQ(ReadTreeFile(file_, &tree), S_OK);
    // Checks the untouched file first, so a later mismatch comes from the changes and not from
    // reading the file.
    ASSERT_TRUE(SameTree(tree, expected_));
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(file_, kRw, &root), S_OK);
    Builder b{*root, expected_};
    // The changes cross the mini-stream limit both ways: Leaf grows from 3000 to 7000 bytes and
    // Cutoff shrinks from 4096 to 10.
    b.Put("Top/Mid/Leaf", 7000, 40);
    b.Put("Added/Inside", 123, 41);
    b.Remove(*root, "", "Large");
    b.Resize(*root, "", "Cutoff", 10);
    b.Rename(*root, "", "Small", "Tiny");
    // The root is released on return, so the tests read a closed file.
    expected_ = b.model;
  }

  kyrtest::TempDir dir_;
  const std::filesystem::path file_ = dir_ / "gsf.kyr";
  Tree expected_;
};

}  // namespace

TEST_P(GsfFixture, OpensWithTheSameContentAndChangesInPlace) {
  ASSERT_NO_FATAL_FAILURE(WriteAndChange());
  Tree tree;
  ASSERT_EQ(ReadTreeFile(file_, &tree), S_OK);
  EXPECT_TRUE(SameTree(tree, expected_));
}

TEST_P(GsfFixture, TheChangedFileReadsInOlefile) {
  KYR_REQUIRE_PYTHON("olefile");
  ASSERT_NO_FATAL_FAILURE(WriteAndChange());
  ExpectOlefileReads(file_, expected_);
}

TEST_P(GsfFixture, TheChangedFileReadsInGsf) {
  KYR_REQUIRE_TOOL("gsf");
  ASSERT_NO_FATAL_FAILURE(WriteAndChange());
  ExpectGsfLists(file_, expected_);
  ExpectGsfCats(file_, expected_, {"Top/Mid/Leaf", "Added/Inside", "Cutoff", "Tiny", "Top/Huge"});
}

// Runs each of the three tests above once for each version.
INSTANTIATE_TEST_SUITE_P(Versions, GsfFixture, ::testing::Values("v3", "v4"));

#else

// Without libgsf's development files at configure time the fixture writer
// is not built; the check says so instead of vanishing.
TEST(GsfFixture, OpensWithTheSameContentAndChangesInPlace) {
  bool required = false;
  const std::string reason =
      kyrtest::MissingPackage("libgsf-1 was not found when the build was configured", "libgsf-1-dev", &required);
  // GTEST_FAIL returns from the test, so the skip is reached only when the package isn't required.
  if (required) GTEST_FAIL() << reason;
  GTEST_SKIP() << reason;
}

#endif

// Storages and their elements: create, open, enumerate, destroy, rename,
// names compared without case, and what survives closing and reopening.

#include "tree_snapshot.h"

#include "platform/text.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform::storage;
using namespace storagetest;

namespace {

// EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns void. A
// failed create is recorded, and the caller still goes on with whatever root holds.
std::shared_ptr<Storage> CreateFile(const std::filesystem::path& path) {
  std::shared_ptr<Storage> root;
  EXPECT_EQ(StgCreateDocfile(path, kCreate, &root), S_OK);
  return root;
}

// Collects the names in the order the enumerator gives them, without sorting, so callers that
// compare the result also check that order. One more Next after the end must still answer S_FALSE.
std::vector<std::string> Names(Storage& storage) {
  std::unique_ptr<EnumStatStg> elements;
  EXPECT_EQ(storage.EnumElements(&elements), S_OK);
  std::vector<std::string> names;
  StatStg stat;
  while (elements->Next(&stat) == S_OK) names.push_back(platform::Utf16ToUtf8(stat.name));
  EXPECT_EQ(elements->Next(&stat), S_FALSE);
  return names;
}

}  // namespace

TEST(StorageTree, EmptyFileReopensEmpty) {
  kyrtest::TempDir dir;
  // Dropping the returned handle at once closes the file; the exclusive open below would otherwise
  // be a sharing violation.
  CreateFile(dir / "empty.kyr").reset();
  std::shared_ptr<Storage> root;
  ASSERT_EQ(StgOpenStorage(dir / "empty.kyr", kRw, &root), S_OK);
  EXPECT_TRUE(Names(*root).empty());
  StatStg stat;
  ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(stat.type, STGTY_STORAGE);
}

TEST(StorageTree, NestedTreeSurvivesCloseWithoutCommit) {
  kyrtest::TempDir dir;
  Tree written;
  {
    auto root = CreateFile(dir / "nested.kyr");
    std::string path;
    for (int depth = 0; depth < 12; ++depth) {
      path += "level" + std::to_string(depth) + "/";
      written[path] = "";
      for (int i = 0; i < 3; ++i) {
        std::string stream = path + "s" + std::to_string(i);
        // Sizes run from 0 bytes at level0/s0 to 11 * 700 + 2 * 31 = 7762 at the deepest s2. The
        // seed depth * 10 + i differs for each stream, so streams that got swapped would show.
        written[stream] = Pattern(static_cast<std::size_t>(depth * 700 + i * 31), depth * 10 + i);
        // No storage is created explicitly here: PutStream makes the levels on the path, and the
        // entries ending in a slash expect them.
        ASSERT_EQ(PutStream(*root, stream, written[stream]), S_OK) << stream;
      }
    }
    Tree live;
    ASSERT_EQ(ReadTree(*root, &live), S_OK);
    EXPECT_TRUE(SameTree(live, written)) << "changes are visible before any commit";
  }
  Tree reopened;
  // The block above has released root without calling Commit, so what is read here was saved by
  // closing alone.
  ASSERT_EQ(ReadTreeFile(dir / "nested.kyr", &reopened), S_OK);
  EXPECT_TRUE(SameTree(reopened, written));
}

TEST(StorageTree, CreateOpenAndKinds) {
  kyrtest::TempDir dir;
  auto root = CreateFile(dir / "kinds.kyr");
  std::shared_ptr<Storage> storage;
  std::shared_ptr<Stream> stream;
  ASSERT_EQ(root->CreateStorage("Node", kRw, &storage), S_OK);
  ASSERT_EQ(root->CreateStream("Data", kRw, &stream), S_OK);
  // Both handles go before the checks, since an element that is still open answers
  // STG_E_ACCESSDENIED, which could hide the codes expected below.
  storage.reset();
  stream.reset();

  EXPECT_EQ(root->OpenStream("Node", kRw, &stream), STG_E_FILENOTFOUND) << "a storage is no stream";
  EXPECT_EQ(root->OpenStorage("Data", kRw, &storage), STG_E_FILENOTFOUND) << "a stream is no storage";
  EXPECT_EQ(root->OpenStream("Missing", kRw, &stream), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->CreateStream("Data", kRw, &stream), STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(root->CreateStorage("Node", kRw, &storage), STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(root->OpenStream("Data", STGM_READWRITE, &stream), STG_E_INVALIDFLAG) << "children are share-exclusive";
  EXPECT_EQ(root->OpenStream("Data", kRw, nullptr), STG_E_INVALIDPOINTER);
  // The refused calls left nothing behind. Data is listed before Node although Node was created
  // first.
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"Data", "Node"}));
}

TEST(StorageTree, CreateWithCreateFlagReplacesElementOfEitherKind) {
  kyrtest::TempDir dir;
  auto root = CreateFile(dir / "replace.kyr");
  ASSERT_EQ(PutStream(*root, "Node/inner", Pattern(5000, 1)), S_OK);
  ASSERT_EQ(PutStream(*root, "Value", "old"), S_OK);

  std::shared_ptr<Stream> stream;
  // NODE finds the existing Node because names compare without case, and the replacement takes the
  // new spelling.
  ASSERT_EQ(root->CreateStream("NODE", kCreate, &stream), S_OK) << "replaces the storage and its subtree";
  stream.reset();
  std::shared_ptr<Storage> storage;
  ASSERT_EQ(root->CreateStorage("value", kCreate, &storage), S_OK);
  storage.reset();

  Tree tree;
  ASSERT_EQ(ReadTree(*root, &tree), S_OK);
  // A key ending in a slash is a storage, a bare one a stream, so this shows that both elements
  // changed kind. Node/inner went with its storage.
  EXPECT_EQ(tree, (Tree{{"NODE", ""}, {"value/", ""}}));
}

TEST(StorageTree, NamesAreComparedWithoutCase) {
  struct CaseName { const char* created; const char* other; };
  // The pairs reach beyond ASCII. Final sigma ς and Σ match when both are put in upper case, but
  // lower-casing Σ would give σ, which differs from ς. The upper case of ÿ, U+00FF, is U+0178,
  // outside Latin-1.
  const CaseName kCases[] = {
      {"Stream", "STREAM"}, {"abc", "aBC"}, {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},  // été, ÉTÉ
      {"\xCE\xB1\xCF\x82", "\xCE\x91\xCE\xA3"},                                          // ας, ΑΣ
      {"\xD0\xB6\xD1\x91", "\xD0\x96\xD0\x81"},                                          // жё, ЖЁ
      {"\xC3\xBF", "\xC5\xB8"},                                                          // ÿ, Ÿ
  };
  kyrtest::TempDir dir;
  auto root = CreateFile(dir / "case.kyr");
  for (const auto& c : kCases) {
    // Each stream holds its own first spelling, so reading those bytes back through the other
    // spelling proves that both names reach one element.
    ASSERT_EQ(PutStream(*root, c.created, c.created), S_OK) << c.created;
    std::shared_ptr<Stream> stream;
    EXPECT_EQ(root->CreateStream(c.other, kRw, &stream), STG_E_FILEALREADYEXISTS) << c.other;
    std::string bytes;
    EXPECT_EQ(GetStream(*root, c.other, &bytes), S_OK) << c.other;
    EXPECT_EQ(bytes, c.created);
    // The new name matches an existing element, namely the one being renamed, and that must not
    // count as a clash: abc may become aBC.
    EXPECT_EQ(root->RenameElement(c.created, c.other), S_OK) << "a case change of its own name";
  }
  std::shared_ptr<Stream> stream;
  EXPECT_EQ(root->CreateStream("\xC3\x9F", kRw, &stream), S_OK) << "ß has no one-unit upper case";
  stream.reset();
  // SS is accepted next to ß, so the comparison does not expand ß into two letters.
  EXPECT_EQ(root->CreateStream("SS", kRw, &stream), S_OK);
}

TEST(StorageTree, InvalidNamesAreRefused) {
  // 32 units is one too many. The name with an embedded NUL needs its explicit length of 3, as the
  // string would otherwise end after the a.
  const std::u16string kNames[] = {
      u"", u"a/b", u"a\\b", u"a:b", u"a!b", std::u16string(32, u'x'), std::u16string(u"a\0b", 3),
  };
  kyrtest::TempDir dir;
  auto root = CreateFile(dir / "names.kyr");
  for (const auto& name : kNames) {
    std::shared_ptr<Stream> stream;
    std::shared_ptr<Storage> storage;
    EXPECT_EQ(root->CreateStream(name, kRw, &stream), STG_E_INVALIDNAME) << platform::Utf16ToUtf8(name);
    EXPECT_EQ(root->CreateStorage(name, kRw, &storage), STG_E_INVALIDNAME) << platform::Utf16ToUtf8(name);
    EXPECT_EQ(root->OpenStream(name, kRw, &stream), STG_E_INVALIDNAME) << platform::Utf16ToUtf8(name);
    // There is no element x at this point, so getting STG_E_INVALIDNAME rather than
    // STG_E_FILENOTFOUND shows that the new name is checked before the old one is looked up.
    EXPECT_EQ(root->RenameElement(u"x", name), STG_E_INVALIDNAME) << platform::Utf16ToUtf8(name);
  }
  std::shared_ptr<Stream> stream;
  EXPECT_EQ(root->CreateStream(std::u16string(31, u'x'), kRw, &stream), S_OK) << "31 units is the longest name";
  EXPECT_EQ(root->CreateStream(std::string_view("\xFF"), kRw, &stream), STG_E_INVALIDNAME) << "bad UTF-8";
  EXPECT_EQ(root->CreateStream(u"\x05SummaryInformation", kRw, &stream), S_OK) << "control characters are fine";
}

TEST(StorageTree, DestroyRemovesSubtreeAndFreesItsSpace) {
  kyrtest::TempDir dir;
  const auto path = dir / "destroy.kyr";
  auto root = CreateFile(path);
  for (int i = 0; i < 20; ++i) {
    // The large streams come to 20 * 40000 + 190 = 800190 bytes, the small ones below to 2190, all
    // of them under Big so that one destroy frees everything but Keep.
    ASSERT_EQ(PutStream(*root, "Big/s" + std::to_string(i), Pattern(40000 + i, i)), S_OK);
    ASSERT_EQ(PutStream(*root, "Big/Small/m" + std::to_string(i), Pattern(100 + i, i)), S_OK);
  }
  ASSERT_EQ(PutStream(*root, "Keep", Pattern(9000, 99)), S_OK);
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);

  // The lower-case name finds Big. The second call then fails because the element is gone, not
  // because of its spelling.
  EXPECT_EQ(root->DestroyElement("big"), S_OK);
  EXPECT_EQ(root->DestroyElement("Big"), STG_E_FILENOTFOUND);
  ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
  std::uintmax_t afterDestroy = std::filesystem::file_size(path);
  // Once the destroy is committed its sectors take new data instead of the file growing.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(PutStream(*root, "New" + std::to_string(i), Pattern(50000, i)), S_OK);
  ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
  // The ten new streams need 500000 bytes and the destroy freed over 800000, so the file has no
  // reason to grow.
  EXPECT_LE(std::filesystem::file_size(path), afterDestroy);

  // Consolidation moves what is left down and gives the rest back.
  for (int i = 1; i < 10; ++i) ASSERT_EQ(root->DestroyElement("New" + std::to_string(i)), S_OK);
  ASSERT_EQ(root->Commit(STGC_CONSOLIDATE), S_OK);
  // Keep and New0 hold 59000 bytes together; the bound leaves the rest for the file's own
  // structures.
  EXPECT_LT(std::filesystem::file_size(path), 100000u);
  root.reset();

  Tree tree;
  ASSERT_EQ(ReadTreeFile(path, &tree), S_OK);
  // Comparing whole contents, not just names, shows that the streams came through consolidation
  // intact.
  EXPECT_TRUE(SameTree(tree, Tree{{"Keep", Pattern(9000, 99)}, {"New0", Pattern(50000, 0)}}));
}

TEST(StorageTree, RenameElement) {
  kyrtest::TempDir dir;
  auto root = CreateFile(dir / "rename.kyr");
  ASSERT_EQ(PutStream(*root, "A/inner", "data"), S_OK);
  ASSERT_EQ(PutStream(*root, "B", "b"), S_OK);

  // The lower-case b clashes with the existing B.
  EXPECT_EQ(root->RenameElement("A", "b"), STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(root->RenameElement("Missing", "C"), STG_E_FILENOTFOUND);
  EXPECT_EQ(root->RenameElement("A", "Renamed"), S_OK);
  std::shared_ptr<Stream> open;
  ASSERT_EQ(root->OpenStream("B", kRw, &open), S_OK);
  EXPECT_EQ(root->RenameElement("B", "C"), STG_E_ACCESSDENIED) << "an open element keeps its name";
  open.reset();

  Tree tree;
  ASSERT_EQ(ReadTree(*root, &tree), S_OK);
  // The rename took the subtree along, so A/inner is now Renamed/inner, and the refused renames
  // changed nothing.
  EXPECT_EQ(tree, (Tree{{"B", "b"}, {"Renamed/", ""}, {"Renamed/inner", "data"}}));
}

TEST(StorageTree, OneHandlePerElementAndDestroyRevertsHandles) {
  kyrtest::TempDir dir;
  auto root = CreateFile(dir / "handles.kyr");
  std::shared_ptr<Storage> node;
  std::shared_ptr<Stream> stream;
  ASSERT_EQ(root->CreateStorage("Node", kRw, &node), S_OK);
  ASSERT_EQ(node->CreateStream("S", kRw, &stream), S_OK);

  std::shared_ptr<Storage> second;
  std::shared_ptr<Stream> secondStream;
  EXPECT_EQ(root->OpenStorage("Node", kRw, &second), STG_E_ACCESSDENIED);
  EXPECT_EQ(node->OpenStream("S", kRw, &secondStream), STG_E_ACCESSDENIED);
  // kCreate, which replaces a closed element, does not override the open handle.
  EXPECT_EQ(node->CreateStream("S", kCreate, &secondStream), STG_E_ACCESSDENIED) << "an open element is not replaced";

  // Unlike a rename or a replacing create, a destroy is not refused while handles are open. It
  // cuts them off instead, both node itself and the stream one level below it.
  ASSERT_EQ(root->DestroyElement("Node"), S_OK);
  std::uint32_t written = 0;
  EXPECT_EQ(stream->Write("x", 1, &written), STG_E_REVERTED);
  EXPECT_EQ(node->CreateStream("T", kRw, &secondStream), STG_E_REVERTED);
  EXPECT_TRUE(Names(*root).empty());

  root.reset();
  EXPECT_EQ(stream->SetSize(3), STG_E_REVERTED) << "releasing the root closes the file";
}

TEST(StorageTree, ReadOnlyOpenRefusesChanges) {
  kyrtest::TempDir dir;
  const auto path = dir / "readonly.kyr";
  {
    auto root = CreateFile(path);
    ASSERT_EQ(PutStream(*root, "S", "bytes"), S_OK);
  }
  std::shared_ptr<Storage> root;
  ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, &root), S_OK);
  std::shared_ptr<Stream> stream;
  std::shared_ptr<Storage> storage;
  EXPECT_EQ(root->CreateStream("T", kRw, &stream), STG_E_ACCESSDENIED);
  // The mode is refused at the open already, before any write is tried; the same stream opens with
  // kRead below.
  EXPECT_EQ(root->OpenStream("S", kRw, &stream), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->DestroyElement("S"), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->RenameElement("S", "T"), STG_E_ACCESSDENIED);
  ASSERT_EQ(root->OpenStream("S", kRead, &stream), S_OK);
  std::uint32_t written = 0;
  EXPECT_EQ(stream->Write("x", 1, &written), STG_E_ACCESSDENIED);
  EXPECT_EQ(stream->SetSize(0), STG_E_ACCESSDENIED);
  std::string bytes;
  // GetStream opens S itself, and an element allows one handle at a time, so this one must go
  // first.
  stream.reset();
  EXPECT_EQ(GetStream(*root, "S", &bytes), S_OK);
  EXPECT_EQ(bytes, "bytes");
}

TEST(StorageTree, ManyStreamsInOneStorage) {
  kyrtest::TempDir dir;
  const auto path = dir / "many.kyr";
  Tree written;
  {
    auto root = CreateFile(path);
    for (int i = 0; i < 3000; ++i) {
      // 3001 is prime and does not divide 7919, so the 3000 names are all different but come in
      // scattered order: 0, 1917, 833 and so on.
      std::string name = "Stream" + std::to_string(i * 7919 % 3001);
      // Lengths cycle from 0 to 96 bytes, so some of the streams are empty.
      written[name] = Pattern(static_cast<std::size_t>(i % 97), i);
      ASSERT_EQ(PutStream(*root, name, written[name]), S_OK);
    }
    ASSERT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    // The same formula finds the names again. Every third stream goes, leaving 2000, and these
    // removals come after the commit, so closing the file has to save them.
    for (int i = 0; i < 3000; i += 3) {
      std::string name = "Stream" + std::to_string(i * 7919 % 3001);
      ASSERT_EQ(root->DestroyElement(name), S_OK);
      written.erase(name);
    }
  }
  Tree tree;
  ASSERT_EQ(ReadTreeFile(path, &tree), S_OK);
  EXPECT_TRUE(SameTree(tree, written));
}

TEST(StorageTree, FileErrors) {
  kyrtest::TempDir dir;
  std::shared_ptr<Storage> root;
  EXPECT_EQ(StgOpenStorage(dir / "missing.kyr", kRw, &root), STG_E_FILENOTFOUND);
  // A missing folder on the way gives a different code from a missing file in a folder that
  // exists.
  EXPECT_EQ(StgOpenStorage(dir / "no" / "such.kyr", kRw, &root), STG_E_PATHNOTFOUND);
  EXPECT_EQ(StgCreateDocfile(dir / "no" / "such.kyr", kCreate, &root), STG_E_PATHNOTFOUND);
  EXPECT_EQ(StgOpenStorage(dir.path(), kRw, &root), STG_E_ACCESSDENIED) << "a folder";
  // x.kyr does not exist, yet the answer is not STG_E_FILENOTFOUND: the flags are checked before
  // the file is looked for.
  EXPECT_EQ(StgOpenStorage(dir / "x.kyr", STGM_READWRITE, &root), STG_E_INVALIDFLAG) << "read-write is exclusive";
  EXPECT_EQ(StgOpenStorage(dir / "x.kyr", kRw | STGM_TRANSACTED, &root), STG_E_INVALIDFLAG);

  const auto path = dir / "exists.kyr";
  ASSERT_EQ(StgCreateDocfile(path, kCreate, &root), S_OK);
  ASSERT_EQ(PutStream(*root, "S", "kept"), S_OK);
  root.reset();
  EXPECT_EQ(StgCreateDocfile(path, kRw, &root), STG_E_FILEALREADYEXISTS) << "without STGM_CREATE";
  Tree tree;
  ASSERT_EQ(ReadTreeFile(path, &tree), S_OK);
  EXPECT_EQ(tree.size(), 1u) << "the refused create left the file alone";
  ASSERT_EQ(StgCreateDocfile(path, kCreate, &root), S_OK) << "STGM_CREATE replaces it";
  root.reset();
  ASSERT_EQ(ReadTreeFile(path, &tree), S_OK);
  // tree still held S from the read before, so this also relies on ReadTreeFile replacing old
  // contents rather than adding to them.
  EXPECT_TRUE(tree.empty());

  // The superuser is not bound by permission bits, so the open would succeed and the check would
  // fail there.
  if (::geteuid() != 0) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(StgOpenStorage(path, kRw, &root), STG_E_ACCESSDENIED);
  }
}

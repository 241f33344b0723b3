// The project container over the compound-file engine: tree operations,
// whole-stream reads and writes under the zip rule, the lock, sharing and
// the log lines of failing steps.

#include "KYR2VIEWStgDataFile.h"
#include "Lzari.h"
#include "ZWDebugger.h"

#include "ProcessFixtures.h"

#include <platform/storage/storage.h>
#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform::storage;

using projecttest::ProcessLogFolder;

// The marks below cut this text by length, so what was logged earlier has to remain the beginning
// of what is read later.
std::string LogText() {
  std::string all;
  for (const auto& entry : fs::directory_iterator(ProcessLogFolder())) all += kyrtest::ReadText(entry.path());
  return all;
}

// What the log gained since the mark was made.
class LogMark {
 public:
  LogMark() : start_(LogText().size()) {}
  std::string Since() const { return LogText().substr(start_); }
  // The two leading spaces and the trailing space with the line end tie the match to a whole
  // message: a line that goes on after the given text does not count.
  bool Has(const std::string& line) const { return Since().find("  " + line + " \r\n") != std::string::npos; }

 private:
  std::size_t start_;
};

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// No terminating zero is added, so the size is exactly that of the text.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The code is copied while the coder still exists, and a null result becomes an empty vector.
std::vector<std::uint8_t> Compressed(const std::string& text) {
  datamng::LZARI coder;
  std::size_t length = 0;
  const std::uint8_t* out = coder.Compress(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &length);
  return out ? std::vector<std::uint8_t>(out, out + length) : std::vector<std::uint8_t>{};
}

// The stored bytes of a stream, read with the engine itself.
std::string RawStream(const fs::path& file, const std::vector<std::string>& path) {
  // Failures come back as texts in angle brackets, which the tests compare like content. The path
  // needs at least one name: {"NC", "Write"} opens the storage NC and then its stream Write.
  // Writers are denied, so the tests close their container first or pass a copy of the file.
  std::shared_ptr<Storage> root;
  if (Failed(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_WRITE, &root))) return "<no file>";
  std::vector<std::shared_ptr<Storage>> open{root};  // the root must outlive its children
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    std::shared_ptr<Storage> child;
    if (Failed(open.back()->OpenStorage(path[i], STGM_READ | STGM_SHARE_EXCLUSIVE, &child))) return "<no storage>";
    open.push_back(child);
  }
  std::shared_ptr<Stream> stream;
  if (Failed(open.back()->OpenStream(path.back(), STGM_READ | STGM_SHARE_EXCLUSIVE, &stream))) return "<no stream>";
  // At most 65536 bytes are read; a longer stream comes back cut to that length, which the
  // deferred-delete test counts on.
  std::string bytes(1 << 16, '\0');
  std::uint32_t got = 0;
  stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &got);
  bytes.resize(got);
  return bytes;
}

// Each test starts with a new, empty container in its own folder. The file is created in SetUp and
// not in the constructor, because a failing ASSERT has to return from a void function.
class Container : public testing::Test {
 protected:
  // The log is one object per process, made by its first user: the test
  // starts it writing into the process's log folder and forgets it again,
  // so that it reaches no later test.
  Container() {
    CZWDebugger::ExitInstance();
    CZWDebugger::InitInstance(2, QString::fromStdString((ProcessLogFolder() / "KYR2Log.log").string()));
    file_ = dir_ / "project.kyr";
  }
  ~Container() override { CZWDebugger::ExitInstance(); }
  void SetUp() override { ASSERT_EQ(stg_.Create(Q(file_)), 0u); }

  // Kind 1 makes a storage and kind 2 a stream, and a null parent means the top level. CreateChild
  // also reports 0 for a name already taken but leaves the pointer alone, so the result here is
  // then null.
  _Node* Make(const QString& name, int kind, _Node* parent = nullptr) {
    _Node* node = nullptr;
    EXPECT_EQ(stg_.CreateChild(name, kind, parent, &node), 0u) << name.toStdString();
    return node;
  }
  QStringList Children(_Node* node = nullptr) {
    QStringList names;
    stg_.GetChildList(node, names);
    return names;
  }
  // The text can have at most 65535 bytes, as Read wants room for one more than it delivers. On
  // failure the caller's length stays untouched.
  std::string ReadText(_Node* node, std::uint32_t* length = nullptr) {
    std::vector<std::uint8_t> buffer(1 << 16);
    std::uint32_t got = 0;
    if (stg_.Read(node, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &got) != 0) return "<failed>";
    if (length) *length = got;
    return std::string(reinterpret_cast<const char*>(buffer.data()), got);
  }

  // Declared before stg_, the folder is destroyed after it, so the container has let go of its
  // file when the folder goes.
  kyrtest::TempDir dir_;
  fs::path file_;
  CKYR2VIEWStgDataFile stg_;
};

TEST_F(Container, EmptyFileReopensWithNoChildren) {
  // The object is used again after Close; Open on the same one has to work.
  stg_.Close();
  EXPECT_FALSE(stg_.IsOpened());
  ASSERT_EQ(stg_.Open(Q(file_)), 0u);
  EXPECT_TRUE(Children().isEmpty());
}

// The name is compared without regard to case and kind: a stream "DATA" is refused beside the
// storage "Data". Since the call still returns 0, a caller can tell only by the untouched pointer
// or the log.
TEST_F(Container, CreateChildOfAnExistingNameKeepsTheOutPointer) {
  _Node* storage = Make("Data", 1);
  ASSERT_NE(storage, nullptr);
  for (const char* name : {"Data", "DATA", "data"}) {
    LogMark mark;
    // The value is a marker that is never dereferenced. Being neither null nor a real node, it
    // shows that the call did not even clear the pointer.
    _Node* out = reinterpret_cast<_Node*>(0x1);
    EXPECT_EQ(stg_.CreateChild(name, 2, nullptr, &out), 0u) << name;
    EXPECT_EQ(out, reinterpret_cast<_Node*>(0x1)) << name;
    EXPECT_TRUE(mark.Has(std::string("FAILED: CKYR2VIEWStgDataFile::CreateChild()->'") + name + "' Exist"))
        << mark.Since();
  }
  EXPECT_EQ(Children(), QStringList{"Data"});
  EXPECT_EQ(stg_.GetChild("Data", nullptr), storage);
  EXPECT_EQ(stg_.GetChild("data", nullptr), nullptr) << "lookups stay exact";
}

TEST_F(Container, BadInputIsRefusedAndLogged) {
  _Node* stream = Make("S", 2);
  struct Case {
    QString name;
    int kind;
    _Node* parent;
  };
  // In order: an empty name, a kind below and one above the valid 1 and 2, and a stream used as a
  // parent.
  const Case cases[] = {{"", 1, nullptr}, {"X", 0, nullptr}, {"X", 3, nullptr}, {"X", 1, stream}};
  for (const auto& c : cases) {
    LogMark mark;
    EXPECT_EQ(stg_.CreateChild(c.name, c.kind, c.parent, nullptr), kStgFail) << c.name.toStdString() << c.kind;
    EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::CreateChild()->Input Invalid")) << mark.Since();
  }
  // This one mark covers all the calls below, so Has proves at least one such line and not one for
  // each call.
  LogMark mark;
  std::uint8_t buffer[8] = {};
  std::uint32_t length = 0;
  _Node* storage = Make("T", 1);
  // The name is the single character U+0001. Making it reports success, yet reading it is refused
  // below just like a null node.
  _Node* reserved = Make(QString(QChar(1)), 2);
  EXPECT_EQ(stg_.Read(nullptr, buffer, 8, &length), kStgFail);
  EXPECT_EQ(stg_.Read(storage, buffer, 8, &length), kStgFail);
  EXPECT_EQ(stg_.Read(reserved, buffer, 8, &length), kStgFail);
  EXPECT_EQ(stg_.Read(stream, nullptr, 8, &length), kStgFail);
  EXPECT_EQ(stg_.Write(storage, buffer, 1), kStgFail);
  EXPECT_EQ(stg_.Write(stream, nullptr, 1), kStgFail);
  EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::Read()->Input Invalid")) << mark.Since();
  EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::Write()->Input Invalid")) << mark.Since();
  EXPECT_EQ(stg_.GetChild("", nullptr), nullptr);
  EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::GetChild()->Input Invalid"));
}

TEST_F(Container, WithoutAFileEveryOperationFails) {
  stg_.Close();
  LogMark mark;
  EXPECT_EQ(stg_.CreateChild("A", 1, nullptr, nullptr), kStgFail);
  EXPECT_EQ(stg_.GetChild("A", nullptr), nullptr);
  // With a file open, deleting a missing name returns 0; here the missing file itself makes the
  // call fail.
  EXPECT_EQ(stg_.Delete("A", nullptr), kStgFail);
  EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::Delete()->Input Invalid"));
  EXPECT_EQ(stg_.Create(""), kStgFail);
  EXPECT_EQ(stg_.Open(""), kStgFail);
  // The log is read once, after both empty paths were tried, so the two searches cover both calls.
  const std::string since = mark.Since();
  EXPECT_EQ(since.find("StgCreateDocfile"), std::string::npos) << "an empty path is not logged";
  EXPECT_EQ(since.find("StgOpenStorage"), std::string::npos);
  stg_.SetDataCommit();  // nothing to commit
}

// The last field tells whether the raw stream should start with a length count or equal the text.
struct ZipCase {
  int flag;
  std::string text;
  bool compressed;
};
// Five and six bytes are the two sides of the limit below which a text stays plain even under flag
// 1.
const ZipCase kZipCases[] = {
    {1, "12345", false},
    {1, "123456", true},
    {1, std::string(3000, 'a'), true},
    {0, "123456", false},
    {2, "123456", false},  // only the value 1 compresses
};

TEST_F(Container, ZipRuleByFlagAndLength) {
  for (const auto& c : kZipCases) {
    // Creating the file anew, even while the last round still has it open, gives an empty one in
    // which "S" is free again.
    ASSERT_EQ(stg_.Create(Q(file_)), 0u);
    stg_.SetZipFlag(c.flag);
    _Node* node = Make("S", 2);
    auto data = Bytes(c.text);
    ASSERT_EQ(stg_.Write(node, data.data(), static_cast<std::uint32_t>(data.size())), 0u);
    std::uint32_t length = 0;
    EXPECT_EQ(ReadText(node, &length), c.text);
    EXPECT_EQ(length, c.text.size()) << "the decoded length is the length read";
    // The engine's own read asks for a file without writers, so the container has to let go first.
    stg_.Close();

    std::string raw = RawStream(file_, {"S"});
    if (!c.compressed) {
      EXPECT_EQ(raw, c.text) << c.flag << " " << c.text.size();
      continue;
    }
    ASSERT_GE(raw.size(), 4u);
    // The count is the text length in four bytes, lowest first: 3000 is 0x0BB8 and gives B8 0B 00
    // 00. The two upper bytes can be fixed at 0 because the texts here are shorter than 65536.
    EXPECT_EQ(raw.substr(0, 4), std::string({static_cast<char>(c.text.size() & 0xFF),
                                             static_cast<char>((c.text.size() >> 8) & 0xFF), 0, 0}));
    EXPECT_GE(raw.size(), c.text.size()) << "sized to the text before the code is written";

    // The file holds no ZIP stream that could set the flag, so decoding works only if the flag
    // outlives Close and Open.
    ASSERT_EQ(stg_.Open(Q(file_)), 0u);
    EXPECT_EQ(ReadText(stg_.GetChild("S", nullptr), &length), c.text) << "decoded after reopening";
    EXPECT_EQ(length, c.text.size());
  }
}

// The flag follows from reading a stream called ZIP, at whatever depth, and not from writing it.
// It has to be read before other streams are written or read under the rule.
TEST_F(Container, ZipStreamSwitchesTheFlag) {
  _Node* storage = Make("Inner", 1);
  _Node* zip = Make("ZIP", 2, storage);
  const std::uint8_t one[] = {'1', 0};
  ASSERT_EQ(stg_.Write(zip, one, 2), 0u);
  EXPECT_EQ(stg_.GetZipFlag(), 0);
  // The explicit length keeps the zero byte in the expected text, which would otherwise end after
  // the 1.
  EXPECT_EQ(ReadText(zip), std::string("1\0", 2));
  EXPECT_EQ(stg_.GetZipFlag(), 1) << "any stream named ZIP sets it";
  _Node* text = Make("Text", 2);
  auto data = Bytes("compressed now");
  ASSERT_EQ(stg_.Write(text, data.data(), static_cast<std::uint32_t>(data.size())), 0u);
  stg_.Close();
  // The count 14 is the length of "compressed now", so the stream was written under the new flag.
  EXPECT_EQ(RawStream(file_, {"Text"}).substr(0, 4), std::string({14, 0, 0, 0}));

  const std::uint8_t junk[] = {'x', 0};
  ASSERT_EQ(stg_.Open(Q(file_)), 0u);
  _Node* again = stg_.GetChild("ZIP", stg_.GetChild("Inner", nullptr));
  // Two bytes are below the limit for compression, so the text is stored plain whatever the flag
  // is.
  ASSERT_EQ(stg_.Write(again, junk, 2), 0u);
  // Read only for its effect on the flag.
  ReadText(again);
  EXPECT_EQ(stg_.GetZipFlag(), 0) << "an unparsable text gives 0";
}

// Read needs one byte more than the content: ten bytes fit a buffer of 11 but not of 10, and 1000
// decoded bytes need 1001. The limit applies to the decoded length, not the stored one.
TEST_F(Container, ReadRefusesWhatDoesNotFitTheBuffer) {
  _Node* plain = Make("Plain", 2);
  auto ten = Bytes("0123456789");
  ASSERT_EQ(stg_.Write(plain, ten.data(), 10), 0u);
  // A compressed stream of 1000 decoded bytes, stored plain.
  _Node* claim = Make("Claim", 2);
  const std::vector<std::uint8_t> code = Compressed(std::string(1000, 'k'));
  // Written while the flag is 0, the code goes to the file unchanged; setting the flag to 1 later
  // makes Read decode it.
  ASSERT_EQ(stg_.Write(claim, code.data(), static_cast<std::uint32_t>(code.size())), 0u);

  struct Case {
    _Node* node;
    int flag;
    std::uint32_t capacity;
    bool fits;
  };
  const Case cases[] = {
      {plain, 0, 11, true}, {plain, 0, 10, false}, {plain, 0, 1, false},
      {claim, 1, 1001, true}, {claim, 1, 1000, false}, {claim, 1, 9, false},
  };
  for (const auto& c : cases) {
    stg_.SetZipFlag(c.flag);
    // The 16 extra bytes behind the stated capacity keep their 0xAA unless Read writes too far.
    std::vector<std::uint8_t> buffer(c.capacity + 16, 0xAA);
    // The odd start value shows that a refused read leaves the length alone.
    std::uint32_t length = 77;
    LogMark mark;
    std::uint32_t result = stg_.Read(c.node, buffer.data(), c.capacity, &length);
    EXPECT_EQ(result, c.fits ? 0u : kStgFail) << c.node->strName.toStdString() << " " << c.capacity;
    for (std::size_t i = c.capacity; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAA) << "written past " << i;
    if (c.fits) continue;
    EXPECT_EQ(length, 77u);
    EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::Read()->Buffer Too Small")) << mark.Since();
  }
}

// A compressed stream cut short, or whose count claims more than its code
// bits hold, is refused with a log line, never decoded into zero-bit filler.
TEST_F(Container, ReadRefusesACompressedStreamEndingEarly) {
  std::string text;
  // The products modulo 10007 give digits with little repetition, starting 0,7919,5831,3743, so
  // the code is far longer than the 100 bytes it is cut to.
  for (int i = 0; text.size() < 20000; ++i) text += std::to_string(i * 7919 % 10007) + ",";
  std::vector<std::uint8_t> cut = Compressed(text);
  // The cut keeps the four count bytes, so the stream still claims the full text of at least 20000
  // bytes.
  cut.resize(100);
  // The count reads 0xE8 + 3 * 256 = 1000, with four bytes of code behind it.
  const std::uint8_t claim[] = {0xE8, 0x03, 0, 0, 0x12, 0x34, 0x56, 0x78};  // 1000 bytes in 4
  _Node* first = Make("Cut", 2);
  ASSERT_EQ(stg_.Write(first, cut.data(), static_cast<std::uint32_t>(cut.size())), 0u);
  _Node* second = Make("Claim", 2);
  ASSERT_EQ(stg_.Write(second, claim, sizeof claim), 0u);
  // Set only after both writes; under flag 1 these bytes would have been compressed once more.
  stg_.SetZipFlag(1);
  for (_Node* node : {first, second}) {
    std::vector<std::uint8_t> buffer(1 << 16, 0xAA);
    std::uint32_t length = 77;
    LogMark mark;
    EXPECT_EQ(stg_.Read(node, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &length), kStgFail);
    EXPECT_EQ(length, 77u);
    EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::Read()->UnZip Truncated")) << mark.Since();
  }
}

TEST_F(Container, WriteOfLengthZeroEmptiesTheStream) {
  _Node* node = Make("S", 2);
  auto data = Bytes("abc");
  ASSERT_EQ(stg_.Write(node, data.data(), 3), 0u);
  // The pointer must still be valid, as a null one is refused even before the length matters.
  ASSERT_EQ(stg_.Write(node, data.data(), 0), 0u);
  stg_.Close();
  EXPECT_EQ(RawStream(file_, {"S"}), "");
}

TEST_F(Container, DeleteRemovesTheSubtreeFromTreeAndFile) {
  _Node* big = Make("Big", 1);
  _Node* inner = Make("Inner", 1, big);
  std::vector<std::uint8_t> bulk(200000, 'z');
  for (int i = 0; i < 20; ++i) {
    // Odd numbers go directly under Big and even ones a level deeper, so the delete has to reach
    // through a nested storage to free all 4000000 bytes.
    _Node* s = Make(QString("S%1").arg(i), 2, i % 2 ? big : inner);
    ASSERT_EQ(stg_.Write(s, bulk.data(), static_cast<std::uint32_t>(bulk.size())), 0u);
  }
  Make("Keep", 2);
  stg_.SetDataCommit();
  // Measured after the commit, so that the size includes the bulk data.
  const auto before = fs::file_size(file_);

  EXPECT_EQ(stg_.Delete("Missing", nullptr), 0u);
  EXPECT_EQ(stg_.Delete("big", nullptr), 0u) << "lookups stay exact: nothing removed";
  EXPECT_EQ(Children(), (QStringList{"Big", "Keep"}));
  // No commit follows in this test: by default Delete commits by itself, and the file is smaller
  // as soon as it returns.
  EXPECT_EQ(stg_.Delete("Big", nullptr), 0u);
  EXPECT_EQ(Children(), QStringList{"Keep"});
  EXPECT_LT(fs::file_size(file_), before / 2) << "the consolidating commit gave the space back";
  stg_.Close();
  ASSERT_EQ(stg_.Open(Q(file_)), 0u);
  EXPECT_EQ(Children(), QStringList{"Keep"});
}

// The file as the disk holds it now, read from a copy of its bytes.
TEST_F(Container, ADeferredDeleteReachesTheFileWithTheNextCommit) {
  // This moves the commit out of Delete and into the next SetDataCommit. The tree in memory
  // changes at once in both modes.
  stg_.SetDeleteCommitsDeferred(true);
  _Node* big = Make("Big", 1);
  std::vector<std::uint8_t> bulk(200000, 'z');
  for (int i = 0; i < 4; ++i) ASSERT_EQ(stg_.Write(Make(QString("S%1").arg(i), 2, big), bulk.data(), 200000), 0u);
  _Node* keep = Make("Keep", 2);
  ASSERT_EQ(stg_.Write(keep, Bytes("old").data(), 3), 0u);
  ASSERT_EQ(stg_.SetDataCommit(), 0u);
  const auto before = fs::file_size(file_);
  const fs::path copy = dir_ / "copy.kyr";
  // The container still holds the original open, so a copy is read. It shows what has reached the
  // file, not what is pending in memory.
  const auto onDisk = [&](const std::vector<std::string>& path) {
    fs::copy_file(file_, copy, fs::copy_options::overwrite_existing);
    return RawStream(copy, path);
  };

  ASSERT_EQ(stg_.Delete("Big", nullptr), 0u);
  EXPECT_EQ(Children(), QStringList{"Keep"});
  // The stream has 200000 bytes, but RawStream returns the first 65536 of them.
  EXPECT_EQ(onDisk({"Big", "S1"}), std::string(1 << 16, 'z')) << "the delete waits for the next commit";
  ASSERT_EQ(stg_.Write(keep, Bytes("new").data(), 3), 0u);
  ASSERT_EQ(stg_.SetDataCommit(), 0u);
  // The whole storage is gone, so the walk already stops at Big and never looks for S1.
  EXPECT_EQ(onDisk({"Big", "S1"}), "<no storage>");
  EXPECT_EQ(onDisk({"Keep"}), "new");
  EXPECT_LT(fs::file_size(file_), before / 2) << "the commit consolidated";
}

TEST_F(Container, LookupsByNameFollowEveryChangeOfTheTree) {
  // Many siblings, names that differ only in letter case (also beyond
  // ASCII), then deletes, re-creates, a rename and a reopen: each lookup
  // must give exactly the node a walk of the siblings would give.
  _Node* parent = Make("P", 1);
  constexpr int kCount = 3000;
  std::vector<_Node*> nodes;
  for (int i = 0; i < kCount; ++i) nodes.push_back(Make(QString("N%1").arg(i), 2, parent));
  _Node* umlaut = Make(QString::fromUtf8("Ärger"), 2, parent);
  _Node* out = umlaut;
  // The last entry is "äRGER" in UTF-8. The R ends the hex escape; a letter from A to F in its
  // place would be read as part of the number.
  for (const char* taken : {"n0", "N2999", "\xC3\xA4RGER"}) {
    EXPECT_EQ(stg_.CreateChild(QString::fromUtf8(taken), 2, parent, &out), 0u) << taken;
    EXPECT_EQ(out, umlaut) << "nothing made for " << taken;
  }
  EXPECT_EQ(Children(parent).size(), kCount + 1);
  // A step of 97 samples 31 of the 3000 nodes across the whole range.
  for (int i = 0; i < kCount; i += 97) EXPECT_EQ(stg_.GetChild(QString("N%1").arg(i), parent), nodes[i]) << i;
  EXPECT_EQ(stg_.GetChild("n1", parent), nullptr) << "lookups stay exact";
  EXPECT_EQ(stg_.GetChild(QString::fromUtf8("ärger"), parent), nullptr);

  ASSERT_EQ(stg_.Delete("N1", parent), 0u);
  EXPECT_EQ(stg_.GetChild("N1", parent), nullptr);
  _Node* again = Make("n1", 2, parent);  // the name is free again, in any case
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(stg_.GetChild("n1", parent), again);
  ASSERT_EQ(stg_.Rename("N2", "Renamed", parent), 0u);
  EXPECT_EQ(stg_.GetChild("N2", parent), nullptr);
  // The node is looked up anew, because a rename reads the parent's children again from the file.
  // Pointers taken before it, such as nodes[2], are not used from here on.
  _Node* renamed = stg_.GetChild("Renamed", parent);
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(stg_.CreateChild("RENAMED", 2, parent, &out), 0u);
  EXPECT_EQ(out, umlaut) << "the renamed name is taken";

  stg_.SetDataCommit();
  stg_.Close();
  ASSERT_EQ(stg_.Open(Q(file_)), 0u);
  _Node* reopened = stg_.GetChild("P", nullptr);
  ASSERT_NE(reopened, nullptr);
  // One of the 3001 children was deleted and one made, and the rename changed no count.
  EXPECT_EQ(Children(reopened).size(), kCount + 1);
  for (const char* name : {"N0", "n1", "Renamed", "N2999"}) {
    _Node* found = stg_.GetChild(name, reopened);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->strName, QString(name));
  }
  EXPECT_EQ(stg_.GetChild("N1", reopened), nullptr);
  EXPECT_NE(stg_.GetChild(QString::fromUtf8("Ärger"), reopened), nullptr);
}

// A node of few children is searched by walking them and gets its index once
// it has many: the answers stay the same while a node grows past that point
// and shrinks below it again.
TEST_F(Container, LookupsStayTheSameWhileANodeGrowsAndShrinks) {
  _Node* parent = Make("P", 1);
  std::vector<_Node*> nodes;
  // Each living node must be found by its exact name, missed by its lower-case name, and still
  // block that lower-case name for a new child. Every name therefore needs a capital letter, and
  // null entries stand for deleted nodes.
  auto expectLookups = [&](const char* stage) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (!nodes[i]) continue;
      const QString name = nodes[i]->strName;
      EXPECT_EQ(stg_.GetChild(name, parent), nodes[i]) << stage << " " << name.toStdString();
      EXPECT_EQ(stg_.GetChild(name.toLower(), parent), nullptr) << stage << " lookups stay exact";
      _Node* out = nullptr;
      EXPECT_EQ(stg_.CreateChild(name.toLower(), 2, parent, &out), 0u);
      EXPECT_EQ(out, nullptr) << stage << " " << name.toStdString() << " is taken in any case";
    }
  };
  for (int i = 0; i < 4; ++i) nodes.push_back(Make(QString("N%1").arg(i), 2, parent));
  // The last four bytes are U+10400, a capital letter that takes two UTF-16 units. Its small form
  // matches only if both units are folded together as one character.
  nodes.push_back(Make(QString::fromUtf8("Ärger\xF0\x90\x90\x80"), 2, parent));  // beyond ASCII and the BMP
  expectLookups("few");
  for (int i = 4; i < 40; ++i) nodes.push_back(Make(QString("N%1").arg(i), 2, parent));
  expectLookups("many");
  // Entries 0 to 4 are N0 to N3 and the name with the umlaut; the 36 nodes from N4 to N39 go.
  for (std::size_t i = 5; i < nodes.size(); ++i) {
    ASSERT_EQ(stg_.Delete(nodes[i]->strName, parent), 0u);
    // The pointer is dead after the delete, and the null makes the lambda pass over it.
    nodes[i] = nullptr;
  }
  EXPECT_EQ(Children(parent).size(), 5);
  expectLookups("few again");
  // Made while few, found when many again.
  for (int i = 0; i < 30; ++i) nodes.push_back(Make(QString("M%1").arg(i), 2, parent));
  expectLookups("many again");
  EXPECT_EQ(stg_.GetChild("N39", parent), nullptr) << "a deleted name stays free";
  // Only possible because N39 was deleted; while it existed, "n39" counted as taken.
  EXPECT_NE(Make("n39", 2, parent), nullptr);
}

// Streams are opened when they are first used; writing, reading, deleting and
// renaming streams of a reopened file that nothing has touched yet.
TEST_F(Container, StreamsOfAReopenedFileWorkWithoutAnEarlierRead) {
  _Node* storage = Make("NC", 1);
  for (const char* name : {"Write", "Read", "Gone", "Old"}) {
    auto data = Bytes(std::string("text of ") + name);
    ASSERT_EQ(stg_.Write(Make(name, 2, storage), data.data(), static_cast<std::uint32_t>(data.size())), 0u);
  }
  stg_.SetDataCommit();
  stg_.Close();

  ASSERT_EQ(stg_.Open(Q(file_)), 0u);
  // The nodes from before Close are not used again; the tree of the reopened file is looked up
  // from the top.
  _Node* nc = stg_.GetChild("NC", nullptr);
  ASSERT_NE(nc, nullptr);
  _Node* read = stg_.GetChild("Read", nc);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsStream());
  EXPECT_FALSE(nc->IsStream());
  // "text of " has eight characters and "Read" four. The length is asked for before the first
  // read, so it cannot come from the content.
  EXPECT_EQ(stg_.GetContentLength(read), 12u) << "the length the listing gave";
  EXPECT_EQ(ReadText(read), "text of Read");
  EXPECT_EQ(ReadText(read), "text of Read") << "read twice";
  auto changed = Bytes("changed");
  // This stream is written without having been read, while the next one is written after two
  // reads; both ways must end up in the file.
  ASSERT_EQ(stg_.Write(stg_.GetChild("Write", nc), changed.data(), 7), 0u);
  ASSERT_EQ(stg_.Write(read, changed.data(), 7), 0u) << "written after it was read";
  EXPECT_EQ(ReadText(read), "changed");
  ASSERT_EQ(stg_.Delete("Gone", nc), 0u);
  ASSERT_EQ(stg_.Rename("Old", "New", nc), 0u);
  // The stream was never opened before its rename, and its content has to come along under the new
  // name.
  EXPECT_EQ(ReadText(stg_.GetChild("New", nc)), "text of Old");
  EXPECT_EQ(ReadText(nc), "<failed>") << "a storage is no stream";
  stg_.SetDataCommit();
  stg_.Close();

  EXPECT_EQ(RawStream(file_, {"NC", "Write"}), "changed");
  EXPECT_EQ(RawStream(file_, {"NC", "Read"}), "changed");
  EXPECT_EQ(RawStream(file_, {"NC", "Gone"}), "<no stream>");
  EXPECT_EQ(RawStream(file_, {"NC", "New"}), "text of Old");
}

TEST_F(Container, RenameOntoAnExistingNameChangesNothing) {
  _Node* parent = Make("P", 1);
  _Node* a = Make("A", 2, parent);
  Make("B", 2, parent);
  auto data = Bytes("alpha!");
  ASSERT_EQ(stg_.Write(a, data.data(), 6), 0u);
  // "a" is the node's own name in the other case, and even that counts as taken.
  for (const char* taken : {"B", "b", "a"}) {
    LogMark mark;
    // As with CreateChild, a taken name returns 0 although nothing was done; only the log tells. A
    // missing source, below, is a real failure.
    EXPECT_EQ(stg_.Rename("A", taken, parent), 0u) << taken;
    EXPECT_TRUE(mark.Has(std::string("FAILED: CKYR2VIEWStgDataFile::Rename()->'") + taken + "' Exist"));
    EXPECT_EQ(stg_.GetChild("A", parent), a) << "the node stays as it was";
  }
  LogMark mark;
  EXPECT_EQ(stg_.Rename("Missing", "C", parent), kStgFail);
  EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::Rename()->GetChild()"));

  ASSERT_EQ(stg_.Rename("A", "C", parent), 0u);
  EXPECT_EQ(Children(parent), (QStringList{"B", "C"})) << "read again from the file, in its order";
  EXPECT_EQ(ReadText(stg_.GetChild("C", parent)), "alpha!");

  Make("Top", 2);
  LogMark nullParent;
  // Under a null parent the rename logs invalid input and still takes effect at the top level with
  // a result of 0, so the log line alone does not mean that nothing changed.
  EXPECT_EQ(stg_.Rename("Top", "Root2", nullptr), 0u);
  EXPECT_TRUE(nullParent.Has("FAILED: CKYR2VIEWStgDataFile::Rename()->Input Invalid"));
  EXPECT_NE(stg_.GetChild("Root2", nullptr), nullptr);
  stg_.Close();
  EXPECT_EQ(RawStream(file_, {"P", "C"}), "alpha!");
}

TEST_F(Container, OpenFailuresReturnTheStorageCode) {
  // The file has to be free first, because the test later sets two containers in this process
  // against each other.
  stg_.Close();
  CKYR2VIEWStgDataFile other;
  LogMark mark;
  EXPECT_EQ(other.Open(Q(dir_ / "missing.kyr")), static_cast<std::uint32_t>(STG_E_FILENOTFOUND));
  EXPECT_FALSE(other.IsOpened());
  EXPECT_TRUE(mark.Has("FAILED: CKYR2VIEWStgDataFile::Open()->StgOpenStorage()"));

  ASSERT_EQ(stg_.Open(Q(file_)), 0u);
  // The lock also holds between two objects of one process, and the failed attempt must not
  // disturb the first holder.
  EXPECT_EQ(other.Open(Q(file_)), static_cast<std::uint32_t>(STG_E_SHAREVIOLATION)) << "held by this process";
  stg_.Close();
  EXPECT_EQ(other.Open(Q(file_)), 0u);
}

TEST_F(Container, SecondOpenFromAnotherProcessGetsTheSharingCode) {
  stg_.Close();
  // The helper takes the file only if nobody else has it, hence the Close before. It is started
  // with "held" as its ready word, and ok() is checked before the container tries to open.
  kyrtest::BackgroundProcess holder({(kyrtest::ProgramDir() / "stgtool").string(), "hold", file_.string(), "30"},
                                    "held");
  ASSERT_TRUE(holder.ok());
  EXPECT_EQ(stg_.Open(Q(file_)), static_cast<std::uint32_t>(STG_E_SHAREVIOLATION));
  // The holder is ended without closing the file itself, so the next open shows that the lock does
  // not outlive its process.
  holder.Kill();
  EXPECT_EQ(stg_.Open(Q(file_)), 0u);
}

TEST_F(Container, ReadOnlyFileIsMadeWritableByOpen) {
  Make("S", 2);
  stg_.Close();
  ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
  EXPECT_EQ(CKYR2VIEWStgDataFile::IsReadOnly(Q(file_)), 1);
  // Open changes the permission on disk, as the next check shows. A caller that must leave the
  // file alone uses OpenReadOnly.
  ASSERT_EQ(stg_.Open(Q(file_)), 0u);
  EXPECT_EQ(CKYR2VIEWStgDataFile::IsReadOnly(Q(file_)), 0);
  EXPECT_EQ(Children(), QStringList{"S"});
  EXPECT_EQ(CKYR2VIEWStgDataFile::IsFileExist(Q(file_)), 1);
  EXPECT_EQ(CKYR2VIEWStgDataFile::IsFileExist(Q(dir_.path())), 0) << "a folder is no file";
  // A path that does not exist counts as not read-only, so 0 does not prove that there is a file.
  EXPECT_EQ(CKYR2VIEWStgDataFile::IsReadOnly(Q(dir_ / "none")), 0);
}

// Opened for looking only, a read-only file stays read-only and unchanged:
// its tree and streams read, and every change fails.
TEST_F(Container, OpenReadOnlyChangesNothing) {
  _Node* storage = Make("NC", 1);
  _Node* stream = Make("S", 2, storage);
  auto data = Bytes("kept as it is");
  ASSERT_EQ(stg_.Write(stream, data.data(), static_cast<std::uint32_t>(data.size())), 0u);
  stg_.SetDataCommit();
  stg_.Close();
  ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
  // The full content is kept for a byte-by-byte comparison at the end, which would also catch a
  // change of the same length.
  const std::string before = kyrtest::ReadText(file_);

  ASSERT_EQ(stg_.OpenReadOnly(Q(file_)), 0u);
  EXPECT_EQ(CKYR2VIEWStgDataFile::IsReadOnly(Q(file_)), 1);
  _Node* nc = stg_.GetChild("NC", nullptr);
  ASSERT_NE(nc, nullptr);
  EXPECT_EQ(ReadText(stg_.GetChild("S", nc)), "kept as it is");
  auto more = Bytes("changed");
  EXPECT_EQ(stg_.Write(stg_.GetChild("S", nc), more.data(), static_cast<std::uint32_t>(more.size())), kStgFail);
  _Node* added = nullptr;
  EXPECT_EQ(stg_.CreateChild("New", 2, nullptr, &added), kStgFail);
  // Called after the refused changes to show that even a commit leaves the bytes of the file as
  // they were.
  stg_.SetDataCommit();
  stg_.Close();
  EXPECT_EQ(kyrtest::ReadText(file_), before);
  EXPECT_EQ(CKYR2VIEWStgDataFile::IsReadOnly(Q(file_)), 1);
  ::chmod(file_.c_str(), 0644);
}

TEST_F(Container, TwoThreadsChangeTheTreeAtOnce) {
  _Node* nc = Make("NCBasicInfo", 1);
  _Node* nodes = Make("Nodes", 1);
  constexpr int kCount = 300;
  // Both threads call the same container without a lock of their own, so it has to guard its tree
  // and file itself. Each fills a different parent, so names never collide and the final counts
  // are exact.
  auto work = [this](_Node* parent, const char* prefix) {
    for (int i = 0; i < kCount; ++i) {
      QString name = QString("%1%2").arg(prefix).arg(i);
      _Node* node = nullptr;
      ASSERT_EQ(stg_.CreateChild(name, 2, parent, &node), 0u);
      std::string text = name.toStdString();
      ASSERT_EQ(stg_.Write(node, reinterpret_cast<const std::uint8_t*>(text.data()),
                           static_cast<std::uint32_t>(text.size())), 0u);
    }
  };
  std::thread worker(work, nc, "N");
  work(nodes, "D");
  // The join has to come before Close, or the worker could still be writing into a closed
  // container.
  worker.join();
  stg_.Close();
  ASSERT_EQ(stg_.Open(Q(file_)), 0u);
  for (auto [storage, prefix] : {std::pair{"NCBasicInfo", "N"}, std::pair{"Nodes", "D"}}) {
    _Node* parent = stg_.GetChild(storage, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(Children(parent).size(), kCount);
    // The last stream of each parent, "N299" or "D299", holds its own name as text, so content
    // that ended up under the wrong node would show.
    EXPECT_EQ(ReadText(stg_.GetChild(QString("%1%2").arg(prefix).arg(kCount - 1), parent)),
              prefix + std::to_string(kCount - 1));
  }
}

}  // namespace

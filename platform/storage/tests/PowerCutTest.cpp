// A power cut at any moment leaves the file at its last commit or at the
// commit in progress, never a mixture, and a full or failing disk fails a
// commit without harm. The writer runs on a simulated disk that keeps the
// synced bytes apart from the written ones; at each cut point what the disk
// would keep (later writes kept, dropped or torn, in any order) is written
// out and read with the engine and with python3-olefile.
//
// One seed picks one cut point and every choice of the disk there. To repeat
// one: KYR_POWERCUT_SEED=<seed> storage_tests --gtest_filter='PowerCut.*'

#include "simulated_disk.h"
#include "tree_snapshot.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::storage;
using namespace storagetest;

namespace {

constexpr std::uint32_t kFirstSeed = 65000;
constexpr int kCuts = 1000;
constexpr int kSteps = 72;
constexpr const char* kFileName = "cut.kyr";

using Summary = std::set<std::string>;  // "path<TAB>size<TAB>crc32", storages end in '/'

Summary Summarize(const Tree& tree) {
  Summary lines;
  for (const auto& [path, bytes] : tree) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", path.back() == '/' ? 0u : Crc32(bytes.data(), bytes.size()));
    lines.insert(path + "\t" + std::to_string(bytes.size()) + "\t" + crc);
  }
  return lines;
}

std::string Name(const char* stem, int n) { return stem + std::to_string(n); }

// The writer: a fixed sequence of changes, each followed by a commit, on the
// file and on a model of it. It notes the state of the last commit and of
// the commit in progress, which are what a cut may leave.
class Writer {
 public:
  explicit Writer(std::filesystem::path file) : file_(std::move(file)) {}

  // False at the first failure (the power is gone).
  bool Run() {
    if (StgOpenStorage(file_, kRw, &root_) != S_OK) return false;
    for (int k = 0; k < kSteps; ++k) {
      if (!Step(k)) return false;
      if (!Commit(k % 5 == 4 || k == 62 ? STGC_CONSOLIDATE : STGC_OVERWRITE)) return false;
      if (k % 8 == 7) {
        root_.reset();
        if (StgOpenStorage(file_, kRw, &root_) != S_OK) return false;
      }
    }
    root_.reset();
    return true;
  }

  const Summary& committed() const { return committed_; }
  // The state being committed, while a commit runs.
  const Summary* inProgress() const { return committing_ ? &attempt_ : nullptr; }
  int commits() const { return commits_; }
  std::uint64_t largestFile() const { return largest_; }

 private:
  bool Commit(std::uint32_t flags) {
    attempt_ = Summarize(model_);
    committing_ = true;
    bool done = root_->Commit(flags) == S_OK;
    committing_ = false;
    if (!done) return false;
    committed_ = attempt_;
    ++commits_;
    std::error_code error;
    largest_ = std::max<std::uint64_t>(largest_, std::filesystem::file_size(file_, error));
    return true;
  }

  void NoteStorages(const std::string& path) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      model_[path.substr(0, slash + 1)] = "";
  }

  bool Put(const std::string& path, std::string bytes) {
    NoteStorages(path);
    model_[path] = bytes;
    return PutStream(*root_, path, bytes) == S_OK;
  }

  // Opens the storage of a path ("a/b/c" gives a/b) and the last name.
  bool Parent(const std::string& path, std::shared_ptr<Storage>* storage, std::string* name) {
    std::size_t slash = path.rfind('/');
    *name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (slash == std::string::npos) return true;
    return root_->OpenStorage(path.substr(0, slash), kRw, storage) == S_OK;
  }

  bool OpenStream(const std::string& path, std::shared_ptr<Stream>* stream) {
    std::shared_ptr<Storage> storage;
    std::string name;
    if (!Parent(path, &storage, &name)) return false;
    return (storage ? storage : root_)->OpenStream(name, kRw, stream) == S_OK;
  }

  bool WriteAt(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::string& model = model_[path];
    if (model.size() < offset + bytes.size()) model.resize(offset + bytes.size(), '\0');
    model.replace(offset, bytes.size(), bytes);
    std::shared_ptr<Stream> stream;
    std::uint32_t written = 0;
    return OpenStream(path, &stream) && stream->Seek(static_cast<std::int64_t>(offset), STREAM_SEEK_SET, nullptr) == S_OK &&
           stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written) == S_OK;
  }

  bool Resize(const std::string& path, std::size_t size) {
    auto it = model_.find(path);
    if (it == model_.end()) return true;
    it->second.resize(size, '\0');
    std::shared_ptr<Stream> stream;
    return OpenStream(path, &stream) && stream->SetSize(size) == S_OK;
  }

  // Destroys a root element (a storage with its subtree).
  bool Destroy(const std::string& name) {
    bool storage = model_.count(name + "/") != 0;
    if (!storage && model_.count(name) == 0) return true;
    std::erase_if(model_, [&](const auto& entry) {
      return entry.first == name || entry.first.rfind(name + "/", 0) == 0;
    });
    return root_->DestroyElement(name) == S_OK;
  }

  bool RenameStorage(const std::string& from, const std::string& to) {
    if (model_.count(from + "/") == 0 || model_.count(to + "/") != 0) return true;
    Tree renamed;
    for (auto& [path, bytes] : model_)
      renamed[path.rfind(from + "/", 0) == 0 ? to + path.substr(from.size()) : path] = std::move(bytes);
    model_ = std::move(renamed);
    return root_->RenameElement(from, to) == S_OK;
  }

  bool SmallStep(int k) {
    switch (k % 6) {
      case 0:  // sizes on both sides of the mini-stream cutoff
        return Put(Name("S", k % 7), Pattern(static_cast<std::size_t>(k * 397 % 9000), k));
      case 1:
        return Put(Name("D", k % 3) + "/" + Name("E", k % 2) + "/" + Name("F", k % 5),
                   Pattern(static_cast<std::size_t>(k * 131 % 6000), k));
      case 2:
        return Resize(Name("S", (k / 2) % 7), static_cast<std::size_t>(k * 53 % 9000));
      case 3:
        return RenameStorage(Name("D", k % 3), Name("R", k % 4));
      case 4:
        return Destroy(Name("S", (k + 3) % 7));
      default:
        return Destroy(Name("R", (k / 6) % 4));
    }
  }

  bool Step(int k) {
    if (!SmallStep(k)) return false;
    if (k >= 24 && k < 40) {
      // Two big streams grow past 7 MiB in all: the FAT outgrows the
      // header's 109 entries and needs a DIFAT sector.
      std::size_t big0 = model_.count("Big0") ? model_["Big0"].size() : 0;
      std::size_t big1 = model_.count("Big/Data") ? model_["Big/Data"].size() : 0;
      if (big0 == 0 && !Put("Big0", Pattern(5000, k))) return false;
      if (big1 == 0 && !Put("Big/Data", Pattern(7000, k))) return false;
      return WriteAt("Big0", model_["Big0"].size(), Pattern(290000, k)) &&
             WriteAt("Big/Data", model_["Big/Data"].size(), Pattern(190000 + k, k + 1));
    }
    if (k >= 40 && k < 62 && model_.count("Big0")) {
      // Small changes deep in the big file move FAT sectors past the
      // header's entries, and with them the DIFAT sector.
      std::size_t size = model_["Big0"].size();
      if (!WriteAt("Big0", static_cast<std::size_t>(k) * 104729 % (size - 3000), Pattern(3000, k))) return false;
      if (k == 47) return Resize("Big/Data", 2000);  // megabytes into the mini stream
      if (k == 53) return Resize("Big/Data", 6500);  // and out again
      if (k == 57) return Resize("Big0", size + 700);
    }
    if (k == 62) return Destroy("Big0");  // committed with STGC_CONSOLIDATE: the file shrinks
    return true;
  }

  std::filesystem::path file_;
  std::shared_ptr<Storage> root_;
  Tree model_;
  Summary committed_;
  Summary attempt_;
  bool committing_ = false;
  int commits_ = 0;
  std::uint64_t largest_ = 0;
};

// Reads the files named on its standard input, one a line ("<file> <full>"),
// and prints for each the lines of a Summary as olefile reads them, then
// "..". olefile parses the header, FAT, DIFAT, mini FAT and directory and
// reads every stream under 64 KiB. A larger stream's chain is followed along
// olefile's FAT (its length, range and no sector twice); its bytes are read,
// in runs of sectors, only when <full> is 1, else its CRC prints as "*":
// olefile's own reader takes a Python step per sector.
constexpr const char* kOlefileReader = R"PY(
import sys, zlib, olefile
def along_fat(ole, path, entry, read):
    size, sector, ss = entry.size, entry.isectStart, ole.sectorsize
    sectors = []
    for _ in range((size + ss - 1) // ss):
        if sector >= len(ole.fat) or len(sectors) > len(ole.fat):
            raise IOError('chain leaves the FAT in ' + path)
        sectors.append(sector)
        sector = ole.fat[sector]
    if sector != olefile.ENDOFCHAIN or len(set(sectors)) != len(sectors):
        raise IOError('chain of ' + path + ' does not fit its size')
    if sectors and (sectors[-1] + 2) * ss > ole._filesize + ss:
        raise IOError(path + ' ends past the file')
    if not read:
        return None
    data = []
    with open(ole.filename, 'rb') as f:
        i = 0
        while i < len(sectors):
            j = i + 1
            while j < len(sectors) and sectors[j] == sectors[j - 1] + 1:
                j += 1
            f.seek((sectors[i] + 1) * ss)
            data.append(f.read((j - i) * ss))
            i = j
    data = b''.join(data)[:size]
    if len(data) != size:
        raise IOError(path + ' ends past the file')
    return data
for line in sys.stdin:
    name, full = line.rstrip('\n').rsplit(' ', 1)
    try:
        ole = olefile.OleFileIO(name, raise_defects=olefile.DEFECT_INCORRECT)
        ole.filename = name
        for entry in ole.listdir(streams=True, storages=True):
            path = '/'.join(entry)
            if ole.get_type(entry) == olefile.STGTY_STORAGE:
                print(path + '/\t0\t00000000')
                continue
            size = ole.get_size(entry)
            if size < 65536:
                data = ole.openstream(entry).read()
            else:
                data = along_fat(ole, path, ole.direntries[ole._find(entry)], full == '1')
                if data is None:
                    print('%s\t%d\t*' % (path, size))
                    continue
            print('%s\t%d\t%08x' % (path, len(data), zlib.crc32(data) & 0xFFFFFFFF))
        ole.close()
    except Exception as error:
        print('!! %r' % error)
    print('..', flush=True)
)PY";

struct Cut {
  std::uint32_t seed;
  std::uint64_t change;
  std::vector<Summary> allowed;
};

std::string Describe(const Cut& cut) {
  return "seed " + std::to_string(cut.seed) + ", cut before change " + std::to_string(cut.change) +
         " (repeat: KYR_POWERCUT_SEED=" + std::to_string(cut.seed) + " storage_tests --gtest_filter='PowerCut.*')";
}

bool Allowed(const Summary& found, const Cut& cut) {
  return std::find(cut.allowed.begin(), cut.allowed.end(), found) != cut.allowed.end();
}

// A summary with the CRC of every stream of 64 KiB or more as "*".
Summary WithoutBigContents(const Summary& summary) {
  Summary lines;
  for (const std::string& line : summary) {
    std::size_t tab = line.find('\t');
    std::size_t crc = line.rfind('\t');
    bool big = std::stoull(line.substr(tab + 1, crc - tab - 1)) >= 65536;
    lines.insert(big ? line.substr(0, crc + 1) + "*" : line);
  }
  return lines;
}

// The olefile reader as one process for every cut. It is started before the
// writer opens its file, so that no child ever holds the writer's lock.
class OlefileReader {
 public:
  OlefileReader() {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      ::execl("/usr/bin/python3", "python3", "-c", kOlefileReader, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
  }
  ~OlefileReader() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  OlefileReader(const OlefileReader&) = delete;
  OlefileReader& operator=(const OlefileReader&) = delete;

  void Send(const std::filesystem::path& file, bool full) {
    std::fprintf(to_, "%s %d\n", file.c_str(), full ? 1 : 0);
    std::fflush(to_);
  }

  // The answer to the oldest file sent: its summary, or the reason olefile gave.
  std::optional<Summary> Receive(std::string* refusal) {
    Summary lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, from_) != nullptr) {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      if (line == "..") return lines;
      if (line.rfind("!! ", 0) == 0) *refusal = line.substr(3);
      lines.insert(line);
    }
    *refusal = "the olefile reader ended";
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

// The seeds to run: all of them, or the one KYR_POWERCUT_SEED names.
std::vector<std::uint32_t> Seeds() {
  if (const char* one = std::getenv("KYR_POWERCUT_SEED")) return {static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10))};
  std::vector<std::uint32_t> seeds;
  for (int i = 0; i < kCuts; ++i) seeds.push_back(kFirstSeed + static_cast<std::uint32_t>(i));
  return seeds;
}

std::uint64_t CutPoint(std::uint32_t seed, std::uint64_t changes) { return std::mt19937(seed)() % changes; }

void CreateEmpty(const std::filesystem::path& file) {
  std::shared_ptr<Storage> root;
  ASSERT_EQ(StgCreateDocfile(file, kCreate, &root), S_OK);
}

}  // namespace

TEST(PowerCut, EveryCutLeavesTheLastCommitOrTheOneInProgress) {
  const std::optional<std::string> noOlefile = kyrtest::MissingPython({"olefile"});
  std::unique_ptr<OlefileReader> olefile;
  if (!noOlefile) olefile = std::make_unique<OlefileReader>();
  kyrtest::TempDir folder;
  kyrtest::TempDir cuts;
  const auto file = folder / kFileName;

  // A first run counts the changes the writer makes.
  std::uint64_t changes = 0;
  {
    CreateEmpty(file);
    SimulatedDisk disk(folder.path());
    UseFileSystem use(disk);
    Writer writer(file);
    ASSERT_TRUE(writer.Run());
    changes = disk.changes();
    EXPECT_GT(writer.largestFile(), 109u * 128 * 512) << "the file never needed a DIFAT sector";
    EXPECT_EQ(writer.commits(), kSteps);
  }
  ASSERT_GT(changes, 500u);

  std::multimap<std::uint64_t, std::uint32_t> seedsAt;
  for (std::uint32_t seed : Seeds()) seedsAt.emplace(CutPoint(seed, changes), seed);
  std::vector<std::uint64_t> points;
  for (const auto& entry : seedsAt) points.push_back(entry.first);

  // The second run stops at every cut point and reads what the disk would keep.
  CreateEmpty(file);
  SimulatedDisk disk(folder.path());
  Writer writer(file);
  int checked = 0;
  auto check = [&](const Cut& cut, const std::filesystem::path& cutFile) {
    const bool full = checked % 10 == 0;
    if (olefile) olefile->Send(cutFile, full);  // read while the engine reads
    Tree tree;
    HRESULT hr = ReadTreeFile(cutFile, &tree);
    EXPECT_EQ(hr, S_OK) << "the engine refuses the file: " << Code(hr) << "; " << Describe(cut);
    EXPECT_TRUE(Failed(hr) || Allowed(Summarize(tree), cut))
        << "the engine reads neither the last commit nor the one in progress; " << Describe(cut);
    if (olefile) {
      std::string refusal;
      std::optional<Summary> read = olefile->Receive(&refusal);
      ASSERT_TRUE(read.has_value()) << refusal;
      EXPECT_TRUE(refusal.empty()) << "olefile refuses the file: " << refusal << "; " << Describe(cut);
      Cut masked = cut;
      if (!full) {
        for (Summary& allowed : masked.allowed) allowed = WithoutBigContents(allowed);
      }
      EXPECT_TRUE(!refusal.empty() || Allowed(*read, masked))
          << "olefile reads neither the last commit nor the one in progress; " << Describe(cut);
    }
    ++checked;
  };
  disk.OnChange(points, [&](std::uint64_t change) {
    SetFileSystem(nullptr);  // the cut files are read as they are
    auto [first, last] = seedsAt.equal_range(change);
    for (auto it = first; it != last && !HasFailure(); ++it) {
      Cut cut{it->second, change, {writer.committed()}};
      if (writer.inProgress()) cut.allowed.push_back(*writer.inProgress());
      const auto into = cuts / std::to_string(cut.seed);
      std::vector<std::string> names = disk.WriteSurvivors(cut.seed, into);
      EXPECT_EQ(names, std::vector<std::string>{kFileName}) << Describe(cut);
      if (names.size() == 1) check(cut, into / names[0]);
      std::filesystem::remove_all(into);
    }
    SetFileSystem(&disk);
  });
  {
    UseFileSystem use(disk);
    EXPECT_TRUE(writer.Run());
  }
  EXPECT_EQ(checked, static_cast<int>(seedsAt.size()));
  if (noOlefile) GTEST_SKIP() << "the engine read every cut; olefile did not: " << *noOlefile;
}

namespace {

// The committed state of the full-disk tests, and the change committed on it.
Tree FullDiskBase() {
  return {{"Small", Pattern(300, 1)}, {"Mid", Pattern(9000, 2)}, {"Store/", ""}, {"Store/Inner", Pattern(2000, 3)}};
}

bool ChangeForFullDisk(Storage& root, Tree* model) {
  (*model)["Mid"] = Pattern(70000, 4);
  (*model)["Store/Inner"] = Pattern(5000, 5);  // out of the mini stream
  (*model)["New/"] = "";
  (*model)["New/Text"] = Pattern(100, 6);
  model->erase("Small");
  return PutStream(root, "Mid", (*model)["Mid"]) == S_OK && PutStream(root, "Store/Inner", (*model)["Store/Inner"]) == S_OK &&
         PutStream(root, "New/Text", (*model)["New/Text"]) == S_OK && root.DestroyElement("Small") == S_OK;
}

void WriteTree(const std::filesystem::path& file, const Tree& tree) {
  std::shared_ptr<Storage> root;
  ASSERT_EQ(StgCreateDocfile(file, kCreate, &root), S_OK);
  for (const auto& [path, bytes] : tree) {
    if (path.back() != '/') {
      ASSERT_EQ(PutStream(*root, path, bytes), S_OK);
    }
  }
}

HRESULT CodeOf(int error) { return error == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT; }

}  // namespace

// Every write and sync of a commit refused in turn, with ENOSPC and with EIO:
// the commit fails with the engine's code and what the disk keeps is the
// last commit (or the new one, when only the header's sync was refused).
// After a refused write the commit can be repeated; after a refused sync
// before the header, bytes written may be lost, so no later commit happens.
TEST(FullDisk, EveryRefusedWriteOrSyncOfACommitFailsItCleanly) {
  const Tree base = FullDiskBase();
  for (int error : {ENOSPC, EIO}) {
    for (std::uint64_t refused = 0;; ++refused) {
      SCOPED_TRACE("errno " + std::to_string(error) + ", change " + std::to_string(refused) + " of the commit");
      kyrtest::TempDir folder;
      const auto file = folder / "full.kyr";
      WriteTree(file, base);
      SimulatedDisk disk(folder.path());
      UseFileSystem use(disk);
      std::shared_ptr<Storage> root;
      ASSERT_EQ(StgOpenStorage(file, kRw, &root), S_OK);
      Tree changed = base;
      ASSERT_TRUE(ChangeForFullDisk(*root, &changed));
      const std::uint64_t first = disk.changes();
      disk.RefuseAt(first + refused, error);
      HRESULT hr = root->Commit(STGC_OVERWRITE);
      const std::uint64_t last = disk.changes();
      if (refused >= last - first) {
        EXPECT_EQ(hr, S_OK);
        EXPECT_GE(refused, 4u) << "a commit writes metadata and the header, each synced";
        break;
      }
      const char kind = disk.KindOf(first + refused);
      EXPECT_EQ(hr, CodeOf(error)) << "change of kind " << kind;
      // The header's sync is the commit's second one.
      bool headerWritten = false;
      for (std::uint64_t n = first; n < first + refused; ++n) headerWritten |= kind == 's' && disk.KindOf(n) == 's';
      {
        SetFileSystem(nullptr);
        Tree kept;
        disk.WriteSurvivors(static_cast<std::uint32_t>(refused), folder / "kept");
        ASSERT_EQ(ReadTreeFile(folder / "kept" / "full.kyr", &kept), S_OK);
        EXPECT_TRUE(SameTree(kept, base) || (headerWritten && SameTree(kept, changed)));
        SetFileSystem(&disk);
      }
      // A later commit, with room on the disk again.
      hr = root->Commit(STGC_OVERWRITE);
      const bool lost = kind == 's' && !headerWritten;
      EXPECT_EQ(hr, lost ? STG_E_WRITEFAULT : S_OK) << "change of kind " << kind;
      root.reset();
      Tree now;
      SetFileSystem(nullptr);
      ASSERT_EQ(ReadTreeFile(file, &now), S_OK);
      EXPECT_TRUE(SameTree(now, lost ? base : changed));
    }
  }
}

// A copy refused at any of its changes leaves neither the target nor a
// temporary file, and the source as it was; the copy that succeeds reads
// like the source.
TEST(FullDisk, CopyRefusedAtAnyChangeLeavesNothingBehind) {
  const Tree base = FullDiskBase();
  for (int error : {ENOSPC, EIO}) {
    for (std::uint64_t refused = 0;; ++refused) {
      SCOPED_TRACE("errno " + std::to_string(error) + ", change " + std::to_string(refused) + " of the copy");
      kyrtest::TempDir folder;
      WriteTree(folder / "from.kyr", base);
      SimulatedDisk disk(folder.path());
      HRESULT hr = S_OK;
      {
        UseFileSystem use(disk);
        disk.RefuseAt(refused, error);
        hr = StgCopyDocfile(folder / "from.kyr", folder / "to.kyr");
      }
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
      std::sort(names.begin(), names.end());
      Tree tree;
      ASSERT_EQ(ReadTreeFile(folder / "from.kyr", &tree), S_OK);
      EXPECT_TRUE(SameTree(tree, base));
      if (Succeeded(hr)) {
        EXPECT_EQ(names, (std::vector<std::string>{"from.kyr", "to.kyr"}));
        ASSERT_EQ(ReadTreeFile(folder / "to.kyr", &tree), S_OK);
        EXPECT_TRUE(SameTree(tree, base));
        EXPECT_GE(refused, 4u) << "create, write, sync, rename, folder sync";
        break;
      }
      EXPECT_EQ(hr, CodeOf(error)) << "change of kind " << disk.KindOf(refused);
      EXPECT_EQ(names, std::vector<std::string>{"from.kyr"});
    }
  }
}

// The copy refuses a target that exists and a source that is open for writing.
TEST(FullDisk, CopyRefusesAnExistingTargetAndAnOpenSource) {
  kyrtest::TempDir folder;
  WriteTree(folder / "from.kyr", FullDiskBase());
  WriteTree(folder / "to.kyr", {});
  EXPECT_EQ(StgCopyDocfile(folder / "from.kyr", folder / "to.kyr"), STG_E_FILEALREADYEXISTS);
  std::shared_ptr<Storage> open;
  ASSERT_EQ(StgOpenStorage(folder / "from.kyr", kRw, &open), S_OK);
  EXPECT_EQ(StgCopyDocfile(folder / "from.kyr", folder / "other.kyr"), STG_E_SHAREVIOLATION);
  EXPECT_FALSE(std::filesystem::exists(folder / "other.kyr"));
  EXPECT_EQ(StgCopyDocfile(folder / "missing.kyr", folder / "other.kyr"), STG_E_FILENOTFOUND);
}

// Revert on the root closes without a commit: what was written since the
// last commit never becomes the file's state.
TEST(FullDisk, RevertClosesTheFileAtItsLastCommit) {
  kyrtest::TempDir folder;
  const auto file = folder / "revert.kyr";
  WriteTree(file, FullDiskBase());
  std::shared_ptr<Storage> root;
  ASSERT_EQ(StgOpenStorage(file, kRw, &root), S_OK);
  Tree changed = FullDiskBase();
  ASSERT_TRUE(ChangeForFullDisk(*root, &changed));
  std::shared_ptr<Storage> store;
  ASSERT_EQ(root->OpenStorage("Store", kRw, &store), S_OK);
  EXPECT_EQ(store->Revert(), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(root->Revert(), S_OK);
  std::unique_ptr<EnumStatStg> list;
  EXPECT_EQ(store->EnumElements(&list), STG_E_REVERTED);
  EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_REVERTED);
  root.reset();
  store.reset();
  Tree tree;
  ASSERT_EQ(ReadTreeFile(file, &tree), S_OK);
  EXPECT_TRUE(SameTree(tree, FullDiskBase()));
}

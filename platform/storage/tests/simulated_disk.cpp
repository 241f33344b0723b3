/*
 * Forwards each operation to the real files and records beside them what a power cut could undo. A
 * change first passes Admit, which numbers it, may run a handler and may refuse it. Then, under
 * the disk's mutex, it is made for real and added to a pending list: one list per inode for
 * contents, one for the folder's entries. A sync replays a pending list onto its synced
 * counterpart and empties it. WriteCut builds a folder from these records alone: the synced state
 * plus a random choice of the pending changes.
 */
#include "simulated_disk.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <numeric>
#include <random>
#include <set>

namespace storagetest {

using platform::storage::File;
using platform::storage::FileIdentity;
using platform::storage::OpenMode;
using platform::storage::PosixFileSystem;

namespace {

constexpr std::uint64_t kSector = 512;

// Gives an empty string when the size cannot be read, and trims the result to the count that
// ReadAt reports.
std::string ReadAll(File& file) {
  std::uint64_t size = 0;
  if (file.Size(&size) != 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  file.ReadAt(0, bytes.data(), bytes.size(), &got);
  bytes.resize(got);
  return bytes;
}

std::uint64_t InodeOf(File& file) {
  FileIdentity identity;
  file.Identity(&identity);
  return identity.inode;
}

}  // namespace

// The handle that Open gives out. Handles on the same inode share one Content, so a sync through
// one also makes durable what was written through another. It keeps a reference to the disk, which
// has to outlive it.
class SimulatedFile final : public File {
 public:
  SimulatedFile(SimulatedDisk& disk, std::unique_ptr<File> real, std::shared_ptr<SimulatedDisk::Content> content)
      : disk_(disk), real_(std::move(real)), content_(std::move(content)) {}

  // Reads see unsynced writes, since these are already in the real file. They do not pass Admit,
  // so a power cut does not stop them.
  int ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    return real_->ReadAt(offset, buffer, count, got);
  }

  int WriteAt(std::uint64_t offset, const void* data, std::size_t count) override {
    // Admit locks the mutex itself, and std::mutex is not recursive, so it has to return before
    // the lock below is taken. That lock covers both the real write and the push_back, which keeps
    // the pending list in the order the real file saw.
    if (int error = disk_.Admit('w'); error != 0) return error;
    std::lock_guard lock(disk_.mutex_);
    if (int error = real_->WriteAt(offset, data, count); error != 0) return error;
    // The bytes are copied because the caller's buffer may be gone when the change is replayed.
    content_->pending.push_back({false, offset, std::string(static_cast<const char*>(data), count)});
    return 0;
  }

  int Truncate(std::uint64_t size) override {
    if (int error = disk_.Admit('t'); error != 0) return error;
    std::lock_guard lock(disk_.mutex_);
    if (int error = real_->Truncate(size); error != 0) return error;
    content_->pending.push_back({true, size, {}});
    return 0;
  }

  // The real file is not synced: the disk only remembers what a sync made durable.
  int Sync() override {
    if (int error = disk_.Admit('s'); error != 0) return error;
    std::lock_guard lock(disk_.mutex_);
    // Replayed in the order they were made, because a later write may overlap an earlier one or
    // follow a truncation.
    for (const auto& change : content_->pending) SimulatedDisk::Apply(change, &content_->synced);
    content_->pending.clear();
    return 0;
  }

  int Size(std::uint64_t* size) override { return real_->Size(size); }
  int Identity(FileIdentity* identity) override { return real_->Identity(identity); }
  int Lock(bool exclusive) override { return real_->Lock(exclusive); }

 private:
  SimulatedDisk& disk_;
  std::unique_ptr<File> real_;
  std::shared_ptr<SimulatedDisk::Content> content_;
};

// Regular files already present become the synced state with nothing pending, so a cut before the
// first change gives them back whole. A file that cannot be opened stays out of the records.
SimulatedDisk::SimulatedDisk(const std::filesystem::path& folder) : folder_(folder.lexically_normal()) {
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    if (!entry.is_regular_file()) continue;
    std::unique_ptr<File> real;
    if (PosixFileSystem().Open(entry.path(), OpenMode::kRead, &real) != 0) continue;
    std::uint64_t inode = InodeOf(*real);
    syncedEntries_[entry.path().filename().string()] = inode;
    contents_[inode] = std::make_shared<Content>(Content{ReadAll(*real), {}});
  }
}

SimulatedDisk::~SimulatedDisk() = default;

std::uint64_t SimulatedDisk::changes() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

void SimulatedDisk::CutPowerAt(std::uint64_t n) {
  std::lock_guard lock(mutex_);
  cutAt_ = n;
}

// Turns true only once a change has run into the cut. After CutPowerAt(5), changes 0 to 4 pass and
// changes_ is 5, still not above cutAt_; the next attempt makes it 6.
bool SimulatedDisk::powerOff() const {
  std::lock_guard lock(mutex_);
  return changes_ > cutAt_;
}

void SimulatedDisk::RefuseAt(std::uint64_t n, int error) {
  std::lock_guard lock(mutex_);
  refusals_[n] = error;
}

// Sorted and without duplicates, the points need just one index in Admit that moves forward.
// Another call replaces both list and handler.
void SimulatedDisk::OnChange(std::vector<std::uint64_t> points, std::function<void(std::uint64_t)> handler) {
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  std::lock_guard lock(mutex_);
  points_ = std::move(points);
  nextPoint_ = 0;
  handler_ = std::move(handler);
}

char SimulatedDisk::KindOf(std::uint64_t n) const {
  std::lock_guard lock(mutex_);
  return n < kinds_.size() ? kinds_[static_cast<std::size_t>(n)] : 0;
}

// Numbers start at 0, and a refused change uses up its number too, so kinds_ has one character per
// number.
int SimulatedDisk::Admit(char kind) {
  std::uint64_t n = 0;
  std::function<void(std::uint64_t)> handler;
  {
    std::lock_guard lock(mutex_);
    // Points below n had gone by before OnChange was called; the loop passes over them without
    // calling the handler.
    n = changes_;
    while (nextPoint_ < points_.size() && points_[nextPoint_] < n) ++nextPoint_;
    if (nextPoint_ < points_.size() && points_[nextPoint_] == n) {
      ++nextPoint_;
      handler = handler_;
    }
  }
  // Runs before change n is counted or made, so the handler sees the state just before it.
  // WriteSurvivors takes the mutex, hence no lock here. The handler should only look: a change
  // made from it would take number n as well.
  if (handler) handler(n);
  std::lock_guard lock(mutex_);
  ++changes_;
  kinds_.push_back(kind);
  // The cut is tested first, so EIO wins over a refusal set for the same number.
  if (n >= cutAt_) return EIO;
  auto refusal = refusals_.find(n);
  return refusal == refusals_.end() ? 0 : refusal->second;
}

// Compares the text of the paths only; links and the current directory are not resolved. Paths
// have to be spelled from the same base as the folder given to the constructor.
bool SimulatedDisk::InFolder(const std::filesystem::path& path) const {
  return path.lexically_normal().parent_path() == folder_;
}

std::shared_ptr<SimulatedDisk::Content> SimulatedDisk::ContentOf(File& real) {
  std::uint64_t inode = InodeOf(real);
  std::lock_guard lock(mutex_);
  // A file met for the first time, such as one outside the folder, counts as synced with its
  // present bytes.
  auto& content = contents_[inode];
  if (!content) content = std::make_shared<Content>(Content{ReadAll(real), {}});
  return content;
}

int SimulatedDisk::Open(const std::filesystem::path& path, OpenMode mode, std::unique_ptr<File>* file) {
  std::unique_ptr<File> real;
  bool create = mode == OpenMode::kCreateNew;
  if (mode == OpenMode::kCreate) {
    // Tried on an existing file first, so that opening one is not counted as a change. Only ENOENT
    // turns the call into a create.
    int error = PosixFileSystem().Open(path, OpenMode::kReadWrite, &real);
    if (error == ENOENT) {
      create = true;
    } else if (error != 0) {
      return error;
    }
  }
  if (create) {
    // Comes before the real create, so a refused one leaves no file behind.
    if (int error = Admit('c'); error != 0) return error;
    if (int error = PosixFileSystem().Open(path, OpenMode::kCreateNew, &real); error != 0) return error;
    std::uint64_t inode = InodeOf(*real);
    std::lock_guard lock(mutex_);
    // Replaces the record instead of looking it up: a file system may give a new file the inode
    // number of a removed one, whose old bytes must not come back.
    contents_[inode] = std::make_shared<Content>();
    if (InFolder(path)) pendingEntries_.push_back({Entry::kCreate, path.filename().string(), {}, inode});
  } else if (!real) {
    if (int error = PosixFileSystem().Open(path, mode, &real); error != 0) return error;
  }
  // ContentOf takes the mutex, so the lock of the create branch must be released by now. It also
  // needs the real file before that is moved away.
  auto content = ContentOf(*real);
  *file = std::make_unique<SimulatedFile>(*this, std::move(real), std::move(content));
  return 0;
}

// Makes names durable, not contents: a file created but never synced itself comes out of
// WriteSynced empty. Syncing another folder takes a change number and does nothing more.
int SimulatedDisk::SyncFolder(const std::filesystem::path& folder) {
  if (int error = Admit('f'); error != 0) return error;
  std::lock_guard lock(mutex_);
  if (folder.lexically_normal() != folder_) return 0;
  for (const Entry& entry : pendingEntries_) {
    if (entry.kind == Entry::kCreate) syncedEntries_[entry.name] = entry.inode;
    if (entry.kind == Entry::kRemove) syncedEntries_.erase(entry.name);
    // Creating a.tmp and renaming it to a leaves just a, with the inode of a.tmp; an older a is
    // replaced. Without the count test, operator[] would add an unknown name with inode 0.
    if (entry.kind == Entry::kRename && syncedEntries_.count(entry.name) != 0) {
      syncedEntries_[entry.to] = syncedEntries_[entry.name];
      syncedEntries_.erase(entry.name);
    }
  }
  pendingEntries_.clear();
  return 0;
}

int SimulatedDisk::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (int error = Admit('r'); error != 0) return error;
  std::lock_guard lock(mutex_);
  if (int error = PosixFileSystem().Rename(from, to); error != 0) return error;
  // Recorded only after the real rename worked, and under the same lock, so the list keeps the
  // real order.
  if (InFolder(from) && InFolder(to))
    pendingEntries_.push_back({Entry::kRename, from.filename().string(), to.filename().string(), 0});
  return 0;
}

int SimulatedDisk::Remove(const std::filesystem::path& path) {
  if (int error = Admit('d'); error != 0) return error;
  std::lock_guard lock(mutex_);
  if (int error = PosixFileSystem().Remove(path); error != 0) return error;
  if (InFolder(path)) pendingEntries_.push_back({Entry::kRemove, path.filename().string(), {}, 0});
  return 0;
}

void SimulatedDisk::Apply(const Change& change, std::string* bytes) {
  if (change.truncate) {
    bytes->resize(static_cast<std::size_t>(change.offset), '\0');
    return;
  }
  // A write past the end fills the gap with zeros: 4 bytes at offset 20 of a 10-byte file give 24
  // bytes, with 10 to 19 zero.
  std::size_t end = static_cast<std::size_t>(change.offset) + change.bytes.size();
  if (bytes->size() < end) bytes->resize(end, '\0');
  std::memcpy(bytes->data() + change.offset, change.bytes.data(), change.bytes.size());
}

std::vector<std::string> SimulatedDisk::WriteSurvivors(std::uint32_t seed, const std::filesystem::path& into) const {
  std::mt19937 random(seed);
  return WriteCut(&random, into);
}

std::vector<std::string> SimulatedDisk::WriteSynced(const std::filesystem::path& into) const {
  return WriteCut(nullptr, into);
}

std::vector<std::string> SimulatedDisk::WriteCut(std::mt19937* random, const std::filesystem::path& into) const {
  std::lock_guard lock(mutex_);
  std::map<std::string, std::uint64_t> entries = syncedEntries_;
  // Both bounds are included: with 3 pending entries, 0 to 3 are kept.
  std::size_t kept = random ? std::uniform_int_distribution<std::size_t>(0, pendingEntries_.size())(*random) : 0;
  for (std::size_t i = 0; i < kept; ++i) {
    const Entry& entry = pendingEntries_[i];
    if (entry.kind == Entry::kCreate) entries[entry.name] = entry.inode;
    if (entry.kind == Entry::kRemove) entries.erase(entry.name);
    if (entry.kind == Entry::kRename && entries.count(entry.name) != 0) {
      entries[entry.to] = entries[entry.name];
      entries.erase(entry.name);
    }
  }
  // Nothing is cleared here: files already in the folder under other names stay beside the new
  // ones.
  std::filesystem::create_directories(into);
  std::vector<std::string> names;
  for (const auto& [name, inode] : entries) {
    auto found = contents_.find(inode);
    if (found == contents_.end()) continue;
    const Content& content = *found->second;
    std::string bytes = content.synced;
    // Without a random source the order stays empty, so the loop below never dereferences the null
    // pointer.
    std::vector<std::size_t> order(random ? content.pending.size() : 0);
    std::iota(order.begin(), order.end(), 0);
    if (random) std::shuffle(order.begin(), order.end(), *random);
    for (std::size_t index : order) {
      const Change& change = content.pending[index];
      int fate = std::uniform_int_distribution<int>(0, 2)(*random);  // 0 kept, 1 dropped, 2 torn
      // A truncation cannot be torn, so fate 2 drops it too.
      if (fate == 1 || (fate == 2 && change.truncate)) continue;
      if (fate == 0 || change.truncate) {
        Apply(change, &bytes);
        continue;
      }
      // A torn write: the first sectors it touches arrive, the rest do not.
      std::uint64_t first = change.offset / kSector;
      // A write of 2000 bytes at offset 1000 touches sectors 1 to 5. If arrive is 2, end is 1536
      // and 536 bytes arrive; if it is 0, end is 512 and none do. The last sector never arrives,
      // so tearing a write within one sector drops it.
      std::uint64_t last = (change.offset + change.bytes.size() - 1) / kSector;
      std::uint64_t arrive = std::uniform_int_distribution<std::uint64_t>(0, last - first)(*random);
      std::uint64_t end = std::min<std::uint64_t>((first + arrive) * kSector, change.offset + change.bytes.size());
      if (end <= change.offset) continue;
      Apply({false, change.offset, change.bytes.substr(0, static_cast<std::size_t>(end - change.offset))}, &bytes);
    }
    std::ofstream out(into / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    names.push_back(name);
  }
  return names;
}

std::uint32_t Crc32(const void* data, std::size_t size) {
  // Slicing by eight: fast enough to check megabytes per cut.
  static const auto kTables = [] {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      tables[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
      // tables[t][n] is the effect of byte n followed by t zero bytes, derived from the table
      // before it.
      for (int t = 1; t < 8; ++t) tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
    }
    return tables;
  }();
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t crc = 0xFFFFFFFFu;
  while (size >= 8) {
    // Built byte by byte, so the result does not depend on the machine's byte order. The first
    // byte has seven more after it and so uses table 7.
    std::uint32_t low = crc ^ (std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                               std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
    crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
          kTables[4][low >> 24] ^ kTables[3][bytes[4]] ^ kTables[2][bytes[5]] ^ kTables[1][bytes[6]] ^
          kTables[0][bytes[7]];
    bytes += 8;
    size -= 8;
  }
  while (size-- > 0) crc = kTables[0][(crc ^ *bytes++) & 0xFF] ^ (crc >> 8);
  // With no input this gives 0, as the two inversions cancel out.
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace storagetest

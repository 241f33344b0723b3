#pragma once
// A disk that loses power and fills up, for the engine's file access
// (platform::storage::SetFileSystem). Every call goes to the real files, and
// the disk keeps apart what was synced and what was only written: the bytes
// of each file as of its last sync, the writes and truncations since, the
// entries of one folder as of its last folder sync and the creates, renames
// and removals since.
//
// Changes are counted (writes, truncations, syncs, folder syncs, creates,
// renames, removals; reads are not), so that a change can be picked by its
// number: the power goes there, or that one change is refused.

#include <platform/storage/file_system.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace storagetest {

class SimulatedDisk final : public platform::storage::FileSystem {
 public:
  // Tracks the entries of `folder`; the files in it now count as synced.
  explicit SimulatedDisk(const std::filesystem::path& folder);
  ~SimulatedDisk() override;
  SimulatedDisk(const SimulatedDisk&) = delete;
  SimulatedDisk& operator=(const SimulatedDisk&) = delete;

  // Changes made so far.
  std::uint64_t changes() const;
  // The power goes before change n: it and every later change fail with EIO
  // and do nothing.
  void CutPowerAt(std::uint64_t n);
  bool powerOff() const;
  // Change n fails with the error (ENOSPC, EIO) and does nothing; the rest go on.
  void RefuseAt(std::uint64_t n, int error);
  // What change n was: 'w' write, 't' truncation, 's' sync, 'f' folder sync,
  // 'c' create, 'r' rename, 'd' removal; 0 when there was none.
  char KindOf(std::uint64_t n) const;
  // Calls the handler before each change whose number is in the list (once
  // per number), outside the disk's lock: it may look at what a cut there
  // leaves, with WriteSurvivors.
  void OnChange(std::vector<std::uint64_t> points, std::function<void(std::uint64_t)> handler);

  // Writes what a cut now leaves into the folder `into` (made when missing):
  // the tracked folder's entries as last synced followed by a prefix of the
  // later creates, renames and removals; each file's synced bytes, and each
  // later write kept, dropped or torn (only a prefix of its 512-byte sectors
  // arrives) and each truncation kept or dropped, in any order. The seed
  // picks every choice. Returns the names written.
  std::vector<std::string> WriteSurvivors(std::uint32_t seed, const std::filesystem::path& into) const;
  // The same with every later change lost: only what was synced.
  std::vector<std::string> WriteSynced(const std::filesystem::path& into) const;

  // FileSystem.
  int Open(const std::filesystem::path& path, platform::storage::OpenMode mode,
           std::unique_ptr<platform::storage::File>* file) override;
  int SyncFolder(const std::filesystem::path& folder) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int Remove(const std::filesystem::path& path) override;

 private:
  friend class SimulatedFile;

  struct Change {
    bool truncate = false;
    std::uint64_t offset = 0;  // of a write; the new size of a truncation
    std::string bytes;
  };
  struct Content {
    std::string synced;
    std::vector<Change> pending;  // since the last sync
  };
  struct Entry {
    enum Kind { kCreate, kRename, kRemove } kind = kCreate;
    std::string name;
    std::string to;  // of a rename
    std::uint64_t inode = 0;
  };

  // Counts a change: 0 when it may go on, else the errno value it fails with.
  int Admit(char kind);
  std::shared_ptr<Content> ContentOf(platform::storage::File& real);
  bool InFolder(const std::filesystem::path& path) const;
  static void Apply(const Change& change, std::string* bytes);
  // What a cut leaves; without a random source, nothing unsynced.
  std::vector<std::string> WriteCut(std::mt19937* random, const std::filesystem::path& into) const;

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::uint64_t changes_ = 0;
  std::uint64_t cutAt_ = UINT64_MAX;
  std::map<std::uint64_t, int> refusals_;
  std::string kinds_;  // of every change
  std::vector<std::uint64_t> points_;  // sorted
  std::size_t nextPoint_ = 0;
  std::function<void(std::uint64_t)> handler_;
  std::map<std::uint64_t, std::shared_ptr<Content>> contents_;  // by inode
  std::map<std::string, std::uint64_t> syncedEntries_;          // name -> inode
  std::vector<Entry> pendingEntries_;
};

// Makes the disk the engine's file system for a scope.
class UseFileSystem {
 public:
  explicit UseFileSystem(platform::storage::FileSystem& files) { platform::storage::SetFileSystem(&files); }
  ~UseFileSystem() { platform::storage::SetFileSystem(nullptr); }
  UseFileSystem(const UseFileSystem&) = delete;
  UseFileSystem& operator=(const UseFileSystem&) = delete;
};

// The standard CRC-32 (as zlib.crc32), for comparing contents with python.
std::uint32_t Crc32(const void* data, std::size_t size);

}  // namespace storagetest

#pragma once
// The engine behind Storage and Stream: the in-memory FAT, mini FAT and
// directory of one open compound file, its copy-on-write allocation and its
// commit. Every member expects mutex() to be held by the caller.

#include "dirty_set.h"
#include "file_io.h"
#include "format.h"
#include "names.h"

#include <platform/storage/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::storage::detail {

// The state a handle shares with the engine; reverted when its element is
// destroyed or the file is closed.
struct OpenElement {
  std::uint32_t id = 0;
  std::uint32_t mode = 0;
  bool writable = false;
  bool reverted = false;
};

struct Element {
  Entry entry;
  std::uint32_t parent = kNoStream;
  std::map<ShortName, std::uint32_t, KeyLess> children;  // storages: by key
  std::vector<std::uint32_t> chain;  // streams: sectors or mini sectors; root: the mini stream
};

class CompoundFile {
 public:
  static HRESULT CreateNew(FileIo io, std::unique_ptr<CompoundFile>* out);
  static HRESULT Load(FileIo io, bool writable, std::unique_ptr<CompoundFile>* out);
  ~CompoundFile();

  std::mutex& mutex() { return mutex_; }
  bool closed() const { return closed_; }
  bool writable() const { return writable_; }
  void SetIdentity(std::uint64_t device, std::uint64_t inode);

  // Directory.
  HRESULT FindChild(std::uint32_t storage, std::u16string_view name, std::uint32_t* id) const;
  HRESULT CreateChild(std::uint32_t storage, const std::u16string& name, std::uint8_t type, bool replace,
                      std::uint32_t* id);
  HRESULT DestroyChild(std::uint32_t storage, const std::u16string& name);
  HRESULT RenameChild(std::uint32_t storage, const std::u16string& oldName, const std::u16string& newName);
  std::vector<StatStg> ListChildren(std::uint32_t storage) const;
  StatStg StatElement(std::uint32_t id, bool withName) const;
  std::uint8_t TypeOf(std::uint32_t id) const { return elements_[id].entry.type; }

  // Handles: one per element.
  HRESULT Attach(std::uint32_t id, std::uint32_t mode, bool writable, std::shared_ptr<OpenElement>* out);
  void Detach(const OpenElement& element);

  // Stream data.
  std::uint64_t SizeOf(std::uint32_t id) const { return elements_[id].entry.size; }
  HRESULT ReadStream(std::uint32_t id, std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got);
  HRESULT WriteStream(std::uint32_t id, std::uint64_t offset, const void* data, std::size_t count);
  HRESULT SetStreamSize(std::uint32_t id, std::uint64_t size);

  HRESULT Commit(std::uint32_t flags);
  // Commits when writable (unless told not to), reverts every handle and releases the file.
  HRESULT Close(bool commit = true);

 private:
  CompoundFile() = default;

  // Loading and validation (compound_file_load.cpp).
  HRESULT LoadHeader();
  HRESULT LoadFat();
  HRESULT LoadDirectory();
  HRESULT ParseEntry(const std::uint8_t* bytes, Entry* entry) const;
  HRESULT LoadMiniFat();
  HRESULT LoadTree();
  HRESULT LoadChains();
  bool IsRedBlackSearchTree(std::uint32_t storage) const;
  HRESULT WalkChain(std::uint32_t start, std::uint64_t length, bool exact, bool mini,
                    std::vector<std::uint32_t>* chain);
  HRESULT ReadSectors(const std::vector<std::uint32_t>& sectors, std::vector<std::uint8_t>* bytes) const;
  void BuildFreeLists();

  // Allocation (compound_file_alloc.cpp).
  std::uint32_t FatPerSector() const { return sectorSize_ / 4; }
  std::uint32_t EntriesPerSector() const { return sectorSize_ / kEntrySize; }
  std::uint64_t SectorOffset(std::uint32_t sector) const {
    return (static_cast<std::uint64_t>(sector) + 1) << sectorShift_;
  }
  bool IsCommitted(std::uint32_t sector) const { return sector < committed_.size() && committed_[sector]; }
  void SetFat(std::uint32_t sector, std::uint32_t value);
  void SetMiniFat(std::uint32_t sector, std::uint32_t value);
  HRESULT AppendSector(std::uint32_t* sector);
  HRESULT AddFatSectors();
  HRESULT AddFatSector();
  HRESULT AddDifatSector();
  HRESULT AllocateSector(std::uint32_t value, std::uint32_t* sector);
  void FreeSector(std::uint32_t sector);
  HRESULT AllocateMini(std::uint32_t* sector);
  void FreeMini(std::uint32_t sector);
  HRESULT GrowChain(std::vector<std::uint32_t>* chain, std::size_t length, bool mini, bool zeroFill);
  void ShrinkChain(std::vector<std::uint32_t>* chain, std::size_t length, bool mini);
  HRESULT RelocateChainSector(std::vector<std::uint32_t>* chain, std::size_t index, bool copy);
  HRESULT WriteZeroSector(std::uint32_t sector);

  // Stream data (compound_file_data.cpp).
  struct Extent {
    std::uint64_t fileOffset;
    std::size_t bufferOffset;
    std::size_t length;
  };
  // Calls visit(extent) for each run of the file under the byte range, in
  // order; stops at the first failure and returns it.
  template <class Visit>
  HRESULT ForEachExtent(const Element& element, std::uint64_t offset, std::size_t count, Visit visit) const;
  HRESULT MakeWritable(std::uint32_t id, std::uint64_t offset, std::size_t count);
  HRESULT Resize(std::uint32_t id, std::uint64_t size, std::uint64_t zeroEnd);
  HRESULT ChangeKind(std::uint32_t id, std::uint64_t size);
  HRESULT WriteZeros(std::uint32_t id, std::uint64_t from, std::uint64_t to);
  HRESULT WriteData(std::uint32_t id, std::uint64_t offset, const std::uint8_t* data, std::size_t count);
  void SyncStart(std::uint32_t id);

  // Directory (compound_file_dir.cpp).
  HRESULT AllocateEntry(std::uint32_t* id);
  void MarkEntryDirty(std::uint32_t id);
  void FreeSubtree(std::uint32_t id);
  void RevertHandle(std::uint32_t id);
  bool IsOpen(std::uint32_t id) const;
  int DepthOf(std::uint32_t id) const;
  bool SubtreeHasOpen(std::uint32_t id) const;
  void RebuildTree(std::uint32_t storage);

  // Commit (compound_file_commit.cpp).
  HRESULT CommitChanges();
  HRESULT MoveTailDown();
  HRESULT RelocateMetadata();
  HRESULT RelocateFatAndDifat();
  HRESULT WriteMetadata();
  HRESULT WriteHeader();
  void FinishCommit();
  void KeepBothStates();
  HRESULT GiveBackTail();

  std::mutex mutex_;
  FileIo io_;
  bool writable_ = false;
  bool closed_ = false;
  bool modified_ = false;
  bool writesInDoubt_ = false;  // a sync failed: unsynced writes may be lost, nothing more is committed
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  bool registered_ = false;

  Header header_;
  std::uint32_t sectorSize_ = 512;
  std::uint32_t sectorShift_ = 9;
  std::uint32_t sectorCount_ = 0;  // sectors the file has or will have after the next commit

  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> fatSectors_;    // where each FAT sector lives (the DIFAT)
  std::vector<std::uint32_t> difatSectors_;  // the DIFAT sector chain
  std::vector<std::uint32_t> dirChain_;
  std::vector<std::uint32_t> miniFatChain_;
  std::vector<std::uint32_t> miniFat_;
  std::uint32_t miniSectorCount_ = 0;
  std::vector<Element> elements_;

  // Copy-on-write bookkeeping: a sector in use by the last commit is never
  // written; sectors it frees become reusable only once the next commit is on disk.
  std::vector<bool> committed_;
  std::set<std::uint32_t> freeSectors_;
  std::vector<std::uint32_t> pendingFree_;
  std::vector<std::uint32_t> touched_;
  std::set<std::uint32_t> freeMini_;
  std::set<std::uint32_t> freeEntries_;

  DirtySet fatDirty_;      // FAT sector indexes
  DirtySet difatDirty_;    // DIFAT sector indexes
  DirtySet dirDirty_;      // directory sector indexes
  DirtySet miniFatDirty_;  // mini FAT sector indexes
  std::set<std::uint32_t> treeDirty_;     // storages whose sibling tree is rebuilt

  std::unordered_map<std::uint32_t, std::weak_ptr<OpenElement>> open_;

  // Sectors and mini sectors reached while loading (cycles, cross-links).
  std::vector<bool> seen_;
  std::vector<bool> seenMini_;
};

}  // namespace platform::storage::detail

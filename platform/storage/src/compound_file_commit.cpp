// Commit: the changed directory, mini FAT, FAT and DIFAT sectors go to
// sectors the last commit does not use, reach the disk, and only then the
// header, the single write that switches the file to the new state.

#include "compound_file.h"
#include "open_files.h"

#include <algorithm>
#include <utility>

namespace platform::storage::detail {

HRESULT CompoundFile::CreateNew(FileIo io, std::unique_ptr<CompoundFile>* out) {
  std::unique_ptr<CompoundFile> file(new (std::nothrow) CompoundFile());
  if (!file) return E_OUTOFMEMORY;
  file->io_ = std::move(io);
  file->writable_ = true;
  if (HRESULT hr = file->io_.Truncate(0); Failed(hr)) return hr;
  std::uint32_t root = 0;
  if (HRESULT hr = file->AllocateEntry(&root); Failed(hr)) return hr;
  Entry& e = file->elements_[root].entry;
  e.name = ShortName(u"Root Entry");
  e.type = kTypeRoot;
  e.color = kBlack;
  e.start = kEndOfChain;
  file->MarkEntryDirty(root);
  if (HRESULT hr = file->Commit(STGC_DEFAULT); Failed(hr)) {
    file->closed_ = true;
    return hr;
  }
  *out = std::move(file);
  return S_OK;
}

CompoundFile::~CompoundFile() { Close(); }

void CompoundFile::SetIdentity(std::uint64_t device, std::uint64_t inode) {
  device_ = device;
  inode_ = inode;
  registered_ = true;
}

HRESULT CompoundFile::Commit(std::uint32_t flags) {
  if (closed_) return STG_E_REVERTED;
  if (!writable_) return S_OK;
  if (HRESULT hr = CommitChanges(); Failed(hr)) return hr;
  if ((flags & STGC_CONSOLIDATE) == 0) return S_OK;
  if (HRESULT hr = MoveTailDown(); Failed(hr)) return hr;
  if (HRESULT hr = CommitChanges(); Failed(hr)) return hr;
  return GiveBackTail();
}

HRESULT CompoundFile::CommitChanges() {
  if (writesInDoubt_) return STG_E_WRITEFAULT;
  if (!modified_) return S_OK;
  for (std::uint32_t storage : treeDirty_) RebuildTree(storage);
  treeDirty_.clear();
  if (HRESULT hr = RelocateMetadata(); Failed(hr)) return hr;
  if (HRESULT hr = RelocateFatAndDifat(); Failed(hr)) return hr;
  if (HRESULT hr = WriteMetadata(); Failed(hr)) return hr;
  if (HRESULT hr = io_.Sync(); Failed(hr)) {
    // Bytes written since the last sync may be lost without a trace, and
    // stream data lives only on the disk: no header may ever point at them.
    writesInDoubt_ = true;
    return hr;
  }
  HRESULT hr = WriteHeader();
  if (Succeeded(hr)) hr = io_.Sync();
  if (Failed(hr)) {
    KeepBothStates();
    return hr;
  }
  FinishCommit();
  return S_OK;
}

// A header write that failed may still have reached the disk, so the file
// holds the last commit or this one. Every sector either uses stays
// untouched until a later commit succeeds: this one's sectors count as
// committed, and the sectors it freed stay pending.
void CompoundFile::KeepBothStates() {
  committed_.resize(sectorCount_, false);
  for (std::uint32_t sector : touched_) {
    if (sector < sectorCount_ && fat_[sector] != kFreeSect) committed_[sector] = true;
  }
}

// Consolidation: when more than half of the file is free, the sectors above
// the room the contents need move down into free ones, copy-on-write like
// any change; the commit that follows lets the end of the file go. The room
// keeps space for the metadata sectors that commit moves.
HRESULT CompoundFile::MoveTailDown() {
  if (sectorCount_ < 16 || freeSectors_.size() * 2 <= sectorCount_) return S_OK;
  const std::uint64_t used = sectorCount_ - freeSectors_.size();
  const std::uint64_t room = used + fatSectors_.size() + difatSectors_.size() + dirChain_.size() +
                             miniFatChain_.size() + 4;
  if (room >= sectorCount_) return S_OK;
  auto moveDown = [&](std::vector<std::uint32_t>* chain, bool copy, DirtySet* rewrite) -> HRESULT {
    for (std::size_t i = 0; i < chain->size(); ++i) {
      if ((*chain)[i] < room || freeSectors_.empty() || *freeSectors_.begin() >= (*chain)[i]) continue;
      if (HRESULT hr = RelocateChainSector(chain, i, copy); Failed(hr)) return hr;
      if (rewrite != nullptr) rewrite->insert(static_cast<std::uint32_t>(i));
    }
    return S_OK;
  };
  for (std::uint32_t id = 0; id < elements_.size(); ++id) {
    const Entry& e = elements_[id].entry;
    bool sectors = e.type == kTypeRoot || (e.type == kTypeStream && e.size >= kMiniCutoff);
    if (!sectors || elements_[id].chain.empty()) continue;
    if (HRESULT hr = moveDown(&elements_[id].chain, true, nullptr); Failed(hr)) return hr;
    SyncStart(id);
  }
  if (HRESULT hr = moveDown(&dirChain_, false, &dirDirty_); Failed(hr)) return hr;
  if (HRESULT hr = moveDown(&miniFatChain_, false, &miniFatDirty_); Failed(hr)) return hr;
  // FAT and DIFAT sectors move with the commit, which places them lowest first.
  for (std::uint32_t index = 0; index < fatSectors_.size(); ++index) {
    if (fatSectors_[index] >= room) fatDirty_.insert(index);
  }
  for (std::uint32_t index = 0; index < difatSectors_.size(); ++index) {
    if (difatSectors_[index] >= room) difatDirty_.insert(index);
  }
  if (!fatDirty_.empty() || !difatDirty_.empty()) modified_ = true;
  return S_OK;
}

HRESULT CompoundFile::RelocateMetadata() {
  const std::vector<std::uint32_t> dirIndexes(dirDirty_.begin(), dirDirty_.end());
  for (std::uint32_t index : dirIndexes) {
    if (!IsCommitted(dirChain_[index])) continue;
    if (HRESULT hr = RelocateChainSector(&dirChain_, index, false); Failed(hr)) return hr;
  }
  const std::vector<std::uint32_t> miniFatIndexes(miniFatDirty_.begin(), miniFatDirty_.end());
  for (std::uint32_t index : miniFatIndexes) {
    if (!IsCommitted(miniFatChain_[index])) continue;
    if (HRESULT hr = RelocateChainSector(&miniFatChain_, index, false); Failed(hr)) return hr;
  }
  return S_OK;
}

// Moving a FAT sector changes the FAT (and the DIFAT that lists it), so this
// runs until every changed FAT and DIFAT sector sits in a sector of its own;
// each moves at most once per commit.
HRESULT CompoundFile::RelocateFatAndDifat() {
  for (bool moved = true; moved;) {
    moved = false;
    std::vector<std::uint32_t> fatIndexes(fatDirty_.begin(), fatDirty_.end());
    for (std::uint32_t index : fatIndexes) {
      std::uint32_t old = fatSectors_[index];
      if (!IsCommitted(old)) continue;
      std::uint32_t sector = 0;
      if (HRESULT hr = AllocateSector(kFatSect, &sector); Failed(hr)) return hr;
      fatSectors_[index] = sector;
      FreeSector(old);
      if (index >= kHeaderDifatCount) difatDirty_.insert((index - kHeaderDifatCount) / (FatPerSector() - 1));
      moved = true;
    }
    std::vector<std::uint32_t> difatIndexes(difatDirty_.begin(), difatDirty_.end());
    for (std::uint32_t index : difatIndexes) {
      std::uint32_t old = difatSectors_[index];
      if (!IsCommitted(old)) continue;
      std::uint32_t sector = 0;
      if (HRESULT hr = AllocateSector(kDifSect, &sector); Failed(hr)) return hr;
      difatSectors_[index] = sector;
      FreeSector(old);
      if (index > 0) difatDirty_.insert(index - 1);
      moved = true;
    }
  }
  return S_OK;
}

HRESULT CompoundFile::WriteMetadata() {
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sectors;
  auto table = [&](std::uint32_t sector, const std::vector<std::uint32_t>& values, std::size_t first) {
    std::vector<std::uint8_t> bytes(sectorSize_);
    for (std::size_t i = 0; i < FatPerSector(); ++i) Put32(bytes.data() + 4 * i, values[first + i]);
    sectors.emplace_back(sector, std::move(bytes));
  };
  for (std::uint32_t index : dirDirty_) {
    std::vector<std::uint8_t> bytes(sectorSize_);
    for (std::size_t i = 0; i < EntriesPerSector(); ++i)
      SerializeEntry(elements_[index * EntriesPerSector() + i].entry, bytes.data() + i * kEntrySize);
    sectors.emplace_back(dirChain_[index], std::move(bytes));
  }
  for (std::uint32_t index : miniFatDirty_) table(miniFatChain_[index], miniFat_, std::size_t{index} * FatPerSector());
  for (std::uint32_t index : fatDirty_) table(fatSectors_[index], fat_, std::size_t{index} * FatPerSector());
  const std::uint32_t perDifat = FatPerSector() - 1;
  for (std::uint32_t index : difatDirty_) {
    std::vector<std::uint32_t> values(FatPerSector(), kFreeSect);
    for (std::uint32_t i = 0; i < perDifat; ++i) {
      std::size_t fatIndex = kHeaderDifatCount + std::size_t{index} * perDifat + i;
      if (fatIndex < fatSectors_.size()) values[i] = fatSectors_[fatIndex];
    }
    values[perDifat] = index + 1 < difatSectors_.size() ? difatSectors_[index + 1] : kEndOfChain;
    table(difatSectors_[index], values, 0);
  }
  std::sort(sectors.begin(), sectors.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < sectors.size();) {
    std::vector<std::uint8_t> run = std::move(sectors[i].second);
    std::size_t n = 1;
    while (i + n < sectors.size() && sectors[i + n].first == sectors[i].first + n) {
      run.insert(run.end(), sectors[i + n].second.begin(), sectors[i + n].second.end());
      ++n;
    }
    if (HRESULT hr = io_.WriteAt(SectorOffset(sectors[i].first), run.data(), run.size()); Failed(hr)) return hr;
    i += n;
  }
  // Every sector the header will describe must exist, even if never written.
  std::uint64_t size = 0;
  if (HRESULT hr = io_.Size(&size); Failed(hr)) return hr;
  std::uint64_t needed = SectorOffset(sectorCount_);
  if (size < needed) return io_.Truncate(needed);
  return S_OK;
}

HRESULT CompoundFile::WriteHeader() {
  header_.minorVersion = kMinorVersion;
  header_.dirSectorCount = header_.majorVersion == 4 ? static_cast<std::uint32_t>(dirChain_.size()) : 0;
  header_.fatSectorCount = static_cast<std::uint32_t>(fatSectors_.size());
  header_.firstDirSector = dirChain_.front();
  header_.firstMiniFatSector = miniFatChain_.empty() ? kEndOfChain : miniFatChain_.front();
  header_.miniFatSectorCount = static_cast<std::uint32_t>(miniFatChain_.size());
  header_.firstDifatSector = difatSectors_.empty() ? kEndOfChain : difatSectors_.front();
  header_.difatSectorCount = static_cast<std::uint32_t>(difatSectors_.size());
  for (std::uint32_t i = 0; i < kHeaderDifatCount; ++i)
    header_.difat[i] = i < fatSectors_.size() ? fatSectors_[i] : kFreeSect;
  std::uint8_t bytes[kHeaderSize];
  SerializeHeader(header_, bytes);
  return io_.WriteAt(0, bytes, sizeof bytes);
}

void CompoundFile::FinishCommit() {
  committed_.resize(sectorCount_, false);
  for (std::uint32_t sector : touched_) {
    if (sector < sectorCount_) committed_[sector] = fat_[sector] != kFreeSect;
  }
  freeSectors_.insert(pendingFree_.begin(), pendingFree_.end());
  pendingFree_.clear();
  touched_.clear();
  fatDirty_.clear();
  difatDirty_.clear();
  dirDirty_.clear();
  miniFatDirty_.clear();
  modified_ = false;
}

// After a commit, free sectors at the end of the file are cut off.
HRESULT CompoundFile::GiveBackTail() {
  std::uint32_t count = sectorCount_;
  while (count > 0 && !committed_[count - 1]) --count;
  if (count == sectorCount_) {
    std::uint64_t size = 0;
    if (HRESULT hr = io_.Size(&size); Failed(hr)) return hr;
    if (size <= SectorOffset(count)) return S_OK;
  }
  freeSectors_.erase(freeSectors_.lower_bound(count), freeSectors_.end());
  sectorCount_ = count;
  committed_.resize(count);
  return io_.Truncate(SectorOffset(count));
}

HRESULT CompoundFile::Close(bool commit) {
  if (closed_) return S_OK;
  HRESULT hr = writable_ && commit ? Commit(STGC_DEFAULT) : S_OK;
  for (auto& [id, handle] : open_) {
    if (auto element = handle.lock()) element->reverted = true;
  }
  open_.clear();
  closed_ = true;
  io_.Close();
  if (registered_) UnregisterOpenFile(device_, inode_);
  registered_ = false;
  return hr;
}

}  // namespace platform::storage::detail

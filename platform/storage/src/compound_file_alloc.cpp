// Sector and mini-sector allocation. A sector that the last commit uses is
// never handed out: its replacement goes to a free sector or the end of the
// file, and it becomes free only after the commit that drops it.

#include "compound_file.h"

#include <algorithm>

namespace platform::storage::detail {

void CompoundFile::SetFat(std::uint32_t sector, std::uint32_t value) {
  fat_[sector] = value;
  fatDirty_.insert(sector / FatPerSector());
  modified_ = true;
}

void CompoundFile::SetMiniFat(std::uint32_t sector, std::uint32_t value) {
  miniFat_[sector] = value;
  miniFatDirty_.insert(sector / FatPerSector());
  modified_ = true;
}

HRESULT CompoundFile::AppendSector(std::uint32_t* sector) {
  if (sectorCount_ == fat_.size()) {
    if (HRESULT hr = AddFatSectors(); Failed(hr)) return hr;
  }
  if (sectorCount_ >= kMaxRegSect) return STG_E_MEDIUMFULL;
  *sector = sectorCount_++;
  touched_.push_back(*sector);
  return S_OK;
}

// FAT sectors are added in groups that grow with the file (1 for small
// files, at most 64), so that a large file keeps its FAT in a few runs and
// its streams in long ones.
HRESULT CompoundFile::AddFatSectors() {
  std::size_t group = std::clamp<std::size_t>(fatSectors_.size() / 4, 1, 64);
  for (std::size_t i = 0; i < group; ++i) {
    if (HRESULT hr = AddFatSector(); Failed(hr)) return hr;
  }
  return S_OK;
}

// A new FAT sector goes at the end of the file, where it describes itself;
// the FAT always covers every sector the file has.
HRESULT CompoundFile::AddFatSector() {
  if (sectorCount_ >= kMaxRegSect - 2) return STG_E_MEDIUMFULL;
  fat_.resize(fat_.size() + FatPerSector(), kFreeSect);
  std::uint32_t sector = sectorCount_++;
  touched_.push_back(sector);
  fatSectors_.push_back(sector);
  SetFat(sector, kFatSect);
  std::uint32_t index = static_cast<std::uint32_t>(fatSectors_.size() - 1);
  if (index >= kHeaderDifatCount) difatDirty_.insert((index - kHeaderDifatCount) / (FatPerSector() - 1));
  std::size_t capacity = kHeaderDifatCount + difatSectors_.size() * (FatPerSector() - 1);
  if (fatSectors_.size() > capacity) return AddDifatSector();
  return S_OK;
}

HRESULT CompoundFile::AddDifatSector() {
  std::uint32_t sector = sectorCount_++;  // the FAT sector just added has room for it
  touched_.push_back(sector);
  difatSectors_.push_back(sector);
  SetFat(sector, kDifSect);
  std::uint32_t index = static_cast<std::uint32_t>(difatSectors_.size() - 1);
  difatDirty_.insert(index);
  if (index > 0) difatDirty_.insert(index - 1);  // its predecessor links to it
  return S_OK;
}

HRESULT CompoundFile::AllocateSector(std::uint32_t value, std::uint32_t* sector) {
  if (!freeSectors_.empty()) {
    *sector = *freeSectors_.begin();
    freeSectors_.erase(freeSectors_.begin());
    touched_.push_back(*sector);
  } else if (HRESULT hr = AppendSector(sector); Failed(hr)) {
    return hr;
  }
  SetFat(*sector, value);
  return S_OK;
}

void CompoundFile::FreeSector(std::uint32_t sector) {
  SetFat(sector, kFreeSect);
  touched_.push_back(sector);
  if (IsCommitted(sector)) {
    pendingFree_.push_back(sector);
  } else {
    freeSectors_.insert(sector);
  }
}

// Mini sectors are reused at once: their containing sectors of the mini
// stream are copied before they are written.
HRESULT CompoundFile::AllocateMini(std::uint32_t* sector) {
  if (!freeMini_.empty()) {
    *sector = *freeMini_.begin();
    freeMini_.erase(freeMini_.begin());
    SetMiniFat(*sector, kEndOfChain);
    return S_OK;
  }
  std::uint32_t mini = miniSectorCount_;
  while (mini >= miniFat_.size()) {
    if (HRESULT hr = GrowChain(&miniFatChain_, miniFatChain_.size() + 1, false, false); Failed(hr)) return hr;
    miniFat_.resize(miniFat_.size() + FatPerSector(), kFreeSect);
    miniFatDirty_.insert(static_cast<std::uint32_t>(miniFatChain_.size() - 1));
  }
  Element& root = elements_[0];
  std::size_t sectorsNeeded =
      (static_cast<std::uint64_t>(mini + 1) * kMiniSectorSize + sectorSize_ - 1) / sectorSize_;
  if (root.chain.size() < sectorsNeeded) {
    if (HRESULT hr = GrowChain(&root.chain, sectorsNeeded, false, true); Failed(hr)) return hr;
    SyncStart(0);
  }
  miniSectorCount_ = mini + 1;
  elements_[0].entry.size = static_cast<std::uint64_t>(miniSectorCount_) * kMiniSectorSize;
  MarkEntryDirty(0);
  SetMiniFat(mini, kEndOfChain);
  *sector = mini;
  return S_OK;
}

void CompoundFile::FreeMini(std::uint32_t sector) {
  SetMiniFat(sector, kFreeSect);
  freeMini_.insert(sector);
}

HRESULT CompoundFile::GrowChain(std::vector<std::uint32_t>* chain, std::size_t length, bool mini, bool zeroFill) {
  while (chain->size() < length) {
    std::uint32_t sector = 0;
    HRESULT hr = mini ? AllocateMini(&sector) : AllocateSector(kEndOfChain, &sector);
    if (Failed(hr)) return hr;
    if (!chain->empty()) {
      if (mini) {
        SetMiniFat(chain->back(), sector);
      } else {
        SetFat(chain->back(), sector);
      }
    }
    chain->push_back(sector);
    if (zeroFill && !mini) {
      if (hr = WriteZeroSector(sector); Failed(hr)) return hr;
    }
  }
  return S_OK;
}

void CompoundFile::ShrinkChain(std::vector<std::uint32_t>* chain, std::size_t length, bool mini) {
  while (chain->size() > length) {
    std::uint32_t sector = chain->back();
    chain->pop_back();
    if (mini) {
      FreeMini(sector);
    } else {
      FreeSector(sector);
    }
  }
  if (chain->empty()) return;
  if (mini) {
    SetMiniFat(chain->back(), kEndOfChain);
  } else {
    SetFat(chain->back(), kEndOfChain);
  }
}

// Moves one sector of a chain to a sector the last commit does not use.
HRESULT CompoundFile::RelocateChainSector(std::vector<std::uint32_t>* chain, std::size_t index, bool copy) {
  std::uint32_t old = (*chain)[index];
  std::uint32_t sector = 0;
  if (HRESULT hr = AllocateSector(fat_[old], &sector); Failed(hr)) return hr;
  if (copy) {
    std::vector<std::uint8_t> bytes(sectorSize_);
    if (HRESULT hr = io_.ReadAt(SectorOffset(old), bytes.data(), bytes.size()); Failed(hr)) return hr;
    if (HRESULT hr = io_.WriteAt(SectorOffset(sector), bytes.data(), bytes.size()); Failed(hr)) return hr;
  }
  if (index > 0) SetFat((*chain)[index - 1], sector);
  (*chain)[index] = sector;
  FreeSector(old);
  return S_OK;
}

HRESULT CompoundFile::WriteZeroSector(std::uint32_t sector) {
  std::vector<std::uint8_t> zeros(sectorSize_, 0);
  return io_.WriteAt(SectorOffset(sector), zeros.data(), zeros.size());
}

}  // namespace platform::storage::detail

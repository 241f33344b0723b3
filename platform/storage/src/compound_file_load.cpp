// Opening a compound file: every structure is checked before it is trusted,
// so a damaged file gives STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT and
// every allocation stays bounded by the size of the file.

#include "compound_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::storage::detail {

// Runs the steps in the order they depend on each other: chains need the FAT, the mini FAT needs
// the root entry, and LoadChains needs the parents that LoadTree sets. On failure out is not
// touched.
HRESULT CompoundFile::Load(FileIo io, bool writable, std::unique_ptr<CompoundFile>* out) {
  std::unique_ptr<CompoundFile> file(new (std::nothrow) CompoundFile());
  if (!file) return E_OUTOFMEMORY;
  file->io_ = std::move(io);
  file->writable_ = writable;
  HRESULT hr = file->LoadHeader();
  if (Succeeded(hr)) hr = file->LoadFat();
  if (Succeeded(hr)) hr = file->LoadDirectory();
  if (Succeeded(hr)) hr = file->LoadMiniFat();
  if (Succeeded(hr)) hr = file->LoadTree();
  if (Succeeded(hr)) hr = file->LoadChains();
  if (Failed(hr)) {
    file->closed_ = true;
    return hr;
  }
  // This must come last, since a sector counts as free only after each chain has had the chance to
  // claim it.
  file->BuildFreeLists();
  *out = std::move(file);
  return S_OK;
}

HRESULT CompoundFile::LoadHeader() {
  std::uint64_t fileSize = 0;
  if (HRESULT hr = io_.Size(&fileSize); Failed(hr)) return hr;
  if (fileSize < kHeaderSize) return STG_E_INVALIDHEADER;
  std::uint8_t bytes[kHeaderSize];
  if (HRESULT hr = io_.ReadAt(0, bytes, sizeof bytes); Failed(hr)) return hr;
  if (std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return STG_E_INVALIDHEADER;
  header_ = ParseHeader(bytes);
  // Only two pairs of version and sector size are accepted: version 3 with 512 bytes and version 4
  // with 4,096.
  bool v3 = header_.majorVersion == 3 && header_.sectorShift == 9;
  bool v4 = header_.majorVersion == 4 && header_.sectorShift == 12;
  if (!v3 && !v4) return STG_E_INVALIDHEADER;
  // Mini sector size and cutoff are constants in the rest of the code, so a header with other
  // values cannot be handled.
  if (Get16(bytes + 28) != kByteOrder || header_.miniSectorShift != 6 || header_.miniCutoff != kMiniCutoff)
    return STG_E_INVALIDHEADER;
  sectorShift_ = header_.sectorShift;
  sectorSize_ = 1u << sectorShift_;
  // The header takes up a full sector of the file, and without this check the subtraction below
  // would wrap.
  if (fileSize < sectorSize_) return STG_E_INVALIDHEADER;
  // A partly filled last sector counts as one. A version 3 file of 1,300 bytes has 788 after the
  // header, which makes 2 sectors.
  std::uint64_t sectors = CeilDiv(fileSize - sectorSize_, sectorSize_);
  if (sectors > kMaxRegSect) return STG_E_DOCFILECORRUPT;
  sectorCount_ = static_cast<std::uint32_t>(sectors);
  // These counts size later allocations and loops, so none may exceed what the file has room for.
  if (header_.fatSectorCount == 0 || header_.fatSectorCount > sectorCount_ ||
      header_.difatSectorCount > sectorCount_ || header_.miniFatSectorCount > sectorCount_)
    return STG_E_DOCFILECORRUPT;
  return S_OK;
}

// Collects the numbers of the FAT sectors from the header and then from the DIFAT chain, reads the
// table they form, and settles the ones that lie past the end. What it marks in seen_ stays
// claimed for WalkChain.
HRESULT CompoundFile::LoadFat() {
  const std::uint32_t count = header_.fatSectorCount;
  const std::uint32_t fileSectors = sectorCount_;
  // The last slot of a DIFAT sector links to the next one, so it holds no FAT sector number.
  const std::uint64_t perDifatSector = FatPerSector() - 1;
  // With 512-byte sectors, 240 FAT sectors leave 131 beyond the 109 in the header; at 127 per
  // DIFAT sector that takes 2.
  const std::uint64_t difatNeeded = count > kHeaderDifatCount ? CeilDiv(count - kHeaderDifatCount, perDifatSector) : 0;
  if (header_.difatSectorCount != difatNeeded) return STG_E_DOCFILECORRUPT;
  // FAT and DIFAT sectors lie within the file, or just past its end (see
  // below), and always within what the FAT describes: a sector it does not
  // describe could be handed out again for data.
  const std::uint64_t described = std::uint64_t{count} * FatPerSector();
  seen_.assign(static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{sectorCount_} + count, described)), false);
  // Claims a FAT sector, refusing numbers out of range and sectors already claimed. The order of
  // the calls matters: the position in fatSectors_ decides which part of the FAT a sector holds.
  auto take = [&](std::uint32_t sector) {
    if (sector > kMaxRegSect || sector >= seen_.size() || seen_[sector]) return false;
    seen_[sector] = true;
    fatSectors_.push_back(sector);
    return true;
  };
  for (std::uint32_t i = 0; i < kHeaderDifatCount && fatSectors_.size() < count; ++i) {
    if (!take(header_.difat[i])) return STG_E_DOCFILECORRUPT;
  }
  std::vector<std::uint8_t> bytes(sectorSize_);
  std::uint32_t next = header_.firstDifatSector;
  const std::uint32_t perDifat = FatPerSector() - 1;
  for (std::uint32_t k = 0; k < header_.difatSectorCount && fatSectors_.size() < count; ++k) {
    // A DIFAT sector is read right away, so it must lie within the file. The seen_ test also ends
    // a chain that loops back on itself.
    if (next >= fileSectors || next >= seen_.size() || seen_[next]) return STG_E_DOCFILECORRUPT;
    seen_[next] = true;
    difatSectors_.push_back(next);
    if (HRESULT hr = io_.ReadAt(SectorOffset(next), bytes.data(), sectorSize_); Failed(hr)) return hr;
    for (std::uint32_t i = 0; i < perDifat && fatSectors_.size() < count; ++i) {
      if (!take(Get32(bytes.data() + 4 * i))) return STG_E_DOCFILECORRUPT;
    }
    next = Get32(bytes.data() + 4 * perDifat);
  }
  if (fatSectors_.size() != count) return STG_E_DOCFILECORRUPT;
  std::vector<std::uint8_t> fatBytes;
  if (HRESULT hr = ReadSectors(fatSectors_, &fatBytes); Failed(hr)) return hr;
  fat_.resize(static_cast<std::size_t>(count) * FatPerSector());
  // Entries read for sectors past the end of the file are replaced further down.
  for (std::size_t i = 0; i < fat_.size(); ++i) fat_[i] = Get32(fatBytes.data() + 4 * i);
  // libgsf leaves out the last FAT sector of version 4 files when it only
  // describes sectors past the end; such a sector reads as all free and is
  // written out with the next commit. Any other missing sector is damage.
  for (std::uint32_t index = 0; index < count; ++index) {
    std::uint32_t sector = fatSectors_[index];
    if (sector < fileSectors) continue;
    // The first sector this part describes must lie past the end. In version 4, part 1 starts at
    // sector 1,024, so it may be missing only if the file has at most 1,024 sectors.
    if (static_cast<std::uint64_t>(index) * FatPerSector() < fileSectors) return STG_E_DOCFILECORRUPT;
    std::fill_n(fat_.begin() + static_cast<std::ptrdiff_t>(index) * FatPerSector(), FatPerSector(), kFreeSect);
    // The restored sector must be marked as taken, or it would look free and be handed out for
    // data.
    fat_[sector] = kFatSect;
    fatDirty_.insert(index);
    // The sector's own entry may sit in a different part of the FAT, so that part has to be
    // written as well.
    fatDirty_.insert(sector / FatPerSector());
    sectorCount_ = std::max(sectorCount_, sector + 1);
  }
  // Sectors past the FAT (left by a growth that never committed) belong to
  // nothing; new sectors are placed over them.
  if (fat_.size() < sectorCount_) sectorCount_ = static_cast<std::uint32_t>(fat_.size());
  return S_OK;
}

// Reads the sectors into one buffer in list order, with one read for each stretch of consecutive
// numbers: 7, 8, 9, 20 takes two reads.
HRESULT CompoundFile::ReadSectors(const std::vector<std::uint32_t>& sectors, std::vector<std::uint8_t>* bytes) const {
  bytes->resize(sectors.size() * static_cast<std::size_t>(sectorSize_));
  for (std::size_t i = 0; i < sectors.size();) {
    std::size_t run = 1;
    while (i + run < sectors.size() && sectors[i + run] == sectors[i] + run) ++run;
    HRESULT hr = io_.ReadAt(SectorOffset(sectors[i]), bytes->data() + i * sectorSize_, run * sectorSize_);
    if (Failed(hr)) return hr;
    i += run;
  }
  return S_OK;
}

// Follows a chain from start and claims each sector on the way. length is the most it may hold,
// and with exact set it must hold just that many. Because the marks are shared by all chains of a
// table, two chains that meet are refused, and so is a loop.
HRESULT CompoundFile::WalkChain(std::uint32_t start, std::uint64_t length, bool exact, bool mini,
                                std::vector<std::uint32_t>* chain) {
  const std::vector<std::uint32_t>& table = mini ? miniFat_ : fat_;
  std::vector<bool>& seen = mini ? seenMini_ : seen_;
  const std::uint64_t limit = mini ? std::min<std::uint64_t>(miniSectorCount_, miniFat_.size())
                                   : std::min<std::uint64_t>(sectorCount_, fat_.size());
  chain->clear();
  // length may come from a damaged entry, so the reservation is capped by the number of sectors
  // there are.
  if (exact) chain->reserve(static_cast<std::size_t>(std::min<std::uint64_t>(length, limit)));
  for (std::uint32_t sector = start; sector != kEndOfChain; sector = table[sector]) {
    // The limit is tested before seen and table are indexed. It also turns away marker values
    // other than kEndOfChain, which are larger than any sector number.
    if (chain->size() >= length || sector >= limit || seen[sector]) return STG_E_DOCFILECORRUPT;
    seen[sector] = true;
    chain->push_back(sector);
  }
  if (exact && chain->size() != length) return STG_E_DOCFILECORRUPT;
  return S_OK;
}

HRESULT CompoundFile::LoadDirectory() {
  // The header value used here gives only the start, not the length, so the number of sectors in
  // the file serves as the upper bound.
  if (HRESULT hr = WalkChain(header_.firstDirSector, sectorCount_, false, false, &dirChain_); Failed(hr)) return hr;
  if (dirChain_.empty()) return STG_E_DOCFILECORRUPT;
  // The position in elements_ is the entry's id, which the sibling and child links refer to, so
  // free entries take up a place too.
  elements_.resize(dirChain_.size() * EntriesPerSector());
  // In slices, so that a large directory never sits in memory twice.
  constexpr std::size_t kSlice = 64;
  std::vector<std::uint8_t> bytes;
  for (std::size_t first = 0; first < dirChain_.size(); first += kSlice) {
    std::size_t count = std::min(kSlice, dirChain_.size() - first);
    std::vector<std::uint32_t> slice(dirChain_.begin() + static_cast<std::ptrdiff_t>(first),
                                     dirChain_.begin() + static_cast<std::ptrdiff_t>(first + count));
    if (HRESULT hr = ReadSectors(slice, &bytes); Failed(hr)) return hr;
    for (std::size_t i = 0; i < count * EntriesPerSector(); ++i) {
      if (HRESULT hr = ParseEntry(bytes.data() + i * kEntrySize, &elements_[first * EntriesPerSector() + i].entry);
          Failed(hr))
        return hr;
    }
  }
  // Id 0 stands for the root throughout: its chain is the mini stream, and DepthOf stops there.
  if (elements_[0].entry.type != kTypeRoot) return STG_E_DOCFILECORRUPT;
  return S_OK;
}

HRESULT CompoundFile::ParseEntry(const std::uint8_t* p, Entry* entry) const {
  Entry& e = *entry;
  e.type = p[66];
  // The remaining fields of a free entry are not read, so they keep their defaults and garbage in
  // them does no harm.
  if (e.type == kTypeFree) return S_OK;
  if (e.type != kTypeStorage && e.type != kTypeStream && e.type != kTypeRoot) return STG_E_DOCFILECORRUPT;
  std::uint16_t nameBytes = Get16(p + 64);
  // The length is in bytes and includes the closing zero unit: a four-letter name has 10, which
  // leaves 4 units below. An even value from 2 to 64 also keeps the reads inside the name field.
  if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0 || Get16(p + nameBytes - 2) != 0)
    return STG_E_DOCFILECORRUPT;
  std::array<char16_t, kMaxNameUnits> units{};
  const std::size_t length = nameBytes / 2 - 1;
  for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(Get16(p + 2 * i));
  e.name = ShortName(std::u16string_view(units.data(), length));
  e.color = p[67];
  e.left = Get32(p + 68);
  e.right = Get32(p + 72);
  e.child = Get32(p + 76);
  std::memcpy(e.clsid.data(), p + 80, e.clsid.size());
  e.stateBits = Get32(p + 96);
  e.ctime = Get64(p + 100);
  e.mtime = Get64(p + 108);
  e.start = Get32(p + 116);
  // Version 3 keeps sizes in 32 bits; old writers left garbage in the high half.
  e.size = header_.majorVersion == 3 ? Get32(p + 120) : Get64(p + 120);
  return S_OK;
}

HRESULT CompoundFile::LoadMiniFat() {
  Element& root = elements_[0];
  // With an empty mini stream the start field is not looked at, as it need not hold anything
  // useful.
  if (root.entry.size > 0) {
    std::uint64_t sectors = CeilDiv(root.entry.size, sectorSize_);
    if (HRESULT hr = WalkChain(root.entry.start, sectors, true, false, &root.chain); Failed(hr)) return hr;
  }
  // The root's chain matches its size, so the mini stream lies within the
  // file; its mini sectors must still be numbers a mini FAT can hold.
  const std::uint64_t miniSectors = CeilDiv(root.entry.size, kMiniSectorSize);
  if (miniSectors > kMaxRegSect) return STG_E_DOCFILECORRUPT;
  miniSectorCount_ = static_cast<std::uint32_t>(miniSectors);
  // miniFat_ then stays empty, so WalkChain has a limit of 0 and refuses any small stream that is
  // not empty.
  if (header_.miniFatSectorCount == 0) return S_OK;
  HRESULT hr = WalkChain(header_.firstMiniFatSector, header_.miniFatSectorCount, true, false, &miniFatChain_);
  if (Failed(hr)) return hr;
  std::vector<std::uint8_t> bytes;
  if (hr = ReadSectors(miniFatChain_, &bytes); Failed(hr)) return hr;
  miniFat_.resize(miniFatChain_.size() * FatPerSector());
  for (std::size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = Get32(bytes.data() + 4 * i);
  return S_OK;
}

// Turns the sibling links of the file into the sorted children maps, sets each parent, and
// collects free entries. Storages wait on a list and paths on a vector, so a deep or lopsided tree
// cannot exhaust the call stack.
HRESULT CompoundFile::LoadTree() {
  // Each storage's sibling tree is walked in order: a search tree gives its
  // children sorted, so each goes into the map at its end without a search.
  struct Pending {
    std::uint32_t storage;
    int depth;  // of its children
  };
  // One set of marks serves all storages, so an entry reached twice, through a loop or from two
  // parents, is refused.
  std::vector<bool> visited(elements_.size(), false);
  visited[0] = true;
  std::vector<Pending> storages{{0, 1}};
  std::vector<std::uint32_t> path;
  while (!storages.empty()) {
    const Pending pending = storages.back();
    storages.pop_back();
    auto& children = elements_[pending.storage].children;
    path.clear();
    for (std::uint32_t id = elements_[pending.storage].entry.child; id != kNoStream || !path.empty();) {
      // Goes down the left links as far as they lead. The entry then taken from path has all
      // smaller siblings behind it, and its right link is followed next.
      for (; id != kNoStream; id = elements_[id].entry.left) {
        if (id >= elements_.size() || visited[id]) return STG_E_DOCFILECORRUPT;
        visited[id] = true;
        path.push_back(id);
      }
      id = path.back();
      path.pop_back();
      Element& element = elements_[id];
      const Entry& e = element.entry;
      // A free entry or a second root must not appear as a child.
      if (e.type != kTypeStorage && e.type != kTypeStream) return STG_E_DOCFILECORRUPT;
      if (!IsValidName(e.name)) return STG_E_DOCFILECORRUPT;
      const std::size_t before = children.size();
      // The position is only a hint: children out of order still land in the right place, just
      // with a search.
      children.emplace_hint(children.end(), NameKey(e.name), id);
      // The size did not grow, so a sibling with the same key is already there.
      if (children.size() == before) return STG_E_DOCFILECORRUPT;
      element.parent = pending.storage;
      if (e.type == kTypeStorage) {
        // The same limit as in CreateChild. Children of the root have depth 1.
        if (pending.depth >= kMaxDepth) return STG_E_DOCFILECORRUPT;
        storages.push_back({id, pending.depth + 1});
      }
      id = e.right;
    }
  }
  for (std::uint32_t id = 1; id < elements_.size(); ++id) {
    // Only entries marked free are offered for reuse; one that has a type but was not reached by
    // any tree is left alone.
    if (elements_[id].entry.type == kTypeFree) freeEntries_.insert(id);
  }
  // Some writers leave plain search trees (libgsf writes all-black lists);
  // they are rebuilt as red-black trees with the next commit that writes.
  if (!writable_) return S_OK;
  for (std::uint32_t id = 0; id < elements_.size(); ++id) {
    std::uint8_t type = elements_[id].entry.type;
    bool storage = type == kTypeRoot || (type == kTypeStorage && elements_[id].parent != kNoStream);
    if (storage && !IsRedBlackSearchTree(id)) treeDirty_.insert(id);
  }
  return S_OK;
}

// Tests the colour rules first and the order second. Both walks rely on LoadTree having gone
// through the same links, which rules out loops and ids out of range.
bool CompoundFile::IsRedBlackSearchTree(std::uint32_t storage) const {
  const std::uint32_t top = elements_[storage].entry.child;
  if (top == kNoStream) return true;
  if (elements_[top].entry.color != kBlack) return false;
  struct Step {
    std::uint32_t id;
    int blacks;
    bool parentRed;
  };
  // The first empty link reached sets the number of black entries that paths to the others must
  // match; -1 means none was reached yet.
  int height = -1;
  std::vector<Step> work{{top, 0, false}};
  while (!work.empty()) {
    Step step = work.back();
    work.pop_back();
    if (step.id == kNoStream) {
      if (height < 0) height = step.blacks;
      if (step.blacks != height) return false;
      continue;
    }
    const Entry& e = elements_[step.id].entry;
    if (e.color != kRed && e.color != kBlack) return false;
    bool red = e.color == kRed;
    // A red entry may not have a red child.
    if (red && step.parentRed) return false;
    // Counts black entries from the top. A black top with two red children gives 1 at all four
    // empty links, so the tree passes.
    int blacks = step.blacks + (red ? 0 : 1);
    work.push_back({e.left, blacks, red});
    work.push_back({e.right, blacks, red});
  }
  // In order, the tree must list the children as the format sorts them.
  auto expected = elements_[storage].children.begin();
  std::vector<std::uint32_t> path;
  for (std::uint32_t id = top; id != kNoStream || !path.empty();) {
    for (; id != kNoStream; id = elements_[id].entry.left) path.push_back(id);
    id = path.back();
    path.pop_back();
    // LoadTree accepts siblings in any order, so this is where a wrong order is noticed. The map
    // iterates in key order, and the in-order walk must meet the same ids.
    if (expected == elements_[storage].children.end() || expected->second != id) return false;
    ++expected;
    id = elements_[id].entry.right;
  }
  // No children can be left over at this point, since the map was filled from this same tree.
  return true;
}

// Walks the chain of each stream that belongs to the tree. The length must fit the size exactly,
// which is what lets ForEachExtent index a chain without checks.
HRESULT CompoundFile::LoadChains() {
  seenMini_.assign(std::min<std::size_t>(miniSectorCount_, miniFat_.size()), false);
  for (auto& element : elements_) {
    Entry& e = element.entry;
    // An empty stream keeps an empty chain whatever its start says, and a stream without a parent
    // is in no storage, so neither is walked.
    if (e.type != kTypeStream || e.size == 0 || element.parent == kNoStream) continue;
    // The same cutoff as IsMini, so the chain is taken from the table that reads and writes will
    // use later.
    bool mini = e.size < kMiniCutoff;
    std::uint64_t length = CeilDiv(e.size, mini ? kMiniSectorSize : sectorSize_);
    if (HRESULT hr = WalkChain(e.start, length, true, mini, &element.chain); Failed(hr)) return hr;
  }
  return S_OK;
}

// Sorts the sectors into those the last commit uses, which MakeWritable must not overwrite, and
// those open for new data.
void CompoundFile::BuildFreeLists() {
  committed_.assign(sectorCount_, false);
  for (std::uint32_t s = 0; s < sectorCount_; ++s) {
    // Either sign is enough to keep a sector. One that the FAT marks as used but no chain claimed
    // is not handed out, and neither is a claimed one that the FAT calls free.
    committed_[s] = seen_[s] || fat_[s] != kFreeSect;
    if (!committed_[s]) freeSectors_.insert(s);
  }
  for (std::uint32_t m = 0; m < seenMini_.size(); ++m) {
    // Mini sectors follow the same rule: unclaimed and marked free. seenMini_ is no longer than
    // miniFat_, so the index stays in range.
    if (!seenMini_[m] && miniFat_[m] == kFreeSect) freeMini_.insert(m);
  }
  // The marks serve only loading; shrinking after clear asks for their memory back, which clear
  // alone does not do.
  seen_.clear();
  seen_.shrink_to_fit();
  seenMini_.clear();
  seenMini_.shrink_to_fit();
}

}  // namespace platform::storage::detail

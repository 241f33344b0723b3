// Stream contents: byte ranges mapped to runs of the file, copy-on-write
// before every write, and the move between the mini stream and regular
// sectors at the 4,096-byte cutoff.

#include "compound_file.h"

#include <algorithm>
#include <cstring>

namespace platform::storage::detail {

namespace {

// The kind of a stream follows from its size alone: 4,095 bytes is mini, 4,096 is regular, and an
// empty stream counts as mini. No flag records it, so a chain and entry.size must change together
// or the chain's numbers are looked up in the wrong table.
bool IsMini(std::uint64_t size) { return size < kMiniCutoff; }

}  // namespace

// Splits a byte range into units of the stream's kind, joins units that lie next to each other in
// the file, and calls visit once per joined run. The range must lie within the chain, as indexes
// are not checked here. The first failing visit ends the walk.
template <class Visit>
HRESULT CompoundFile::ForEachExtent(const Element& element, std::uint64_t offset, std::size_t count,
                                    Visit visit) const {
  const bool mini = IsMini(element.entry.size);
  const std::uint32_t shift = mini ? 6 : sectorShift_;
  const std::uint64_t unit = std::uint64_t{1} << shift;
  const std::vector<std::uint32_t>& stream = elements_[0].chain;
  Extent run{0, 0, 0};
  std::size_t index = static_cast<std::size_t>(offset >> shift);
  std::uint64_t within = offset & (unit - 1);
  for (std::size_t done = 0; done < count; ++index, within = 0) {
    // Just the first piece can start inside a unit. With 512-byte sectors, offset 700 and count
    // 1,000 give index 1, within 188 and pieces of 324, 512 and 164 bytes.
    std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(unit - within, count - done));
    std::uint64_t fileOffset = 0;
    if (mini) {
      // A mini sector needs two lookups: its place in the mini stream, then the root's sector
      // holding that place. With 512-byte sectors, mini sector 10 and within 5 give 645, which is
      // byte 133 of the sector in stream[1].
      std::uint64_t inStream = (static_cast<std::uint64_t>(element.chain[index]) << 6) + within;
      fileOffset = SectorOffset(stream[inStream >> sectorShift_]) + (inStream & (sectorSize_ - 1));
    } else {
      fileOffset = SectorOffset(element.chain[index]) + within;
    }
    if (run.length > 0 && run.fileOffset + run.length == fileOffset) {
      run.length += length;
    } else {
      if (run.length > 0) {
        if (HRESULT hr = visit(run); Failed(hr)) return hr;
      }
      run = {fileOffset, done, length};
    }
    done += length;
  }
  // The last run is still waiting when the loop ends, because a run is passed on only when the
  // next one fails to join it.
  return run.length > 0 ? visit(run) : S_OK;
}

// Copies the head of the chain into the directory entry. It has to follow each step that may
// replace the first sector, and it leaves the entry clean when the head did not move.
void CompoundFile::SyncStart(std::uint32_t id) {
  Element& element = elements_[id];
  std::uint32_t start = element.chain.empty() ? kEndOfChain : element.chain.front();
  if (element.entry.start == start) return;
  element.entry.start = start;
  MarkEntryDirty(id);
}

// Gives every sector under [offset, offset + count) a copy of its own, so
// that the sectors of the last commit stay as they are.
HRESULT CompoundFile::MakeWritable(std::uint32_t id, std::uint64_t offset, std::size_t count) {
  Element& element = elements_[id];
  const std::uint64_t size = element.entry.size;
  // count must not be zero, or end - 1 would fall before the range and wrap at offset 0; WriteData
  // returns early for that case.
  const std::uint64_t end = offset + count;
  if (IsMini(size)) {
    // Small streams live inside the root's sectors, so the root's chain is the one that changes
    // while the mini sector numbers of this stream stay the same.
    std::vector<std::uint32_t>& stream = elements_[0].chain;
    for (std::uint64_t i = offset / kMiniSectorSize; i <= (end - 1) / kMiniSectorSize; ++i) {
      std::size_t index = static_cast<std::size_t>(element.chain[i] * std::uint64_t{kMiniSectorSize} / sectorSize_);
      if (!IsCommitted(stream[index])) continue;
      // The old contents are kept even for a full mini sector, since other mini sectors share the
      // same regular sector.
      if (HRESULT hr = RelocateChainSector(&stream, index, true); Failed(hr)) return hr;
    }
    SyncStart(0);
    return S_OK;
  }
  for (std::uint64_t i = offset / sectorSize_; i <= (end - 1) / sectorSize_; ++i) {
    if (!IsCommitted(element.chain[i])) continue;
    std::uint64_t first = i * sectorSize_;
    // Old bytes need no copying when the write covers all of the sector that the stream uses. For
    // a size of 5,000 and 512-byte sectors, a write of 4,608 to 5,000 covers the last sector
    // whole.
    bool whole = offset <= first && end >= std::min<std::uint64_t>(first + sectorSize_, size);
    if (HRESULT hr = RelocateChainSector(&element.chain, static_cast<std::size_t>(i), !whole); Failed(hr))
      return hr;
  }
  SyncStart(id);
  return S_OK;
}

HRESULT CompoundFile::WriteData(std::uint32_t id, std::uint64_t offset, const std::uint8_t* data, std::size_t count) {
  if (count == 0) return S_OK;
  // Relocation changes the chain, so it must come before ForEachExtent turns that chain into file
  // offsets. The range must already lie within the stream; nothing here grows it.
  if (HRESULT hr = MakeWritable(id, offset, count); Failed(hr)) return hr;
  HRESULT written = ForEachExtent(elements_[id], offset, count, [&](const Extent& extent) {
    return io_.WriteAt(extent.fileOffset, data + extent.bufferOffset, extent.length);
  });
  if (Failed(written)) return written;
  // A write into sectors that were already copied changes no directory entry, so the change has to
  // be noted here.
  modified_ = true;
  return S_OK;
}

HRESULT CompoundFile::WriteZeros(std::uint32_t id, std::uint64_t from, std::uint64_t to) {
  static constexpr std::size_t kChunk = 1 << 16;
  // The buffer is at most 64 KiB however long the gap is: 100,000 bytes go out as 65,536 and then
  // 34,464.
  std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, to - from)), 0);
  for (std::uint64_t at = from; at < to;) {
    std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), to - at));
    if (HRESULT hr = WriteData(id, at, zeros.data(), length); Failed(hr)) return hr;
    at += length;
  }
  return S_OK;
}

// Moves the kept bytes (fewer than 4,096 either way) between the mini stream
// and regular sectors.
HRESULT CompoundFile::ChangeKind(std::uint32_t id, std::uint64_t size) {
  const std::uint64_t oldSize = elements_[id].entry.size;
  std::vector<std::uint8_t> kept(static_cast<std::size_t>(std::min(oldSize, size)));
  std::size_t got = 0;
  // The bytes must be read while the old chain and the old size are still in place, because the
  // next step gives those sectors up.
  if (HRESULT hr = ReadStream(id, 0, kept.data(), kept.size(), &got); Failed(hr)) return hr;
  ShrinkChain(&elements_[id].chain, 0, IsMini(oldSize));
  // The new size goes in before WriteData, which picks between mini and regular sectors by it.
  elements_[id].entry.size = size;
  bool mini = IsMini(size);
  std::vector<std::uint32_t> chain;
  std::size_t length = static_cast<std::size_t>(CeilDiv(size, mini ? kMiniSectorSize : sectorSize_));
  HRESULT hr = GrowChain(&chain, length, mini, false);
  elements_[id].chain = std::move(chain);
  SyncStart(id);
  MarkEntryDirty(id);
  if (Failed(hr)) return hr;
  return WriteData(id, 0, kept.data(), kept.size());
}

// Bytes from the old size up to zeroEnd are filled with zeros; a caller that passes less than size
// writes the rest itself. Writing 50 bytes at 300 into a 100-byte stream gives size 350 and zeros
// from 100 to 300.
HRESULT CompoundFile::Resize(std::uint32_t id, std::uint64_t size, std::uint64_t zeroEnd) {
  const std::uint64_t oldSize = elements_[id].entry.size;
  if (size == oldSize) return S_OK;
  if (header_.majorVersion == 3 && size > 0xFFFFFFFFull) return STG_E_MEDIUMFULL;
  // More sectors than a file can number (version 4 sizes go up to 2^64 - 1).
  if (CeilDiv(size, sectorSize_) > kMaxRegSect) return STG_E_MEDIUMFULL;
  if (IsMini(oldSize) != IsMini(size)) {
    if (HRESULT hr = ChangeKind(id, size); Failed(hr)) return hr;
  } else {
    bool mini = IsMini(size);
    std::size_t length = static_cast<std::size_t>(CeilDiv(size, mini ? kMiniSectorSize : sectorSize_));
    std::vector<std::uint32_t> chain = std::move(elements_[id].chain);
    HRESULT hr = S_OK;
    if (size > oldSize) {
      hr = GrowChain(&chain, length, mini, false);
    } else {
      ShrinkChain(&chain, length, mini);
    }
    // The chain goes back to the element before the result is checked, so a failed growth does not
    // leave the element without its sectors.
    elements_[id].chain = std::move(chain);
    if (Failed(hr)) return hr;
    elements_[id].entry.size = size;
    SyncStart(id);
    MarkEntryDirty(id);
  }
  if (zeroEnd > oldSize) return WriteZeros(id, oldSize, std::min(zeroEnd, size));
  return S_OK;
}

HRESULT CompoundFile::ReadStream(std::uint32_t id, std::uint64_t offset, void* buffer, std::size_t count,
                                 std::size_t* got) {
  *got = 0;
  const Element& element = elements_[id];
  // Reading at or past the end succeeds with zero bytes. Near the end the count is cut: size
  // 1,000, offset 900 and count 200 give 100.
  if (offset >= element.entry.size) return S_OK;
  std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(count, element.entry.size - offset));
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  HRESULT hr = ForEachExtent(element, offset, length, [&](const Extent& extent) {
    return io_.ReadAt(extent.fileOffset, bytes + extent.bufferOffset, extent.length);
  });
  if (Failed(hr)) return hr;
  *got = length;
  return S_OK;
}

HRESULT CompoundFile::WriteStream(std::uint32_t id, std::uint64_t offset, const void* data, std::size_t count) {
  if (count == 0) return S_OK;
  std::uint64_t end = offset + count;
  // The sum wrapped past 64 bits, and a small end would otherwise skip the growth below.
  if (end < offset) return STG_E_MEDIUMFULL;
  if (end > elements_[id].entry.size) {
    if (HRESULT hr = Resize(id, end, offset); Failed(hr)) return hr;
  }
  return WriteData(id, offset, static_cast<const std::uint8_t*>(data), count);
}

HRESULT CompoundFile::SetStreamSize(std::uint32_t id, std::uint64_t size) { return Resize(id, size, size); }

}  // namespace platform::storage::detail

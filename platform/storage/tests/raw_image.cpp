/*
 * Builds a compound file in memory in two stages, so that a test can damage it in between. The Add
 * methods collect entries, and Layout() turns them into sectors, chains, sibling links and header
 * fields, all kept in public members. Bytes() then serializes whatever those members hold, without
 * checking that they agree, and Write() puts the result on disk. Layout() reads the sector shift
 * and the mini cutoff but overwrites the header's counts and first sectors, so changes to the
 * latter belong after it.
 */
#include "raw_image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace storagetest {

namespace {

// Shifting puts the low byte first on any host, as the format wants. The string must already reach
// past the field.
void Put16(std::string* bytes, std::size_t at, std::uint16_t v) {
  for (int i = 0; i < 2; ++i) (*bytes)[at + i] = static_cast<char>(v >> (8 * i));
}
void Put32(std::string* bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(v >> (8 * i));
}
void Put64(std::string* bytes, std::size_t at, std::uint64_t v) {
  Put32(bytes, at, static_cast<std::uint32_t>(v));
  Put32(bytes, at + 4, static_cast<std::uint32_t>(v >> 32));
}

// The format's name order: shorter first, then by upper-cased units (ASCII is enough here).
bool NameLess(const std::u16string& a, const std::u16string& b) {
  // Length decides before any letter, so "b" comes before "AA".
  if (a.size() != b.size()) return a.size() < b.size();
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  }
  return false;
}

// Rounds up without adding to value first, which could overflow: 100 / 64 gives 2, 128 / 64 gives
// 2, and 0 gives 0.
std::uint64_t CeilDiv(std::uint64_t value, std::uint64_t unit) { return value / unit + (value % unit != 0); }

}  // namespace

RawImage::RawImage(int version) {
  if (version != 3 && version != 4) throw std::invalid_argument("version 3 or 4");
  header.majorVersion = static_cast<std::uint16_t>(version);
  header.sectorShift = version == 3 ? 9 : 12;
  RawEntry root;
  root.name = u"Root Entry";
  root.type = 5;
  // The root takes index 0, so the ids returned by the Add methods are indexes into entries.
  entries.push_back(root);
}

std::uint32_t RawImage::AddStorage(std::uint32_t parent, const std::u16string& name) {
  RawEntry e;
  e.name = name;
  e.type = 1;
  e.parent = parent;
  // A storage has no data chain and gets start 0; the default kRawEnd is what an empty stream
  // keeps.
  e.start = 0;
  entries.push_back(std::move(e));
  return static_cast<std::uint32_t>(entries.size() - 1);
}

std::uint32_t RawImage::AddStream(std::uint32_t parent, const std::u16string& name, std::string bytes) {
  RawEntry e;
  e.name = name;
  e.type = 2;
  e.parent = parent;
  // The size must be taken before the bytes are moved away on the next line.
  e.size = bytes.size();
  e.data = std::move(bytes);
  entries.push_back(std::move(e));
  return static_cast<std::uint32_t>(entries.size() - 1);
}

// Call this before Layout(), which sizes the FAT from the sectors present at that time.
void RawImage::AddFreeSectors(std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) AppendSector({}, kRawFree);
}

std::uint32_t RawImage::AppendSector(std::string bytes, std::uint32_t fatValue) {
  std::uint32_t sector = static_cast<std::uint32_t>(sectors.size());
  sectors.push_back(std::move(bytes));
  if (fat.size() <= sector) fat.resize(sector + 1, kRawFree);
  fat[sector] = fatValue;
  // Only ever raises the file length, so a larger sectorCount set by a test survives.
  sectorCount = std::max<std::uint32_t>(sectorCount, sector + 1);
  return sector;
}

// Each new sector is appended as the end of the chain, then the one before it is pointed at it.
// With 512-byte sectors, 1,000 bytes take two: the first links to the second, which ends the
// chain. Empty input adds nothing and returns kRawEnd.
std::uint32_t RawImage::AppendChain(const std::string& bytes) {
  const std::size_t size = SectorSize();
  std::uint32_t first = kRawEnd;
  std::uint32_t previous = kRawEnd;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    std::uint32_t sector = AppendSector(bytes.substr(at, size), kRawEnd);
    if (previous == kRawEnd) {
      first = sector;
    } else {
      fat[previous] = sector;
    }
    previous = sector;
  }
  return first;
}

// Call it once, after all elements are added: a second call would append every stream again and
// extend miniFat, while mini sector numbers restart at 0.
void RawImage::Layout() {
  const std::uint32_t size = SectorSize();
  // Regular streams, then the mini stream with the small ones.
  std::string miniStream;
  for (RawEntry& e : entries) {
    if (e.type != 2) continue;
    // A stream of exactly the cutoff goes to regular sectors: 4,096 bytes do, 4,095 go to the mini
    // stream.
    if (e.data.size() >= header.miniCutoff) {
      e.start = AppendChain(e.data);
      continue;
    }
    if (e.data.empty()) continue;
    std::uint32_t first = static_cast<std::uint32_t>(miniStream.size() / 64);
    std::uint32_t count = static_cast<std::uint32_t>(CeilDiv(e.data.size(), 64));
    e.start = first;
    // miniFat and miniStream grow in step, so an index in one is a sector number in the other. A
    // 100-byte stream starting at mini sector 3 adds the values 4 and kRawEnd.
    for (std::uint32_t m = first; m < first + count; ++m) miniFat.push_back(m + 1 < first + count ? m + 1 : kRawEnd);
    miniStream += e.data;
    // Padding to a multiple of 64 makes the next stream start on a mini sector boundary.
    miniStream.resize(CeilDiv(miniStream.size(), 64) * 64, '\0');
  }
  // The mini stream belongs to the root entry; without small streams it has size 0 and start
  // kRawEnd.
  entries[0].size = miniStream.size();
  entries[0].start = AppendChain(miniStream);

  // Mini FAT and directory sectors; their contents are written by Bytes().
  auto placeholders = [&](std::size_t count, std::vector<std::uint32_t>* chain) {
    chain->clear();
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t sector = AppendSector({}, kRawEnd);
      if (!chain->empty()) fat[chain->back()] = sector;
      chain->push_back(sector);
    }
  };
  placeholders(CeilDiv(miniFat.size(), PerFatSector()), &miniFatChain);
  // A sector of 512 bytes holds 4 entries and one of 4,096 holds 32, so five entries take two
  // sectors in version 3.
  placeholders(std::max<std::uint64_t>(1, CeilDiv(entries.size(), size / 128)), &dirChain);

  // Sibling trees: each storage's children as a list of right links.
  for (std::uint32_t id = 0; id < entries.size(); ++id) {
    if (entries[id].type != 1 && entries[id].type != 5) continue;
    std::vector<std::uint32_t> children;
    for (std::uint32_t c = 1; c < entries.size(); ++c) {
      // Entries of type 0 are left out, so an element freed before Layout() is not linked.
      if (entries[c].parent == id && entries[c].type != 0) children.push_back(c);
    }
    std::sort(children.begin(), children.end(),
              [&](std::uint32_t a, std::uint32_t b) { return NameLess(entries[a].name, entries[b].name); });
    entries[id].child = children.empty() ? kRawNoStream : children.front();
    // Going right through sorted names is still a valid search tree, only without any balance.
    for (std::size_t i = 0; i < children.size(); ++i) {
      entries[children[i]].left = kRawNoStream;
      entries[children[i]].right = i + 1 < children.size() ? children[i + 1] : kRawNoStream;
    }
  }

  // FAT and DIFAT at the end, as many as it takes to describe every sector.
  const std::uint32_t data = static_cast<std::uint32_t>(sectors.size());
  const std::uint32_t per = PerFatSector();
  // The FAT also describes its own sectors and those of the DIFAT, so the count grows until all
  // fit. With 128 values per sector and 128 data sectors, one FAT sector is too few for 129, and
  // two cover 130.
  std::uint32_t fatCount = 1;
  // The header lists 109 FAT sectors; each DIFAT sector lists per - 1 more and keeps its last slot
  // for the link. In version 3, 236 FAT sectors need one DIFAT sector and 237 need two.
  auto difatFor = [&](std::uint32_t f) { return f > 109 ? static_cast<std::uint32_t>(CeilDiv(f - 109, per - 1)) : 0u; };
  while (std::uint64_t{fatCount} * per < std::uint64_t{data} + fatCount + difatFor(fatCount)) ++fatCount;
  fatSectors.clear();
  difatSectors.clear();
  for (std::uint32_t i = 0; i < fatCount; ++i) fatSectors.push_back(AppendSector({}, kRawFatSect));
  for (std::uint32_t i = 0; i < difatFor(fatCount); ++i) difatSectors.push_back(AppendSector({}, kRawDifSect));

  // Version 3 files leave this count at zero.
  header.dirSectorCount = header.majorVersion == 4 ? static_cast<std::uint32_t>(dirChain.size()) : 0;
  header.fatSectorCount = fatCount;
  header.firstDirSector = dirChain.front();
  header.firstMiniFatSector = miniFatChain.empty() ? kRawEnd : miniFatChain.front();
  header.miniFatSectorCount = static_cast<std::uint32_t>(miniFatChain.size());
  header.firstDifatSector = difatSectors.empty() ? kRawEnd : difatSectors.front();
  header.difatSectorCount = static_cast<std::uint32_t>(difatSectors.size());
}

std::string RawImage::Bytes() const {
  const std::uint32_t size = SectorSize();
  const std::uint32_t per = PerFatSector();
  // At least 512 bytes, so the header fields fit even if a test sets a tiny sector shift.
  std::string f(std::max<std::size_t>(512, SectorAt(sectorCount)), '\0');
  std::memcpy(f.data(), header.signature.data(), 8);
  Put16(&f, 24, header.minorVersion);
  Put16(&f, 26, header.majorVersion);
  Put16(&f, 28, header.byteOrder);
  Put16(&f, 30, header.sectorShift);
  Put16(&f, 32, header.miniSectorShift);
  Put32(&f, 40, header.dirSectorCount);
  Put32(&f, 44, header.fatSectorCount);
  Put32(&f, 48, header.firstDirSector);
  Put32(&f, 52, header.transactionSignature);
  Put32(&f, 56, header.miniCutoff);
  Put32(&f, 60, header.firstMiniFatSector);
  Put32(&f, 64, header.miniFatSectorCount);
  Put32(&f, 68, header.firstDifatSector);
  Put32(&f, 72, header.difatSectorCount);
  for (std::size_t i = 0; i < 109; ++i) Put32(&f, 76 + 4 * i, i < fatSectors.size() ? fatSectors[i] : kRawFree);

  // Sector contents go first and the tables are written over them. Sectors at or beyond
  // sectorCount are dropped, which lets a test cut the file short; a larger count leaves zeros at
  // the end.
  for (std::uint32_t s = 0; s < sectors.size() && s < sectorCount; ++s) {
    std::memcpy(f.data() + SectorAt(s), sectors[s].data(), std::min<std::size_t>(sectors[s].size(), size));
  }
  auto table = [&](std::uint32_t sector, auto value) {
    // A table sector may carry any number a test has set; one outside the file is skipped instead
    // of written past the buffer.
    if (sector >= sectorCount) return;
    for (std::uint32_t i = 0; i < per; ++i) Put32(&f, SectorAt(sector) + 4 * i, value(i));
  };
  auto at = [](const std::vector<std::uint32_t>& values, std::size_t i) {
    return i < values.size() ? values[i] : kRawFree;
  };
  for (std::size_t k = 0; k < fatSectors.size(); ++k)
    table(fatSectors[k], [&](std::uint32_t i) { return at(fat, k * per + i); });
  for (std::size_t j = 0; j < difatSectors.size(); ++j) {
    table(difatSectors[j], [&](std::uint32_t i) {
      // With 128 values per sector, the first DIFAT sector covers FAT sectors 109 to 235 and the
      // second starts at 236.
      if (i + 1 < per) return at(fatSectors, 109 + j * (per - 1) + i);
      return j + 1 < difatSectors.size() ? difatSectors[j + 1] : kRawEnd;
    });
  }
  for (std::size_t j = 0; j < miniFatChain.size(); ++j)
    table(miniFatChain[j], [&](std::uint32_t i) { return at(miniFat, j * per + i); });
  const std::uint32_t perDir = size / 128;
  for (std::size_t j = 0; j < dirChain.size(); ++j) {
    if (dirChain[j] >= sectorCount) continue;
    for (std::uint32_t i = 0; i < perDir; ++i) {
      const std::size_t p = SectorAt(dirChain[j]) + 128 * i;
      const std::size_t id = j * perDir + i;
      // Unused entries also need "no entry" links, because zero would name the root.
      Put32(&f, p + 68, kRawNoStream);
      Put32(&f, p + 72, kRawNoStream);
      Put32(&f, p + 76, kRawNoStream);
      if (id >= entries.size() || entries[id].type == 0) continue;
      const RawEntry& e = entries[id];
      // The name field is 64 bytes, so units after the 32nd are dropped before they reach the
      // length field.
      for (std::size_t u = 0; u < e.name.size() && u < 32; ++u) Put16(&f, p + 2 * u, e.name[u]);
      // A nonzero nameBytes is written as it stands, so a test can give a length that does not
      // match the name.
      Put16(&f, p + 64, e.nameBytes != 0 ? e.nameBytes : static_cast<std::uint16_t>((e.name.size() + 1) * 2));
      f[p + 66] = static_cast<char>(e.type);
      f[p + 67] = static_cast<char>(e.color);
      Put32(&f, p + 68, e.left);
      Put32(&f, p + 72, e.right);
      Put32(&f, p + 76, e.child);
      Put32(&f, p + 116, e.start);
      Put64(&f, p + 120, e.size);
    }
  }
  return f;
}

void RawImage::Write(const std::filesystem::path& path) const {
  const std::string bytes = Bytes();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // This also catches a file that could not be opened, since the stream is then already in a
  // failed state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace storagetest

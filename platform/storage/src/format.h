/*
 * Translates between the bytes of a compound file and plain structs. The Get and Put helpers move
 * single little-endian numbers, and the header and entry functions are built on them with fixed
 * byte offsets. Parsing and serializing do no validation, so callers check values themselves and
 * supply buffers of the full size, 512 bytes for a header and 128 for an entry. Names are held in
 * place as ShortName, which cuts whatever exceeds 31 units.
 */
#pragma once
// On-disk layout of the Compound File Binary format: header, special sector
// numbers and the 128-byte directory entry, with little-endian accessors.

#include <platform/storage/types.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::storage::detail {

// The highest number that can name a real sector. The larger values below are markers and must not
// be turned into a file offset.
inline constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFAu;
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFCu;
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFDu;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFFu;
// Same value as kFreeSect but another number space: this one ends links between directory entries,
// the other marks unused sectors.
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;

inline constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr std::uint16_t kMinorVersion = 0x003E;
inline constexpr std::uint16_t kByteOrder = 0xFFFE;
inline constexpr std::uint32_t kMiniCutoff = 4096;
inline constexpr std::uint32_t kMiniSectorSize = 64;
inline constexpr std::uint32_t kHeaderSize = 512;
inline constexpr std::uint32_t kHeaderDifatCount = 109;
inline constexpr std::uint32_t kEntrySize = 128;
// With the closing NUL, 31 units fill the 64 bytes in front of the length field of an entry.
inline constexpr std::size_t kMaxNameUnits = 31;
// Storages nest at most this deep (the root's children are at depth 1); a
// deeper tree in a file is damage, and this engine never writes one.
inline constexpr int kMaxDepth = 256;

inline constexpr std::uint8_t kTypeFree = 0;
inline constexpr std::uint8_t kTypeStorage = 1;
inline constexpr std::uint8_t kTypeStream = 2;
inline constexpr std::uint8_t kTypeRoot = 5;
inline constexpr std::uint8_t kRed = 0;
inline constexpr std::uint8_t kBlack = 1;

// Rounds up without the wrap of (value + unit - 1) near 2^64.
inline constexpr std::uint64_t CeilDiv(std::uint64_t value, std::uint64_t unit) {
  // For a unit of 512, 1000 gives 1 + 1 = 2, 1024 gives 2 and 0 gives 0. The unit must not be
  // zero.
  return value / unit + (value % unit != 0 ? 1 : 0);
}

// Numbers are put together byte by byte, so neither the byte order of the machine nor the
// alignment of p matters.
inline std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Get32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t Get64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(Get32(p)) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Put64(std::uint8_t* p, std::uint64_t v) {
  Put32(p, static_cast<std::uint32_t>(v));
  Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// The fields of the 512-byte header this engine reads and writes.
struct Header {
  std::uint16_t minorVersion = kMinorVersion;
  std::uint16_t majorVersion = 3;
  // Shifts are powers of two: 1 << 9 is a 512-byte sector and 1 << 6 a 64-byte mini sector.
  std::uint16_t sectorShift = 9;
  std::uint16_t miniSectorShift = 6;
  std::uint32_t dirSectorCount = 0;
  std::uint32_t fatSectorCount = 0;
  std::uint32_t firstDirSector = kEndOfChain;
  std::uint32_t transactionSignature = 0;
  std::uint32_t miniCutoff = kMiniCutoff;
  std::uint32_t firstMiniFatSector = kEndOfChain;
  std::uint32_t miniFatSectorCount = 0;
  std::uint32_t firstDifatSector = kEndOfChain;
  std::uint32_t difatSectorCount = 0;
  // Starts as zeros, and zero is a real sector number, so a slot counts as unused only once
  // kFreeSect is stored in it.
  std::array<std::uint32_t, kHeaderDifatCount> difat{};
};

// Copies the fields as they stand. The signature and the byte order mark are not looked at, and
// the shifts and counts may hold nonsense in a damaged file.
inline Header ParseHeader(const std::uint8_t* p) {
  Header h;
  h.minorVersion = Get16(p + 24);
  h.majorVersion = Get16(p + 26);
  h.sectorShift = Get16(p + 30);
  h.miniSectorShift = Get16(p + 32);
  h.dirSectorCount = Get32(p + 40);
  h.fatSectorCount = Get32(p + 44);
  h.firstDirSector = Get32(p + 48);
  h.transactionSignature = Get32(p + 52);
  h.miniCutoff = Get32(p + 56);
  h.firstMiniFatSector = Get32(p + 60);
  h.miniFatSectorCount = Get32(p + 64);
  h.firstDifatSector = Get32(p + 68);
  h.difatSectorCount = Get32(p + 72);
  for (std::uint32_t i = 0; i < kHeaderDifatCount; ++i) h.difat[i] = Get32(p + 76 + 4 * i);
  return h;
}

inline void SerializeHeader(const Header& h, std::uint8_t* p) {
  // Clearing first gives the bytes that no field below covers, 8 to 23 and 34 to 39, a defined
  // value of zero.
  std::memset(p, 0, kHeaderSize);
  std::memcpy(p, kSignature, sizeof kSignature);
  Put16(p + 24, h.minorVersion);
  Put16(p + 26, h.majorVersion);
  Put16(p + 28, kByteOrder);
  Put16(p + 30, h.sectorShift);
  Put16(p + 32, h.miniSectorShift);
  Put32(p + 40, h.dirSectorCount);
  Put32(p + 44, h.fatSectorCount);
  Put32(p + 48, h.firstDirSector);
  Put32(p + 52, h.transactionSignature);
  Put32(p + 56, h.miniCutoff);
  Put32(p + 60, h.firstMiniFatSector);
  Put32(p + 64, h.miniFatSectorCount);
  Put32(p + 68, h.firstDifatSector);
  Put32(p + 72, h.difatSectorCount);
  // The last slot, 108, starts at 76 + 432 = 508 and ends exactly at the 512-byte limit.
  for (std::uint32_t i = 0; i < kHeaderDifatCount; ++i) Put32(p + 76 + 4 * i, h.difat[i]);
}

// One directory entry; the tree links are rebuilt on commit for storages
// whose children changed.
// A name (or its key) of at most kMaxNameUnits units, kept in place: a
// directory of many thousand entries needs no allocation per name.
class ShortName {
 public:
  ShortName() = default;
  // Units past kMaxNameUnits are cut; callers pass checked names.
  explicit ShortName(std::u16string_view units) : size_(static_cast<std::uint8_t>(std::min(units.size(), kMaxNameUnits))) {
    std::copy_n(units.begin(), size_, units_.begin());
  }
  // The view points into this object, so it must not outlive it or be taken from a temporary that
  // is about to go.
  std::u16string_view view() const { return {units_.data(), size_}; }
  operator std::u16string_view() const { return view(); }
  std::size_t size() const { return size_; }
  // Indexing is not checked against size(); callers stay below it.
  char16_t operator[](std::size_t i) const { return units_[i]; }
  char16_t& operator[](std::size_t i) { return units_[i]; }
  std::u16string str() const { return std::u16string(view()); }

 private:
  std::array<char16_t, kMaxNameUnits> units_{};
  std::uint8_t size_ = 0;
};

// The defaults describe a free entry without links or data. The fields left, right and child are
// numbers of other entries, with kNoStream for none.
struct Entry {
  ShortName name;
  std::uint8_t type = kTypeFree;
  std::uint8_t color = kBlack;
  std::uint32_t left = kNoStream;
  std::uint32_t right = kNoStream;
  std::uint32_t child = kNoStream;
  Clsid clsid{};
  std::uint32_t stateBits = 0;
  std::uint64_t ctime = 0;
  std::uint64_t mtime = 0;
  std::uint32_t start = kEndOfChain;
  std::uint64_t size = 0;
};

inline void SerializeEntry(const Entry& e, std::uint8_t* p) {
  std::memset(p, 0, kEntrySize);
  // Zero would be a link to entry 0, so even a free entry gets explicit kNoStream links. The early
  // return below then ignores its remaining fields.
  Put32(p + 68, kNoStream);
  Put32(p + 72, kNoStream);
  Put32(p + 76, kNoStream);
  if (e.type == kTypeFree) return;
  for (std::size_t i = 0; i < e.name.size() && i < kMaxNameUnits; ++i) Put16(p + 2 * i, e.name[i]);
  // The length is in bytes and includes the closing NUL: a name of 3 units gives (3 + 1) * 2 = 8.
  Put16(p + 64, static_cast<std::uint16_t>((e.name.size() + 1) * 2));
  p[66] = e.type;
  p[67] = e.color;
  Put32(p + 68, e.left);
  Put32(p + 72, e.right);
  Put32(p + 76, e.child);
  std::memcpy(p + 80, e.clsid.data(), e.clsid.size());
  Put32(p + 96, e.stateBits);
  Put64(p + 100, e.ctime);
  Put64(p + 108, e.mtime);
  // A storage has no data of its own, so start and size are written as zero. The root is a
  // different type and keeps both, since they locate the mini stream.
  bool storage = e.type == kTypeStorage;
  Put32(p + 116, storage ? 0 : e.start);
  Put64(p + 120, storage ? 0 : e.size);
}

}  // namespace platform::storage::detail

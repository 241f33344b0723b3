#pragma once
// A compound-file image written field by field, independent of the engine,
// so that a test can make any file a writer could (or should never) make.
//
// Streams and storages are added, Layout() places the mini stream, mini FAT,
// directory, FAT and DIFAT as a plain writer would and fills the header;
// after that every header field, FAT and mini FAT value, DIFAT entry and
// directory field can be changed before Bytes() makes the file.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace storagetest {

inline constexpr std::uint32_t kRawFree = 0xFFFFFFFFu;
inline constexpr std::uint32_t kRawEnd = 0xFFFFFFFEu;
inline constexpr std::uint32_t kRawFatSect = 0xFFFFFFFDu;
inline constexpr std::uint32_t kRawDifSect = 0xFFFFFFFCu;
inline constexpr std::uint32_t kRawNoStream = 0xFFFFFFFFu;

// Every field of the 512-byte header, as it is written.
struct RawHeader {
  std::array<std::uint8_t, 8> signature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::uint16_t minorVersion = 0x003E;
  std::uint16_t majorVersion = 3;
  std::uint16_t byteOrder = 0xFFFE;
  std::uint16_t sectorShift = 9;
  std::uint16_t miniSectorShift = 6;
  std::uint32_t dirSectorCount = 0;
  std::uint32_t fatSectorCount = 0;
  std::uint32_t firstDirSector = kRawEnd;
  std::uint32_t transactionSignature = 0;
  std::uint32_t miniCutoff = 4096;
  std::uint32_t firstMiniFatSector = kRawEnd;
  std::uint32_t miniFatSectorCount = 0;
  std::uint32_t firstDifatSector = kRawEnd;
  std::uint32_t difatSectorCount = 0;
};

// One directory entry. nameBytes 0 means "from the name" (units + NUL).
struct RawEntry {
  std::u16string name;
  std::uint16_t nameBytes = 0;
  std::uint8_t type = 0;  // 0 free, 1 storage, 2 stream, 5 root
  std::uint8_t color = 1;
  std::uint32_t left = kRawNoStream;
  std::uint32_t right = kRawNoStream;
  std::uint32_t child = kRawNoStream;
  std::uint32_t start = kRawEnd;
  std::uint64_t size = 0;
  std::uint32_t parent = kRawNoStream;  // for Layout() only, not written
  std::string data;                     // streams: their bytes, placed by Layout()
};

class RawImage {
 public:
  explicit RawImage(int version = 3);

  std::uint32_t SectorSize() const { return 1u << header.sectorShift; }
  std::uint32_t PerFatSector() const { return SectorSize() / 4; }

  // Adds an element below `parent` (0 is the root) and returns its id.
  std::uint32_t AddStorage(std::uint32_t parent, const std::u16string& name);
  std::uint32_t AddStream(std::uint32_t parent, const std::u16string& name, std::string bytes);
  // Sectors marked free in the FAT, e.g. to give the file a certain length.
  void AddFreeSectors(std::uint32_t count);

  // Places every stream and structure and fills the header, the tables and
  // the links of the sibling trees (plain lists, black, in the format's name order).
  void Layout();

  // The file: header, sectors, then the FAT, DIFAT, mini FAT and directory
  // written from the tables below over those sectors that lie in the file.
  std::string Bytes() const;
  void Write(const std::filesystem::path& path) const;

  // Offset in Bytes() of a sector, of FAT entry n, of directory entry id.
  std::size_t SectorAt(std::uint32_t sector) const { return (std::size_t{sector} + 1) * SectorSize(); }

  RawHeader header;
  std::vector<RawEntry> entries;           // entry 0 is the root
  std::vector<std::uint32_t> fat;          // one value per sector; missing values are free
  std::vector<std::uint32_t> fatSectors;   // the DIFAT: where each FAT sector is
  std::vector<std::uint32_t> difatSectors; // the DIFAT sector chain
  std::vector<std::uint32_t> miniFat;
  std::vector<std::uint32_t> miniFatChain;
  std::vector<std::uint32_t> dirChain;
  std::vector<std::string> sectors;        // contents, shorter ones padded with zeros
  std::uint32_t sectorCount = 0;           // the file's length in sectors after the header

 private:
  std::uint32_t AppendChain(const std::string& bytes);
  std::uint32_t AppendSector(std::string bytes, std::uint32_t fatValue);
};

}  // namespace storagetest

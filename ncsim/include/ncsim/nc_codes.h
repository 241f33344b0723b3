#pragma once
// The simulated NC's own answer codes (0x8AAAOOCC: area, operation, cause).
// Codes the NC libraries name keep their values; the others are the
// simulator's, listed in ncsim/README.md.

#include <cstdint>

namespace ncsim {

constexpr std::int32_t Code(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// NC data.
inline constexpr std::int32_t kDataReadFailed = Code(0x8004019d);     // no such item to read
inline constexpr std::int32_t kDataReadType = Code(0x80040197);       // item not readable in that type
inline constexpr std::int32_t kDataWriteSection = Code(0x80040291);   // no such item to write
inline constexpr std::int32_t kDataWriteType = Code(0x80040297);      // value not writable in that type
inline constexpr std::int32_t kDataWriteRefused = Code(0x8004029e);   // read-only item
inline constexpr std::int32_t kDataBadRequest = Code(0x80040296);     // record or block of the wrong size
inline constexpr std::int32_t kDataWriteValue = Code(0x8004029a);     // a value the item does not take

// Programs.
inline constexpr std::int32_t kProgramNotFound = Code(0x80051001);
inline constexpr std::int32_t kProgramBadName = Code(0x80051094);

// Files (operation: 01 open, 02 close, 03 create, 04 read, 05 write,
// 06 disk free, 07 seek, 08 remove, 09 rename, 0a control, 0b open
// directory, 0c read directory, 0d close directory, 0e status).
inline constexpr std::uint32_t kFileNotFound = 0x01;
inline constexpr std::uint32_t kFileExists = 0x02;
inline constexpr std::uint32_t kFileBadHandle = 0x03;
inline constexpr std::uint32_t kFileDiskFull = 0x04;
inline constexpr std::uint32_t kFileProtected = 0x05;
inline constexpr std::uint32_t kFileDirectoryFull = 0x06;
inline constexpr std::uint32_t kFileTooManyOpen = 0x07;
inline constexpr std::uint32_t kFileBadPath = 0x90;
inline constexpr std::uint32_t kFileNoDrive = 0x91;  // the path names no drive of the NC
inline constexpr std::uint32_t kFileBadRequest = 0x96;
constexpr std::int32_t FileCode(std::uint32_t operation, std::uint32_t cause) {
  return Code(0x80030000u | operation << 8 | cause);
}

// Requests the simulator does not know.
inline constexpr std::int32_t kUnknownRequest = Code(0x80010002);

}  // namespace ncsim

#pragma once
// The NC file and directory requests of the request session, shared by the
// client (xnctcp) and the simulated NC's TCP front. Paths travel as NUL
// terminated texts of at most 255 characters in the 256 bytes after their
// offset.

#include <cstddef>
#include <cstdint>

#include "xnctcp/frames.h"

namespace xnctcp {

inline constexpr std::uint16_t kCmdOpenDir = 257, kCmdDeleteFile = 260, kCmdFileTransfer = 262, kCmdReadDir = 263,
                               kCmdGetDiskFree = 264;
inline constexpr std::uint16_t kLenOpenDir = 288, kLenReadDir = 296, kLenDeleteFile = 288, kLenGetDiskFree = 288;
inline constexpr std::size_t kPathBytes = 256;

// Open directory, delete, disk free: the path at 32; disk free's reply
// gives the free bytes at 32.
inline constexpr std::size_t kFilePath = 32, kReplyFreeBytes = 32;

// Read directory: u16 0 at 32, i32 listing flags at 36, the pattern at 40.
// Reply: status 0 more, 1 last block, 2 refused; i16 byte count at 34; the
// entries from 40, each four NUL-terminated texts (name, size, date, and
// the fourth column).
inline constexpr std::size_t kDirFlags = 36, kDirPattern = 40, kReplyDirCount = 34, kReplyDirEntries = 40;
inline constexpr std::int32_t kDirMore = 0, kDirLast = 1, kDirRefused = 2;
inline constexpr std::size_t kDirReplyBytes = 808;  // the most a listing reply holds

// Transfers (262), the kind at 32.
inline constexpr std::uint16_t kTransferPut = 1, kTransferGet = 2, kTransferCollect = 4, kTransferMemory = 5;
inline constexpr std::size_t kTransferKind = 32;
inline constexpr std::size_t kBlockBytes = 750, kRelayBinaryBlockBytes = 369;
// Put: opening (length 296) with the NC path at 40; data blocks (length 42 +
// bytes) with the i16 block number at 34 (negated for the last), the u16
// byte count at 36 and the bytes at 40. Reply status: 0 go on, 1 finished;
// the reply carries the block word it answers at 34 (0 for the opening).
inline constexpr std::uint16_t kLenPutOpen = 296;
inline constexpr std::size_t kPutPath = 40, kPutBlock = 34, kPutCount = 36, kPutData = 40;
inline constexpr std::uint16_t PutBlockLength(std::size_t bytes) { return static_cast<std::uint16_t>(42 + bytes); }
// Get, memory image and collection (length 300): u16 block number (or
// continuation A) at 34, continuation B at 36, u16 abort word at 38 (0xFFFF
// aborts), u16 mode at 40, the NC path at 44. Reply: status (negative
// error, 0 more, 1 last block), continuations at 34 and 36, i16 byte count
// at 38, the bytes from 40.
inline constexpr std::uint16_t kLenGet = 300;
inline constexpr std::size_t kGetBlock = 34, kGetContinuationB = 36, kGetAbort = 38, kGetMode = 40, kGetPath = 44;
inline constexpr std::size_t kReplyGetCount = 38, kReplyGetData = 40;
inline constexpr std::uint16_t kAbortWord = 0xFFFF;
inline constexpr std::int32_t kTransferMore = 0, kTransferDone = 1;

}  // namespace xnctcp

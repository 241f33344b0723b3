#pragma once
// The frames of the suite's TCP protocol to YQ30-family controllers, shared
// by the client (xnctcp) and the simulated NC's TCP front. Every frame, both
// ways: u16 length L of what follows the field (the frame on the wire is
// L + 2 bytes), u16 command (request) or kind (reply), a 28-byte header and
// the body from offset 32. Replies of the request session carry an i32
// status at offset 4. All integers little-endian; unnamed bytes are 0.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xnctcp {

inline constexpr std::size_t kHeaderBytes = 32;
inline constexpr std::size_t kRequestBufferBytes = 2048;
inline constexpr std::size_t kReplyBufferBytes = 32768;
inline constexpr std::size_t kStatusOffset = 4;

// Commands of the request session and the length field of each request.
inline constexpr std::uint16_t kCmdReadData = 513;
inline constexpr std::uint16_t kCmdWriteData = 514;
inline constexpr std::uint16_t kCmdSelectExecPrg = 515;
inline constexpr std::uint16_t kCmdActivatePLC = 516;
inline constexpr std::uint16_t kCmdGetCurrentAlarmMsg = 517;
inline constexpr std::uint16_t kCmdGetCurrentPrgBlock = 518;

inline constexpr std::uint16_t kLenReadData = 56;
inline constexpr std::uint16_t kLenWriteData = 312;
inline constexpr std::uint16_t kLenSelectExecPrg = 832;
inline constexpr std::uint16_t kLenActivatePLC = 40;
inline constexpr std::uint16_t kLenGetCurrentAlarmMsg = 48;
inline constexpr std::uint16_t kLenGetCurrentPrgBlock = 40;

// Read data (513): request fields, then the reply's type and value image.
inline constexpr std::size_t kDataSection = 32, kDataSubsection = 36, kDataSystem = 40, kDataAxis = 44,
                             kDataSelector = 48, kDataValueType = 52, kDataValueImage = 56;
inline constexpr std::size_t kDataValueBytes = 258;
inline constexpr std::size_t kReplyDataType = 32, kReplyDataImage = 40, kReplyDataImageBytes = 256;

// Select program (515).
inline constexpr std::size_t kPrgSystem = 32, kPrgSequence = 36, kPrgBlock = 40, kPrgNameType = 44,
                             kPrgNameLength = 48, kPrgName = 52, kPrgNameBytes = 256, kPrgNameLength16 = 310,
                             kPrgDevice = 312, kPrgFixed = 824;

// Activate PLC (516): the caller's value.
inline constexpr std::size_t kPlcValue = 36;

// Alarm message (517) and program block (518): request fields and replies
// (i16 text length at 32; the alarm text from 36, the block's number at 36
// and its text from 40).
inline constexpr std::size_t kAlmSystem = 32, kAlmKind = 36, kAlmValue = 40;
inline constexpr std::size_t kBlkSystem = 32, kBlkFixed = 36;
inline constexpr std::size_t kReplyTextLength = 32, kReplyAlarmText = 36, kReplyBlockNumber = 36,
                             kReplyBlockText = 40;

inline std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::int32_t GetI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutI32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// Starts a request frame of `length` and `command` in `frame` (zeroed first;
// it must hold length + 2 bytes).
inline void BeginFrame(std::uint8_t* frame, std::uint16_t length, std::uint16_t command) {
  std::memset(frame, 0, static_cast<std::size_t>(length) + 2);
  PutU16(frame, length);
  PutU16(frame + 2, command);
}

}  // namespace xnctcp

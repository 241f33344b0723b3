#pragma once
// Tool-life requests of the request session, shared by the client and the
// simulated NC. The system number (address bits 8-15) at 32, the caller's
// integers as i32 from 36. List replies: i32 count at 32, the values from
// 36; a value reply: 256 bytes from 32.

#include <cstddef>
#include <cstdint>

namespace xnctcp {

inline constexpr std::uint16_t kCmdGetTLFGroupNumList = 530, kCmdDeleteTLFGroup = 531, kCmdCheckTLFGroup = 532,
                               kCmdDeleteTLFTool = 533, kCmdCreateTLFTool = 642, kCmdChgTLFGroup = 3846,
                               kCmdGetTLFToolList = 3847, kCmdChgTLFToolNo = 3848, kCmdGetTLFValue = 3849,
                               kCmdSetTLFValue = 3850, kCmdSetTLFValue2 = 3851;
inline constexpr std::size_t kTlfSystem = 32, kTlfA = 36, kTlfB = 40, kTlfC = 44;
inline constexpr std::size_t kTlfText = 48, kTlfTextBytes = 16, kTlfBlock = 44, kTlfBlockBytes = 256;
inline constexpr std::size_t kReplyTlfCount = 32, kReplyTlfValues = 36, kReplyTlfValue = 32;
inline constexpr std::int32_t kTlfMaxList = 100;

}  // namespace xnctcp

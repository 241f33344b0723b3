// The calls into NCLINK32 ("nclink32.dll", loaded by name and each entry
// looked up by name; a missing library or entry is skipped) with which the
// modal data receiver lets go of an NC and cancels modal registrations.
#pragma once

#include <cstdint>
#include <string>

namespace modalsink {

inline constexpr std::uint32_t kMachine1 = 1u << 24;
inline constexpr std::uint32_t kModalPort = 683;

// The connection block of kvoIoctl 4095: {4, the IP text in 16 bytes, port},
// then 12 zero bytes, as NCLINK32 reads 36 bytes.
struct ConnectBlock {
  std::int32_t kind;
  char ip[16];
  std::uint32_t port;
  std::uint8_t zero[12];
};
static_assert(sizeof(ConnectBlock) == 36);

// kvoIoctl 4095 (machine 1 at that IP), kvoIoctl 5, kvoCancelModal(machine 1).
void ReleaseNcConnection(const std::string& ip);

// kvoCancelModal of every configured machine 1-255 (with the device-use
// table: those KVOCFG 8 does not give kind 3).
void CancelAllModal(bool device_use_table);

}  // namespace modalsink

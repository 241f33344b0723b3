#pragma once
// KVOSMEM: message channels to an NC control card whose memory the PC sees.
// Channels 1-48; each has two sides, each side sends on one ring of the
// channel's card window and receives on another. Handles (0-95) live in the
// shared memory "MapFileKvosmem" and are valid in every process of the PC;
// a process maps a channel's window itself on first use. Results are signed
// 16-bit: 0 or positive success, negative the codes below.

#include <cstdint>

extern "C" {

inline constexpr std::int16_t KV_SMEM_ALREADYOPEN = -1;
inline constexpr std::int16_t KV_SMEM_NOTOPEN = -2;
inline constexpr std::int16_t KV_SMEM_CARDNOTEXIST = -4;
inline constexpr std::int16_t KV_SMEM_BADCHANNEL = -6;
inline constexpr std::int16_t KV_SMEM_CANNOTOPEN = -8;
inline constexpr std::int16_t KV_SMEM_TIMEOUT = -20;
inline constexpr std::int16_t KV_SMEM_DATAERR = -21;
inline constexpr std::int16_t KV_SMEM_CANCELED = -22;
inline constexpr std::int16_t KV_SMEM_ILLEGALSIZE = -23;
inline constexpr std::int16_t KV_SMEM_TASKQUIT = -24;
inline constexpr std::int16_t KV_SMEM_CARDERROR = -26;
inline constexpr std::int16_t KV_SMEM_UNKNOWNFUNC = -50;
inline constexpr std::int16_t KV_SMEM_SETDATAERR = -51;

// Longest message on a ring.
inline constexpr std::int32_t kSmemMaxMessage = 2048;

std::int16_t kvoSmemOpen(std::int16_t channel, std::int16_t side);
std::int16_t kvoSmemClose(std::int16_t handle);
// Message length, 0 when no message waits in receive mode 0, or an error.
std::int16_t kvoSmemRead(std::int16_t handle, void* buffer, std::int32_t capacity);
std::int16_t kvoSmemWrite(std::int16_t handle, const void* data, std::int32_t length);
// The 32-bit word at a byte offset of the channel's window. A handle that is
// not in use, a window this process has not mapped or an offset beyond the
// window reads 0 and writes nothing.
std::uint32_t kvoSmemDirectRead(std::int16_t handle, std::uint32_t offset);
std::uint32_t kvoSmemDirectWrite(std::int16_t handle, std::uint32_t offset, std::uint32_t value);
// Control functions: 1/2 set the receive/send time-out (units of 100 ms,
// 0 no limit), 3/4 cancel a waiting receive/send, 6 get the receive
// time-out, 257 receive mode 0-2 (0: do not wait), 258 send notify 0/1,
// 259 the card's 256-byte identification block into `value`, 260 nothing,
// 263 1 when nothing waits to be received.
std::int16_t kvoSmemIoctl(std::int16_t handle, std::int32_t function, std::int32_t* value);

}  // extern "C"

#pragma once
// TUNEMM32, the engine memory manager: five numbered memory blocks shared by
// the engine libraries of one process by number instead of by pointer.
//
//   block 0  the sampling buffer, its size set by tmSetSmpBuffSize
//   block 1  the sampling-data header (296 bytes)
//   block 2  the control library's state (513,168 bytes)
//   block 3  the engine NC interface's state (7,152 bytes)
//   block 4  the device table (163,304 bytes)
//
// A block is created or attached by number and size, starts zeroed, and keeps
// one address for the life of the process, also across tmReleaseAll, so that
// addresses into it (device handles) never point at another allocation.

#include <cstdint>

// tmAllocBlock status values.
inline constexpr std::int32_t kTmStatusOk = 0;
inline constexpr std::int32_t kTmStatusRefused = 1;     // bad number or size, or block 0 without its size
inline constexpr std::int32_t kTmStatusNoMemory = 2;    // the system gave no memory

inline constexpr std::int32_t kTmBlockCount = 5;
inline constexpr std::uint32_t kTmSmpBuffMin = 1048576;
inline constexpr std::uint32_t kTmSmpBuffMax = 20971520;
// The largest block 1-4 the manager hands out.
inline constexpr std::uint32_t kTmBlockMax = 16u * 1024u * 1024u;

extern "C" {

// Releases every block: its memory goes back to the system and it no longer
// exists for tmGetBlock; a later tmAllocBlock gets it back zeroed, at the
// same address.
void tmReleaseAll();
// Creates block n of size bytes, or attaches to it when it exists and holds
// at least size bytes. The address, or null with *status 1 or 2.
void* tmAllocBlock(std::int32_t n, std::uint32_t size, std::int32_t* status);
// The address of existing block n, null when it does not exist.
void* tmGetBlock(std::int32_t n);
// Sets the size block 0 will have (kTmSmpBuffMin..kTmSmpBuffMax). 0 when set;
// 1 when out of range or when block 0 was already made with another size.
std::int32_t tmSetSmpBuffSize(std::uint32_t size);
// Size of block 0 in bytes, 0 while unset.
std::uint32_t tmGetSmpBuffSize();

}  // extern "C"

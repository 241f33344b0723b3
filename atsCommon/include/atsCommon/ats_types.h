#pragma once
// Types the engine libraries pass across their flat exports.

#include <cstdint>

// An engine handle: a 32-bit token whose top byte is the kind (0x81 device,
// bit 0 set when online; 0x82 file; 0x84 NC-file mirror), the rest a slot.
typedef std::uint32_t ATS_HANDLE;

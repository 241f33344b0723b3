#pragma once
// The NC maker's smaller components, each its own library:
//   APISEL32   API level selection (this stand-in selects nothing: a request
//              keeps its address, section, subsection and axes)
//   KVOMDLDR   modal data loader: reads a registration's value from the
//              NC's modal data area (kvo/modal_area.h) into a buffer of
//              {u32 id, u32 wire type, u32 bytes, the value image}
//   kvohwsd    key-data switch (no machine needs its key data switched)
//   ALMTEXT32  alarm texts: keeps the function table NCLINK32 hands it
//   TICKLOG32  timing trace: appends each stamp to KYR_TICKLOG when set
// The maker's ordinal (or export name) of each function is given beside it.

#include <cstdint>

extern "C" {

std::int32_t apiselRegister(const std::uint32_t* table);  // APISEL32 2
std::int32_t apiselConvert(std::uint32_t address, std::int32_t section, std::int32_t subsection, std::uint32_t mask,
                           const void* data, std::uint32_t* out_address, std::int32_t* out_section,
                           std::int32_t* out_subsection, std::uint32_t* out_mask, std::uint32_t* out_word);  // APISEL32 1

// KVOMDLDR 17 results besides 0: the NC forgot every registration (a new
// start), this registration is gone, or 0x80000003 nothing readable.
inline constexpr std::uint32_t kKvoModalForgotten = 0x8000000Bu;
inline constexpr std::uint32_t kKvoModalNotRegistered = 0x80010005u;
inline constexpr std::uint32_t kKvoModalBufferHead = 12;

std::int32_t kvomdldrReadModal(std::uint32_t loader, std::int32_t registration, void* buffer, std::uint32_t size,
                               std::uint32_t* word1, std::uint32_t* word2, std::uint32_t zero);  // KVOMDLDR 17
std::int32_t kvomdldrKeepsModalData(std::uint32_t loader);                                    // KVOMDLDR 16

std::int32_t kvohwsdNextKeySwitch(std::uint32_t context, std::uint32_t address);  // kvohwsd 4

std::int32_t AlmTextNclink32SetCallback(const void* table);  // ALMTEXT32
std::int32_t StampTimeStamp(const char* text);               // TICKLOG32

}  // extern "C"

#pragma once
// What the engine plug-ins share: the NC lock held from Init to Close, the
// plain readiness check of an online NC, the converted-ROZ-file mode and the
// clearing of the Ioctl texts. Every routine takes the file handle the
// engine passed to the entry point.

#include <cstdint>
#include <cstdio>

#include "atsCommon/ats_types.h"

namespace kyrplugin {

// Kinds of converted ROZ data: NC data sampling, frequency response, lost
// motion type 3.
inline constexpr std::int32_t kRozKindSampling = 0;
inline constexpr std::int32_t kRozKindFreqRsps = 1;
inline constexpr std::int32_t kRozKindLostMotion = 2;

// The size of the output and error texts of an Ioctl.
inline constexpr int kTextSize = 256;

// The state's slot for the open stream of the converted ROZ file (or, in
// NCSMPX32, the NC sampling-file handle): 8 bytes wherever it is built.
union StreamSlot {
  std::FILE* stream;
  std::int32_t nc_file;
  std::uint64_t raw;
};
static_assert(sizeof(StreamSlot) == 8);

// Takes the NC for the engine: 0, or the NC interface's code converted.
// *held becomes 1 only when the lock was taken, so that Close gives back
// only a lock this open holds.
std::int32_t TakeNcLock(ATS_HANDLE file, std::uint8_t* held);
// Gives the NC back when *held says this open took it, and clears *held.
void GiveNcLockBack(ATS_HANDLE file, std::uint8_t* held);

// The device behind the file: 1 online, 0 offline, -1 when its type cannot
// be read.
int DeviceOnline(ATS_HANDLE file);

// The ready check before an online NC is taken: 0 when ready, 38 when its
// ready item reads 0, else the failed read's converted code.
std::int32_t CheckNcReady(ATS_HANDLE file);

// The adjustments' way to the NC at Init: the device type (unreadable: 1),
// for an online device the ready check, then the NC lock (*held as with
// TakeNcLock). 0 when the NC is taken.
std::int32_t ReadyAndTakeNc(ATS_HANDLE file, std::uint8_t* held);

// Clears the first 256 bytes of each text that is given.
void ClearTexts(char* output, char* error);

// 1 when a converted ROZ file of the kind is loaded for the device.
bool RozFileLoaded(ATS_HANDLE file, std::int32_t kind);

// Opens the kind's converted ROZ file of the private temporary folder for
// reading in text mode, never through a symbolic link; null when it cannot.
std::FILE* OpenRozFile(ATS_HANDLE file, std::int32_t kind);

// Enters converted-ROZ-file mode at Init when a file of the kind is loaded:
// its stream in *slot and *roz_mode 1. 0, or 1 when it cannot be opened.
std::int32_t EnterRozMode(ATS_HANDLE file, std::int32_t kind, StreamSlot* slot, std::uint8_t* roz_mode);

// Closes the stream of converted-ROZ-file mode, when in it, and leaves it.
void CloseRozFile(StreamSlot* slot, std::uint8_t* roz_mode);

// Leaves converted-ROZ-file mode at a command word when a file of the kind
// is loaded: closes the stream and deletes the converted file and its
// entry. 0, or 1 when the file has no plug-in data block (`slot` null).
std::int32_t LeaveRozMode(ATS_HANDLE file, std::int32_t kind, StreamSlot* slot, std::uint8_t* roz_mode);

// Reads up to size bytes of the converted file into buffer: the count read
// in *count (0 at the end) and 1; 0 without a stream.
std::int32_t ReadRozFile(std::FILE* stream, void* buffer, std::int32_t size, std::int32_t* count);

}  // namespace kyrplugin

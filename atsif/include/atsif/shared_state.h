#pragma once
// The state TUNEIF32 shares through block 3 of the engine memory manager
// (7,152 bytes), and the per-handle area AtsifData that DEVHUB32 keeps for
// every device and file record. Both live in process memory only; the
// operation tables hold entry numbers, never addresses, so a table filled
// by one load of the library stays valid for the next.

#include <cstddef>
#include <cstdint>

namespace atsif {

inline constexpr std::int32_t kSharedBlockNumber = 3;
inline constexpr std::uint32_t kSharedBlockSize = 7152;
inline constexpr int kTableCount = 5;   // ZK3, YQ30, ZK5, ZK5Y, offline
inline constexpr int kSlotCount = 74;
inline constexpr int kOfflineTable = 4;
inline constexpr int kMaxSystems = 10;  // part systems + the PLC-axis and spindle systems
inline constexpr int kMaxAxes = 16;
inline constexpr int kMaxSpindles = 7;
inline constexpr std::size_t kAtsifDataUsed = 8200;

// NC families (the type column of the NC model table).
inline constexpr std::int32_t kFamilyZk3 = 0;
inline constexpr std::int32_t kFamilyYq30 = 1;
inline constexpr std::int32_t kFamilyZk5 = 2;
inline constexpr std::int32_t kFamilyZk5y = 3;

struct Header {
  char szConnected[48];      // connected device name, empty when none
  std::uint32_t dwLockHolder;  // engine handle holding the NC lock, 0 free
  std::int16_t nSystemCount;   // part systems + 2
  std::int16_t anAxisCount[kMaxSystems];
  std::uint8_t bPlcAvailable;      // the second-last (PLC-axis) system
  std::uint8_t bSpindleAvailable;  // the last (spindle) system
  std::uint8_t bApiLog;
  std::uint8_t abReserved[3];
};
static_assert(sizeof(Header) == 80);

// One drive record: its generation, a word set to 1 and the drive table
// (0 none, 1 generation D, 2 generation B, 3 spindle).
struct DriveRecord {
  std::int16_t nGeneration;
  std::int16_t nWord;
  std::int32_t nTable;
};
static_assert(sizeof(DriveRecord) == 8);

inline constexpr std::int32_t kDriveTableNone = 0;
inline constexpr std::int32_t kDriveTableD = 1;
inline constexpr std::int32_t kDriveTableB = 2;
inline constexpr std::int32_t kDriveTableSpindle = 3;

struct SharedState {
  Header stHeader;
  DriveRecord astSpindle[kMaxSpindles];
  std::int32_t nApiModule;        // 1 while the family's NC library is loaded (kept beside the block)
  std::uint8_t abWork[3584];      // unit conversion cache
  DriveRecord astServo[kMaxSystems][kMaxAxes];
  std::int32_t anTable[kTableCount][kSlotCount];  // entry numbers, 0 an empty slot
  std::uint8_t abSpindleWork[392];  // unit conversion cache of the spindles, 7 entries
  std::uint8_t abReserved[276];
};
static_assert(sizeof(SharedState) == kSharedBlockSize);
static_assert(offsetof(SharedState, anTable) == 5004);

// A row of the channel list: what one NC channel's data are and how they
// convert (a signal code of an all-serial axis, spindles as spindle + 32).
struct SmpChannelRow {
  std::int16_t nAxis;
  std::int16_t nCode;
  std::int16_t nSize;     // 2, 4, 8 or 16: a signed 8-, 16-, 32- or 64-bit value
  std::int16_t nType;     // conversion type 0-17
  char szDevice[32];      // PLC device of codes 98-100
  std::uint8_t abCode[4]; // drive code bytes of code 101
  std::uint8_t bFailed;   // the row's conversion failed
  std::uint8_t abPad[3];
  double dFactor;         // 1.0 after a reset
};
static_assert(sizeof(SmpChannelRow) == 56);

// A signal a caller sees: one row (combination 0), their sum (1) or
// difference (2).
struct SmpSignalEntry {
  std::int16_t nCombination;
  std::int16_t nFirst;
  std::int16_t nSecond;
};

inline constexpr int kSmpChannels = 8;

// The sampling set-up of a handle: periods, the requested channels, the
// channel list and signal list the drive tables registered.
struct SmpSetup {
  double dPeriodMs;
  double dDataPeriodMs;
  std::int16_t anChannelCode[kSmpChannels];  // NC signal codes in request order
  std::uint8_t abChannelSet[kSmpChannels];
  std::int8_t anShareIndex[kSmpChannels];    // the earlier channel shared, -1 none
  std::uint8_t bSharedCount;
  std::uint8_t bAddressMode;                 // 0 normal, 1 codes 96/97, 2 AT addresses
  std::uint8_t bPlcChannel;
  std::uint8_t bOneShot;                     // lost-motion: the first shared drive channel was written
  std::int16_t nLm3Pattern;
  std::int16_t anLm3Code[kSmpChannels];
  std::uint8_t bProgramStarted;              // 1 after the first program start of an adjustment
  std::uint8_t bLastSmpState;
  std::int16_t anChannelVariant[kSmpChannels];
  std::int16_t nRowCount;
  std::int16_t nEntryCount;
  std::int32_t nBufferLength;                // the buffer length last written (item 20)
  std::int32_t nNcChannels;                  // the NC channel count last written (item 14)
  SmpChannelRow astRow[kSmpChannels];
  SmpSignalEntry astEntry[kSmpChannels];
};

// Converted sets of one sampling-file record that wait to be returned.
struct SmpSetCache {
  std::int16_t nNext;
  std::int16_t nCount;
  std::uint8_t abPad[4];
  double adSet[kSmpChannels][kSmpChannels];
};

// The machine compensation values an adjustment switched off, kept to be
// written back: items 63 and 64 of NC axes 1-32, item 6 of indexes 0-31,
// item 41 of indexes 1-28 (entry k - 1), how many item-6 and item-41
// indexes were kept, and whether values are kept (1).
inline constexpr int kCompAxes = 32;
inline constexpr int kCompItem6 = 32;
inline constexpr int kCompItem41 = 28;

struct MachineCompSave {
  std::int16_t anItem63[kCompAxes];
  std::int16_t anItem64[kCompAxes];
  std::int32_t anItem6[kCompItem6];
  std::int16_t anItem41[kCompItem41];
  std::int16_t nItem6Count;
  std::int16_t nItem41Count;
  std::uint8_t bKept;
  std::uint8_t abPad[3];
};
static_assert(sizeof(MachineCompSave) == 320);

// The per-handle area (the first 8,200 bytes of DEVHUB32's AtsifData).
struct HandleData {
  std::int16_t nVariant;                // catalogue variant of the next item access (0-2)
  std::uint8_t bYqFileMode;             // YQ30 file mode of the next NC file opened
  std::uint8_t bReserved0;
  double adConversion[8];               // conversion factor of each sampling channel
  std::int32_t nUnitCount;
  // Reading the NC sampling file value by value.
  std::int32_t nSmpChannels;            // channels of a binary file, -1 not read yet
  std::int32_t anSmpChannelCode[8];     // NC code of each sampling channel
  std::int32_t nSmpChannel;             // channel of the next binary value
  std::int32_t nSmpFill;                // bytes in the read buffer
  std::int32_t nSmpPos;                 // next unread byte
  std::int32_t nSmpBlocks;              // blocks read
  std::uint8_t abSmpBuffer[5000];
  // The ZK5 sampling-file switch and the ZK5Y parameter file.
  std::uint8_t bSmpFileBitSet;          // 1: item 103 bit 0 was set when the sampling file was opened
  std::uint8_t bParamFile;              // ZK5Y: 1 while "NCPRM/ALL.PRM" is open
  std::uint8_t bKeptSmpStatus;          // the raw sampling status read last
  std::uint8_t bSavedSmpRequest;        // the sampling request taken away while the file is read, 0 none
  std::int32_t nSmpFileHandle;          // NC file handle of that sampling file, -1 none
  // The target of the handle's adjustment run.
  std::int16_t nTargetSystem;
  std::int16_t nTargetAxis;             // all-serial number
  // The M-sequence settings and the values written to the drive's sampling
  // registers of M-sequence channels 0-3 (shift, offset, sign).
  std::int32_t nMsigNumOfData;
  std::int32_t nMsigGain;
  std::int16_t nMsigSmpTimeExp;
  std::int16_t nMsigGenTimeExp;
  std::int32_t anMsigChannel[4][3];
  // The handle's sampling set-up.
  SmpSetup stSmp;
  // ZK5: the channel switch (item 139) and the channels' trigger letters
  // (item 148) taken away while the sampling file is read; 1 and "S" when
  // nothing was replaced.
  std::uint8_t bSavedChannelSwitch;
  char acSavedLetter[kSmpChannels];
  // The open sampling file: 1 binary, 2 text, 0 none open; and the
  // handle's plug-in type (-1 unreadable), which stay while it is read.
  std::uint8_t bSmpFileMode;
  std::int8_t nSmpFilePluginType;
  std::uint8_t abPad1[5];
  // The further converted sets of the sampling-file record read last.
  SmpSetCache stSetCache;
  // The machine compensation switched off for an adjustment (the program-
  // started flag of the adjustment is the set-up's bProgramStarted).
  MachineCompSave stMachineComp;
  std::uint8_t abFree[kAtsifDataUsed - 5000 - 128 - 12 - 12 - 48 - sizeof(SmpSetup) - 16 - sizeof(SmpSetCache) -
                      sizeof(MachineCompSave)];
};
static_assert(sizeof(HandleData) == kAtsifDataUsed);
static_assert(offsetof(HandleData, abSmpBuffer) == 128);

}  // namespace atsif

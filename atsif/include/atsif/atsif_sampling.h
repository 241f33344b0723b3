#pragma once
// The measurement set-up record of the NC sampling exports, as the engine's
// callers fill it: up to 8 channels by system, axis and engine (ROZ) signal
// code, with a device text (a PLC device or an API text) and four drive
// code bytes each, and the run's rate, time, mode, interval and AT flag.
// The device texts are pointers into the caller's memory: the record never
// leaves the process.

#include <cstdint>

#include "atsCommon/ats_types.h"

inline constexpr int kAtsifSmpChannels = 8;

struct AtsifSmpConfigMes {
  std::int32_t anSystem[kAtsifSmpChannels];   // rewritten by the set-up (spindle axes, PLC channels)
  std::int32_t anAxis[kAtsifSmpChannels];
  std::int32_t anRozCode[kAtsifSmpChannels];
  const char* apszDevice[kAtsifSmpChannels];  // zero-terminated, or null
  std::uint8_t abCode[kAtsifSmpChannels][4];  // code 101: the drive signal code, high byte first
  std::int32_t nCount;       // 1-8
  std::int32_t nPeriodCode;  // 1-6 the rate exponents 3-8; any other the NC's own cycle
  std::int32_t nTime;        // seconds
  std::int32_t nMode;        // 0 or 1
  std::int32_t nInterval;    // the period in units of the rate
  std::int32_t nAtFlag;      // 1: AT addresses
};

// The NC's present buffer setting: the kind (1-6 the ROZ cycle exponents
// 3-8, 2 with high-cycle sampling, else 0), the mode (0, 1, 255 unknown),
// the high-cycle flag, the period multiplier and the run's total time in
// seconds.
struct AtsifSmpBuff {
  std::uint8_t bKind;
  std::uint8_t bMode;
  std::uint8_t bHighCycle;
  std::uint8_t bMultiplier;
  std::int32_t nSeconds;
};

// The records of the NC's binary sampling file by its header: the first
// and last record and their count (per channel), a word left 0.
struct AtsifSmpHeaderInfo {
  std::int32_t nFirst;
  std::int32_t nLast;
  std::int32_t nCount;
  std::int32_t nReserved;
};

extern "C" {
// The lost-motion set-up of `count` channels (takes the NC; the caller
// gives it back); the old measurement set-up (always 2); the measurement
// set-up; a rate unit in milliseconds; high-cycle sampling.
std::int32_t atsifSetSmpConfigForLm3(ATS_HANDLE handle, const std::int32_t* systems, const std::int32_t* axes,
                                     const std::int32_t* codes, std::int32_t count, double seconds);
std::int32_t atsifSetSmpConfigForMes(ATS_HANDLE handle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t);
std::int32_t atsifSetSmpConfigForMesEx(ATS_HANDLE handle, AtsifSmpConfigMes* config);
std::int32_t atsifGetSmpRate(ATS_HANDLE handle, std::int32_t exponent, double* period_ms);
std::int32_t atsifGetHighCycleSmp(ATS_HANDLE handle, std::int32_t* on);
std::int32_t atsifSetHighCycleSmp(ATS_HANDLE handle, std::int32_t on);
// The buffer setting; a channel's set-up (48 bytes, channel 1-8); the
// records per channel sampled so far (2 on a failure); the longest
// sampling of a configuration in seconds (0 on a failure); whether
// channels may be sampled together (0, or 23 a channel the NC cannot
// sample this way, 24 drive selectors that clash, 25 a code the mode
// lacks); whether the NC has a sampling file (1); its fetch.
std::int32_t atsifGetSmpBuff(ATS_HANDLE handle, AtsifSmpBuff* out);
std::int32_t atsifGetSmpData(ATS_HANDLE handle, std::int32_t channel, void* record);
std::int32_t atsifGetCHSmpDataLine(ATS_HANDLE handle);
std::int32_t atsifGetMaxSmpTime(ATS_HANDLE handle, const AtsifSmpConfigMes* config);
std::int32_t atsifCheckNcsSmpData(ATS_HANDLE handle, const std::int16_t* systems, const std::int16_t* axes,
                                  const std::int16_t* codes, std::int16_t count, std::int32_t mode);
std::int32_t atsifCheckNcsSmpDataEx(ATS_HANDLE handle, const AtsifSmpConfigMes* config);
std::int32_t atsifChkNCSmpFile(ATS_HANDLE handle);
std::int32_t atsifGetSmpFile(ATS_HANDLE handle);
// The channel list of a configuration without a set-up written to the NC
// (to read the file of an earlier run), and the channels' conversion
// factors (gear ratios, a spindle's sign, the unit texts).
std::int32_t atsifSetSmpUnitData(ATS_HANDLE handle, AtsifSmpConfigMes* config);
std::int32_t atsifCalcCnvVal(ATS_HANDLE handle);
// 51 when the NC gives no binary sampling file with a header.
std::int32_t atsifGetSmpHeaderInfo(ATS_HANDLE handle, AtsifSmpHeaderInfo* info);
}

// Running the NC sampling: the state is 0 idle, 1 armed, 2 sampling,
// 3 finished; the ROZ state of a tuning run 0 idle, 1 waiting, 2 sampling,
// 3 running, 4 running in another mode than memory. 43: the NC did not
// reach the state asked for within half a second.
extern "C" {
std::int32_t atsifSmpReadyToStart(ATS_HANDLE handle, double seconds);
std::int32_t atsifSmpManualStart(ATS_HANDLE handle);
std::int32_t atsifSmpManualEnd(ATS_HANDLE handle);
std::int32_t atsifSmpStop(ATS_HANDLE handle);
std::int32_t atsifInitSmpTrigger(ATS_HANDLE handle);
std::int32_t atsifGetSmpStatus(ATS_HANDLE handle, std::int32_t* state);
std::int32_t atsifGetATSmpStatus(ATS_HANDLE handle, std::int32_t* state);
std::int32_t atsifGetSmpTimer(ATS_HANDLE handle, std::int32_t* elapsed, std::int32_t* remaining);
std::int32_t atsifResetSmpCounter(ATS_HANDLE handle);
}

// The channels of the sampling file as read: the period of its records in
// ms and, per signal, the system, axis, engine (ROZ) code, device text,
// unit text and whether its conversion failed (1 also for a signal without
// a channel row).
struct AtsifSmpFileStat {
  double dPeriod;
  std::int16_t anSystem[8];
  std::int16_t anAxis[8];
  std::int16_t anCode[8];
  char aszDevice[8][32];
  char aszUnit[8][32];
  std::uint8_t abConversion[8];
};
static_assert(sizeof(AtsifSmpFileStat) == 576);

// Reading the sampling file after a run: 47 or 48 when it cannot be
// opened, 35 for a malformed or short record; a read at the end of the
// file gives 0 values. The seek (binary files only) answers 1 when
// positioned on the record, else 0.
extern "C" {
std::int32_t atsifOpenSmpFile(ATS_HANDLE handle, std::int32_t* file);
std::int32_t atsifReadSmpFileDouble(ATS_HANDLE handle, std::int32_t file, double* values, std::int32_t capacity,
                                    std::int32_t* count);
std::int32_t atsifReadSmpFileChar(ATS_HANDLE handle, std::int32_t file, char* text, std::int32_t capacity,
                                  std::int32_t* length, std::int32_t* count);
std::int32_t atsifCloseSmpFile(ATS_HANDLE handle, std::int32_t file);
std::int32_t atsifSeekSmpFile(ATS_HANDLE handle, std::int32_t* file, std::int32_t record);
std::int32_t atsifStatSmpFile(ATS_HANDLE handle, std::int32_t unused, AtsifSmpFileStat* stat);
}

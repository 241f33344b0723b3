#pragma once
// TUNEIF32: the tuning engine's one road to an NC. Every export takes a
// DEVHUB32 device or file handle first, runs the connection check (except
// atsifNcQuit), and returns an AtsifResult: 0 success, a code below.

#include <cstdint>

#include "atsCommon/ats_types.h"

// Results of the atsif exports.
inline constexpr std::int32_t kAtsifOk = 0;
inline constexpr std::int32_t kAtsifNull = 1;            // null argument or bad number
inline constexpr std::int32_t kAtsifFailed = 2;
inline constexpr std::int32_t kAtsifEmergencyStop = 3;
inline constexpr std::int32_t kAtsifDriveTimeout = 4;     // a drive register did not answer in time
inline constexpr std::int32_t kAtsifNoTarget = 8;        // connection target not set up
inline constexpr std::int32_t kAtsifBadHandle = 9;       // refused by the device manager
inline constexpr std::int32_t kAtsifBusy = 10;           // the NC lock is held
inline constexpr std::int32_t kAtsifBadSysAx = 11;       // bad type, system or axis
inline constexpr std::int32_t kAtsifUnknownParam = 14;
inline constexpr std::int32_t kAtsifBadValueText = 18;
inline constexpr std::int32_t kAtsifNotDeleted = 20;
inline constexpr std::int32_t kAtsifReconnected = 26;    // a repeated call succeeded; the lock is gone
inline constexpr std::int32_t kAtsifNoSpace = 27;
inline constexpr std::int32_t kAtsifNoFreeSpaceInfo = 33;
inline constexpr std::int32_t kAtsifSmpFileBad = 35;
inline constexpr std::int32_t kAtsifNoSuchItem = 37;     // the item does not exist on the family
inline constexpr std::int32_t kAtsifNoResolution = 40;
inline constexpr std::int32_t kAtsifOffline = 44;
// NC file codes of the ZK families.
inline constexpr std::int32_t kAtsifFileRefused48 = 30;  // open or create refused (NC code low byte 0x48)
inline constexpr std::int32_t kAtsifFileRefused92 = 31;  // open or create refused (NC code low byte 0x92)
inline constexpr std::int32_t kAtsifFolderFull = 32;     // the program folder takes no further file
inline constexpr std::int32_t kAtsifWriteFailed = 34;
inline constexpr std::int32_t kAtsifNoUnitConversion = 46;
// The NC's family has no machine compensation switch (YQ30).
inline constexpr std::int32_t kAtsifNoMachineCompSwitch = 54;

// Output forms of the information reads.
inline constexpr std::int32_t kAtsifOutChar = 0;
inline constexpr std::int32_t kAtsifOutShort = 1;
inline constexpr std::int32_t kAtsifOutLong = 2;
inline constexpr std::int32_t kAtsifOutDouble = 3;
inline constexpr std::int32_t kAtsifOutText = 4;  // the caller's buffer holds 32 bytes

extern "C" {

// Connection, NC lock, log switch and communication settings.
std::int32_t atsifNcInit(ATS_HANDLE handle);
std::int32_t atsifNcQuit(ATS_HANDLE handle);
std::int32_t atsifMutexLock(ATS_HANDLE handle);
std::int32_t atsifMutexUnlock(ATS_HANDLE handle);
std::int32_t atsifLogSetting(ATS_HANDLE handle, std::int32_t on);
// Types: 0 device, 1 baud rate of a serial device, 2 address of a TCP
// device ("IPv4,port"), 3 controller model. The reader returns at most 32
// characters (its buffer holds 33).
std::int32_t atsifCommSetParam(ATS_HANDLE handle, std::int32_t type, const char* text);
std::int32_t atsifCommGetParam(ATS_HANDLE handle, std::int32_t type, char* text);

// What the NC is made of, as value texts handed out in an output form
// (kAtsifOut*): NC information (kinds 0-13), a servo axis's (0-8,
// 101-110), a spindle's (0-3, 7-9, 102-104) and a PLC axis's (0, 1,
// 101-110). 11 for a refused system or axis, an unknown kind or form.
std::int32_t atsifGetNcInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t kind, void* out,
                            std::int32_t form);
std::int32_t atsifGetSVInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t kind,
                            void* out, std::int32_t form);
std::int32_t atsifGetSPInfo(ATS_HANDLE handle, std::int32_t spindle, std::int32_t kind, void* out,
                            std::int32_t form);
std::int32_t atsifGetPLCInfo(ATS_HANDLE handle, std::int32_t axis, std::int32_t kind, void* out,
                             std::int32_t form);
// A value derived from the axis's servo drive (kinds 0-27) in a value form:
// 0 nothing, 1 16-bit, 2 32-bit (cut toward zero), 3 double, 4 text "%lf"
// (32 bytes); 40 when kind 22 finds no detector resolution.
std::int32_t atsifGetSVDrvInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t kind,
                               void* out, std::int32_t form);
// The 32-bit unit conversion value of signal kind 0-17 of an axis (kinds
// 0-3 have none: 1); 46 when the NC or the drive could not give it.
std::int32_t atsifGetUnitCnvParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t signal,
                                  std::int32_t* value);
// The M-sequence settings of an axis's drive (system 0 passes any axis).
std::int32_t atsifMsigSetAddPos(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t point);
std::int32_t atsifMsigSetGain(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t gain,
                              std::int32_t percent);
std::int32_t atsifMsigSetRegNum(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t count);
std::int32_t atsifMsigSetInitRegState(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                      std::int32_t state);
std::int32_t atsifMsigSetGenTimeExp(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                    std::int32_t exponent);
std::int32_t atsifMsigSetSmpTimeExp(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                    std::int32_t exponent);
std::int32_t atsifMsigSetNumOfData(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t count);
std::int32_t atsifMsigGetParamLimit(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                                    std::int32_t* max, std::int32_t* min);
// The signals the drive samples for the M-sequence (NC signal codes),
// registered from channel `first` (0 or 2; 0 starts a new channel list).
std::int32_t atsifMsigSetSmpAddress(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                    const std::int32_t* codes, std::int32_t count, std::int32_t first);
// Starts the M-sequence on the axis (and a second axis of its system, 0
// none) with the NC's sampling armed on the target system's trigger input:
// started 1 when the caller is to start the NC program, 0 when the cycle
// start was requested. 43 when the run was not armed.
std::int32_t atsifMsigAddStart(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t second,
                               std::int32_t* started);
// Flags of an axis: 1 or 0, also 0 on every failure.
std::int32_t atsifIsLinearMotor(ATS_HANDLE handle, std::int32_t system, std::int32_t axis);
// 1 when the axis is a spindle driven as an axis (a spindle C axis), else 0.
std::int32_t atsifIsSPCAxis(ATS_HANDLE handle, std::int32_t system, std::int32_t axis);
std::int32_t atsifIsCCWSetting(ATS_HANDLE handle, std::int32_t system, std::int32_t axis);
std::int32_t atsifIsEqualCCW(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t second);
// The tandem pair of an axis: kind 0 none, 1 the axis names its partner, 2
// a partner names the axis; the partner's display name in 32 bytes.
std::int32_t atsifGetTandemInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t* kind,
                                char* name);
std::int32_t atsifIsHighSyncTap(ATS_HANDLE handle);
std::int32_t atsifCorrectHSyncTap(ATS_HANDLE handle, std::int32_t spindle, std::int32_t* answer);

// Axis numbering: all-serial numbers count every axis once (PLC axes and
// spindles after the part systems' axes), serial numbers leave the spindle
// C axes out; display names are the NC's own, "$system-name", "PLCn" or
// "Sn" (at most 31 characters).
std::int32_t atsifCnvSrlAxToSysAx(ATS_HANDLE handle, std::int32_t serial, std::int32_t* system, std::int32_t* axis);
std::int32_t atsifCnvAllSrlAxToSysAx(ATS_HANDLE handle, std::int32_t number, std::int32_t* system,
                                     std::int32_t* axis);
std::int32_t atsifCnvSysAxToAllSrlAx(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                     std::int32_t* number);
std::int32_t atsifCnvSrlAxToAllSrlAx(ATS_HANDLE handle, std::int32_t serial, std::int32_t* number);
// 0: the spindle C axis (system, axis) became (spindle system, spindle);
// 1: no spindle has its drive connection, both unchanged; else a code.
std::int32_t atsifCnvSPCNoToSPNo(ATS_HANDLE handle, std::int32_t* system, std::int32_t* axis);
// 0 found, 1 a name with a blank, 2 not found.
std::int32_t atsifGetSysAxFromDispAxName(ATS_HANDLE handle, const char* name, std::int32_t* system,
                                         std::int32_t* axis);
std::int32_t atsifGetDispAxNameFromSysAx(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, char* name);
std::int32_t atsifSetTargetSysAx(ATS_HANDLE handle, const std::int32_t* system, const std::int32_t* axis);

// The NC's state and support: mode and condition texts in 4 bytes ("MEM",
// "RDY"; three blanks for a code without a text), the unconverted mode
// answer, support bits and kinds (kind 8 NC data sampling, 9 the machine
// compensation switch: 0 where the family lacks it), the ROZ cycle code
// (1-6, never a code),
// the G-codes of test programs, door and alarm states, the operation check
// word and the local PLC, spindle and two-port switches.
std::int32_t atsifGetNcOpMode(ATS_HANDLE handle, std::int32_t system, void* text);
std::int32_t atsifGetNcOpCondition(ATS_HANDLE handle, std::int32_t system, void* text);
std::int32_t atsifChkTuningExecReady(ATS_HANDLE handle, std::int32_t system, std::int32_t* mode);
std::int32_t atsifIsNCSprtATSFunc(ATS_HANDLE handle, std::int32_t bit);
std::int32_t atsifGetSupportStatus(ATS_HANDLE handle, std::int32_t kind, std::int16_t* answer);
std::int32_t atsifGetAtsCycle(ATS_HANDLE handle);
std::int32_t atsifGetAdjustGCode(ATS_HANDLE handle, std::int32_t kind, char* text);
std::int32_t atsifGetGcode(ATS_HANDLE handle, std::int32_t system, std::int32_t unused, char* text);
std::int32_t atsifGetDoorOpenState(ATS_HANDLE handle, std::int32_t* state);
std::int32_t atsifGetNCAlarmState(ATS_HANDLE handle, std::int32_t axis, std::int16_t* state);
std::int32_t atsifGetATOPCheck(ATS_HANDLE handle, std::int32_t* value);
std::int32_t atsifIsNCSupportPLC(ATS_HANDLE handle);
std::int32_t atsifIsNCSupportSP(ATS_HANDLE handle);
std::int32_t atsifIsTwoPortSetting(ATS_HANDLE handle);

// NC ownership of the axes (the mark in data item 80) and the measurement
// request for an NC function.
std::int32_t atsifOccupancyTran(ATS_HANDLE handle);
std::int32_t atsifReleaseTran(ATS_HANDLE handle);
std::int32_t atsifSetATSReqCNCFunc(ATS_HANDLE handle, std::int32_t request);

// NC files: "NCPRG/name" a program, "NCMDI/name" an MDI program,
// "NCPRM/name" a parameter file, "/Sn" after the name the program of part
// system n; another name is the NC's own path. The size text of a
// directory entry takes 16 bytes, its date text ("%d/%d/%d %d:%d:%d",
// the real date) 32 and its comment 256.
std::int32_t atsifOpenFile(ATS_HANDLE handle, const char* name, std::int32_t* file);
std::int32_t atsifReadFile(ATS_HANDLE handle, std::int32_t file, void* buffer, std::int32_t size,
                           std::int32_t* count);
std::int32_t atsifWriteFile(ATS_HANDLE handle, std::int32_t file, const void* data, std::int32_t size,
                            std::int32_t* count);
std::int32_t atsifCloseFile(ATS_HANDLE handle, std::int32_t file);
std::int32_t atsifCreateFile(ATS_HANDLE handle, const char* name, std::int32_t* file);
std::int32_t atsifDeleteFile(ATS_HANDLE handle, const char* name);
std::int32_t atsifCopyFile(ATS_HANDLE handle, const char* source, const char* destination);
// Directories "NCPRG/" and "NCMDI/"; 2 at the end of the listing.
std::int32_t atsifOpenNcDir(ATS_HANDLE handle, const char* directory, std::int32_t* dir);
std::int32_t atsifReadNcDir(ATS_HANDLE handle, std::int32_t dir, char* name, char* size_text, char* date_text,
                            char* comment, std::int32_t name_size);
std::int32_t atsifCloseNcDir(ATS_HANDLE handle, std::int32_t dir);
// 1 when the NC protects its programs against writing and deleting.
std::int32_t atsifGetProtectStatusOfPrgFile(ATS_HANDLE handle, std::int16_t* status);

// Servo parameters of an axis by name ("VGN1"; names 16 bytes), spindle
// parameters by SP number, acceleration parameters of a system by three
// keys (names 8 bytes). The number argument of the two name conversions is
// not used.
std::int32_t atsifGetSVNum(ATS_HANDLE handle, std::int32_t* count);
std::int32_t atsifGetParamNameToNo(ATS_HANDLE handle, std::int32_t unused, const char* name, std::int32_t* number);
std::int32_t atsifGetParamNoToName(ATS_HANDLE handle, std::int32_t unused, std::int32_t number, char* name);
std::int32_t atsifGetSVLimit(ATS_HANDLE handle, const char* name, std::int32_t* minimum, std::int32_t* maximum,
                             std::int32_t* format);
std::int32_t atsifGetSVParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                             std::int32_t* value);
std::int32_t atsifSetSVParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                             std::int32_t value);
std::int32_t atsifGetSPParam(ATS_HANDLE handle, std::int32_t spindle, std::int32_t number, std::int32_t* value);
std::int32_t atsifSetSPParam(ATS_HANDLE handle, std::int32_t spindle, std::int32_t number, std::int32_t value);
std::int32_t atsifGetAccelParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t key1,
                                std::int32_t key2, std::int32_t key3, std::int32_t* value);
std::int32_t atsifSetAccelParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t key1,
                                std::int32_t key2, std::int32_t key3, std::int32_t value);
std::int32_t atsifGetAccelParamName(ATS_HANDLE handle, std::int32_t key1, std::int32_t key2, std::int32_t key3,
                                    char* name);
std::int32_t atsifGetAccelLimit(ATS_HANDLE handle, const char* name, std::int32_t* minimum, std::int32_t* maximum,
                                std::int32_t* format);

// NC parameters by NC parameter number (2201-2456 servo, 13001-13256
// spindle parameters, the axis as the spindle), in an output or input form
// as the information reads take them. The conversions answer the number,
// index or data type itself, or 14; a parameter name takes 32 bytes.
std::int32_t atsifGetNcParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t number,
                             void* out, std::int32_t form);
std::int32_t atsifSetNcParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t number,
                             const void* input, std::int32_t form);
std::int32_t atsifCnvAtsParaToNcPara(ATS_HANDLE handle, std::int32_t index);
std::int32_t atsifCnvNcParaToAtsPara(ATS_HANDLE handle, std::int32_t number);
std::int32_t atsifGetParaName(ATS_HANDLE handle, std::int32_t index, char* name);
std::int32_t atsifGetDataTypeFromAtsPara(ATS_HANDLE handle, std::int32_t index);
// Extended basic parameter n (1-36).
std::int32_t atsifGetBasicParamExt(ATS_HANDLE handle, std::int32_t number, std::int32_t* value);

}  // extern "C"

#pragma once
// DEVHUB32: the tuning engine's table of devices and open files in block 4
// of the engine memory manager, the handles of its records, the device-name
// rules and controller discovery.
//
// A handle is a 32-bit token: the top byte the kind (0x81 device, 0x82 file,
// 0x84 NC-file mirror), bits 16-23 the slot, bits 1-15 a use count of the
// slot and, for a device, bit 0 set when it is online. The record's first
// word holds the token it was opened under, so a token of a closed or
// reopened slot no longer matches and is refused.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "atsCommon/ats_types.h"
#include "platform/library.h"

// DEVHUB32 result and error codes.
inline constexpr std::int32_t kDvOk = 0;
inline constexpr std::int32_t kDvErrBufferSize = 1;
inline constexpr std::int32_t kDvErrDeviceName = 2;
inline constexpr std::int32_t kDvErrFolder = 3;
inline constexpr std::int32_t kDvErrName = 4;
inline constexpr std::int32_t kDvErrHandle = 5;
inline constexpr std::int32_t kDvErrOfflineExists = 6;
inline constexpr std::int32_t kDvErrMode = 8;
inline constexpr std::int32_t kDvErrNoDeviceSlot = 9;
inline constexpr std::int32_t kDvErrDataFile = 10;
inline constexpr std::int32_t kDvErrNoFileSlot = 11;
inline constexpr std::int32_t kDvErrMirrorRead = 12;
inline constexpr std::int32_t kDvErrMirrorWrite = 13;
inline constexpr std::int32_t kDvErrNotRecorded = 14;
inline constexpr std::int32_t kDvErrNcDataWrite = 15;
inline constexpr std::int32_t kDvErrArgument = 16;
inline constexpr std::int32_t kDvErrNotFile = 22;
inline constexpr std::int32_t kDvErrNotIPv4 = 24;
inline constexpr std::int32_t kDvCommOther = 25;
inline constexpr std::int32_t kDvErrNotRoute = 27;
inline constexpr std::int32_t kDvErrLoadRefused = 28;
inline constexpr std::int32_t kDvErrLoadFailed = 29;
// Discovery could not listen for replies: another program (a discovery
// running elsewhere) holds the reply port, so no controller can answer.
inline constexpr std::int32_t kDvErrReplyPortTaken = 30;

// Communication kinds of a device name.
inline constexpr std::int32_t kDvCommBus = 0;
inline constexpr std::int32_t kDvCommEthernet = 1;
inline constexpr std::int32_t kDvCommRoute = 2;

// Handle kinds (top byte of a token and of a record's tag).
inline constexpr std::uint32_t kDvKindDevice = 0x81;
inline constexpr std::uint32_t kDvKindFile = 0x82;
inline constexpr std::uint32_t kDvKindMirror = 0x84;

inline constexpr int kDvMaxDevices = 10;
inline constexpr int kDvMaxFiles = 5;
inline constexpr int kDvMaxMirrors = 5;
inline constexpr int kDvPluginDataSize = 4096;
inline constexpr int kDvAtsifDataSize = 8328;
inline constexpr std::int32_t kDvBlockNumber = 4;

// File kinds of a file record.
inline constexpr std::int16_t kDvKindNcProgram = 8;
inline constexpr std::int16_t kDvKindNcMdi = 9;
inline constexpr std::int16_t kDvKindNcFile = 10;
inline constexpr std::int16_t kDvKindPcFile = 11;
inline constexpr std::int16_t kDvKindNcParameter = 12;
inline constexpr std::int16_t kDvKindNone = -1;

// State of a file mapped into memory (device NC-data file, mirror file).
// Handles in it mean something only inside the process that made them; the
// view itself is kept by the library beside the record, never in it.
struct _stDvMappedFile {
  std::int32_t hFile;
  std::int32_t hMapping;
  std::uint32_t dwView;
  std::uint32_t dwPosition;  // read position, or bytes written
  std::uint32_t dwSize;
  std::int16_t nSlot;        // mapping slot, -1 none
  std::uint16_t wReserved;
};
static_assert(sizeof(_stDvMappedFile) == 24);

struct _stDvDevice {
  std::uint32_t dwTag;
  char cMakerCode;             // 0, 'C', 'M' or 'Y'
  char acReserved[3];
  char szName[48];
  char szTypeName[32];         // fixed-width texts: a full field has no NUL
  char szVersion[32];
  char szSerial[32];
  char szComment[64];
  std::uint8_t abAtsifData[kDvAtsifDataSize];
  std::uint8_t abRozEntries[5][272];
};
static_assert(sizeof(_stDvDevice) == 9904);

struct _stDvFile {
  std::uint32_t dwTag;
  std::uint32_t dwDevice;      // token of the owning device
  std::uint32_t dwPluginDll;   // 0: the module is kept beside the record
  std::int32_t nNcFile;
  std::uint32_t dwPcFile;      // 0: the stream is kept beside the record
  _stDvMappedFile stNcData;
  std::int16_t nKind;
  std::int16_t nErrCode;
  char szSymbol[4];
  std::uint16_t wReserved1;
  std::uint16_t wReserved2;
  std::uint64_t qwMirrorTime;
  std::uint64_t qwNcDataTime;
  std::uint32_t dwLastWrite;
  char szPrgPath[260];
  std::uint8_t bReserved;
  std::uint8_t abReserved[3];
  std::int32_t nDirectory;
  std::uint8_t abPluginData[kDvPluginDataSize];
  std::uint8_t abAtsifData[kDvAtsifDataSize];
};
static_assert(sizeof(_stDvFile) == 12768);

struct _stDvMirror {
  std::uint32_t dwTag;
  std::uint32_t dwFile;        // token of the owning file
  _stDvMappedFile stMap;
};
static_assert(sizeof(_stDvMirror) == 32);

// Block 4 as a whole.
struct _stDvTable {
  _stDvDevice astDevice[kDvMaxDevices];
  _stDvFile astFile[kDvMaxFiles];
  char szFolderRoot[260];
  std::int32_t nFileSuppression;
  _stDvMirror astMirror[kDvMaxMirrors];
};
static_assert(sizeof(_stDvTable) == 163304);
static_assert(offsetof(_stDvTable, astFile) == 99040);
static_assert(offsetof(_stDvTable, szFolderRoot) == 162880);
static_assert(offsetof(_stDvTable, nFileSuppression) == 163140);
static_assert(offsetof(_stDvTable, astMirror) == 163144);
static_assert(offsetof(_stDvFile, nKind) == 44 && offsetof(_stDvFile, szPrgPath) == 76 &&
              offsetof(_stDvFile, abPluginData) == 344 && offsetof(_stDvFile, abAtsifData) == 4440);
static_assert(offsetof(_stDvDevice, abAtsifData) == 216 && offsetof(_stDvDevice, abRozEntries) == 8544);

// A PLC-network route ("KVOSEC:/R8/N0/P255/M2/I172.16.3.1").
struct _stDvKvosecInfo {
  std::uint8_t bR, bN, bP, bM;
  std::uint8_t abReserved[4];
  char szIP[16];               // NUL-padded
};
static_assert(sizeof(_stDvKvosecInfo) == 24);

extern "C" {

// Device table.
ATS_HANDLE dvOpenDevice(const char* name, std::int32_t* error);
// The connection generation: advanced whenever a device, file or mirror
// record is opened or closed (connect, disconnect, reconnect) and when the
// table is made afresh. A caller that keeps what it checked of a handle may
// rely on it while the generation is the one it saw; never 0.
std::uint64_t dvGetConnectionGeneration();
std::int32_t dvCloseDevice(ATS_HANDLE device);
ATS_HANDLE dvCreateVirtualDevice(const char* name, const char* comment, std::int32_t* error);
std::int32_t dvGetDeviceType(ATS_HANDLE handle, std::int32_t* error);
std::int32_t dvGetDeviceIndex(ATS_HANDLE handle);
ATS_HANDLE devGetDeviceHandle(ATS_HANDLE handle);
std::int32_t dvIsOpenOnlineDevice();
// Device list: "%s\t%s\t%s\t%s\t%s\t%c" (name, type name, version, serial,
// comment, maker code). The list handle is the process's one cursor.
void* dvGetDeviceList(char* buffer, std::int32_t length, std::int32_t* error);
std::int32_t dvGetNextDeviceList(void* list, char* buffer, std::int32_t length, std::int32_t* error);

// Device properties (any handle).
std::int32_t dvGetDeviceName(ATS_HANDLE handle, char* buffer, std::int32_t length);
std::int32_t dvSetTypeName(ATS_HANDLE handle, const char* text);
std::int32_t dvGetTypeName(ATS_HANDLE handle, char* buffer, std::int32_t length);
std::int32_t dvSetSWVersion(ATS_HANDLE handle, const char* text);
std::int32_t dvGetSWVersion(ATS_HANDLE handle, char* buffer, std::int32_t length);
std::int32_t dvSetNCSerialNumber(ATS_HANDLE handle, const char* text);
std::int32_t dvGetNCSerialNumber(ATS_HANDLE handle, char* buffer, std::int32_t length);
std::int32_t dvSetDeviceComment(ATS_HANDLE handle, const char* text);
std::int32_t dvGetDeviceComment(ATS_HANDLE handle, char* buffer, std::int32_t length);
std::int32_t dvSetNcMakerCode(ATS_HANDLE handle, std::int32_t code);
std::int32_t dvGetNcMakerCode(ATS_HANDLE handle, char* out);
// The engine NC interface's area of a device (device or mirror handle) or of
// a file (file handle); null for anything else.
void* dvGetAtsifData(ATS_HANDLE handle);

// Files.
ATS_HANDLE dvOpenFile(ATS_HANDLE device, const char* name, const char* mode, std::int32_t* error);
std::int32_t dvCloseFile(ATS_HANDLE file);
std::int32_t dvGetPluginType(ATS_HANDLE file, std::int32_t* error);
std::int32_t dvSetSymbol(ATS_HANDLE file, const char* prefix);
std::int32_t dvGetSymbol(ATS_HANDLE file, char* buffer, std::int32_t length);
std::int32_t dvSetPluginDLL(ATS_HANDLE file, platform::HMODULE module);
platform::HMODULE dvGetPluginDLL(ATS_HANDLE file, std::int32_t* error);
std::int32_t dvSetPluginData(ATS_HANDLE file, const void* source, std::int32_t length);
void* dvGetPluginData(ATS_HANDLE file);
std::int32_t dvGetPluginDataBufSize();
std::int32_t dvSetNCFileHandle(ATS_HANDLE file, std::int32_t value);
std::int32_t dvGetNCFileHandle(ATS_HANDLE file);
std::int32_t dvSetPCFileHandle(ATS_HANDLE file, std::FILE* stream);
std::FILE* dvGetPCFileHandle(ATS_HANDLE file);
std::int32_t dvSetPrgFilePath(ATS_HANDLE file, const char* path);
char* dvGetPrgFilePath(ATS_HANDLE file);
std::int32_t dvSetDirectoryHandle(ATS_HANDLE file, std::int32_t value);
std::int32_t dvGetDirectoryHandle(ATS_HANDLE file, std::int32_t* out);
// The first error wins: a code is stored only while none is.
std::int32_t dvSetErrCode(ATS_HANDLE file, std::int16_t code);
std::int32_t dvGetErrCode(ATS_HANDLE file, std::int16_t* out);

// Legacy ROZ file entries (any handle, resolved to its device): five wave
// slots, each the path of a converted .ats file (at most 259 characters),
// two file-time keys and a loaded flag. Kinds of converted data: 0 NC data
// sampling (slot 0), 1 frequency response (slots 1, 2), 2 lost motion
// (slots 3, 4). Slots and kinds are compared as unsigned 16-bit values.
std::int32_t dvSetAtsFilePath(ATS_HANDLE handle, std::int32_t slot, const char* path, std::uint32_t key1,
                              std::uint32_t key2);
std::int32_t dvSetAtsLoadFlg(ATS_HANDLE handle, std::int32_t slot, std::int32_t flag);
// 1 when a slot of the kind has a path and its data is loaded, else 0.
std::uint8_t dvGetAtsSmpFileFlg(ATS_HANDLE handle, std::int32_t kind);
// The lowest slot holding this path (compared exactly) with both keys, or -1.
std::int32_t dvGetAtsFileWaveType(ATS_HANDLE handle, const char* path, std::uint32_t key1, std::uint32_t key2);
// 1 when the slot holds a path, else 0.
std::uint8_t dvGetAtsSmpFileFlgfromWaveType(ATS_HANDLE handle, std::int32_t slot);
// The converted sampling file name of the kind ("ats_%08X.ncs", ".frs",
// ".lms" with the device handle) into buffer, which takes at least 17 bytes.
std::int32_t dvGetAtsSmpFileName(ATS_HANDLE handle, std::int32_t kind, char* buffer);
// Removes the kind's converted sampling file and the graph-information files
// of its slots from the temporary folder and clears the kind's entries.
std::int32_t dvDeleteAtsFileInfo(ATS_HANDLE handle, std::int32_t kind);
// Removes "ats_%08x_%d.ini" (the handle as given, slot 0-4) or, for slot -1,
// "ats_%08x_Temp.ini" from the temporary folder: 0 when it was removed.
std::int32_t dvDeleteAtsWaveIniFile(ATS_HANDLE handle, std::int32_t slot);

// The device data folder (written only while FileSuppression is 0).
// Directory list of a device folder: "/" (the recorded data sets), "NCPRG/"
// or "NCMDI/" (the mirrored files, at most 200); records "%s\t%s\t%s" (name,
// comment, date). The list handle is the process's one list.
void* dvGetDirectoryList(ATS_HANDLE handle, const char* folder, char* buffer, std::int32_t length,
                         std::int32_t* error);
std::int32_t dvGetNextDirectoryList(void* list, char* buffer, std::int32_t length, std::int32_t* error);
// NC-file mirror of a file handle: "w" on an online device records, "r" on an
// offline device replays. An NC file name is "FOLDER/NAME[/PART-SYSTEM]".
ATS_HANDLE dvOpenNCFile(ATS_HANDLE file, const char* name, const char* mode, std::int32_t* error);
std::int32_t dvCloseNCFile(ATS_HANDLE mirror);
// The caller's buffer must hold a text shorter than length (it is never read
// beyond length); up to length bytes are read.
std::int32_t dvReadNCFile(ATS_HANDLE mirror, char* buffer, std::int32_t length, std::int32_t* count);
// data must be a text shorter than length; length bytes are appended.
std::int32_t dvWriteNCFile(ATS_HANDLE mirror, const char* data, std::int32_t length, std::int32_t* count);
// NC-data records by four keys (keys 1-3 at least 1, key 4 at least 0):
// written on an online device, read (the newest of a key, 64-byte text) on
// an offline device.
std::int32_t dvSetNCData(ATS_HANDLE file, std::int32_t key1, std::int32_t key2, std::int32_t key3, std::int32_t key4,
                         const char* value);
std::int32_t dvGetNCData(ATS_HANDLE file, std::int32_t key1, std::int32_t key2, std::int32_t key3, std::int32_t key4,
                         char* buffer, std::int32_t length);

// Names and communication kinds.
std::int32_t dvGetCommType(ATS_HANDLE handle);
std::int32_t dvGetCommTypeFromName(const char* name);
std::int32_t dvGetNcNameFromPciCmd(ATS_HANDLE handle, char* buffer);
std::int32_t dvGetKvosecInfo(ATS_HANDLE handle, _stDvKvosecInfo* out);
std::int32_t dvDivKvosecInfo(const char* text, _stDvKvosecInfo* out);

// Controller discovery: "%s\t%s\t%s\t%s\t%c" (IP address or device name, type
// name, version, serial, maker code). address null: every local network;
// an IPv4 address: that controller only; a bus name or route: the open device.
void* dvGetControllerInfo(char* buffer, std::int32_t length, const char* address, std::int32_t* error);
std::int32_t dvGetNextControllerInfo(void* list, char* buffer, std::int32_t length, std::int32_t* error);

}  // extern "C"

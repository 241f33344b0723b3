#pragma once
// TUNECTL32, the engine library the core interface talks to: controllers
// and devices, device command words (atcm*), and files and plug-ins on a
// device behind one file API (atpn*). Every export logs its call
// ("UI_CALL:...") and its result ("return:(...") in the engine log. Result
// codes are engine codes (atsCommon/ats_codes.h); the error out arguments
// are optional and set to 0 on entry where a result is returned through
// them. Output buffers of the command words have no size argument: the
// caller gives at least 256 bytes.

#include <cstdint>

#include "atsCommon/ats_types.h"

// The sampling-data header of atpnGetSmpDataHeader.
inline constexpr int kAtcmSmpDataHeaderSize = 296;

extern "C" {

// Controllers (the device manager's discovery): the list of those that
// answer, one record at a time; one controller by its address.
void* atcmGetControllerList(char* record, std::int32_t size, std::int32_t* error);
std::int32_t atcmGetNextControllerList(void* list, char* record, std::int32_t size, std::int32_t* error);
std::int32_t atcmGetControllerInfo(const char* address, char* record, std::int32_t size);

// The device table's devices, one record at a time.
void* atcmGetDeviceList(char* record, std::int32_t size, std::int32_t* error);
std::int32_t atcmGetNextDeviceList(void* list, char* record, std::int32_t size, std::int32_t* error);

// Devices: an online NC or an offline virtual device. An open device is
// returned even when its identity or NC initialisation failed (error out
// says so).
ATS_HANDLE atcmOpenDevice(const char* name, std::int32_t* error);
std::int32_t atcmCloseDevice(ATS_HANDLE device);
ATS_HANDLE atcmCreateVirtualDevice(const char* name, const char* comment, std::int32_t* error);

// The directories "/" (the device folder's recorded data sets), "NCPRG/" and
// "NCMDI/" of a device, one record at a time: from the NC for an online
// device, from the device folder's listings otherwise.
void* atcmGetDirectoryList(ATS_HANDLE device, const char* directory, char* record, std::int32_t size,
                           std::int32_t* error);
std::int32_t atcmGetNextDirectoryList(void* list, char* record, std::int32_t size, std::int32_t* error);

// Called after each 1,024-byte chunk of a backup or restore when the value
// given is nonzero; 0 asks to cancel.
typedef std::int32_t (*AtcmBackupCallback)(ATS_HANDLE device, const char* name, void* callback, std::int32_t value);
// A device's data folder into the backup file NAME of the documents
// folder's "Kyrolith/" (a file name, never an existing file), and back into
// a device. *cancel (optional) is read first and set to 1 on a cancel.
std::int32_t atcmBackupDevice(ATS_HANDLE device, const char* name, AtcmBackupCallback callback, std::int32_t value,
                              std::int32_t* cancel);
std::int32_t atcmRestoreDevice(ATS_HANDLE device, const char* name, AtcmBackupCallback callback, std::int32_t value,
                               std::int32_t* cancel);

// A device command word ("GET_NC_INFO", ...) with its "PI" input; "PO"
// output and the "ER" sub-error list in the caller's buffers.
std::int32_t atcmIoctlDevice(ATS_HANDLE device, const char* command, const char* input, char* output, char* error);

// The engine log on or off and its path.
std::int32_t atcmSetLogInfo(std::int32_t on, const char* path);
std::int32_t atcmGetLogInfo(char* path, std::int32_t size, std::int32_t* error);

// The size of the sampling buffer in KiB (1,024-20,480), set once.
std::int32_t atcmSetSmpDataBuffSize(std::int32_t kib);

// Files on a device: NC files ("NCPRG/O100"), PC files (an absolute path)
// and plug-in files (a plug-in's name), opened "r" or "w".
ATS_HANDLE atpnOpenFile(ATS_HANDLE device, const char* name, const char* mode, std::int32_t* error);
std::int32_t atpnCloseFile(ATS_HANDLE file);
std::int32_t atpnIoctlFile(ATS_HANDLE file, const char* command, const char* input, char* output, char* error);
// 1 on success (a count of 0 is the end of the data), 0 on failure (the
// code is kept in the file record).
std::int32_t atpnReadFile(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count);
std::int32_t atpnWriteFile(ATS_HANDLE file, const void* data, std::int32_t size, std::int32_t* count);
std::int32_t atpnSeekFile(ATS_HANDLE file, std::int32_t line_offset, std::int32_t origin);
// 1 deleted, 0 not deleted.
std::int32_t atpnDeleteFile(ATS_HANDLE device, const char* name, std::int32_t* error);
std::int32_t atpnGetSmpDataInfo(ATS_HANDLE file, std::int32_t start_line, std::int32_t end_line, void* info,
                                std::int32_t info_size);
std::int32_t atpnGetSmpDataHeader(ATS_HANDLE file, void* header);
void* atpnGetSmpDataBuffAddr(ATS_HANDLE file);

}  // extern "C"

#pragma once
// The family entries of the operation-table slots built so far and the
// access operations behind them. A working table holds entry numbers: the
// generic answers below, or kOwn + i for the i-th entry of the slot's own
// list (atsCallAPIProcess.cpp).

#include <cstdint>
#include <string>

#include "atsCommon/ats_types.h"
#include "internal.h"

namespace atsif {

inline constexpr std::int32_t kEntryEmpty = 0;    // no function: the caller's empty-slot answer
inline constexpr std::int32_t kEntryLater = 1;    // not built yet: an error-check line and 2
inline constexpr std::int32_t kEntryReturn0 = 2;  // returns 0, writes nothing
inline constexpr std::int32_t kEntryReturn1 = 3;  // returns 1, writes nothing
inline constexpr std::int32_t kEntryOffline = 4;  // returns 44
inline constexpr std::int32_t kEntryOwn = 16;

// A text item's value buffer: its capacity (reading) or its length with the
// end mark (writing), and the characters.
struct NcTextRecord {
  std::int32_t length;
  char* text;
};

// The status record NCLINK32 fills for a directory entry: the size, the
// attributes and the real date (year, month 1-12).
struct NcFileStatus {
  std::uint32_t size;
  std::uint32_t attributes;
  std::uint16_t year, month, day, hour, minute, second;
};
static_assert(sizeof(NcFileStatus) == 20);

// A function of the loaded NC library by name (null when it has none), and
// the NC address word of a machine and system (-1: the field stays 0).
void* NcApiFunction(const char* name);
template <typename Fn>
Fn NcApi(const char* name) {
  return reinterpret_cast<Fn>(NcApiFunction(name));
}
std::uint32_t NcAddress(std::int32_t machine, std::int32_t system);
// The number of an axis counted over the part systems before its system
// (the NC's serial axis of the items addressed by serial axis).
std::int32_t SerialAxis(std::int32_t system, std::int32_t axis);
// The trace line of an item access ("0x%08X = kvoGetData(0, System:..."),
// the value formatted by the row's type; valid: the buffer holds a value.
void LogItemTrace(const char* name, const char* label, std::int32_t rc, std::int32_t system, std::int32_t axis,
                  const ItemRow& row, std::int32_t subsection, const void* buffer, bool valid);

// The type check after a successful data access: 0, or 2 for an item
// whose row has a type the entries do not know.
std::int32_t CheckItemType(ATS_HANDLE h, std::int32_t item);

// The result rules of the entries: R2 turns an access failure into 2, RP
// passes it on, RZ passes a non-zero result on and turns 0 into 2; each
// failure writes an error-check line.
std::int32_t RuleR2(std::int32_t rc, long line);
std::int32_t RuleRP(std::int32_t rc, long line);
std::int32_t RuleRZ(std::int32_t rc, long line);
#define ATSIF_R2(rc) ::atsif::RuleR2((rc), __LINE__)
#define ATSIF_RP(rc) ::atsif::RuleRP((rc), __LINE__)
#define ATSIF_RZ(rc) ::atsif::RuleRZ((rc), __LINE__)

// Slot 0 and 1 of the ZK tables.
std::int32_t ZkLoadApi();
std::int32_t ZkFreeApi();
// Slots 2 and 3: the family's access, then the item's type check.
std::int32_t Zk3GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk5GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk5yGetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk3SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk5SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Zk5ySetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t ZkIoctlEntry(std::int32_t machine, std::int32_t system, std::int32_t function, void* record,
                          std::uint32_t size);
std::int32_t ZkGetPortEntry(ATS_HANDLE h, std::int32_t* port);
std::int32_t Yq30GetPortEntry(ATS_HANDLE h, std::int32_t* port);
std::int32_t ZkSetAtsRequestEntry(ATS_HANDLE h, std::int32_t system, std::int32_t word);
std::int32_t ZkSetAtsReqCncFuncEntry(ATS_HANDLE h, std::int32_t word);
std::int32_t ZkGetDriveGenEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* gen);
std::int32_t Yq30GetDriveGenEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* gen);
std::int32_t SharedChkSmpModeEntry(ATS_HANDLE h, std::int32_t flag);
std::int32_t Zk5ChkSmpModeEntry(ATS_HANDLE h, std::int32_t flag);
std::int32_t ZkHasSystemAxesEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis);
// The NC's device text of a PLC device name for its kind letter (slot 24;
// plc_channels.cpp), into 32 bytes; a refused name gives 2.
std::int32_t Zk3FormatPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, char* text);
std::int32_t Yq30FormatPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, char* text);

// A sampling channel as the NC has it set up (slot 64; channel_decode.cpp):
// the engine's kind of the channel (a signal code, 73-75 and 97 a PLC
// device, 91-95 a channel the NC describes), the display axis name or the
// device name, and a text.
struct SmpChannelRecord {
  std::int32_t nKind;
  char szName[16];
  char szText[28];
};
static_assert(sizeof(SmpChannelRecord) == 48);
std::int32_t ZkGetSmpDataEntry(ATS_HANDLE h, std::int32_t channel, SmpChannelRecord* record);
std::int32_t Yq30GetSmpDataEntry(ATS_HANDLE h, std::int32_t channel, SmpChannelRecord* record);
std::int32_t Zk5GetSmpDataEntry(ATS_HANDLE h, std::int32_t channel, SmpChannelRecord* record);

// The drive register exchange (slot 37; drive_data_check.cpp): the command
// (kDriveRead, kDriveWrite) with the first and second register number; the
// outputs get the lower 16 bits of the answers (the second only on a read,
// and only when a second number or output is given). 4 when the drive did
// not echo the first number after 101 attempts.
inline constexpr std::int32_t kDriveRead = 513, kDriveWrite = 641;
std::int32_t atszk3DriveDataCheck(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t command,
                                  std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                                  std::uint16_t* second_out);
std::int32_t atsyq30DriveDataCheck(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t command,
                                   std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                                   std::uint16_t* second_out);
std::int32_t ZkDriveDataCheckEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t command,
                                   std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                                   std::uint16_t* second_out);
std::int32_t Yq30DriveDataCheckEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t command,
                                     std::int32_t first, std::uint16_t* first_out, std::int32_t second,
                                     std::uint16_t* second_out);

// Programs, files and directories (slots 5-18, 22, 23, 26, 27, 46, 54, 70).
std::int32_t ZkSelectExecPrgEntry(ATS_HANDLE h, std::int32_t machine, std::int32_t system, const char* name,
                                  std::int32_t sequence, std::int32_t block);
std::int32_t ZkCopyNcToLocalEntry(ATS_HANDLE h, const char* nc_path, const char* local_path);
std::int32_t ZkCopyLocalToNcEntry(ATS_HANDLE h, const char* local_path, const char* nc_path);
std::int32_t Zk3OpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t Zk5OpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t Zk5yOpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t ZkReadFileEntry(ATS_HANDLE h, std::int32_t file, void* buffer, std::int32_t length,
                             std::int32_t* count);
std::int32_t Zk5yReadFileEntry(ATS_HANDLE h, std::int32_t file, void* buffer, std::int32_t length,
                               std::int32_t* count);
std::int32_t ZkWriteFileEntry(ATS_HANDLE h, std::int32_t file, const void* data, std::int32_t length,
                              std::int32_t* count);
std::int32_t Zk5yWriteFileEntry(ATS_HANDLE h, std::int32_t file, const void* data, std::int32_t length,
                                std::int32_t* count);
std::int32_t Zk3CloseFileEntry(ATS_HANDLE h, std::int32_t file);
std::int32_t Zk5CloseFileEntry(ATS_HANDLE h, std::int32_t file);
std::int32_t Zk5yCloseFileEntry(ATS_HANDLE h, std::int32_t file);
std::int32_t ZkGetFreePrgNoEntry(ATS_HANDLE h, const char* path, std::int32_t* number);
std::int32_t ZkGetNcStateEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* state);
std::int32_t ZkGetOpModeEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* mode);
std::int32_t ZkOpenDirEntry(ATS_HANDLE h, const char* name, std::int32_t* dir);
std::int32_t ZkReadDirEntry(ATS_HANDLE h, std::int32_t dir, char* entry, std::int32_t size);
std::int32_t ZkCloseDirEntry(ATS_HANDLE h, std::int32_t dir);
std::int32_t Zk3CreateFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t Zk5yCreateFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t Zk3DeleteFileEntry(ATS_HANDLE h, const char* name);
std::int32_t Zk5yDeleteFileEntry(ATS_HANDLE h, const char* name);
std::int32_t Zk3StatFileEntry(ATS_HANDLE h, const char* name, NcFileStatus* status);
std::int32_t Zk5yStatFileEntry(ATS_HANDLE h, const char* name, NcFileStatus* status);
std::int32_t Zk3GetPrgCommentEntry(ATS_HANDLE h, const char* name, char* comment);
std::int32_t Zk5yGetPrgCommentEntry(ATS_HANDLE h, const char* name, char* comment);
std::int32_t ZkGetDiskFreeEntry(ATS_HANDLE h, std::int32_t* free);
std::int32_t ZkGetSupportStatusEntry(ATS_HANDLE h);
std::int32_t ZkGetPrgProtectEntry(ATS_HANDLE h, std::int16_t* status);
std::int32_t Zk5yGetPrgProtectEntry(ATS_HANDLE h, std::int16_t* status);

// PLC signal and servo parameter offsets by kind and index (-1 none) and
// the entries of slot 25.
std::int32_t Zk3SignalOffset(std::int32_t kind, std::int32_t index);
std::int32_t Zk5SignalOffset(std::int32_t kind, std::int32_t index);
std::int32_t Zk5ySignalOffset(std::int32_t kind, std::int32_t index);
std::int32_t Zk3GetSvParamAddrEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t index, std::int32_t* address);
std::int32_t Zk5GetSvParamAddrEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t index, std::int32_t* address);
std::int32_t Zk5yGetSvParamAddrEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t index, std::int32_t* address);

// The trigger devices (slots 19 and 51; trigger_devices.cpp): the input
// device of a part system (at most 5 characters and the end mark, in 8
// bytes) and "X" with the device number of an axis's trigger signal of a
// kind (16 bytes).
std::int32_t Zk3GetTrgInputDevEntry(ATS_HANDLE h, std::int32_t system, char* record);
std::int32_t Zk5GetTrgInputDevEntry(ATS_HANDLE h, std::int32_t system, char* record);
std::int32_t Zk5yGetTrgInputDevEntry(ATS_HANDLE h, std::int32_t system, char* record);
std::int32_t Yq30GetTrgInputDevEntry(ATS_HANDLE h, std::int32_t system, char* record);
std::int32_t Zk3GetTrgDeviceNameEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t axis, char* text);
std::int32_t Zk5GetTrgDeviceNameEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t axis, char* text);
std::int32_t Zk5yGetTrgDeviceNameEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t index, char* text);
std::int32_t Yq30GetTrgDeviceNameEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t axis, char* text);

// Shared answers (shared_answers.cpp): the display axis number, the NC
// information item of a system, the support flag of the controller
// software version (16-bit).
std::int32_t SharedCnvDispAxEntry(ATS_HANDLE h, std::int32_t axis, std::int32_t* out);
std::int32_t ZkGetNcInfoItemEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* out);
std::int32_t Yq30GetNcInfoItemEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* out);
std::int32_t Zk3GetSupportFlagEntry(ATS_HANDLE h, const char* version, std::int16_t* out);
std::int32_t OutOneSupportFlagEntry(ATS_HANDLE h, const char* version, std::int16_t* out);
std::int32_t OfflineSupportFlagEntry(ATS_HANDLE h, const char* version, std::int16_t* out);

// The sampling status (0 none, 1 armed, 2 running, 3 ended), the modal
// G-code text of a system (16 bytes) and the sampling request taken away
// while the sampling file is read (sampling_status.cpp).
std::int32_t Zk3GetSmpStatusEntry(ATS_HANDLE h, std::int32_t* status);
std::int32_t Zk5GetSmpStatusEntry(ATS_HANDLE h, std::int32_t* status);
std::int32_t ZkGetGcodeEntry(ATS_HANDLE h, std::int32_t system, char* code);
std::int32_t Zk5GetGcodeEntry(ATS_HANDLE h, std::int32_t system, char* code);
std::int32_t ZkOpenSmpFileEntry(ATS_HANDLE h);
std::int32_t ZkCloseSmpFileEntry(ATS_HANDLE h);

// A PLC device as a sampling channel's source (plc_channels.cpp): 13 for a
// device name its kind letter ("b", "c", "d") refuses.
std::int32_t Zk3SetChPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, std::int32_t channel);
std::int32_t Zk5ySetChPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, std::int32_t channel);
std::int32_t Yq30SetChPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, std::int32_t channel);

// The NC parameter slots 38-41: the answer is the number, index or type
// itself, or 14. A parameter name takes 32 bytes.
inline constexpr std::size_t kParamNameSize = 32;
std::int32_t Zk3CnvAtsParaToNcParaEntry(ATS_HANDLE h, std::int32_t index);
std::int32_t Zk5CnvAtsParaToNcParaEntry(ATS_HANDLE h, std::int32_t index);
std::int32_t Zk3CnvNcParaToAtsParaEntry(ATS_HANDLE h, std::int32_t number);
std::int32_t Zk5CnvNcParaToAtsParaEntry(ATS_HANDLE h, std::int32_t number);
std::int32_t Zk3GetParaNameEntry(ATS_HANDLE h, std::int32_t index, char* name);
std::int32_t Zk5GetParaNameEntry(ATS_HANDLE h, std::int32_t number, char* name);
std::int32_t Zk3GetParaDataTypeEntry(ATS_HANDLE h, std::int32_t index);
std::int32_t Zk5GetParaDataTypeEntry(ATS_HANDLE h, std::int32_t index);

// The YQ30 family: its library, data access with the conversions of the
// numbers the NC keeps for texts, local-copy files, programs and state
// (atsYQ30API.cpp, atsYQ30Files.cpp, atsYQ30State.cpp), and its entries
// (atsWrapYQ30API.cpp).
std::int32_t Yq30LoadApi();
std::int32_t Yq30FreeApi();
std::int32_t atsyq30GetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                            std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t atsyq30SetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                            std::int32_t system, std::int32_t axis, void* buffer);
struct AxisScale;
std::int32_t atsyq30GetAxisScale(ATS_HANDLE h, std::int32_t system, std::int32_t axis, AxisScale* scale);
std::int32_t atsyq30Ioctl(std::int32_t system, void* record, std::int32_t machine, std::int32_t function);
std::int32_t atsyq30CopyNcToLocal(ATS_HANDLE h, const char* nc_path, const char* local_path);
std::int32_t atsyq30OpenFile(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t atsyq30CreateFile(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t atsyq30ReadFile(std::int32_t file, void* buffer, std::int32_t length, std::int32_t* count);
std::int32_t atsyq30WriteFile(std::int32_t file, const void* data, std::int32_t length, std::int32_t* count);
std::int32_t atsyq30CloseFile(ATS_HANDLE h, std::int32_t file);
std::int32_t atsyq30DeleteFile(ATS_HANDLE h, const char* name);
std::int32_t atsyq30GetSmpFile(ATS_HANDLE h);
std::int32_t atsyq30OpenDir(ATS_HANDLE h, const char* name, std::int32_t* dir);
std::int32_t atsyq30ReadDir(ATS_HANDLE h, std::int32_t dir, char* entry, std::int32_t size);
std::int32_t atsyq30CloseDir(ATS_HANDLE h, std::int32_t dir);
std::int32_t atsyq30GetDiskFree(ATS_HANDLE h, std::int32_t* free);
std::int32_t atsyq30CopyLocalToNc(ATS_HANDLE h, const char* local_path, const char* nc_path);
std::int32_t atsyq30GetFreePrgNo(ATS_HANDLE h, const char* path, std::int32_t* number);
std::int32_t Yq30SignalOffset(std::int32_t kind, std::int32_t index);
std::int32_t atsyq30SelectExecPrg(ATS_HANDLE h, std::int32_t machine, std::int32_t system, const char* name,
                                  std::int32_t sequence, std::int32_t block);
std::int32_t atsyq30GetNcState(ATS_HANDLE h, std::int32_t system, std::int32_t* state);
std::int32_t atsyq30GetOpMode(ATS_HANDLE h, std::int32_t system, std::int32_t* mode);
std::int32_t atsyq30GetPrgProtect(ATS_HANDLE h, std::int16_t* status);
std::int32_t atsyq30SetAtsRequest(ATS_HANDLE h, std::int32_t system, std::int32_t word);
std::int32_t atsyq30GetAxisData10(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* value);
std::int32_t atsyq30SmpSetupClear(ATS_HANDLE h);
std::int32_t atsyq30SmpManualEnd(ATS_HANDLE h);
std::int32_t atsyq30SetChIdx(ATS_HANDLE h, std::int32_t value, std::int32_t channel);
std::int32_t atsyq30GetTrgInputDev(std::int32_t system, char* record);
std::int32_t atsyq30GetDoorOpenState(ATS_HANDLE h, std::int32_t* open);
std::int32_t atsyq30GetNcAlarmState(ATS_HANDLE h, std::int32_t index, std::int16_t* state);
std::int32_t atsyq30GetTandemInfo(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                  std::int32_t* tandem);
std::int32_t atsyq30GetAdjustGCode(ATS_HANDLE h, std::int32_t flag, char* code);
std::int32_t Yq30GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Yq30SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t Yq30IoctlEntry(std::int32_t machine, std::int32_t system, std::int32_t function, void* record,
                            std::uint32_t size);
std::int32_t Yq30SelectExecPrgEntry(ATS_HANDLE h, std::int32_t machine, std::int32_t system, const char* name,
                                    std::int32_t sequence, std::int32_t block);
std::int32_t Yq30CopyNcToLocalEntry(ATS_HANDLE h, const char* nc_path, const char* local_path);
std::int32_t Yq30CopyLocalToNcEntry(ATS_HANDLE h, const char* local_path, const char* nc_path);
std::int32_t Yq30OpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t Yq30ReadFileEntry(ATS_HANDLE h, std::int32_t file, void* buffer, std::int32_t length,
                               std::int32_t* count);
std::int32_t Yq30WriteFileEntry(ATS_HANDLE h, std::int32_t file, const void* data, std::int32_t length,
                                std::int32_t* count);
std::int32_t Yq30CloseFileEntry(ATS_HANDLE h, std::int32_t file);
std::int32_t Yq30GetNcStateEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* state);
std::int32_t Yq30GetOpModeEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* mode);
std::int32_t Yq30OpenDirEntry(ATS_HANDLE h, const char* name, std::int32_t* dir);
std::int32_t Yq30ReadDirEntry(ATS_HANDLE h, std::int32_t dir, char* entry, std::int32_t size);
std::int32_t Yq30CloseDirEntry(ATS_HANDLE h, std::int32_t dir);
std::int32_t Yq30CreateFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t Yq30DeleteFileEntry(ATS_HANDLE h, const char* name);
std::int32_t Yq30GetSvParamAddrEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t index, std::int32_t* address);
std::int32_t Yq30SetAtsRequestEntry(ATS_HANDLE h, std::int32_t system, std::int32_t word);
std::int32_t Yq30GetDiskFreeEntry(ATS_HANDLE h, std::int32_t* free);
std::int32_t Yq30GetFreePrgNoEntry(ATS_HANDLE h, const char* path, std::int32_t* number);
// The sampling cycle exponent of the NC (slot 20; item 97).
std::int32_t Yq30GetAtsCycleEntry(ATS_HANDLE h, std::int32_t* exponent);
std::int32_t Yq30GetPrgProtectEntry(ATS_HANDLE h, std::int16_t* status);
std::int32_t Yq30GetSmpFileEntry(ATS_HANDLE h);
std::int32_t Yq30GetHighCycleSmpEntry(ATS_HANDLE h, std::int32_t* on);
std::int32_t Yq30SetHighCycleSmpEntry(ATS_HANDLE h, std::int32_t on);
std::int32_t Yq30GetUnitCnvParamEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t signal,
                                      double* factor);
std::int32_t Yq30GetAxisData10Entry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* value);
std::int32_t Yq30SmpSetupClearEntry(ATS_HANDLE h);
std::int32_t Yq30GetAdjustGCodeEntry(ATS_HANDLE h, std::int32_t flag, char* code);
std::int32_t Yq30SmpManualEndEntry(ATS_HANDLE h);
std::int32_t Yq30GetDoorOpenStateEntry(ATS_HANDLE h, std::int32_t* open);
std::int32_t Yq30GetNcAlarmStateEntry(ATS_HANDLE h, std::int32_t index, std::int16_t* state);
std::int32_t Yq30GetTandemInfoEntry(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                    std::int32_t* tandem);
std::int32_t Yq30SetChIdxEntry(ATS_HANDLE h, std::int32_t value, std::int32_t system, std::int32_t axis,
                               std::int32_t channel);
std::int32_t Yq30CnvAtsParaToNcParaEntry(ATS_HANDLE h, std::int32_t index);
std::int32_t Yq30CnvNcParaToAtsParaEntry(ATS_HANDLE h, std::int32_t number);
std::int32_t Yq30GetParaNameEntry(ATS_HANDLE h, std::int32_t number, char* name);
std::int32_t Yq30GetParaDataTypeEntry(ATS_HANDLE h, std::int32_t index);

// Access operations of the ZK families (NCLINK32, looked up by name at
// every call).
std::int32_t atszk3GetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t atszk3SetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t atszk3Ioctl(std::int32_t machine, std::int32_t function, void* record, std::uint32_t size);
std::int32_t atszk3SetAtsRequest(ATS_HANDLE h, std::int32_t system, std::int32_t word);
std::int32_t atszk3SetAtsReqCncFunc(ATS_HANDLE h, std::int32_t word);
std::int32_t atszk3GetDriveGen(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* gen);
std::int32_t atszk5GetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer);
std::int32_t atszk5SetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                           std::int32_t system, std::int32_t axis, void* buffer);
// Files, directories and programs of the ZK3 family (reused by ZK5 and
// ZK5Y). A comment buffer holds 256 bytes.
inline constexpr std::int32_t kCommentSize = 256;
std::int32_t atszk3MakeNcPath(ATS_HANDLE h, const char* name, std::int32_t mode, std::string* path);
std::int32_t atszk3IsSysPrgName(ATS_HANDLE h);
bool atszk3CheckPrgDirFull(ATS_HANDLE h);
std::int32_t atszk3SelectExecPrg(ATS_HANDLE h, std::int32_t machine, std::int32_t system, const char* name,
                                 std::int32_t sequence, std::int32_t block);
std::int32_t atszk3CopyNcToLocal(ATS_HANDLE h, const char* nc_path, const char* local_path);
std::int32_t atszk3CopyLocalToNc(ATS_HANDLE h, const char* local_path, const char* nc_path);
std::int32_t atszk3OpenFile(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t atszk3ReadFile(ATS_HANDLE h, std::int32_t file, void* buffer, std::int32_t length, std::int32_t* count);
std::int32_t atszk3WriteFile(ATS_HANDLE h, std::int32_t file, const void* data, std::int32_t length,
                             std::int32_t* count);
std::int32_t atszk3CloseFile(ATS_HANDLE h, std::int32_t file);
std::int32_t atszk3CreateFile(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t atszk3DeleteFile(ATS_HANDLE h, const char* name);
std::int32_t atszk3StatFile(ATS_HANDLE h, const char* name, NcFileStatus* status);
std::int32_t atszk3GetPrgComment(ATS_HANDLE h, const char* name, char* comment);
// 1 with the free bytes, 0 when the NC gives no size.
std::int32_t atszk3GetDiskFree(ATS_HANDLE h, std::int32_t* free);
std::int32_t atszk3OpenDir(ATS_HANDLE h, const char* name, std::int32_t* dir);
std::int32_t atszk3ReadDir(ATS_HANDLE h, std::int32_t dir, char* entry, std::int32_t size);
std::int32_t atszk3CloseDir(ATS_HANDLE h, std::int32_t dir);
std::int32_t atszk3GetFreePrgNo(ATS_HANDLE h, const char* path, std::int32_t* number);
std::int32_t atszk3GetNcState(ATS_HANDLE h, std::int32_t system, std::int32_t* state);
std::int32_t atszk3GetOpMode(ATS_HANDLE h, std::int32_t system, std::int32_t* mode);
std::int32_t atszk3GetPrgProtect(ATS_HANDLE h, std::int16_t* status);
// ZK5: the sampling-file switch around the ZK3 open and close. ZK5Y: the
// "/S" check (1 for a system the NC does not have; the name comes back
// without the suffix) and the parameter file.
std::int32_t atszk5OpenFile(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t atszk5CloseFile(ATS_HANDLE h, std::int32_t file);
std::int32_t atszk5yCheckSystem(ATS_HANDLE h, const char* name, std::string* rest);
// 0 when a name's "/S" suffix names one of the NC's part systems (or it has
// none), else 1.
struct NcName;
std::int32_t CheckSystemSuffix(ATS_HANDLE h, const NcName& parts);
std::int32_t atszk5yOpenFile(ATS_HANDLE h, const char* name, std::int32_t* file);
std::int32_t atszk5yCreateFile(ATS_HANDLE h, const char* name, std::int32_t* file);

std::int32_t atszk5yGetData(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                            std::int32_t system, std::int32_t axis, void* buffer);

// NC state and PLC signals of the ZK3 family (atsZK3Signals.cpp), reused by
// ZK5 and ZK5Y where they behave alike. A 32-byte text item read through
// the call layer into 33 bytes (cleared first).
std::int32_t ReadItemText32(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t system,
                            std::int32_t axis, char (&text)[33]);
// Copies at most 31 characters of text and the end mark into out.
void CopyText32(char* out, const char* text);
// A G-code text into the callers' 16 bytes.
void PutGcode(char* code, const char* text);
// Whether bit (axis - 1) of a word of axis bits is set (axes 1-32).
bool AxisBit(std::int32_t bits, std::int32_t axis);
std::int32_t atszk3GetAtsCycle(ATS_HANDLE h, std::int32_t* exponent);
// 36 when the NC in high-cycle mode refuses to switch it on.
std::int32_t atszk3SetHighCycleSmp(ATS_HANDLE h, std::int32_t on);
std::int32_t atszk3GetUnitCnvParam(ATS_HANDLE h, std::int32_t system, std::int32_t axis, double* factor);
std::int32_t atszk3GetAxisData10(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* value);
std::int32_t atszk3SmpSetupClear(ATS_HANDLE h);
std::int32_t atszk3SmpManualEnd(ATS_HANDLE h);
// The G-code text of adjustment runs (16 bytes).
std::int32_t atszk3GetAdjustGCode(ATS_HANDLE h, std::int32_t flag, char* code);
// The door (0 closed, 1 open) from the NC's signal and those of part
// systems 1 to `systems`; the alarm state (0 none, 1 NC alarm, 2 stop
// alarm) of part system `index`; at the signal offsets of `offset`.
using SignalOffsetFn = std::int32_t (*)(std::int32_t kind, std::int32_t index);
std::int32_t ReadDoorSignals(ATS_HANDLE h, SignalOffsetFn offset, std::int32_t systems, std::int32_t* open);
std::int32_t ReadAlarmSignals(ATS_HANDLE h, SignalOffsetFn offset, std::int32_t index, std::int16_t* state);
std::int32_t atszk3GetDoorOpenState(ATS_HANDLE h, std::int32_t* open);
std::int32_t atszk3GetNcAlarmState(ATS_HANDLE h, std::int32_t index, std::int16_t* state);
// 1 when both axes of the system are bits of its tandem word.
std::int32_t atszk3GetTandemInfo(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                 std::int32_t* tandem);
std::int32_t atszk3SetChIdx(ATS_HANDLE h, std::int32_t value, std::int32_t offset);
// The unit text of sampling channel `index` (1-8), 32 bytes, from the
// family's text item of the channels.
std::int32_t ReadAxisTextItem(ATS_HANDLE h, std::int32_t item, std::int32_t index, char* text);
std::int32_t atszk3GetAxisText(ATS_HANDLE h, std::int32_t index, char* text);

// The ZK5 and ZK5Y replacements (atsZK5State.cpp): 52 for a command type
// without a G-code rule; 45 when part systems disagree about their group;
// the spindle flag itself; 1 when an axis name was read into 32 bytes,
// else 0.
std::int32_t atszk5GetAdjustGCode(ATS_HANDLE h, std::int32_t flag, char* code);
std::int32_t atszk5GetDoorOpenState(ATS_HANDLE h, std::int32_t* open);
std::int32_t atszk5GetNcAlarmState(ATS_HANDLE h, std::int32_t index, std::int16_t* state);
std::int32_t atszk5yGetTandemInfo(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t* tandem);
std::int32_t atszk5IsSystemInGroup(ATS_HANDLE h, std::int32_t system, std::int32_t* flag);
std::int32_t atszk5CountSystemsInGroup(ATS_HANDLE h, std::int32_t* count);
std::int32_t atszk5GetSpFlag(ATS_HANDLE h, std::int32_t spindle);
std::int32_t atszk5GetSvInfoItem(ATS_HANDLE h, std::int32_t kind, std::int32_t system, std::int32_t axis,
                                 char* out);
std::int32_t atszk5GetAxisText(ATS_HANDLE h, std::int32_t index, char* text);
// The first step of a sampling set-up: item 139 := 1, item 140 := 0.
std::int32_t atszk5SmpSetupStart(ATS_HANDLE h);
std::int32_t Zk5SmpSetupStartEntry(ATS_HANDLE h);
// ZK5's sampling file preparation: the request (item 23), the channel
// switch (139) and the channels' trigger letters (148) taken away while the
// file is read, and given back.
std::int32_t atszk5OpenSmpFile(ATS_HANDLE h);
std::int32_t atszk5CloseSmpFile(ATS_HANDLE h);

// Their entries (atsWrapZK3API.cpp, atsWrapZK5API.cpp, atsWrapZK5YAPI.cpp).
std::int32_t ZkGetAtsCycleEntry(ATS_HANDLE h, std::int32_t* exponent);
std::int32_t ZkGetHighCycleSmpEntry(ATS_HANDLE h, std::int32_t* on);
std::int32_t ZkSetHighCycleSmpEntry(ATS_HANDLE h, std::int32_t on);
std::int32_t ZkGetUnitCnvParamEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t signal,
                                    double* factor);
std::int32_t ZkGetAxisData10Entry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* value);
std::int32_t ZkSmpSetupClearEntry(ATS_HANDLE h);
std::int32_t Zk3GetAdjustGCodeEntry(ATS_HANDLE h, std::int32_t flag, char* code);
std::int32_t Zk5GetAdjustGCodeEntry(ATS_HANDLE h, std::int32_t flag, char* code);
std::int32_t Zk5yGetAdjustGCodeEntry(ATS_HANDLE h, std::int32_t flag, char* code);
std::int32_t Zk3SmpManualEndEntry(ATS_HANDLE h);
std::int32_t Zk5SmpManualEndEntry(ATS_HANDLE h);
std::int32_t Zk5ySmpManualEndEntry(ATS_HANDLE h);
std::int32_t Zk3GetDoorOpenStateEntry(ATS_HANDLE h, std::int32_t* open);
std::int32_t Zk5GetDoorOpenStateEntry(ATS_HANDLE h, std::int32_t* open);
std::int32_t Zk5yGetDoorOpenStateEntry(ATS_HANDLE h, std::int32_t* open);
std::int32_t Zk3GetNcAlarmStateEntry(ATS_HANDLE h, std::int32_t index, std::int16_t* state);
std::int32_t Zk5GetNcAlarmStateEntry(ATS_HANDLE h, std::int32_t index, std::int16_t* state);
std::int32_t Zk5yGetNcAlarmStateEntry(ATS_HANDLE h, std::int32_t index, std::int16_t* state);
std::int32_t ZkGetTandemInfoEntry(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                  std::int32_t* tandem);
std::int32_t Zk5yGetTandemInfoEntry(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                    std::int32_t* tandem);
std::int32_t ZkSetChIdxEntry(ATS_HANDLE h, std::int32_t value, std::int32_t system, std::int32_t axis,
                             std::int32_t offset);
// ZK5's channel set-up (zk5_channels.cpp): an IDX channel of a code and an
// axis, an API text, a PLC device (13 for a refused name), and the gear
// ratio of an axis.
std::int32_t Zk5SetChIdxEntry(ATS_HANDLE h, std::int32_t code, std::int32_t system, std::int32_t axis,
                              std::int32_t channel);
std::int32_t Zk5SetChApiEntry(ATS_HANDLE h, const char* text, std::int32_t system, std::int32_t number,
                              std::int32_t channel);
std::int32_t Zk5SetChPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, std::int32_t channel);
double Zk5CalcCnvValEntry(ATS_HANDLE h, std::int32_t axis);
std::int32_t Zk5IsSystemInGroupEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* flag);
std::int32_t Zk5CountSystemsInGroupEntry(ATS_HANDLE h, std::int32_t* count);
std::int32_t Zk5GetSpFlagEntry(ATS_HANDLE h, std::int32_t spindle);
std::int32_t Zk5GetSvInfoItemEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t system, std::int32_t axis,
                                   char* out);
std::int32_t Zk3GetAxisTextEntry(ATS_HANDLE h, std::int32_t index, char* text);
std::int32_t Zk5GetAxisTextEntry(ATS_HANDLE h, std::int32_t index, char* text);

}  // namespace atsif

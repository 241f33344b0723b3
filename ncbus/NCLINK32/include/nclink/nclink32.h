#pragma once
// NCLINK32: the NC data and file-system library of the ZK3, ZK5 and ZK5Y
// families. Every export turns its arguments into a request record of
// KVOWIN memory blocks, hands it to NCWIRE and turns the NC's answer back
// into the caller's buffers. The first argument of every export is the
// context handle (the engine passes 0); the second, except for
// kvoGetDiskFree, the NC address: machine number in bits 24-31, remote-route
// selector in bits 20-23, system number in bits 8-15.

#include <cstdint>

#include "nclink/item_codec.h"

extern "C" {

// Results (0 or positive: success; negative: 0x8AAAOOCC).
#define KV_CODE(x) static_cast<std::int32_t>(x##u)
inline constexpr std::int32_t KV_CMD_NOCOMMAND = KV_CODE(0x80010002);
inline constexpr std::int32_t KV_SYSFUNC_IOCTL_FUNCTION = KV_CODE(0x80020132);
inline constexpr std::int32_t KV_SYSFUNC_IOCTL_DATA = KV_CODE(0x80020133);
inline constexpr std::int32_t KV_SYSFUNC_IOCTL_ADDR = KV_CODE(0x80020190);
inline constexpr std::int32_t KV_SYSFUNC_IOCTL_DATASIZE = KV_CODE(0x80020196);
inline constexpr std::int32_t KV_FILE_DIR_NODRIVE = KV_CODE(0x8003019b);
inline constexpr std::int32_t KV_DATA_READ_ADDR = KV_CODE(0x80040190);
inline constexpr std::int32_t KV_DATA_READ_DATASIZE = KV_CODE(0x80040196);
inline constexpr std::int32_t KV_DATA_READ_READ = KV_CODE(0x8004019d);
inline constexpr std::int32_t KV_DATA_READ_AXIS = KV_CODE(0x800401a0);
inline constexpr std::int32_t KV_DATA_WRITE_ADDR = KV_CODE(0x80040290);
inline constexpr std::int32_t KV_DATA_WRITE_SECT = KV_CODE(0x80040291);
inline constexpr std::int32_t KV_DATA_WRITE_DATATYPE = KV_CODE(0x80040297);
inline constexpr std::int32_t KV_DATA_WRITE_AXIS = KV_CODE(0x800402a0);
inline constexpr std::int32_t KV_OPE_SELECTPRG_ADDR = KV_CODE(0x80051090);
inline constexpr std::int32_t KV_OPE_SELECTPRG_DATATYPE = KV_CODE(0x80051094);
inline constexpr std::int32_t KV_OPE_PRGSTACK_ADDR = KV_CODE(0x80051990);
inline constexpr std::int32_t KV_OPE_PRGSTACK_SIZE = KV_CODE(0x80051993);
inline constexpr std::int32_t KV_CACHE_ADDR = KV_CODE(0x80060090);
inline constexpr std::int32_t KV_FS_IOCTL_FUNCTION = KV_CODE(0x80070997);
inline constexpr std::int32_t KV_FS_READDIR_SIZE = KV_CODE(0x80070b96);
inline constexpr std::int32_t KV_PCSYS_MALLOC = KV_CODE(0x81018001);
inline constexpr std::int32_t KV_PCSYS_MLOCK = KV_CODE(0x81018002);
inline constexpr std::int32_t KV_PCSYS_SEMAPHRE = KV_CODE(0x81018003);
inline constexpr std::int32_t KV_PCSYS_CONVERT = KV_CODE(0x81018004);
inline constexpr std::int32_t KV_PCSYS_NOVALUE = KV_CODE(0x8101809a);
#undef KV_CODE

// Size of the connection block of kvoIoctl 4095 and 4079.
inline constexpr std::uint32_t kNcConnectBlockSize = 36;

// File status of kvoFSStatFile.
struct NcFileStat {
  std::uint32_t size;        // status word at byte 8
  std::uint32_t attributes;  // status word at byte 20
  std::uint16_t year, month, day, hour, minute, second;
};
static_assert(sizeof(NcFileStat) == 20);

std::int32_t kvoGetData(std::uint32_t context, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                        std::uint32_t axis_mask, void* data, std::int32_t data_type);
std::int32_t kvoSetData(std::uint32_t context, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                        std::uint32_t axis_mask, void* data, std::int32_t data_type);
std::int32_t kvoSelectExecPrg(std::uint32_t context, std::uint32_t address, void* program, std::int32_t data_type,
                              std::int32_t sequence, std::int32_t block);
std::int32_t kvoGetExecPrgCallStack(std::uint32_t context, std::uint32_t address, std::uint32_t argument,
                                    char* buffer, std::int32_t length);
std::int32_t kvoGetExecPrgCallStackW(std::uint32_t context, std::uint32_t address, std::uint32_t argument,
                                     char16_t* buffer, std::int32_t length);

// Control requests. kvoIoctl trusts the caller's data to have the size the
// function needs; kvoIoctlEx is told the size and refuses data that is too
// short with KV_SYSFUNC_IOCTL_DATASIZE instead of reading past it.
std::int32_t kvoIoctl(std::uint32_t context, std::uint32_t address, std::int32_t function, void* data);
std::int32_t kvoIoctlEx(std::uint32_t context, std::uint32_t address, std::int32_t function, void* data,
                        std::uint32_t data_size);

std::int32_t kvoGetDiskFree(std::uint32_t context, const char* path);
std::int32_t kvoFSOpenFile(std::uint32_t context, std::uint32_t address, const char* path, std::uint32_t mode,
                           std::uint32_t option, std::uint32_t* handle);
std::int32_t kvoFSCreateFile(std::uint32_t context, std::uint32_t address, const char* path, std::uint32_t mode,
                             std::uint32_t* handle);
std::int32_t kvoFSCloseFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle);
std::int32_t kvoFSReadFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                           nclink::BytesItem* item, std::int32_t data_type, std::uint32_t* count);
std::int32_t kvoFSWriteFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                            const nclink::BytesItem* item, std::uint32_t* count);
std::int32_t kvoFSLseekFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle, std::int32_t offset,
                            std::uint32_t origin, std::uint32_t* position);
std::int32_t kvoFSRemoveFile(std::uint32_t context, std::uint32_t address, const char* path);
std::int32_t kvoFSRenameFile(std::uint32_t context, std::uint32_t address, const char* old_path,
                             const char* new_path);
std::int32_t kvoFSStatFile(std::uint32_t context, std::uint32_t address, const char* path, NcFileStat* stat);
std::int32_t kvoFSIoctlFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                            std::int32_t function, void* data, std::int32_t data_type);
std::int32_t kvoFSOpenDirectory(std::uint32_t context, std::uint32_t address, const char* path,
                                std::uint32_t* handle);
std::int32_t kvoFSReadDirectory(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                                nclink::BytesItem* name);
std::int32_t kvoFSCloseDirectory(std::uint32_t context, std::uint32_t address, std::uint32_t handle);

std::int32_t kvoFSOpenDirectoryW(std::uint32_t context, std::uint32_t address, const char16_t* path,
                                 std::uint32_t* handle);
std::int32_t kvoFSReadDirectoryW(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                                 nclink::BytesItem* name);
std::int32_t kvoFSOpenFileW(std::uint32_t context, std::uint32_t address, const char16_t* path, std::uint32_t mode,
                            std::uint32_t option, std::uint32_t* handle);
std::int32_t kvoFSCreateFileW(std::uint32_t context, std::uint32_t address, const char16_t* path,
                              std::uint32_t mode, std::uint32_t* handle);
std::int32_t kvoFSRemoveFileW(std::uint32_t context, std::uint32_t address, const char16_t* path);
std::int32_t kvoFSRenameFileW(std::uint32_t context, std::uint32_t address, const char16_t* old_path,
                              const char16_t* new_path);
std::int32_t kvoFSStatFileW(std::uint32_t context, std::uint32_t address, const char16_t* path, NcFileStat* stat);

}  // extern "C"

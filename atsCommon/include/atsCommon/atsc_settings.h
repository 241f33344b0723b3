#pragma once
// ROZ.ini readers, paths and files, the NC model table, the tandem query and
// the forwarders onto the platform layer, as the engine libraries call them.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "platform/find_file.h"
#include "platform/library.h"

// Size of the buffer of atscGetCurrentDir.
inline constexpr int kAtscCurrentDirSize = 264;
// Kinds of atscChkPathType.
inline constexpr int kAtscPathName = 1;  // a plain name (plug-in names)
inline constexpr int kAtscPathPc = 2;    // a file path of this machine
inline constexpr int kAtscPathNc = 3;    // "NCPRG/", "NCMDI/", "NCPRM/"

// The local time as Win32's SYSTEMTIME holds it.
struct _stAtscSystemTime {
  std::uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
static_assert(sizeof(_stAtscSystemTime) == 16);

// One found file as Win32's WIN32_FIND_DATAA holds it (times are not kept
// and read as 0).
struct _stAtscFileTime {
  std::uint32_t dwLowDateTime, dwHighDateTime;
};
struct _stAtscFindData {
  std::uint32_t dwFileAttributes;
  _stAtscFileTime ftCreationTime, ftLastAccessTime, ftLastWriteTime;
  std::uint32_t nFileSizeHigh, nFileSizeLow, dwReserved0, dwReserved1;
  char cFileName[260];
  char cAlternateFileName[14];
};
static_assert(sizeof(_stAtscFindData) == 320);

extern "C" {

// ROZ.ini (program folder), read at every call; a missing key or a value that
// is not digits and dots gives the default. 0 only for a null section or key.
int atscGetInitLongValue(const char* section, const char* key, std::int32_t* out, std::int32_t defaultValue);
int atscGetInitDoubleValue(const char* section, const char* key, double* out, double defaultValue);
// [DirPath] CurrentDirectory into buffer (kAtscCurrentDirSize bytes); 0 for a
// null buffer or an empty value, else 1 ("NotFound" when missing).
int atscGetCurrentDir(char* buffer);

// The private temporary folder with its closing "/" and name. 4 for a null or
// unsafe name or buffer, 6 when it does not fit in size (a 16-bit count), 0.
int atscGetTempFilePath(const char* name, char* buffer, int size);
// -1 null, 3 NC path, 2 PC path (absolute POSIX path or a path with ":"), 1 otherwise.
int atscChkPathType(const char* path);
// Copies path with "\" turned into "/" (at most 259 characters, terminated).
int atscChangeSeparator(const char* path, char* out);
// Deletes a file; 0, or 4 for a null path or a failed deletion.
int atscRemoveFile(const char* path);

// The NC model table (38 rows, first match wins).
int atscGetNCName(std::int32_t code, char* buffer, int size);
int atscGetNCSysVerType(std::int32_t code, std::int32_t* out);
int atscGetNcType(const char* name, std::int32_t* out);
int atscGetNCMakerCode(std::int32_t code, char* out);

// The tandem partner of an axis through the engine NC interface. 2 for a null
// device, 4 for a null output, 1 when the NC interface is not loaded, an NC
// interface failure converted by atscConvertAtsifErr, else 0.
int atscGetSyncroAxisInfo(ATS_HANDLE device, std::int32_t system, std::int32_t axis, std::int32_t* partnerSystem,
                          std::int32_t* partnerAxis, char* isTandem);

// Forwarders: the Win32 and run-time calls of the original, onto platform/.
// Paths may be POSIX paths or Windows paths below "\KVOCNC\".
void atscWrapSleep(std::uint32_t milliseconds);
int atscWrapCopyFile(const char* from, const char* to, int failIfExists);
std::uint32_t atscWrapGetTempPath(std::uint32_t size, char* buffer);
std::uint32_t atscWrapGetModuleFileName(platform::HMODULE module, char* buffer, std::uint32_t size);
void atscWrapGetLocalTime(_stAtscSystemTime* time);
int atscWrapCreateDirectory(const char* path, void* securityAttributes);
void* atscWrapGetProcAddress(platform::HMODULE module, const char* name);
std::uint32_t atscWrapGetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                              char* buffer, std::uint32_t size, const char* file);
// _splitpath; each output may be null and is bounded to 3, 256, 256, 256 bytes.
void atscWrapSplitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
std::int64_t atscWrapAtoi64(const char* text);
platform::HMODULE atscWrapLoadLibrary(const char* name);
int atscWrapFreeLibrary(platform::HMODULE module);
int atscWrapRemoveDirectory(const char* path);
// The first file matching a wildcard pattern; nullptr (INVALID_HANDLE_VALUE)
// when none. The caller goes on with platform::FindNextFile and ends the
// search with platform::FindClose.
platform::HFIND atscWrapFindFirstFile(const char* pattern, _stAtscFindData* data);

}  // extern "C"

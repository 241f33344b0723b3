#pragma once
// Listing the files of a folder that match a Windows wildcard pattern, in the
// shape of FindFirstFile / FindNextFile / FindClose: "C:\KVOCNC\KYR2\*.ini",
// "/data/ats_*.ini". The pattern's last component may hold '*' and '?'
// (matched without regard to case, as Windows does; "*.*" matches every
// name); the folder part has none. "." and ".." are never reported.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

struct FindData {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::string name;  // the file name alone, without its folder
};

struct FindHandle;  // an open search
using HFIND = FindHandle*;

// Opens a search and reports its first match; nullptr (Windows'
// INVALID_HANDLE_VALUE) when the folder cannot be read or nothing matches.
HFIND FindFirstFile(std::string_view pattern, FindData* data);
// The next match; false at the end.
bool FindNextFile(HFIND search, FindData* data);
bool FindClose(HFIND search);

// Windows wildcard match of one name ('*' any run, '?' one character),
// ignoring ASCII case.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace platform

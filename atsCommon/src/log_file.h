#pragma once
// The engine log file "zovora.log": a count line "#line  00042" followed by
// numbered, time-stamped entries. Every entry opens, rewrites and closes the
// file. The file is never opened through a symbolic link, and only a regular
// file is written.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tunecmn {

inline constexpr std::int64_t kLogBackupEntries = 15000;
inline constexpr std::int64_t kLogKeptEntries = 10000;
inline constexpr std::size_t kLogPathLimit = 260;

using LogTime = std::chrono::system_clock::time_point;

// "#line " and the count in "%s %05d\n" form (two blanks before the number).
std::string CountLine(std::int64_t count);
// "%05d %ld/%02ld/%02ld %02ld:%02ld:%02ld.%03ld\t" for one entry, local time.
std::string EntryStamp(std::int64_t number, LogTime when);
// True for a line that starts an entry (number, blank, time stamp, tab).
bool IsEntryStart(std::string_view line);

// The backup copy name stem_YYYYMMDD_HHMMSS.ext beside the log; nothing when
// it would not fit in 259 characters.
std::optional<std::string> BackupName(std::string_view log_path, LogTime when);
// The trim work file stem_tmp1.log; nothing when the path has no folder or no
// extension, or the name would not fit in 259 characters.
std::optional<std::string> TrimWorkName(std::string_view log_path);

// Appends one entry (atscLog): 0 written or not writable, 1 when the file is
// missing and its path names no folder to create it in.
int AppendLogEntry(const std::string& log_path, bool backup, std::string_view text, LogTime when);

// Keeps the last 10,000 entries, renumbered from 00001 (atscLogOptimization):
// 1 trimmed or nothing to trim, 0 when the log or the work file cannot be
// opened or the path has no folder or extension.
int TrimLog(const std::string& log_path);

// Whether the log file can be opened for update (not through a link).
bool CanOpenLog(const std::string& log_path);

}  // namespace tunecmn

#pragma once
// The engine log "zovora.log", shared by every engine library and kept by
// TUNECMN32: a count line, then numbered, time-stamped entries. ROZ.ini
// section "LogSetting" (LogOutput, LogPath, LogBackup) is read once, at the
// first atscInitialize.

#include <cstdint>

// Entry lines of the engine control library and the error-check line format.
#define ATSC_LOG_UI_CALL "UI_CALL:"
#define ATSC_LOG_RETURN "return:("

extern "C" {

// Reads the log settings on the first successful call and writes the start
// line. 0, or 15 when ROZ.ini holds LogOutput with an empty value.
int atscInitialize();
// Appends one entry formatted with format and its arguments (C locale); the
// source file and line name the caller and are not written. 0 written or
// nothing to do, 6 for a log path of 260 characters or more, 1 when the log
// is missing and its path names no folder, 4 for a null format.
int atscLog(const char* file, std::int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Logs "%s%s(%ld): ERROR_CHECK( 0x%08X )\n" with the name and extension of
// file, line and value; the result of atscLog.
int atscErrorCheckLog(const char* file, std::int32_t line, std::uint32_t value);
// Trims the log to its last 10,000 entries, renumbered. 1 trimmed or nothing
// to trim, 0 when the log or its work file cannot be opened.
int atscLogOptimization();
// 1 when ROZ.ini asks for backup copies.
int atscGetLogBackupFlg();
// Switches the log on (1) or off (0) and, with a path, moves it. 0, 4 (path
// not terminated within 260 bytes, or a Windows path with no place here), 67
// (settings fixed by ROZ.ini), 22 (the new log cannot be opened; output off).
int atscSetLogInfo(int on, const char* path);
// The output flag; *error 0, 16 for a negative size, 6 when the path does
// not fit in size bytes; the path is copied into buffer when it fits.
int atscGetLogInfo(char* buffer, std::int32_t size, std::int32_t* error);

}  // extern "C"

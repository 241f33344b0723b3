#pragma once
// The file side of the journals a run keeps of what it changed on an NC:
// the user's state folder ($XDG_STATE_HOME/kyrolith), the NC's identity,
// the writing process named across pid reuse, durable writes (temporary
// name, fsync, rename), damaged journals set aside, and the reports.

#include <filesystem>
#include <string>

#include "atsCommon/ats_types.h"

namespace tunecmn::journal {

std::filesystem::path StateFolder();

// The NC as its connection names it: device, TCP address and model.
std::string Identity(ATS_HANDLE handle);
// A short hash of the identity for file names (the identity itself is
// inside the journal and compared on reading).
std::string IdentityHash(const std::string& identity);

// "PID-STARTTIME" of this process, the tail of a journal's file name.
std::string ThisWriter();
enum class Writer { kThisProcess, kAlive, kGone };
// Who wrote a journal, from its "PID-STARTTIME" tail.
Writer WriterOf(const std::string& pid_and_start);

// Removes the temporary files of journals whose name starts with `prefix`
// and whose writer is gone: a writer killed before its rename leaves one,
// and the journal it was to replace stands as it was.
void RemoveTempsOfGoneWriters(const std::string& prefix);

// Writes `text` to a temporary name, fsyncs it and renames it onto `file`;
// false (and nothing left) when it cannot be made durable.
bool WriteDurably(const std::filesystem::path& file, const std::string& text);
// The whole file; false when it cannot be read.
bool ReadWhole(const std::filesystem::path& file, std::string* text);
// Renames a damaged journal aside with a time stamp and reports it.
void SetAside(const std::filesystem::path& file, const std::string& what);

// A line for the user: into the engine log and on standard error.
void Report(const std::string& text);

}  // namespace tunecmn::journal

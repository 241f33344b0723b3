#pragma once
// What this user's killed processes leave behind, recognised by its owner and
// removed at the next program's start: private folders whose owner file names
// a process that has ended, and named objects (with their guard files) that no
// live process holds.

#include <filesystem>
#include <string_view>

#include <sys/types.h>

namespace platform {

// The start time of process `pid` (clock ticks since boot, field 22 of its
// /proc stat line), 0 when there is no such process: with the PID it names
// one process and no later one that reuses the PID.
unsigned long long ProcessStartTime(pid_t pid);

// Writes the owner file of a private folder this process has just made: its
// PID and start time, which name this process and no later one that reuses
// the PID. False when it cannot be written.
bool MarkFolderOwner(const std::filesystem::path& folder);

// Removes the folders directly under `base` whose names begin with `prefix`,
// that belong to this user and whose owner file names a process that has
// ended (its PID absent, or taken by a process of another start time). A
// folder without a readable owner file (one being made now) stays. The number
// removed.
int SweepAbandonedFolders(const std::filesystem::path& base, std::string_view prefix);

// Removes this user's named objects that no live process holds, with their
// guard files, and guard files whose object is gone. Every open handle holds
// a lock on its object that the kernel drops when its process ends, so an
// object no lock holds has no owner left; an object in use, or whose guard is
// taken at the moment, stays. The number of guard files removed.
int SweepAbandonedObjects();

// Both sweeps, once per process, for the private temporary folders ($TMPDIR)
// and the named objects of this environment: called at every program's start.
void SweepLeftovers();

}  // namespace platform

#pragma once
// The journal of servo parameters a run changed on the NC: written (to a
// temporary name, fsynced, renamed) before the first change, removed once
// the run has put every value back. A run killed in between leaves it in
// the user's state folder ($XDG_STATE_HOME/kyrolith), and the next run on
// that NC and axis settles it before it reads its own baseline.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunecmn {

inline constexpr int kJournalParams = 4;

struct ServoChange {
  const char* const* names;          // kJournalParams parameter names
  const std::int32_t* before;        // the NC's values before the run
  const std::int32_t* during;        // the values the run writes
};

// Writes the journal of one axis; false when it cannot be made durable (the
// run must then change nothing).
bool WriteServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const ServoChange& change);
// Removes the journal of one axis once its values are back.
void RemoveServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis);
// Settles the journals killed runs left for this NC and axis (those whose
// writing process is gone; a live run's is never touched): where the NC
// holds the journal's values of the run, the values before go back; where
// it holds the values before, the journal goes. 0 when nothing is left to
// settle; ATS_ERR_FAILED when the NC holds other values (the text shows
// both) or a value could not be written back, and the journal stays. A
// damaged journal is set aside with a time stamp and reported, never read
// as values.
std::int32_t SettleServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis,
                                const char* const* names);
// The same for every axis of the NC, at the engine's start on it: only the
// journals of processes that are gone, each with its own parameter names.
// 0, or ATS_ERR_FAILED when one of them stays.
std::int32_t SettleServoJournalsOfGoneRuns(ATS_HANDLE file);

}  // namespace tunecmn

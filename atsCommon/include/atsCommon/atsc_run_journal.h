#pragma once
// The journal of what one run changes on an NC besides the excitation's
// lowered gains (atsCommon's servo journal): every servo parameter and
// machine compensation value it writes, with its value before the run and
// the values written, and every test program the engine writes for it. Each entry is made durable
// (temporary name, fsync, rename) before the change it names, and goes
// once the change is undone (or, for parameters, once the run's result is
// taken); the file goes with its last entry. A journal that a killed
// process left is settled at the next engine start on that NC.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunecmn {

// Records that the run is about to write `value` into a servo parameter
// whose value before the run is `before`; false when the journal cannot be
// made durable (the run must then not write). Writing `before` itself is
// recorded only when the parameter has an entry already.
bool JournalParamWrite(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                       std::int32_t before, std::int32_t value);
// Every servo parameter of this process's run on the NC is back (or the
// run's result is taken): their entries go.
void ForgetParamWrites(ATS_HANDLE handle);

// The same for a machine compensation value (NC data item, subsection
// offset and NC axis) switched off for the measurement; its entries go
// once the values are back.
bool JournalCompWrite(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t axis,
                      std::int32_t before, std::int32_t value);
void ForgetCompWrites(ATS_HANDLE handle);

// From `on` until off, every NC program the engine writes on this NC is a
// test program of the run and recorded before it is written.
void CaptureTestPrograms(ATS_HANDLE handle, bool on);
// Records an NC program about to be written, while capturing for its NC;
// false when it cannot be made durable (the program must then not be
// written). Outside a capture: nothing, true.
bool JournalTestProgram(ATS_HANDLE handle, const char* path);
// The program is deleted: its entry goes.
void ForgetTestProgram(ATS_HANDLE handle, const char* path);

// Settles the journals that gone processes left for this NC, the servo
// journals of every axis and the run journals: each parameter the NC still
// holds at a value the run wrote gets its value before back, each test
// program is deleted, and each step is reported (engine log and standard
// error). 0 when nothing is left; ATS_ERR_FAILED when a parameter holds a
// value that is neither (the report shows them and the journal stays) or
// could not be written. A damaged journal is set aside with a time stamp.
std::int32_t SettleJournalsOfGoneRuns(ATS_HANDLE handle);

}  // namespace tunecmn

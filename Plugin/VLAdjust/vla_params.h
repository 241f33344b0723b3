#pragma once
// The adjusted NC parameters of an axis: read into a saved set, written
// back from it, and written during the run (only what changes, and to the
// synchronous partner too).

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "vla_module.h"

namespace vlaopt {

// The depth index 0..7 of a slot's code in a filter-setting value.
std::int32_t DepthIndexOf(int slot, std::int32_t setting);
// The filter-setting value with the slot's depth field set to `depth`.
std::int32_t WithDepth(int slot, std::int32_t setting, std::int32_t depth);

// Every write of the run: journaled first (with the NC's value at the
// parameter's first write), so that the next engine start on the NC puts
// back what a killed run left; 0 or a converted NC code.
std::int32_t WriteParam(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const char* name,
                        std::int32_t value);
// Reads VGN1, the four frequencies and SSF2/SSF6 of an axis into `set`
// (0, 1 for a value out of range, or a converted NC code); whatever was read
// before a failure stays marked as read.
std::int32_t ReadSet(ATS_HANDLE file, std::int32_t system, std::int32_t axis, VlaParamSet* set);
// Writes back what the set read from the NC: VGN1, then per slot its
// frequency and filter setting. A set that is not valid is skipped; the
// first failing write stops with its converted code.
std::int32_t WriteSet(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const VlaParamSet& set);
// UNDO_VLA_PARAMS: the adjusted axis's set, then the partner's.
std::int32_t WriteSavedSets(ATS_HANDLE file);

// Writes during the run, only when the value differs from the current one;
// a write notes the new value, sets the parameters-changed flag and goes to
// the partner too.
std::int32_t WriteVgn1(ATS_HANDLE file, std::int32_t value);
std::int32_t WriteFrequency(ATS_HANDLE file, int slot, std::int32_t value);
std::int32_t WriteDepth(ATS_HANDLE file, int slot, std::int32_t depth);

}  // namespace vlaopt

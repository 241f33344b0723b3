#pragma once
// The sampling file's records converted block by block: once a record has
// been read and converted, the whole records that follow it in the block
// buffer are decoded and converted at once, and the next reads of the
// handle hand their sets out. A record is handed out only while the reader
// stands at it in the block it was converted from and no other export ran
// since the last read
// (only an export changes what a conversion is made from); otherwise it is
// read and converted again as any other.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "atsif/shared_state.h"

namespace atsif {

// Converts the whole records of n items that follow the read position in
// the block (the reader standing at a record's start), with `sets` sets a
// record, for the handle's plug-in type. Stops before a record whose
// decoding fails, which its own read then reports.
void ConvertBlockAhead(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int32_t n, std::uint32_t sets);
// The next record when it was converted ahead and still holds (the read
// that follows the one that converted or handed out the last, with an empty
// set cache and room for the record's items and every signal): its first
// set into `values`, the others into the handle's set cache, the read
// position past it; the values handed out, or 0 when it must be read.
std::int32_t TakeConvertedRecord(ATS_HANDLE h, HandleData& d, std::int32_t capacity, double* values);
// A read that handed out a further set of its record's: the records
// converted ahead stay for the next read.
void KeepConvertedRecords();

}  // namespace atsif

#pragma once
// The maker's working state in the first 1,636 bytes of a file's plug-in
// data block, cleared at the start of each export. The parameter table keeps
// each pair as an offset into the caller's input string (never a pointer in
// the block), so it means something only during the call that made it.

#include <cstddef>
#include <cstdint>

#include "atsCommon/ats_types.h"
#include "atsCommon/atsc_param.h"

namespace tunemp {

inline constexpr int kWindowSize = 1024;
inline constexpr int kPiFlags = 200;

struct _stAtmpParamEntry {
  std::int16_t nKeyNo;   // n of "PIn", 0 in an empty entry
  std::int16_t nLength;  // characters of the pair
  std::uint32_t dwStart;  // offset of the pair's "P" in the input string
};
static_assert(sizeof(_stAtmpParamEntry) == 8);

struct _stAtmpWork {
  _stAtmpParamEntry astParam[kAtscParamTableEntries];
  std::uint8_t abPiUsed[kPiFlags];  // flag n - 1 for parameter n (the parameter list)
  std::int32_t nBlockBase;          // the block number base of NCODE, starts at 1
  char acLine[kWindowSize];         // template text read ahead
  std::int32_t nBuffered;           // bytes in acLine
  std::int32_t nNextLine;           // template offset of the next line
};
static_assert(sizeof(_stAtmpWork) == 1636);
static_assert(offsetof(_stAtmpWork, abPiUsed) == 400 && offsetof(_stAtmpWork, nBlockBase) == 600 &&
              offsetof(_stAtmpWork, acLine) == 604 && offsetof(_stAtmpWork, nBuffered) == 1628 &&
              offsetof(_stAtmpWork, nNextLine) == 1632);

// The work record of a file handle, cleared for a new call (block number
// base 1, next line at offset 0); null when the handle has no plug-in data.
_stAtmpWork* ClearedWork(ATS_HANDLE file);

}  // namespace tunemp

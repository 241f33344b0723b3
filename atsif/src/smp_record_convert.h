#pragma once
// One record of the NC sampling file decoded and converted into one value
// per signal for each of its sets.

#include <cstdint>
#include <span>

#include "atsCommon/ats_types.h"
#include "atsif/shared_state.h"
#include "unit_conversion.h"

namespace atsif {

// The M-sequence kind: the velocity-loop and frequency-response plug-ins,
// or a plug-in type that cannot be read.
bool MsigType(std::int32_t type);
// The sets one record of n items holds for the handle's plug-in type; 0
// when the set-up gives none.
std::uint32_t SetsPerRecord(const SmpSetup& s, bool msig, std::int32_t n, std::int32_t type);
// Decodes a record's n items by the drive table of the first row's axis
// and converts its sets (at most 8): the first into `first` (when not
// null), the others appended to `rest` as far as it has room. A row whose
// conversion fails is marked and gives 0. 0, or the decoder's failure.
std::int32_t DecodeAndConvert(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int64_t (&items)[kSmpChannels],
                              std::int32_t n, std::uint32_t sets, double* first, SmpSetCache& rest);
// Records converted together: record j's sets one after another from
// values + j * per_record * signals, `signals` values a set. A read hands
// out a record's first set and keeps the others in the set cache.
struct ConvertedSets {
  std::int32_t signals = 0;     // the set-up's signals (at most 8)
  std::int32_t per_record = 0;  // the sets a record gives (1-9)
  double* values = nullptr;     // room for every record's sets (kMostSetsPerRecord a record)
};
inline constexpr std::int32_t kMostSetsPerRecord = 1 + kSmpChannels;
// Decodes and converts `records` binary records of n items that lie one
// after another from `bytes` (within the handle's block buffer), each with
// `sets` sets (at most 8); the number converted, fewer when a record's
// decoding fails. The records of the NC sampling kind whose drive table
// decodes by the set-up's fields are decoded and converted a row at a time
// for all of them; any other record by itself, as a single read would.
std::int32_t ConvertRecords(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int32_t n, std::uint32_t sets,
                            const std::uint8_t* bytes, std::int32_t records, ConvertedSets& out);
// The conversions of the handle's rows, with the cache entries whose
// values a record's conversion reads.
std::span<const RowConversion> RowConversions(const SmpSetup& s);

}  // namespace atsif

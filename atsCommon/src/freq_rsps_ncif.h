#pragma once
// Calls of the engine NC interface from the measurement: a weak export that
// is not bound answers as a failed call, which converts to engine code 1.

#include <cstdint>

#include "atsCommon/ats_codes.h"
#include "atsif_calls.h"

namespace tunecmn {

inline constexpr std::int32_t kNcifMissing = -1;

template <typename... P, typename... A>
std::int32_t Nc(std::int32_t (*export_function)(P...), A... args) {
  return export_function == nullptr ? kNcifMissing : export_function(args...);
}

// The engine code of an engine NC interface result.
inline std::int32_t Engine(std::int32_t rc) { return atscConvertAtsifErr(rc); }

}  // namespace tunecmn

#pragma once
// The measurement text that Read delivers after a finished run: for each
// measured set a sampling-text header (carrying the result text) and one
// "position 1, position 2" line a sample in µm, the sets parted by "@@".

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "lm3_state.h"

namespace lm3opt {

// The size of the whole text; 0 when a header cannot be made.
std::int32_t TextSize(ATS_HANDLE file, const Lm3PluginState& state);
// The next part of the text from where the previous Read stopped: 1 with
// the bytes delivered (0 at the end); 0 before the run has finished.
std::int32_t ReadText(ATS_HANDLE file, Lm3PluginState& state, char* buffer, std::int32_t size, std::int32_t* count);

}  // namespace lm3opt

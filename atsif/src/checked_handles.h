#pragma once
// The handles whose connection check passed, each with the DEVHUB32
// connection generation it passed under, the connected device name and the
// handle's area. While the generation and the connected name are what they
// were, the check's answer and the area are the same, so an export asks
// DEVHUB32 for neither again.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "atsif/shared_state.h"

namespace atsif {

// The area of a handle whose check passed under the current generation and
// the current connection; null when the handle must be checked again.
HandleData* CheckedArea(ATS_HANDLE handle);
// Keeps a handle whose check passed under `generation` (read before the
// check asked DEVHUB32 anything) on the connection now in the header.
void RememberChecked(ATS_HANDLE handle, std::uint64_t generation);

}  // namespace atsif

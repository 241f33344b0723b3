#pragma once
// The NC directory cursors of the directory listing.

#include "ctl_state.h"

namespace tunectl {

// Closes the cursor's NC directory and its file, and clears the cursor.
void CloseNcDirCursor(CtlNcDirCursor& cursor);

}  // namespace tunectl

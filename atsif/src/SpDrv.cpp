// The spindle drive records: every spindle of the NC is given the spindle
// drive table.

#include "internal.h"

namespace atsif {

std::int32_t SetUpSpindleDriveTables(ATS_HANDLE handle) {
  SharedState* s = State();
  for (DriveRecord& record : s->astSpindle) record = DriveRecord{0, 1, kDriveTableNone};
  std::int32_t count = 0;
  if (atsifGetSPInfo(handle, 0, 0, &count, kAtsifOutLong) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  for (std::int32_t i = 0; i < count && i < kMaxSpindles; ++i) s->astSpindle[i].nTable = kDriveTableSpindle;
  return kAtsifOk;
}

}  // namespace atsif

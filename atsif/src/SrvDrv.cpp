// The servo drive records: at every new connection each axis of every
// system is given the drive table of its drive generation (D for 0, B for
// 2, none for another).

#include "internal.h"

namespace atsif {

std::int32_t SetUpServoDriveTables(ATS_HANDLE handle) {
  SharedState* s = State();
  for (auto& system : s->astServo)
    for (DriveRecord& record : system) record = DriveRecord{0, 1, kDriveTableNone};
  const Header& h = Head();
  for (std::int32_t system = 1; system <= h.nSystemCount && system <= kMaxSystems; ++system) {
    for (std::int32_t axis = 1; axis <= h.anAxisCount[system - 1] && axis <= kMaxAxes; ++axis) {
      std::int16_t generation = 0;
      if (CallNcOpGetDriveGen(handle, system, axis, &generation) != 0) {
        ATSIF_CHECK_LOG(1);
        return kAtsifFailed;
      }
      DriveRecord& record = s->astServo[system - 1][axis - 1];
      record.nGeneration = generation;
      record.nTable = generation == 0 ? kDriveTableD : generation == 2 ? kDriveTableB : kDriveTableNone;
    }
  }
  return kAtsifOk;
}

}  // namespace atsif

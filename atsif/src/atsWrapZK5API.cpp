// The ZK5 table's own entries: the data slots with the family's item
// substitutions, then the type check (any failed access reports 2), and the
// NC state slots of the family's own access.

#include "entries.h"
#include "internal.h"

namespace atsif {

// These entries put the family's atszk5 calls behind the table's signatures and settle what
// callers see of a failure. Data access folds every error into kAtsifFailed, then applies the
// CheckItemType shared with ZK3 to the item the caller named. The other entries mostly keep the
// exact code, some logging it through ATSIF_RP and some passing it on silently.
std::int32_t Zk5GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer) {
  if (atszk5GetData(h, item, offset, machine, system, axis, buffer) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return CheckItemType(h, item);
}

// As with reading, the type check follows the access, so kAtsifFailed can also be returned for a
// write that has already been made.
std::int32_t Zk5SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer) {
  if (atszk5SetData(h, item, offset, machine, system, axis, buffer) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return CheckItemType(h, item);
}

std::int32_t Zk5OpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file) {
  return ATSIF_RP(atszk5OpenFile(h, name, file));
}

std::int32_t Zk5CloseFileEntry(ATS_HANDLE h, std::int32_t file) { return ATSIF_RP(atszk5CloseFile(h, file)); }

// Unlike the file entries above, this one reduces any failure to kAtsifFailed.
std::int32_t Zk5SmpSetupStartEntry(ATS_HANDLE h) { return ATSIF_R2(atszk5SmpSetupStart(h)); }

std::int32_t Zk5GetAdjustGCodeEntry(ATS_HANDLE h, std::int32_t flag, char* code) {
  return ATSIF_RP(atszk5GetAdjustGCode(h, flag, code));
}

// Ending the sampling uses the ZK3 call, but the code is kept where the ZK3 entry folds it. Only
// kAtsifUnknownParam is logged; other failures reach the caller without a log entry.
std::int32_t Zk5SmpManualEndEntry(ATS_HANDLE h) {
  const std::int32_t rc = atszk3SmpManualEnd(h);
  if (rc == kAtsifUnknownParam) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t Zk5GetDoorOpenStateEntry(ATS_HANDLE h, std::int32_t* open) {
  return ATSIF_RP(atszk5GetDoorOpenState(h, open));
}

std::int32_t Zk5GetNcAlarmStateEntry(ATS_HANDLE h, std::int32_t index, std::int16_t* state) {
  return ATSIF_RP(atszk5GetNcAlarmState(h, index, state));
}

// From here on results are returned as they come, with no log entry, so a caller that wants a
// failure recorded must do it itself.
std::int32_t Zk5IsSystemInGroupEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* flag) {
  return atszk5IsSystemInGroup(h, system, flag);
}

std::int32_t Zk5CountSystemsInGroupEntry(ATS_HANDLE h, std::int32_t* count) {
  return atszk5CountSystemsInGroup(h, count);
}

std::int32_t Zk5GetSpFlagEntry(ATS_HANDLE h, std::int32_t spindle) { return atszk5GetSpFlag(h, spindle); }

std::int32_t Zk5GetSvInfoItemEntry(ATS_HANDLE h, std::int32_t kind, std::int32_t system, std::int32_t axis,
                                   char* out) {
  return atszk5GetSvInfoItem(h, kind, system, axis, out);
}

std::int32_t Zk5GetAxisTextEntry(ATS_HANDLE h, std::int32_t index, char* text) {
  return atszk5GetAxisText(h, index, text);
}

}  // namespace atsif

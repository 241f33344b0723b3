// The ZK5Y table's own data entries: reads through the variant's item
// substitutions and spindle redirect, writes of items 6, 54 and 23 to the
// items the variant keeps them in; the type check is on the item asked. The
// variant has no door or alarm signals and tests tandem pairs by one axis.

#include <string>

#include "entries.h"
#include "internal.h"

namespace atsif {

// The variant's entries redirect items or names before using the ZK3 and ZK5 calls, or answer by
// themselves where the NC is not asked. File access depends on bParamFile in the handle's data:
// while it is 1, reads, writes and the close stay local, and the close sets it back to 0. The flag
// belongs to the handle, not to a file number, so it governs every read and write made through
// that handle until then.
std::int32_t Zk5yGetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer) {
  if (atszk5yGetData(h, item, offset, machine, system, axis, buffer) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return CheckItemType(h, item);
}

std::int32_t Zk5ySetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer) {
  // The target is chosen once, not repeatedly: a write of item 54 goes to 268, and an item outside
  // the three keeps its number. CheckItemType below still gets 54, so the type tested is that of
  // the item asked for.
  const std::int32_t target = item == 6 ? 248 : item == 54 ? 268 : item == 23 ? 270 : item;
  if (atszk5SetData(h, target, offset, machine, system, axis, buffer) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return CheckItemType(h, item);
}

namespace {

// While the parameter file is open the variant reads an empty file and
// takes no writes.
bool ParamFileOpen(ATS_HANDLE h) {
  const HandleData* data = DataOf(h);
  // A handle without data counts as not open, so its calls take the ordinary path to the NC.
  return data != nullptr && data->bParamFile == 1;
}

}  // namespace

std::int32_t Zk5yOpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file) {
  return ATSIF_RP(atszk5yOpenFile(h, name, file));
}

std::int32_t Zk5yReadFileEntry(ATS_HANDLE h, std::int32_t file, void* buffer, std::int32_t length,
                               std::int32_t* count) {
  if (!ParamFileOpen(h)) return ZkReadFileEntry(h, file, buffer, length, count);
  // Only the first byte is cleared, which makes the buffer an empty string for callers that treat
  // it as text. The length test keeps a zero-length buffer untouched.
  if (buffer != nullptr && length > 0) static_cast<char*>(buffer)[0] = '\0';
  // A count of 0 with kAtsifOk reads as the end of the file.
  if (count != nullptr) *count = 0;
  return kAtsifOk;
}

std::int32_t Zk5yWriteFileEntry(ATS_HANDLE h, std::int32_t file, const void* data, std::int32_t length,
                                std::int32_t* count) {
  if (!ParamFileOpen(h)) return ZkWriteFileEntry(h, file, data, length, count);
  // The write is accepted but nothing is stored, and the count of 0 is the only sign of that.
  if (count != nullptr) *count = 0;
  return kAtsifOk;
}

std::int32_t Zk5yCloseFileEntry(ATS_HANDLE h, std::int32_t file) {
  if (!ParamFileOpen(h)) return Zk5CloseFileEntry(h, file);
  // DataOf cannot be null here, because ParamFileOpen has just found the flag in the same data.
  // Clearing it sends later reads and writes to the NC again, and no NC close is made for this
  // file.
  DataOf(h)->bParamFile = 0;
  return kAtsifOk;
}

std::int32_t Zk5yCreateFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file) {
  return ATSIF_RP(atszk5yCreateFile(h, name, file));
}

std::int32_t Zk5yDeleteFileEntry(ATS_HANDLE h, const char* name) {
  std::string rest;
  // The check fills rest, and the ZK3 call gets rest in place of the caller's name. Whatever code
  // the check gives, ATSIF_R2 logs the refusal and turns it into kAtsifFailed, and nothing is
  // deleted.
  if (atszk5yCheckSystem(h, name, &rest) != 0) return ATSIF_R2(kAtsifNull);
  return ATSIF_R2(atszk3DeleteFile(h, rest.c_str()));
}

std::int32_t Zk5yStatFileEntry(ATS_HANDLE h, const char* name, NcFileStatus* status) {
  std::string rest;
  // The same check as for deleting; on a refusal status is left as the caller passed it.
  if (atszk5yCheckSystem(h, name, &rest) != 0) return ATSIF_R2(kAtsifNull);
  return ATSIF_R2(atszk3StatFile(h, rest.c_str(), status));
}

std::int32_t Zk5yGetPrgCommentEntry(ATS_HANDLE h, const char* name, char* comment) {
  std::string rest;
  if (atszk5yCheckSystem(h, name, &rest) != 0) return ATSIF_R2(kAtsifNull);
  return ATSIF_R2(atszk3GetPrgComment(h, rest.c_str(), comment));
}

// Reports 0 for every handle without asking the NC; only a null pointer is refused.
std::int32_t Zk5yGetPrgProtectEntry(ATS_HANDLE, std::int16_t* status) {
  if (status == nullptr) return kAtsifNull;
  *status = 0;
  return kAtsifOk;
}

// Calls the same function as the ZK5 entry, but any failure becomes kAtsifFailed here, where ZK5
// keeps the code.
std::int32_t Zk5yGetAdjustGCodeEntry(ATS_HANDLE h, std::int32_t flag, char* code) {
  return ATSIF_R2(atszk5GetAdjustGCode(h, flag, code));
}

// Returns each code unchanged and logs none, not even the kAtsifUnknownParam that the ZK5 entry
// records.
std::int32_t Zk5ySmpManualEndEntry(ATS_HANDLE h) { return atszk3SmpManualEnd(h); }

std::int32_t Zk5yGetDoorOpenStateEntry(ATS_HANDLE, std::int32_t* open) {
  if (open == nullptr) return kAtsifNull;
  *open = 0;
  return kAtsifOk;
}

// The alarm index is ignored, so every index reads as 0 with kAtsifOk.
std::int32_t Zk5yGetNcAlarmStateEntry(ATS_HANDLE, std::int32_t, std::int16_t* state) {
  if (state == nullptr) return kAtsifNull;
  *state = 0;
  return kAtsifOk;
}

// The second axis is dropped: asking for axes 3 and 4 or for 3 and 5 makes the same call with 3
// alone.
std::int32_t Zk5yGetTandemInfoEntry(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t,
                                    std::int32_t* tandem) {
  if (tandem == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  return ATSIF_RP(atszk5yGetTandemInfo(h, system, first, tandem));
}

}  // namespace atsif

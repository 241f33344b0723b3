// The ZK3 table's entries, most of them shared by ZK5 and ZK5Y: library
// load and release, the data slots with the type check after the access,
// the control request, the port, the tuning requests and the drive
// generation, the sampling-file mode and the system-axes query, the
// sampling cycle, high-cycle sampling and the NC state and signal slots.

#include <cstdlib>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_settings.h"
#include "entries.h"
#include "internal.h"

namespace atsif {

// Most entries pass their arguments to one atszk3 call and then decide how much of its result the
// caller sees. RuleR2, RuleRP and RuleRZ hold the three usual ways of doing that, while the data
// entries also run CheckItemType once the access has succeeded. A few entries answer with a
// constant or from their arguments and ask the NC nothing. Loading and releasing share one stored
// module handle: ZkLoadApi loads the library just when none is stored, and ZkFreeApi clears the
// handle so that a later load starts afresh. Both return plain numbers, with 1 from ZkLoadApi
// meaning the library is there.
std::int32_t ZkLoadApi() {
  if (ApiModule() == nullptr) {
    platform::HMODULE module = atscWrapLoadLibrary("nclink32.dll");
    if (module == nullptr) return 0;
    // The handle is stored only after a successful load, so a failed attempt leaves nothing behind
    // and the next call tries again.
    SetApiModule(module);
  }
  return 1;
}

std::int32_t ZkFreeApi() {
  if (platform::HMODULE module = ApiModule()) {
    atscWrapFreeLibrary(module);
    // Without this reset the next ZkLoadApi would find a handle, skip the load and report 1 for a
    // library already released.
    SetApiModule(nullptr);
  }
  return 0;
}

// After a successful access: the item must have a type the entries know;
// the value has been read or written already.
std::int32_t CheckItemType(ATS_HANDLE h, std::int32_t item) {
  ItemRow row{};
  if (GetNcItemDef(h, item, &row) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The type comes from the item's definition, not from the data. An item of type 4, for example,
  // is logged as 4 and gives kAtsifFailed although the access itself went through.
  switch (row.type) {
    case 1: case 2: case 3: case 5: case 16: case 17: case 18: return kAtsifOk;
    default: ATSIF_CHECK_LOG(row.type); return kAtsifFailed;
  }
}

// A failed access returns the code of atszk3GetData unchanged, so callers can tell causes apart.
// If the type check fails instead, the buffer has already been filled.
std::int32_t Zk3GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer) {
  const std::int32_t rc = atszk3GetData(h, item, offset, machine, system, axis, buffer);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  return CheckItemType(h, item);
}

// An error from here does not prove that the NC is unchanged: one from CheckItemType comes after
// the write was accepted.
std::int32_t Zk3SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                             std::int32_t system, std::int32_t axis, void* buffer) {
  const std::int32_t rc = atszk3SetData(h, item, offset, machine, system, axis, buffer);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  return CheckItemType(h, item);
}

// The second argument is ignored. Every nonzero answer is logged as 1 and returned as
// kAtsifFailed, so the NC's own code stops here.
std::int32_t ZkIoctlEntry(std::int32_t machine, std::int32_t, std::int32_t function, void* record,
                          std::uint32_t size) {
  if (atszk3Ioctl(machine, function, record, size) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t ZkGetPortEntry(ATS_HANDLE, std::int32_t* port) {
  if (port == nullptr) return kAtsifNull;
  *port = 683;
  return kAtsifOk;
}

// The default is stored first and replaced only by a valid setting, so a bad setting is ignored
// without an error. The environment is read again at each call.
std::int32_t Yq30GetPortEntry(ATS_HANDLE, std::int32_t* port) {
  if (port == nullptr) return kAtsifNull;
  // The setting KYR_NC_PORT names another port (a simulated NC's); only a
  // whole number of 1-65535 is taken.
  *port = 64758;
  if (const char* text = std::getenv("KYR_NC_PORT")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be used up: "8193" is taken, while "8193x" stops at the x and is
    // ignored. An empty text leaves end equal to text, and a number too large for long comes back
    // as the largest or smallest long, which the range test refuses.
    if (end != text && *end == '\0' && value >= 1 && value <= 65535) *port = static_cast<std::int32_t>(value);
  }
  return kAtsifOk;
}

std::int32_t ZkSetAtsRequestEntry(ATS_HANDLE h, std::int32_t system, std::int32_t word) {
  if (atszk3SetAtsRequest(h, system, word) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t ZkSetAtsReqCncFuncEntry(ATS_HANDLE h, std::int32_t word) {
  if (atszk3SetAtsReqCncFunc(h, word) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t ZkGetDriveGenEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* gen) {
  if (atszk3GetDriveGen(h, system, axis, gen) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

// The answer is 2 for every system and axis, without a request to the NC.
std::int32_t Yq30GetDriveGenEntry(ATS_HANDLE, std::int32_t, std::int32_t, std::int16_t* gen) {
  if (gen == nullptr) return kAtsifNull;
  *gen = 2;
  return kAtsifOk;
}

// This is a yes or no answer, not a status. Only the low byte of flag counts, so 0x100 is treated
// like 0 and gives 1 for a nonzero handle.
std::int32_t SharedChkSmpModeEntry(ATS_HANDLE h, std::int32_t flag) {
  return (flag & 0xFF) == 0 && h != 0 ? 1 : 0;
}

// A low byte of 0 gives 1 for any nonzero handle, and 1 gives 1 unless the plugin class is 2. A
// low byte of 2 or more gives 0.
std::int32_t Zk5ChkSmpModeEntry(ATS_HANDLE h, std::int32_t flag) {
  if (h == 0) return 0;
  if ((flag & 0xFF) == 0) return 1;
  if ((flag & 0xFF) != 1) return 0;
  return GetPluginClass(h) == 2 ? 0 : 1;
}

// The query is a trial read of item 271 on machine 1, and the value read is dropped. Any failed
// read gives 0, whatever its cause.
std::int32_t ZkHasSystemAxesEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis) {
  std::int32_t value = 0;
  return atszk3GetData(h, 271, 0, 1, system, axis, &value) == 0 ? 1 : 0;
}

// Folds every failure into one: an rc of 5 is logged as 1 and returned as kAtsifFailed. Use it
// where callers need only success or failure.
std::int32_t RuleR2(std::int32_t rc, long line) {
  if (rc == 0) return kAtsifOk;
  LogErrorCheck(__FILE__, line, 1);
  return kAtsifFailed;
}

// Logs a failure as 1 but returns rc itself, so callers still get the exact code.
std::int32_t RuleRP(std::int32_t rc, long line) {
  if (rc != 0) LogErrorCheck(__FILE__, line, 1);
  return rc;
}

// For calls that report success with a nonzero value. An rc of 1 is returned as 1, while 0 is
// logged and becomes kAtsifFailed, so callers must not test the result against kAtsifOk.
std::int32_t RuleRZ(std::int32_t rc, long line) {
  if (rc != 0) return rc;
  LogErrorCheck(__FILE__, line, 1);
  return kAtsifFailed;
}

std::int32_t ZkSelectExecPrgEntry(ATS_HANDLE h, std::int32_t machine, std::int32_t system, const char* name,
                                  std::int32_t sequence, std::int32_t block) {
  return ATSIF_R2(atszk3SelectExecPrg(h, machine, system, name, sequence, block));
}

std::int32_t ZkCopyNcToLocalEntry(ATS_HANDLE h, const char* nc_path, const char* local_path) {
  return ATSIF_R2(atszk3CopyNcToLocal(h, nc_path, local_path));
}

std::int32_t ZkCopyLocalToNcEntry(ATS_HANDLE h, const char* local_path, const char* nc_path) {
  return ATSIF_R2(atszk3CopyLocalToNc(h, local_path, nc_path));
}

// The open, create, read, write and close entries keep the exact code through ATSIF_RP, whereas
// the copy, directory, delete and status entries reduce it to kAtsifFailed.
std::int32_t Zk3OpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file) {
  return ATSIF_RP(atszk3OpenFile(h, name, file));
}

std::int32_t ZkReadFileEntry(ATS_HANDLE h, std::int32_t file, void* buffer, std::int32_t length,
                             std::int32_t* count) {
  return ATSIF_RP(atszk3ReadFile(h, file, buffer, length, count));
}

std::int32_t ZkWriteFileEntry(ATS_HANDLE h, std::int32_t file, const void* data, std::int32_t length,
                              std::int32_t* count) {
  return ATSIF_RP(atszk3WriteFile(h, file, data, length, count));
}

std::int32_t Zk3CloseFileEntry(ATS_HANDLE h, std::int32_t file) { return ATSIF_RP(atszk3CloseFile(h, file)); }

std::int32_t ZkGetFreePrgNoEntry(ATS_HANDLE h, const char* path, std::int32_t* number) {
  return ATSIF_R2(atszk3GetFreePrgNo(h, path, number));
}

std::int32_t ZkGetNcStateEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* state) {
  return ATSIF_R2(atszk3GetNcState(h, system, state));
}

std::int32_t ZkGetOpModeEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* mode) {
  return ATSIF_R2(atszk3GetOpMode(h, system, mode));
}

std::int32_t ZkOpenDirEntry(ATS_HANDLE h, const char* name, std::int32_t* dir) {
  return ATSIF_R2(atszk3OpenDir(h, name, dir));
}

std::int32_t ZkReadDirEntry(ATS_HANDLE h, std::int32_t dir, char* entry, std::int32_t size) {
  return ATSIF_R2(atszk3ReadDir(h, dir, entry, size));
}

std::int32_t ZkCloseDirEntry(ATS_HANDLE h, std::int32_t dir) { return ATSIF_R2(atszk3CloseDir(h, dir)); }

std::int32_t Zk3CreateFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file) {
  return ATSIF_RP(atszk3CreateFile(h, name, file));
}

std::int32_t Zk3DeleteFileEntry(ATS_HANDLE h, const char* name) { return ATSIF_R2(atszk3DeleteFile(h, name)); }

std::int32_t Zk3StatFileEntry(ATS_HANDLE h, const char* name, NcFileStatus* status) {
  return ATSIF_R2(atszk3StatFile(h, name, status));
}

std::int32_t Zk3GetPrgCommentEntry(ATS_HANDLE h, const char* name, char* comment) {
  return ATSIF_R2(atszk3GetPrgComment(h, name, comment));
}

// Here 0 from atszk3GetDiskFree is the failure, which is why the inverted rule applies.
std::int32_t ZkGetDiskFreeEntry(ATS_HANDLE h, std::int32_t* free) { return ATSIF_RZ(atszk3GetDiskFree(h, free)); }

std::int32_t ZkGetSupportStatusEntry(ATS_HANDLE h) { return atszk3IsSysPrgName(h); }

std::int32_t ZkGetPrgProtectEntry(ATS_HANDLE h, std::int16_t* status) { return atszk3GetPrgProtect(h, status); }

std::int32_t ZkGetAtsCycleEntry(ATS_HANDLE h, std::int32_t* exponent) { return ATSIF_R2(atszk3GetAtsCycle(h, exponent)); }

// A failed read is an answer here, not an error: *on becomes 0 and the entry still returns
// kAtsifOk. The value read is dropped, so *on says nothing about whether such sampling is running.
std::int32_t ZkGetHighCycleSmpEntry(ATS_HANDLE h, std::int32_t* on) {
  if (on == nullptr) return kAtsifNull;
  // The NC supports high-cycle sampling when it has the item at all.
  std::int32_t value = 0;
  *on = atszk3GetData(h, 127, 0, 1, 0, 0, &value) == 0 ? 1 : 0;
  return kAtsifOk;
}

std::int32_t ZkSetHighCycleSmpEntry(ATS_HANDLE h, std::int32_t on) { return ATSIF_RP(atszk3SetHighCycleSmp(h, on)); }

std::int32_t ZkGetUnitCnvParamEntry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t,
                                    double* factor) {
  return ATSIF_R2(atszk3GetUnitCnvParam(h, system, axis, factor));
}

std::int32_t ZkGetAxisData10Entry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* value) {
  return ATSIF_R2(atszk3GetAxisData10(h, system, axis, value));
}

std::int32_t ZkSmpSetupClearEntry(ATS_HANDLE h) { return ATSIF_R2(atszk3SmpSetupClear(h)); }

std::int32_t Zk3GetAdjustGCodeEntry(ATS_HANDLE h, std::int32_t flag, char* code) {
  return ATSIF_R2(atszk3GetAdjustGCode(h, flag, code));
}

std::int32_t Zk3SmpManualEndEntry(ATS_HANDLE h) { return ATSIF_R2(atszk3SmpManualEnd(h)); }

std::int32_t Zk3GetDoorOpenStateEntry(ATS_HANDLE h, std::int32_t* open) {
  return ATSIF_RP(atszk3GetDoorOpenState(h, open));
}

std::int32_t Zk3GetNcAlarmStateEntry(ATS_HANDLE h, std::int32_t index, std::int16_t* state) {
  return ATSIF_RP(atszk3GetNcAlarmState(h, index, state));
}

std::int32_t ZkGetTandemInfoEntry(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                  std::int32_t* tandem) {
  // The null test comes before the call so that a missing result pointer is logged and reported as
  // kAtsifNull, not as an NC code.
  if (tandem == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  return ATSIF_RP(atszk3GetTandemInfo(h, system, first, second, tandem));
}

// The two unnamed arguments are ignored. A zero handle is refused before the call, and the result
// of atszk3SetChIdx is returned without a log entry.
std::int32_t ZkSetChIdxEntry(ATS_HANDLE h, std::int32_t value, std::int32_t, std::int32_t, std::int32_t offset) {
  if (h == 0) return kAtsifNull;
  return atszk3SetChIdx(h, value, offset);
}

std::int32_t Zk3GetAxisTextEntry(ATS_HANDLE h, std::int32_t index, char* text) {
  return atszk3GetAxisText(h, index, text);
}

}  // namespace atsif

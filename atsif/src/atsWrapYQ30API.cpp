// The YQ30 table's entries: the family's access with the result rules and
// the type check after a data access (four text items of the NC's number
// rows pass without it), the local-copy file slots, and the fixed answers
// of what the family does not have.

#include <cstring>
#include <string>

#include "entries.h"
#include "internal.h"
#include "yq30_conversions.h"

namespace atsif {
namespace {

// The rows whose number the access gives as a decimal text: the type test
// does not apply to them.
bool IsTextOfNumber(ATS_HANDLE h, std::int32_t item, std::int32_t offset) {
  ItemRow row{};
  // An item without a row counts as no text, so AfterAccess goes on to the type check for it.
  if (GetNcItemDef(h, item, &row) != 0) return false;
  // The offset picks the row within the section: with a base of 100 and an offset of 3 the
  // conversion of row 103 decides, so one item can pass at one offset and not at another.
  return Yq30ConversionOf(row.section, row.base + offset) == Yq30Conversion::kDecimal;
}

// Runs once the access is done, as the callers pass its result in as rc. Any failure comes back as
// kAtsifFailed, and the code it had goes to the log.
std::int32_t AfterAccess(ATS_HANDLE h, std::int32_t rc, std::int32_t item, std::int32_t offset) {
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  if (IsTextOfNumber(h, item, offset)) return kAtsifOk;
  // The check's result becomes the entry's result. The access has already run by now, so after a
  // set an error from here does not mean that nothing was written.
  return CheckItemType(h, item);
}

}  // namespace

std::int32_t Yq30GetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer) {
  return AfterAccess(h, atsyq30GetData(h, item, offset, machine, system, axis, buffer), item, offset);
}

std::int32_t Yq30SetDataEntry(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t machine,
                              std::int32_t system, std::int32_t axis, void* buffer) {
  return AfterAccess(h, atsyq30SetData(h, item, offset, machine, system, axis, buffer), item, offset);
}

// The access takes the values in another order: system and record first, then machine and
// function. The three numbers share one type, so a swap would compile.
std::int32_t Yq30IoctlEntry(std::int32_t machine, std::int32_t system, std::int32_t function, void* record,
                            std::uint32_t) {
  return ATSIF_R2(atsyq30Ioctl(system, record, machine, function));
}

std::int32_t Yq30SelectExecPrgEntry(ATS_HANDLE h, std::int32_t machine, std::int32_t system, const char* name,
                                    std::int32_t sequence, std::int32_t block) {
  return ATSIF_R2(atsyq30SelectExecPrg(h, machine, system, name, sequence, block));
}

// The source path comes first in both copy directions, so the two paths stand the other way round
// in Yq30CopyLocalToNcEntry; both are plain character pointers, and the compiler does not notice a
// mix-up.
std::int32_t Yq30CopyNcToLocalEntry(ATS_HANDLE h, const char* nc_path, const char* local_path) {
  return ATSIF_R2(atsyq30CopyNcToLocal(h, nc_path, local_path));
}

std::int32_t Yq30CopyLocalToNcEntry(ATS_HANDLE h, const char* local_path, const char* nc_path) {
  return ATSIF_R2(atsyq30CopyLocalToNc(h, local_path, nc_path));
}

std::int32_t Yq30OpenFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file) {
  return ATSIF_RP(atsyq30OpenFile(h, name, file));
}

// Reading and writing go by the file number alone, as given by Yq30OpenFileEntry or
// Yq30CreateFileEntry; opening, creating and closing pass the handle on as well.
std::int32_t Yq30ReadFileEntry(ATS_HANDLE, std::int32_t file, void* buffer, std::int32_t length,
                               std::int32_t* count) {
  return ATSIF_RP(atsyq30ReadFile(file, buffer, length, count));
}

std::int32_t Yq30WriteFileEntry(ATS_HANDLE, std::int32_t file, const void* data, std::int32_t length,
                                std::int32_t* count) {
  return ATSIF_RP(atsyq30WriteFile(file, data, length, count));
}

std::int32_t Yq30CloseFileEntry(ATS_HANDLE h, std::int32_t file) { return ATSIF_RP(atsyq30CloseFile(h, file)); }

std::int32_t Yq30GetNcStateEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* state) {
  return ATSIF_R2(atsyq30GetNcState(h, system, state));
}

std::int32_t Yq30GetOpModeEntry(ATS_HANDLE h, std::int32_t system, std::int32_t* mode) {
  return ATSIF_R2(atsyq30GetOpMode(h, system, mode));
}

std::int32_t Yq30OpenDirEntry(ATS_HANDLE h, const char* name, std::int32_t* dir) {
  return ATSIF_R2(atsyq30OpenDir(h, name, dir));
}

std::int32_t Yq30ReadDirEntry(ATS_HANDLE h, std::int32_t dir, char* entry, std::int32_t size) {
  return ATSIF_R2(atsyq30ReadDir(h, dir, entry, size));
}

std::int32_t Yq30CloseDirEntry(ATS_HANDLE h, std::int32_t dir) { return ATSIF_R2(atsyq30CloseDir(h, dir)); }

std::int32_t Yq30CreateFileEntry(ATS_HANDLE h, const char* name, std::int32_t* file) {
  return ATSIF_RP(atsyq30CreateFile(h, name, file));
}

std::int32_t Yq30DeleteFileEntry(ATS_HANDLE h, const char* name) { return ATSIF_R2(atsyq30DeleteFile(h, name)); }

// A kind above 5 still succeeds but gives the address -1, so the caller must look at the address
// as well as the result: kind 6 gives -1, kind 5 asks Yq30SignalOffset with the index.
std::int32_t Yq30GetSvParamAddrEntry(ATS_HANDLE, std::int32_t kind, std::int32_t index, std::int32_t* address) {
  if (address == nullptr) return kAtsifNull;
  *address = kind > 5 ? -1 : Yq30SignalOffset(kind, index);
  return kAtsifOk;
}

std::int32_t Yq30SetAtsRequestEntry(ATS_HANDLE h, std::int32_t system, std::int32_t word) {
  return ATSIF_R2(atsyq30SetAtsRequest(h, system, word));
}

std::int32_t Yq30GetDiskFreeEntry(ATS_HANDLE h, std::int32_t* free) { return ATSIF_RZ(atsyq30GetDiskFree(h, free)); }

std::int32_t Yq30GetPrgProtectEntry(ATS_HANDLE h, std::int16_t* status) { return atsyq30GetPrgProtect(h, status); }

std::int32_t Yq30GetSmpFileEntry(ATS_HANDLE h) { return ATSIF_RP(atsyq30GetSmpFile(h)); }

std::int32_t Yq30GetHighCycleSmpEntry(ATS_HANDLE, std::int32_t* on) {
  if (on == nullptr) return kAtsifNull;
  *on = 0;
  return kAtsifOk;
}

// Refuses just the value 1; 0 or 2, say, returns kAtsifOk and changes nothing, in step with
// Yq30GetHighCycleSmpEntry, which stores 0 whatever was set here.
std::int32_t Yq30SetHighCycleSmpEntry(ATS_HANDLE, std::int32_t on) {
  // The family has no high-cycle sampling: switching it on is refused.
  if (on == 1) {
    ATSIF_CHECK_LOG(on);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

// The three numbers are ignored: whatever they select, the factor is 1.0, and a value multiplied
// by it stays as it is, 250 as 250.
std::int32_t Yq30GetUnitCnvParamEntry(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, double* factor) {
  if (factor == nullptr) return kAtsifNull;
  *factor = 1.0;
  return kAtsifOk;
}

std::int32_t Yq30GetAxisData10Entry(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* value) {
  return ATSIF_R2(atsyq30GetAxisData10(h, system, axis, value));
}

std::int32_t Yq30GetFreePrgNoEntry(ATS_HANDLE h, const char* path, std::int32_t* number) {
  return ATSIF_R2(atsyq30GetFreePrgNo(h, path, number));
}

std::int32_t Yq30GetAtsCycleEntry(ATS_HANDLE h, std::int32_t* exponent) {
  if (exponent == nullptr) return ATSIF_R2(kAtsifNull);
  // Reads item 97 at offset 0 for machine 1, system 0 and axis 0, straight from the access and not
  // through Yq30GetDataEntry, so AfterAccess and its type check take no part.
  return ATSIF_R2(atsyq30GetData(h, 97, 0, 1, 0, 0, exponent));
}

std::int32_t Yq30SmpSetupClearEntry(ATS_HANDLE h) { return ATSIF_R2(atsyq30SmpSetupClear(h)); }

std::int32_t Yq30GetAdjustGCodeEntry(ATS_HANDLE h, std::int32_t flag, char* code) {
  return ATSIF_R2(atsyq30GetAdjustGCode(h, flag, code));
}

// Hands each result on as it came; kAtsifUnknownParam is the one that is also logged here.
std::int32_t Yq30SmpManualEndEntry(ATS_HANDLE h) {
  const std::int32_t rc = atsyq30SmpManualEnd(h);
  if (rc == kAtsifUnknownParam) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t Yq30GetDoorOpenStateEntry(ATS_HANDLE h, std::int32_t* open) {
  return ATSIF_RP(atsyq30GetDoorOpenState(h, open));
}

std::int32_t Yq30GetNcAlarmStateEntry(ATS_HANDLE h, std::int32_t index, std::int16_t* state) {
  return ATSIF_RP(atsyq30GetNcAlarmState(h, index, state));
}

// A null output is caught before the access; the log gets the fixed value 1 while the caller gets
// kAtsifNull.
std::int32_t Yq30GetTandemInfoEntry(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                    std::int32_t* tandem) {
  if (tandem == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  return ATSIF_RP(atsyq30GetTandemInfo(h, system, first, second, tandem));
}

// The third and fourth arguments are ignored. A zero handle is refused before the access is
// called, and the access's own result goes back without a log entry here.
std::int32_t Yq30SetChIdxEntry(ATS_HANDLE h, std::int32_t value, std::int32_t, std::int32_t, std::int32_t channel) {
  if (h == 0) return kAtsifNull;
  return atsyq30SetChIdx(h, value, channel);
}

}  // namespace atsif

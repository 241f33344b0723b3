// atcmGetDirectoryList and atcmGetNextDirectoryList: the program and MDI
// directories of an online device read from the NC through an NC directory
// cursor, and the device folder's listings ("/" on any device, the
// directories of an offline device) through the slot's directory list.

#include <cstdio>
#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "ctl_state.h"
#include "dir_list.h"
#include "zovora/atcm.h"

namespace tunectl {
namespace {

// Serves a directory listing one record per call: the first call opens the listing and returns its
// first record with a list pointer, and later calls pass that pointer back for the next one. The
// pointer is the address of a cursor or list inside the shared state, so a new listing of the same
// NC directory or device slot replaces the former one. An NC listing reads each entry from the NC
// when it is asked for, while a folder listing is copied into the state at the start, up to
// kCtlDirRecords records, and then served from memory.
constexpr std::int32_t kNoSuchDirectory = 22;
// The NC interface's texts of a directory entry.
constexpr std::size_t kNameSize = 256, kSizeText = 16, kDateText = 32, kCommentSize = 256;

// The exported functions take an optional error pointer; a null one just drops the code.
void SetError(std::int32_t* error, std::int32_t code) {
  if (error != nullptr) *error = code;
}

// 0 "NCPRG/", 1 "NCMDI/", -1 "/" (the device folder's data sets), -2 other.
int CursorOf(const char* directory) {
  // The match is exact: "NCPRG" without its slash or "ncprg/" gives -2, which GetDirectoryList
  // turns into 22.
  if (std::strcmp(directory, "NCPRG/") == 0) return 0;
  if (std::strcmp(directory, "NCMDI/") == 0) return 1;
  if (std::strcmp(directory, "/") == 0) return -1;
  return -2;
}

// The cursor's next entry as "name\tdate\tcomment"; the NC interface's code
// (2 at the end of the directory).
std::int32_t ReadEntry(CtlNcDirCursor& cursor) {
  std::int32_t dir = 0;
  // The cursor keeps only the file; the directory handle comes back from the file, where
  // ListFromNc put it.
  dvGetDirectoryHandle(cursor.file, &dir);
  char name[kNameSize] = {}, date[kDateText] = {}, comment[kCommentSize] = {};
  char size[kSizeText] = {};
  const std::int32_t rc = atsifReadNcDir(cursor.file, dir, name, size, date, comment, sizeof(name));
  if (rc != 0) return rc;
  // A longer record is cut to the cursor's size and still terminated. The size text is read but
  // not part of the record.
  std::snprintf(cursor.record, sizeof(cursor.record), "%s\t%s\t%s", name, date, comment);
  return 0;
}

// Copies a record; 6 when it does not fit with its terminator.
std::int32_t CopyRecord(const char* record, char* buffer, std::int32_t size) {
  const std::size_t length = strnlen(record, kCtlRecordSize);
  // A record of 10 characters needs a size of at least 11, as 10 >= 10 is refused. Callers must
  // have refused sizes below 1, because the cast would turn a negative size into a huge one.
  if (length >= static_cast<std::size_t>(size)) return ATS_ERR_BUFFER;
  std::memcpy(buffer, record, length + 1);
  return ATS_OK;
}

// There is one cursor per NC directory, not per device, so listing "NCPRG/" on one device ends a
// listing of "NCPRG/" still open on another.
void* ListFromNc(ATS_HANDLE device, const char* directory, int which, char* buffer, std::int32_t size,
                 std::int32_t* error) {
  CtlNcDirCursor& cursor = State()->cursors[which];
  // A listing not read to its end still holds its handles; they would be lost if the cursor were
  // overwritten without this.
  CloseNcDirCursor(cursor);
  std::int32_t status = 0;
  const ATS_HANDLE file = dvOpenFile(device, directory, nullptr, &status);
  if (file == 0) {
    SetError(error, atscConvertDevErr(status));
    return nullptr;
  }
  std::int32_t dir = 0;
  if (const std::int32_t rc = atsifOpenNcDir(file, directory, &dir); rc != 0) {
    // The cursor does not hold the file yet, so CloseNcDirCursor could not close it here.
    dvCloseFile(file);
    SetError(error, atscConvertAtsifErr(rc));
    return nullptr;
  }
  // From here the cursor owns the file. The directory handle must be stored in the file before
  // ReadEntry or CloseNcDirCursor runs, since both fetch it from there.
  cursor.file = file;
  dvSetDirectoryHandle(file, dir);
  // Any refused first read, the end of an empty directory included, is reported as ATS_ERR_FAILED.
  if (ReadEntry(cursor) != 0) {
    CloseNcDirCursor(cursor);
    SetError(error, ATS_ERR_FAILED);
    return nullptr;
  }
  if (const std::int32_t code = CopyRecord(cursor.record, buffer, size); code != ATS_OK) {
    SetError(error, code);
    return nullptr;
  }
  return &cursor;
}

void* ListFromFolder(ATS_HANDLE device, const char* directory, char* buffer, std::int32_t size, std::int32_t* error) {
  const std::int32_t index = dvGetDeviceIndex(device);
  if (index < 0 || index >= kCtlDeviceSlots) {
    SetError(error, ATS_ERR_FAILED);
    return nullptr;
  }
  CtlDeviceDirList& list = State()->device_lists[index];
  // Empties all records, because NextFromFolder takes the first empty one as the end of the
  // listing.
  std::memset(&list, 0, sizeof(list));
  std::int32_t status = 0;
  void* source = dvGetDirectoryList(device, directory, list.records[0], kCtlRecordSize, &status);
  if (source == nullptr) {
    SetError(error, ATS_ERR_FAILED);
    return nullptr;
  }
  // Stops at the first answer other than 1 or when the table is full; further records are left
  // out.
  for (int i = 1; i < kCtlDirRecords; ++i)
    if (dvGetNextDirectoryList(source, list.records[i], kCtlRecordSize, &status) != 1) break;
  if (const std::int32_t code = CopyRecord(list.records[0], buffer, size); code != ATS_OK) {
    SetError(error, code);
    return nullptr;
  }
  // Record 0 goes out with this call, so the next call starts at 1.
  list.next = 1;
  return &list;
}

void* GetDirectoryList(ATS_HANDLE device, const char* directory, char* buffer, std::int32_t size,
                       std::int32_t* error) {
  SetError(error, 0);
  std::int32_t code = ATS_OK;
  // The first failing check names the code: device 0 with size 0 gives ATS_ERR_HANDLE. The null
  // check must stay ahead of CursorOf, which compares the text.
  if (device == 0) code = ATS_ERR_HANDLE;
  else if (size <= 0) code = ATS_ERR_BUFFER;
  else if (directory == nullptr || buffer == nullptr) code = ATS_ERR_PARAM;
  else if (State() == nullptr) code = LoadResult();
  else if (CursorOf(directory) == -2) code = kNoSuchDirectory;
  if (code != ATS_OK) {
    SetError(error, code);
    return nullptr;
  }
  std::int32_t status = 0;
  const std::int32_t online = dvGetDeviceType(device, &status);
  // Failure is told by the status, so it is tested before the device type is used.
  if (status != 0) {
    SetError(error, atscConvertDevErr(status));
    return nullptr;
  }
  const int which = CursorOf(directory);
  if (which >= 0 && online == 1) return ListFromNc(device, directory, which, buffer, size, error);
  return ListFromFolder(device, directory, buffer, size, error);
}

std::int32_t NextFromNc(CtlNcDirCursor& cursor, char* buffer, std::int32_t size, std::int32_t* error) {
  // After the end the cursor is closed and its file is 0, so further calls keep returning 0
  // without an error.
  if (cursor.file == 0) return 0;
  if (const std::int32_t rc = ReadEntry(cursor); rc != 0) {
    // Closing at the end or on a failure frees the handles without a call from the caller. The end
    // leaves the error at 0, which is what tells it from a failed read, as both return 0.
    CloseNcDirCursor(cursor);
    if (rc != kAtsifFailed) SetError(error, atscConvertAtsifErr(rc));  // 2 is the end of the directory
    return 0;
  }
  if (const std::int32_t code = CopyRecord(cursor.record, buffer, size); code != ATS_OK) {
    SetError(error, code);
    return 0;
  }
  return 1;
}

std::int32_t NextFromFolder(CtlDeviceDirList& list, char* buffer, std::int32_t size, std::int32_t* error) {
  // The range check has to come before the record is looked at, since next equals kCtlDirRecords
  // after a full table has been served.
  if (list.next < 0 || list.next >= kCtlDirRecords || list.records[list.next][0] == '\0') return 0;
  if (const std::int32_t code = CopyRecord(list.records[list.next], buffer, size); code != ATS_OK) {
    SetError(error, code);
    return 0;
  }
  // Moves on only after a successful copy, so a call refused for a small buffer can be repeated
  // with a larger one.
  ++list.next;
  return 1;
}

std::int32_t GetNextDirectoryList(void* list, char* buffer, std::int32_t size, std::int32_t* error) {
  SetError(error, 0);
  CtlSharedState* state = State();
  std::int32_t code = ATS_OK;
  // Without the shared state no list can have been given out, hence the handle code here and not
  // LoadResult.
  if (list == nullptr || state == nullptr) code = ATS_ERR_HANDLE;
  else if (buffer == nullptr) code = ATS_ERR_PARAM;
  else if (size <= 0) code = ATS_ERR_BUFFER;
  if (code != ATS_OK) {
    SetError(error, code);
    return 0;
  }
  // Only the handles the listing gave out are used: any other pointer is 2.
  for (CtlNcDirCursor& cursor : state->cursors)
    if (list == &cursor) return NextFromNc(cursor, buffer, size, error);
  for (CtlDeviceDirList& folder : state->device_lists)
    if (list == &folder) return NextFromFolder(folder, buffer, size, error);
  SetError(error, ATS_ERR_HANDLE);
  return 0;
}

}  // namespace

void CloseNcDirCursor(CtlNcDirCursor& cursor) {
  // A closed cursor has file 0 and is only cleared, so closing twice does no harm.
  if (cursor.file != 0) {
    std::int32_t dir = 0;
    dvGetDirectoryHandle(cursor.file, &dir);
    // The directory goes first, while the file handle it is closed through is still open.
    atsifCloseNcDir(cursor.file, dir);
    dvCloseFile(cursor.file);
  }
  std::memset(&cursor, 0, sizeof(cursor));
}

}  // namespace tunectl

using namespace tunectl;

extern "C" void* atcmGetDirectoryList(ATS_HANDLE device, const char* directory, char* record, std::int32_t size,
                                      std::int32_t* error) {
  atscInitialize();
  LogCall("atcmGetDirectoryList HANDLE:(%08x) lpcszDirectory:(%s) dwSize:(%ld)\n", device, Shown(directory),
          static_cast<long>(size));
  // A local code lets the log show the result even when the caller passes no error pointer.
  std::int32_t code = 0;
  void* list = GetDirectoryList(device, directory, record, size, &code);
  SetError(error, code);
  LogReturn("%p) lpdwError:(%ld)\n", list, static_cast<long>(code));
  return list;
}

// Returns 1 with a record, 0 with error 0 at the end of the listing, and 0 with another code on a
// failure.
extern "C" std::int32_t atcmGetNextDirectoryList(void* list, char* record, std::int32_t size, std::int32_t* error) {
  atscInitialize();
  LogCall("atcmGetNextDirectoryList hList:(%p) dwSize:(%ld)\n", list, static_cast<long>(size));
  std::int32_t code = 0;
  const std::int32_t more = GetNextDirectoryList(list, record, size, &code);
  SetError(error, code);
  LogReturn("%ld) lpdwError:(%ld)\n", static_cast<long>(more), static_cast<long>(code));
  return more;
}

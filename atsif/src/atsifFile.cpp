// The NC file exports: files opened, read, written, closed, created,
// deleted and copied on the NC, the program directories listed with size,
// date and comment, and the protection status. Each hands the request to
// the family's file slots; the names mean what the family entries make of
// them.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DevMgr/devhub32.h"
#include "entries.h"
#include "internal.h"
#include "nc_names.h"

using namespace atsif;

namespace {

constexpr std::int32_t kCopyChunk = 1250;
constexpr std::size_t kSizeText = 16, kDateText = 32;

// Whether two names name one NC file: equal texts, or the same program
// where one of them names part system 1 with "/S1".
bool SameNcFile(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0) return true;
  NcName x, y;
  if (SplitNcName(a, &x) != 0 || SplitNcName(b, &y) != 0) return false;
  const std::int32_t sx = x.has_system ? x.system : 1, sy = y.has_system ? y.system : 1;
  return x.prefix == y.prefix && x.rest == y.rest && sx == sy;
}

}  // namespace

std::int32_t atsifOpenFile(ATS_HANDLE handle, const char* name, std::int32_t* file) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr || file == nullptr) return kAtsifNull;
  const std::int32_t rc = CallNcOpOpenFile(handle, name, file);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifReadFile(ATS_HANDLE handle, std::int32_t file, void* buffer, std::int32_t size,
                           std::int32_t* count) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || buffer == nullptr || count == nullptr) return kAtsifNull;
  const std::int32_t rc = CallNcOpReadFile(handle, file, buffer, size, count);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifWriteFile(ATS_HANDLE handle, std::int32_t file, const void* data, std::int32_t size,
                            std::int32_t* count) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || data == nullptr || count == nullptr) return kAtsifNull;
  const std::int32_t rc = CallNcOpWriteFile(handle, file, data, size, count);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifCloseFile(ATS_HANDLE handle, std::int32_t file) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  const std::int32_t rc = CallNcOpCloseFile(handle, file);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifCreateFile(ATS_HANDLE handle, const char* name, std::int32_t* file) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr || file == nullptr) return kAtsifNull;
  const std::int32_t rc = CallNcOpCreateFile(handle, name, file);
  if (rc == 0) return kAtsifOk;
  // A name the family refused is no matter of the drive's free space.
  if (rc == kAtsifNull) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  std::int32_t free = -1;
  const std::int32_t answer = CallNcOpGetDiskFree(handle, &free);
  ATSIF_CHECK_LOG(rc);
  if (answer == 0) return kAtsifNoFreeSpaceInfo;
  if (answer == 1 && free == 0) return kAtsifNoSpace;
  return rc;
}

std::int32_t atsifDeleteFile(ATS_HANDLE handle, const char* name) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr) return kAtsifNull;
  if (const std::int32_t rc = CallNcOpDeleteFile(handle, name); rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifNotDeleted;
  }
  return kAtsifOk;
}

std::int32_t atsifCopyFile(ATS_HANDLE handle, const char* source, const char* destination) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || source == nullptr || destination == nullptr) return kAtsifNull;
  // A copy onto its own source would delete what it is about to read.
  if (SameNcFile(source, destination)) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  // The destination goes only once the source is open, so that a source
  // that cannot be read leaves the destination as it was.
  std::int32_t from = 0;
  if (const std::int32_t rc = CallNcOpOpenFile(handle, source, &from); rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  CallNcOpDeleteFile(handle, destination);
  std::int32_t to = 0;
  if (const std::int32_t rc = CallNcOpCreateFile(handle, destination, &to); rc != 0) {
    atsifCloseFile(handle, from);
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  char buffer[kCopyChunk + 1];
  for (;;) {
    std::memset(buffer, 0, sizeof buffer);
    std::int32_t got = 0;
    if (const std::int32_t rc = atsifReadFile(handle, from, buffer, kCopyChunk, &got); rc != 0) {
      atsifCloseFile(handle, to);
      atsifCloseFile(handle, from);
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
    if (got == 0) break;
    std::int32_t put = 0;
    if (const std::int32_t rc = atsifWriteFile(handle, to, buffer, got, &put); rc != 0) {
      atsifCloseFile(handle, to);
      atsifCloseFile(handle, from);
      return rc;
    }
    if (got < kCopyChunk) break;
  }
  // The destination's close writes its last block: its failure is the
  // copy's.
  const std::int32_t closed = atsifCloseFile(handle, to);
  atsifCloseFile(handle, from);
  if (closed != 0) ATSIF_CHECK_LOG(closed);
  return closed;
}

std::int32_t atsifOpenNcDir(ATS_HANDLE handle, const char* directory, std::int32_t* dir) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || directory == nullptr || dir == nullptr) return kAtsifNull;
  if (const std::int32_t rc = CallNcOpOpenDir(handle, directory, dir); rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atsifReadNcDir(ATS_HANDLE handle, std::int32_t dir, char* name, char* size_text, char* date_text,
                            char* comment, std::int32_t name_size) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr || name_size <= 0) return kAtsifNull;
  if (size_text != nullptr) size_text[0] = '\0';
  if (date_text != nullptr) date_text[0] = '\0';
  if (comment != nullptr) std::memset(comment, 0, kCommentSize);
  name[0] = '\0';
  const std::int32_t rc = CallNcOpReadDir(handle, dir, name, name_size);
  if (rc != 0 || name[0] == '\0') {
    // The end of the listing too.
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  std::int32_t error = 0;
  const std::int32_t type = dvGetPluginType(handle, &error);
  std::string path;
  if (type == 8) path = std::string("NCPRG/") + name;
  else if (type == 9) path = std::string("NCMDI/") + name;
  else return kAtsifOk;
  NcFileStatus status{};
  if (const std::int32_t st = CallNcOpStatFile(handle, path.c_str(), &status); st != 0) {
    ATSIF_CHECK_LOG(st);
    return kAtsifFailed;
  }
  // A family that keeps no entry status (YQ30) leaves the record as it was:
  // no size and no date rather than a size 0 of the year 0.
  const bool has_status = status.year != 0;
  if (size_text != nullptr && has_status)
    std::snprintf(size_text, kSizeText, "%ld", static_cast<long>(status.size));
  if (date_text != nullptr && has_status) {
    char date[48];
    std::snprintf(date, sizeof date, "%d/%d/%d %d:%d:%d", status.year, status.month, status.day, status.hour,
                  status.minute, status.second);
    const std::size_t n = std::min(std::strlen(date), kDateText - 1);
    std::memcpy(date_text, date, n);
    date_text[n] = '\0';
  }
  if (comment != nullptr) {
    if (const std::int32_t cm = CallNcOpGetPrgComment(handle, path.c_str(), comment); cm != 0) {
      ATSIF_CHECK_LOG(cm);
      return kAtsifFailed;
    }
    comment[kCommentSize - 1] = '\0';
  }
  return kAtsifOk;
}

std::int32_t atsifCloseNcDir(ATS_HANDLE handle, std::int32_t dir) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  if (const std::int32_t rc = CallNcOpCloseDir(handle, dir); rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atsifGetProtectStatusOfPrgFile(ATS_HANDLE handle, std::int16_t* status) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || status == nullptr) return kAtsifNull;
  const std::int32_t rc = CallNcOpGetPrgProtect(handle, status);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

// atcmBackupDevice and atcmRestoreDevice: a device's data stream into a
// backup file of the documents folder's "Kyrolith/" and back into a device.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "DevMgr/devhub_stream.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_log.h"
#include "ctl_state.h"
#include "platform/folders.h"
#include "platform/write_all.h"
#include "zovora/atcm.h"

namespace tunectl {
namespace {

constexpr std::int32_t kChunk = 1024;
constexpr std::size_t kPathMax = 260;
constexpr std::int32_t kBackupExists = 11;
constexpr std::int32_t kCancelled = 12;
constexpr std::int32_t kRestoreIncomplete = 18;
constexpr std::uint8_t kMarkByte = 0x0A;

// A backup name is one file name of the folder: no separator, not "." or
// "..", so that no path outside it can be named.
bool IsFileName(const char* name) {
  const std::string text(name);
  return !text.empty() && text != "." && text != ".." && text.find_first_of("/\\") == std::string::npos;
}

// The checks both directions share; 0 with the backup file's path.
std::int32_t BackupPath(ATS_HANDLE device, const char* name, const std::int32_t* cancel, std::string* path) {
  if (cancel != nullptr && *cancel == 1) return kCancelled;
  if (device == 0) return ATS_ERR_HANDLE;
  if (name == nullptr || !IsFileName(name)) return ATS_ERR_PARAM;
  const std::string documents = platform::DocumentsFolder().string();
  if (documents.empty()) return kCancelled;
  *path = documents + "/Kyrolith/" + name;
  if (path->size() > kPathMax) return ATS_ERR_PARAM;
  return ATS_OK;
}

// After a full chunk: false when the caller's callback asks to cancel.
bool GoOn(ATS_HANDLE device, const char* name, AtcmBackupCallback callback, std::int32_t value, std::int32_t* cancel) {
  if (value == 0 || callback == nullptr) return true;
  if (callback(device, name, reinterpret_cast<void*>(callback), value) != 0) return true;
  if (cancel != nullptr) *cancel = 1;
  return false;
}

std::int32_t ReadSome(int fd, std::uint8_t* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int32_t>(got);
}

std::int32_t Backup(ATS_HANDLE device, const char* name, AtcmBackupCallback callback, std::int32_t value,
                    std::int32_t* cancel) {
  std::string path;
  if (const std::int32_t code = BackupPath(device, name, cancel, &path); code != ATS_OK) return code;
  // Made exclusively and never through a link: an existing file is kept.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? kBackupExists : ATS_ERR_FILE_OPEN;
  std::int32_t status = 0;
  void* stream = dvOpenDeviceData(device, "r", &status);
  if (stream == nullptr) {
    close(fd);
    unlink(path.c_str());
    return atscConvertDevErr(status != 0 ? status : 5);
  }
  std::uint8_t buffer[kChunk];
  std::int32_t rc = 0;
  bool written = true;
  bool cancelled = false;
  for (;;) {
    std::int32_t count = 0;
    rc = dvReadDeviceData(stream, buffer, kChunk, &count);
    if (count > 0 && platform::WriteAll(fd, buffer, static_cast<std::size_t>(count)) != 0) written = false;
    if (rc != 0 || !written || count < kChunk) break;
    if (!GoOn(device, name, callback, value, cancel)) {
      cancelled = true;
      break;
    }
  }
  dvCloseDeviceData(stream);
  if (fsync(fd) != 0) written = false;
  if (close(fd) != 0) written = false;
  // A backup that is not whole is not left behind as if it were.
  if (rc != 0 || !written || cancelled) unlink(path.c_str());
  if (rc != 0) return atscConvertDevErr(rc);
  return written ? ATS_OK : ATS_ERR_FAILED;
}

std::int32_t Restore(ATS_HANDLE device, const char* name, AtcmBackupCallback callback, std::int32_t value,
                     std::int32_t* cancel) {
  std::string path;
  if (const std::int32_t code = BackupPath(device, name, cancel, &path); code != ATS_OK) return code;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ATS_ERR_HANDLE;
  std::int32_t status = 0;
  void* stream = dvOpenDeviceData(device, "w", &status);
  if (stream == nullptr) {
    close(fd);
    return atscConvertDevErr(status != 0 ? status : 5);
  }
  std::uint8_t buffer[kChunk];
  if (ReadSome(fd, buffer, 4) != 4 || buffer[0] != kMarkByte || buffer[1] != kMarkByte || buffer[2] != kMarkByte ||
      buffer[3] != kMarkByte) {
    dvCloseDeviceData(stream);
    close(fd);
    return ATS_ERR_HANDLE;
  }
  std::int32_t rc = 0;
  bool ended = false;
  bool cancelled = false;
  for (;;) {
    // Only the bytes the file holds go to the stream: a short last chunk is
    // never padded with an earlier chunk's bytes.
    const std::int32_t n = ReadSome(fd, buffer, kChunk);
    if (n <= 0) break;
    std::int32_t count = 0;
    rc = dvWriteDeviceData(stream, buffer, n, &count);
    if (rc != 0) break;
    if (count < n) {
      ended = true;  // the stream is whole; the rest is not the stream's
      break;
    }
    if (n < kChunk) break;
    if (!GoOn(device, name, callback, value, cancel)) {
      cancelled = true;
      break;
    }
  }
  const std::int32_t closed = dvCloseDeviceData(stream);
  close(fd);
  if (rc != 0) return atscConvertDevErr(rc);
  // A file that ended before its listed files were whole is a failed restore.
  if (!ended && !cancelled && closed != 0) return atscConvertDevErr(kRestoreIncomplete);
  return ATS_OK;
}

}  // namespace
}  // namespace tunectl

using namespace tunectl;

extern "C" std::int32_t atcmBackupDevice(ATS_HANDLE device, const char* name, AtcmBackupCallback callback,
                                         std::int32_t value, std::int32_t* cancel) {
  atscInitialize();
  LogCall("atcmBackupDevice HANDLE:(%08x) lpcszFileName:(%s)\n", device, Shown(name));
  const std::int32_t result = Backup(device, name, callback, value, cancel);
  LogReturn("%ld)\n", static_cast<long>(result));
  return result;
}

extern "C" std::int32_t atcmRestoreDevice(ATS_HANDLE device, const char* name, AtcmBackupCallback callback,
                                          std::int32_t value, std::int32_t* cancel) {
  atscInitialize();
  LogCall("atcmRestoreDevice HANDLE:(%08x) lpcszFileName:(%s)\n", device, Shown(name));
  const std::int32_t result = Restore(device, name, callback, value, cancel);
  LogReturn("%ld)\n", static_cast<long>(result));
  return result;
}

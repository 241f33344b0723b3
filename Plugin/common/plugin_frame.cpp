/*
 * Shared steps around a plug-in's commands: checking that the NC is ready, holding its lock, and
 * reading a converted ROZ file. Ownership is tracked in flags that the caller keeps: held for the
 * lock and roz_mode for the open stream. Releasing depends on these flags, so the release
 * functions may be called when nothing was taken.
 */
#include "plugin_frame.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"

namespace kyrplugin {

namespace {

constexpr std::int32_t kNcInfoReady = 5;
constexpr std::int32_t kNotReady = 38;
constexpr int kPathSize = 260;

}  // namespace

std::int32_t TakeNcLock(ATS_HANDLE file, std::uint8_t* held) {
  *held = 0;
  // The flag is raised only after the lock succeeded, so GiveNcLockBack never unlocks what this
  // caller does not hold.
  const std::int32_t code = atsifMutexLock(file);
  if (code != 0) return atscConvertAtsifErr(code);
  *held = 1;
  return 0;
}

void GiveNcLockBack(ATS_HANDLE file, std::uint8_t* held) {
  if (*held == 0) return;
  atsifMutexUnlock(file);
  *held = 0;
}

int DeviceOnline(ATS_HANDLE file) {
  std::int32_t error = 0;
  const std::int32_t type = dvGetDeviceType(file, &error);
  if (error != 0) return -1;
  return type == 1 ? 1 : 0;  // 1 online, 0 offline
}

std::int32_t CheckNcReady(ATS_HANDLE file) {
  char ready[2] = {};
  const std::int32_t code = atsifGetNcInfo(file, 0, kNcInfoReady, ready, kAtsifOutChar);
  if (code != 0) return atscConvertAtsifErr(code);
  return ready[0] == 0 ? kNotReady : 0;
}

std::int32_t ReadyAndTakeNc(ATS_HANDLE file, std::uint8_t* held) {
  *held = 0;
  // An offline device skips the ready check but still takes the lock; a failed type query returns
  // 1 without locking.
  const int online = DeviceOnline(file);
  if (online < 0) return 1;
  if (online == 1) {
    if (const std::int32_t code = CheckNcReady(file); code != 0) return code;
  }
  return TakeNcLock(file, held);
}

void ClearTexts(char* output, char* error) {
  if (output != nullptr) std::memset(output, 0, kTextSize);
  if (error != nullptr) std::memset(error, 0, kTextSize);
}

bool RozFileLoaded(ATS_HANDLE file, std::int32_t kind) { return dvGetAtsSmpFileFlg(file, kind) == 1; }

std::FILE* OpenRozFile(ATS_HANDLE file, std::int32_t kind) {
  char name[kPathSize] = {};
  char path[kPathSize] = {};
  if (dvGetAtsSmpFileName(file, kind, name) != 0) return nullptr;
  if (atscGetTempFilePath(name, path, kPathSize) != 0) return nullptr;
  // O_NOFOLLOW makes the open fail if the last path component is a symbolic link.
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "r");
  // Once fdopen succeeds the stream owns the descriptor and fclose closes both; only on failure
  // must it be closed here.
  if (stream == nullptr) ::close(fd);
  return stream;
}

std::int32_t EnterRozMode(ATS_HANDLE file, std::int32_t kind, StreamSlot* slot, std::uint8_t* roz_mode) {
  // No loaded file is also a success, so callers must look at roz_mode to learn whether a stream
  // was opened.
  if (!RozFileLoaded(file, kind)) return 0;
  std::FILE* stream = OpenRozFile(file, kind);
  if (stream == nullptr) return 1;
  slot->stream = stream;
  *roz_mode = 1;
  return 0;
}

void CloseRozFile(StreamSlot* slot, std::uint8_t* roz_mode) {
  // The slot is read only while the flag is set; clearing both makes a second call harmless.
  if (*roz_mode == 0) return;
  if (slot->stream != nullptr) std::fclose(slot->stream);
  slot->stream = nullptr;
  *roz_mode = 0;
}

std::int32_t LeaveRozMode(ATS_HANDLE file, std::int32_t kind, StreamSlot* slot, std::uint8_t* roz_mode) {
  if (!RozFileLoaded(file, kind)) return 0;
  if (slot == nullptr) return 1;
  // The stream is closed before the file's entry is deleted.
  CloseRozFile(slot, roz_mode);
  dvDeleteAtsFileInfo(file, kind);
  return 0;
}

std::int32_t ReadRozFile(std::FILE* stream, void* buffer, std::int32_t size, std::int32_t* count) {
  // Returns 0 and leaves count untouched without a stream; otherwise returns 1, even at the end of
  // the file, where count is 0.
  if (stream == nullptr) return 0;
  *count = static_cast<std::int32_t>(std::fread(buffer, 1, static_cast<std::size_t>(size), stream));
  return 1;
}

}  // namespace kyrplugin

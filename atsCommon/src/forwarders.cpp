// Thin forwarders of the Win32 and run-time calls through which the engine
// NC interface and the control library reach the system, onto platform/.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#include "atsCommon/atsc_settings.h"
#include "local_path.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "text_rules.h"

namespace {

// Win32 answer of the path getters: the length when the text fits with its
// terminator, else the size it needs and nothing copied.
std::uint32_t AnswerPath(const std::string& text, char* buffer, std::uint32_t size) {
  // The needed size counts the terminator: "/tmp/" with size 5 returns 6 and leaves the buffer
  // alone, with size 6 it is copied and 5 is returned. A result below size therefore means
  // success.
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<std::uint32_t>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<std::uint32_t>(text.size());
}

// Copies until read reports the end of the file. A write may take fewer bytes than it was given,
// so the inner loop goes on from `done`; calls interrupted by a signal are repeated.
bool CopyContents(int from, int to) {
  char block[64 * 1024];
  for (;;) {
    ssize_t got = ::read(from, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      ssize_t written = ::write(to, block + done, static_cast<std::size_t>(got - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      done += written;
    }
  }
}

// A null `out` means the caller does not want this part.
void CopyPart(std::string_view part, char* out, std::size_t size) {
  if (out != nullptr) tunecmn::CopyBounded(part, out, size);
}

}  // namespace

// Sleeps on the same platform clock that atscWrapGetLocalTime reads.
extern "C" void atscWrapSleep(std::uint32_t milliseconds) { platform::CurrentClock().Sleep(milliseconds); }

extern "C" int atscWrapCopyFile(const char* from, const char* to, int failIfExists) {
  std::optional<std::string> source = tunecmn::LocalFilePath(from);
  std::optional<std::string> target = tunecmn::LocalFilePath(to);
  if (!source || !target) return 0;
  int in = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  // O_EXCL makes the open itself fail on an existing target, leaving no gap between a check and
  // the creation. Otherwise O_TRUNC drops the old contents. O_NOFOLLOW refuses a target whose last
  // component is a symbolic link.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (failIfExists != 0 ? O_EXCL : O_TRUNC);
  int out = ::open(target->c_str(), flags, 0666);
  bool copied = out >= 0 && CopyContents(in, out);
  ::close(in);
  // Closing can report a write error that came late, so a failed close also counts as a failed
  // copy.
  if (out >= 0 && ::close(out) != 0) copied = false;
  return copied ? 1 : 0;
}

extern "C" std::uint32_t atscWrapGetTempPath(std::uint32_t size, char* buffer) {
  // The slash is added because a Win32 temp path ends in a separator.
  return AnswerPath(platform::PrivateTempFolder().string() + "/", buffer, size);
}

extern "C" std::uint32_t atscWrapGetModuleFileName(platform::HMODULE module, char* buffer, std::uint32_t size) {
  // Only the program itself is answered; no engine caller asks for a library.
  if (module != nullptr || buffer == nullptr || size == 0) return 0;
  char self[4096];
  // readlink writes no terminator, so the string is built from the returned length.
  ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 0;
  // Only the file name comes from the link; the folder is the one platform::ProgramFolder gives.
  std::string name = std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).filename().string();
  std::string path = (platform::ProgramFolder() / name).string();
  // As Win32: a path that does not fit is cut, terminated, and size is returned.
  tunecmn::CopyBounded(path, buffer, size);
  // A path of 20 characters returns 20 with size 21, but 10 with size 10.
  return path.size() + 1 > size ? size : static_cast<std::uint32_t>(path.size());
}

extern "C" void atscWrapGetLocalTime(_stAtscSystemTime* time) {
  if (time == nullptr) return;
  auto now = platform::CurrentClock().Now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm t{};
  localtime_r(&seconds, &t);
  // Taken from the same instant as the seconds, so that the fields agree. In the result the
  // weekday stands before the day of the month, and tm's years since 1900 and months from 0 are
  // shifted to calendar values.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  *time = _stAtscSystemTime{static_cast<std::uint16_t>(t.tm_year + 1900), static_cast<std::uint16_t>(t.tm_mon + 1),
                            static_cast<std::uint16_t>(t.tm_wday),         static_cast<std::uint16_t>(t.tm_mday),
                            static_cast<std::uint16_t>(t.tm_hour),         static_cast<std::uint16_t>(t.tm_min),
                            static_cast<std::uint16_t>(t.tm_sec),          static_cast<std::uint16_t>(ms)};
}

// Answers 0 for a folder that already exists too, because mkdir fails on it.
extern "C" int atscWrapCreateDirectory(const char* path, void* /*securityAttributes*/) {
  std::optional<std::string> local = tunecmn::LocalFilePath(path);
  return local && ::mkdir(local->c_str(), 0777) == 0 ? 1 : 0;
}

extern "C" void* atscWrapGetProcAddress(platform::HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return platform::GetProcAddress(module, name);
}

extern "C" std::uint32_t atscWrapGetPrivateProfileString(const char* section, const char* key,
                                                         const char* defaultValue, char* buffer, std::uint32_t size,
                                                         const char* file) {
  std::optional<std::string> local = tunecmn::LocalFilePath(file);
  if (!local) {
    // When the file path cannot be turned into a local one the caller gets an empty string, not
    // defaultValue.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return platform::GetPrivateProfileString(section, key, defaultValue, buffer, size, *local);
}

// Cuts "C:\data\run.old.txt" into "C:", "\data\", "run.old" and ".txt". The caller's buffers must
// hold 3 characters for the drive and 256 for each other part.
extern "C" void atscWrapSplitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string_view text = path != nullptr ? std::string_view(path, strnlen(path, 4096)) : std::string_view();
  std::string_view drive_part;
  if (text.size() >= 2 && text[1] == ':') {
    drive_part = text.substr(0, 2);
    text.remove_prefix(2);
  }
  // Both separators count, and the last one stays with the folder part. Without any, the whole
  // rest is the name.
  std::size_t cut = text.find_last_of("\\/");
  std::string_view dir_part = cut == std::string_view::npos ? std::string_view() : text.substr(0, cut + 1);
  std::string_view name = cut == std::string_view::npos ? text : text.substr(cut + 1);
  // Searched in the name only, so a dot in a folder is not taken for an extension. With no dot,
  // substr(0, npos) keeps the whole name and the extension is empty.
  std::size_t dot = name.rfind('.');
  CopyPart(drive_part, drive, 3);
  CopyPart(dir_part, dir, 256);
  CopyPart(name.substr(0, dot), fname, 256);
  CopyPart(dot == std::string_view::npos ? std::string_view() : name.substr(dot), ext, 256);
}

extern "C" std::int64_t atscWrapAtoi64(const char* text) {
  if (text == nullptr) return 0;
  // platform::wtoi64 takes UTF-16 text, hence the conversion; at most 4096 bytes are looked at.
  std::u16string wide = platform::Utf8ToUtf16(std::string_view(text, strnlen(text, 4096)));
  return platform::wtoi64(wide.c_str());
}

extern "C" platform::HMODULE atscWrapLoadLibrary(const char* name) {
  if (name == nullptr) return nullptr;
  return platform::LoadLibrary(name);
}

extern "C" int atscWrapFreeLibrary(platform::HMODULE module) {
  return module != nullptr && platform::FreeLibrary(module) ? 1 : 0;
}

// Returns null and leaves `data` untouched when nothing matches.
extern "C" platform::HFIND atscWrapFindFirstFile(const char* pattern, _stAtscFindData* data) {
  if (pattern == nullptr || data == nullptr) return nullptr;
  platform::FindData found;
  platform::HFIND search = platform::FindFirstFile(std::string_view(pattern, strnlen(pattern, 4096)), &found);
  if (search == nullptr) return nullptr;
  // Fields not set below read as zero.
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = found.attributes;
  // The 64-bit size is split in two halves: 5368709120 bytes give 1 here and 1073741824 in the low
  // half.
  data->nFileSizeHigh = static_cast<std::uint32_t>(found.size >> 32);
  data->nFileSizeLow = static_cast<std::uint32_t>(found.size);
  platform::CopyToBuffer8(found.name, data->cFileName, sizeof data->cFileName);
  return search;
}

// rmdir removes empty folders only, so a folder with contents gives 0.
extern "C" int atscWrapRemoveDirectory(const char* path) {
  std::optional<std::string> local = tunecmn::LocalFilePath(path);
  return local && ::rmdir(local->c_str()) == 0 ? 1 : 0;
}

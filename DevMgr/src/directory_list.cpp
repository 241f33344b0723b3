// The directory list of a device folder: the recorded data sets ("/") or the
// mirrored NC program and MDI files ("NCPRG/", "NCMDI/"), one list per process.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "device_folder.h"

namespace fs = std::filesystem;
using namespace devhub;

namespace {

constexpr int kListEntries = 200;
// The first line of a program is read up to this many characters for its comment.
constexpr std::size_t kFirstLineLimit = 259;

struct DirEntry {
  char szName[64];     // a folder's name ends with "/"
  char szComment[240];
  char szDate[20];
};
static_assert(sizeof(DirEntry) == 324);

struct DirList {
  DirEntry entries[kListEntries];
  int position;
};
DirList g_list;

void SetError(std::int32_t* error, std::int32_t code) {
  if (error != nullptr) *error = code;
}

// Copies at most width - 1 bytes, NUL-terminated.
void CopyText(char* field, std::size_t width, std::string_view text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

// The text between the first "(" of the first line and the ")" after it.
std::string CommentOf(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  char line[kFirstLineLimit + 1] = {};
  const ssize_t got = read(fd, line, kFirstLineLimit);
  ::close(fd);
  if (got <= 0) return {};
  std::string_view text(line, static_cast<std::size_t>(got));
  text = text.substr(0, text.find_first_of("\r\n"));
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return {};
  const std::size_t close = text.find(')', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(text.substr(open + 1, close - open - 1));
}

std::string DateOf(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// The data sets of the header: one entry per kind 0 to 4, in order of first appearance.
void ListDataSets(int slot) {
  int n = 0;
  bool listed[5] = {};
  for (std::uint8_t kind : HeaderKinds(slot)) {
    if (kind > 4 || listed[kind]) continue;
    listed[kind] = true;
    CopyText(g_list.entries[n++].szName, 64, kPluginNames[kind]);
  }
}

// The mirrored files of "DirData/NCPRG" or "DirData/NCMDI", at most 200, in
// the order the file system gives them.
bool ListFolder(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  int n = 0;
  while (n < kListEntries) {
    const dirent* found = readdir(dir);
    if (found == nullptr) break;
    if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    DirEntry& entry = g_list.entries[n++];
    if (S_ISDIR(info.st_mode)) {
      CopyText(entry.szName, 64, std::string(found->d_name).substr(0, 62) + "/");
      continue;
    }
    CopyText(entry.szName, 64, found->d_name);
    CopyText(entry.szDate, 20, DateOf(info.st_mtime));
    if (S_ISREG(info.st_mode)) CopyText(entry.szComment, 240, CommentOf(dirfd(dir), found->d_name));
  }
  closedir(dir);
  return true;
}

// "%s\t%s\t%s" of an entry, when it is shorter than length.
bool FormatEntry(int index, char* buffer, std::int32_t length) {
  const DirEntry& entry = g_list.entries[index];
  std::string record = std::string(FieldText(entry.szName, 64)) + "\t" + std::string(FieldText(entry.szComment, 240)) +
                       "\t" + std::string(FieldText(entry.szDate, 20));
  if (buffer == nullptr || length <= 0 || record.size() >= static_cast<std::size_t>(length)) return false;
  std::memcpy(buffer, record.c_str(), record.size() + 1);
  return true;
}

}  // namespace

extern "C" void* dvGetDirectoryList(ATS_HANDLE handle, const char* folder, char* buffer, std::int32_t length,
                                    std::int32_t* error) {
  SetError(error, kDvOk);
  std::memset(&g_list, 0, sizeof g_list);
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) {
    SetError(error, kDvErrHandle);
    return nullptr;
  }
  const int slot = TokenSlot(device->dwTag);
  const std::optional<fs::path> root = DeviceFolder(slot);
  struct stat info {};
  const bool has_folder = !FilesSuppressed() && root && lstat(root->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  const std::string_view name = folder ? folder : "";
  bool listed = false;
  if (has_folder && name == "/") {
    ListDataSets(slot);
    listed = true;
  } else if (has_folder && (name == "NCPRG/" || name == "NCMDI/")) {
    listed = ListFolder(*root / "DirData" / std::string(name.substr(0, 5)));
  }
  if (!listed) {
    SetError(error, kDvErrFolder);
    return nullptr;
  }
  if (!FormatEntry(0, buffer, length)) {
    SetError(error, kDvErrBufferSize);
    return nullptr;
  }
  return &g_list;
}

extern "C" std::int32_t dvGetNextDirectoryList(void* list, char* buffer, std::int32_t length, std::int32_t* error) {
  SetError(error, kDvOk);
  if (list != &g_list) {
    SetError(error, kDvErrArgument);
    return 0;
  }
  if (g_list.position >= kListEntries - 1 || g_list.entries[g_list.position + 1].szName[0] == '\0') return 0;
  if (!FormatEntry(g_list.position + 1, buffer, length)) {
    SetError(error, kDvErrBufferSize);
    return 0;
  }
  ++g_list.position;
  return 1;
}

// The device data folder of a device slot: "Kyrolith/Device/Device<n>/"
// under the user's documents folder, made when a device opens and deleted
// when it closes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "device_folder.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace devhub {

namespace {

// A device folder holds a recorded tree a few levels deep; anything deeper
// than this is not ours and is left standing.
constexpr int kMaxDepth = 64;

// Builds "<documents>/Kyrolith/Device/" (both folders made when missing)
// into block 4, where it is kept when it fits its 260-byte field.
bool EnsureRoot(_stDvTable* table) {
  if (table->szFolderRoot[0] != '\0') return true;
  const fs::path product = platform::DocumentsFolder() / "Kyrolith";
  std::error_code error;
  fs::create_directories(product / "Device", error);
  if (error) return false;
  const std::string root = (product / "Device").string() + "/";
  if (root.size() >= sizeof(table->szFolderRoot)) return false;
  std::memcpy(table->szFolderRoot, root.c_str(), root.size() + 1);
  return true;
}

// Removes every entry of the open folder, folders depth-first, without ever
// following a symbolic link: each entry is opened relative to its folder
// with O_NOFOLLOW, and a link is unlinked as the link it is.
bool RemoveEntries(int folder, int depth) {
  DIR* dir = fdopendir(folder);
  if (dir == nullptr) {
    ::close(folder);
    return false;
  }
  bool ok = true;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      const int child = depth < kMaxDepth ? openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
      if (child < 0 || !RemoveEntries(child, depth + 1) || unlinkat(dirfd(dir), name, AT_REMOVEDIR) != 0) ok = false;
    } else if (unlinkat(dirfd(dir), name, 0) != 0) {
      ok = false;
    }
  }
  closedir(dir);
  return ok;
}

// Deletes the tree at path; a link at path itself is removed as a link.
bool DeleteTree(const fs::path& path) {
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    if (errno == ENOENT) return true;
    return unlink(path.c_str()) == 0;  // a link or a plain file in its place
  }
  return RemoveEntries(folder, 1) && rmdir(path.c_str()) == 0;
}

}  // namespace

bool FilesSuppressed() {
  const _stDvTable* table = ExistingTable();
  return table == nullptr || table->nFileSuppression != 0;
}

std::optional<fs::path> DeviceFolder(int slot) {
  const _stDvTable* table = ExistingTable();
  if (table == nullptr || slot < 0 || slot >= kDvMaxDevices) return std::nullopt;
  const std::string_view root = FieldText(table->szFolderRoot, sizeof(table->szFolderRoot));
  if (root.empty()) return std::nullopt;
  return fs::path(std::string(root)) / ("Device" + std::to_string(slot + 1));
}

std::optional<fs::path> InDeviceFolder(int slot, std::string_view name) {
  const std::optional<fs::path> folder = DeviceFolder(slot);
  if (!folder) return std::nullopt;
  return platform::JoinInside(*folder, name);
}

bool MakeDeviceFolder(int slot) {
  _stDvTable* table = Table();
  if (table == nullptr || !EnsureRoot(table)) return false;
  const std::optional<fs::path> folder = DeviceFolder(slot);
  if (!folder || !DeleteTree(*folder)) return false;
  for (const fs::path& made : {*folder, *folder / "DirData", *folder / "NCData", *folder / "DirData" / "NCPRG",
                               *folder / "DirData" / "NCMDI"})
    if (mkdir(made.c_str(), 0755) != 0) return false;
  return true;
}

bool DeleteDeviceFolder(int slot) {
  const std::optional<fs::path> folder = DeviceFolder(slot);
  return folder && DeleteTree(*folder);
}

}  // namespace devhub

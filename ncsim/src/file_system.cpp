/*
 * Serves NC file calls from a folder tree on the host: a path on M01: is resolved below root_,
 * checked against protection and limits, and then handled with ordinary host file calls. Open
 * files and directory listings live in two maps but share one range of handles and one limit,
 * kMaxOpen. Texts registered through set_generated are written to disk when their path is opened
 * for reading or queried, so the normal read path serves them. When calendar_ is set, it supplies
 * the times of files written here.
 */
#include "ncsim/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "ncsim/nc_codes.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace ncsim {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kOpOpen = 0x01, kOpClose = 0x02, kOpCreate = 0x03, kOpRead = 0x04, kOpWrite = 0x05,
                        kOpSeek = 0x07, kOpRemove = 0x08, kOpRename = 0x09, kOpControl = 0x0a, kOpOpenDir = 0x0b,
                        kOpReadDir = 0x0c, kOpCloseDir = 0x0d, kOpStat = 0x0e;

// Directory listings may name a pattern after the folder; the simulator
// lists the whole folder.
std::string WithoutPattern(std::string path) {
  const auto cut = path.find_last_of("\\/");
  // Only a star after the last separator counts: "M01:\PRG\USER\*.PRG" becomes "M01:\PRG\USER\",
  // and a path without a separator stays as it is.
  if (cut != std::string::npos && path.find('*', cut) != std::string::npos) path.resize(cut + 1);
  return path;
}

timespec TimeSpecOf(std::chrono::system_clock::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1000000000);
  ts.tv_nsec = static_cast<long>(ns % 1000000000);
  // Division truncates toward zero, so times before 1970 leave negative nanoseconds, which
  // timespec does not allow: half a second before the epoch becomes -1 s plus 500000000 ns.
  if (ts.tv_nsec < 0) ts.tv_nsec += 1000000000, --ts.tv_sec;
  return ts;
}

NcDirEntry EntryOf(const fs::path& file) {
  NcDirEntry e;
  e.name = file.filename().string();
  struct stat st{};
  // When stat fails, the entry still carries its name, and the other fields keep their defaults.
  if (stat(file.c_str(), &st) == 0) {
    // Larger sizes are capped, not wrapped: a 5 GiB file is listed with 4294967295 bytes.
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint32_t>(std::min<off_t>(st.st_size, 0xffffffff));
    e.attributes = S_ISDIR(st.st_mode) ? 0x10 : 0;
    e.time = static_cast<std::uint32_t>(st.st_mtime);
  }
  return e;
}

}  // namespace

NcFileSystem::NcFileSystem(fs::path root, std::uint64_t capacity) : root_(std::move(root)), capacity_(capacity) {
  std::error_code ec;
  for (const char* folder : {"M01/PRG/USER", "M01/PRG/MDI", "M01/PRM", "M01/LOG"})
    fs::create_directories(root_ / folder, ec);
}

// The drive name matches in either case, and outer separators are dropped, so "m01:\PRG\" and
// "M01:PRG" give the same host path. That matters because generated_ and the checks for open files
// compare these paths exactly.
std::optional<fs::path> NcFileSystem::Resolve(const std::string& nc_path) const {
  const auto colon = nc_path.find(':');
  if (colon == std::string::npos || !platform::EqualsNoCase(nc_path.substr(0, colon + 1), "M01:")) return std::nullopt;
  std::string rest = nc_path.substr(colon + 1);
  while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(0, 1);
  while (!rest.empty() && (rest.back() == '\\' || rest.back() == '/')) rest.pop_back();
  if (rest.empty()) return root_ / "M01";
  return platform::JoinInside(root_ / "M01", rest);
}

std::uint32_t NcFileSystem::NewHandle() {
  for (;;) {
    const std::uint32_t h = next_handle_++;
    if (next_handle_ > 0x7fffffff) next_handle_ = 1;
    // After the counter wraps to 1, old handles may still be in use, in either map. The search
    // ends because kMaxOpen bounds how many are taken.
    if (!files_.count(h) && !dirs_.count(h)) return h;
  }
}

bool NcFileSystem::IsProtected(const fs::path& file) const {
  return protected_ && platform::StaysInside(root_ / "M01" / "PRG", file);
}

// Walks the whole tree on each call, so files changed on the host are counted as well. Write and
// HasRoom both pay for this walk through FreeBytes.
std::uint64_t NcFileSystem::UsedBytes() const {
  std::uint64_t used = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) used += it->file_size(ec);
  return used;
}

std::int64_t NcFileSystem::FreeBytes() const {
  // The host folder can hold more than capacity_; the unsigned subtraction would then wrap to a
  // huge value.
  const std::uint64_t used = UsedBytes();
  return used >= capacity_ ? 0 : static_cast<std::int64_t>(capacity_ - used);
}

void NcFileSystem::set_generated(const std::string& nc_path, std::function<std::string()> text) {
  // A path that does not resolve is ignored without a report.
  if (const auto file = Resolve(nc_path)) generated_[*file] = std::move(text);
}

// Writes the new text beside the file and renames it into place, so the path shows either the old
// text or the whole new one. A failed write leaves the old file standing.
void NcFileSystem::RefreshGenerated(const fs::path& file) {
  const auto it = generated_.find(file);
  if (it == generated_.end()) return;
  // A file still open keeps what its reader is reading.
  for (const auto& [handle, open] : files_) {
    if (open.path == file) return;
  }
  const std::string text = it->second();
  auto partial = file;
  partial += ".partial";
  bool written = false;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Tested after close, because buffered data may reach the disk only then and fail there.
    written = static_cast<bool>(out);
  }
  std::error_code ec;
  // Stamped before the rename, so the file appears under its name with its time already set.
  if (written) Stamp(partial), fs::rename(partial, file, ec);
  if (!written || ec) fs::remove(partial, ec);
}

std::int32_t NcFileSystem::Open(const std::string& path, std::uint32_t mode, std::uint32_t* handle) {
  const auto file = Resolve(path);
  if (!file) return FileCode(kOpOpen, kFileBadPath);
  // Runs before the file is opened, since a generated file may not exist on disk until its first
  // use.
  if (mode != 1) RefreshGenerated(*file);
  if (files_.size() + dirs_.size() >= kMaxOpen) return FileCode(kOpOpen, kFileTooManyOpen);
  // Mode 1 writes; mode 2 is block access, which reads a protected file
  // and refuses only its writes.
  if (mode == 1 && IsProtected(*file)) return FileCode(kOpOpen, kFileProtected);
  // A protected file in mode 2 gets a read-only descriptor, and Write later refuses the handle.
  // Modes other than 1 and 2 only read.
  const bool writable = (mode == 1 || mode == 2) && !IsProtected(*file);
  // O_NOFOLLOW makes open fail when the last part of the path is a symbolic link. A folder can be
  // opened read-only, so the type check below has to turn it away.
  const int fd = open(file->c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return FileCode(kOpOpen, kFileNotFound);
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileCode(kOpOpen, kFileNotFound);
  }
  *handle = NewHandle();
  files_[*handle] = OpenFile{fd, *file, writable};
  return 0;
}

std::int32_t NcFileSystem::Create(const std::string& path, std::uint32_t* handle) {
  const auto file = Resolve(path);
  if (!file || file->filename().empty()) return FileCode(kOpCreate, kFileBadPath);
  if (IsProtected(*file)) return FileCode(kOpCreate, kFileProtected);
  if (files_.size() + dirs_.size() >= kMaxOpen) return FileCode(kOpCreate, kFileTooManyOpen);
  std::error_code ec;
  if (!fs::is_directory(file->parent_path(), ec)) return FileCode(kOpCreate, kFileNotFound);
  // The folder limit concerns new names only; recreating an existing file truncates it and adds no
  // entry.
  if (!fs::exists(*file, ec)) {
    std::size_t entries = 0;
    for (auto it = fs::directory_iterator(file->parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      ++entries;
    if (entries >= kMaxEntriesPerFolder) return FileCode(kOpCreate, kFileDirectoryFull);
  }
  const int fd = open(file->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return FileCode(kOpCreate, kFileBadPath);
  *handle = NewHandle();
  // Marked as written from the start, so that Close also stamps a new file that stays empty.
  files_[*handle] = OpenFile{fd, *file, true, true};
  return 0;
}

std::int32_t NcFileSystem::Close(std::uint32_t handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return FileCode(kOpClose, kFileBadHandle);
  // Stamped at the end because each write sets the host's time again. It needs the descriptor, so
  // it comes before close; files that were only read keep their times.
  if (it->second.written && calendar_) {
    const timespec times[2] = {TimeSpecOf(calendar_()), TimeSpecOf(calendar_())};
    futimens(it->second.fd, times);
  }
  close(it->second.fd);
  files_.erase(it);
  return 0;
}

std::int32_t NcFileSystem::Read(std::uint32_t handle, std::uint8_t* data, std::uint32_t capacity,
                                std::uint32_t* count) {
  auto it = files_.find(handle);
  if (it == files_.end()) return FileCode(kOpRead, kFileBadHandle);
  std::uint32_t done = 0;
  // Repeats after short or interrupted reads. The end of the file is no error: the count is then
  // below capacity, or 0 when nothing was left.
  while (done < capacity) {
    const ssize_t n = read(it->second.fd, data + done, capacity - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileCode(kOpRead, kFileBadHandle);
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  *count = done;
  return 0;
}

std::int32_t NcFileSystem::Write(std::uint32_t handle, const std::uint8_t* data, std::uint32_t length,
                                 std::uint32_t* count) {
  auto it = files_.find(handle);
  if (it == files_.end()) return FileCode(kOpWrite, kFileBadHandle);
  // Protection is looked up now, not as it was at opening: if it has been lifted since, the
  // read-only handle still refuses, but with kFileBadHandle.
  if (!it->second.writable) return FileCode(kOpWrite, IsProtected(it->second.path) ? kFileProtected : kFileBadHandle);
  // The whole length must fit before the first byte is written, and bytes that overwrite old ones
  // count in full: with 100 bytes free, a write of 150 is refused.
  if (static_cast<std::int64_t>(length) > FreeBytes()) return FileCode(kOpWrite, kFileDiskFull);
  std::uint32_t done = 0;
  while (done < length) {
    const ssize_t n = write(it->second.fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FileCode(kOpWrite, kFileDiskFull);
    done += static_cast<std::uint32_t>(n);
    it->second.written = true;
  }
  *count = done;
  return 0;
}

std::int32_t NcFileSystem::Seek(std::uint32_t handle, std::int32_t offset, std::uint32_t origin,
                                std::uint32_t* position) {
  auto it = files_.find(handle);
  if (it == files_.end() || origin > 2) return FileCode(kOpSeek, kFileBadHandle);
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t at = lseek(it->second.fd, offset, whence);
  // lseek returns -1 for a target before the start, such as offset -10 from origin 0, and the
  // position then stays unchanged.
  if (at < 0 || at > 0x7fffffff) return FileCode(kOpSeek, kFileBadRequest);
  *position = static_cast<std::uint32_t>(at);
  return 0;
}

// Sets both access and modification time; without a calendar the host's own times remain.
void NcFileSystem::Stamp(const fs::path& file) const {
  if (!calendar_) return;
  const timespec times[2] = {TimeSpecOf(calendar_()), TimeSpecOf(calendar_())};
  utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::int32_t NcFileSystem::Remove(const std::string& path) {
  const auto file = Resolve(path);
  if (!file) return FileCode(kOpRemove, kFileBadPath);
  if (IsProtected(*file)) return FileCode(kOpRemove, kFileProtected);
  std::error_code ec;
  // symlink_status does not follow links, so a link is reported as not found, as a folder is.
  if (!fs::is_regular_file(fs::symlink_status(*file, ec))) return FileCode(kOpRemove, kFileNotFound);
  // The host would let an open file be removed and leave its handle on a file without a name, so
  // this is refused here.
  for (const auto& [h, open_file] : files_)
    if (open_file.path == *file) return FileCode(kOpRemove, kFileProtected);
  fs::remove(*file, ec);
  return ec ? FileCode(kOpRemove, kFileNotFound) : 0;
}

std::int32_t NcFileSystem::Rename(const std::string& from, const std::string& to) {
  const auto a = Resolve(from);
  const auto b = Resolve(to);
  if (!a || !b) return FileCode(kOpRename, kFileBadPath);
  if (IsProtected(*a) || IsProtected(*b)) return FileCode(kOpRename, kFileProtected);
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(*a, ec))) return FileCode(kOpRename, kFileNotFound);
  // fs::rename would silently replace an existing target file, so the name has to be free first.
  if (fs::exists(fs::symlink_status(*b, ec))) return FileCode(kOpRename, kFileExists);
  fs::rename(*a, *b, ec);
  return ec ? FileCode(kOpRename, kFileBadPath) : 0;
}

std::int32_t NcFileSystem::Stat(const std::string& path, NcDirEntry* entry) {
  const auto file = Resolve(path);
  if (!file) return FileCode(kOpStat, kFileBadPath);
  // Refreshed first, so that the size and time reported belong to the current text, unless the
  // file is open.
  RefreshGenerated(*file);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(*file, ec))) return FileCode(kOpStat, kFileNotFound);
  *entry = EntryOf(*file);
  return 0;
}

std::int32_t NcFileSystem::OpenDirectory(const std::string& path, std::uint32_t* handle) {
  const auto folder = Resolve(WithoutPattern(path));
  if (!folder) return FileCode(kOpOpenDir, kFileBadPath);
  if (files_.size() + dirs_.size() >= kMaxOpen) return FileCode(kOpOpenDir, kFileTooManyOpen);
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(*folder, ec))) return FileCode(kOpOpenDir, kFileNotFound);
  OpenDir dir;
  dir.path = *folder;
  // The listing is a snapshot: files added or removed later do not change what ReadDirectory
  // returns. It is sorted because the host gives entries in no particular order.
  for (auto it = fs::directory_iterator(*folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    dir.entries.push_back(EntryOf(it->path()));
  std::sort(dir.entries.begin(), dir.entries.end(),
            [](const NcDirEntry& x, const NcDirEntry& y) { return x.name < y.name; });
  *handle = NewHandle();
  dirs_[*handle] = std::move(dir);
  return 0;
}

std::int32_t NcFileSystem::ReadDirectory(std::uint32_t handle, NcDirEntry* entry) {
  auto it = dirs_.find(handle);
  if (it == dirs_.end()) return FileCode(kOpReadDir, kFileBadHandle);
  // The end of the listing is a success with a default entry, and further calls repeat it.
  if (it->second.next >= it->second.entries.size()) {
    *entry = NcDirEntry{};
    return 0;
  }
  *entry = it->second.entries[it->second.next++];
  return 0;
}

std::int32_t NcFileSystem::CloseDirectory(std::uint32_t handle) {
  return dirs_.erase(handle) ? 0 : FileCode(kOpCloseDir, kFileBadHandle);
}

// Accepts a directory handle or a file handle, for which the file's own folder is counted.
// NewHandle keeps the two maps from sharing a number, so the order of the lookups does not matter.
std::int32_t NcFileSystem::HasRoom(std::uint32_t handle, std::int32_t* room) {
  fs::path folder;
  if (auto d = dirs_.find(handle); d != dirs_.end()) folder = d->second.path;
  else if (auto f = files_.find(handle); f != files_.end()) folder = f->second.path.parent_path();
  else return FileCode(kOpControl, kFileBadHandle);
  std::size_t entries = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    ++entries;
  *room = entries < kMaxEntriesPerFolder && FreeBytes() > 0 ? 1 : 0;
  return 0;
}

}  // namespace ncsim

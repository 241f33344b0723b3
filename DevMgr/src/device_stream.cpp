/*
 * Turns a device folder into one byte stream and rebuilds files from such a stream. For a backup,
 * MakeList walks the folder into fixed-size list entries, and Read then hands out a head, the list
 * and the files' bytes in list order, in chunks of the caller's size. For a restore, Write
 * collects the list, checks it and spreads the bytes that follow over the listed files. Both
 * directions share the entry cursor and the one open file, so a call resumes where the last one
 * stopped. After a read or write failure, further calls are refused.
 */
#include "device_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/write_all.h"

namespace devhub {
namespace {

void PutLe32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetLe32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The parts of a relative path ("a/b/c" -> a, b, c).
std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The inclusive bound makes a trailing slash yield an empty last part ("a/" gives "a" and ""),
  // which IsSafeListPath refuses. Even an empty path yields one part, so parts.back() is valid.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// The folder of a relative path's last part, reached part by part from the
// device folder without following a link; -1 when a part is missing or no
// folder. The caller closes it.
int OpenParentFolder(const std::string& folder, const std::vector<std::string>& parts) {
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Stops before the last part, so a one-part path returns the device folder itself. A failed
  // openat leaves -1 in dir, which ends the loop with nothing left open.
  for (std::size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    const int next = openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(dir);
    dir = next;
  }
  return dir;
}

}  // namespace

bool IsSafeListPath(const char* path, std::size_t field_size) {
  // The NUL has to lie inside the field, because TakeList then builds a string from the bare
  // pointer.
  const void* end = std::memchr(path, '\0', field_size);
  if (end == nullptr) return false;
  const std::string text(path, static_cast<const char*>(end));
  if (text.empty() || text.front() == '/' || text.find('\\') != std::string::npos) return false;
  for (const std::string& part : Parts(text))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

DeviceStream::DeviceStream(std::string folder, bool reading) : folder_(std::move(folder)), reading_(reading) {}

DeviceStream::~DeviceStream() { CloseFile(); }

// Resets what it releases, so a second call does nothing. The -1 in file_fd_ makes Read and Write
// open the next entry's file.
void DeviceStream::CloseFile() {
  if (view_ != nullptr) munmap(const_cast<std::uint8_t*>(view_), view_size_);
  view_ = nullptr;
  view_size_ = 0;
  if (file_fd_ >= 0) close(file_fd_);
  file_fd_ = -1;
}

// Files add an entry, folders whose name does not begin with "." are walked
// in turn, depth first in the order the file system gives; links and other
// kinds are left out.
bool DeviceStream::Walk(int dir_fd, const std::string& relative, std::vector<Entry>* entries) const {
  // fdopendir takes over dir_fd, so closedir closes it too; only when it fails must the descriptor
  // be closed here.
  DIR* dir = fdopendir(dir_fd);
  if (dir == nullptr) {
    close(dir_fd);
    return false;
  }
  bool ok = true;
  while (ok) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    const dirent* e = readdir(dir);
    if (e == nullptr) {
      ok = errno == 0;
      break;
    }
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st = {};
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      break;
    }
    const std::string path = relative + name;
    if (S_ISREG(st.st_mode)) {
      // A path that does not fit its entry would be lost from the backup.
      if (path.size() >= kDeviceDataPathSize) {
        ok = false;
        break;
      }
      entries->push_back({static_cast<std::uint32_t>(st.st_size), path});
    } else if (S_ISDIR(st.st_mode) && name[0] != '.') {
      const int sub = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      ok = sub >= 0 && Walk(sub, path + "/", entries);
    }
  }
  closedir(dir);
  return ok;
}

bool DeviceStream::MakeList() {
  const int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  entries_.clear();
  if (!Walk(dir, "", &entries_)) return false;
  // The zero fill gives each path its NUL, as Walk lets at most 131 characters through for the
  // 132-byte field. The second entry starts at byte 136, its path at 140.
  list_bytes_.assign(entries_.size() * kDeviceDataEntrySize, 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::uint8_t* at = list_bytes_.data() + i * kDeviceDataEntrySize;
    PutLe32(at, entries_[i].size);
    std::memcpy(at + 4, entries_[i].path.data(), entries_[i].path.size());
  }
  return true;
}

bool DeviceStream::FolderExists() const {
  const int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  close(dir);
  return true;
}

int DeviceStream::OpenSource(const std::string& path) const {
  const std::vector<std::string> parts = Parts(path);
  const int dir = OpenParentFolder(folder_, parts);
  if (dir < 0) return -1;
  const int fd = openat(dir, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  close(dir);
  return fd;
}

std::int32_t DeviceStream::Read(std::uint8_t* buffer, std::size_t size, std::size_t* count) {
  *count = 0;
  if (!reading_ || failed_) return kStreamReadFailed;
  std::size_t produced = 0;
  if (read_state_ == 0) {
    // The head goes out in one piece, so the first buffer must hold 8 bytes. This refusal changes
    // no state, and the call can be repeated with a larger buffer.
    if (size < 8) return kStreamBadArgument;
    PutLe32(buffer, kDeviceDataMark);
    PutLe32(buffer + 4, static_cast<std::uint32_t>(list_bytes_.size()));
    produced = 8;
    read_state_ = 1;
  }
  if (read_state_ == 1) {
    // With two entries (272 bytes) and buffers of 100, the first call gives the 8 head bytes and
    // 92 of the list, the second 100, the third the last 80 and up to 20 bytes of contents.
    const std::size_t n = std::min(size - produced, list_bytes_.size() - list_copied_);
    std::memcpy(buffer + produced, list_bytes_.data() + list_copied_, n);
    list_copied_ += n;
    produced += n;
    if (list_copied_ == list_bytes_.size()) read_state_ = 2;
  }
  while (read_state_ == 2 && produced < size && entry_ < entries_.size()) {
    const Entry& entry = entries_[entry_];
    // Empty files are not opened, as a mapping of length 0 fails.
    if (file_fd_ < 0 && entry.size > 0) {
      file_fd_ = OpenSource(entry.path);
      struct stat st = {};
      // A file now shorter than listed fails the backup: its size has already been sent, and
      // reading mapped pages past the end would raise a signal. A file that has grown is cut at
      // the listed size.
      if (file_fd_ < 0 || fstat(file_fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < entry.size) {
        failed_ = true;
        *count = produced;
        CloseFile();
        return kStreamReadFailed;
      }
      void* view = mmap(nullptr, entry.size, PROT_READ, MAP_PRIVATE, file_fd_, 0);
      if (view == MAP_FAILED) {
        failed_ = true;
        *count = produced;
        CloseFile();
        return kStreamReadFailed;
      }
      view_ = static_cast<const std::uint8_t*>(view);
      view_size_ = entry.size;
    }
    // An empty file is listed with size 0 and adds no bytes.
    const std::size_t n = std::min<std::uint64_t>(size - produced, entry.size - entry_done_);
    if (n > 0) std::memcpy(buffer + produced, view_ + entry_done_, n);
    produced += n;
    entry_done_ += n;
    if (entry_done_ == entry.size) {
      CloseFile();
      ++entry_;
      entry_done_ = 0;
    }
  }
  *count = produced;
  return kStreamOk;
}

// The list as received, checked whole before any file is written.
bool DeviceStream::TakeList() {
  entries_.clear();
  // Starts past the 4 length bytes. Write has already checked that the rest is a whole number of
  // entries, so the reads stay inside received_.
  for (std::size_t at = 4; at < received_.size(); at += kDeviceDataEntrySize) {
    const char* path = reinterpret_cast<const char*>(received_.data() + at + 4);
    if (!IsSafeListPath(path, kDeviceDataPathSize)) return false;
    entries_.push_back({GetLe32(received_.data() + at), std::string(path)});
  }
  received_.clear();
  return true;
}

int DeviceStream::OpenTarget(const std::string& path) {
  const std::vector<std::string> parts = Parts(path);
  const int dir = OpenParentFolder(folder_, parts);
  if (dir < 0) return -1;
  // The first open of a target truncates it, so that a file restored over
  // an old one never keeps the old bytes; a path listed again appends.
  const bool first = std::find(started_.begin(), started_.end(), path) == started_.end();
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (first ? O_TRUNC : O_APPEND);
  const int fd = openat(dir, parts.back().c_str(), flags, 0644);
  close(dir);
  if (fd >= 0 && first) started_.push_back(path);
  return fd;
}

std::int32_t DeviceStream::Write(const std::uint8_t* data, std::size_t size, std::size_t* count) {
  *count = 0;
  if (reading_ || failed_) return kStreamWriteFailed;
  // The stream taken here begins with the list length, without the mark that Read puts in front:
  // taken as a length, the mark (168,430,090) would exceed kDeviceDataListMax and fail.
  std::size_t taken = 0;
  if (write_phase_ == 0) {
    while (taken < size && received_.size() < 4) received_.push_back(data[taken++]);
    if (received_.size() < 4) {
      *count = taken;
      return kStreamOk;
    }
    list_length_ = GetLe32(received_.data());
    if (list_length_ % kDeviceDataEntrySize != 0 || list_length_ > kDeviceDataListMax) {
      failed_ = true;
      return kStreamWriteFailed;
    }
    // Takes no more than the list still lacks; the rest of the chunk belongs to the files. A
    // length of 0 is valid and lists none.
    const std::size_t n = std::min<std::size_t>(size - taken, 4 + list_length_ - received_.size());
    received_.insert(received_.end(), data + taken, data + taken + n);
    taken += n;
    if (received_.size() < 4 + list_length_) {
      *count = taken;
      return kStreamOk;
    }
    if (!TakeList()) {
      failed_ = true;
      return kStreamWriteFailed;
    }
    write_phase_ = 2;
  }
  // Runs even with no bytes left, so that empty files are created and passed without another call.
  while (entry_ < entries_.size()) {
    const Entry& entry = entries_[entry_];
    if (file_fd_ < 0) {
      file_fd_ = OpenTarget(entry.path);
      if (file_fd_ < 0) {
        failed_ = true;
        *count = taken;
        return kStreamWriteFailed;
      }
    }
    const std::size_t n = std::min<std::uint64_t>(size - taken, entry.size - entry_done_);
    if (platform::WriteAll(file_fd_, data + taken, n) != 0) {
      failed_ = true;
      *count = taken;
      CloseFile();
      return kStreamWriteFailed;
    }
    taken += n;
    entry_done_ += n;
    if (entry_done_ < entry.size) break;  // the chunk is used up
    CloseFile();
    ++entry_;
    entry_done_ = 0;
  }
  *count = taken;
  // Bytes beyond the last entry are not taken, which shows as a count below size.
  return kStreamOk;
}

bool DeviceStream::Complete() const {
  // The phase is checked too, because before the list arrives entry_ and entries_.size() are both
  // 0 and would look finished.
  return reading_ || (!failed_ && write_phase_ == 2 && entry_ == entries_.size());
}

}  // namespace devhub

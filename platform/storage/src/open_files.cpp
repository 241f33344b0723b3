// StgCreateDocfile and StgOpenStorage: mode checks, the exclusive open (a
// flock held while the file is open, plus the in-process table), and the
// mapping of errno to the storage system's codes.

#include "open_files.h"

#include "compound_file.h"
#include "guard.h"

#include <platform/storage/storage.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::storage {

namespace detail {

namespace {

std::mutex& OpenFilesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<std::pair<std::uint64_t, std::uint64_t>>& OpenFiles() {
  static std::set<std::pair<std::uint64_t, std::uint64_t>> files;
  return files;
}

}  // namespace

bool RegisterOpenFile(std::uint64_t device, std::uint64_t inode) {
  std::lock_guard lock(OpenFilesMutex());
  return OpenFiles().emplace(device, inode).second;
}

void UnregisterOpenFile(std::uint64_t device, std::uint64_t inode) {
  std::lock_guard lock(OpenFilesMutex());
  OpenFiles().erase({device, inode});
}

}  // namespace detail

namespace {

using detail::CompoundFile;
using detail::FileIo;

HRESULT OpenError(int error, const std::filesystem::path& path) {
  switch (error) {
    case ENOENT: {
      std::error_code ec;
      auto parent = path.parent_path();
      bool folder = parent.empty() || std::filesystem::is_directory(parent, ec);
      return folder ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return STG_E_PATHNOTFOUND;
    case EEXIST:
      return STG_E_FILEALREADYEXISTS;
    case EMFILE:
    case ENFILE:
      return STG_E_INSUFFICIENTMEMORY;
    default:
      return STG_E_ACCESSDENIED;  // EACCES, EPERM, EROFS, EISDIR and the like
  }
}

// An open descriptor that is registered and locked, or nothing.
struct LockedFile {
  FileIo io;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool registered = false;

  LockedFile() = default;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  ~LockedFile() {
    io.Close();
    if (registered) detail::UnregisterOpenFile(device, inode);
  }
  void Release() { registered = false; }
};

HRESULT OpenLocked(const std::filesystem::path& path, int flags, bool exclusive, LockedFile* file) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return OpenError(errno, path);
  file->io = FileIo(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return STG_E_ACCESSDENIED;
  file->device = static_cast<std::uint64_t>(st.st_dev);
  file->inode = static_cast<std::uint64_t>(st.st_ino);
  if (!detail::RegisterOpenFile(file->device, file->inode)) return STG_E_SHAREVIOLATION;
  file->registered = true;
  while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? STG_E_SHAREVIOLATION : STG_E_LOCKVIOLATION;
  }
  return S_OK;
}

HRESULT MakeRoot(std::unique_ptr<CompoundFile> engine, LockedFile* locked, std::uint32_t mode,
                 std::shared_ptr<Storage>* root) {
  engine->SetIdentity(locked->device, locked->inode);
  locked->Release();
  std::shared_ptr<CompoundFile> file(std::move(engine));
  std::shared_ptr<detail::OpenElement> element;
  std::lock_guard lock(file->mutex());
  if (HRESULT hr = file->Attach(0, mode, file->writable(), &element); Failed(hr)) return hr;
  *root = std::make_shared<Storage>(file, element, true);
  return S_OK;
}

bool IsTransactedOrUnsupported(std::uint32_t mode) {
  return (mode & (STGM_TRANSACTED | STGM_SIMPLE | STGM_DELETEONRELEASE | STGM_CONVERT | STGM_PRIORITY)) != 0;
}

}  // namespace

HRESULT StgCreateDocfile(const std::filesystem::path& path, std::uint32_t mode, std::shared_ptr<Storage>* root) {
  if (root == nullptr) return STG_E_INVALIDPOINTER;
  root->reset();
  if (path.empty()) return STG_E_INVALIDNAME;
  std::uint32_t access = mode & 3;
  if (access == STGM_READ || access == 3 || IsTransactedOrUnsupported(mode)) return STG_E_INVALIDFLAG;
  if ((mode & 0x70) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
  return detail::Guarded([&]() -> HRESULT {
    LockedFile locked;
    int flags = O_RDWR | O_CREAT | ((mode & STGM_CREATE) ? 0 : O_EXCL);
    if (HRESULT hr = OpenLocked(path, flags, true, &locked); Failed(hr)) return hr;
    std::unique_ptr<CompoundFile> engine;
    if (HRESULT hr = CompoundFile::CreateNew(std::move(locked.io), &engine); Failed(hr)) return hr;
    return MakeRoot(std::move(engine), &locked, mode, root);
  });
}

HRESULT StgOpenStorage(const std::filesystem::path& path, std::uint32_t mode, std::shared_ptr<Storage>* root) {
  if (root == nullptr) return STG_E_INVALIDPOINTER;
  root->reset();
  if (path.empty()) return STG_E_INVALIDNAME;
  std::uint32_t access = mode & 3;
  std::uint32_t share = mode & 0x70;
  if (access == 3 || IsTransactedOrUnsupported(mode) || (mode & STGM_CREATE)) return STG_E_INVALIDFLAG;
  bool writable = access != STGM_READ;
  if (writable && share != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
  bool exclusive = writable || share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ;
  return detail::Guarded([&]() -> HRESULT {
    LockedFile locked;
    if (HRESULT hr = OpenLocked(path, writable ? O_RDWR : O_RDONLY, exclusive, &locked); Failed(hr)) return hr;
    std::unique_ptr<CompoundFile> engine;
    if (HRESULT hr = CompoundFile::Load(std::move(locked.io), writable, &engine); Failed(hr)) return hr;
    return MakeRoot(std::move(engine), &locked, mode, root);
  });
}

}  // namespace platform::storage

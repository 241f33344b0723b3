// StgCreateDocfile and StgOpenStorage: mode checks, the exclusive open (a
// flock held while the file is open, plus the in-process table), and the
// mapping of errno to the storage system's codes.

#include "open_files.h"

#include "compound_file.h"
#include "guard.h"

#include <platform/storage/storage.h>

#include <platform/storage/file_system.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::storage {

namespace detail {

namespace {

// Never destroyed: a file that an object of static life (the controller's
// data manager) still holds at the exit is closed after the statics made
// by its first open would already be gone.
std::mutex& OpenFilesMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::set<std::pair<std::uint64_t, std::uint64_t>>& OpenFiles() {
  static auto* files = new std::set<std::pair<std::uint64_t, std::uint64_t>>;
  return *files;
}

}  // namespace

// The key is device and inode, so two paths or hard links to one file count as the same file.
// False means it is already open in this process. That refuses even a second reader, which two
// shared flocks alone would let through.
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
using detail::WriteError;

HRESULT OpenError(int error, const std::filesystem::path& path) {
  switch (error) {
    case ENOENT: {
      // The error_code overload keeps the check from throwing; a folder that cannot be examined
      // counts as missing. For "a/b", the result is a missing file if "a" is a folder and a
      // missing path otherwise.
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
    case ENOSPC:
    case EDQUOT:
      return STG_E_MEDIUMFULL;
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
    // Closing comes before unregistering. In the other order, another thread could register the
    // file and then fail on the flock still held here.
    io.Close();
    if (registered) detail::UnregisterOpenFile(device, inode);
  }
  // Gives up only the duty to unregister; the caller must first have passed the identity to the
  // engine.
  void Release() { registered = false; }
};

HRESULT OpenLocked(const std::filesystem::path& path, OpenMode mode, bool exclusive, LockedFile* file) {
  std::unique_ptr<File> opened;
  if (int error = CurrentFileSystem().Open(path, mode, &opened); error != 0) return OpenError(error, path);
  // The reference stays good after the move, because moving the unique_ptr changes the owner and
  // not the address of the File.
  File& handle = *opened;
  file->io = FileIo(std::move(opened));
  FileIdentity identity;
  // Folders, devices and pipes are turned away here, before they reach the table.
  if (handle.Identity(&identity) != 0 || !identity.regular) return STG_E_ACCESSDENIED;
  file->device = identity.device;
  file->inode = identity.inode;
  if (!detail::RegisterOpenFile(file->device, file->inode)) return STG_E_SHAREVIOLATION;
  // Set only after the table has accepted the file. Otherwise the destructor of a refused open
  // would remove the entry that belongs to the earlier one.
  file->registered = true;
  if (int error = handle.Lock(exclusive); error != 0) {
    // EWOULDBLOCK means that someone else holds a conflicting lock; other errors mean that locking
    // itself failed.
    return error == EWOULDBLOCK ? STG_E_SHAREVIOLATION : STG_E_LOCKVIOLATION;
  }
  return S_OK;
}

// The folder of a file made or renamed is synced, so that its entry, not
// only its bytes, survives a power cut.
HRESULT SyncFolderOf(const std::filesystem::path& path) {
  int error = CurrentFileSystem().SyncFolder(path.parent_path());
  return error == 0 ? S_OK : detail::WriteError(error);
}

HRESULT MakeRoot(std::unique_ptr<CompoundFile> engine, LockedFile* locked, std::uint32_t mode,
                 std::shared_ptr<Storage>* root) {
  // The engine learns the identity before `locked` lets go of it, so the table entry is not left
  // without an owner in between.
  engine->SetIdentity(locked->device, locked->inode);
  locked->Release();
  std::shared_ptr<CompoundFile> file(std::move(engine));
  std::shared_ptr<detail::OpenElement> element;
  // Declared after `file`, so it is destroyed first: the mutex lives in the engine and must be
  // unlocked before the last reference to it can go.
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
  // The low two bits hold the access, where 3 is no valid value, and the bits of 0x70 hold the
  // sharing. A new file has to be written, so read access is refused too.
  std::uint32_t access = mode & 3;
  if (access == STGM_READ || access == 3 || IsTransactedOrUnsupported(mode)) return STG_E_INVALIDFLAG;
  if ((mode & 0x70) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
  return detail::Guarded([&]() -> HRESULT {
    LockedFile locked;
    // Without STGM_CREATE an existing file ends the call with STG_E_FILEALREADYEXISTS.
    OpenMode open = (mode & STGM_CREATE) ? OpenMode::kCreate : OpenMode::kCreateNew;
    if (HRESULT hr = OpenLocked(path, open, true, &locked); Failed(hr)) return hr;
    std::unique_ptr<CompoundFile> engine;
    // The registration is still with `locked` until MakeRoot releases it, so a failure here or in
    // the folder sync takes the file out of the table on return.
    if (HRESULT hr = CompoundFile::CreateNew(std::move(locked.io), &engine); Failed(hr)) return hr;
    if (HRESULT hr = SyncFolderOf(path); Failed(hr)) return hr;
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
  // Writers lock exclusively. A reader does so only if it denies reading to others: STGM_READ with
  // STGM_SHARE_DENY_WRITE takes a shared lock, which readers in other processes can hold too.
  bool exclusive = writable || share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ;
  return detail::Guarded([&]() -> HRESULT {
    LockedFile locked;
    OpenMode open = writable ? OpenMode::kReadWrite : OpenMode::kRead;
    if (HRESULT hr = OpenLocked(path, open, exclusive, &locked); Failed(hr)) return hr;
    std::unique_ptr<CompoundFile> engine;
    if (HRESULT hr = CompoundFile::Load(std::move(locked.io), writable, &engine); Failed(hr)) return hr;
    return MakeRoot(std::move(engine), &locked, mode, root);
  });
}

}  // namespace platform::storage

namespace platform::storage {

namespace {

using detail::FileIo;

// Making or renaming the copy: a full or failing disk is a write failure.
HRESULT CopyError(int error, const std::filesystem::path& path) {
  // OpenError would report EIO as denied access; here it becomes a write fault.
  if (error == EIO || error == ENOSPC || error == EDQUOT) return WriteError(error);
  return OpenError(error, path);
}

// A new file beside the target, named after it, that no one else has made.
HRESULT MakeTemporary(const std::filesystem::path& target, std::filesystem::path* path, std::unique_ptr<File>* file) {
  static std::atomic<unsigned> counter{0};
  // For the target "a.doc", process 42 and counter 0, the name is ".a.doc.42.0.tmp". Being in the
  // target's folder, the file can be renamed into place without copying. The atomic counter gives
  // concurrent copies in one process different names.
  const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    *path = target.parent_path() / (stem + std::to_string(counter++) + ".tmp");
    int error = CurrentFileSystem().Open(*path, OpenMode::kCreateNew, file);
    if (error == 0) return S_OK;
    // A taken name, perhaps a leftover of an earlier process with the same number, just leads to
    // the next counter value.
    if (error != EEXIST) return CopyError(error, *path);
  }
  return STG_E_ACCESSDENIED;
}

HRESULT CopyBytes(File& from, File& to) {
  std::vector<unsigned char> buffer(1 << 20);
  for (std::uint64_t offset = 0;;) {
    std::size_t got = 0;
    if (from.ReadAt(offset, buffer.data(), buffer.size(), &got) != 0) return STG_E_READFAULT;
    // Only an empty read ends the copy, so a file of exactly 1 MiB takes a second read to finish.
    if (got == 0) return S_OK;
    if (int error = to.WriteAt(offset, buffer.data(), got); error != 0) return WriteError(error);
    offset += got;
  }
}

}  // namespace

// Copies into a temporary file, syncs it and then renames it, so the target name does not appear
// before its bytes are complete.
HRESULT StgCopyDocfile(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (source.empty() || target.empty()) return STG_E_INVALIDNAME;
  return detail::Guarded([&]() -> HRESULT {
    FileSystem& files = CurrentFileSystem();
    LockedFile from;
    // The shared lock lasts until the return and keeps out writers that open through this engine.
    // A source already open in this process gives STG_E_SHAREVIOLATION.
    if (HRESULT hr = OpenLocked(source, OpenMode::kRead, false, &from); Failed(hr)) return hr;
    std::unique_ptr<File> existing;
    // An early answer that saves the copying. A target made later, or one that cannot be opened
    // for reading, is left for Rename to detect.
    if (files.Open(target, OpenMode::kRead, &existing) == 0) return STG_E_FILEALREADYEXISTS;
    std::filesystem::path temporary;
    std::unique_ptr<File> to;
    if (HRESULT hr = MakeTemporary(target, &temporary, &to); Failed(hr)) return hr;
    HRESULT hr = CopyBytes(*from.io.file(), *to);
    if (Succeeded(hr)) {
      // Synced before the rename, or a power cut could leave the final name on incomplete bytes.
      int error = to->Sync();
      if (error != 0) hr = WriteError(error);
    }
    to.reset();
    if (Succeeded(hr)) {
      int error = files.Rename(temporary, target);
      if (error != 0) hr = CopyError(error, target);
    }
    if (Failed(hr)) {
      // The result is ignored so that the caller gets the error that stopped the copy.
      files.Remove(temporary);
      return hr;
    }
    if (int error = files.SyncFolder(target.parent_path()); error != 0) {
      // The new name may not last; nothing is left that claims to be a copy.
      files.Remove(target);
      files.SyncFolder(target.parent_path());
      return WriteError(error);
    }
    return S_OK;
  });
}

}  // namespace platform::storage

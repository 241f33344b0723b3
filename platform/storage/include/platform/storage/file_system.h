#pragma once
// The engine's access to files: one small interface, the POSIX form by
// default and a simulated disk in tests, which keeps apart what was synced
// and what was only written and can refuse writes.
//
// Every operation returns 0 or an errno value (ENOSPC, EIO, ENOENT, ...);
// the engine turns them into the storage system's codes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform::storage {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool regular = false;  // a plain file, not a folder or device
};

// One open file; the destructor closes it (and drops its lock).
class File {
 public:
  virtual ~File() = default;
  // Reads up to count bytes at offset; *got is less only at the end of the file.
  virtual int ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got) = 0;
  // Writes all count bytes at offset.
  virtual int WriteAt(std::uint64_t offset, const void* data, std::size_t count) = 0;
  virtual int Size(std::uint64_t* size) = 0;
  virtual int Truncate(std::uint64_t size) = 0;
  // Returns once every byte written so far, and the file's size, are on the disk.
  virtual int Sync() = 0;
  virtual int Identity(FileIdentity* identity) = 0;
  // Takes a lock held until the file is closed, without waiting: EWOULDBLOCK
  // when another open holds a lock that conflicts.
  virtual int Lock(bool exclusive) = 0;
};

enum class OpenMode {
  kRead,        // an existing file, read only
  kReadWrite,   // an existing file
  kCreate,      // read-write, made when missing
  kCreateNew,   // read-write, EEXIST when the path exists
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Open(const std::filesystem::path& path, OpenMode mode, std::unique_ptr<File>* file) = 0;
  // Returns once the folder's entries (files made, renamed or removed in it)
  // are on the disk.
  virtual int SyncFolder(const std::filesystem::path& folder) = 0;
  // Renames a file; never replaces one: EEXIST when `to` exists.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual int Remove(const std::filesystem::path& path) = 0;
};

// The POSIX form (pread, pwrite, fdatasync, flock, rename, fsync of the folder).
FileSystem& PosixFileSystem();

// The file system of every later open, create and copy; null restores the
// POSIX one. For tests: the file system must outlive the files opened on it.
void SetFileSystem(FileSystem* fileSystem);
FileSystem& CurrentFileSystem();

}  // namespace platform::storage

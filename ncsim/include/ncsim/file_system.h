#pragma once
// The NC file system of the simulated NC: drive "M01:" is a folder of the
// simulator (its subfolders PRG\USER, PRG\MDI, PRM and LOG exist from the
// start). NC paths are mapped into the folder and never leave it; names keep
// their case. Files open by handle; directories are listed by handle.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ncsim {

struct NcDirEntry {
  std::string name;
  std::uint32_t size = 0;
  std::uint32_t attributes = 0;  // 0x10 a folder
  std::uint32_t time = 0;        // seconds since 1970
};

class NcFileSystem {
 public:
  // Most files and directories open at once, and most entries a folder takes.
  static constexpr std::size_t kMaxOpen = 64;
  static constexpr std::size_t kMaxEntriesPerFolder = 1000;

  NcFileSystem(std::filesystem::path root, std::uint64_t capacity);

  // The folder of an NC path ("M01:\PRG\USER\A.PRG"), or nothing when the
  // path names another drive or leaves the drive.
  std::optional<std::filesystem::path> Resolve(const std::string& nc_path) const;

  // Each returns 0 or a positive value on success, else the NC's file code.
  std::int32_t Open(const std::string& path, std::uint32_t mode, std::uint32_t* handle);
  std::int32_t Create(const std::string& path, std::uint32_t* handle);
  std::int32_t Close(std::uint32_t handle);
  std::int32_t Read(std::uint32_t handle, std::uint8_t* data, std::uint32_t capacity, std::uint32_t* count);
  std::int32_t Write(std::uint32_t handle, const std::uint8_t* data, std::uint32_t length, std::uint32_t* count);
  std::int32_t Seek(std::uint32_t handle, std::int32_t offset, std::uint32_t origin, std::uint32_t* position);
  std::int32_t Remove(const std::string& path);
  std::int32_t Rename(const std::string& from, const std::string& to);
  std::int32_t Stat(const std::string& path, NcDirEntry* entry);
  std::int32_t OpenDirectory(const std::string& path, std::uint32_t* handle);
  // An empty name after the last entry.
  std::int32_t ReadDirectory(std::uint32_t handle, NcDirEntry* entry);
  std::int32_t CloseDirectory(std::uint32_t handle);
  // 1 when the folder of an open file or directory takes another file.
  std::int32_t HasRoom(std::uint32_t handle, std::int32_t* room);
  std::int64_t FreeBytes() const;

  void set_protected(bool on) { protected_ = on; }
  // The NC's calendar: the files the NC writes take its time (closed after
  // a write, or made by Create), not the host's; none keeps the host's.
  void set_calendar(std::function<std::chrono::system_clock::time_point()> now) { calendar_ = std::move(now); }
  // Gives a file of the folder the calendar's time, as if the NC wrote it now.
  void Stamp(const std::filesystem::path& file) const;
  const std::filesystem::path& root() const { return root_; }
  // A file the NC writes afresh whenever it is opened or asked for, as its
  // parameter file shows the parameters as they are at that moment. The text
  // replaces the file whole (written beside it and renamed over it).
  void set_generated(const std::string& nc_path, std::function<std::string()> text);

 private:
  struct OpenFile {
    int fd = -1;
    std::filesystem::path path;
    bool writable = false;
    bool written = false;  // made or written through the handle
  };
  struct OpenDir {
    std::filesystem::path path;
    std::vector<NcDirEntry> entries;
    std::size_t next = 0;
  };
  std::uint32_t NewHandle();
  bool IsProtected(const std::filesystem::path& file) const;
  std::uint64_t UsedBytes() const;
  void RefreshGenerated(const std::filesystem::path& file);

  std::filesystem::path root_;
  std::uint64_t capacity_;
  bool protected_ = false;
  std::function<std::chrono::system_clock::time_point()> calendar_;
  std::map<std::filesystem::path, std::function<std::string()>> generated_;
  std::uint32_t next_handle_ = 1;
  std::map<std::uint32_t, OpenFile> files_;
  std::map<std::uint32_t, OpenDir> dirs_;
};

}  // namespace ncsim

#pragma once
// The device data stream over one device folder, without the device table:
// reading produces the mark, the file list and the files' contents from the
// folder (a backup); writing takes the list and the contents and recreates
// the files in the folder (a restore). The list is kept in the stream, not
// in a list file of a fixed name, so that two open streams never share one.
// Every file is reached from the folder one part at a time without
// following a symbolic link, so nothing outside the folder is read or
// written.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devhub {

inline constexpr std::uint32_t kDeviceDataMark = 0x0A0A0A0Au;
inline constexpr std::size_t kDeviceDataEntrySize = 136;
inline constexpr std::size_t kDeviceDataPathSize = 132;
// 100,000 entries; a longer list is no device folder's.
inline constexpr std::uint32_t kDeviceDataListMax = 13600000;

// Stream results (DEVHUB32 codes).
inline constexpr std::int32_t kStreamOk = 0;
inline constexpr std::int32_t kStreamBadArgument = 16;
inline constexpr std::int32_t kStreamReadFailed = 17;
inline constexpr std::int32_t kStreamWriteFailed = 18;

// A list entry's path is relative, NUL-terminated within its 132 bytes, and
// has no "..", "." or empty part and no backslash.
bool IsSafeListPath(const char* path, std::size_t field_size);

class DeviceStream {
 public:
  // folder ends with "/".
  DeviceStream(std::string folder, bool reading);
  ~DeviceStream();
  DeviceStream(const DeviceStream&) = delete;
  DeviceStream& operator=(const DeviceStream&) = delete;

  // Reading: walks the folder into the list. False when the folder cannot
  // be walked (or holds a path too long for an entry).
  bool MakeList();
  // Writing: the folder is there to restore into (a restore makes no folders).
  bool FolderExists() const;

  std::int32_t Read(std::uint8_t* buffer, std::size_t size, std::size_t* count);
  std::int32_t Write(const std::uint8_t* data, std::size_t size, std::size_t* count);
  // Writing: true once every listed file is whole. Reading: always.
  bool Complete() const;

 private:
  struct Entry {
    std::uint32_t size;
    std::string path;
  };
  bool Walk(int dir_fd, const std::string& relative, std::vector<Entry>* entries) const;
  bool TakeList();
  int OpenTarget(const std::string& path);
  int OpenSource(const std::string& path) const;

  std::string folder_;
  bool reading_;
  bool failed_ = false;
  // Reading.
  int read_state_ = 0;  // 0 head not sent, 1 copying the list, 2 contents
  std::vector<std::uint8_t> list_bytes_;
  std::size_t list_copied_ = 0;
  // Writing.
  int write_phase_ = 0;  // 0 receiving the list, 2 writing contents
  std::vector<std::uint8_t> received_;
  std::uint32_t list_length_ = 0;
  std::vector<std::string> started_;  // targets already truncated once
  // Both: the current entry and the bytes of it done.
  std::vector<Entry> entries_;
  std::size_t entry_ = 0;
  std::uint64_t entry_done_ = 0;
  int file_fd_ = -1;
  const std::uint8_t* view_ = nullptr;
  std::size_t view_size_ = 0;
  void CloseFile();
};

}  // namespace devhub

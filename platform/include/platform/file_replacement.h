#pragma once
// A local file replaced only by a complete copy: the bytes go to a new file
// beside it, which takes its name once all of them are written. Until then
// the file keeps what it held, and a copy that is given up leaves no
// temporary file behind.

#include <cstddef>
#include <string>

namespace platform {

class FileReplacement {
 public:
  explicit FileReplacement(std::string target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // 0 once the new file exists, else the errno of its creation.
  int error() const { return error_; }
  // 0, or the errno of a failed write.
  int Write(const void* data, std::size_t size);
  // Flushes the new file and renames it over the target; 0, or the errno.
  // The new file takes the target's permissions, or those a new file gets.
  int Commit();

 private:
  std::string target_;
  std::string work_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

}  // namespace platform

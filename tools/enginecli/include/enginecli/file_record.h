#pragma once
// A DEVHUB32 file record of the engine tools' device, named after an NC
// name or a PC path and closed with the command that opened it.

#include <cstdint>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_types.h"

namespace enginecli {

class FileRecord {
 public:
  FileRecord(ATS_HANDLE device, const std::string& name) : handle_(dvOpenFile(device, name.c_str(), nullptr, &error_)) {}
  ~FileRecord() {
    if (handle_ != 0) dvCloseFile(handle_);
  }
  FileRecord(const FileRecord&) = delete;
  FileRecord& operator=(const FileRecord&) = delete;
  // 0 when the record could not be opened; error() says why (a DEVHUB32 code).
  ATS_HANDLE get() const { return handle_; }
  std::int32_t error() const { return error_; }

 private:
  std::int32_t error_ = 0;
  ATS_HANDLE handle_;
};

}  // namespace enginecli

#pragma once
// The template a call names in PI1: an absolute PC path (a path of this
// machine, or a Windows path below "\KVOCNC\"), opened for reading as bytes.

#include <cstdio>
#include <optional>
#include <string>

#include "params.h"

namespace tunemp {

// The local path of PI1; nothing when PI1 is not an absolute PC path.
std::optional<std::string> TemplatePath(const Params& params);

class TemplateFile {
 public:
  explicit TemplateFile(const std::string& path) : file_(std::fopen(path.c_str(), "rbe")) {}
  ~TemplateFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  TemplateFile(const TemplateFile&) = delete;
  TemplateFile& operator=(const TemplateFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

}  // namespace tunemp

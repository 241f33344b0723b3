#pragma once
// Where the made lines go: the NC program file of a file handle (kind 8),
// written through the engine NC interface at the file's end, or its PC
// stream (kind 11), which must take every line whole. Any other kind takes
// no line.

#include <memory>
#include <string_view>

#include "atsCommon/ats_types.h"

namespace tunemp {

class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
};

std::unique_ptr<LineSink> SinkOf(ATS_HANDLE file);

}  // namespace tunemp

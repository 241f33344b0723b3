// libFuzzer target for the engine's ROZ file reader: arbitrary bytes as an
// ROZ file, read into its record and graph-information text and, when it
// reads, into its converted data text. The record keeps at most eight
// channels with fields within their 33 bytes, and a graph-information text
// begins with the byte-order mark and an empty line and ends every line in
// CR LF.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "roz_import.h"

namespace {

class NullSink : public tunectl::RozTextSink {
 public:
  bool Write(const char*, std::size_t size) override {
    written += size;
    return true;
  }
  std::size_t written = 0;
};

void CheckRecord(const tunectl::RozRecord& rec) {
  if (rec.channel_count < 0 || rec.channel_count > tunectl::kRozMostChannels) std::abort();
  for (const char* field : {rec.feed, rec.radius, rec.angle})
    if (strnlen(field, tunectl::kRozFieldSize) == tunectl::kRozFieldSize) std::abort();
  for (const tunectl::RozChannel& ch : rec.channels)
    if (strnlen(ch.axis, tunectl::kRozFieldSize) == tunectl::kRozFieldSize) std::abort();
}

void CheckText(const std::string& text) {
  if (text.rfind("\xEF\xBB\xBF\r\n", 0) != 0) std::abort();
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    if (text[at - 1] != '\r') std::abort();
  if (text.back() != '\n') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("roz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const tunectl::RozGraphInfo info = tunectl::ReadRozGraphInfo(path);
  CheckRecord(info.record);
  if (info.code == 0) {
    CheckText(info.text);
    NullSink sink;
    const std::int32_t rc = tunectl::WriteRozDataText(&path, &info.record, nullptr, nullptr, &sink);
    if (rc != 0 && rc != 65) std::abort();
  } else if (info.code != 65 && info.code != 66) {
    std::abort();
  }
  close(fd);
  return 0;
}

// One or two ROZ files converted for a device into the temporary folder.

#include "roz_convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_settings.h"
#include "platform/file_replacement.h"
#include "roz_import.h"

namespace tunectl {
namespace {

// Turns one or two ROZ files into files of the temporary folder and records them on the device.
// ConvertRozFiles holds one lock for its whole run: it writes each file's graph information,
// checks that two files form a pair, and then streams the data text through FileTextSink. The
// calls that set the device's entries come last, after the text is committed, so a failed
// conversion returns before reaching them, though graph-information files may already be written
// by then.
constexpr std::int32_t kCodeNoPair = 66;
constexpr std::size_t kTextBufferSize = 1024;

// The readers, the graph-information writer and the data-text writer are
// single instances: conversions run one at a time.
std::mutex g_conversion;

// A converted data text written through a 1,024-byte buffer into a
// replacement of its file.
class FileTextSink : public RozTextSink {
 public:
  explicit FileTextSink(const std::string& path) : file_(path) {}
  bool ok() const { return file_.error() == 0; }
  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      // A full buffer is flushed only when more data arrives: 1,500 bytes into an empty buffer
      // copy 1,024, flush them and leave 476 waiting.
      if (used_ == kTextBufferSize && !Flush()) return false;
      const std::size_t n = std::min(size, kTextBufferSize - used_);
      std::memcpy(buffer_ + used_, data, n);
      used_ += n;
      data += n;
      size -= n;
    }
    return true;
  }
  // The buffered tail goes out first. Without this call the last bytes, up to 1,024 of them, would
  // never reach the file.
  bool Commit() { return Flush() && file_.Commit() == 0; }

 private:
  bool Flush() {
    if (used_ > 0 && file_.Write(buffer_, used_) != 0) return false;
    used_ = 0;
    return true;
  }
  platform::FileReplacement file_;
  char buffer_[kTextBufferSize];
  std::size_t used_ = 0;
};

bool WriteWhole(const std::string& path, const std::string& text) {
  platform::FileReplacement file(path);
  return file.error() == 0 && file.Write(text.data(), text.size()) == 0 && file.Commit() == 0;
}

}  // namespace

bool RozFileTime(const std::string& path, std::uint32_t* key1, std::uint32_t* key2) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  constexpr std::uint64_t kEpochSeconds = 11644473600ULL;  // 1601 to 1970
  // Seconds become 100-ns ticks and the nanoseconds are cut to whole ticks. A time of 0 (1970)
  // gives 116444736000000000, so key1 is 0xD53E8000 and key2 0x019DB1DE.
  const std::uint64_t ticks = (static_cast<std::uint64_t>(st.st_mtim.tv_sec) + kEpochSeconds) * 10000000ULL +
                              static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100;
  *key1 = static_cast<std::uint32_t>(ticks);
  *key2 = static_cast<std::uint32_t>(ticks >> 32);
  return true;
}

std::string RozTempPath(const std::string& name) {
  char path[4096];
  if (atscGetTempFilePath(name.c_str(), path, sizeof path) != 0) return {};
  return path;
}

std::string RozGraphInfoPath(ATS_HANDLE device, int wave_type) {
  char name[32];
  std::snprintf(name, sizeof name, "ats_%08x_%d.ini", device, wave_type);
  return RozTempPath(name);
}

bool CopyRozFile(const std::string& source, const std::string& target) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  platform::FileReplacement copy(target);
  bool ok = copy.error() == 0;
  char buffer[kTextBufferSize];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Only a result of 0, the end of the file, keeps ok true. A read error clears it, and the
    // commit below is then skipped.
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = copy.Write(buffer, static_cast<std::size_t>(n)) == 0;
  }
  ::close(fd);
  return ok && copy.Commit() == 0;
}

std::int32_t ConvertRozFiles(ATS_HANDLE device, const std::string* first, const std::string* second,
                             int types[2]) {
  const std::lock_guard lock(g_conversion);
  types[0] = types[1] = -1;
  const std::string* paths[2] = {first, second};
  RozGraphInfo infos[2];
  std::uint32_t keys[2][2] = {};
  for (int i = 0; i < 2; ++i) {
    if (!paths[i]) continue;
    // The time is taken before the file is read, so a change while it is
    // read makes the entry stale rather than look current.
    RozFileTime(*paths[i], &keys[i][0], &keys[i][1]);
    infos[i] = ReadRozGraphInfo(*paths[i]);
    types[i] = infos[i].record.wave_type;
    if (infos[i].code != 0) return infos[i].code;
    const std::string target = RozGraphInfoPath(device, types[i]);
    if (target.empty() || !WriteWhole(target, infos[i].text)) return ATS_ERR_FAILED;
  }
  // Both wave types must be known, so the check waits for the loop. Two time files are refused as
  // well, because the partner of 0 is -1 and no file read with code 0 has that type.
  if (first && second && types[1] != RozPartner(types[0])) return kCodeNoPair;

  const int type = first ? types[0] : types[1];
  char name[32] = {};
  if (dvGetAtsSmpFileName(device, RozDataKind(type), name) != 0) return ATS_ERR_FAILED;
  const std::string text_path = RozTempPath(name);
  if (text_path.empty()) return ATS_ERR_FAILED;
  FileTextSink sink(text_path);
  if (!sink.ok()) return ATS_ERR_FAILED;
  const std::int32_t rc = WriteRozDataText(first, first ? &infos[0].record : nullptr, second,
                                           second ? &infos[1].record : nullptr, &sink);
  if (rc != 0) return rc;
  if (!sink.Commit()) return ATS_ERR_FAILED;

  for (int i = 0; i < 2; ++i) {
    if (!paths[i]) continue;
    dvSetAtsFilePath(device, types[i], paths[i]->c_str(), keys[i][0], keys[i][1]);
  }
  // A lone file ends any earlier pairing: converting only a type 1 file empties the entry of type
  // 2 and clears its load flag. Time data has no partner, so nothing is cleared for it.
  if (!(first && second) && RozPartner(type) >= 0) {
    dvSetAtsFilePath(device, RozPartner(type), "", 0, 0);
    dvSetAtsLoadFlg(device, RozPartner(type), 0);
  }
  return ATS_OK;
}

}  // namespace tunectl

// The whole result text of a function file.
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "UTF8ConfigCopy.h"
#include "coreif/CoreEngine.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/write_all.h"

namespace {

constexpr std::int32_t kChunk = 262144;

// The copy of the sampled data that log level 2 keeps beside the log:
// created exclusively and never through a link, so a name that is taken
// or planted leaves the read without a copy instead of writing elsewhere.
class DataCopy {
 public:
  explicit DataCopy(const QString& path) {
    fd_ = ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) coreif::WriteLogLine("ReadFile: no copy %s", path.toUtf8().constData());
  }
  ~DataCopy() {
    if (fd_ >= 0) ::close(fd_);
  }
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;
  void Write(const char* data, std::size_t size) {
    if (fd_ >= 0 && platform::WriteAll(fd_, data, size) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_ = -1;
};

// The text being read: grows by a factor of four, so a long result costs
// a bounded number of copies (the pages of the spare room are never
// touched and cost no memory).
class GrowingText {
 public:
  // Whether `more` bytes and the closing zero fit after the text so far.
  bool Fits(std::size_t more) const { return length_ + more + 1 <= capacity_; }
  // Room for `more` bytes and the closing zero after the text so far.
  bool Reserve(std::size_t more) {
    const std::size_t need = length_ + more + 1;
    if (need <= capacity_) return true;
    std::size_t capacity = capacity_ == 0 ? need : capacity_;
    while (capacity < need) capacity *= 4;
    std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
    if (!grown) return false;
    if (length_ > 0) std::memcpy(grown.get(), bytes_.get(), length_);
    bytes_ = std::move(grown);
    capacity_ = capacity;
    return true;
  }
  char* End() { return bytes_.get() + length_; }
  void Grow(std::size_t count) { length_ += count; }
  std::size_t length() const { return length_; }
  char* Release() {
    if (length_ == 0) return nullptr;
    bytes_[length_] = '\0';
    return bytes_.release();
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t length_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace

std::uint32_t CKYR2ViewCoreIF::ReadFile(ATS_HANDLE file, char*& text, int& length) {
  text = nullptr;
  length = 0;
  if (m_pTempBuffer == nullptr || file == 0) return kCoreNoDevice;

  // [LOG] ENABLE is the log level and [LOG] LogOutput the log file.
  const QString enabled = GetIniValue(QStringLiteral("LOG"), QStringLiteral("ENABLE")).trimmed();
  const int level = enabled == QStringLiteral("1") ? 1 : enabled == QStringLiteral("2") ? 2 : 0;
  QString logPath = GetIniValue(QStringLiteral("LOG"), QStringLiteral("LogOutput"));
  if (!logPath.startsWith(u'/')) logPath.clear();
  if (logPath.isEmpty()) logPath = datamng::GetDataPath() + QStringLiteral("/log/zovora.log");
  std::unique_ptr<DataCopy> copy;
  if (level == 2) {
    QString stamp = MakeTimeStampText();
    stamp.replace(u':', u'-');
    const QString folder = logPath.left(logPath.lastIndexOf(u'/') + 1);
    copy = std::make_unique<DataCopy>(folder + QStringLiteral("SamplingData_") + stamp + QStringLiteral(".txt"));
  }

  // A chunk that does not fit the room left is read aside first, so that
  // the last read, which brings nothing, never grows the text.
  GrowingText read;
  std::unique_ptr<char[]> aside;
  std::int32_t count = 0;
  for (;;) {
    if (read.length() > static_cast<std::size_t>(std::numeric_limits<int>::max() - kChunk - 1)) {
      coreif::WriteLogLine("atpnReadFile: length:%zu, no room for more", read.length());
      return kCoreReadFailed;
    }
    const bool fits = read.Fits(kChunk);
    if (!fits && !aside) aside.reset(new (std::nothrow) char[kChunk]);
    if (!fits && !aside) {
      coreif::WriteLogLine("atpnReadFile: length:%zu, no room for more", read.length());
      return kCoreReadFailed;
    }
    char* into = fits ? read.End() : aside.get();
    count = 0;
    const std::int32_t ok = coreif::Engine().atpnReadFile(file, into, kChunk, &count);
    if (ok == 0 || count < 0 || count > kChunk) {
      coreif::WriteLogLine("atpnReadFile: length:%zu, Error:%d", read.length(), ok == 0 ? 0 : count);
      return kCoreReadFailed;
    }
    if (count == 0) break;
    if (!fits) {
      if (!read.Reserve(static_cast<std::size_t>(count))) {
        coreif::WriteLogLine("atpnReadFile: length:%zu, no room for more", read.length());
        return kCoreReadFailed;
      }
      std::memcpy(read.End(), into, static_cast<std::size_t>(count));
    }
    if (copy) copy->Write(read.End(), static_cast<std::size_t>(count));
    read.Grow(static_cast<std::size_t>(count));
  }
  coreif::WriteLogLine("atpnReadFile: length:%zu", read.length());
  length = static_cast<int>(read.length());
  text = read.Release();
  return 0;
}

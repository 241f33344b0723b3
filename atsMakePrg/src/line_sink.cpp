/*
 * Chooses by the kind of the file handle how made lines are written and hides the choice behind
 * LineSink, whose Write is true only when the whole line was taken.
 */
#include "line_sink.h"

#include <cstdio>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"

namespace tunemp {
namespace {

class NcProgramSink final : public LineSink {
 public:
  explicit NcProgramSink(ATS_HANDLE file) : file_(file), nc_(dvGetNCFileHandle(file)) {}
  bool Write(std::string_view bytes) override {
    std::int32_t written = 0;
    const std::int32_t size = static_cast<std::int32_t>(bytes.size());
    // A result of 0 is not enough: a write that took only part of the line also counts as failed.
    return atsifWriteFile(file_, nc_, bytes.data(), size, &written) == 0 && written == size;
  }

 private:
  ATS_HANDLE file_;
  std::int32_t nc_;
};

class PcStreamSink final : public LineSink {
 public:
  explicit PcStreamSink(std::FILE* stream) : stream_(stream) {}
  bool Write(std::string_view bytes) override {
    return stream_ != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
  }

 private:
  std::FILE* stream_;
};

class NoSink final : public LineSink {
 public:
  bool Write(std::string_view) override { return false; }
};

}  // namespace

std::unique_ptr<LineSink> SinkOf(ATS_HANDLE file) {
  std::int32_t error = 0;
  switch (dvGetPluginType(file, &error)) {
    case kDvKindNcProgram: return std::make_unique<NcProgramSink>(file);
    case kDvKindPcFile: return std::make_unique<PcStreamSink>(dvGetPCFileHandle(file));
    // Any other kind still gets an object, so the caller can use the sink without a null check and
    // learns of the problem from the first Write.
    default: return std::make_unique<NoSink>();
  }
}

}  // namespace tunemp

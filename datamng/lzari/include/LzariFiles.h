#pragma once
// LZARI streams on file descriptors: a source reading one (standard input,
// a file) and a sink writing one, in the blocks the coder asks for.

#include <cstddef>
#include <cstdint>

#include "Lzari.h"

namespace datamng {

class LzariFileSource final : public LzariSource {
 public:
  explicit LzariFileSource(int fd) : fd_(fd) {}
  ~LzariFileSource() override;
  LzariFileSource(const LzariFileSource&) = delete;
  LzariFileSource& operator=(const LzariFileSource&) = delete;

  ptrdiff_t Read(uint8_t* data, size_t size) override;

  // The number of bytes left to read, as CompressStream needs it first: a
  // regular file's from its size; anything else (a pipe, a terminal) is
  // copied into an unnamed temporary file (in $TMPDIR, else /tmp) that is
  // read from then on. 0 done, else an errno value.
  int MeasureOrSpool(uint64_t* length);

  // The errno value of the last failure.
  int Error() const { return error_; }

 private:
  int fd_;
  int spool_ = -1;
  int error_ = 0;
};

class LzariFileSink final : public LzariSink {
 public:
  explicit LzariFileSink(int fd) : fd_(fd) {}

  bool Write(const uint8_t* data, size_t size) override;

  // The errno value of the last failure.
  int Error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace datamng

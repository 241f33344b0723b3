// libFuzzer target for the NC sampling file's value reader: any file, text
// or binary, read in refills of any size, gives values until its end or the
// malformed-file answer 35, never reads outside the reader's buffer, and
// ends within a number of calls bounded by the file's size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "smp_value_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the mode, the channel count and the refill size.
  const bool binary = (data[0] & 1) != 0;
  const int channels = ((data[0] >> 1) & 7) + 1;
  const std::size_t chunk = static_cast<std::size_t>(data[1]) * 40 + 1;
  data += 2;
  size -= 2;
  auto state = std::make_unique<atsif::HandleData>();
  std::memset(state.get(), 0, sizeof(atsif::HandleData));
  state->nSmpChannels = channels;
  for (int i = 0; i < 8; ++i) state->anSmpChannelCode[i] = i % 3 == 0 ? 74 : i % 3 == 1 ? 75 : 1;
  std::size_t at = 0;
  const atsif::SmpRefill refill = [&](std::uint8_t* buffer, std::int32_t room, std::int32_t* count) {
    const std::size_t n = std::min({size - at, chunk, static_cast<std::size_t>(room)});
    std::memcpy(buffer, data + at, n);
    at += n;
    *count = static_cast<std::int32_t>(n);
    return 0;
  };
  for (std::size_t calls = 0; calls <= size + 1; ++calls) {
    std::int32_t eof = 0, eol = 0;
    std::int64_t value = 0;
    const std::int32_t rc = atsif::ReadSmpValue(*state, binary, refill, &eof, &eol, &value);
    if (rc != 0) {
      if (rc != 35) std::abort();
      return 0;
    }
    if (eof) return 0;
    if (state->nSmpPos < 0 || state->nSmpPos > state->nSmpFill) std::abort();
  }
  std::abort();  // more values than bytes
}

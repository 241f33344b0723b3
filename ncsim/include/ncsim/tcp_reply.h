#pragma once
// Reply frames of the simulated NC's TCP front.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "xnctcp/frames.h"

namespace ncsim {

// A reply frame of `total` bytes (at least the header) with the command
// echoed and a status at 4.
inline std::vector<std::uint8_t> ReplyOf(std::size_t total, std::uint16_t command, std::int32_t status) {
  std::vector<std::uint8_t> r(std::max<std::size_t>(total, xnctcp::kHeaderBytes), 0);
  xnctcp::PutU16(r.data(), static_cast<std::uint16_t>(r.size() - 2));
  xnctcp::PutU16(r.data() + 2, command);
  xnctcp::PutI32(r.data() + xnctcp::kStatusOffset, status);
  return r;
}

}  // namespace ncsim

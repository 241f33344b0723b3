#pragma once
// The names of the sampling channel codes, in the original order.

#include <cstdint>
#include <span>

namespace tunecmn {

struct SmpChannelName {
  std::int16_t code;
  const char* name;
};

std::span<const SmpChannelName> SmpChannelNames();

}  // namespace tunecmn

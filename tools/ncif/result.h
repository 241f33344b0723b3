#pragma once
// How every ncif command reports a failed engine export: "atsif result N"
// on standard output, where scripts read the code, and exit 1.

#include <cstdint>
#include <cstdio>

#include "cli/command_line.h"

namespace ncif {

inline int Result(std::int32_t rc) {
  std::printf("atsif result %d\n", rc);
  return cli::kExitFailure;
}

}  // namespace ncif

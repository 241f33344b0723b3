// libFuzzer target for the hand-over reader of the main program: any byte
// stream, fed in pieces of any size, gives frames whose accepted paths are
// well-formed UTF-16 of at most 51,200 units without NUL, or the failed
// state, and never reads past what it was given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "HandOverMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  handover::Reader reader;
  std::size_t taken = 0;
  for (std::size_t at = 1; at < size; at += piece) {
    const std::size_t n = size - at < piece ? size - at : piece;
    for (const handover::Frame& frame : reader.Feed(data + at, n)) {
      taken += handover::kHeaderBytes + (frame.accepted ? frame.path.size() * 2 : 0);
      if (frame.accepted && (frame.path.size() > handover::kMaxUnits || !handover::IsValidPathText(frame.path))) {
        std::abort();
      }
    }
    if (reader.Failed() && reader.Pending() != 0) std::abort();
  }
  if (!reader.Failed() && taken + reader.Pending() > size) std::abort();
  return 0;
}

// libFuzzer target for the reading of an NC program as a standard curve: the
// text is handed over with its length only (no terminator). Checks what the
// parse promises: no more points than lines, every point read from a line,
// and the line functions never step beyond the text.

#include "graph/StandardData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 1 << 20) return 0;
  const auto length = static_cast<std::uint32_t>(size);
  // An exact-size copy, so that a read past the end is seen by the sanitiser.
  std::unique_ptr<char[]> text(new char[size ? size : 1]);
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(bytes[i]);
  _stStandardData data;
  Check(standarddata::ParseStandardData(text.get(), length, data) == 1);
  Check(data.nCount >= 0 && data.nCount <= data.nCapacity);
  Check(static_cast<std::size_t>(data.nCapacity) <= size + 1);
  Check(data.buffer.size() == static_cast<std::size_t>(data.nCapacity) * 3);
  for (std::uint32_t position = 0; position < length;) {
    const std::uint32_t end = standarddata::GetLineEndIndex(text.get(), position, length);
    Check(end >= position && end <= length);
    std::uint32_t moved = position;
    standarddata::NextValidPos(text.get(), moved, length);
    Check(moved >= position && moved <= length);
    double value = 0;
    standarddata::GetValue(text.get(), position, end, value, 'X');
    position = end + 1;
  }
  return 0;
}

// libFuzzer target for the string table parser: any input must be accepted
// or refused with a message, never crash, and an accepted table must hold
// only numbers 1-65535 with non-empty texts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lang/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto table = lang::StringTable::Parse(text, "fuzz.txt", &error);
  if (!table) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const auto& [number, value] : table->entries()) {
    if (number == 0 || number > lang::kMaxStringNumber || value.empty()) std::abort();
  }
  return 0;
}

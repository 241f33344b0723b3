// Sub-error lists: "ER%d=%d" items joined by "&" that name the refused
// input keys of a command.
#include <cstring>
#include <string>

#include "atsCommon/atsc_param.h"
#include "platform/numbers.h"

extern "C" int atscCreateSubErrorStr(std::int32_t n, std::int32_t code, char* text) {
  if (n < 1 || n > 256) return 4;
  if (text == nullptr || code == 0) return 0;
  std::size_t length = strnlen(text, kAtscErrorTextSize);
  std::string item = platform::FormatC(length == 0 ? "ER%d=%d" : "&ER%d=%d", n, code);
  // Engine error texts are 256 bytes; a list that would outgrow them stays as it is.
  if (length + item.size() + 1 > kAtscErrorTextSize) return 6;
  std::memcpy(text + length, item.c_str(), item.size() + 1);
  return 0;
}

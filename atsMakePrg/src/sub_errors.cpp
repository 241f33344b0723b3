/*
 * Appends each sub-error to the caller's text, and remembers that one occurred even when it could
 * not be written.
 */
#include "sub_errors.h"

#include <cstring>
#include <string>

#include "atsMakePrg/atmp.h"
#include "platform/numbers.h"

namespace tunemp {

SubErrors::SubErrors(char* text) : text_(text) {
  if (text_ != nullptr) text_[0] = '\0';
}

void SubErrors::Add(std::int32_t n, std::int32_t code) {
  any_ = true;
  if (text_ == nullptr) return;
  const std::size_t length = strnlen(text_, kAtmpErrorTextSize);
  const std::string item = platform::FormatC(length == 0 ? "ER%d=\"%d\"" : "&ER%d=\"%d\"", n, code);
  // The 1 is for the terminating zero, so the 256-byte buffer holds at most 255 characters.
  if (length + item.size() + 1 > kAtmpErrorTextSize) return;
  std::memcpy(text_ + length, item.c_str(), item.size() + 1);
}

}  // namespace tunemp

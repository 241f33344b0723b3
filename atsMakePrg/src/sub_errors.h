#pragma once
// The maker's sub-error text: ER n="code" items joined by "&" in the
// caller's 256-byte error buffer; an item that would not fit is dropped.

#include <cstdint>

namespace tunemp {

class SubErrors {
 public:
  // Empties the caller's text (none: nothing is written).
  explicit SubErrors(char* text);
  void Add(std::int32_t n, std::int32_t code);
  bool any() const { return any_; }

 private:
  char* text_;
  bool any_ = false;
};

}  // namespace tunemp

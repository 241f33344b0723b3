#include "value_check.h"

#include <array>
#include <string>

#include "atsMakePrg/atmp.h"
#include "pi_table.h"

namespace tunemp {
namespace {

bool HoldsControl(const std::string& value) {
  for (const char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

// Every value is refused when it holds a control character, since a line
// end in a value would add blocks of its own to the program; PI1-PI21 take
// their default when empty and must have their type and range.
bool CheckValues(const Params& params, SubErrors& errors) {
  bool ok = true;
  std::array<bool, kPiRows + 1> present{}, refused{};
  for (const int n : params.Keys()) {
    if (n == 0) continue;
    if (n <= static_cast<int>(kPiRows)) present[static_cast<std::size_t>(n)] = true;
    const std::optional<std::string> value = params.Given(n);
    if (value && HoldsControl(*value)) {
      errors.Add(n, kAtmpDetailRefused);
      if (n <= static_cast<int>(kPiRows)) refused[static_cast<std::size_t>(n)] = true;
      ok = false;
    }
  }
  for (int n = 1; n <= static_cast<int>(kPiRows); ++n) {
    if (refused[static_cast<std::size_t>(n)]) continue;
    const std::optional<std::string> given = params.Given(n);
    const std::optional<std::string> value = params.Value(n);
    const bool readable = !present[static_cast<std::size_t>(n)] || given.has_value();
    if (!readable || (value && !PiValueAccepted(n, *value))) {
      errors.Add(n, kAtmpDetailRange);
      ok = false;
    }
  }
  return ok;
}

}  // namespace tunemp

/*
 * Checks one value against its table row: text passes unread, while a number must parse and lie
 * within the inclusive bounds.
 */
#include "pi_table.h"

#include "numbers.h"

namespace tunemp {

bool PiValueAccepted(int n, std::string_view value) {
  // Row n - 1 is indexed unchecked, so the caller keeps n within 1 to 21.
  const PiRow& row = kPiTable[static_cast<std::size_t>(n - 1)];
  switch (row.type) {
    case PiType::kText: return true;
    case PiType::kInteger: {
      const auto v = DigitsValue(value);
      return v && *v >= row.minimum && *v <= row.maximum;
    }
    case PiType::kDecimal: {
      const auto v = DecimalValue(value);
      return v && *v >= row.minimum && *v <= row.maximum;
    }
  }
  return false;
}

}  // namespace tunemp

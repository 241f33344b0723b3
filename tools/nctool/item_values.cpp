/*
 * Maps a --type name to its type number and converts a scalar between text and the bytes of the
 * libraries' buffers. One table supplies the lookups with names and sizes and the parser with its
 * integer limits. FormatScalar does not use that table but switches on the type number itself, so
 * a new scalar type needs a case there besides its row.
 */
#include "item_values.h"

#include <cmath>
#include <cstring>

#include "cli/command_line.h"
#include "platform/numbers.h"

namespace nctool {
namespace {

struct TypeRow {
  const char* name;
  std::int32_t type;
  std::size_t size;
  long long min, max;
};

// Size 0 marks text, which has no fixed length. The zero limits of double and text are no ranges:
// ParseValue returns before it would use them.
constexpr TypeRow kTypes[] = {
    {"int8", 1, 1, INT8_MIN, INT8_MAX},
    {"int16", 2, 2, INT16_MIN, INT16_MAX},
    {"int32", 3, 4, INT32_MIN, INT32_MAX},
    {"double", 5, 8, 0, 0},
    {"text", 16, 0, 0, 0},
};

const TypeRow* RowOf(std::int32_t type) {
  for (const TypeRow& row : kTypes) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<std::int32_t> TypeOf(const std::string& name) {
  for (const TypeRow& row : kTypes) {
    if (name == row.name) return row.type;
  }
  return std::nullopt;
}

std::size_t ScalarSize(std::int32_t type) {
  const TypeRow* row = RowOf(type);
  return row ? row->size : 0;
}

std::optional<TypedValue> ParseValue(std::int32_t type, const std::string& text, std::string* why) {
  const TypeRow* row = RowOf(type);
  TypedValue value;
  // A type number without a row is handled like text: the string is kept as given and why stays
  // untouched.
  if (!row || row->size == 0) {
    value.text = text;
    return value;
  }
  if (type == 5) {
    const auto d = cli::ParseNumber(text);
    if (!d || !std::isfinite(*d)) {
      *why = "\"" + text + "\" is not a finite number, as a double needs";
      return std::nullopt;
    }
    std::memcpy(value.bytes, &*d, 8);
    return value;
  }
  const auto v = cli::ParseInteger(text, row->min, row->max);
  if (!v) {
    *why = platform::FormatC("\"%s\" is not a whole number from %lld to %lld, as %s needs", text.c_str(), row->min,
                             row->max, row->name);
    return std::nullopt;
  }
  // Little-endian: the low bytes are the value in the narrow types.
  const auto i = static_cast<std::int32_t>(*v);
  // Four bytes are copied whatever the integer type: -2 as int16 gives FE FF FF FF, of which the
  // first two bytes are the value.
  std::memcpy(value.bytes, &i, 4);
  return value;
}

std::string FormatScalar(std::int32_t type, const std::uint8_t* bytes) {
  switch (type) {
    case 1: return std::to_string(static_cast<std::int8_t>(bytes[0]));
    case 2: {
      std::int16_t v;
      std::memcpy(&v, bytes, 2);
      return std::to_string(v);
    }
    case 3: {
      std::int32_t v;
      std::memcpy(&v, bytes, 4);
      return std::to_string(v);
    }
    // Every number without a case lands here and has eight bytes read, so callers must pass a
    // scalar type. Seventeen significant digits let the text be parsed back to the same double.
    default: {
      double v;
      std::memcpy(&v, bytes, 8);
      return platform::FormatC("%.17g", v);
    }
  }
}

}  // namespace nctool

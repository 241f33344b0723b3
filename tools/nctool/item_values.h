#pragma once
// The typed values of nctool's read and write, on both roads (NCLINK32 and
// xnctcp number the types alike): the --type names, the range of each type,
// and the text of a value read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nctool {

// The type of --type ("int8", "int16", "int32", "double", "text"): 1, 2, 3,
// 5 or 16, as the NC libraries number them.
std::optional<std::int32_t> TypeOf(const std::string& name);
inline constexpr const char* kTypeNames = "int8, int16, int32, double or text";

// Bytes of one value of a scalar type in the libraries' buffers; 0 for text.
std::size_t ScalarSize(std::int32_t type);

// The value of a write in its type: the scalar's little-endian bytes, or
// the text. A number outside the type's range (or a double that is not
// finite) is refused with a sentence naming the range, never cut to fit.
struct TypedValue {
  std::uint8_t bytes[8] = {};
  std::string text;
};
std::optional<TypedValue> ParseValue(std::int32_t type, const std::string& text, std::string* why);

// One value read, as nctool prints it ("%.17g" for doubles).
std::string FormatScalar(std::int32_t type, const std::uint8_t* bytes);

}  // namespace nctool

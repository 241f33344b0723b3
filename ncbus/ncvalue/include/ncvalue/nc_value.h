#pragma once
// NC data value types: the byte image of each type as it travels in frames
// and data areas, the caller's records, the conversion of a delivered image
// into the type a caller asked for, and the image of a caller's value for a
// write. No state; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ncvalue {

// NcDataType codes.
inline constexpr std::int32_t kInt8 = 1;
inline constexpr std::int32_t kInt16 = 2;
inline constexpr std::int32_t kInt32 = 3;
inline constexpr std::int32_t kEightBytes = 4;
inline constexpr std::int32_t kDouble = 5;
inline constexpr std::int32_t kText = 16;
inline constexpr std::int32_t kDecimalText = 17;
inline constexpr std::int32_t kHexText = 18;
inline constexpr std::int32_t kBinaryText = 19;
inline constexpr std::int32_t kFormatted = 20;
inline constexpr std::int32_t kNoValue = 256;
inline constexpr std::int32_t kNoValue2 = 257;
inline constexpr std::int32_t kNumberedText = 258;

// Results.
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kDestinationTooSmall = static_cast<std::int32_t>(0x80000096u);
inline constexpr std::int32_t kTypeNotHandled = static_cast<std::int32_t>(0x80000097u);
inline constexpr std::int32_t kNotConvertible = static_cast<std::int32_t>(0x80000099u);
inline constexpr std::int32_t kBadCharacter = static_cast<std::int32_t>(0x8000009Au);

// Flags of a formatted number (type 20).
inline constexpr std::uint8_t kFillZeros = 0x01;  // decimals padded with "0", else blanks
inline constexpr std::uint8_t kPlusSign = 0x02;   // "+" before a non-negative number

// Caller's records when reading into a text type (16-19).
struct TextValue {
  std::int32_t capacity;  // bytes of `text`, end mark included
  char* text;
};

// Caller's record of a formatted number (type 20).
struct FormattedValue {
  std::int16_t width;     // digits of the integer part
  std::int16_t decimals;  // digits after the point
  std::uint8_t flags;
  std::int32_t capacity;
  char* text;
};

// Caller's record of a numbered text (type 258).
struct NumberedTextValue {
  std::int32_t number;
  std::int32_t capacity;
  char* text;
};

// Image of a formatted number: i16 width, i16 decimals, u8 flags, 3 bytes,
// i32, then the NUL-terminated text from byte 12.
inline constexpr std::size_t kFormattedTextOffset = 12;

// Converts the image of a value of `source_type` into the caller's record of
// `requested_type` (0 or the same type: copy). Returns kOk or a result code;
// an image shorter than its type needs is refused with kDestinationTooSmall.
std::int32_t ConvertValue(std::int32_t source_type, std::span<const std::uint8_t> source,
                          std::int32_t requested_type, void* destination);

// Writes the image of the caller's value of `type` for a write frame into
// `image` and returns its size; 0 for the types without a value, for types
// it does not know and when the image does not fit `capacity`.
std::size_t EncodeValue(std::int32_t type, const void* value, std::uint8_t* image, std::size_t capacity);

}  // namespace ncvalue

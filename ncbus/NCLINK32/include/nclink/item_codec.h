#pragma once
// NC data items between the caller's form (scalars in place; texts and byte
// strings as a length and a pointer, after one or two leading words) and the
// packed form of a request's memory block (the same words, the pointer
// replaced by the bytes). Wide-text types are converted to and from
// multibyte text. Packed answers come from the NC: every length in them is
// checked against the block and the caller's buffer before a byte is copied.

#include <cstddef>
#include <cstdint>

namespace nclink {

// Caller items.
struct BytesItem {            // types 16-19, 21-24 (wide), 259
  std::int32_t length;        // bytes of the buffer (texts: end mark included)
  void* data;
};
struct FormattedItem {        // types 20, 25 (wide)
  std::uint16_t width;
  std::uint16_t decimals;
  std::uint32_t flags;
  std::int32_t length;
  void* text;
};
struct CountedRecordsItem {   // type 257: count records of 16 bytes
  std::int32_t count;
  void* records;
};
struct NumberedItem {         // types 258, 266 (wide)
  std::uint32_t number;
  std::int32_t length;
  void* text;
};
struct PairItem {             // types 261, 267 (wide)
  std::uint32_t a;
  std::uint32_t b;
  std::int32_t length;
  void* data;
};

// Unpack results.
inline constexpr int kUnpackOk = 0;
inline constexpr int kUnpackConversionFailed = 1;
inline constexpr int kUnpackUnsupported = 2;
inline constexpr int kUnpackDoesNotFit = 3;
inline constexpr int kUnpackDamaged = 4;  // the answer's own lengths do not fit its block

// The type a request names for a caller type (wide forms travel as multibyte).
std::int32_t WireType(std::int32_t type);
bool IsScalarType(std::int32_t type);
std::size_t ScalarSize(std::int32_t type);
// Bytes of one caller item (items of an array lie this far apart).
std::size_t CallerItemSize(std::int32_t type);

// Packed size of one caller item (0 for types without a packed form).
std::size_t PackedSize(std::int32_t type, const void* item);
// The full packed item; false when a text conversion fails or it does not fit.
bool Pack(std::int32_t type, const void* item, std::uint8_t* out, std::size_t size);
// The read form: the leading words and the length only (scalars: nothing).
void PackReadForm(std::int32_t type, const void* item, std::uint8_t* out, std::size_t size);
// An answer into the caller item.
int Unpack(std::int32_t type, const std::uint8_t* packed, std::size_t size, void* item);

// Arrays of n caller items (n >= 2), laid out as the caller holds them:
// header {wire type, count}, then the packed items back to back.
std::size_t ArraySize(std::int32_t type, const void* items, std::size_t n);
bool PackArray(std::int32_t type, const void* items, std::size_t n, bool read_form, std::uint8_t* out,
               std::size_t size);
int UnpackArray(std::int32_t type, const std::uint8_t* packed, std::size_t size, void* items, std::size_t n);

}  // namespace nclink

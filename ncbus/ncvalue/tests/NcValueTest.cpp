/*
 * Checks the conversion and encoding of NC values against hand-built images. The small image
 * builders feed a table of cases, and Convert runs each case with a destination of the requested
 * type and renders the outcome as text, so that one loop can compare every type pair in the table.
 * Numbered texts need a record that Convert does not provide and have a test of their own, as does
 * EncodeValue.
 */
#include "ncvalue/nc_value.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ncvalue;
using Bytes = std::vector<std::uint8_t>;

Bytes ImageOfDouble(double d) {
  Bytes b(8);
  std::memcpy(b.data(), &d, 8);
  return b;
}
Bytes ImageOfInt(std::int32_t v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}
// Builds the length prefix and the characters without an end mark: "ZK5" becomes 3, 0, 0, 0 and
// three letters, 7 bytes in all.
Bytes ImageOfText(const std::string& s) {
  Bytes b = ImageOfInt(static_cast<std::int32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
Bytes ImageOfFormatted(std::int16_t w, std::int16_t d, std::uint8_t flags, const std::string& s) {
  // Starts from the 12-byte head filled with zeros, so the bytes that are not set below stay 0 and
  // the text begins at byte 12, where the converter looks for it.
  Bytes b(12, 0);
  std::memcpy(b.data(), &w, 2);
  std::memcpy(b.data() + 2, &d, 2);
  b[4] = flags;
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
  return b;
}

// One destination of any requested type, and what it holds as text.
struct Destination {
  std::int32_t type;
  // The order of the fields matters, as the table fills them by position: {kFormatted, 3, 2, 3}
  // means width 3, 2 decimals and both flags, fill zeros and plus sign.
  std::int16_t width = 0, decimals = 0;
  std::uint8_t flags = 0;
  // Must not exceed the 64 bytes of the buffer in Convert, because the converter trusts this
  // number. Cases about missing room set it lower.
  std::int32_t capacity = 32;
};

struct ConvertCase {
  const char* what;
  std::int32_t source_type;
  Bytes source;
  Destination dest;
  std::int32_t result;
  std::string expected;  // the destination as text ("" when result is an error)
};

// Calls ConvertValue for one case and returns the destination as text, with the result code going
// out through the pointer. The record handed over depends on the requested type alone, so a case
// can pair any source with any target listed in the switch.
std::string Convert(const ConvertCase& c, std::int32_t* result) {
  char buffer[64] = {};
  std::int64_t scalar = 0;
  double real = 0;
  TextValue text{c.dest.capacity, buffer};
  FormattedValue formatted{c.dest.width, c.dest.decimals, c.dest.flags, c.dest.capacity, buffer};
  void* destination = nullptr;
  switch (c.dest.type) {
    // One zeroed 64-bit variable serves the three integer types; the second switch reads it back
    // at the width that was asked for.
    case kInt8: case kInt16: case kInt32: destination = &scalar; break;
    case kDouble: destination = &real; break;
    case kFormatted: destination = &formatted; break;
    default: destination = &text; break;
  }
  *result = ConvertValue(c.source_type, c.source, c.dest.type, destination);
  // A refused conversion is reported as an empty text, which is why the error rows of the table
  // expect "".
  if (*result != kOk) return "";
  switch (c.dest.type) {
    case kInt8: return std::to_string(static_cast<std::int8_t>(scalar));
    case kInt16: return std::to_string(static_cast<std::int16_t>(scalar));
    case kInt32: return std::to_string(static_cast<std::int32_t>(scalar));
    case kDouble: return std::to_string(real);
    default: return buffer;
  }
}

// Rows often come in pairs on either side of a limit. Width 3 with 2 decimals makes 7 characters,
// so a capacity of 7 fails for want of the end mark; ten decimal digits are allowed, but
// 2147483648 is one more than a 32-bit integer holds. Other rows fix the arithmetic: "fF1a" is
// 65280 + 26 = 65306, and 0x1ff cut to its low byte is -1.
const ConvertCase kConvertCases[] = {
    {"double to int32 truncates", kDouble, ImageOfDouble(12.5), {kInt32}, kOk, "12"},
    {"negative double to int32 truncates", kDouble, ImageOfDouble(-12.5), {kInt32}, kOk, "-12"},
    {"double at the int32 bounds", kDouble, ImageOfDouble(-2147483648.9), {kInt32}, kOk, "-2147483648"},
    {"double of 1e300 to int32 does not convert", kDouble, ImageOfDouble(1e300), {kInt32}, kNotConvertible, ""},
    {"double past int32 does not convert", kDouble, ImageOfDouble(2147483648.0), {kInt32}, kNotConvertible, ""},
    {"NaN to int32 does not convert", kDouble, ImageOfDouble(std::numeric_limits<double>::quiet_NaN()), {kInt32}, kNotConvertible, ""},
    {"double past int16 does not convert", kDouble, ImageOfDouble(32768.0), {kInt16}, kNotConvertible, ""},
    {"double past int8 does not convert", kDouble, ImageOfDouble(-129.0), {kInt8}, kNotConvertible, ""},
    {"double of 1e300 to decimal text does not convert", kDouble, ImageOfDouble(1e300), {kDecimalText}, kNotConvertible,
     ""},
    {"double to text is refused", kDouble, ImageOfDouble(12.5), {kText}, kNotConvertible, ""},
    {"double to formatted", kDouble, ImageOfDouble(12.5), {kFormatted, 3, 2, kFillZeros}, kOk, "  12.50"},
    {"double to formatted, blanks", kDouble, ImageOfDouble(12.5), {kFormatted, 3, 2, 0}, kOk, "  12.5 "},
    {"integer to formatted with sign", kInt32, ImageOfInt(7), {kFormatted, 3, 2, 3}, kOk, "  +7.00"},
    {"integer too wide for the width", kInt32, ImageOfInt(12345), {kFormatted, 3, 2, 0}, kDestinationTooSmall, ""},
    {"formatted needs room for its end mark", kInt32, ImageOfInt(7), {kFormatted, 3, 2, 0, 7}, kDestinationTooSmall, ""},
    {"int32 to int8 keeps the low byte", kInt32, ImageOfInt(0x1ff), {kInt8}, kOk, "-1"},
    {"int32 to double", kInt32, ImageOfInt(-3), {kDouble}, kOk, "-3.000000"},
    {"int32 to decimal text", kInt32, ImageOfInt(-42), {kDecimalText}, kOk, "-42"},
    {"int32 to hex text", kInt32, ImageOfInt(-2), {kHexText}, kOk, "FFFFFFFE"},
    {"binary text of 5", kInt32, ImageOfInt(5), {kBinaryText, 0, 0, 0, 8}, kOk, "101"},
    {"binary text of -2 fills with ones", kInt32, ImageOfInt(-2), {kBinaryText, 0, 0, 0, 8}, kOk, "1111110"},
    {"binary text of 0", kInt32, ImageOfInt(0), {kBinaryText, 0, 0, 0, 8}, kOk, "0"},
    {"binary text that does not fit", kInt32, ImageOfInt(255), {kBinaryText, 0, 0, 0, 8}, kDestinationTooSmall, ""},
    {"int32 to text is refused", kInt32, ImageOfInt(5), {kText}, kNotConvertible, ""},
    {"decimal text of 11 digits", kDecimalText, ImageOfText("12345678901"), {kInt32}, kDestinationTooSmall, ""},
    {"signed decimal text of 11 characters", kDecimalText, ImageOfText("-1234567890"), {kInt32}, kOk, "-1234567890"},
    {"decimal text overflowing the sign bit", kDecimalText, ImageOfText("2147483648"), {kInt32}, kDestinationTooSmall, ""},
    {"decimal text skips other characters", kDecimalText, ImageOfText("1 2x3"), {kInt32}, kOk, "123"},
    {"decimal text ends at a control character", kDecimalText, ImageOfText("12\n34"), {kInt32}, kOk, "12"},
    {"decimal text with a high byte", kDecimalText, ImageOfText("1\xe9"), {kInt32}, kBadCharacter, ""},
    {"decimal text as text is unchanged", kDecimalText, ImageOfText("0042"), {kText}, kOk, "0042"},
    {"hex text either case", kHexText, ImageOfText("fF1a"), {kInt32}, kOk, "65306"},
    {"hex text of five digits", kHexText, ImageOfText("12345"), {kInt32}, kDestinationTooSmall, ""},
    {"binary text", kBinaryText, ImageOfText("1011"), {kInt16}, kOk, "11"},
    {"formatted to double", kFormatted, ImageOfFormatted(3, 1, 0, "  -12.5"), {kDouble}, kOk, "-12.500000"},
    {"formatted to int32", kFormatted, ImageOfFormatted(3, 1, 0, "  -12.5"), {kInt32}, kOk, "-12"},
    {"formatted to text takes the width", kFormatted, ImageOfFormatted(3, 1, 0, "  12.5"), {kText}, kOk, "  1"},
    {"formatted to a narrower formatted", kFormatted, ImageOfFormatted(4, 1, 0, "   12.5"), {kFormatted, 3, 2, 1}, kDestinationTooSmall, ""},
    {"formatted to formatted", kFormatted, ImageOfFormatted(3, 1, 0, "  12.5"), {kFormatted, 4, 2, 1}, kOk, "   12.50"},
    {"text to text", kText, ImageOfText("ZK5"), {kText, 0, 0, 0, 4}, kOk, "ZK5"},
    {"text to text needs room for the end mark", kText, ImageOfText("ZK5"), {kText, 0, 0, 0, 3}, kDestinationTooSmall, ""},
    {"text to int32 is refused", kText, ImageOfText("12"), {kInt32}, kNotConvertible, ""},
    {"text length beyond its image", kText, Bytes{200, 0, 0, 0, 'a'}, {kText}, kDestinationTooSmall, ""},
    {"unknown source type", 99, ImageOfInt(1), {kInt32}, kTypeNotHandled, ""},
};

TEST(NcValueConvert, Table) {
  for (const auto& c : kConvertCases) {
    // A failed expectation does not end the loop, so a run shows all the rows that differ, each
    // named by its description.
    std::int32_t result = 0;
    const std::string got = Convert(c, &result);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(NcValueConvert, NumberedTextCopiesNumberAndText) {
  // The image is the number 7, a capacity of 8 and then "ABC" with its end mark, 12 bytes in all.
  Bytes image = ImageOfInt(7);
  const Bytes capacity = ImageOfInt(8);
  image.insert(image.end(), capacity.begin(), capacity.end());
  for (char c : std::string("ABC")) image.push_back(static_cast<std::uint8_t>(c));
  image.push_back(0);
  char buffer[8] = {};
  // Four bytes would hold "ABC" and its end mark, yet the call is refused because the image
  // declares a capacity of 8.
  NumberedTextValue small{7, 4, buffer};
  EXPECT_EQ(ConvertValue(kNumberedText, image, kNumberedText, &small), kDestinationTooSmall);
  // Starts with number 0, so the 7 expected below can only have come from the image.
  NumberedTextValue out{0, 8, buffer};
  ASSERT_EQ(ConvertValue(kNumberedText, image, kNumberedText, &out), kOk);
  EXPECT_EQ(out.number, 7);
  EXPECT_STREQ(buffer, "ABC");
}

TEST(NcValueEncode, ImagesOfEachKind) {
  std::uint8_t image[64];
  const std::int16_t s = -2;
  EXPECT_EQ(EncodeValue(kInt16, &s, image, sizeof image), 2u);
  // -2 is 0xfffe in 16 bits, and the low byte comes first in the image.
  EXPECT_EQ(image[0], 0xfe);
  char text[] = "ABC";
  // The capacity of 4 counts the end mark, which therefore travels too: 4 bytes of length and 4 of
  // text give the 8 expected below, and a buffer of 7 is refused.
  TextValue t{4, text};
  ASSERT_EQ(EncodeValue(kText, &t, image, sizeof image), 8u);
  EXPECT_EQ(image[0], 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image + 4)), "ABC");
  EXPECT_EQ(EncodeValue(kText, &t, image, 7), 0u);  // does not fit
  const Bytes formatted = ImageOfFormatted(3, 2, 1, "  12.50");
  // The bytes of a ready image serve as the caller's value, since for this type EncodeValue
  // expects the head and text in one block. The size is 12 + 7 + 1 = 20.
  EXPECT_EQ(EncodeValue(kFormatted, formatted.data(), image, sizeof image), formatted.size());
  // Types without a value and unknown types both give 0, the same answer as an image that does not
  // fit.
  EXPECT_EQ(EncodeValue(kNoValue, &s, image, sizeof image), 0u);
  EXPECT_EQ(EncodeValue(99, &s, image, sizeof image), 0u);
}

}  // namespace

/*
 * Decodes the byte image of an NC value into the record a caller asked for, and builds the image
 * of a caller's value for a write. ConvertValue hands a request for the same type to CopySameType.
 * Otherwise it decodes the source into one intermediate form (integer, double, plain text or
 * decimal digits), and the requested type then picks WriteInteger, WriteText or WriteFormatted to
 * store it. Image lengths are checked before the bytes are read and capacities before the caller's
 * memory is written, so a refused conversion leaves the destination as it was. EncodeValue goes
 * the other way and reports failure as a size of 0.
 */
#include "ncvalue/nc_value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/numbers.h"

namespace ncvalue {
namespace {

// Assembles the value byte by byte, lowest byte first, so the result depends neither on the host's
// byte order nor on the alignment of p. The caller must have checked that four bytes are there.
std::int32_t ReadI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
std::int16_t ReadI16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}
void WriteI32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// A size of 0 means "not a fixed-size type"; CopySameType and EncodeValue rely on that to fall
// through to their text and record branches.
std::size_t ScalarSize(std::int32_t type) {
  switch (type) {
    case kInt8: return 1;
    case kInt16: return 2;
    case kInt32: return 4;
    case kEightBytes:
    case kDouble: return 8;
    default: return 0;
  }
}

bool IsTextType(std::int32_t type) { return type >= kText && type <= kBinaryText; }
bool IsIntegerType(std::int32_t type) { return type >= kInt8 && type <= kInt32; }

// The characters of a length-prefixed text image, bounded by the image.
std::optional<std::string> TextOfImage(std::span<const std::uint8_t> image) {
  if (image.size() < 4) return std::nullopt;
  const std::int32_t n = ReadI32(image.data());
  // The length comes from the image itself, so it is held against the bytes that follow the 4-byte
  // prefix. A prefix of 200 in front of a single character yields nothing instead of a read past
  // the end.
  if (n < 0 || static_cast<std::size_t>(n) > image.size() - 4) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(image.data() + 4), static_cast<std::size_t>(n));
}

struct Formatted {
  std::int16_t width = 0;
  std::int16_t decimals = 0;
  std::uint8_t flags = 0;
  std::string text;
};

std::optional<Formatted> FormattedOfImage(std::span<const std::uint8_t> image) {
  if (image.size() < kFormattedTextOffset) return std::nullopt;
  Formatted f;
  f.width = ReadI16(image.data());
  f.decimals = ReadI16(image.data() + 2);
  f.flags = image[4];
  const char* text = reinterpret_cast<const char*>(image.data() + kFormattedTextOffset);
  const std::size_t room = image.size() - kFormattedTextOffset;
  // The text ends at its NUL or at the end of the image, whichever comes first, so an image
  // without an end mark is still read within its bounds.
  f.text.assign(text, strnlen(text, room));
  return f;
}

// A number as digits: sign, integer digits, fraction digits.
struct DecimalDigits {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

// Reads a number text such as " -12.50" or "+7." (blanks allowed around it).
std::optional<DecimalDigits> DigitsOfText(const std::string& text) {
  DecimalDigits d;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // A sign is optional and blanks may follow it, so "- 5" reads as -5.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  while (i < text.size() && text[i] == ' ') ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') d.integer.push_back(text[i++]);
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') d.fraction.push_back(text[i++]);
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Anything left over makes the whole text no number: "12x" and "1 2" are both refused here.
  if (i != text.size()) return std::nullopt;
  // One side of the point is enough: ".5" and "7." pass, while a lone sign, a lone point or a
  // blank text does not.
  if (d.integer.empty() && d.fraction.empty()) return std::nullopt;
  // Leading zeros do not count against the width.
  const std::size_t nz = d.integer.find_first_not_of('0');
  // An integer part that is empty or all zeros becomes a single "0", so "007" gives "7" and ".5"
  // gives "0" with fraction "5". The integer part is therefore not empty in any result.
  d.integer = nz == std::string::npos ? "0" : d.integer.substr(nz);
  return d;
}

DecimalDigits DigitsOfInteger(std::int64_t value) {
  DecimalDigits d;
  d.negative = value < 0;
  // Negating in unsigned arithmetic keeps the most negative 64-bit value defined, which a signed
  // negation would overflow. For -42 this gives 42, with the sign held in d.negative.
  const std::uint64_t magnitude = d.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  d.integer = std::to_string(magnitude);
  return d;
}

// "%lf" with the trailing zeros after the point removed.
std::string DoubleText(double value) {
  // "%lf" rounds to six decimals, so 12.5 becomes "12.500000" and then "12.5", and 7 ends as "7"
  // once its bare point is dropped too. Infinity and NaN give words without a point; DigitsOfText
  // refuses these later.
  std::string text = platform::FormatC("%lf", value);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

// Lays a number out as a formatted value: sign and integer part right-aligned
// in width + 1 characters, the point, then the decimals.
std::int32_t WriteFormatted(const DecimalDigits& d, FormattedValue& out) {
  if (out.text == nullptr || out.width < 0 || out.decimals < 0) return kDestinationTooSmall;
  const std::size_t width = static_cast<std::size_t>(out.width);
  const std::size_t decimals = static_cast<std::size_t>(out.decimals);
  // The extra character is the place of the sign and is there even for an unsigned number. Width 3
  // with 2 decimals takes 3 + 1 + 1 + 2 = 7 characters; without decimals the point is left out as
  // well.
  const std::size_t length = width + 1 + (decimals != 0 ? 1 + decimals : 0);
  // The length does not count the end mark, so a capacity equal to it is still too small: 7
  // characters need a capacity of 8.
  if (out.capacity < 0 || length >= static_cast<std::size_t>(out.capacity)) return kDestinationTooSmall;
  // Besides refusing numbers that are too wide, this keeps the padding count below from wrapping:
  // at most width digits plus one sign fit in width + 1 characters.
  if (d.integer.size() > width) return kDestinationTooSmall;
  std::string head;
  if (d.negative) head = "-";
  else if (out.flags & kPlusSign) head = "+";
  head += d.integer;
  std::string text(width + 1 - head.size(), ' ');
  text += head;
  if (decimals != 0) {
    text += '.';
    const char pad = (out.flags & kFillZeros) ? '0' : ' ';
    // Fraction digits beyond the requested decimals are cut off, not rounded: "12.567" with 2
    // decimals gives "12.56". Missing ones are filled, so 12.5 becomes "12.50" with kFillZeros and
    // "12.5 " without it.
    for (std::size_t i = 0; i < decimals; ++i) text += i < d.fraction.size() ? d.fraction[i] : pad;
  }
  std::memcpy(out.text, text.data(), text.size());
  out.text[text.size()] = '\0';
  return kOk;
}

std::int32_t WriteText(const std::string& text, TextValue& out) {
  if (out.text == nullptr || out.capacity < 0 || text.size() + 1 > static_cast<std::size_t>(out.capacity))
    return kDestinationTooSmall;
  std::memcpy(out.text, text.data(), text.size());
  out.text[text.size()] = '\0';
  return kOk;
}

// Parses a text of digits as decimal (17), hexadecimal (18) or binary (19).
// A control character ends the text, other characters that are no digit are
// skipped, and a byte of code 128 or above is refused.
std::variant<std::int64_t, std::int32_t> ParseIntegerText(std::int32_t type, const std::string& text) {
  // The two alternatives of the result tell success from failure: the 64-bit one carries the
  // value, the 32-bit one a result code. An empty text counts as 0.
  const std::size_t n = text.size();
  const bool signed_text = n > 0 && (text[0] == '-' || text[0] == '+');
  // The limit applies to the characters as they came, including those skipped later. Decimal text
  // may have 10, or 11 with a leading sign, hexadecimal 4 and binary 16, which also keeps the
  // 64-bit sum from overflowing.
  const std::size_t limit = type == kDecimalText ? (signed_text ? 11 : 10) : type == kHexText ? 4 : 16;
  if (n > limit) return kDestinationTooSmall;
  std::uint64_t value = 0;
  bool negative = false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 128) return kBadCharacter;
    if (c < 0x20 || c == 0x7f) break;
    if (type == kDecimalText) {
      // Only the first character can be a sign; a later "-" or "+" is skipped like other
      // characters that are no digit.
      if (i == 0 && (c == '-' || c == '+')) {
        negative = c == '-';
        continue;
      }
      if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    } else if (type == kHexText) {
      if (c >= '0' && c <= '9') value = value * 16 + (c - '0');
      else if (c >= 'a' && c <= 'f') value = value * 16 + (c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value = value * 16 + (c - 'A' + 10);
    } else if (c == '0' || c == '1') {
      value = value << 1 | (c - '0');
    }
  }
  if (type == kDecimalText) {
    // Ten digits can overflow into the sign bit of the 32-bit value.
    if (value > 0x7fffffffu + (negative ? 1u : 0u)) return kDestinationTooSmall;
    return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  }
  return static_cast<std::int64_t>(value);
}

// Gives the binary digits of a value. The capacity matters only for negative numbers, which are
// widened to fill it; for zero and positive values fits stays true and WriteText checks the room.
std::string BinaryText(std::int32_t value, std::int32_t capacity, bool* fits) {
  *fits = true;
  // The loop below yields no digits for zero, hence the case of its own.
  if (value == 0) return "0";
  auto u = static_cast<std::uint32_t>(value);
  std::string digits;
  if (value > 0) {
    while (u != 0) {
      digits.insert(digits.begin(), static_cast<char>('0' + (u & 1)));
      u >>= 1;
    }
    return digits;
  }
  // Two's complement, extended with "1" digits to capacity - 1 digits.
  int bits = 32;
  while (bits > 1 && ((u >> (bits - 2)) & 1) == 1) --bits;  // shortest form keeping the sign bit
  // For -2 the loop above stops at two bits, giving "10". With a capacity of 8 that is extended by
  // five ones to "1111110", seven digits plus the end mark.
  for (int b = bits - 1; b >= 0; --b) digits.push_back(static_cast<char>('0' + ((u >> b) & 1)));
  if (capacity < 1 || digits.size() > static_cast<std::size_t>(capacity - 1)) {
    *fits = false;
    return digits;
  }
  return std::string(static_cast<std::size_t>(capacity - 1) - digits.size(), '1') + digits;
}

std::int32_t WriteInteger(std::int32_t type, std::int64_t value, void* destination) {
  // Keeps the low 32 bits, and the narrower types below keep their low bits again: 0x1ff stored as
  // an 8-bit integer becomes -1. Doubles have passed the range check of TruncateDouble before they
  // get here.
  const auto v32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
  switch (type) {
    case kInt8: *static_cast<std::int8_t*>(destination) = static_cast<std::int8_t>(v32); return kOk;
    case kInt16: *static_cast<std::int16_t*>(destination) = static_cast<std::int16_t>(v32); return kOk;
    case kInt32: *static_cast<std::int32_t*>(destination) = v32; return kOk;
    case kDecimalText: return WriteText(platform::FormatC("%d", v32), *static_cast<TextValue*>(destination));
    case kHexText:
      // The cast to unsigned prints the two's complement pattern, so -2 becomes "FFFFFFFE".
      return WriteText(platform::FormatC("%X", static_cast<unsigned>(v32)), *static_cast<TextValue*>(destination));
    case kBinaryText: {
      auto& out = *static_cast<TextValue*>(destination);
      bool fits = true;
      const std::string digits = BinaryText(v32, out.capacity, &fits);
      return fits ? WriteText(digits, out) : kDestinationTooSmall;
    }
    default: return kNotConvertible;
  }
}

// The range of values an integer type (or the 32-bit integer behind a
// decimal, hexadecimal or binary text) holds.
std::pair<double, double> RangeOf(std::int32_t type) {
  switch (type) {
    case kInt8: return {-128.0, 127.0};
    case kInt16: return {-32768.0, 32767.0};
    default: return {-2147483648.0, 2147483647.0};
  }
}

// The double truncated towards zero, or nothing when it is NaN or its
// integer part lies outside the requested type: an NC value that does not
// fit is a conversion error, never a wrapped or saturated number.
std::optional<std::int64_t> TruncateDouble(double value, std::int32_t type) {
  if (std::isnan(value)) return std::nullopt;
  // The range is tested after truncation, so -2147483648.9 still converts to -2147483648 while
  // 2147483648.0 is refused. Infinities fail the same comparison, which keeps the cast below
  // defined.
  const double whole = std::trunc(value);
  const auto [low, high] = RangeOf(type);
  if (whole < low || whole > high) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

// The double a formatted text stands for: the integer part plus the
// fraction digits times 0.1 per digit, subtracted when the text is negative.
double DoubleOfDigits(const DecimalDigits& d) {
  double value = 0;
  for (char c : d.integer) value = value * 10 + (c - '0');
  double fraction = 0;
  for (char c : d.fraction) fraction = fraction * 10 + (c - '0');
  // Scales the fraction digits down one place at a time: "50" becomes 50, then 5, then 0.5.
  for (std::size_t i = 0; i < d.fraction.size(); ++i) fraction *= 0.1;
  value += fraction;
  return d.negative ? -value : value;
}

std::int64_t IntegerOfDigits(const DecimalDigits& d) {
  std::int64_t value = 0;
  for (char c : d.integer) {
    value = value * 10 + (c - '0');
    // Stops a long run of digits before the 64-bit sum can overflow: the value is at most 2^40
    // before each step, so one more digit stays far below the limit.
    if (value > (std::int64_t{1} << 40)) break;
  }
  return d.negative ? -value : value;
}

// Copies a value without changing its type, though not always byte for byte: texts gain an end
// mark, and formatted numbers are laid out anew for the caller's width, decimals and flags.
std::int32_t CopySameType(std::int32_t type, std::span<const std::uint8_t> source, void* destination) {
  if (const std::size_t size = ScalarSize(type); size != 0) {
    if (source.size() < size) return kDestinationTooSmall;
    std::memcpy(destination, source.data(), size);
    return kOk;
  }
  if (IsTextType(type)) {
    const auto text = TextOfImage(source);
    if (!text) return kDestinationTooSmall;
    auto& out = *static_cast<TextValue*>(destination);
    if (out.capacity <= static_cast<std::int32_t>(text->size())) return kDestinationTooSmall;
    return WriteText(*text, out);
  }
  if (type == kFormatted) {
    const auto src = FormattedOfImage(source);
    if (!src) return kDestinationTooSmall;
    auto& out = *static_cast<FormattedValue*>(destination);
    // The width declared in the image decides, not the digits in use: a source of width 4 holding
    // "12.5" is refused by a record of width 3.
    if (out.width < src->width) return kDestinationTooSmall;
    DecimalDigits digits;
    // A formatted text that does not parse as a number, such as a blank one, is written as 0
    // instead of being refused. ConvertValue does the same for its other targets that use the
    // digits.
    if (const auto parsed = DigitsOfText(src->text)) digits = *parsed;
    else digits.integer = "0";
    return WriteFormatted(digits, out);
  }
  if (type == kNumberedText) {
    if (source.size() < 8) return kDestinationTooSmall;
    auto& out = *static_cast<NumberedTextValue*>(destination);
    // The image holds the number, its own text capacity and, from byte 8, the text. The caller's
    // capacity must reach the one in the image even when the actual text is shorter.
    const std::int32_t capacity = ReadI32(source.data() + 4);
    if (out.capacity < capacity || out.text == nullptr || out.capacity <= 0) return kDestinationTooSmall;
    out.number = ReadI32(source.data());
    const char* text = reinterpret_cast<const char*>(source.data() + 8);
    // Bounded by both the bytes present in the image and the caller's room less the end mark, so
    // neither side is overrun when the NUL is absent.
    const std::size_t length = strnlen(text, std::min<std::size_t>(source.size() - 8, out.capacity - 1));
    std::memcpy(out.text, text, length);
    out.text[length] = '\0';
    return kOk;
  }
  if (type == kNoValue || type == kNoValue2) return kOk;
  return kTypeNotHandled;
}

}  // namespace

std::int32_t ConvertValue(std::int32_t source_type, std::span<const std::uint8_t> source,
                          std::int32_t requested_type, void* destination) {
  // The two types without a value are let through with a null destination because no branch writes
  // anything for them.
  if (destination == nullptr && requested_type != kNoValue && requested_type != kNoValue2)
    return kDestinationTooSmall;
  if (requested_type == 0 || requested_type == source_type) return CopySameType(source_type, source, destination);

  // The intermediate value: an integer, a double or a text.
  std::optional<std::int64_t> integer;
  // One kind of intermediate is filled per source type, and the target branches below test which
  // one is present; a pair with no matching intermediate ends in kNotConvertible.
  std::optional<double> real;
  std::optional<std::string> text;             // plain text (types 16-19 towards a text)
  std::optional<DecimalDigits> formatted;      // the number of a formatted text
  std::optional<Formatted> formatted_source;
  if (IsIntegerType(source_type)) {
    const std::size_t size = ScalarSize(source_type);
    if (source.size() < size) return kDestinationTooSmall;
    if (source_type == kInt8) integer = static_cast<std::int8_t>(source[0]);
    else if (source_type == kInt16) integer = ReadI16(source.data());
    else integer = ReadI32(source.data());
  } else if (source_type == kDouble) {
    if (source.size() < 8) return kDestinationTooSmall;
    double d;
    std::memcpy(&d, source.data(), 8);
    real = d;
  } else if (source_type == kText) {
    text = TextOfImage(source);
    if (!text) return kDestinationTooSmall;
  } else if (source_type >= kDecimalText && source_type <= kBinaryText) {
    auto characters = TextOfImage(source);
    if (!characters) return kDestinationTooSmall;
    // Towards plain text the characters pass unchanged, so "0042" keeps its zeros. For other
    // targets they are parsed to an integer first, and a parse failure returns its own result
    // code.
    if (requested_type == kText) {
      text = std::move(characters);
    } else {
      const auto parsed = ParseIntegerText(source_type, *characters);
      if (std::holds_alternative<std::int32_t>(parsed)) return std::get<std::int32_t>(parsed);
      integer = std::get<std::int64_t>(parsed);
    }
  } else if (source_type == kFormatted) {
    formatted_source = FormattedOfImage(source);
    if (!formatted_source) return kDestinationTooSmall;
    formatted = DigitsOfText(formatted_source->text);
    if (!formatted) formatted = DecimalDigits{false, "0", ""};
  } else {
    // Eight-byte values, numbered texts and the types without a value end here, as they can only
    // be copied to their own type.
    return kTypeNotHandled;
  }

  if (IsIntegerType(requested_type) || (requested_type >= kDecimalText && requested_type <= kBinaryText)) {
    std::int64_t value;
    if (integer) value = *integer;
    else if (real) {
      const auto truncated = TruncateDouble(*real, requested_type);
      if (!truncated) return kNotConvertible;
      value = *truncated;
    }
    else if (formatted) value = IntegerOfDigits(DecimalDigits{formatted->negative, formatted->integer, ""});
    else return kNotConvertible;
    // A plain text is not parsed for these targets: "12" of type kText asked for as an integer has
    // already been refused.
    return WriteInteger(requested_type, value, destination);
  }
  if (requested_type == kDouble) {
    double value;
    if (integer) value = static_cast<double>(*integer);
    else if (formatted) value = DoubleOfDigits(*formatted);
    else return kNotConvertible;
    *static_cast<double*>(destination) = value;
    return kOk;
  }
  if (requested_type == kText) {
    auto& out = *static_cast<TextValue*>(destination);
    if (text) return WriteText(*text, out);
    if (formatted_source) {
      const std::size_t w = formatted_source->width < 0 ? 0 : static_cast<std::size_t>(formatted_source->width);
      // Takes the first width characters of the laid-out text as they stand, leading blanks
      // included: "  12.5" with width 3 gives "  1".
      return WriteText(formatted_source->text.substr(0, w), out);
    }
    return kNotConvertible;
  }
  if (requested_type == kFormatted) {
    auto& out = *static_cast<FormattedValue*>(destination);
    std::optional<DecimalDigits> digits;
    if (integer) digits = DigitsOfInteger(*integer);
    else if (real) digits = DigitsOfText(DoubleText(*real));
    else if (text) digits = DigitsOfText(*text);
    // Unlike an unreadable formatted source, which counts as 0, a plain text that is no number is
    // refused here, as is an infinite or NaN double.
    if (!digits) return kNotConvertible;
    return WriteFormatted(*digits, out);
  }
  return kNotConvertible;
}

std::size_t EncodeValue(std::int32_t type, const void* value, std::uint8_t* image, std::size_t capacity) {
  if (value == nullptr || image == nullptr) return 0;
  if (const std::size_t size = ScalarSize(type); size != 0) {
    if (capacity < size) return 0;
    std::memcpy(image, value, size);
    return size;
  }
  if (IsTextType(type)) {
    const auto& text = *static_cast<const TextValue*>(value);
    if (text.capacity < 0 || (text.capacity > 0 && text.text == nullptr)) return 0;
    // For a write, capacity is the number of bytes sent, not just the room: "ABC" with capacity 4
    // travels with its end mark and makes an image of 4 + 4 = 8 bytes.
    const auto n = static_cast<std::size_t>(text.capacity);
    if (capacity < n + 4) return 0;
    WriteI32(image, text.capacity);
    if (n) std::memcpy(image + 4, text.text, n);
    return n + 4;
  }
  if (type == kFormatted) {
    // Here value is read as the image layout itself, a 12-byte head with the text directly behind
    // it, and not as a FormattedValue with its pointer. The text must be NUL-terminated, since
    // strlen sets the size copied.
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    const char* text = reinterpret_cast<const char*>(bytes + kFormattedTextOffset);
    const std::size_t n = std::strlen(text);
    if (capacity < kFormattedTextOffset + n + 1) return 0;
    std::memcpy(image, bytes, kFormattedTextOffset + n + 1);
    return kFormattedTextOffset + n + 1;
  }
  return 0;
}

}  // namespace ncvalue

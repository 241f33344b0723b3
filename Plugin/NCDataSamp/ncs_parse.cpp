/*
 * Parses and formats the two setting texts, drive-data addresses and conversion expressions. Both
 * parsers work on local copies and store their result only after the last check, so a refused text
 * leaves the caller's setting as it was. ParseConversion walks the text operator by operator and
 * lets ReadOperand move the shared position forward; an address is cut into fields first. The
 * formatters write forms that the parsers can read again.
 */
#include "ncs_parse.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ncsmpx {
namespace {

// An optional one-digit field of a drive-data address: `fallback` when
// empty, -1 when not one decimal digit.
int SmallField(std::string_view field, int fallback) {
  if (field.empty()) return fallback;
  return field.size() == 1 ? DigitValue(field[0], false) : -1;
}

// Empty fields are kept, since they stand for defaults: "1A/2B//4" gives four fields, the third
// empty. An empty text gives one empty field. The views point into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t at = text.find(separator);
    fields.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return fields;
    text.remove_prefix(at + 1);
  }
}

// One operand from `text` at `pos`, up to the next operator. Checks the
// form and the digit limits, then reads the value in the C locale.
int ReadOperand(std::string_view text, std::size_t& pos, double& value) {
  const std::size_t first = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  int before = 0, after = 0, exponent_digits = 0;
  bool point = false, exponent = false;
  while (pos < text.size() && text[pos] != '*' && text[pos] != '/') {
    const char c = text[pos];
    if (DigitValue(c, false) >= 0) {
      if (exponent) ++exponent_digits;
      else if (point) ++after;
      else ++before;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if (c == 'e' && !exponent && before + after > 0) {
      exponent = true;
      if (pos + 1 < text.size() && (text[pos + 1] == '+' || text[pos + 1] == '-')) ++pos;
    } else {
      return kSubBadForm;
    }
    ++pos;
  }
  if (before + after == 0 || (exponent && exponent_digits == 0)) return kSubBadForm;
  if (exponent) {
    // With an exponent the limits match what FormatConversion writes, one digit before the point
    // and six after, as in 1.234567e+03. "12e3" is therefore out of range.
    if (before > 1 || after > 6) return kSubRange;
  } else if (before > 10 || after > 15 || before + after > 16) {
    return kSubRange;
  }
  // from_chars takes no leading "+".
  std::size_t start = first;
  if (text[start] == '+') ++start;
  const char* end = text.data() + pos;
  const std::from_chars_result read = std::from_chars(text.data() + start, end, value);
  // Must come before the test below, which would turn an exponent too large or too small for a
  // double into a form error.
  if (read.ec == std::errc::result_out_of_range) return kSubRange;
  if (read.ec != std::errc() || read.ptr != end) return kSubBadForm;
  // Zero has no magnitude to check, so "0e5" is accepted.
  if (exponent && value != 0.0) {
    const double magnitude = std::fabs(value);
    if (magnitude < 9.999999e-16 || magnitude > 9.999999e16) return kSubRange;
  }
  return kSubOk;
}

}  // namespace

int ParseDriveAddress(std::string_view text, std::uint8_t (&address)[4]) {
  const std::vector<std::string_view> fields = Split(text, '/');
  if (fields.size() < 2 || fields.size() > 4) return kSubBadForm;
  std::uint8_t item[2];
  for (int i = 0; i < 2; ++i) {
    if (fields[i].size() != 2) return kSubBadForm;
    const int high = DigitValue(fields[i][0], true), low = DigitValue(fields[i][1], true);
    if (high < 0 || low < 0) return kSubBadForm;
    item[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  const int offset = fields.size() > 2 ? SmallField(fields[2], 0) : 0;
  const int width = fields.size() > 3 ? SmallField(fields[3], 8) : 8;
  // Needed before the range checks: SmallField's -1 means a malformed field, which is 1 and not
  // 13.
  if (offset < 0 || width < 0) return kSubBadForm;
  if (offset % 2 != 0 || offset > 6) return kSubRange;
  if (width != 2 && width != 4 && width != 8) return kSubRange;
  // The bits must stay within one byte: "1A/2B/4/4" ends at 8 and passes, while "1A/2B/4" takes
  // the default width 8, reaches 12 and is refused.
  if (offset + width > 8) return kSubRange;
  address[0] = item[0];
  address[1] = item[1];
  address[2] = static_cast<std::uint8_t>(offset);
  address[3] = static_cast<std::uint8_t>(width);
  return kSubOk;
}

std::string FormatDriveAddress(const std::uint8_t (&address)[4]) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X/%02X/%d/%d", address[0], address[1], address[2], address[3]);
  return text;
}

int ParseConversion(std::string_view text, NcsChannelSetting& channel) {
  double operand[kOperands] = {};
  std::uint8_t op[kOperands] = {kOperatorNone, kOperatorNone, kOperatorNone, kOperatorNone, kOperatorNone};
  std::size_t pos = 0;
  int count = 0;
  if (text.empty()) return kSubBadForm;
  while (pos < text.size()) {
    const char sign = text[pos];
    if (sign != '*' && sign != '/') return kSubBadForm;
    if (count == kOperands) return kSubBadForm;
    ++pos;
    double value = 0.0;
    const int sub = ReadOperand(text, pos, value);
    if (sub != kSubOk) return sub;
    // Only a divisor may not be zero; "*0" is accepted.
    if (sign == '/' && value == 0.0) return kSubRange;
    op[count] = sign == '*' ? 0 : 1;
    operand[count] = value;
    ++count;
  }
  // All places are copied, not just `count`, so operations left from a longer earlier expression
  // are wiped out.
  for (int i = 0; i < kOperands; ++i) {
    channel.op[i] = op[i];
    channel.operand[i] = operand[i];
  }
  return kSubOk;
}

std::string FormatConversion(const NcsChannelSetting& channel) {
  std::string text;
  // The first place without an operator ends the list; anything behind it is not looked at.
  for (int i = 0; i < kOperands && channel.op[i] != kOperatorNone; ++i) {
    // "%e" as printf writes it in the C locale, whatever the process locale.
    char number[40];
    // Six decimals are kept, so the text can be rounder than the stored operand: 2 gives
    // "2.000000e+00", and 1.23456789 gives "1.234568e+00".
    const std::to_chars_result written =
        std::to_chars(number, number + sizeof number, channel.operand[i], std::chars_format::scientific, 6);
    text += channel.op[i] == 0 ? '*' : '/';
    text.append(number, written.ptr);
  }
  return text;
}

}  // namespace ncsmpx

#pragma once
// Value types of the numeric edits and list cells: a 32-bit code selects one
// regular expression that an entered text must match whole (ECMAScript
// grammar, on the text's UTF-8 bytes); 0x4000001B is the range check of the
// validated edit and has no expression here. Also the small decimal-text
// functions used before a text is validated, and the text helpers that the
// project library shares with the basic controls.
//
// One static library, linked by every library that validates numbers, so
// that all of them hold the same table.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

enum : std::uint32_t {
  VALUE_TYPE_POS_INT = 0x40000000,
  VALUE_TYPE_POS_DEC = 0x40000001,
  VALUE_TYPE_POS_NUM = 0x40000002,
  VALUE_TYPE_RATIO_INT_INT = 0x40000003,
  VALUE_TYPE_RATIO_INT_DEC = 0x40000004,
  VALUE_TYPE_RATIO_DEC_INT = 0x40000005,
  VALUE_TYPE_RATIO_DEC_DEC = 0x40000006,
  VALUE_TYPE_RATIO_ANY = 0x40000007,
  VALUE_TYPE_INT6 = 0x40000008,
  VALUE_TYPE_SINT6 = 0x40000009,
  VALUE_TYPE_DEC6_1 = 0x4000000A,
  VALUE_TYPE_SDEC6_1 = 0x4000000B,
  VALUE_TYPE_SDEC6_6 = 0x4000000C,
  VALUE_TYPE_SDEC5_6 = 0x4000000D,
  VALUE_TYPE_SDEC99_6 = 0x4000000E,
  VALUE_TYPE_DEC5_6 = 0x4000000F,
  VALUE_TYPE_A_PREFIXED = 0x40000010,
  VALUE_TYPE_POS_DEC6_3 = 0x40000011,
  VALUE_TYPE_SDEC6_3 = 0x40000012,
  VALUE_TYPE_NONNEG_DEC6_6 = 0x40000013,
  VALUE_TYPE_POS_DEC6_6 = 0x40000014,
  VALUE_TYPE_PERCENT_DEC = 0x40000015,
  VALUE_TYPE_NONNEG_DEC5_3 = 0x40000016,
  VALUE_TYPE_PERCENT_INT = 0x40000017,
  VALUE_TYPE_POS_INT7 = 0x40000018,
  VALUE_TYPE_SIGNED7_4 = 0x40000019,
  VALUE_TYPE_MDEC5_3 = 0x4000001A,
  VALUE_TYPE_RANGE = 0x4000001B,
  VALUE_TYPE_DEC6_9_MAX1E6 = 0x4000001C,
};

struct _stValueTypePattern {
  std::uint32_t nCode;
  const char* szPattern;  // null: no expression
};

// One row per code from 0x40000000, in code order, as stored.
inline constexpr _stValueTypePattern ValueTypePatternTable[] = {
    {VALUE_TYPE_POS_INT, R"re(([1-9]+[0-9]*))re"},
    {VALUE_TYPE_POS_DEC, R"re(([1-9]\d*\.\d+|0\.\d*[1-9]\d*))re"},
    {VALUE_TYPE_POS_NUM, R"re(([1-9]+[0-9]*)|([1-9]\d*\.\d+|0\.\d*[1-9]\d*))re"},
    {VALUE_TYPE_RATIO_INT_INT, R"re(([1-9]+[0-9]*):([1-9]+[0-9]*))re"},
    {VALUE_TYPE_RATIO_INT_DEC, R"re(([1-9]+[0-9]*):([1-9]\d*\.\d+|0\.\d*[1-9]\d*))re"},
    {VALUE_TYPE_RATIO_DEC_INT, R"re(([1-9]\d*\.\d+|0\.\d*[1-9]\d*):([1-9]+[0-9]*))re"},
    {VALUE_TYPE_RATIO_DEC_DEC, R"re(([1-9]\d*\.\d+|0\.\d*[1-9]\d*):([1-9]\d*\.\d+|0\.\d*[1-9]\d*))re"},
    {VALUE_TYPE_RATIO_ANY, R"re(([1-9]+[0-9]*):([1-9]+[0-9]*)|([1-9]+[0-9]*):([1-9]\d*\.\d+|0\.\d*[1-9]\d*)|([1-9]\d*\.\d+|0\.\d*[1-9]\d*):([1-9]+[0-9]*)|([1-9]\d*\.\d+|0\.\d*[1-9]\d*):([1-9]\d*\.\d+|0\.\d*[1-9]\d*))re"},
    {VALUE_TYPE_INT6, R"re((\+{0,1}\d{1,6}))re"},
    {VALUE_TYPE_SINT6, R"re((-{0,1}\d{1,6})|(\+{0,1}\d{1,6}))re"},
    {VALUE_TYPE_DEC6_1, R"re(\+(0|[1-9]{1}[0-9]{0,5})|\+([1-9]{1}\d{0,5}\.\d{0,1}|0\.\d{0,1})|(0|[1-9]{1}[0-9]{0,5})|([1-9]{1}\d{0,5}\.\d{0,1}|0\.\d{0,1}))re"},
    {VALUE_TYPE_SDEC6_1, R"re(\+(0|[1-9]{1}[0-9]{0,5})|\+([1-9]{1}\d{0,5}\.\d{0,1}|0\.\d{0,1})|(0|[1-9]{1}[0-9]{0,5})|([1-9]{1}\d{0,5}\.\d{0,1}|0\.\d{0,1})|-(0|[1-9]{1}[0-9]{0,5})|-([1-9]{1}\d{0,5}\.\d{0,1}|0\.\d{0,1}))re"},
    {VALUE_TYPE_SDEC6_6, R"re(\+(0|[1-9]{1}[0-9]{0,5})|\+([1-9]{1}\d{0,5}\.\d{0,6}|0\.\d{0,6})|(0|[1-9]{1}[0-9]{0,5})|([1-9]{1}\d{0,5}\.\d{0,6}|0\.\d{0,6})|-(0|[1-9]{1}[0-9]{0,5})|-([1-9]{1}\d{0,5}\.\d{0,6}|0\.\d{0,6}))re"},
    {VALUE_TYPE_SDEC5_6, R"re(\+(0|[1-9]{1}[0-9]{0,4})|\+([1-9]{1}\d{0,4}\.\d{0,6}|0\.\d{0,6})|(0|[1-9]{1}[0-9]{0,4})|([1-9]{1}\d{0,4}\.\d{0,6}|0\.\d{0,6})|-(0|[1-9]{1}[0-9]{0,4})|-([1-9]{1}\d{0,4}\.\d{0,6}|0\.\d{0,6}))re"},
    {VALUE_TYPE_SDEC99_6, R"re(\+(0|[1-9]{1}[0-9]{0,98})|\+([1-9]{1}\d{0,98}\.\d{0,6}|0\.\d{0,6})|(0|[1-9]{1}[0-9]{0,98})|([1-9]{1}\d{0,98}\.\d{0,6}|0\.\d{0,6})|-(0|[1-9]{1}[0-9]{0,98})|-([1-9]{1}\d{0,98}\.\d{0,6}|0\.\d{0,6}))re"},
    {VALUE_TYPE_DEC5_6, R"re(\+(0|[1-9]{1}[0-9]{0,4})|\+([1-9]{1}[0-9]{0,4}\.[0-9]{0,6}|0\.[0-9]{0,6})|(0|[1-9]{1}[0-9]{0,4})|([1-9]{1}[0-9]{0,4}\.[0-9]{0,6}|0\.[0-9]{0,6}))re"},
    {VALUE_TYPE_A_PREFIXED, R"re(A\*[a-zA-Z]+\d*[\S\s]*)re"},
    {VALUE_TYPE_POS_DEC6_3, R"re(\+([1-9]{1}[0-9]{0,5})|\+([1-9]{1}\d{0,5}\.\d{0,3}|0\.\d{0,2}[1-9]{0,3})|([1-9]{1}[0-9]{0,5})|([1-9]{1}\d{0,5}\.\d{0,3}|0\.\d{0,2}[1-9]{0,3}))re"},
    {VALUE_TYPE_SDEC6_3, R"re(\+(0|[1-9]{1}[0-9]{0,5})|\+([1-9]{1}\d{0,5}\.\d{0,3}|0\.\d{0,3})|(0|[1-9]{1}[0-9]{0,5})|([1-9]{1}\d{0,5}\.\d{0,3}|0\.\d{0,3})|-(0|[1-9]{1}[0-9]{0,5})|-([1-9]{1}\d{0,5}\.\d{0,3}|0\.\d{0,3}))re"},
    {VALUE_TYPE_NONNEG_DEC6_6, R"re((0*[1-9]{1}[0-9]{0,5})|(0*[1-9]{1}[0-9]{0,5}\.[0-9]{0,6})|(0+\.[0-9]{0,6})|0)re"},
    {VALUE_TYPE_POS_DEC6_6, R"re((0*[1-9]{1}[0-9]{0,5})|(0*[1-9]{1}[0-9]{0,5}\.[0-9]{0,6})|(0+\.[0-9]{0,6}))re"},
    {VALUE_TYPE_PERCENT_DEC, R"re((0*[1-9]{1}[0-9]{0,1})|(0*[1-9]{1}[0-9]{0,1}\.[0-9]{0,6})|(0+\.[0-9]{0,6})|0|(^100$)|(^100\.$)|(^100\.0$))re"},
    {VALUE_TYPE_NONNEG_DEC5_3, R"re((0*[1-9]{1}[0-9]{0,4})|(0*[1-9]{1}[0-9]{0,4}\.[0-9]{0,3})|(0+\.[0-9]{0,3})|0)re"},
    {VALUE_TYPE_PERCENT_INT, R"re((0*[1-9][0-9]{0,1})|(0*100)|0)re"},
    {VALUE_TYPE_POS_INT7, R"re([1-9]{1}[0-9]{0,6})re"},
    {VALUE_TYPE_SIGNED7_4, R"re(((\+?|-?)0*[1-9]{1}[0-9]{0,6})|((\+?|-?)0*[1-9]{1}[0-9]{0,6}\.[0-9]{0,4})|((\+?|-?)0+\.[0-9]{0,4})|(\+?|-?)0|(\+|-))re"},
    {VALUE_TYPE_MDEC5_3, R"re(((\-?)0*[1-9]{1}[0-9]{0,4})|((\-?)0*[1-9]{1}[0-9]{0,4}\.[0-9]{0,3})|((\-?)0+\.[0-9]{0,3})|(\-?)0|(\-))re"},
    {VALUE_TYPE_RANGE, nullptr},
    {VALUE_TYPE_DEC6_9_MAX1E6, R"re((0*[1-9]{1}[0-9]{0,5})|(0*[1-9]{1}[0-9]{0,5}\.[0-9]{0,9})|(0+\.[0-9]{0,2})|(0+\.[1-9]{1}[0-9]{0,8})|(0+\.[0]{1}[1-9]{1}[0-9]{0,7})|(0+\.[0]{2}[1-9]{1}[0-9]{0,6})|0|(0*[1]{1}[0]{6})|(0*[1]{1}[0]{6}\.[0]{0,9}))re"},
};

// The expression of a code; null for a code without one.
const char* GetValueTypePattern(std::uint32_t code);

// 1 when the whole text matches the code's expression; 0 for a null text, a
// code without an expression, or a text beyond kMaxValueTextBytes.
int IsValueTextValid(const char* text, std::uint32_t code);
int IsWideValueTextValid(const char16_t* text, std::uint32_t code);
int IsCStringValueValid(std::uint32_t code, QString text);
// With places above 0 the text is first cut to that many fraction digits
// and loses its trailing zeros (the caller's text keeps the change).
int IsDecimalTextValid(int places, QString& text, std::uint32_t code);

// Longest text (UTF-8 bytes) that is matched: the matcher recurses per
// character, so a longer text could exhaust the stack.
inline constexpr std::size_t kMaxValueTextBytes = 4096;

// Whole-text match of an expression built by the caller (ECMAScript); 0
// when it cannot be built or the text is too long.
int MatchWholeText(std::string_view pattern, std::string_view text);

// Decimal texts.
QString TruncateDecimalPlaces(QString text, int places);
void NormalizeDecimalText(QString& text);
int CountCharOccurrences(QString text, QChar character);

// A numeric text whose value is below 2^-23 in magnitude loses every "-"
// (flag set) or becomes "0" (flag clear); returns a copy of the result.
QString FormatZeroValueText(QString& text, int flag);
// "1.500" -> "1.5", "2.000" -> "2", "10." -> "10"; a text without "." stays.
void TrimTrailingZeros(QString& text);
// The width of a text in half-width units: a character whose two bytes are
// both non-zero counts 2, any other 1.
int GetTextWidthUnits(const QString& text);

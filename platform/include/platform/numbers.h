#pragma once
// Numbers in stored and wire text: parsed and formatted in the C locale,
// whatever the process locale is, with the results the original's MSVC
// runtime gave (32-bit long, saturation on overflow).
//
// Mapping from the C runtime functions of the original:
//   _wtoi(s)            -> platform::wtoi(s)              int32, base 10, saturating
//   _wtol(s)            -> platform::wtol(s)              int32 (long is 32 bits)
//   _wtoi64(s)          -> platform::wtoi64(s)            int64, saturating
//   _wtof(s)            -> platform::wtof(s)              C locale ("1,5" reads 1)
//   wcstol(s, &e, b)    -> platform::wcstol32(s, &e, b)   int32, saturating
//   wcstoul(s, &e, b)   -> platform::wcstoul32(s, &e, b)  uint32, "-1" is 4294967295
//   wcstod(s, &e)       -> platform::wcstodC(s, &e)
//   atoi(s) / atol(s)   -> platform::MsvcAtoi(s) / platform::MsvcAtol(s)
//   strtol(s, &e, b)    -> platform::MsvcStrtol(s, &e, b)
//   atof(s)             -> platform::AtofC(s)
//   strtod(s, &e)       -> platform::StrtodC(s, &e)
//   sprintf(buf, f,...) -> platform::FormatC(f, ...)
//
// The parsers follow the C rules: leading white space (space, \t, \n, \v,
// \f, \r only), an optional sign, then as many digits as fit the base; no
// digits at all gives 0 with the end pointer at the start of the text. Base
// 0 reads "0x"/"0X" as hexadecimal and a leading 0 as octal; base 16 accepts
// an optional "0x". A base other than 0 or 2..36 gives 0 with the end at the
// start. Out-of-range values saturate; errno is never touched. Wide text is
// UTF-16; non-ASCII units are never digits or white space. A null text
// gives 0 (and a null end).

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// printf-like formatting in the C locale (decimal point '.', no grouping).
// Thread-safe; the process locale is left alone. Floating-point results
// equal the correctly rounded ones of MSVC's runtime (and of glibc). Special
// values are written as MSVC's runtime writes them, ignoring precision and
// the '0' flag but honouring width, '-', '+' and ' ':
//   infinity "inf" / "-inf"; NaN "nan", "-nan(ind)" for the indeterminate
//   NaN of 0.0/0.0, "-nan" for other negative quiet NaNs, "nan(snan)" for
//   signalling ones; upper case for %F %E %G %A. Negative zero keeps its
//   sign: "-0.000000".
// %a/%A are glibc's (MSVC pads the hexadecimal digits). %n writes nothing.
// Width and precision are capped at 1100, enough for the exact expansion
// of any double; a conversion the C library refuses yields no text.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a caller's argument list (for functions that take "...").
std::string VFormatC(const char* format, va_list args);

// FormatC("%.*f", precision, value); a negative precision means 6.
std::string FormatDouble(double value, int precision);

// The whole text must be one number as strtod reads it in the C locale
// (including hexadecimal, "inf" and "nan"), with blanks allowed around it.
// Refused: empty text, anything else after the number, values that overflow
// to infinity, and texts longer than 1024 characters. Values that underflow
// give the nearest double (possibly 0).
std::optional<double> ParseDouble(std::string_view text);

// strtod / atof of the C locale; `end` (if given) receives where reading stopped.
double StrtodC(const char* text, const char** end);
double AtofC(const char* text);

// `out_of_range` (if given) is set to whether the value saturated.
std::int32_t MsvcStrtol(const char* text, const char** end, int base, bool* out_of_range = nullptr);
std::int32_t MsvcAtoi(const char* text);
std::int32_t MsvcAtol(const char* text);

std::int32_t wcstol32(const char16_t* text, const char16_t** end, int base, bool* out_of_range = nullptr);
std::uint32_t wcstoul32(const char16_t* text, const char16_t** end, int base, bool* out_of_range = nullptr);
double wcstodC(const char16_t* text, const char16_t** end);
std::int32_t wtoi(const char16_t* text);
std::int32_t wtol(const char16_t* text);
std::int64_t wtoi64(const char16_t* text);
double wtof(const char16_t* text);

}  // namespace platform

/*
 * Runs the platform number formatters and parsers over tables of literal input and expected
 * output. Most parser rows go through both the UTF-16 and the narrow form of a function, so one
 * expected value and one end offset must hold for both. The locale tests switch the process or a
 * single thread to a decimal-comma locale and check that the results do not follow it, and that
 * the locale is still in force afterwards. Several tests also compare errno or output arguments
 * that were set beforehand, so that a missing or unwanted store shows up.
 */
#include "platform/numbers.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include <locale.h>

namespace {

// This locale writes a decimal comma, which makes any leak of the current locale visible in the
// output. Tests that need it skip when the system lacks it.
constexpr const char* kGermanLocale = "de_DE.UTF-8";
constexpr double kInf = std::numeric_limits<double>::infinity();

// Building the NaNs from bits fixes sign, quiet bit and payload exactly, since the expected texts
// depend on all three. The constants stand above the tables because objects in one source file are
// initialised in the order they are defined.
double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
const double kQuietNan = FromBits(0x7FF8000000000000);
// Sign and quiet bit are set and the rest of the mantissa is zero; this one pattern prints as
// -nan(ind). The next constant differs in its lowest bit alone and prints as plain -nan.
const double kIndeterminate = FromBits(0xFFF8000000000000);
const double kNegativePayloadNan = FromBits(0xFFF8000000000001);
// The quiet bit is clear, so the low mantissa bit has to be set: with an all-zero mantissa the
// same exponent would mean infinity.
const double kSignallingNan = FromBits(0x7FF0000000000001);

// Sets the process locale for the test and puts the previous one back.
class ProcessLocale {
 public:
  // A null name queries the locale without changing it. The answer is copied because a later
  // setlocale call may overwrite the storage it points to.
  ProcessLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  // Restoring in the destructor also covers the early returns that ASSERT_TRUE and GTEST_SKIP
  // make.
  ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  // A false result means the locale was not available, and the one in force stays unchanged.
  bool Set(const char* name) { return std::setlocale(LC_ALL, name) != nullptr; }

 private:
  std::string saved_;
};

// Turns an optional into text so that ParseDouble rows fit the string table. Seventeen significant
// digits are enough to tell any two doubles apart, and a refused parse shows as "none".
std::string Shown(std::optional<double> value) { return value ? platform::FormatC("%.17g", *value) : "none"; }

// The call is stored as a function, not as its result, so the same row can be evaluated again
// after the locale has changed.
struct LocaleCase {
  const char* name;
  std::function<std::string()> run;
  const char* expected;
};

// Each row would be open to a change of decimal point or digit grouping. For "1,5", AtofC and wtof
// stop at the comma and give 1, while ParseDouble refuses the text because something is left over.
const LocaleCase kLocaleCases[] = {
    {"%f", [] { return platform::FormatC("%f", 1.5); }, "1.500000"},
    {"%.3f", [] { return platform::FormatC("%.3f", -1234.5678); }, "-1234.568"},
    {"%e", [] { return platform::FormatC("%e", 12345.678); }, "1.234568e+04"},
    {"%g", [] { return platform::FormatC("%g", 0.0001); }, "0.0001"},
    {"widths", [] { return platform::FormatC("%10.2f|%-8.1f|", 3.14159, 2.5); }, "      3.14|2.5     |"},
    {"no grouping", [] { return platform::FormatC("%'d %'.1f", 1234567, 1234567.0); }, "1234567 1234567.0"},
    {"FormatDouble", [] { return platform::FormatDouble(2.5, 1); }, "2.5"},
    {"ParseDouble point", [] { return Shown(platform::ParseDouble("1.25")); }, "1.25"},
    {"ParseDouble comma", [] { return Shown(platform::ParseDouble("1,25")); }, "none"},
    {"AtofC comma", [] { return platform::FormatC("%g", platform::AtofC("1,5")); }, "1"},
    {"StrtodC", [] { return platform::FormatC("%g", platform::StrtodC("3.5e2", nullptr)); }, "350"},
    {"wtof point", [] { return platform::FormatC("%g", platform::wtof(u"2.75")); }, "2.75"},
    {"wtof comma", [] { return platform::FormatC("%g", platform::wtof(u"1,5")); }, "1"},
};

TEST(NumbersLocale, SameResultsUnderGermanLocaleAsUnderC) {
  ProcessLocale locale;
  // The C locale gives the baseline: a row that fails here has a wrong expectation or a formatting
  // error, not a locale leak.
  ASSERT_TRUE(locale.Set("C"));
  for (const auto& c : kLocaleCases) EXPECT_EQ(c.run(), c.expected) << c.name << " under C";
  // Skipping at this point, after the first loop, keeps the checks under C even on a machine
  // without the German locale.
  if (!locale.Set(kGermanLocale)) GTEST_SKIP() << "locale " << kGermanLocale << " is not installed";
  for (const auto& c : kLocaleCases) EXPECT_EQ(c.run(), c.expected) << c.name << " under " << kGermanLocale;

  // The process locale itself is left alone.
  char native[16];
  // The comma proves two things: the German locale really was active during the second loop, and
  // the platform calls did not leave the process in another one.
  std::snprintf(native, sizeof(native), "%.1f", 1.5);
  EXPECT_STREQ(native, "1,5");
}

TEST(NumbersLocale, ThreadLocaleIsRestored) {
  // Builds a separate locale object and leaves the process locale alone; a null base means that
  // all categories come from the named locale.
  const locale_t german = newlocale(LC_ALL_MASK, kGermanLocale, static_cast<locale_t>(nullptr));
  if (german == nullptr) GTEST_SKIP() << "locale " << kGermanLocale << " is not installed";
  std::string formatted;
  std::string native;
  // uselocale affects the calling thread alone, so the worker can run under the German locale
  // without disturbing the test thread.
  std::thread worker([&] {
    uselocale(german);
    // The order matters: FormatC runs first, and the snprintf after it on the same thread shows
    // whether the thread's own locale was put back.
    formatted = platform::FormatC("%.2f", 0.5);
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%.2f", 0.5);
    native = buffer;
    // The thread has to let go of the locale object before it is freed below.
    uselocale(LC_GLOBAL_LOCALE);
  });
  // Joining first makes both strings complete and readable here, and ends the last use of the
  // locale object.
  worker.join();
  freelocale(german);
  EXPECT_EQ(formatted, "0.50");
  EXPECT_EQ(native, "0,50");
}

struct FormatCase {
  const char* format;
  double value;
  const char* expected;
};

// Correctly rounded results as MSVC's and glibc's runtimes give them, and
// MSVC's texts for the special values.
const FormatCase kFormatCases[] = {
    {"%f", 1.5, "1.500000"},
    {"%.17f", 0.1, "0.10000000000000001"},
    {"%.17f", 1.0 / 3.0, "0.33333333333333331"},
    {"%.17f", 5e-324, "0.00000000000000000"},
    {"%.0f", 0.5, "0"},
    {"%.0f", 1.5, "2"},
    {"%.0f", 2.5, "2"},
    {"%.2f", 1.005, "1.00"},
    {"%.1f", 0.35, "0.3"},
    {"%f", 1e20, "100000000000000000000.000000"},
    {"%f", -0.0, "-0.000000"},
    {"%.17f", -0.0, "-0.00000000000000000"},
    {"%.1f", -0.04, "-0.0"},
    {"%g", -0.0, "-0"},
    {"%f", kInf, "inf"},
    {"%f", -kInf, "-inf"},
    {"%F", kInf, "INF"},
    {"%.3f", kInf, "inf"},
    {"%8.2f", -kInf, "    -inf"},
    {"%-6f|", kInf, "inf   |"},
    {"%+f", kInf, "+inf"},
    {"% f", kInf, " inf"},
    {"%08f", kInf, "     inf"},
    {"%f", kQuietNan, "nan"},
    {"%f", kIndeterminate, "-nan(ind)"},
    {"%f", kNegativePayloadNan, "-nan"},
    {"%f", kSignallingNan, "nan(snan)"},
    {"%E", kIndeterminate, "-NAN(IND)"},
    {"%12.17f", kIndeterminate, "   -nan(ind)"},
    {"%+g", kQuietNan, "+nan"},
};

// Rounding works on the stored binary value. 2.5 is an exact tie and goes to the even 2, while
// 1.005 is stored slightly below its decimal text and gives 1.00. Widths apply to special values
// as well, but the zero flag does not: "%08f" of infinity is padded with five spaces.
TEST(NumbersFormat, FloatingTable) {
  for (const auto& c : kFormatCases) EXPECT_EQ(platform::FormatC(c.format, c.value), c.expected) << c.format;
}

TEST(NumbersFormat, FormatDouble) {
  EXPECT_EQ(platform::FormatDouble(3.14159, 2), "3.14");
  EXPECT_EQ(platform::FormatDouble(0.1, 17), "0.10000000000000001");
  EXPECT_EQ(platform::FormatDouble(1.5, 0), "2");
  // A negative precision counts as none given, which leaves the default of six digits.
  EXPECT_EQ(platform::FormatDouble(1.5, -1), "1.500000");
  // volatile keeps the division for run time, so the NaN comes from the processor. On x86 that is
  // the pattern with the sign set and no payload, the same bits as kIndeterminate.
  volatile double zero = 0.0;
  EXPECT_EQ(platform::FormatDouble(zero / zero, 3), "-nan(ind)");
  // A precision beyond any double's exact expansion is capped.
  EXPECT_EQ(platform::FormatDouble(1.0, INT_MAX), "1." + std::string(1100, '0'));
}

TEST(NumbersFormat, OtherConversions) {
  EXPECT_EQ(platform::FormatC("%s=%d;%5.1f%%", "feed", -12, 99.95), "feed=-12;100.0%");
  // A negative width passed through the asterisk means left alignment in the absolute width, so -3
  // with the value 5 gives "5" and two spaces.
  EXPECT_EQ(platform::FormatC("%*.*f|%-*d|%*d|", 8, 2, 3.14159, 4, 7, -3, 5), "    3.14|7   |5  |");
  EXPECT_EQ(platform::FormatC("%.*f", -1, 1.5), "1.500000");
  EXPECT_EQ(platform::FormatC("%lld %llu %zu %ld", -9000000000LL, 18446744073709551615ULL, std::size_t{42}, -5L),
            "-9000000000 18446744073709551615 42 -5");
  EXPECT_EQ(platform::FormatC("%x %X %o %#x %05d %+d", 255u, 255u, 8u, 255u, 42, 3), "ff FF 10 0xff 00042 +3");
  // The length modifiers cut the promoted argument down to its type: 300 - 256 = 44 for hh, and
  // 70000 - 65536 = 4464 for h.
  EXPECT_EQ(platform::FormatC("%hhd %hd %c%c", 300, 70000, 'o', 'k'), "44 4464 ok");
  EXPECT_EQ(platform::FormatC("%Lf %Lf", 1.5L, -std::numeric_limits<long double>::infinity()), "1.500000 -inf");
  // A long string argument must come through whole, and the character after it shows that
  // formatting went on. The numeric width further down is capped at 1100 instead.
  const std::string long_text(5000, 'x');
  std::string expected = long_text;
  expected.push_back('|');
  EXPECT_EQ(platform::FormatC("%s|", long_text.c_str()), expected);
  EXPECT_EQ(platform::FormatC("%5000d", 1).size(), 1100u);
}

TEST(NumbersFormat, OddFormatsDoNotConsumeOrWrite) {
  int count = 7;
  // The pointer for %n is skipped but not written through: 5 still reaches %d and count keeps its
  // 7. An unknown conversion such as %y, in contrast, is copied as text and takes no argument, so
  // the 3 goes to %d.
  EXPECT_EQ(platform::FormatC("ab%n|%d", &count, 5), "ab|5");
  EXPECT_EQ(count, 7);
  const char* unknown = "%y %d";
  EXPECT_EQ(platform::FormatC(unknown, 3), "%y 3");
  const char* trailing = "100%";
  EXPECT_EQ(platform::FormatC(trailing), "100%");
  EXPECT_EQ(platform::FormatC(nullptr), "");
}

// The text is a std::string so that a row can hold a zero byte; the explicit length 4 keeps the
// one after "1.5".
struct ParseCase {
  std::string text;
  std::optional<double> value;
};

// The whole text has to be one number, apart from ASCII white space around it. Underflow is
// accepted as 0 but overflow is refused. The last two rows bracket a length limit: 1002 characters
// pass and 1102 do not.
const ParseCase kParseCases[] = {
    {"1.5", 1.5},
    {"  -2.25\t\n", -2.25},
    {"\v\f\r+.5 ", 0.5},
    {"1e3", 1000.0},
    {"0x10", 16.0},
    {"inf", kInf},
    {"-Infinity", -kInf},
    {"1e-400", 0.0},
    {"1,5", std::nullopt},
    {"1.5x", std::nullopt},
    {"1.5 2", std::nullopt},
    {std::string("1.5\0", 4), std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"- 1", std::nullopt},
    {"\xC2\xA0" "1", std::nullopt},
    {"1e999", std::nullopt},
    {"-1e999", std::nullopt},
    {"1." + std::string(1000, '0'), 1.0},
    {"1." + std::string(1100, '0'), std::nullopt},
};

TEST(NumbersParse, ParseDoubleTable) {
  for (const auto& c : kParseCases) EXPECT_EQ(platform::ParseDouble(c.text), c.value) << c.text.substr(0, 20);
  // NaN does not compare equal to itself, so it cannot be a row of the table.
  const auto nan = platform::ParseDouble(" nan ");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

// The end offset counts UTF-16 units but also serves for the UTF-8 text, because the part a parser
// consumes is plain ASCII in these rows.
struct DoubleCase {
  std::u16string text;
  double value;
  std::size_t end;
};

// Parsing stops at the longest valid prefix: "1e+" has no exponent digits and ends after the 1,
// and "0x" ends after the 0. Without any number the end is 0, before the leading blanks and not
// after them. Overflow gives infinity here, where ParseDouble refuses it.
const DoubleCase kDoubleCases[] = {
    {u"1,5", 1.0, 1},
    {u" -2.5e1x", -25.0, 7},
    {u".5", 0.5, 2},
    {u"1e", 1.0, 1},
    {u"1e+", 1.0, 1},
    {u"0x1p4", 16.0, 5},
    {u"0x", 0.0, 1},
    {u"infinity!", kInf, 8},
    {u"1e999", kInf, 5},
    {u"1.5\u00B2", 1.5, 3},
    {u"abc", 0.0, 0},
    {u"  -", 0.0, 0},
    {u"", 0.0, 0},
    {u"\u00A01", 0.0, 0},
    {u"\uFF11", 0.0, 0},
};

TEST(NumbersParse, StrtodFormsTable) {
  for (const auto& c : kDoubleCases) {
    const std::string narrow = platform::Utf16ToUtf8(c.text);
    const char16_t* wide_end = nullptr;
    const char* narrow_end = nullptr;
    // Cleared for each row and compared at the end of it: even the overflow row must leave errno
    // as it was.
    errno = 0;
    EXPECT_EQ(platform::wcstodC(c.text.c_str(), &wide_end), c.value) << narrow;
    EXPECT_EQ(wide_end - c.text.c_str(), static_cast<std::ptrdiff_t>(c.end)) << narrow;
    EXPECT_EQ(platform::wtof(c.text.c_str()), c.value) << narrow;
    EXPECT_EQ(platform::StrtodC(narrow.c_str(), &narrow_end), c.value) << narrow;
    EXPECT_EQ(narrow_end - narrow.c_str(), static_cast<std::ptrdiff_t>(c.end)) << narrow;
    EXPECT_EQ(platform::AtofC(narrow.c_str()), c.value) << narrow;
    EXPECT_EQ(errno, 0) << narrow;
  }
  // Starts as a non-null pointer so that the check below proves a null input really stores null.
  const char16_t* end = u"x";
  EXPECT_EQ(platform::wcstodC(nullptr, &end), 0.0);
  EXPECT_EQ(end, nullptr);
}

struct LongCase {
  std::u16string text;
  int base;
  std::int32_t value;
  std::size_t end;
  bool out_of_range;
};

// Results saturate at 32 bits whatever the width of long on the host. Base 0 picks the base from
// the prefix, so "019" is octal: it reads 1 and stops at the 9 with end 2. "-0x80000000" just
// fits, while the positive form is out of range. A base such as 1, 37 or -1 gives 0 and consumes
// nothing.
const LongCase kLongCases[] = {
    {u"42", 10, 42, 2, false},
    {u" \t\n\v\f\r-17xyz", 10, -17, 9, false},
    {u"+8", 10, 8, 2, false},
    {u"-0", 10, 0, 2, false},
    {u"12 34", 10, 12, 2, false},
    {u"", 10, 0, 0, false},
    {u"   ", 10, 0, 0, false},
    {u"- 5", 10, 0, 0, false},
    {u"+-5", 10, 0, 0, false},
    {u"\u00A012", 10, 0, 0, false},
    {u"\uFF11", 10, 0, 0, false},
    {u"1\u00B2", 10, 1, 1, false},
    {u"017", 10, 17, 3, false},
    {u"0x1A", 10, 0, 1, false},
    {u"2147483647", 10, INT32_MAX, 10, false},
    {u"2147483648", 10, INT32_MAX, 10, true},
    {u"-2147483648", 10, INT32_MIN, 11, false},
    {u"-2147483649", 10, INT32_MIN, 11, true},
    {u"99999999999", 10, INT32_MAX, 11, true},
    {u"-99999999999", 10, INT32_MIN, 12, true},
    {u"99999999999999999999999x", 10, INT32_MAX, 23, true},
    {u"0x1A", 0, 26, 4, false},
    {u"-0X1a", 0, -26, 5, false},
    {u"0X1a", 16, 26, 4, false},
    {u"1Ag", 16, 26, 2, false},
    {u"0x", 16, 0, 1, false},
    {u"0xg", 0, 0, 1, false},
    {u"017", 0, 15, 3, false},
    {u"019", 0, 1, 2, false},
    {u"08", 0, 0, 1, false},
    {u"0x80000000", 0, INT32_MAX, 10, true},
    {u"-0x80000000", 0, INT32_MIN, 11, false},
    {u"101", 2, 5, 3, false},
    {u"2", 2, 0, 0, false},
    {u"zZ", 36, 36 * 35 + 35, 2, false},
    {u"12", 1, 0, 0, false},
    {u"12", 37, 0, 0, false},
    {u"12", -1, 0, 0, false},
};

TEST(NumbersInteger, LongTable) {
  for (const auto& c : kLongCases) {
    const std::string narrow = platform::Utf16ToUtf8(c.text);
    const char16_t* wide_end = nullptr;
    const char* narrow_end = nullptr;
    // Both flags start at the opposite of the expected value, so a function that fails to store
    // its flag fails the row.
    bool wide_range = !c.out_of_range;
    bool narrow_range = !c.out_of_range;
    errno = 0;
    EXPECT_EQ(platform::wcstol32(c.text.c_str(), &wide_end, c.base, &wide_range), c.value) << narrow << " base " << c.base;
    EXPECT_EQ(wide_end - c.text.c_str(), static_cast<std::ptrdiff_t>(c.end)) << narrow << " base " << c.base;
    EXPECT_EQ(wide_range, c.out_of_range) << narrow << " base " << c.base;
    EXPECT_EQ(platform::MsvcStrtol(narrow.c_str(), &narrow_end, c.base, &narrow_range), c.value) << narrow;
    EXPECT_EQ(narrow_end - narrow.c_str(), static_cast<std::ptrdiff_t>(c.end)) << narrow;
    EXPECT_EQ(narrow_range, c.out_of_range) << narrow;
    // These four functions take no base and read decimal, so rows for another base do not apply to
    // them.
    if (c.base == 10) {
      EXPECT_EQ(platform::wtoi(c.text.c_str()), c.value) << narrow;
      EXPECT_EQ(platform::wtol(c.text.c_str()), c.value) << narrow;
      EXPECT_EQ(platform::MsvcAtoi(narrow.c_str()), c.value) << narrow;
      EXPECT_EQ(platform::MsvcAtol(narrow.c_str()), c.value) << narrow;
    }
    EXPECT_EQ(errno, 0) << narrow;
  }
}

TEST(NumbersInteger, WtoiSaturatesAsMsvc) {
  EXPECT_EQ(platform::wtoi(u"99999999999"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, and negating it would not
  // give an int constant.
  EXPECT_EQ(platform::wtoi(u"-99999999999"), -2147483647 - 1);
  EXPECT_EQ(platform::wtoi(nullptr), 0);
  const char16_t* end = u"x";
  EXPECT_EQ(platform::wcstol32(nullptr, &end, 10), 0);
  EXPECT_EQ(end, nullptr);
}

struct UnsignedCase {
  std::u16string text;
  int base;
  std::uint32_t value;
  std::size_t end;
  bool out_of_range;
};

// A minus sign negates modulo 2^32: "-1" becomes 4294967295 and "-4294967295" becomes 1, both in
// range. If the magnitude itself is too large, the result is the maximum and the sign has no
// effect.
const UnsignedCase kUnsignedCases[] = {
    {u"4294967295", 10, 4294967295u, 10, false},
    {u"4294967296", 10, 4294967295u, 10, true},
    {u"-1", 10, 4294967295u, 2, false},
    {u"-4294967295", 10, 1u, 11, false},
    {u"-4294967296", 10, 4294967295u, 11, true},
    {u"-0x10", 16, 4294967280u, 5, false},
    {u"0xFFFFFFFF", 0, 4294967295u, 10, false},
    {u"0x100000000", 0, 4294967295u, 11, true},
    {u" +7;", 10, 7u, 3, false},
    {u"0777", 0, 511u, 4, false},
    {u"", 10, 0u, 0, false},
    {u"-", 10, 0u, 0, false},
};

TEST(NumbersInteger, UnsignedLongTable) {
  for (const auto& c : kUnsignedCases) {
    const char16_t* end = nullptr;
    bool range = !c.out_of_range;
    EXPECT_EQ(platform::wcstoul32(c.text.c_str(), &end, c.base, &range), c.value) << platform::Utf16ToUtf8(c.text);
    EXPECT_EQ(end - c.text.c_str(), static_cast<std::ptrdiff_t>(c.end)) << platform::Utf16ToUtf8(c.text);
    EXPECT_EQ(range, c.out_of_range) << platform::Utf16ToUtf8(c.text);
  }
}

struct Int64Case {
  const char16_t* text;
  std::int64_t value;
};

// Values saturate at the 64-bit limits on both sides. 4294967296 is 2^32, which would become 0 if
// the result passed through 32 bits. "0x10" stops at the x because the text is read as decimal.
const Int64Case kInt64Cases[] = {
    {u"9223372036854775807", INT64_MAX},
    {u"9223372036854775808", INT64_MAX},
    {u"-9223372036854775808", INT64_MIN},
    {u"-9223372036854775809", INT64_MIN},
    {u"-99999999999999999999999", INT64_MIN},
    {u" 4294967296abc", 4294967296},
    {u"0x10", 0},
    {u"", 0},
};

TEST(NumbersInteger, Wtoi64Table) {
  for (const auto& c : kInt64Cases) EXPECT_EQ(platform::wtoi64(c.text), c.value) << platform::Utf16ToUtf8(c.text);
}

}  // namespace

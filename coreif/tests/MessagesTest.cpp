// Codes and states as message texts and styles.

#include <gtest/gtest.h>

#include <set>

#include "CoreTestSupport.h"
#include "coreif/MessageTables.h"
#include "lang/language_resource.h"

namespace coreiftest {
namespace {

// Expected texts are looked up by number, so rewording a resource text leaves these comparisons
// valid.
QString English(std::uint32_t number) { return QString::fromStdString(lang::LoadString(number)); }

TEST(ErrorMessages, TheTable) {
  EXPECT_EQ(std::size(coreif::kErrorRows), 83u);  // with 88-90, the suite's own
  std::set<std::uint32_t> codes;
  for (const coreif::ErrorRow& row : coreif::kErrorRows) {
    // insert reports false for a code already in the set, so two rows with one code fail here.
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    EXPECT_TRUE(row.style == 16 || row.style == 64) << row.code;
    // Zero is neither of the two allowed styles, so a lookup that leaves the style unset cannot
    // pass.
    std::uint32_t style = 0;
    const QString text = CKYR2ViewCoreIF::GetErrorMessage(row.code, &style);
    EXPECT_EQ(style, row.style) << row.code;
    EXPECT_FALSE(text.isEmpty()) << row.code;
    // Rows that carry their code have the placeholder replaced, so they differ from the raw
    // resource text; RowsWithTheCode compares those.
    if (!row.withCode) {
      EXPECT_EQ(text, English(row.string)) << row.code;
    }
  }
  // Rows out of their order and out of the 20xxx range.
  const struct {
    // Several codes may share one text: 16 and 4081 both give 20549. The code is therefore the
    // unique key of a row, not the string number.
    std::uint32_t code, string, style;
  } spot[] = {{0, 20552, 64},     {16, 20549, 16},   {4081, 20549, 16}, {46, 20640, 64},
              {47, 20639, 16},    {80, 20694, 64},   {81, 20693, 64},   {65, 61213, 64},
              {66, 61212, 64},    {8, 20528, 16},    {0xF0000001, 20658, 64}, {0xFFFF, 20529, 16}};
  for (const auto& s : spot) {
    std::uint32_t style = 0;
    EXPECT_EQ(CKYR2ViewCoreIF::GetErrorMessage(s.code, &style), English(s.string)) << s.code;
    EXPECT_EQ(style, s.style) << s.code;
  }
  // What the NC's type cannot do.
  EXPECT_EQ(CKYR2ViewCoreIF::GetErrorMessage(88, nullptr), "NC data sampling is not available on this NC type.");
  // A null style pointer is allowed when the caller wants the text alone.
  EXPECT_EQ(CKYR2ViewCoreIF::GetErrorMessage(89, nullptr),
            "The machine compensation switch is not available on this NC type.");
}

// The rows that name their code fill the placeholder; the text is never
// a format, so a text with other conversions cannot read arguments.
TEST(ErrorMessages, RowsWithTheCode) {
  // The last code is written in decimal like the others: 0x40000 appears in the text as 262144.
  for (std::uint32_t code : {35u, 59u, 67u, 68u, 69u, 70u, 71u, 0x40000u}) {
    std::uint32_t style = 0;
    const QString text = CKYR2ViewCoreIF::GetErrorMessage(code, &style);
    EXPECT_EQ(style, 16u);
    EXPECT_EQ(text, English(20574).replace("%d", QString::number(code))) << code;
  }
  // "%d" reads the code as signed.
  EXPECT_EQ(CKYR2ViewCoreIF::GetErrorMessage(0xFFFFFFFEu, nullptr), English(20574).replace("%d", "-2"));
  // Each of these codes has its own text, so the test checks that the number is there and that no
  // percent sign is left over from the placeholder.
  for (std::uint32_t code : {45u, 48u, 49u, 50u, 51u}) {
    const QString text = CKYR2ViewCoreIF::GetErrorMessage(code, nullptr);
    EXPECT_TRUE(text.contains(QString::number(code))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'%')) << text.toStdString();
  }
}

TEST(StatusMessages, Tables) {
  EXPECT_EQ(CKYR2ViewCoreIF::GetSubErrorMessage(19), English(20622));
  // A sub error without a text gives an empty string, so a caller can tell it from a known one.
  EXPECT_TRUE(CKYR2ViewCoreIF::GetSubErrorMessage(1).isEmpty());
  for (const coreif::StatusRow& row : coreif::kNcStatusRows) {
    EXPECT_FALSE(English(row.string).isEmpty()) << row.string;
    EXPECT_EQ(CKYR2ViewCoreIF::GetNCStatusMessage(row.status), English(row.string));
  }
  for (const coreif::StatusRow& row : coreif::kMeasureStatusRows) {
    EXPECT_FALSE(English(row.string).isEmpty()) << row.string;
    EXPECT_EQ(CKYR2ViewCoreIF::GetMeasureStatusMessage(row.status), English(row.string));
  }
  // Statuses without a row come back empty too; there is no fallback text as there is for error
  // codes.
  EXPECT_TRUE(CKYR2ViewCoreIF::GetNCStatusMessage(7).isEmpty());
  EXPECT_TRUE(CKYR2ViewCoreIF::GetMeasureStatusMessage(5).isEmpty());
}

// The communication lookup has its own rules for codes that GetErrorMessage also knows. Code 8 has
// style 64 here and 16 there, and 0x40000 gives text 20558 here but the text with the code there,
// so the two functions are not interchangeable.
TEST(CommMessages, NameSerialAndTheRest) {
  const struct {
    std::uint32_t code;
    const char* contains;
    std::uint32_t style;
  } cases[] = {{8, "127.0.0.1", 64}, {0x10000, "127.0.0.1", 64}, {0x20000, "KV5-000123", 64}};
  for (const auto& c : cases) {
    std::uint32_t style = 0;
    const QString text = CKYR2ViewCoreIF::GetCommErrorMessage(c.code, "127.0.0.1", "KV5-000123", style);
    EXPECT_TRUE(text.contains(c.contains)) << text.toStdString();
    EXPECT_EQ(style, c.style);
  }
  std::uint32_t style = 0;
  // This text names neither the NC nor the serial, so the two dummy arguments leave no trace in
  // it.
  EXPECT_EQ(CKYR2ViewCoreIF::GetCommErrorMessage(0x30000, "a", "b", style), English(20658));
  EXPECT_EQ(style, 64u);
  EXPECT_EQ(CKYR2ViewCoreIF::GetCommErrorMessage(0x40000, "a", "b", style), English(20558));
  EXPECT_EQ(style, 16u);
  // A name holding a conversion stays as it is.
  EXPECT_TRUE(CKYR2ViewCoreIF::GetCommErrorMessage(8, "%s%n", "b", style).contains("%s%n"));
}

}  // namespace
}  // namespace coreiftest

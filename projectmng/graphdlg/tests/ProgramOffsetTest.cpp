// The program command offset dialog's checks and store.

#include "graphdlg/ProgramOffset.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramOffsetDialog, EntriesOfAtMostFiveIntegerAndSixFractionDigits) {
  const struct {
    const char* text;
    int valid;
  } cases[] = {{"1.123456", 1}, {"1.1234567", 0}, {"-12345.5", 1}, {"123456", 0}, {"0", 1}, {"", 0}, {"1e3", 0}};
  for (const auto& c : cases) EXPECT_EQ(programoffset::IsDataValid(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(ProgramOffsetDialog, StoredByLetter) {
  _stProgramCommandData data;
  EXPECT_EQ(programoffset::SaveUIData(&data, "Z", "1.25", "X", "-0.5"), 1);
  EXPECT_EQ(data.Offset[2], 1.25);
  EXPECT_EQ(data.Offset[0], -0.5);
  double a = -1, b = -1;
  EXPECT_EQ(programoffset::GetSrcOffsetValue(&data, "X", "Z", a, b), 1);
  EXPECT_EQ(a, -0.5);
  EXPECT_EQ(b, 1.25);
  // The same letter twice keeps the second entry.
  EXPECT_EQ(programoffset::SaveUIData(&data, "Y", "3", "Y", "4"), 1);
  EXPECT_EQ(data.Offset[1], 4.0);
  // A letter outside X, Y, Z stops the store there.
  EXPECT_EQ(programoffset::SaveUIData(&data, "Y", "7", "C", "8"), 0);
  EXPECT_EQ(data.Offset[1], 7.0);
  EXPECT_EQ(programoffset::GetSrcOffsetValue(nullptr, "X", "Y", a, b), 0);
}

}  // namespace

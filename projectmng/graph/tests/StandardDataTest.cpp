// The commanded path of an NC program: modal coordinates line by line, the
// lines that are skipped, the axes a standard curve takes, and the program
// file that is read whole or not at all.

#include "graph/StandardData.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

std::vector<Point> Parse(const std::string& text) {
  _stStandardData data;
  EXPECT_EQ(standarddata::ParseStandardData(text.data(), static_cast<std::uint32_t>(text.size()), data), 1);
  std::vector<Point> points;
  for (int i = 0; i < data.nCount; ++i) points.push_back({data.pXData[i], data.pYData[i], data.pZData[i]});
  return points;
}

TEST(StandardData, ModalCoordinatesAndSkippedLines) {
  struct Case {
    const char* text;
    std::vector<Point> points;
  } cases[] = {
      {"G01X10.Y5.\nX20", {{10, 5, 0}, {20, 5, 0}}},
      {"X 10\nX3", {{3, 0, 0}}},                      // a space after the letter: skipped
      {"G00XY5", {{0, 5, 0}}},                         // a letter before another letter is 0
      {"G01X10(COMMENT)\nY2", {{0, 2, 0}}},            // a comment line is skipped whole
      {"X1,Y2\nG04P1\nZ-3.5", {{0, 0, -3.5}}},         // commas and lines without X, Y, Z
      {"x1.5y-2\r\n\r\nz+.25", {{1.5, -2, 0}, {1.5, -2, 0.25}}},  // lower case, CR LF runs
      {"X5\nXA\nY1", {{5, 0, 0}, {5, 1, 0}}},          // a bad value keeps the running values
      {"X1Y", {{1, 0, 0}}},                            // the letter last in the line
      {"X1.2.3Y+-4", {{1.2, 0, 0}}},                   // atof's prefix of the run
      {"Z12345678901234567.5", {{0, 0, 12345678901234567.5}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.points) << c.text;
}

TEST(StandardData, LastLineReadWithoutTouchingBeyondTheText) {
  // The text ends in the middle of a number; nothing after it is read.
  const std::string whole = "X1\nX25.5Y9";
  std::vector<char> cut(whole.begin(), whole.begin() + 6);  // "X1\nX25" without a terminator
  _stStandardData data;
  standarddata::ParseStandardData(cut.data(), static_cast<std::uint32_t>(cut.size()), data);
  ASSERT_EQ(data.nCount, 2);
  EXPECT_EQ(data.pXData[1], 25.0);
  EXPECT_EQ(data.nCapacity, 2);
}

TEST(StandardData, ShortNumbersMatchStrtod) {
  const char* runs[] = {"0.1", "123.456789", "-0.000001", "9007199254740993", "1.0000000000000002",
                        "0.30000000000000004", "-.5", "+7.", "314159265358979.3"};
  for (const char* run : runs) {
    const std::string line = std::string("X") + run;
    double value = -1;
    ASSERT_EQ(standarddata::GetValue(line.data(), 0, static_cast<std::uint32_t>(line.size()), value, 'X'), 1);
    EXPECT_EQ(value, std::strtod(run, nullptr)) << run;
  }
}

TEST(StandardData, LineFunctions) {
  const char text[] = "AB\r\n\nC";
  EXPECT_EQ(standarddata::GetLineEndIndex(text, 0, 6), 4u);
  EXPECT_EQ(standarddata::GetLineEndIndex(text, 5, 6), 6u);
  std::uint32_t position = 0;
  EXPECT_EQ(standarddata::NextValidPos(text, position, 6), 1);
  EXPECT_EQ(position, 2u);
  position = 0;
  EXPECT_EQ(standarddata::NextValidPos("-1", position, 2), 0);
  EXPECT_EQ(position, 0u);
}

TEST(StandardData, AxesOfTheStandardCurve) {
  _stStandardData data;
  const std::string text = "X1Y2Z3";
  standarddata::ParseStandardData(text.data(), static_cast<std::uint32_t>(text.size()), data);
  const double *x = nullptr, *y = nullptr;
  int count = 0;
  ASSERT_EQ(standarddata::GetStandarData(data, {"$1-Z1", "$1-X1"}, x, y, count), 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(*x, 3.0);  // Z horizontal
  EXPECT_EQ(*y, 1.0);  // X vertical
  EXPECT_EQ(standarddata::GetStandarData(data, {"C1", "X1"}, x, y, count), 0);
  EXPECT_EQ(standarddata::AxisLetter("$2-Y3"), "Y");
  EXPECT_EQ(standarddata::AxisLetter("C1"), "");
}

TEST(StandardData, StandardKinds) {
  EXPECT_EQ(standarddata::IsCurveStandardType(0, true, 106, 4), 1);
  EXPECT_EQ(standarddata::IsCurveStandardType(0, true, 111, 111), 1);
  EXPECT_EQ(standarddata::IsCurveStandardType(0, true, 111, 106), 0);
  EXPECT_EQ(standarddata::IsCurveStandardType(0, true, 118, 106), 1);
  EXPECT_EQ(standarddata::IsCurveStandardType(3, true, 118, 4), 0);
  EXPECT_EQ(standarddata::IsCurveStandardType(0, false, 118, 4), 0);
}

TEST(StandardData, ProgramFileReadWholeOrNotAtAll) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("prog.nc");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("G01X1Y2\n");
  }
  QByteArray text = "old";
  EXPECT_EQ(standarddata::ReadProgramFile(path, text), standarddata::ReadResult::kRead);
  EXPECT_EQ(text, QByteArray("G01X1Y2\n"));
  EXPECT_EQ(text.constData()[text.size()], '\0');

  // A device that ends before its announced size: a short read keeps the old text.
  QByteArray bytes("X1");
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  text = "old";
  QString why;
  EXPECT_EQ(standarddata::ReadProgramFrom(buffer, 10, text, &why), standarddata::ReadResult::kFailed);
  EXPECT_EQ(text, QByteArray("old"));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(standarddata::ReadProgramFrom(buffer, standarddata::kMaxProgramFileSize + 1, text),
            standarddata::ReadResult::kFailed);
  EXPECT_EQ(text, QByteArray("old"));
  EXPECT_EQ(standarddata::ReadProgramFile(dir.filePath("none.nc"), text), standarddata::ReadResult::kMissing);
  EXPECT_EQ(standarddata::ReadProgramFile(dir.path(), text), standarddata::ReadResult::kMissing);
}

}  // namespace

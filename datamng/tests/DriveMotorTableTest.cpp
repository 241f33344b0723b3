// The drive and motor table "TorqChar.csv", its line splitting and the units.

#include "DriveMotorTable.h"
#include "KYR2IniDataFile.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks the drive and motor table from the bottom up: splitting one line of text, grouping the
// lines of a file into drives with their motors, and finding entries by name. The split cases are
// rows of this type, run by a single loop. The table test writes its own "TorqChar.csv" into a
// temporary folder and points KYR_PROGRAM_DIR at it before loading. A separate test covers the
// input and display units kept in an ini file.
struct SplitCase {
  QString text;
  int mode;
  QString separator;
  int result;
  QStringList keys;
  QStringList values;
};
// Empty fields inside the text are kept, but nothing is added after a final separator: "a,,c,d,"
// gives four values and "," gives one empty value. In mode 1 a part without "=" ends the split
// with 0, and the pairs found before it stay in the lists.
const SplitCase kSplits[] = {
    {"a,,c,d,", 0, ",", 1, {}, {"a", "", "c", "d"}},
    {"a,b,c", 0, ",", 1, {}, {"a", "b", "c"}},
    {",", 0, ",", 1, {}, {""}},
    {"", 0, ",", 0, {"old"}, {"old"}},
    {"k1=v1;k2=v2", 1, ";", 1, {"k1", "k2"}, {"v1", "v2"}},
    {"k1=v1;bad;k3=v3", 1, ";", 0, {"k1"}, {"v1"}},
    {"a::b", 0, "::", 1, {}, {"a", "b"}},
};

TEST(DriveMotorTable, SplitStringToArray) {
  for (const auto& c : kSplits) {
    // Both lists start with an old entry to show whether a call replaces the content. Empty text
    // returns 0 and leaves them alone.
    QStringList keys{"old"};
    QStringList values{"old"};
    EXPECT_EQ(SplitStringToArray(c.text, c.mode, &keys, "=", c.separator, values), c.result) << c.text.toStdString();
    // A successful mode 0 split has no expected keys in the table, so they are not compared.
    if (c.mode == 1 || c.result == 0) {
      EXPECT_EQ(keys, c.keys) << c.text.toStdString();
    }
    EXPECT_EQ(values, c.values) << c.text.toStdString();
  }
  QStringList values;
  EXPECT_EQ(SplitStringToArray("a=b", 1, nullptr, "=", ",", values), 0) << "mode 1 needs a key list";
}

TEST(DriveMotorTable, TableFromTheProgramFolder) {
  kyrtest::TempDir program;
  const kyrtest::ScopedEnv programDir("KYR_PROGRAM_DIR", program.path().string());
  _stDirveMotorData table;
  datamng::InitDirverMotorData(table);
  EXPECT_TRUE(table.m_lines.isEmpty()) << "no file, no table";

  // Line ends are mixed on purpose, and the last three rows cover letter case, an empty form and
  // Latin-1 bytes. The final line end must not add a tenth line.
  kyrtest::WriteText(program / "TorqChar.csv",
                     "Drive,Form,Motor,Form,T1\r\n"
                     "D1,DA,M1,MA,5,6\r\n"
                     "D1,DA,M2,MB,7\n"
                     "D1,DA,M3,MA\r\n"
                     "\r\n"
                     "a,b,c\n"
                     "D1,da,M1,MA\n"
                     "a,,c,d,\n"
                     "\xC4,x,\xD6,y\n");
  // This entry must be gone after loading: the table is rebuilt, not extended.
  table.m_drives.append(_stDirverMotorInfo{"stale", "", {}});
  datamng::InitDirverMotorData(table);
  ASSERT_EQ(table.m_lines.size(), 9);
  EXPECT_EQ(table.m_lines[1], (QStringList{"D1", "DA", "M1", "MA", "5", "6"}));
  EXPECT_TRUE(table.m_lines[4].isEmpty()) << "an empty line stays as an empty list";
  EXPECT_EQ(table.m_lines[5], (QStringList{"a", "b", "c"}));
  EXPECT_EQ(table.m_lines[7], (QStringList{"a", "", "c", "d"}));

  struct DriveRow {
    QString first, second;
    QStringList motors;  // second name forms
  };
  // Drives appear in file order, keyed by both names. The header row counts as data, while the
  // empty line and the three-field line "a,b,c" make no drive.
  const DriveRow drives[] = {
      {"Drive", "Form", {"Form"}},
      {"D1", "DA", {"MA", "MB"}},  // M3 adds nothing: a motor with form MA exists
      {"D1", "da", {"MA"}},        // names compare with letter case
      {"a", "", {"d"}},
      {QString::fromLatin1("\xC4"), "x", {"y"}},
  };
  // Stops the test on a wrong count, since the loop below indexes the loaded list with the
  // expected rows.
  ASSERT_EQ(table.m_drives.size(), static_cast<qsizetype>(std::size(drives)));
  for (std::size_t i = 0; i < std::size(drives); ++i) {
    const auto& drive = table.m_drives[static_cast<qsizetype>(i)];
    EXPECT_EQ(drive.FirstName, drives[i].first);
    EXPECT_EQ(drive.SecondName, drives[i].second);
    QStringList motors;
    for (const auto& motor : drive.Motors) motors.append(motor.SecondName);
    EXPECT_EQ(motors, drives[i].motors) << drive.FirstName.toStdString();
  }
  EXPECT_EQ(table.m_drives[3].Motors[0].FirstName, "c");

  const auto& list = table.m_drives;
  EXPECT_EQ(datamng::GetDirverIndex(list, "D1", "da"), 2);
  EXPECT_EQ(datamng::GetDirverIndex(list, "d1", "DA"), -1);
  // The third argument picks drives (1) or motors (0), the fourth is the drive whose motors are
  // searched, and the last picks the first name (1) or the second (0). "D1" occurs at 1 and 2, and
  // the first match wins.
  EXPECT_EQ(datamng::GetDirverMotorIndex("DA", list, 1, 0, 0), 1);
  EXPECT_EQ(datamng::GetDirverMotorIndex("D1", list, 1, 0, 1), 1);
  EXPECT_EQ(datamng::GetDirverMotorIndex("M2", list, 0, 1, 1), 1);
  EXPECT_EQ(datamng::GetDirverMotorIndex("MB", list, 0, 1, 1), -1) << "first forms compared";
  EXPECT_EQ(datamng::GetDirverMotorIndex("MA", list, 0, 9, 0), -1) << "drive index outside the list";
  EXPECT_EQ(datamng::GetDirverMotorIndex("MA", list, 0, -1, 0), -1);
}

TEST(DriveMotorTable, Units) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "c.ini", "[COMMON]\nINPUTUNIT=2\nDISPLAYUNIT=1\n");
  CKYR2IniDataFile ini(QString::fromStdString((dir / "c.ini").string()), CDataFile::modeReadWrite);
  _stUnitInfo units;
  datamng::InitUnitInfo(nullptr, units);
  EXPECT_EQ(units.InputUnit, -1) << "no configuration: the pair stays -1";
  datamng::InitUnitInfo(&ini, units);
  // The file says 2, which is not 0 or 1, so it reads as 0.
  EXPECT_EQ(units.InputUnit, 0);
  EXPECT_EQ(units.DisplayUnit, 1);
  EXPECT_EQ(datamng::GetUnitFromIni(&ini, 2), 0);
  // Without a configuration a single unit reads as 0, unlike the pair above, which keeps its -1.
  EXPECT_EQ(datamng::GetUnitFromIni(nullptr, 1), 0);

  datamng::SetUnitToIni(&ini, 0, 1);
  // Selector 2 stands for no unit: the file checked below has no third entry.
  datamng::SetUnitToIni(&ini, 2, 1);
  EXPECT_EQ(datamng::GetUnitFromIni(&ini, 0), 1);
  // The ini object is still open here, so the text proves the write did not wait for closing. The
  // whole file now has CRLF line ends although it was written with LF.
  EXPECT_EQ(kyrtest::ReadText(dir / "c.ini"), "[COMMON]\r\nINPUTUNIT=1\r\nDISPLAYUNIT=1\r\n")
      << "saved at once, so the unit survives a restart";
}

}  // namespace

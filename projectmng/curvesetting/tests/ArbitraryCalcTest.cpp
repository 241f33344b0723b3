// The arbitrary data calculation's formula check and its history.
#include "curvesetting/ArbitraryFormula.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace curvesetting;

struct FormulaCase {
  QString formula;
  bool valid;
};
TEST(ArbitraryCalc, FormulaChecks) {
  // The length is 2 for "@A", 11 times 4 for "+1.5" and 2 for "+1", which makes 48, the longest
  // formula accepted.
  const QString k48 = "@A" + QString("+1.5").repeated(11) + "+1";
  const FormulaCase cases[] = {
      {"@a*2", true},
      {"@A*2", true},
      {"@A+@B*@C", true},
      {"@B*2", false},
      {"@A+@D", false},
      {"@A+@", false},
      {"@A+", false},                        // refused by the evaluator
      {"@A1", false},                        // 3 characters
      {k48, true},                           // 48 characters
      {k48 + "1", false},                    // 49 characters
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsArbitraryFormulaValid(c.formula), c.valid) << c.formula.toStdString();
  ASSERT_EQ(k48.size(), 48);
  // The precheck must apply the length limit by itself, without the evaluator.
  EXPECT_TRUE(PrecheckArbitraryFormula(k48));
  EXPECT_FALSE(PrecheckArbitraryFormula(k48 + "1"));
}

namespace {
QStringList ReadFrom(const QMap<QString, QString>& file) {
  // Reads through a callback, so a plain map can take the place of the database; a missing key
  // gives an empty text.
  return ReadFormulaHistory([&](const QString& key) { return file.value(key); });
}
QMap<QString, QString> Stored(const DataFileList& entries) {
  // Starts from an empty map, as a save replaces the whole section. Entries of an earlier save
  // can't hide a missing one.
  QMap<QString, QString> file;
  for (const auto& e : entries) {
    EXPECT_EQ(e.Section, u"HISTORY_FORMULAS");
    file.insert(e.Key, e.Value);
  }
  return file;
}
}  // namespace

TEST(ArbitraryCalc, HistoryNewestFirstWithoutDuplicates) {
  auto file = Stored(BuildFormulaHistoryEntries("@A*1", {}));
  EXPECT_EQ(file.value("NUM"), u"1");
  file = Stored(BuildFormulaHistoryEntries("@A*2", ReadFrom(file)));
  file = Stored(BuildFormulaHistoryEntries("@A*3", ReadFrom(file)));
  EXPECT_EQ(ReadFrom(file), (QStringList{"@A*3", "@A*2", "@A*1"}));
  // A repeated formula moves to F01.
  file = Stored(BuildFormulaHistoryEntries("@A*1", ReadFrom(file)));
  // The repeated formula leaves its old place at the end, so the history still has three entries.
  EXPECT_EQ(ReadFrom(file), (QStringList{"@A*1", "@A*3", "@A*2"}));
  // The comparison is exact: "@a*1" is another formula.
  file = Stored(BuildFormulaHistoryEntries("@a*1", ReadFrom(file)));
  // Three formulas were stored before; ignoring case would have left it at three.
  EXPECT_EQ(ReadFrom(file).size(), 4);
}

TEST(ArbitraryCalc, TwentyFirstDropsTheOldest) {
  QMap<QString, QString> file;
  // Each round feeds the history of the last one back in, as successive uses of the dialog do. The
  // 21st pushes out "@A*1", so the oldest left is "@A*2".
  for (int i = 1; i <= 21; ++i) file = Stored(BuildFormulaHistoryEntries(QString("@A*%1").arg(i), ReadFrom(file)));
  const QStringList history = ReadFrom(file);
  ASSERT_EQ(history.size(), 20);
  EXPECT_EQ(history.first(), u"@A*21");
  EXPECT_EQ(history.last(), u"@A*2");
  EXPECT_EQ(file.value("NUM"), u"20");
  // The count alone would not show a surplus entry that was still written.
  EXPECT_FALSE(file.contains("F21"));
}

TEST(ArbitraryCalc, HistoryCountFromTheFileIsNotTrusted) {
  QMap<QString, QString> file;
  // Thirty entries exist, so a result of 20 comes from the limit and not from a lack of entries.
  // Keys have two digits: F01, F02, up to F30.
  for (int i = 1; i <= 30; ++i) file.insert(QString("F%1").arg(i, 2, 10, QLatin1Char('0')), QString("@A*%1").arg(i));
  file.insert("NUM", "abc");
  // A count that is no number reads as no history, and so do the negative and the empty one below.
  EXPECT_TRUE(ReadFrom(file).isEmpty());
  file.insert("NUM", "5000");
  EXPECT_EQ(ReadFrom(file).size(), 20);
  file.insert("NUM", "-3");
  EXPECT_TRUE(ReadFrom(file).isEmpty());
  file.insert("NUM", "");
  EXPECT_TRUE(ReadFrom(file).isEmpty());
  file.insert("NUM", "2");
  file.insert("F01", "");
  // An empty entry is skipped, so a count of 2 gives just the text of F02.
  EXPECT_EQ(ReadFrom(file), (QStringList{"@A*2"}));
}

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(ArbitraryCalc, HelpOpensOnlyAManualInsideTheHelpFolder) {
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  QDir(program.path()).mkpath("Help/EN");
  QDir(program.path()).mkpath("Help/JP/Arbitrary Data Calc.pdf");  // a folder of that name
  QDir(program.path()).mkpath("Secret");
  const auto touch = [](const QString& path) {
    QFile f(path);
    // A failed ASSERT_TRUE returns from the lambda only; the test itself goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  touch(program.path() + "/Help/EN/Arbitrary Data Calc.pdf");
  touch(program.path() + "/Secret/Arbitrary Data Calc.pdf");
  // The link lies inside Help but leads to a real manual outside it, so a check of the path's text
  // alone would accept it.
  ASSERT_TRUE(QFile::link(program.path() + "/Secret", program.path() + "/Help/KR"));
  QString why;
  // The expected path is made canonical as well, because the temporary folder may itself be
  // reached through a link.
  EXPECT_EQ(ResolveArbitraryCalcHelpPath(program.path(), "EN", &why),
            QFileInfo(program.path() + "/Help/EN/Arbitrary Data Calc.pdf").canonicalFilePath());
  // CH doesn't exist, JP has a folder in place of the manual, and KR leads out through the link.
  // The empty name and "EN/.." end at Help itself, and the others point outside it.
  const char* refused[] = {"", "CH", "JP", "KR", "../Secret", "EN/..", "..", "/tmp"};
  for (const char* folder : refused) {
    // Cleared each time, so that every refusal has to give its own reason.
    why.clear();
    EXPECT_TRUE(ResolveArbitraryCalcHelpPath(program.path(), folder, &why).isEmpty()) << folder;
    EXPECT_FALSE(why.isEmpty()) << folder;
  }
  // A valid language folder doesn't help when the program folder is unknown.
  EXPECT_TRUE(ResolveArbitraryCalcHelpPath(QString(), "EN", &why).isEmpty());
}

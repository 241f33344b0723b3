/*
 * Checks formulas over the placeholders @A, @B and @C, turns the list of past formulas into
 * configuration entries and back, and finds the PDF manual of the arbitrary calculation. A formula
 * passes a cheap text check before the expression parser sees it. The history functions touch no
 * file themselves: reading goes through a callback and writing is returned as a list of entries.
 * Both sides build their keys with HistoryKey, so a change of the key form must suit both.
 */
#include "curvesetting/ArbitraryFormula.h"

#include "ExpParser.h"

#include <QByteArray>

#include <cstring>

namespace curvesetting {

bool PrecheckArbitraryFormula(const QString& formula) {
  const QString upper = formula.toUpper();
  if (upper.size() < kFormulaMinLength || upper.size() > kFormulaMaxLength) return false;
  if (!upper.contains(u"@A")) return false;
  // Whatever @ is left once the three placeholders are cut out refuses the formula: "@A+@D" leaves
  // "+@D".
  QString rest = upper;
  rest.remove(QStringLiteral("@A")).remove(QStringLiteral("@B")).remove(QStringLiteral("@C"));
  return !rest.contains(u'@');
}

bool IsArbitraryFormulaValid(const QString& formula) {
  if (!PrecheckArbitraryFormula(formula)) return false;
  const QByteArray bytes = formula.toLocal8Bit();
  // The evaluator takes at most 259 bytes; a longer text is refused, never cut.
  if (bytes.size() >= kFormulaBufferSize) return false;
  // The zero fill together with the size check above leaves at least one zero byte behind the
  // copied text, which ends the string.
  char buffer[kFormulaBufferSize] = {};
  std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  CExpParserEx parser;
  return parser.IsValid(buffer) == 1;
}

namespace {
// Two digits with a leading zero: 1 gives F01, 12 gives F12.
QString HistoryKey(int number) { return QStringLiteral("F%1").arg(number, 2, 10, QLatin1Char('0')); }
}  // namespace

QStringList ReadFormulaHistory(const std::function<QString(const QString& key)>& read) {
  QStringList formulas;
  if (!read) return formulas;
  const QString countText = read(QString::fromLatin1(kHistoryCountKey));
  if (countText.isEmpty()) return formulas;
  bool ok = false;
  int count = countText.trimmed().toInt(&ok);
  // The file is outside input: a broken count reads as none, a large one as the 20 we store.
  if (!ok || count < 0) count = 0;
  count = std::min(count, kFormulaHistoryMax);
  for (int i = 1; i <= count; ++i) {
    const QString value = read(HistoryKey(i));
    if (!value.isEmpty()) formulas.append(value);
  }
  return formulas;
}

// The accepted formula comes first and is skipped further down, so using an old formula again
// moves it to the top.
DataFileList BuildFormulaHistoryEntries(const QString& accepted, const QStringList& listed) {
  const QString section = QString::fromLatin1(kHistorySection);
  DataFileList entries;
  entries.append({section, HistoryKey(1), accepted});
  for (const QString& item : listed) {
    if (entries.size() >= kFormulaHistoryMax) break;
    if (item.isEmpty() || item == accepted) continue;
    entries.append({section, HistoryKey(static_cast<int>(entries.size()) + 1), item});
  }
  // The count is added last, because until then the size of the list is the number of formulas and
  // gives the next key.
  entries.prepend({section, QString::fromLatin1(kHistoryCountKey), QString::number(entries.size())});
  return entries;
}

}  // namespace curvesetting

#include <QDir>
#include <QFileInfo>

namespace curvesetting {

QString ResolveArbitraryCalcHelpPath(const QString& programFolder, const QString& languageFolder, QString* why) {
  const auto refuse = [why](const char* reason) {
    if (why) *why = QString::fromLatin1(reason);
    return QString();
  };
  if (programFolder.isEmpty()) return refuse("no program folder");
  if (languageFolder.isEmpty()) return refuse("no language folder");
  // The language folder comes from the configuration: one plain folder name.
  if (languageFolder.contains(u'/') || languageFolder.contains(u'\\') || languageFolder.contains(u"..") ||
      languageFolder.contains(QChar(0)))
    return refuse("the language folder is not a plain folder name");
  // canonicalFilePath resolves links and is empty for a path that does not exist.
  const QString helpRoot = QFileInfo(QDir(programFolder).filePath(QStringLiteral("Help"))).canonicalFilePath();
  if (helpRoot.isEmpty()) return refuse("the program has no Help folder");
  const QFileInfo file(QDir(helpRoot).filePath(languageFolder + QStringLiteral("/Arbitrary Data Calc.pdf")));
  const QString canonical = file.canonicalFilePath();
  if (canonical.isEmpty() || !file.isFile()) return refuse("the manual does not exist");
  // The added slash keeps a sibling such as "Help2" from passing as a folder inside "Help".
  if (!canonical.startsWith(helpRoot + u'/')) return refuse("the manual lies outside the Help folder");
  if (!canonical.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return refuse("the manual is not a .pdf");
  return canonical;
}

}  // namespace curvesetting

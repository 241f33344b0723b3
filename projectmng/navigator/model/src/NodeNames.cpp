/*
 * Takes node names apart by their last "(", "_" and ":", to get the shown text, the time, the
 * number and the base names for renaming and export. A name without the mark comes back unchanged,
 * or as an empty part.
 */
#include "navigator/NodeNames.h"

namespace navigator {

QString NodeTail(const QString& name) {
  const qsizetype open = name.lastIndexOf(u'(');
  return open < 0 ? QString() : name.mid(open + 1);
}

// Removes the last colon and the two characters after it: "(10:20:30)" becomes "(10:20)".
QString RemoveSeconds(const QString& name) {
  const qsizetype colon = name.lastIndexOf(u':');
  if (colon < 0) return name;
  QString shown = name;
  shown.remove(colon, 3);
  return shown;
}

static QString CutBeforeLastParenthesis(const QString& name) {
  const qsizetype open = name.lastIndexOf(u'(');
  if (open < 0) return name;
  QString cut = name.left(open);
  while (!cut.isEmpty() && cut.back() == u' ') cut.chop(1);
  return cut;
}

QString ShownNodeName(const QString& name, int showTime) {
  return RemoveSeconds(showTime == 0 ? CutBeforeLastParenthesis(name) : name);
}

// Cuts only when the text after "(" has a ":" or "-", so a name ending in "(SUB)" stays whole.
QString NodeNameWithoutTime(const QString& text) {
  const qsizetype open = text.lastIndexOf(u'(');
  if (open < 0) return text;
  const QString after = text.mid(open + 1);
  if (!after.contains(u':') && !after.contains(u'-')) return text;
  return text.left(open);
}

// The suffix keeps its "_", so base and suffix joined give the text again.
RenameParts SplitForRename(const QString& text) {
  const qsizetype underscore = text.lastIndexOf(u'_');
  if (underscore < 0) return {text, QString()};
  return {text.left(underscore), text.mid(underscore)};
}

// Also drops the character before the "(": "AB_001 (10:20)" has it at 7 and gives "AB_001".
QString ExportFileBaseName(const QString& text) {
  const qsizetype open = text.lastIndexOf(u'(');
  if (open <= 0) return text;
  return text.left(open - 1);
}

QString AllPrmExportBaseName(const QString& text) {
  const qsizetype open = text.lastIndexOf(u'(');
  return (open <= 0 ? text : text.left(open)).trimmed();
}

// "AB_012 (10:20)" gives 12: the text between "_" and "(" is "012 ". A "(" before the "_", or
// none, lets the number run to the end; no digits give 0.
int NodeNumberOf(const QString& text) {
  const qsizetype underscore = text.lastIndexOf(u'_');
  if (underscore < 0) return 0;
  qsizetype open = text.lastIndexOf(u'(');
  if (open < underscore) open = text.size();
  const QString digits = text.mid(underscore + 1, open - underscore - 1).trimmed();
  // atoi reads the leading digits only.
  qsizetype end = 0;
  while (end < digits.size() && digits[end].isDigit()) ++end;
  bool ok = false;
  const int number = digits.left(end).toInt(&ok);
  return ok ? number : 0;
}

}  // namespace navigator

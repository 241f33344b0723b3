#pragma once
// The texts of data nodes as the tree keeps and shows them: the stored tail
// (the time stamp), the shown name, the name without its time stamp, the
// rename split and the default file names of the exports.

#include <QString>

namespace navigator {

// The text after the last "(" with the closing parenthesis; empty without "(".
QString NodeTail(const QString& name);

// The name as the tree shows it: without the time stamp when showTime is 0,
// and a time with seconds shown without them.
QString ShownNodeName(const QString& name, int showTime);

// A time stamp's seconds removed: three characters from the last ":".
QString RemoveSeconds(const QString& name);

// The node text cut before its last "(" when the text after it holds a
// time stamp (":" or "-"); the blank before the "(" stays.
QString NodeNameWithoutTime(const QString& text);

// A node text split for a rename: the base name up to the last "_" and the
// suffix from it (empty without "_").
struct RenameParts {
  QString base;
  QString suffix;
};
RenameParts SplitForRename(const QString& text);

// The default name of the program and sampled-data exports: the text up to
// the character before its last "(" when that "(" is not the first
// character, else the whole text.
QString ExportFileBaseName(const QString& text);

// The default name of the ALL.PRM export: the text cut before its last "("
// (when not the first character), trimmed.
QString AllPrmExportBaseName(const QString& text);

// The number of a node name: the text between its last "_" and its last
// "(" read as an integer; 0 when there is none.
int NodeNumberOf(const QString& text);

}  // namespace navigator

// Project file paths: names, separators, the new project's path check.

#include "ProjectPaths.h"

#include <QDir>
#include <QFileInfo>

namespace projectpaths {
namespace {

// Takes the later of the two separator kinds, so mixed paths work; -1 when the path has neither.
int LastSeparator(const QString& path) {
  return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

}  // namespace

// Takes the text between the last separator and the last dot, so "/p/a.b.kyr" gives "a.b". The
// result is empty without a separator, or when the last dot sits in a folder name, as in "/p.x/a".
QString ProjectNameOfPath(const QString& path) {
  const int separator = LastSeparator(path);
  const int dot = path.lastIndexOf(u'.');
  if (separator < 0 || dot < separator) return QString();
  return path.mid(separator + 1, dot - separator - 1);
}

QString NormalizePathSeparators(const QString& path) {
  QString out;
  out.reserve(path.size());
  for (QChar c : path) {
    if (IsSeparator(c)) {
      // Looking at what is already written merges runs of either kind: "a\//b" becomes "a/b".
      if (!out.endsWith(u'/')) out.append(u'/');
    } else {
      out.append(c);
    }
  }
  return out;
}

bool HasForbiddenNameChar(const QString& name) {
  for (char16_t c : kForbiddenNameChars) {
    if (c != 0 && name.contains(QChar(c))) return true;
  }
  return false;
}

QString JoinProjectPath(const QString& folder, const QString& name) {
  const QString f = folder.trimmed();
  QString n = name;
  while (!n.isEmpty() && n.front().isSpace()) n.remove(0, 1);
  // A separator from either side is enough, but if both bring one, both stay: "/p/" and "/a" give
  // "/p//a.kyr".
  const bool direct = (!f.isEmpty() && IsSeparator(f.back())) || (!n.isEmpty() && IsSeparator(n.front()));
  return f + (direct ? QString() : QStringLiteral("/")) + n + QStringLiteral(".kyr");
}

// The first failed test decides the result, so a bad folder hides a bad name.
PathCheck CheckProjectPath(const QString& path) {
  const int separator = LastSeparator(path);
  const int dot = path.lastIndexOf(u'.');
  if (separator < 0 || dot < separator) return kPathBadFolder;
  const QString folder = path.left(separator);
  // A file directly under the root leaves an empty folder text, so "/" is tested instead.
  if (!QFileInfo(folder.isEmpty() ? QStringLiteral("/") : folder).isDir()) return kPathBadFolder;
  const QString name = path.mid(separator + 1, dot - separator - 1);
  if (HasForbiddenNameChar(name)) return kPathBadName;
  const QString fileName = path.mid(separator + 1);
  // Both limits count UTF-8 bytes, not characters, and the name's limit includes its extension.
  if (fileName.toUtf8().size() > kMaxNameBytes || path.toUtf8().size() >= kMaxPathBytes) return kPathTooLong;
  if (QFileInfo::exists(path)) return kPathExists;
  return kPathOk;
}

}  // namespace projectpaths

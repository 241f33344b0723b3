/*
 * Decides whether a node log is wanted and in which folder, turns the time into a file name part
 * and writes the bytes. Without a main window to ask, logging counts as off.
 */
#include "NodeLogFiles.h"

#include "TextValueUtils.h"
#include "UTF8ConfigCopy.h"

#include <platform/message_router.h>

#include <QFile>
#include <QStringList>

namespace datamng {

bool NodeLogEnabled(const QString& switchKey, QString& folder) {
  if (platform::MainWindow() == 0) return false;
  const QString enabled = RequestConfigValue(QStringLiteral("LOG"), switchKey);
  QString path = RequestConfigValue(QStringLiteral("LOG"), QStringLiteral("LogOutput"));
  if (enabled.trimmed().toInt() != 1) return false;
  if (path.isEmpty()) path = GetDataPath() + QStringLiteral("/log/zovora.log");
  // Either kind of slash may end the folder; a bare file name gives an empty folder.
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  folder = cut < 0 ? QString() : path.left(cut);
  return true;
}

QString NodeLogTimeText() {
  QString text = GetCurrentTimeText();
  // Windows file names cannot hold colons.
  text.replace(u':', u'-');
  return text;
}

bool WriteNodeLogFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size();
}

}  // namespace datamng

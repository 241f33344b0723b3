// Where the data manager's files live: program folder, data folder,
// configuration, data base and template file.

#include "KYR2ViewDataMng.h"

#include <fcntl.h>
#include <unistd.h>


namespace {

QString FolderOf(const QString& file) {
  const qsizetype slash = file.lastIndexOf(u'/');
  return slash < 0 ? QString() : file.left(slash);
}

// Creates the file when missing (never following a link) and tells whether
// it opens for reading and writing.
bool OpensReadWrite(const QString& path, bool create) {
  const QByteArray native = path.toLocal8Bit();
  int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
  if (create) flags |= O_CREAT;
  const int fd = ::open(native.constData(), flags, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

QString CKYR2ViewDataMng::GetProgramFolderPath() { return datamng::GetProgramFolderPath(); }

QString CKYR2ViewDataMng::GetDataPath() { return datamng::GetDataPath(); }

bool CKYR2ViewDataMng::IsConfigInProgramFolder() { return datamng::IsConfigInProgramFolder(); }

QString CKYR2ViewDataMng::GetConfigFilePath(bool readWriteTest) {
  const QString path = datamng::FindConfigFilePath();
  if (path.isEmpty() || !readWriteTest) return path;
  return OpensReadWrite(path, false) ? path : QString();
}

QString CKYR2ViewDataMng::GetDataBaseFilePath() {
  const QString config = GetConfigFilePath(false);
  if (config.isEmpty()) return QString();
  const QString path = FolderOf(config) + QStringLiteral("/KYR2.db");
  return OpensReadWrite(path, true) ? path : QString();
}

// The template belongs to the user's data, wherever the configuration lies.
QString CKYR2ViewDataMng::GetTempletFilePath() {
  const QString data = GetDataPath();
  if (data.isEmpty()) return QString();
  return data + u'/' + QLatin1String(kTemplateFileName);
}

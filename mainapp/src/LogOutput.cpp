// The log output: the engine's log file copied into the user's log folder
// as "KYR2Log.log". The copy is written to a new file beside the target
// and renamed over it, so an old log is replaced whole or kept; the target
// must be a regular file or missing, never a link.

#include "MeasureCommands.h"

#include "KYR2ViewDataMng.h"

#include <platform/file_replacement.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

constexpr unsigned int kStringFolderFailed = 20714;
constexpr unsigned int kStringCopyFailed = 20707;
constexpr unsigned int kStringCopied = 20708;
constexpr qint64 kCopyChunk = 1 << 20;

// The source copied over `target` through a replacement file.
bool CopyReplacing(const QString& source, const QString& target) {
  struct stat existing {};
  const QByteArray targetName = QFile::encodeName(target);
  if (::lstat(targetName.constData(), &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  platform::FileReplacement out(targetName.toStdString());
  if (out.error() != 0) return false;
  for (;;) {
    const QByteArray chunk = in.read(kCopyChunk);
    if (chunk.isEmpty()) break;
    if (out.Write(chunk.constData(), static_cast<std::size_t>(chunk.size())) != 0) return false;
  }
  if (in.error() != QFileDevice::NoError) return false;
  return out.Commit() == 0;
}

}  // namespace

int CMeasureCommands::OnLogOutput(const std::optional<QString>& folder) {
  if (!m_parts.dataMng || !m_parts.core) return 0;
  const QString target = folder ? *folder : m_parts.dataMng->ReadConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("LogOutput"));
  if (target.isEmpty() || !QDir().mkpath(target)) {
    ShowBox(StringBox(kStringFolderFailed, kMbIconError));
    return 0;
  }
  const QString source = m_parts.core->GetLogPath();
  const QString file = QDir(target).filePath(QStringLiteral("KYR2Log.log"));
  if (source.isEmpty() || !CopyReplacing(source, file)) {
    ShowBox(StringBox(kStringCopyFailed, kMbIconError));
    return 0;
  }
  ShowBox(StringBox(kStringCopied, kMbIconInformation));
  return 1;
}

/*
 * Copies a file in pieces of 1 MiB into a platform::FileReplacement and commits it only after the
 * whole source was read.
 */
#include "FileCopy.h"

#include <platform/file_replacement.h>

#include <QFile>

#include <sys/stat.h>

namespace {

constexpr qint64 kCopyChunk = 1 << 20;

}  // namespace

namespace mainapp {

bool CopyFileReplacing(const QString& source, const QString& target) {
  struct stat existing {};
  const QByteArray targetName = QFile::encodeName(target);
  // lstat does not follow links, so a symbolic link is refused as a target, like a folder; a
  // missing target passes.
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
  // An empty chunk means the end or a read error, and only error() tells them apart.
  if (in.error() != QFileDevice::NoError) return false;
  return out.Commit() == 0;
}

}  // namespace mainapp

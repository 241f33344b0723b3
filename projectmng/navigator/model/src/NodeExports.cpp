/*
 * Converts program text to the bytes of the current language's code page and writes export files;
 * a failure comes back as no bytes or as a reason text.
 */
#include "navigator/NodeExports.h"

#include <lang/language_resource.h>
#include <platform/codepage.h>

#include <QFile>

#include <string>

namespace navigator {

unsigned int LanguageLegacyCodePage() { return lang::CurrentLegacyCodePage(); }

std::optional<QByteArray> ProgramBytes(const QString& program) {
  const auto bytes = platform::Utf16ToCodePage(LanguageLegacyCodePage(), program.toStdU16String());
  if (!bytes) return std::nullopt;
  return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

// Returns an empty string on success. Flushing and checking again after close catch errors that
// buffering delays, such as a full disk.
QString WriteExportFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
  if (file.write(bytes) != bytes.size()) return file.errorString();
  if (!file.flush()) return file.errorString();
  file.close();
  return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

}  // namespace navigator

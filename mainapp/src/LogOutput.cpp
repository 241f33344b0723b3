// The log output: the engine's log file copied into the user's log folder
// as "KYR2Log.log". The copy is written to a new file beside the target
// and renamed over it, so an old log is replaced whole or kept; the target
// must be a regular file or missing, never a link.

#include "MeasureCommands.h"

#include "FileCopy.h"
#include "KYR2ViewDataMng.h"

#include <QDir>

namespace {

constexpr unsigned int kStringFolderFailed = 20714;
constexpr unsigned int kStringCopyFailed = 20707;
constexpr unsigned int kStringCopied = 20708;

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
  if (source.isEmpty() || !mainapp::CopyFileReplacing(source, file)) {
    ShowBox(StringBox(kStringCopyFailed, kMbIconError));
    return 0;
  }
  ShowBox(StringBox(kStringCopied, kMbIconInformation));
  return 1;
}

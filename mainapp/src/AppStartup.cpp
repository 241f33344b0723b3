// Start-up decisions of the program without a window.

#include "AppStartup.h"

#include "KYR2ViewDataMng.h"
#include "UserConfiguration.h"

#include <platform/profile.h>

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace mainapp {
namespace {

constexpr std::uint32_t kProfileChars = 260;

std::filesystem::path PathOf(const QString& path) { return std::filesystem::path(path.toStdString()); }

// The value of the user's file, or of the shipped one beside the programs
// for a key the user's file lacks.
QString ProfileValue(const QString& file, const char* section, const char* key) {
  // The size passed below counts the terminating zero, so at most 260 bytes of UTF-8 text come
  // back, before trimming.
  char buffer[kProfileChars + 1] = {};
  const std::filesystem::path answering =
      platform::LayeredProfileFile(PathOf(file), PathOf(datamng::ShippedConfigFilePath()), section, key);
  platform::GetPrivateProfileString(section, key, "", buffer, sizeof buffer, answering);
  return QString::fromUtf8(buffer).trimmed();
}

}  // namespace

QString LocateConfigFile() { return CKYR2ViewDataMng::GetConfigFilePath(true); }

// An empty path gives the default code at once, without asking the shipped file.
QString LanguageCodeOf(const QString& configPath) {
  if (configPath.isEmpty()) return QString::fromLatin1(kDefaultLanguageCode);
  const QString code = ProfileValue(configPath, "LANGUAGE", "Language");
  return code.isEmpty() ? QString::fromLatin1(kDefaultLanguageCode) : code;
}

// The version may also come from the shipped file, since ProfileValue looks there for a missing
// key.
bool HasConfigVersion(const QString& configPath) {
  if (configPath.isEmpty()) return false;
  return !ProfileValue(configPath, "VERSION", "KYR2").isEmpty();
}

// Everything from the first "(" on is replaced by the config file's name in parentheses; a text
// without one gets it appended.
QString ConfigVersionStopText(const QString& text) {
  const qsizetype paren = text.indexOf(QLatin1Char('('));
  const QString head = paren < 0 ? text : text.left(paren);
  return head + QStringLiteral("(") + QString::fromLatin1(kConfigFileName) + QStringLiteral(")");
}

// The length test refuses a bare ".kyr". Case is ignored and the file need not exist.
bool IsCommandLineProject(const QString& argument) {
  return argument.size() > 4 && argument.toLower().endsWith(QStringLiteral(".kyr"));
}

// " 2 " gives 2, while "3", "-1" and "abc" give 0.
int AppLogLevel(const QString& enableText) {
  bool ok = false;
  const int level = enableText.trimmed().toInt(&ok);
  return ok && (level == 1 || level == 2) ? level : 0;
}

// Relative to "/home/u", "a/../b.kyr" becomes "/home/u/b.kyr", so the path no longer depends on
// the sender's working folder. An empty argument stays empty, as it stands for a start without a
// file.
QString HandOverPath(const QString& argument, const QString& workingFolder) {
  if (argument.isEmpty()) return QString();
  if (QDir::isAbsolutePath(argument)) return QDir::cleanPath(argument);
  return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
}

}  // namespace mainapp

/*
 * Locates the configuration file, preferring the one in the configuration folder and making it
 * from the shipped file in the program folder when it is absent. The disk is checked again after
 * the copy, so a copy that failed gives an empty path instead of the name of a file that does not
 * exist.
 */
#include "UserConfiguration.h"

#include "DataFile.h"

#include <platform/folders.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr char kConfigName[] = "KYR2Config.ini";

QString FromPath(const fs::path& path) { return QString::fromStdString(path.string()); }

// The error_code form turns a file system error into "no file" instead of an exception.
bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The user's file from the shipped one; a file another process made first
// stays as it is.
void MakeUserConfigFile(const fs::path& shipped, const fs::path& user) {
  CDataFile source(true);
  if (!source.Open(FromPath(shipped), CDataFile::modeRead | CDataFile::shareDenyNone, 1)) return;
  // Removed before SaveAsNew, so the user's file starts without this section.
  source.RemoveSection(QStringLiteral("VERSION"));
  std::error_code error;
  fs::create_directories(user.parent_path(), error);
  source.SaveAsNew(FromPath(user));
}

}  // namespace

namespace datamng {

QString UserConfigFilePath() { return FromPath(platform::ConfigFolder() / kConfigName); }

QString ShippedConfigFilePath() { return FromPath(platform::ProgramFolder() / kConfigName); }

QString FindConfigFilePath() {
  const fs::path user = platform::ConfigFolder() / kConfigName;
  if (!IsFile(user)) {
    const fs::path shipped = platform::ProgramFolder() / kConfigName;
    if (IsFile(shipped)) MakeUserConfigFile(shipped, user);
  }
  return IsFile(user) ? FromPath(user) : QString();
}

bool IsConfigInProgramFolder() {
  std::error_code error;
  // Compares the folders themselves, not their spelling, so a symbolic link to the program folder
  // matches too. An error, such as a missing folder, gives false.
  return fs::equivalent(platform::ConfigFolder(), platform::ProgramFolder(), error);
}

}  // namespace datamng

/*
 * Saves and reads user settings as text by section and key, in one of two stores: an INI file in
 * the program folder when the configuration folder is that same folder, otherwise string values
 * under HKEY_CURRENT_USER. Saving and reading choose the store by the same test on each call, so a
 * value is looked for where it was put. The INI object is made on first use and kept open for
 * later calls. The free functions supply the data folder and the registry access underneath.
 */
#include "UTF8ConfigCopy.h"

#include <platform/folders.h>
#include <platform/registry.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr char kProductKey[] = "SOFTWARE\\VESTRAMO\\Kyrolith";
constexpr char kUtf8Name[] = "KYR2ConfigUTF.ini";
// The registry reads of the original take at most 260 characters with the terminator.
constexpr qsizetype kMaxRegistryText = 259;

QString FromPath(const fs::path& path) { return QString::fromStdString(path.string()); }

// A missing, empty or overlong value comes back as an empty string, which GetDataPath takes as the
// sign to try its next source.
QString MachineDataPath(const std::string& key) {
  auto value = platform::ReadRegistryString(platform::HKEY_LOCAL_MACHINE, key + "\\CurrentVersion", "DataPath");
  if (!value || value->empty() || value->size() > 260) return QString();
  return QString::fromStdString(*value);
}

// The section becomes a subkey, so section "LOG" leads to the subkey LOG below the product key,
// and the setting's key is the value name in it.
QString UserKeyPath(const QString& section) { return QString::fromLatin1(kProductKey) + u'\\' + section; }

}  // namespace

namespace datamng {

QString GetProgramFolderPath() { return FromPath(platform::ProgramFolder()); }

QString GetDataPath() {
  // The registry branch of 32-bit programs is asked first, then the plain key, and last a fixed
  // folder, so a path results even without a registry entry.
  QString path = MachineDataPath("SOFTWARE\\Wow6432Node\\VESTRAMO\\Kyrolith");
  if (path.isEmpty()) path = MachineDataPath(kProductKey);
  if (path.isEmpty()) path = FromPath(platform::FixedRootFolder() / "KYR2");
  return path;
}

int WriteUserRegistryText(const QString& keyPath, const QString& name, const QString& value) {
  const std::string path = keyPath.toStdString();
  platform::HKEY key = nullptr;
  // The key is opened if it exists and created only when that fails, so the first save of a
  // section makes its own subkey.
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, platform::KEY_WRITE, &key) !=
      platform::ERROR_SUCCESS) {
    std::uint32_t disposition = 0;
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                 platform::REG_OPTION_NON_VOLATILE, platform::KEY_READ | platform::KEY_WRITE, nullptr,
                                 &key, &disposition) != platform::ERROR_SUCCESS) {
      return 0;
    }
  }
  const std::string text = value.toStdString();
  const std::string valueName = name.toStdString();
  // The size of a REG_SZ value includes the terminator: the text "1" is stored as 2 bytes.
  long result = platform::RegSetValueEx(key, valueName.c_str(), 0, platform::REG_SZ,
                                        reinterpret_cast<const std::uint8_t*>(text.c_str()),
                                        static_cast<std::uint32_t>(text.size() + 1));
  platform::RegCloseKey(key);
  return result == platform::ERROR_SUCCESS ? 1 : 0;
}

QString ReadUserRegistryText(const QString& keyPath, const QString& name) {
  auto value = platform::ReadRegistryString(platform::HKEY_CURRENT_USER, keyPath.toStdString(), name.toStdString());
  if (!value) return QString();
  QString text = QString::fromStdString(*value);
  // Overlong text counts as absent; it is not cut, since half a path or name would be worse than
  // none.
  return text.size() > kMaxRegistryText ? QString() : text;
}

}  // namespace datamng

CKYR2UTF8ConfigCopy::CKYR2UTF8ConfigCopy() = default;
CKYR2UTF8ConfigCopy::~CKYR2UTF8ConfigCopy() = default;

int CKYR2UTF8ConfigCopy::OpenUTF8Ini() {
  const fs::path path = platform::ProgramFolder() / kUtf8Name;
  if (!m_pUTF8IniFile) m_pUTF8IniFile = std::make_unique<CKYR2IniDataFile>();
  if (m_pUTF8IniFile->IsOpened()) return 1;
  std::error_code error;
  unsigned int flags = CDataFile::modeReadWrite;
  // The create flag is added only for a file that is not there yet, so existing settings are
  // opened without it.
  if (!fs::exists(path, error)) flags |= CDataFile::modeCreate;
  if (!m_pUTF8IniFile->Open(FromPath(path), flags, 1)) return 0;
  m_pUTF8IniFile->SetFileType(2);
  return 1;
}

int CKYR2UTF8ConfigCopy::SaveConfigInfoInUTF8Ini(const QString& section, const QString& key, const QString& value) {
  if (!OpenUTF8Ini()) return 0;
  m_pUTF8IniFile->SetKeyValue(section, key, value);
  return m_pUTF8IniFile->Save() ? 1 : 0;
}

QString CKYR2UTF8ConfigCopy::ReadConfigInfoInUTF8Ini(const QString& section, const QString& key) {
  if (!OpenUTF8Ini()) return QString();
  return m_pUTF8IniFile->GetKeyValue(section, key);
}

int CKYR2UTF8ConfigCopy::SaveConfigInfoUTF8(const QString& section, const QString& key, const QString& value) {
  if (datamng::IsConfigInProgramFolder()) return SaveConfigInfoInUTF8Ini(section, key, value);
  return datamng::WriteUserRegistryText(UserKeyPath(section), key, value);
}

QString CKYR2UTF8ConfigCopy::ReadConfigInfoUTF8(const QString& section, const QString& key) {
  QString value = datamng::IsConfigInProgramFolder() ? ReadConfigInfoInUTF8Ini(section, key)
                                                     : datamng::ReadUserRegistryText(UserKeyPath(section), key);
  const bool isEnable = section == QLatin1String("LOG") && key == QLatin1String("ENABLE");
  // LOG/ENABLE is reduced to "0" or "1": a stored "yes" reads as "0", and so does a missing value.
  // Other keys return their text unchanged.
  if (!value.isEmpty()) return isEnable && value != QLatin1String("1") ? QStringLiteral("0") : value;
  if (isEnable) return QStringLiteral("0");
  if (section == QLatin1String("LOG") && key == QLatin1String("LogOutput")) {
    // The default log folder lies beside the configuration file: "/home/u/cfg/KYR2Config.ini"
    // gives "/home/u/cfg/log". FindConfigFilePath may create the user's file on the way.
    QString config = datamng::FindConfigFilePath();
    qsizetype last = config.lastIndexOf(u'/');
    return (last < 0 ? QString() : config.left(last)) + QStringLiteral("/log");
  }
  return QString();
}

// The About box's texts.

#include "AboutTexts.h"

#include "KYR2IniDataFile.h"
#include "TextValueUtils.h"
#include "UTF8ConfigCopy.h"
#include "lang/language_resource.h"

#include <platform/registry.h>

namespace mainapp {
namespace {

// The message text that ReadAboutTexts fills with the installed version.
constexpr unsigned int kStringInstalledVersion = 14139;
// The stores' texts are read as the original did, through 260 characters.
constexpr qsizetype kMaxStoreText = 259;

// Empty when the value is missing or longer than 259 characters. An overlong text is dropped
// whole, not cut, so callers see both cases alike.
QString MachineText(const char* key, const char* name) {
  const auto value = platform::ReadRegistryString(platform::HKEY_LOCAL_MACHINE, key, name);
  if (!value) return QString();
  const QString text = QString::fromStdString(*value);
  return text.size() > kMaxStoreText ? QString() : text;
}

}  // namespace

// The kInstallKey32 entry wins. The other key is read when the first gives no text, which includes
// an overlong one.
QString InstalledVersion() {
  QString version = MachineText(kInstallKey32, "CurrentVersion");
  if (version.isEmpty()) version = MachineText(kInstallKey, "CurrentVersion");
  return version;
}

// Without a config the configVersion text stays empty, and the registry texts are still read.
AboutTexts ReadAboutTexts(CKYR2IniDataFile* config) {
  AboutTexts texts;
  if (config) {
    // The two values are joined with no separator, so "1.2" and "3" would read "1.23".
    texts.configVersion = config->GetValue(QStringLiteral("VERSION"), QStringLiteral("ZQN")) +
                          config->GetValue(QStringLiteral("VERSION"), QStringLiteral("KYR2"));
  }
  texts.installedVersion =
      FillFields(QString::fromStdString(lang::LoadString(kStringInstalledVersion)), {InstalledVersion()});
  const QString userKey = QString::fromLatin1(kUserKey);
  texts.userName = datamng::ReadUserRegistryText(userKey, QStringLiteral("UserName"));
  texts.companyName = datamng::ReadUserRegistryText(userKey, QStringLiteral("CompanyName"));
  return texts;
}

}  // namespace mainapp

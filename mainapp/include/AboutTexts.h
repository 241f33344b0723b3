#pragma once
// The About box's texts without widgets: the versions of the configuration
// file and of the installation, and the user and company names of the
// installation's user store.

#include <QString>

class CKYR2IniDataFile;

namespace mainapp {

struct AboutTexts {
  QString configVersion;     // [VERSION] ZQN followed directly by [VERSION] KYR2
  QString installedVersion;  // string 14139 with the installed version
  QString userName;          // empty: the field keeps the template's text
  QString companyName;
};

// Keys of the machine store (32-bit view first) and of the user store.
inline constexpr char kInstallKey32[] = "SOFTWARE\\Wow6432Node\\VESTRAMO\\Kyrolith";
inline constexpr char kInstallKey[] = "SOFTWARE\\VESTRAMO\\Kyrolith";
inline constexpr char kUserKey[] = "Software\\VESTRAMO\\Kyrolith";

// "CurrentVersion" of the first machine key, else of the second; empty
// when neither has one.
QString InstalledVersion();

// The texts from the configuration file (null: no version texts) and the stores.
AboutTexts ReadAboutTexts(CKYR2IniDataFile* config);

}  // namespace mainapp

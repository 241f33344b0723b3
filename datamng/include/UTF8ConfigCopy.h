#pragma once
// The UTF-8 configuration copy: settings that may hold any character (the
// user's log folder above all) live beside the programs in the UTF-8 ini
// file "KYR2ConfigUTF.ini" when the configuration file lies in the program
// folder (only when the user's configuration folder is the program folder),
// otherwise as text values under the current user's registry key
// "SOFTWARE\VESTRAMO\Kyrolith\<section>". The store is chosen anew on every
// call. The data manager owns one CKYR2UTF8ConfigCopy and forwards its
// SaveConfigInfoUTF8 and ReadConfigInfoUTF8 to it.

#include "KYR2IniDataFile.h"
#include "UserConfiguration.h"

#include <QString>

#include <memory>

namespace datamng {

// The folders of the data manager, as far as the UTF-8 copy needs them
// (the configuration file's in UserConfiguration.h). The program folder;
// the data folder: the machine registry's "DataPath" (the 32-bit view's key
// first), else "<fixed root>/KYR2".
QString GetProgramFolderPath();
QString GetDataPath();

// A text value under the current user's hive. The write opens the key, or
// creates it, and answers 1 only when the value was written. The read gives
// the empty text for a missing key or value, another type, or a text of
// more than 259 characters.
int WriteUserRegistryText(const QString& keyPath, const QString& name, const QString& value);
QString ReadUserRegistryText(const QString& keyPath, const QString& name);

}  // namespace datamng

class CKYR2UTF8ConfigCopy {
 public:
  CKYR2UTF8ConfigCopy();
  ~CKYR2UTF8ConfigCopy();
  CKYR2UTF8ConfigCopy(const CKYR2UTF8ConfigCopy&) = delete;
  CKYR2UTF8ConfigCopy& operator=(const CKYR2UTF8ConfigCopy&) = delete;

  // 1 when stored, 0 on failure.
  int SaveConfigInfoUTF8(const QString& section, const QString& key, const QString& value);
  // The stored value ([LOG] ENABLE other than "1" reads "0"), or the
  // built-in default: [LOG] ENABLE "0", [LOG] LogOutput the configuration
  // folder followed by "/log", every other key the empty text.
  QString ReadConfigInfoUTF8(const QString& section, const QString& key);

 protected:
  int SaveConfigInfoInUTF8Ini(const QString& section, const QString& key, const QString& value);
  QString ReadConfigInfoInUTF8Ini(const QString& section, const QString& key);
  // 1 when the UTF-8 ini file is open (now or already); held without sharing.
  int OpenUTF8Ini();

 private:
  std::unique_ptr<CKYR2IniDataFile> m_pUTF8IniFile;
};

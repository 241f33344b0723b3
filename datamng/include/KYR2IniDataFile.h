#pragma once
// CKYR2IniDataFile: the configuration file "KYR2Config.ini" (and the
// data-base file "KYR2.db" of the same format) with one typed accessor per
// setting. A reader replaces a missing value by its coded default and, for
// most settings, writes that default back at once; every setter saves the
// whole file immediately.
//
// As the user's configuration (UseAsConfiguration) it reads a key the file
// lacks from the shipped configuration beside the programs, which it never
// writes, and refuses to store a value longer than kMaxConfigValueChars.

#include "DataFile.h"

#include <QString>

#include <memory>

namespace datamng {

// The longest configuration value that the readers take whole: they read
// into buffers of 260 characters with the terminator (WM_READ_CONFIG).
inline constexpr qsizetype kMaxConfigValueChars = 259;

}  // namespace datamng

class CKYR2IniDataFile : public CDataFile {
 public:
  CKYR2IniDataFile();
  explicit CKYR2IniDataFile(const QString& path);
  CKYR2IniDataFile(const QString& path, unsigned int openFlags);
  ~CKYR2IniDataFile() override;

  // Makes this object the user's configuration over the shipped file at
  // `shippedPath` (loaded now, read only; empty or missing: no defaults).
  void UseAsConfiguration(const QString& shippedPath);
  // A key this file holds (an empty value included), else the shipped one.
  QString GetKeyValue(const QString& section, const QString& key) const override;
  // As the configuration, a value longer than kMaxConfigValueChars is not
  // set, and the next Save fails without writing and reads the stored file
  // again (dropping what was set since the last save).
  void SetKeyValue(const QString& section, const QString& key, const QString& value) override;
  bool Save(const QString& path = QString()) override;

  // Language identifier by the stored code page: "437" 9, "936" 4, "932"
  // 17, "949" 18, "950" 31748, anything else 9; missing: "437" is written.
  unsigned int GetCurLang();
  void SetCurLang(unsigned int language);
  // [COMMON] ZIP: 0 or 1; missing: 0 is written; other numbers read as 0.
  int GetZipFlag();
  void SetZipFlag(int flag);
  QString GetCurDravikType() const { return QStringLiteral("Y"); }
  // [HELP] manual of a function key, taken from the help-file table when empty.
  QString GetHelpPath(const QString& functionKey);
  void SetHelpPath(const QString& functionKey);
  // The value; the empty text without lookup for an empty section or key.
  QString GetValue(const QString& section, const QString& key) const;
  // 1 exactly when [FILE] FILEDEFPATH is "0".
  int IsUseDefFilePath() const;
  QString GetReadAllParamFlag();
  void SetReadAllParamFlag(const QString& value);
  QString GetShowAllParamFlag();
  void SetShowAllParamFlag(const QString& value);
  // [CommSetting] Type, "TCP" when empty.
  QString GetTypeValue() const;
  // 1 when the trimmed [LOG] ENABLE is "1" or "2".
  int GetLogEnable() const;
  // [LOG] LogOutput; missing: "<configuration folder>/log/KYR2Log.log", written.
  QString GetLogPath();
  // [LOG] LogTempPath; missing: "KYR2Log.log" in this process's private
  // temporary folder (never a predictable name in a shared folder).
  QString GetLogTempPath() const;
  unsigned int GetThemeColor();
  void SetThemeColor(unsigned int color);

 private:
  // Sets the key and saves the file.
  void Store(const QString& section, const QString& key, const QString& value);

  bool m_bConfiguration = false;
  std::unique_ptr<CDataFile> m_pShipped;
  bool m_bRefused = false;  // a value too long was not set since the last Save
};

namespace datamng {

// Decimal integer at the start of a text (blanks and a sign allowed), 0
// without digits: how the configuration reads its numbers.
int DecimalValue(const QString& text);

}  // namespace datamng

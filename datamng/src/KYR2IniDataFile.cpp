/*
 * Gives typed access to the program's INI settings on top of CDataFile. Setters go through Store,
 * which saves at once, and several getters write their default when they find no value, so reading
 * a setting can change the file. After UseAsConfiguration, keys missing from the own file are read
 * from the shipped one, and overlong values are refused. A refusal is only remembered at first;
 * the next Save then fails and the object is loaded again from disk.
 */
#include "KYR2IniDataFile.h"

#include "SharedTables.h"

#include <platform/folders.h>
#include <platform/numbers.h>

#include <algorithm>
#include <filesystem>

namespace {

struct LanguageCode {
  const char16_t* stored;
  unsigned int language;
};

// Read in both directions: GetCurLang looks for the stored text, SetCurLang for the number.
// Anything not listed ends as "437" and 9.
constexpr LanguageCode kLanguages[] = {
    {u"437", 9}, {u"936", 4}, {u"932", 17}, {u"949", 18}, {u"950", 31748},
};

constexpr unsigned int kEnglish = 9;

}  // namespace

namespace datamng {

// QString::utf16 yields zero-terminated text, so no length needs to be passed.
int DecimalValue(const QString& text) { return platform::wtoi(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace datamng

CKYR2IniDataFile::CKYR2IniDataFile() = default;

CKYR2IniDataFile::CKYR2IniDataFile(const QString& path) : CDataFile(path, false) {}

CKYR2IniDataFile::CKYR2IniDataFile(const QString& path, unsigned int openFlags) : CDataFile(path, openFlags) {}

CKYR2IniDataFile::~CKYR2IniDataFile() = default;

// An empty path still switches on the length limit, only without a fallback file. If the shipped
// file cannot be opened, the fallback is silently absent as well.
void CKYR2IniDataFile::UseAsConfiguration(const QString& shippedPath) {
  m_bConfiguration = true;
  m_pShipped.reset();
  if (shippedPath.isEmpty()) return;
  // Read without a lock: the shipped file is never written here.
  auto shipped = std::make_unique<CDataFile>(true);
  if (shipped->Open(shippedPath, CDataFile::modeRead | CDataFile::shareDenyNone, 1)) m_pShipped = std::move(shipped);
}

// The fallback works per key and only for a key that is absent. A key that exists with an empty
// value hides the shipped one, and the getters then treat it as not set.
QString CKYR2IniDataFile::GetKeyValue(const QString& section, const QString& key) const {
  if (m_pShipped) {
    const CZWDFSection* own = GetSection(section);
    if (!own || !own->GetKey(key)) return m_pShipped->GetKeyValue(section, key);
  }
  return CDataFile::GetKeyValue(section, key);
}

// A refused value leaves the old one in place, and the caller learns of it only from the result of
// the next Save.
void CKYR2IniDataFile::SetKeyValue(const QString& section, const QString& key, const QString& value) {
  if (m_bConfiguration && value.size() > datamng::kMaxConfigValueChars) {
    m_bRefused = true;
    return;
  }
  CDataFile::SetKeyValue(section, key, value);
}

// One refused value fails the whole save: if three values were set and one was too long, the other
// two are lost as well. The flag is cleared first, so later saves work again.
bool CKYR2IniDataFile::Save(const QString& path) {
  if (!m_bRefused) return CDataFile::Save(path);
  m_bRefused = false;
  // What was set since the last save goes, so that this object reads as
  // the stored file, which stays as it was.
  if (IsOpened()) Load();
  return false;
}

void CKYR2IniDataFile::Store(const QString& section, const QString& key, const QString& value) {
  SetKeyValue(section, key, value);
  Save();
}

// An empty entry is filled with "437", but an unknown text is left in the file and merely read as
// English. A stored "936" gives 4.
unsigned int CKYR2IniDataFile::GetCurLang() {
  QString stored = GetKeyValue(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"));
  if (stored.isEmpty()) {
    Store(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"), QStringLiteral("437"));
    return kEnglish;
  }
  for (const auto& row : kLanguages) {
    if (stored == QStringView(row.stored)) return row.language;
  }
  return kEnglish;
}

void CKYR2IniDataFile::SetCurLang(unsigned int language) {
  QString stored = QStringLiteral("437");
  for (const auto& row : kLanguages) {
    if (row.language == language) stored = QString::fromUtf16(row.stored);
  }
  Store(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"), stored);
}

// Only a value that reads as 1 switches the flag on; any other number counts as 0 and is not
// rewritten.
int CKYR2IniDataFile::GetZipFlag() {
  QString stored = GetKeyValue(QStringLiteral("COMMON"), QStringLiteral("ZIP"));
  if (stored.isEmpty()) {
    SetZipFlag(0);
    return 0;
  }
  int flag = datamng::DecimalValue(stored);
  return flag == 1 ? 1 : 0;
}

void CKYR2IniDataFile::SetZipFlag(int flag) {
  if (flag != 0 && flag != 1) flag = 0;
  Store(QStringLiteral("COMMON"), QStringLiteral("ZIP"), QString::number(flag));
}

// Reads the value again after storing it, so the caller gets what the settings really hold; for a
// function key missing from the table that is empty text.
QString CKYR2IniDataFile::GetHelpPath(const QString& functionKey) {
  QString manual = GetKeyValue(QStringLiteral("HELP"), functionKey);
  if (!manual.isEmpty()) return manual;
  SetHelpPath(functionKey);
  return GetKeyValue(QStringLiteral("HELP"), functionKey);
}

void CKYR2IniDataFile::SetHelpPath(const QString& functionKey) {
  QString manual;
  // The loop does not stop at a match, so the last row with the key wins.
  for (const auto& row : HelpPdfTable) {
    if (functionKey == QStringView(row.szFunctionKey)) manual = QString::fromUtf16(row.szManual);
  }
  Store(QStringLiteral("HELP"), functionKey, manual);
}

QString CKYR2IniDataFile::GetValue(const QString& section, const QString& key) const {
  if (section.isEmpty() || key.isEmpty()) return QString();
  return GetKeyValue(section, key);
}

// True only for an explicit "0"; a missing entry gives 0.
int CKYR2IniDataFile::IsUseDefFilePath() const {
  return GetKeyValue(QStringLiteral("FILE"), QStringLiteral("FILEDEFPATH")) == QLatin1String("0") ? 1 : 0;
}

QString CKYR2IniDataFile::GetReadAllParamFlag() {
  QString value = GetKeyValue(QStringLiteral("COMMON"), QStringLiteral("PARAM_READ"));
  if (!value.isEmpty()) return value;
  SetReadAllParamFlag(QStringLiteral("1"));
  return QStringLiteral("1");
}

void CKYR2IniDataFile::SetReadAllParamFlag(const QString& value) {
  Store(QStringLiteral("COMMON"), QStringLiteral("PARAM_READ"), value);
}

QString CKYR2IniDataFile::GetShowAllParamFlag() {
  QString value = GetKeyValue(QStringLiteral("COMMON"), QStringLiteral("PARAM_DISP"));
  if (!value.isEmpty()) return value;
  SetShowAllParamFlag(QStringLiteral("0"));
  return QStringLiteral("0");
}

void CKYR2IniDataFile::SetShowAllParamFlag(const QString& value) {
  Store(QStringLiteral("COMMON"), QStringLiteral("PARAM_DISP"), value);
}

// Unlike the getters that store their default, this one is const and leaves the file alone.
QString CKYR2IniDataFile::GetTypeValue() const {
  QString type = GetValue(QStringLiteral("CommSetting"), QStringLiteral("Type"));
  return type.isEmpty() ? QStringLiteral("TCP") : type;
}

int CKYR2IniDataFile::GetLogEnable() const {
  QString enable = GetKeyValue(QStringLiteral("LOG"), QStringLiteral("ENABLE")).trimmed();
  return enable == QLatin1String("1") || enable == QLatin1String("2") ? 1 : 0;
}

QString CKYR2IniDataFile::GetLogPath() {
  QString path = GetKeyValue(QStringLiteral("LOG"), QStringLiteral("LogOutput"));
  if (!path.isEmpty()) return path;
  const QString& config = GetFilePath();
  // Accepts both kinds of separator and takes the later one. "/opt/app/conf.ini" gives last = 8
  // and so "/opt/app/log/KYR2Log.log".
  qsizetype last = std::max(config.lastIndexOf(u'/'), config.lastIndexOf(u'\\'));
  path = (last < 0 ? QString() : config.left(last)) + QStringLiteral("/log/KYR2Log.log");
  Store(QStringLiteral("LOG"), QStringLiteral("LogOutput"), path);
  return path;
}

// The fallback is not stored but worked out at each call, and is empty when no private folder is
// available.
QString CKYR2IniDataFile::GetLogTempPath() const {
  QString stored = GetKeyValue(QStringLiteral("LOG"), QStringLiteral("LogTempPath"));
  if (!stored.isEmpty()) return stored;
  std::filesystem::path folder = platform::PrivateTempFolder();
  if (folder.empty()) return QString();
  return QString::fromStdString((folder / "KYR2Log.log").string());
}

unsigned int CKYR2IniDataFile::GetThemeColor() {
  QString stored = GetKeyValue(QStringLiteral("COMMON"), QStringLiteral("THEME_COLOR"));
  if (stored.isEmpty()) {
    Store(QStringLiteral("COMMON"), QStringLiteral("THEME_COLOR"), QStringLiteral("0"));
    return 0;
  }
  return static_cast<unsigned int>(datamng::DecimalValue(stored));
}

// Written as a signed number because DecimalValue reads an int: 0xFF000000 is stored as -16777216,
// and the cast in GetThemeColor restores the same bits.
void CKYR2IniDataFile::SetThemeColor(unsigned int color) {
  Store(QStringLiteral("COMMON"), QStringLiteral("THEME_COLOR"), QString::number(static_cast<int>(color)));
}

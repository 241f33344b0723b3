// The options dialog's pages and their saves.

#include "ConfigOptions.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"

namespace mainapp {

namespace {

const QString kCommon = QStringLiteral("COMMON");
const QString kLog = QStringLiteral("LOG");

// The category test catches line feed, carriage return, tab and DEL alike, and an empty text
// passes.
bool HoldsControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control) return true;
  }
  return false;
}

}  // namespace

QString LogFolderRefusedText() {
  return QStringLiteral("The log folder must not contain a line break or another control character.");
}

CConfigOptions::CConfigOptions(CKYR2ViewDataMng* dataMng, IEngineLog* engineLog)
    : m_dataMng(dataMng), m_engineLog(engineLog) {}

// The settings are read on the first call only. Later calls return the same values, so what the
// dialog changes through the pointer is what Save writes. Without a data manager the page keeps
// its default values.
StartPageValues* CConfigOptions::StartPage() {
  if (!m_start) {
    m_start.emplace();
    if (m_dataMng) m_start->showWizard = m_dataMng->IsDispStartWizard() != 0;
  }
  return &*m_start;
}

CurveInfoPageValues* CConfigOptions::CurveInfoPage() {
  if (!m_curveInfo) {
    m_curveInfo.emplace();
    if (m_dataMng) {
      for (int kind = 0; kind < 2; ++kind) m_curveInfo->detail[kind] = m_dataMng->IsDispCurveDetailInfo(kind) != 0;
      m_curveInfo->inputUnit = m_dataMng->GetUnitFromIni(0);
      m_curveInfo->displayUnit = m_dataMng->GetUnitFromIni(1);
    }
  }
  return &*m_curveInfo;
}

LogPageValues* CConfigOptions::LogPage() {
  if (!m_log) {
    m_log.emplace();
    if (m_dataMng) {
      // toInt gives 0 for a missing or non-numeric text, so such an entry reads as off.
      m_log->engineLog = m_dataMng->ReadConfigInfoUTF8(kLog, QStringLiteral("ENABLE")).trimmed().toInt() != 0;
      m_log->folder = m_dataMng->ReadConfigInfoUTF8(kLog, QStringLiteral("LogOutput"));
    }
    // A running engine log with a path is asked to go on; 67 says it
    // cannot be switched off here.
    if (m_engineLog && m_engineLog->GetLogOutPutEnable() == 1 && !m_engineLog->GetLogPath().isEmpty() &&
        m_engineLog->StartWriteCoreLog(m_engineLog->GetLogPath(), 1) == kEngineLogLocked) {
      // The lock outranks the stored ENABLE value: the page shows the log as on even if the
      // settings say 0.
      m_log->engineLog = true;
      m_log->engineLogLocked = true;
    }
  }
  return &*m_log;
}

bool CConfigOptions::IsPageMade(int code) const {
  switch (code) {
    case kOptionPageStart: return m_start.has_value();
    case kOptionPageCurveInfo: return m_curveInfo.has_value();
    case kOptionPageLog: return m_log.has_value();
    default: return false;
  }
}

// Only a page that was made is checked, so a bad folder in the settings goes unreported until
// LogPage has read it.
std::optional<QString> CConfigOptions::CheckPages() const {
  if (m_log && HoldsControlCharacter(m_log->folder)) return LogFolderRefusedText();
  return std::nullopt;
}

// Pages that were never made are skipped, which leaves their settings untouched. The check runs
// before the first write, so a refused folder keeps the other pages from being saved too, and the
// caller gets an empty list.
QList<SavedOption> CConfigOptions::Save() {
  QList<SavedOption> saved;
  if (!m_dataMng || CheckPages()) return saved;
  if (m_start) SaveStartPage(saved);
  if (m_curveInfo) SaveCurveInfoPage(saved);
  if (m_log) SaveLogPage(saved);
  return saved;
}

void CConfigOptions::SaveStartPage(QList<SavedOption>& saved) {
  m_dataMng->SetDispStartWizard(m_start->showWizard ? 1 : 0);
  Saved(saved, kCommon, QStringLiteral("STARTWIZARD"), false);
}

void CConfigOptions::SaveCurveInfoPage(QList<SavedOption>& saved) {
  for (int kind = 0; kind < 2; ++kind) m_dataMng->SetDispCurveDetailInfo(kind, m_curveInfo->detail[kind] ? 1 : 0);
  Saved(saved, kCommon, QStringLiteral("CURVEDETAILINFO"), false);
  // Unit index 0 is the input unit and 1 the display unit, the same order in which CurveInfoPage
  // reads them.
  m_dataMng->SetUnitToIni(0, m_curveInfo->inputUnit);
  Saved(saved, kCommon, QStringLiteral("INPUTUNIT"), false);
  m_dataMng->SetUnitToIni(1, m_curveInfo->displayUnit);
  Saved(saved, kCommon, QStringLiteral("DISPLAYUNIT"), false);
}

// The engine log is switched with the path it already has. A new folder goes only into the
// settings here.
void CConfigOptions::SaveLogPage(QList<SavedOption>& saved) {
  if (m_engineLog && !m_engineLog->GetLogPath().isEmpty()) {
    m_engineLog->StartWriteCoreLog(m_engineLog->GetLogPath(), m_log->engineLog ? 1 : 0);
  }
  m_dataMng->SaveConfigInfoUTF8(kLog, QStringLiteral("ENABLE"), m_log->engineLog ? QStringLiteral("1") : QStringLiteral("0"));
  Saved(saved, kLog, QStringLiteral("ENABLE"), true);
  m_dataMng->SaveConfigInfoUTF8(kLog, QStringLiteral("LogOutput"), m_log->folder);
  Saved(saved, kLog, QStringLiteral("LogOutput"), true);
}

// The value is read back from the settings, not taken from the page, so the list reports what a
// later read would give. utf8Copy must be true for keys written with SaveConfigInfoUTF8; the
// others are looked up in the ini file, and give an empty value when there is none.
void CConfigOptions::Saved(QList<SavedOption>& saved, const QString& section, const QString& key,
                           bool utf8Copy) const {
  CKYR2IniDataFile* ini = m_dataMng->GetIniDataFile();
  const QString value = utf8Copy ? m_dataMng->ReadConfigInfoUTF8(section, key)
                                 : (ini ? ini->GetValue(section, key) : QString());
  saved.append({section, key, value});
}

}  // namespace mainapp

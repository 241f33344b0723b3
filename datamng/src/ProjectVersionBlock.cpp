// The project's version block "SWVer" and zip flag "ZIP".

#include "KYR2ViewProjectData.h"

#include "KYR2IniDataFile.h"
#include "ZWDebugger.h"


namespace {

const QString kVersionSection = QStringLiteral("VERSION");
const QString kSeparator = QStringLiteral("@@");

QString ConfigValue(CKYR2IniDataFile* ini, const char* key) {
  return ini ? ini->GetValue(kVersionSection, QString::fromLatin1(key)) : QString();
}

// Each item is "name:value" and ends with the separator, the last one too. ParseVersionInfo looks
// for the same names, including the upper-case CORE, so the two must change together.
QString BuildVersionText(const _stVersionInfo& v) {
  return QStringLiteral("UICreateVersion:") + v.UICreateVersion + kSeparator + QStringLiteral("UIChangeVersion:") +
         v.UIChangeVersion + kSeparator + QStringLiteral("CORECreateVersion:") + v.CoreCreateVersion + kSeparator +
         QStringLiteral("COREChangeVersion:") + v.CoreChangeVersion + kSeparator;
}

}  // namespace

QString CKYR2ViewProjectData::GetVersion() const { return ConfigValue(m_pIniDataFile, "KYR2"); }

int CKYR2ViewProjectData::SaveVersion(int flag) {
  if (!m_pIniDataFile) return 0;
  const QString ui = ConfigValue(m_pIniDataFile, "KYR2");
  const QString core = ConfigValue(m_pIniDataFile, "CORE");
  // Flag 0 is for a new project and sets the creation versions as well. With other flags they stay
  // as read from the file, and only the change versions follow the configuration.
  if (flag == 0) {
    m_stVersionInfo.UICreateVersion = ui;
    m_stVersionInfo.CoreCreateVersion = core;
  }
  m_stVersionInfo.UIChangeVersion = ui;
  m_stVersionInfo.CoreChangeVersion = core;
  return SaveDataToDisk(QStringLiteral("SWVer"), nullptr, BuildVersionText(m_stVersionInfo), 1);
}

int CKYR2ViewProjectData::DealWithSWVer() {
  if (!OpenVersionInfo()) return 0;
  // Status 0 means that the block needs no writing; it is set only after the block was read.
  SetDataStatus(kStatusVersionBlock, 0, 0);
  if (IsOpenHighVersionProject()) {
    // The shell tells the user (string 15517) when it asks IsOpenHighVersionProject.
    CZWDebugger::InitInstance(0, QString())
        ->Write("Project written by the higher version %s", m_stVersionInfo.UIChangeVersion.toUtf8().constData());
  }
  return 1;
}

int CKYR2ViewProjectData::OpenVersionInfo() {
  // Cleared first, so nothing of a project opened before remains when the block is missing or
  // cannot be parsed.
  m_stVersionInfo = _stVersionInfo{};
  const QString text = GetNodeData(QStringLiteral("SWVer"), nullptr);
  if (text.isEmpty()) return 0;
  // A text without a separator is taken as one bare version number and counts as the creation
  // version.
  if (!text.contains(kSeparator)) {
    m_stVersionInfo.UICreateVersion = text;
    return 1;
  }
  return ParseVersionInfo(text);
}

int CKYR2ViewProjectData::ParseVersionInfo(const QString& text) {
  if (text.isEmpty()) return 0;
  QString rest = text;
  // Closes the last item if its separator is missing, so that the loop does not lose it:
  // "A:1@@B:2" is read as "A:1@@B:2@@".
  if (rest.size() >= 2 && !rest.endsWith(kSeparator)) rest += kSeparator;
  QStringList names;
  QStringList values;
  for (qsizetype at = rest.indexOf(kSeparator); at >= 0; at = rest.indexOf(kSeparator)) {
    const QString item = rest.left(at);
    rest.remove(0, at + kSeparator.size());
    const qsizetype colon = item.indexOf(u':');
    // One empty item or one without a colon rejects the whole text. The fields are filled only
    // after this loop, so a rejected text changes none of them.
    if (item.isEmpty() || colon < 0) return 0;
    names.append(item.left(colon));
    // Split at the first colon, so a value may contain further colons.
    values.append(item.mid(colon + 1));
  }
  QString* fields[] = {&m_stVersionInfo.UICreateVersion, &m_stVersionInfo.UIChangeVersion,
                       &m_stVersionInfo.CoreCreateVersion, &m_stVersionInfo.CoreChangeVersion};
  const char* keys[] = {"UICreateVersion", "UIChangeVersion", "CORECreateVersion", "COREChangeVersion"};
  // Looks at the first four items only. They are matched by name, so their order is free and
  // unknown names are ignored.
  for (qsizetype i = 0; i < names.size() && i < 4; ++i) {
    for (int k = 0; k < 4; ++k) {
      if (names[i] == QLatin1String(keys[k])) *fields[k] = values[i];
    }
  }
  return 1;
}

// Compared as texts, so that 1.10 counts as higher than 1.9 ("110" > "19"):
// the stored-file readers use the same rule.
int CKYR2ViewProjectData::IsOpenHighVersionProject() const {
  if (!m_pIniDataFile || m_stVersionInfo.UIChangeVersion.isEmpty()) return 0;
  QString running = ConfigValue(m_pIniDataFile, "KYR2").remove(u'.');
  QString stored = QString(m_stVersionInfo.UIChangeVersion).remove(u'.');
  ConversionVersionNumber(running);
  ConversionVersionNumber(stored);
  return running < stored ? 1 : 0;
}

// Puts a zero before each digit that has no digit next to it: "1a23" becomes "01a23". The extra
// step of i skips the digit just moved by the insertion.
void CKYR2ViewProjectData::ConversionVersionNumber(QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text[i].isDigit()) continue;
    const bool digitBefore = i > 0 && text[i - 1].isDigit();
    const bool digitAfter = i + 1 < text.size() && text[i + 1].isDigit();
    if (digitBefore || digitAfter) continue;
    text.insert(i, u'0');
    ++i;
  }
}

int CKYR2ViewProjectData::DataChangeSaveVersion() {
  // With no change to the data there is nothing to record, which counts as success.
  if (GetDataChangeStatus() != 1) return 1;
  if (!m_pIniDataFile) return 0;
  // Spares a write of the block when it already names the running versions.
  if (ConfigValue(m_pIniDataFile, "KYR2") == m_stVersionInfo.UIChangeVersion &&
      ConfigValue(m_pIniDataFile, "CORE") == m_stVersionInfo.CoreChangeVersion) {
    return 1;
  }
  return SaveVersion(1);
}

void CKYR2ViewProjectData::GetConfigZipFlag() { m_nZipFlag = m_pIniDataFile ? m_pIniDataFile->GetZipFlag() : 0; }

int CKYR2ViewProjectData::SaveZipFlag() {
  _Node* node = m_stgFile.GetChild(QStringLiteral("ZIP"), nullptr);
  // The first save creates the stream, later ones write into the existing one. Success is reported
  // only after the commit has worked too.
  if (!node) {
    if (m_stgFile.CreateChild(QStringLiteral("ZIP"), 2, nullptr, &node) != 0 || !node) return 0;
  }
  const QByteArray text = QByteArray::number(m_nZipFlag);
  if (m_stgFile.Write(node, reinterpret_cast<const std::uint8_t*>(text.constData()),
                      static_cast<std::uint32_t>(text.size())) != 0) {
    return 0;
  }
  return m_stgFile.SetDataCommit() == 0 ? 1 : 0;
}

int CKYR2ViewProjectData::GetSavedZipFlag() {
  const QString text = GetNodeData(QStringLiteral("ZIP"), nullptr);
  // Without a stored flag m_nZipFlag keeps its value, so a caller can still fall back on the
  // configured one.
  if (text.isEmpty()) return 0;
  m_nZipFlag = datamng::DecimalValue(text);
  SetDataStatus(kStatusZipFlag, 0, 0);
  return 1;
}

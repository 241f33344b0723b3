// The messages answered from the configuration and the database file.

#include "MainFrameProtocol.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "MainWindowMessages.h"
#include "SamplingMessages.h"

#include <limits>

namespace mainframe {

// Answers messages from two key/value files held in m_parts: ConfigMessage serves the
// configuration, DatabaseMessage the database. Each switches on the message number, casts wParam
// and lParam to the pointers that message carries, and answers 0 for a number it does not know. A
// write or removal is followed by SaveFile within the same call. ParseAdjustLevel turns a stored
// level into a number or -1, and WM_GET_ADJUST_LEVEL replaces -1 and out-of-range levels with a
// default.
int ParseAdjustLevel(const QString& text) {
  long long level = 0;
  bool digit = false;
  for (const QChar c : text) {
    // Spaces are skipped wherever they stand, so "1 2" reads as 12.
    if (c == u' ') continue;
    if (c < u'0' || c > u'9') return -1;
    level = level * 10 + (c.unicode() - u'0');
    // Testing after each digit keeps level within int before the next multiplication, so long long
    // cannot overflow however long the text is.
    if (level > std::numeric_limits<int>::max()) return -1;
    digit = true;
  }
  // Empty or all-space text gives -1, which keeps it apart from a stored 0.
  return digit ? static_cast<int>(level) : -1;
}

}  // namespace mainframe

namespace {

QString LanguageFolder(unsigned int language) {
  switch (language) {
    case 4: return QStringLiteral("CH");
    case 17: return QStringLiteral("JP");
    case 18: return QStringLiteral("KR");
    case 31748: return QStringLiteral("CHT");
    default: return QStringLiteral("EN");
  }
}

}  // namespace

std::intptr_t CMainFrameProtocol::ConfigMessage(const platform::Message& m) {
  CKYR2IniDataFile* config = m_parts.config;
  switch (m.number) {
    case WM_GET_UNIT_INFO:
      if (!m_parts.dataMng) return 0;
      return datamng::AnswerUnitInfo(m, m_parts.dataMng->GetUnitInfo());
    case WM_GET_ADJUST_LEVEL: {
      if (m.wParam != 1 && m.wParam != 2) return 0;
      const bool lostMotion = m.wParam == 1;
      const QString value = config ? config->GetValue(QStringLiteral("ADVANCE"),
                                                      lostMotion ? QStringLiteral("LM3_LEVEL")
                                                                 : QStringLiteral("VGN_LEVEL"))
                                   : QString();
      const int level = mainframe::ParseAdjustLevel(value);
      // A missing, malformed or too large level falls back to 0 here and to 3 below: "9" under
      // VGN_LEVEL parses to 9, exceeds 7 and is answered as 3.
      if (lostMotion) return level >= 0 && level <= 4 ? level : 0;
      return level >= 0 && level <= 7 ? level : 3;
    }
    case WM_READ_CONFIG: {
      // Without a configuration the reply still goes through AnswerConfigValue, with a null value,
      // instead of a bare 0.
      if (!config) return datamng::AnswerConfigValue(m, nullptr);
      if (m.wParam == 0) return 0;
      const auto& request = *reinterpret_cast<const QStringList*>(m.wParam);
      // Entry 0 is the section and entry 1 the key; further entries are ignored.
      if (request.size() < 2) return 0;
      const QString value = config->GetValue(request.at(0), request.at(1));
      return datamng::AnswerConfigValue(m, &value);
    }
    case WM_REMOVE_CONFIG_SECTION: {
      // Answers 0 whatever happened: its callers rely on that.
      const auto* section = reinterpret_cast<const QString*>(m.wParam);
      if (!section || section->isEmpty() || !config) return 0;
      config->RemoveSection(*section);
      SaveFile(*config, "configuration");
      return 0;
    }
    case WM_WRITE_CONFIG: {
      const auto* section = reinterpret_cast<const QString*>(m.wParam);
      const auto* texts = reinterpret_cast<const QStringList*>(m.lParam);
      if (!section || section->isEmpty() || !texts || texts->isEmpty() || !config) return 0;
      // Every text must be "key=value" with a key: a malformed one writes nothing.
      for (const QString& text : *texts) {
        const qsizetype at = text.indexOf(u'=');
        // The first test catches both a missing "=" (-1) and a leading one (0); the second catches
        // a key made of blanks.
        if (at <= 0 || text.left(at).trimmed().isEmpty()) return 0;
      }
      for (const QString& text : *texts) {
        // Only the first "=" splits, so "A=b=c" stores "b=c" under A. The key is stored untrimmed.
        const qsizetype at = text.indexOf(u'=');
        config->SetKeyValue(*section, text.left(at), text.mid(at + 1));
      }
      return SaveFile(*config, "configuration") ? 1 : 0;
    }
    case WM_GET_LANGUAGE_FOLDER: {
      auto* out = reinterpret_cast<QString*>(m.wParam);
      if (!out || !config) return 0;
      *out = LanguageFolder(config->GetCurLang());
      return 1;
    }
    case WM_IS_DEVELOPER_MODE: {
      if (!config) return 0;
      const QString value = config->GetValue(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE"));
      return datamng::DecimalValue(value) == 1 ? 1 : 0;
    }
    default:
      return 0;
  }
}

std::intptr_t CMainFrameProtocol::DatabaseMessage(const platform::Message& m) {
  CKYR2IniDataFile* database = m_parts.database;
  auto* items = reinterpret_cast<DataFileList*>(m.wParam);
  if (!items || !database) return 0;
  switch (m.number) {
    case WM_READ_DATABASE:
      // The values are filled into the sender's own list, so it must outlive the call. An empty
      // list answers 1 here but 0 for the two changing messages.
      for (_stDataFile& item : *items) item.Value = database->GetValue(item.Section, item.Key);
      return 1;
    case WM_REMOVE_DATABASE_SECTION:
      if (items->isEmpty()) return 0;
      // Only the first item's section counts; the other items are not looked at.
      if (!items->first().Section.isEmpty()) database->RemoveSection(items->first().Section);
      return SaveFile(*database, "database") ? 1 : 0;
    case WM_WRITE_DATABASE:
      if (items->isEmpty()) return 0;
      for (const _stDataFile& item : *items) database->SetKeyValue(item.Section, item.Key, item.Value);
      return SaveFile(*database, "database") ? 1 : 0;
    default:
      return 0;
  }
}

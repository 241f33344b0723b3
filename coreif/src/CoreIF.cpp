// The object, its small shared operations and the engine log switch.
#include <QByteArray>

#include <cstring>
#include <ctime>
#include <memory>

#include "SamplingMessages.h"
#include "coreif/CoreEngine.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

// Longest engine log path handed to the engine (its buffer is 256 bytes).
constexpr std::size_t kLogPathLimit = 240;
constexpr std::int32_t kLogInfoSize = 260;

}  // namespace

CKYR2ViewCoreIF::CKYR2ViewCoreIF() = default;

CKYR2ViewCoreIF::~CKYR2ViewCoreIF() { CloseNCHandle(); }

// Keeps both the address of the caller's pointer and the value it has now. If the caller points
// *pp at another buffer later, m_pTempBuffer does not follow until this is called again.
void CKYR2ViewCoreIF::SetTempBuffer(char** pp) {
  m_ppTempBuffer = pp;
  m_pTempBuffer = pp != nullptr ? *pp : nullptr;
}

void CKYR2ViewCoreIF::SetNCType(const QString& type) { m_strNCType = type; }

void CKYR2ViewCoreIF::SetSelectSysNo(int sys) { m_nSelectSysNo = sys; }

// Asks for logging to the given path and, if the engine refuses, asks again without one. The code
// returned is that of the last attempt, so a refused path followed by an accepted null returns 0.
// UpDataLogInfo then reads back what the engine really uses; its own code is not passed on.
std::uint32_t CKYR2ViewCoreIF::StartWriteCoreLog(const QString& path, int output) {
  const QByteArray narrow = path.toUtf8();
  char buffer[256] = {};
  const char* given = nullptr;
  // The limit counts UTF-8 bytes, not characters. A longer path is not shortened, which could name
  // another file, but replaced by null. At 240 bytes or fewer the zeroed buffer still ends the
  // text.
  if (static_cast<std::size_t>(narrow.size()) <= kLogPathLimit) {
    std::memcpy(buffer, narrow.constData(), static_cast<std::size_t>(narrow.size()));
    given = buffer;
  }
  std::int32_t code = coreif::Engine().atcmSetLogInfo(output, given);
  coreif::WriteLogLine("atcmSetLogInfo:%s Error:%d", given != nullptr ? given : "(null)", code);
  if (code != 0) {
    code = coreif::Engine().atcmSetLogInfo(output, nullptr);
    coreif::WriteLogLine("atcmSetLogInfo:(null) Error:%d", code);
  }
  UpDataLogInfo();
  return static_cast<std::uint32_t>(code);
}

std::uint32_t CKYR2ViewCoreIF::UpDataLogInfo() {
  char buffer[kLogInfoSize + 1] = {};
  std::int32_t error = 0;
  m_nLogOutput = coreif::Engine().atcmGetLogInfo(buffer, kLogInfoSize, &error);
  coreif::WriteLogLine("atcmGetLogInfo:%s Error:%d", buffer, error);
  // On an error m_nLogOutput already holds the new answer, while m_strLogPath keeps its former
  // value.
  if (error != 0) return static_cast<std::uint32_t>(error);
  m_strLogPath = QString::fromUtf8(buffer, static_cast<qsizetype>(strnlen(buffer, kLogInfoSize)));
  return 0;
}

QString CKYR2ViewCoreIF::GetIniValue(const QString& section, const QString& key) {
  return datamng::RequestConfigValue(section, key);
}

// Cuts an engine answer into its values, returning 1 on success and 0 on failure. With splitKeys
// set, PI1="X"&PI2=30 gives the values X and 30 and the keys PI1 and PI2. New items are appended,
// so callers pass an empty vector when they go on to check its size.
int CKYR2ViewCoreIF::ParseVariable(const char* text, std::vector<std::string>& values, const std::string& separator,
                                   int splitKeys, std::vector<std::string>* keys) {
  if (text == nullptr || *text == '\0' || separator.size() != 1) return 0;
  const char cut = separator[0];
  std::string rest(text);
  // With a closing separator in place, find below succeeds for the last item too. A text that
  // already ends in one gains no extra empty item.
  if (rest.back() != cut) rest += cut;
  const std::size_t keys_before = keys != nullptr ? keys->size() : 0;
  std::size_t start = 0;
  while (start < rest.size()) {
    const std::size_t end = rest.find(cut, start);
    std::string item = rest.substr(start, end - start);
    start = end + 1;
    if (splitKeys != 0) {
      const std::size_t equals = item.find('=');
      // One item without "=" fails the whole text: values is emptied, including what it held
      // before the call, while keys only loses what this call added.
      if (equals == std::string::npos) {
        values.clear();
        if (keys != nullptr) keys->resize(keys_before);
        return 0;
      }
      if (keys != nullptr) keys->push_back(item.substr(0, equals));
      item.erase(0, equals + 1);
      // The size test keeps a lone quote, which is both first and last character, from being taken
      // as a pair.
      if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    }
    values.push_back(std::move(item));
  }
  return 1;
}

std::string CKYR2ViewCoreIF::GetParamValue(const _stWatchOutData* watch, int id) {
  if (watch == nullptr) return {};
  const _stVersionInfo& v = watch->WatchValues2;
  switch (static_cast<std::uint32_t>(id)) {
    case 0x10000001: return v.UICreateVersion.toStdString();
    case 0x10000002: return v.UIChangeVersion.toStdString();
    case 0x10000003: return v.CoreCreateVersion.toStdString();
    case 0x10000004: return v.CoreChangeVersion.toStdString();
    default: return {};
  }
}

// Accepts 1 to 7 digits without a leading zero, so 1 to 9999999; "0" and "012" are refused.
bool CKYR2ViewCoreIF::IsNumberText(const char* text) {
  if (text == nullptr) return false;
  const std::size_t length = std::strlen(text);
  if (length < 1 || length > 7 || text[0] < '1' || text[0] > '9') return false;
  for (std::size_t i = 1; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

bool CKYR2ViewCoreIF::IsNumberTextW(const char16_t* text) {
  if (text == nullptr) return false;
  return IsNumberText(QString::fromUtf16(text).toUtf8().constData());
}

QString CKYR2ViewCoreIF::MakeTimeStampText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return QStringLiteral("0-00-00 -1:-1:-1");
  // Keeps the last two digits of the year: tm_year 125 is 2025 and gives "25".
  const QString year = QString::number(local.tm_year + 1900).right(2);
  return QString::asprintf("%s-%02d-%02d %02d:%02d:%02d", year.toUtf8().constData(), local.tm_mon + 1, local.tm_mday,
                           local.tm_hour, local.tm_min, local.tm_sec);
}

// Joins the values of a synchronous axis to those of its partner, row by row: "5" and "7" become
// "5@@7". Both lists must name the same parameters in the same order, otherwise the answer is 4.
// An empty partner value leaves the row unchanged.
int CKYR2ViewCoreIF::BuildSynAxisInfo(QList<_stParamEvaluationInfo>& rows,
                                      const QList<_stParamEvaluationInfo>& syncRows) {
  if (rows.size() != syncRows.size()) return 4;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (rows[i].ParamName != syncRows[i].ParamName) return 4;
    if (!syncRows[i].ParamValue.isEmpty()) rows[i].ParamValue += QStringLiteral("@@") + syncRows[i].ParamValue;
  }
  return 0;
}

// The same join for "key:value" texts, which may come in a different order: "2001:5" with "2001:7"
// becomes "2001:5@@7".
int CKYR2ViewCoreIF::BuildSynAxisInfo(std::vector<std::string>& items, const std::vector<std::string>& syncItems) {
  if (items.empty() || syncItems.empty()) return 4083;
  for (std::string& item : items) {
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos && !item.empty()) return 4083;
    const std::string key = item.substr(0, colon);
    std::string value;
    for (const std::string& sync : syncItems) {
      if (sync.compare(0, key.size(), key) != 0) continue;
      const std::size_t sync_colon = sync.find(':');
      if (sync_colon == std::string::npos) return 4083;
      value = sync.substr(sync_colon + 1);
      break;
    }
    // Without a partner entry value is empty and the item still gets its "@@", unlike in the row
    // form above.
    item += "@@" + value;
  }
  return 0;
}

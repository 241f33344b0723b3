/*
 * Holds the decisions behind the connection dialog as free functions that keep no state between
 * calls, so the model and the dialog can use them without any order. Most work on their arguments
 * alone; the help path also looks at the file system. Bad input gives an empty text or false
 * instead of an exception raised here.
 */
#include "CommDlgRules.h"

#include <algorithm>
#include <system_error>

#include "platform/numbers.h"

namespace commmng {

// Success survives because 0 is not in the table. Mapping twice is harmless, as 8 maps to itself:
// 65 gives 8, while 7 stays 7.
void AdjustErrorNo(std::uint32_t& code) {
  if (code == kCodeUnusableController) return;
  if (std::find(std::begin(kConnectionFailureCodes), std::end(kConnectionFailureCodes), code) !=
      std::end(kConnectionFailureCodes))
    code = kConnectionFailed;
}

QString DeviceNameOf(int tab, const QString& address, const QString& unitText, const QString& routeAddress) {
  if (tab == kTabEthernet) return address;
  if (tab != kTabRoute) return {};
  int unit = 0;
  if (!unitText.isEmpty()) {
    const QChar last = unitText.back();
    if (last >= u'0' && last <= u'9') unit = last.unicode() - u'0';
  }
  return QStringLiteral("KVOSEC:/R%1/N%2/P%3/M%4/I%5").arg(8).arg(0).arg(255).arg(unit).arg(routeAddress);
}

bool RouteTabAllowed(const std::optional<QString>& kvosec) {
  if (!kvosec) return false;
  return platform::wtoi(reinterpret_cast<const char16_t*>(kvosec->utf16())) == 1;
}

bool IsIPv4Address(const QString& text) {
  const QStringList parts = text.split(u'.');
  if (parts.size() != 4) return false;
  for (const QString& part : parts) {
    // The split keeps empty parts, so "1..2.3" has four parts and fails here. The limit of three
    // digits also keeps value at 999 or less, so it cannot overflow.
    if (part.isEmpty() || part.size() > 3) return false;
    int value = 0;
    for (QChar c : part) {
      if (c < u'0' || c > u'9') return false;
      value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 255) return false;
  }
  return true;
}

QString NextTestCaption(const QString& caption, bool busy, const QString& busyText, const QString& idleText) {
  if (!busy) return idleText;
  if (caption == idleText) return busyText;
  QString next = caption + u'.';
  // Counts from the first dot to the end, so the busy text itself must not contain a dot. With a
  // busy text of four letters, six dots give 10 - 4 = 6 and stay; the seventh gives 7 and the bare
  // text returns.
  const qsizetype dot = next.indexOf(u'.');
  if (next.size() - dot > 6) return busyText;
  return next;
}

void SortByAddress(QList<_stControllerInfo>& controllers, bool ascending) {
  std::stable_sort(controllers.begin(), controllers.end(),
                   [ascending](const _stControllerInfo& a, const _stControllerInfo& b) {
                     const int order = QString::compare(a.szAddress, b.szAddress, Qt::CaseSensitive);
                     return ascending ? order < 0 : order > 0;
                   });
}

void CheckOnlineNcList(QList<_stControllerInfo>& controllers) {
  controllers.removeIf([](const _stControllerInfo& c) { return c.szSerialNo.isEmpty(); });
}

QString GetLanguePath(unsigned int language) {
  switch (language) {
    case 4: return QStringLiteral("CH");
    case 17: return QStringLiteral("JP");
    case 18: return QStringLiteral("KR");
    case 31748: return QStringLiteral("CHT");
    default: return QStringLiteral("EN");
  }
}

QString HelpFilePath(const std::filesystem::path& programFolder, unsigned int language, const QString& fileName) {
  if (programFolder.empty() || fileName.isEmpty()) return {};
  // A plain file name: no folder part, no way out of the Help folder.
  if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName == u"." || fileName == u"..") return {};
  if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return {};
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path help = fs::weakly_canonical(programFolder / "Help", ec);
  if (ec) return {};
  const fs::path file = fs::weakly_canonical(help / GetLanguePath(language).toStdString() / fileName.toStdString(), ec);
  // weakly_canonical also accepts a path that does not exist, so the file itself has to be checked
  // here.
  if (ec || !fs::is_regular_file(file, ec)) return {};
  // A link in the language folder must not lead outside the Help folder.
  const auto [end, rest] = std::mismatch(help.begin(), help.end(), file.begin(), file.end());
  if (end != help.end()) return {};
  return QString::fromStdString(file.string());
}

}  // namespace commmng

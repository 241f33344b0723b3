/*
 * Loads numbered texts and fills their placeholders with ready-made strings.
 */
#include "graphdlg/DialogText.h"

#include "lang/language_resource.h"
#include "platform/numbers.h"

namespace graphdlg {

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// Arguments are used in order whatever the letter: "%s: %d%%" with A and 5 gives "A: 5%". A
// placeholder without an argument vanishes, and other sequences such as "%.2f" are copied
// unchanged.
QString FillText(const QString& format, const QStringList& args) {
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == u'%' && i + 1 < format.size()) {
      const QChar kind = format.at(i + 1);
      if (kind == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if (kind == u's' || kind == u'd' || kind == u'f') {
        if (next < args.size()) out += args.at(next);
        ++next;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

QString Fixed6(double value) { return QString::fromStdString(platform::FormatC("%.6f", value)); }

}  // namespace graphdlg

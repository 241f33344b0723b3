/*
 * Loads message texts by number and fills their %d and %s fields, in order, from ready-made
 * strings.
 */
#include "MeasureFlowTexts.h"

#include "lang/language_resource.h"

namespace measuretexts {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

QString Fill(const QString& format, const QStringList& arguments) {
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != u'%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const QChar kind = format[i + 1];
    if (kind == u'%') {
      out += u'%';
      ++i;
    } else if (kind == u'd' || kind == u's') {
      // A field with no argument left vanishes and surplus arguments are ignored: "%d of %s" with
      // just "3" gives "3 of ".
      if (next < arguments.size()) out += arguments[next];
      ++next;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace measuretexts

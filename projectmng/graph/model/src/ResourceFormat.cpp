/*
 * Expands a printf-style format held in a QString with a list of int, double or QString arguments.
 * FormatResource scans the text once, takes the next argument for each known conversion and
 * converts it with AsInteger or AsDouble to the type the conversion needs. The formatter therefore
 * never receives a value of the wrong type. A missing argument prints nothing, and malformed or
 * unknown conversions are copied as they stand.
 */
#include "graph/ResourceFormat.h"

#include "platform/numbers.h"

#include <string>

namespace {

double AsDouble(const FormatArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return *i;
  if (const double* d = std::get_if<double>(&arg)) return *d;
  // Text that is no number gives 0.
  return std::get<QString>(arg).toDouble();
}

long long AsInteger(const FormatArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return *i;
  // The fraction is cut off, not rounded: 2.9 gives 2 and -2.9 gives -2.
  if (const double* d = std::get_if<double>(&arg)) return static_cast<long long>(*d);
  return std::get<QString>(arg).toLongLong();
}

}  // namespace

QString FormatResource(const QString& format, const std::vector<FormatArg>& args) {
  QString out;
  std::size_t next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // Flags, width, precision and length letters: only these characters
    // reach the number formatter.
    std::string spec = "%";
    qsizetype j = i + 1;
    while (j < format.size() && QStringLiteral("-+ #0123456789.lhL").contains(format[j]) && spec.size() < 16)
      spec += static_cast<char>(format[j++].unicode());
    // The format ended inside a conversion, as in "50%", so the rest is copied unchanged.
    if (j >= format.size()) {
      out += format.mid(i);
      break;
    }
    const QChar conv = format[j];
    std::string flags;
    // Length letters are dropped because the value is always passed as long long or double: "%5ld"
    // becomes "%5" and then "%5lld".
    for (char ch : spec)
      if (ch != 'l' && ch != 'h' && ch != 'L') flags += ch;
    const bool have = next < args.size();
    const FormatArg arg = have ? args[next] : FormatArg(QString());
    const QString* textArg = std::get_if<QString>(&arg);
    bool isNumber = false;
    // Text holding a whole number, such as "12", still goes through the number formatter and keeps
    // its width and flags.
    if (textArg) textArg->toLongLong(&isNumber);
    if ((conv == u'd' || conv == u'i') && have && textArg && !isNumber) {
      // A name where a number was expected stands as it is.
      out += *textArg;
      ++next;
    } else if (conv == u'd' || conv == u'i' || conv == u'u' || conv == u'x' || conv == u'X') {
      if (have) out += QString::fromStdString(platform::FormatC((flags + "ll" + static_cast<char>(conv.unicode())).c_str(), AsInteger(arg)));
      ++next;
    } else if (conv == u'f' || conv == u'e' || conv == u'g' || conv == u'F' || conv == u'E' || conv == u'G') {
      if (have) out += QString::fromStdString(platform::FormatC((flags + static_cast<char>(conv.unicode())).c_str(), AsDouble(arg)));
      ++next;
    } else if (conv == u's' || conv == u'S') {
      // Width and precision are ignored for text. A double is written with six decimals, so 1.5
      // gives "1.500000".
      if (have) {
        if (const QString* s = std::get_if<QString>(&arg)) out += *s;
        else if (const int* n = std::get_if<int>(&arg)) out += QString::number(*n);
        else out += QString::fromStdString(platform::FormatC("%f", std::get<double>(arg)));
      }
      ++next;
    } else {
      // An unknown conversion takes no argument, so those after it still match their values.
      out += format.mid(i, j - i + 1);
    }
    // Continues behind the conversion letter, as the loop adds one more.
    i = j;
  }
  return out;
}

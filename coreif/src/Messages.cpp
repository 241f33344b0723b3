// Codes and states as message texts of the language resource library.
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MessageTables.h"
#include "kvo/ncwire.h"
#include "lang/language_resource.h"

namespace {

QString Text(std::uint32_t number) { return QString::fromStdString(lang::LoadString(number)); }

// The text with its first printf conversion replaced by the value. The
// text is never used as a format: a translation holding other
// conversions shows them as they stand.
QString Filled(std::uint32_t number, const QString& value) {
  const QString text = Text(number);
  QString out;
  bool filled = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    if (text[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    while (j < text.size() && QStringLiteral("-+ #0123456789.hlLqjzt").contains(text[j])) ++j;
    if (filled || j >= text.size() || !QStringLiteral("diouxXsSc").contains(text[j])) {
      out += text[i];
      continue;
    }
    out += value;
    filled = true;
    i = j;
  }
  return out;
}

QString StatusText(const coreif::StatusRow* begin, const coreif::StatusRow* end, std::uint32_t status) {
  for (const coreif::StatusRow* row = begin; row != end; ++row)
    if (row->status == status) return Text(row->string);
  return {};
}

}  // namespace

QString CKYR2ViewCoreIF::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  // The engine reports a silent NC as a failure of its own; the NC library
  // knows why the run ended.
  if (code != 0) {
    if (QString silent = GetNcSilenceMessage(); !silent.isEmpty()) {
      if (style != nullptr) *style = kStyleError;
      return silent;
    }
  }
  const coreif::ErrorRow* found = &coreif::kOtherError;
  for (const coreif::ErrorRow& row : coreif::kErrorRows) {
    if (row.code == code) {
      found = &row;
      break;
    }
  }
  if (style != nullptr) *style = found->style;
  // "%d" of the code as a signed number, as the texts' conversion reads it:
  // an NC status -2 that reached the table shows as -2, not 4294967294.
  return found->withCode ? Filled(found->string, QString::number(static_cast<std::int32_t>(code)))
                         : Text(found->string);
}

QString CKYR2ViewCoreIF::GetNcSilenceMessage() {
  const std::int32_t seconds = ncwireSilentDeadline();
  return seconds > 0 ? Filled(coreif::kNcSilentString, QString::number(seconds)) : QString();
}

QString CKYR2ViewCoreIF::GetSubErrorMessage(std::uint32_t code) {
  return code == 19 ? Text(coreif::kSubError19String) : QString();
}

QString CKYR2ViewCoreIF::GetNCStatusMessage(std::uint32_t status) {
  return StatusText(std::begin(coreif::kNcStatusRows), std::end(coreif::kNcStatusRows), status);
}

QString CKYR2ViewCoreIF::GetMeasureStatusMessage(std::uint32_t status) {
  return StatusText(std::begin(coreif::kMeasureStatusRows), std::end(coreif::kMeasureStatusRows), status);
}

QString CKYR2ViewCoreIF::GetCommErrorMessage(std::uint32_t code, const QString& name, const QString& serial,
                                             std::uint32_t& style) {
  style = kStyleInformation;
  if (code == 8 || code == kNcNotListed) return Filled(coreif::kCommNcString, name);
  if (code == kNcSerialDiffers) return Filled(coreif::kCommSerialString, serial);
  if (code == kNcNoSerial) return Text(coreif::kCommNoSerialString);
  style = kStyleError;
  return Text(coreif::kCommOtherString);
}

/*
 * Decides whether the text of an edit field is a finished value, and whether an unfinished text
 * may stay while the user types on. Both questions run through Check, which picks a route by the
 * value type: length alone for type 0, bit flags, a numeric range, or a pattern looked up by type.
 * CEditTyping keeps two texts on top of this, the last accepted and the last valid one. OnChange
 * moves them forward with the typing, and OnLeave falls back to the valid one when the typing
 * stopped halfway.
 */
#include "EditValidation.h"

#include <QRegularExpression>

#include <string>

#include "ValueTypes.h"

namespace {

constexpr std::uint32_t kPatternCodeBit = 0x40000000;

// The limit counts UTF-8 bytes, not characters: an "é" uses two of them.
bool TooLong(const QString& text) { return text.toUtf8().size() > kMaxEditTextBytes; }

bool IsSign(QChar c) { return c == u'+' || c == u'-'; }

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsIntegerText(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (IsSign(c) && i == 0) continue;
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

bool IsDecimalText(const QString& text) {
  int points = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (IsSign(c) && i == 0) continue;
    // The count goes up at each point, so a second one falls through to the digit test and fails:
    // "-.5" passes, "1.2.3" does not.
    if (c == u'.' && ++points <= 1) continue;
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

// Letters of the Western code page the English language runs on.
bool IsLetterText(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0xFF || !c.isLetter()) return false;
  return true;
}

bool IsDigitText(const QString& text) {
  for (const QChar c : text)
    if (!IsAsciiDigit(c)) return false;
  return true;
}

bool IsPlainText(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < 1 || c.unicode() > 127) return false;
  return true;
}

// The bit flags in their order; the first check that applies decides.
// `typing` lets the popup edit's digit-limit expression keep a text that
// can still become a number.
bool FlagsAccept(const EditCheck& check, const QString& text, bool typing) {
  const std::uint32_t type = check.valueType;
  // The first two flags can only accept; a text they refuse goes on to the later flags, whose
  // answer is final. With type 0x5, "12" passes as an integer and "ab" as letters.
  if ((type & 0x1) && IsIntegerText(text)) return true;
  if ((type & 0x2) && IsDecimalText(text)) return true;
  if (type & 0x4) return IsLetterText(text);
  if (type & 0x8) return IsDigitText(text);
  if (type & 0x10) {
    if (check.kind == EditKind::Commo) return IsPlainText(text);
    if (text.isEmpty()) return true;
    const QString pattern = DigitLimitPattern(check.integerDigits, check.fractionDigits);
    if (pattern.isEmpty()) return false;
    if (typing) return CanMatchByTypingOn(pattern, text) == 1;
    const QByteArray utf8 = pattern.toUtf8();
    const QByteArray subject = text.toUtf8();
    return MatchWholeText(std::string_view(utf8.constData(), utf8.size()),
                          std::string_view(subject.constData(), subject.size())) == 1;
  }
  return false;
}

bool Check(const EditCheck& check, const QString& text, bool typing) {
  if (check.valueType == 0) return !TooLong(text);
  if (TooLong(text)) return false;
  if ((check.valueType & kPatternCodeBit) == 0) return FlagsAccept(check, text, typing);
  if (check.valueType == VALUE_TYPE_RANGE && check.kind == EditKind::Commo) {
    return typing ? CanRangeTextBecomeValid(text, check.minimum, check.maximum) == 1
                  : IsRangeTextValid(text, check.minimum, check.maximum) == 1;
  }
  if (text.isEmpty()) return true;
  const char* pattern = GetValueTypePattern(check.valueType);
  if (pattern == nullptr) return false;
  if (IsCStringValueValid(check.valueType, text) == 1) return true;
  return typing && CanMatchByTypingOn(QString::fromUtf8(pattern), text) == 1;
}

// Digits only, no leading zero, at most 10 characters: the value; -1 else.
long long PlainDecimal(const QString& text) {
  // Ten digits stay far inside a long long, so the conversion cannot overflow.
  if (text.isEmpty() || text.size() > 10 || !IsDigitText(text) || text[0] == u'0') return -1;
  return text.toLongLong();
}

}  // namespace

int IsEditValueValid(const EditCheck& check, const QString& text) { return Check(check, text, false) ? 1 : 0; }

int IsEditValueTypable(const EditCheck& check, const QString& text) { return Check(check, text, true) ? 1 : 0; }

int IsRangeTextValid(const QString& text, int minimum, int maximum) {
  if (text.isEmpty()) return 1;
  const long long value = PlainDecimal(text);
  // A minimum below 1 is raised to 1, so the -1 of a refused text fails the comparison too.
  const long long low = minimum > 1 ? minimum : 1;
  return value >= low && value <= maximum ? 1 : 0;
}

int CanRangeTextBecomeValid(const QString& text, int minimum, int maximum) {
  if (text.isEmpty()) return 1;
  const long long value = PlainDecimal(text);
  const long long low = minimum > 1 ? minimum : 1;
  if (value < 0 || maximum < low) return 0;
  // Appending j digits reaches every number from value * 10^j to
  // value * 10^j + 10^j - 1.
  long long scale = 1;
  for (int digits = 0; digits <= 10; ++digits, scale *= 10) {
    // Range 15 to 300, text "2": 2 is below 15, then 20 to 29 lies inside, so the answer is 1.
    // Range 15 to 39, text "4": 4 is too low and 40 already exceeds 39, so it is 0. Leaving the
    // loop there also keeps the products small.
    const long long first = value * scale;
    if (first > maximum) break;
    if (first + scale - 1 >= low) return 1;
  }
  return 0;
}

QString DigitLimitPattern(int integerDigits, int fractionDigits) {
  if (integerDigits < 1 || integerDigits > 99 || fractionDigits < 1 || fractionDigits > 99) return {};
  // The first digit is matched on its own, so one less is left for the repeat count. Limits 3 and
  // 2 accept "999.99" and also "12.", as the fraction may be empty; "1000" fails.
  const QString i = QString::number(integerDigits - 1);
  const QString f = QString::number(fractionDigits);
  const QString whole = "(0|[1-9]{1}[0-9]{0," + i + "})";
  const QString fraction = "([1-9]{1}\\d{0," + i + "}\\.\\d{0," + f + "}|0\\.\\d{0," + f + "})";
  return "\\+" + whole + "|\\+" + fraction + "|" + whole + "|" + fraction + "|-" + whole + "|-" + fraction +
         "|(\\+?|-?)0|(\\+|-)";
}

int CanMatchByTypingOn(const QString& pattern, const QString& text) {
  const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
  if (!expression.isValid()) return 0;
  // The partial mode also reports a text that ends before the pattern is satisfied: against \d{3},
  // "12" passes and "1a" does not.
  const QRegularExpressionMatch match =
      expression.match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
  return match.hasMatch() || match.hasPartialMatch() ? 1 : 0;
}

bool CEditTyping::OnChange(const QString& text) {
  if (text == m_lastAccepted) return true;
  if (IsEditValueValid(m_check, text) == 1) {
    m_lastAccepted = m_lastValid = text;
    return true;
  }
  if (IsEditValueTypable(m_check, text) == 0) return false;
  // m_lastValid stays behind here, because this text can still become a value but is not one yet.
  m_lastAccepted = text;
  return true;
}

void CEditTyping::Reset(const QString& text) {
  m_lastAccepted = text;
  if (IsEditValueValid(m_check, text) == 1) m_lastValid = text;
}

QString CEditTyping::OnLeave() const {
  // If a range of 15 to 300 held "20" and its last digit was deleted, "2" is typable but not
  // valid, so "20" comes back.
  return IsEditValueValid(m_check, m_lastAccepted) == 1 ? m_lastAccepted : m_lastValid;
}

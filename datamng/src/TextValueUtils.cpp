/*
 * Converts, splits, pads, rounds and matches short texts and looks values up in the shared tables.
 * The functions keep no state between calls, but several change the text passed to them. The
 * pattern builders escape the literal parts of a name, and CompareCStringsAsUTF8 then matches a
 * whole text against such a pattern. Lookups that find nothing answer with -1 or an empty text, so
 * callers need no exception handling for them.
 */
#include "TextValueUtils.h"

#include "SharedTables.h"

#include <platform/clock.h>
#include <platform/numbers.h>

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <new>
#include <numeric>
#include <regex>

namespace {

constexpr QStringView kRegexMetaCharacters = u"\\^$.|?*+()[]{}/-";

bool StartsWith(const QString& text, const char16_t* prefix) {
  return text.startsWith(QStringView(prefix));
}

}  // namespace

int TextWtoi(const QString& text) { return platform::wtoi(reinterpret_cast<const char16_t*>(text.utf16())); }

double TextWtof(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }

int CompareAsUTF8(const char16_t* pattern, const char16_t* text) {
  if (pattern == nullptr || text == nullptr) return 0;
  return CompareCStringsAsUTF8(QString::fromUtf16(pattern), QString::fromUtf16(text));
}

int CompareCStringsAsUTF8(const QString& pattern, const QString& text) {
  const QByteArray patternBytes = pattern.toUtf8();
  const QByteArray textBytes = text.toUtf8();
  // The limit counts UTF-8 bytes, not characters, and must come before the matching: common regex
  // implementations recurse with the text length, and the handlers below could not catch an
  // exhausted stack.
  if (static_cast<std::size_t>(patternBytes.size()) > kMaxMatchBytes) return 0;
  if (static_cast<std::size_t>(textBytes.size()) > kMaxMatchBytes) return 0;
  try {
    const std::regex expression(patternBytes.constData(), patternBytes.size(), std::regex::ECMAScript);
    return std::regex_match(textBytes.constBegin(), textBytes.constEnd(), expression) ? 1 : 0;
  } catch (const std::regex_error&) {
    // A pattern that is not valid simply matches nothing.
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

QString EscapeRegexText(const QString& name) {
  QString escaped;
  escaped.reserve(name.size() * 2);
  for (const QChar c : name) {
    if (kRegexMetaCharacters.contains(c)) escaped += u'\\';
    escaped += c;
  }
  return escaped;
}

QString BuildNumberedNamePattern(const QString& prefix) {
  // "Curve(1)" becomes "^Curve\(1\)\d+$", which accepts "Curve(1)7" but not "Curve(1)" alone.
  return QStringLiteral("^") + EscapeRegexText(prefix) + QStringLiteral("\\d+$");
}

QString BuildWildcardPattern(const QString& wildcardName) {
  QString pattern;
  for (const QChar c : wildcardName) {
    if (c == u'*') {
      pattern += u".*";
    } else if (c == u'?') {
      // The question mark may also stand for nothing: "A?B" matches both "AB" and "AxB".
      pattern += u".?";
    } else {
      pattern += EscapeRegexText(QString(c));
    }
  }
  return pattern;
}

QString GetCurrentTimeText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(platform::CurrentClock().Now());
  std::tm local{};
  localtime_r(&now, &local);
  const std::string year = platform::FormatC("%04d", local.tm_year + 1900);
  // Only the last two year digits are kept. FreeStorageName strips the dash, blank and colon from
  // this form, so a change here must be made there as well.
  const std::string text = platform::FormatC("%s-%02d-%02d %02d:%02d:%02d", year.substr(year.size() - 2).c_str(),
                                             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                             local.tm_sec);
  return QString::fromLatin1(text.c_str());
}

void SplitString(const QString& text, const QString& separator, QStringList& items) {
  if (text.isEmpty()) return;
  if (separator.isEmpty()) {
    items.append(text);
    return;
  }
  qsizetype position = 0;
  // Items are appended without clearing the list. Empty items in the middle are kept, but a
  // separator at the end adds none: "a,,b," gives "a", "" and "b".
  while (position < text.size()) {
    qsizetype found = text.indexOf(separator, position);
    if (found < 0) found = text.size();
    items.append(text.mid(position, found - position));
    position = found + separator.size();
  }
}

QString GetSplitItem(const QString& text, const QString& separator, int index) {
  QStringList items;
  SplitString(text, separator, items);
  if (index < 0 || index >= items.size()) return {};
  return items.at(index);
}

int GetSeparatedFieldA(std::string_view text, int field, std::string_view separator, std::string& out) {
  // Fields count from 1. 0 means too few fields or an empty separator. A result of 1 does not
  // always mean that out was written: it stays untouched for a field below 1 and when the first
  // field is empty, while a field of blanks clears it.
  if (field < 1) return 1;
  if (separator.empty()) return 0;
  std::size_t start = 0;
  std::size_t found = text.find(separator);
  for (int passed = 0; passed < field - 1; ++passed) {
    if (found == std::string_view::npos) return 0;
    start = found + separator.size();
    // The search goes on one character after the last match, so matches of a longer separator can
    // overlap and put the end before the start. The test before substr below covers that case.
    found = text.find(separator, found + 1);
  }
  const std::size_t end = found == std::string_view::npos ? text.size() : found;
  if (end == 0) return 1;
  const std::string_view blanks = " \t\r\n\v\f";
  std::string_view item = end > start ? text.substr(start, end - start) : std::string_view{};
  const std::size_t first = item.find_first_not_of(blanks);
  if (first == std::string_view::npos) {
    out.clear();
    return 1;
  }
  item = item.substr(first, item.find_last_not_of(blanks) - first + 1);
  out.assign(item);
  return 1;
}

QString FormatParamBits(int digitCount, int value) {
  if (digitCount <= 0) return {};
  // The unsigned cast gives a negative value its 32 bits instead of a minus sign. For value 5,
  // eight digits give "00000101" and two give "01", since the high digits are cut off.
  const QString digits = QString::number(static_cast<std::uint32_t>(value), 2);
  if (digits.size() < digitCount) return QString(digitCount - digits.size(), u'0') + digits;
  return digits.right(digitCount);
}

QString NormalizeZeroText(QString& text) {
  if (std::fabs(TextWtof(text)) < 1.1920928955078125e-7) text = QStringLiteral("0");
  return text;
}

int RoundTextToOneDecimal(QString& text) {
  const double value = TextWtof(text);
  // Adding half a tenth away from zero and then cutting after one decimal rounds the value: 2.36
  // becomes 2.41 and "2.4". -0.04 becomes -0.09 and "-0.0", which NormalizeZeroText turns into
  // "0".
  const double rounded = value < 0 ? value - 0.05 : value + 0.05;
  QString formatted = QString::fromLatin1(platform::FormatC("%.7f", rounded).c_str());
  const qsizetype point = formatted.indexOf(u'.');
  if (point >= 0) formatted.truncate(point + 1 < formatted.size() ? point + 2 : point);
  text = formatted;
  NormalizeZeroText(text);
  return 1;
}

int GetLeastCommonMultiple(const QList<int>& values) {
  std::int64_t multiple = 0;
  int largest = std::numeric_limits<int>::min();
  for (const int value : values) {
    largest = std::max(largest, value);
    // Zeros do not affect the multiple. A list that is empty or holds only zeros ends in -1.
    if (value == 0) continue;
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(value));
    if (multiple == 0) {
      multiple = magnitude;
      continue;
    }
    // Dividing before multiplying, and leaving as soon as the int range is passed, keeps the
    // product within 64 bits.
    multiple = multiple / std::gcd(multiple, magnitude) * magnitude;
    if (multiple > std::numeric_limits<int>::max()) return -1;
  }
  if (multiple == 0) return -1;
  // The smallest multiple that is at least the largest element: the multiple
  // itself unless every element is negative.
  std::int64_t result = multiple;
  // For -4 and -6 the multiple is 12, and the smallest multiple of 12 not below -4 is 0. For -4
  // alone the result is -4.
  if (largest < 0) result = -(-static_cast<std::int64_t>(largest) / multiple) * multiple;
  if (result > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(result);
}

void PadSingleDigits(QString& text) {
  QString padded;
  padded.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Neighbours are looked up in the original text, so zeros already added do not count: "1.12.3"
    // becomes "01.12.03".
    const bool digitBefore = i > 0 && text.at(i - 1).isDigit();
    const bool digitAfter = i + 1 < text.size() && text.at(i + 1).isDigit();
    if (text.at(i).isDigit() && !digitBefore && !digitAfter) padded += u'0';
    padded += text.at(i);
  }
  text = padded;
}

int FindFirstNonDigit(const QString& text, int start) {
  if (start < 0) return -1;
  for (qsizetype i = start; i < text.size(); ++i) {
    if (!text.at(i).isDigit()) return static_cast<int>(i);
  }
  return -1;
}

QString ParseAxisLetters(const QString& text, unsigned int start) {
  if (start >= static_cast<std::size_t>(text.size())) return {};
  qsizetype end = start;
  while (end < text.size() && text.at(end).isLetter()) ++end;
  return text.mid(start, end - start);
}

int FindStringInArray(const QString& text, const QStringList& items) {
  return static_cast<int>(items.indexOf(text));
}

QString GetSubSystemSuffix(int subSystemMask, int systemIndex) {
  if (systemIndex < 0 || systemIndex > 7) return {};
  // One bit for each system: mask 5 marks the systems 0 and 2.
  if ((subSystemMask & (1 << systemIndex)) == 0) return {};
  return QStringLiteral("(SUB)");
}

int GetUnitSystemOfLabel(const QString& label) {
  const QString lower = label.toLower();
  for (const _stUnitLabel& row : UnitLabelTable) {
    // A row without an inch label ends the table. The metric label is tested first, so a label
    // that is the same in both systems gives 0.
    if (QStringView(row.szInch).isEmpty()) break;
    if (lower == QStringView(row.szMetric)) return 0;
    if (lower == QStringView(row.szInch)) return 1;
  }
  return -1;
}

int GetChoiceStringId(int nodeType, int settingNo, const QString& storedValue) {
  for (const _stSettingChoice& row : SettingChoiceTable) {
    if (row.iNodeType == -1) break;
    if (row.iNodeType == nodeType && row.iSettingNo == settingNo && storedValue == QStringView(row.szStoredValue)) {
      return row.iStringID;
    }
  }
  return -1;
}

QString GetChoiceText(int nodeType, int settingNo, const QString& storedValue,
                      const std::function<QString(int)>& loadString) {
  const int id = GetChoiceStringId(nodeType, settingNo, storedValue);
  if (id == -1 || !loadString) return {};
  return loadString(id);
}

int GetParamRowFlag(QString& firstName, QString& secondName, int stringNo) {
  if (stringNo != 17207 && stringNo != 17208) return 0;
  if (firstName.isEmpty() || secondName.isEmpty()) return 0;
  // The swap is done in the caller's own texts and lasts after the call. "$1" and "S1" become "S1"
  // and "$1", so 17207 then tests "S1" and gives 64, while 17208 tests "$1" and gives 0.
  if (StartsWith(firstName, u"$") && StartsWith(secondName, u"S")) firstName.swap(secondName);
  const QString& tested = stringNo == 17207 ? firstName : secondName;
  return StartsWith(tested, u"$") ? 0 : 64;
}

int IsParamForNcSeries(const QString& ncType, int rowType, int kind) {
  const bool zk5 = StartsWith(ncType, u"ZK5");
  if (kind == 9) {
    if (!zk5 && rowType == 1) return 1;
    if (zk5 && rowType == 2) return 1;
  }
  if (StartsWith(ncType, u"YQ3") && rowType == 3) return 1;
  // Only the top three of the low eight bits count, so the row types 0xA0 to 0xBF all pass as
  // 0xA0.
  const int axisKind = rowType & 0xE0;
  if (kind == 6 && (axisKind == 0xA0 || axisKind == 0xC0)) return 1;
  return 0;
}

QString FillFields(const QString& format, const QStringList& values) {
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'%' && i + 1 < format.size()) {
      const QChar field = format[i + 1];
      if (field == u'd' || field == u's') {
        // Inserted values are not scanned again, so a percent sign in a file name stays as it is.
        // A field without a value left is dropped, and surplus values are ignored.
        if (next < values.size()) out += values[next++];
        ++i;
        continue;
      }
      if (field == u'%') {
        out += u'%';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

#pragma once
// Free text and value helpers of the data model: name matching, separated
// texts, number texts, digit and letter runs, labels and the parameter-row
// rules. None keeps state.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

// Matching: the whole text is matched against the pattern (ECMAScript
// grammar) on their UTF-8 bytes. 1 on a match; 0 for no match, a null
// pointer, an invalid pattern, a text or pattern beyond the length bound, or
// a match that runs out of memory.
int CompareAsUTF8(const char16_t* pattern, const char16_t* text);
int CompareCStringsAsUTF8(const QString& pattern, const QString& text);

// Longest pattern and text (UTF-8 bytes) that CompareAsUTF8 matches; the
// matcher recurses per character, so longer input could exhaust the stack.
inline constexpr std::size_t kMaxMatchBytes = 4096;

// A name made safe to insert into a pattern: every character that has a
// meaning in the grammar is escaped.
QString EscapeRegexText(const QString& name);
// "^<prefix>\d+$" with the prefix escaped (node names such as "Data12").
QString BuildNumberedNamePattern(const QString& prefix);
// A wildcard name as a pattern: "*" stands for ".*", "?" for ".?", every
// other character for itself.
QString BuildWildcardPattern(const QString& wildcardName);

// The current local time as "YY-MM-DD hh:mm:ss".
QString GetCurrentTimeText();

// Appends the items of `text` cut at each `separator` to `items`; an empty
// last item is dropped, the empty text gives none. An empty separator gives
// the whole text as one item.
void SplitString(const QString& text, const QString& separator, QStringList& items);
// Item `index` (from 0) of SplitString; empty when there is none.
QString GetSplitItem(const QString& text, const QString& separator, int index);
// Field `field` (from 1) of a separated narrow text, trimmed of white space:
// 1 with `out` set, 0 (out unchanged) when the text has fewer fields. A
// field number below 1, or an empty field at the very start of the text,
// gives 1 and leaves `out` unchanged.
int GetSeparatedFieldA(std::string_view text, int field, std::string_view separator, std::string& out);

// Number texts.
// The value of a text as the C runtime's _wtoi and _wtof read it
// (platform::wtoi, platform::wtof).
int TextWtoi(const QString& text);
double TextWtof(const QString& text);
QString FormatParamBits(int digitCount, int value);
QString NormalizeZeroText(QString& text);
int RoundTextToOneDecimal(QString& text);
// Least common multiple of the non-zero elements (at least the largest
// element); -1 for an empty list, only zeros, or a result beyond int.
int GetLeastCommonMultiple(const QList<int>& values);

// Digits and letters.
void PadSingleDigits(QString& text);
int FindFirstNonDigit(const QString& text, int start);
QString ParseAxisLetters(const QString& text, unsigned int start);

// Names and labels.
int FindStringInArray(const QString& text, const QStringList& items);
QString GetSubSystemSuffix(int subSystemMask, int systemIndex);
// 0 metric, 1 imperial, -1 not a unit label of the unit-label table.
int GetUnitSystemOfLabel(const QString& label);
// String number of the display text of a two-valued setting; -1 for none.
int GetChoiceStringId(int nodeType, int settingNo, const QString& storedValue);
// The display text itself, loaded with `loadString`; empty for none.
QString GetChoiceText(int nodeType, int settingNo, const QString& storedValue,
                      const std::function<QString(int)>& loadString);

// Parameter-row rules.
int GetParamRowFlag(QString& firstName, QString& secondName, int stringNo);
int IsParamForNcSeries(const QString& ncType, int rowType, int kind);

// Fills the "%d" and "%s" fields of a text of the language resource in order
// (never used as a printf format); "%%" stays a single "%". A field without a
// value is left out.
QString FillFields(const QString& format, const QStringList& values);

#pragma once
// Engine parameter strings: "PI1=5&PI2=\"a b\"" in, "PO1=...&PO2=..." out.
// Input keys are "PI" and a number 1-200; a value is plain text or text in
// double quotes. Two parsers: the table parser (atscSetInputParam, with
// atscGetElementValue) and the slot parser (atscGetInputValue). All texts are
// single-byte and NUL-terminated, all buffers the caller's.

#include <cstdint>

// Entries of the parameter table filled by atscSetInputParam.
inline constexpr int kAtscParamTableEntries = 50;
// One value slot of atscGetInputValue.
inline constexpr int kAtscValueSlotSize = 264;
// Output buffer of atscGetElementValue.
inline constexpr int kAtscElementValueSize = 260;
// Engine error texts (sub-error lists) are at least this large.
inline constexpr int kAtscErrorTextSize = 256;
// Bound of the token buffer of atscStrTok.
inline constexpr int kAtscTokenSize = 256;

// One pair of a parsed parameter string. pszStart points into the caller's
// string, so the table is valid only while that string is unchanged.
struct _stAtsInputParam {
  std::int16_t nKeyNo;   // n of "PIn"; 0 in an empty entry
  std::int16_t nLength;  // characters of key, "=" and value, without the "&"
  const char* pszStart;  // the "P" of the pair
};

extern "C" {

// Parses the input pairs into table (kAtscParamTableEntries entries). 1 when
// the whole string was accepted (count = accepted = pairs), 0 on the first
// refused pair (accepted = pairs accepted before it) or a null argument.
int atscSetInputParam(const char* text, _stAtsInputParam* table, std::int32_t* count, std::int32_t* accepted);
// Copies the cleaned value of key n into out (kAtscElementValueSize bytes),
// without enclosing quotes. 1 when copied, else 0.
int atscGetElementValue(std::int32_t n, const _stAtsInputParam* table, char* out);
// Fills count slots of kAtscValueSlotSize bytes: slot n-1 gets the value of
// key n, quotes kept. 0, or 4 when the text is longer than 1024 characters or
// a pair longer than 263.
int atscGetInputValue(const char* text, char* slots, std::int32_t count);

// Copies src without the blanks and tabs outside double quotes (at most
// kAtscValueSlotSize - 1 characters; dst is terminated).
void atscDeleteSpaceTab(const char* src, char* dst);
// Copies what lies between enclosing double quotes, else src as it is (at
// most kAtscValueSlotSize - 1 characters, terminated). Always 1.
int atscDelDoubleQuotation(const char* src, char* dst);
// 1 when the text holds a double quote followed later by a second one.
int atscCheckDoubleQuote(const char* text);
// 1 when text is non-empty and all decimal digits (and dots when allowDot is 1).
int atscIsNumber(const char* text, int allowDot);
// Next token of text from *pos up to the first character of delim; token gets
// at most kAtscTokenSize - 1 characters. 1 with *pos advanced, 0 at the end.
int atscStrTok(const char* text, char* token, std::int32_t* pos, const char* delim);
// Replaces every from by to in place; 0 for a null text, else 1.
int atscReplaceChr(char* text, char from, char to);
// Appends "ER%d=%d" (n, code) to the sub-error text, with "&" when the text is
// not empty. 4 for n outside 1-256, 6 when the grown text would not fit in
// kAtscErrorTextSize bytes, 0 otherwise (nothing done for a null text or code 0).
int atscCreateSubErrorStr(std::int32_t n, std::int32_t code, char* text);

}  // extern "C"

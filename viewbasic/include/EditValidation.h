#pragma once
// The checks of the numeric edits: the validated edit (CKYR2CommoEdit) and
// the list control's popup edit (CVrz2PopupEdit). A value type is a 32-bit
// code: codes with bit 0x40000000 select an expression of the value-type
// table (0x4000001B: a decimal range of the validated edit), the other codes
// are bit flags of simple character checks, 0 accepts everything.
//
// Besides the exact check there is the typing check: a text that can still
// become valid by typing on (a prefix of a match, digits that can reach the
// range) is kept while typing, so that 250 can be typed with a minimum of 5.
// Leaving an edit with such a text puts back the last valid one.

#include <QString>

#include <cstdint>

// Edited texts stay below this many UTF-8 bytes.
inline constexpr int kMaxEditTextBytes = 4095;

enum class EditKind {
  Commo,  // validated edit: range check, bit 0x10 plain characters
  Popup,  // popup edit: no range check, bit 0x10 number with digit limits
};

struct EditCheck {
  EditKind kind = EditKind::Commo;
  std::uint32_t valueType = 0;
  int minimum = 0, maximum = 0;          // 0x4000001B (validated edit)
  int integerDigits = 0, fractionDigits = 0;  // bit 0x10 (popup edit)
};

// 1 when the text is valid as it stands (IsEditValueValid).
int IsEditValueValid(const EditCheck& check, const QString& text);
// 1 when the text is valid or can still become valid by typing on.
int IsEditValueTypable(const EditCheck& check, const QString& text);

// The range check of 0x4000001B: a decimal integer without leading zero from
// max(1, minimum) to maximum; the empty text is valid.
int IsRangeTextValid(const QString& text, int minimum, int maximum);
int CanRangeTextBecomeValid(const QString& text, int minimum, int maximum);

// The popup edit's expression for bit 0x10; empty when a digit count lies
// outside 1 ... 99 (then no text but the empty one is accepted).
QString DigitLimitPattern(int integerDigits, int fractionDigits);

// 1 when the text is a whole match of the expression or the start of one
// (Qt's partial matching; the table's expressions read the same in both
// grammars).
int CanMatchByTypingOn(const QString& pattern, const QString& text);

// Key-by-key state of an edit: the last accepted text (shown), the last
// valid one (put back when the edit is left with a text that is not valid).
class CEditTyping {
 public:
  explicit CEditTyping(EditCheck check = {}) : m_check(check) {}
  void SetCheck(const EditCheck& check) { m_check = check; }
  const EditCheck& Check() const { return m_check; }

  // The window text changed to `text`: true when it is kept (it becomes the
  // last accepted text), false when the last accepted text goes back.
  bool OnChange(const QString& text);
  // Sets the text without a check (text the program put in, a newly opened
  // cell); it is valid when the check says so.
  void Reset(const QString& text);
  // The text the edit reports when it is left.
  QString OnLeave() const;

  const QString& LastAccepted() const { return m_lastAccepted; }
  const QString& LastValid() const { return m_lastValid; }

 private:
  EditCheck m_check;
  QString m_lastAccepted;
  QString m_lastValid;
};

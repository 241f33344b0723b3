#pragma once
// The masked edit's engine without widgets: the mask's positions (input
// positions of a kind of character, literals), the entered characters with
// their prompt, and the editing steps of the keys (insert or overwrite,
// Backspace, Delete) with the caret they leave. CKYR2MaskedEdit shows the
// display text and beeps where a step is refused.

#include <QChar>
#include <QString>

#include <vector>

// One mask position: its type (0-3 the locale's separators, 4-11 and 14
// input positions, 12 an escaped literal, 13 any other literal) and its
// character (the entered one or the prompt, or the literal).
class CMaskData {
 public:
  int m_eType = 13;
  QChar m_chValue;

  bool IsInputData() const { return (m_eType >= 4 && m_eType <= 11) || m_eType == 14; }
  bool IsValidInput(QChar c) const;
  QChar PreProcessChar(QChar c) const;
};

struct MaskSeparators {
  QChar decimal = u'.', thousands = u',', time = u':', date = u'/';
};

// What a key did: whether it was refused (a beep), where the caret goes.
struct MaskKeyResult {
  bool refused = false;
  int caret = 0;
  bool handled = true;  // false: the plain edit handles the key
};

class CMaskModel {
 public:
  explicit CMaskModel(MaskSeparators separators = {}) : m_separators(separators) {}

  void SetMask(const QString& mask);
  QString GetMask() const;
  bool HasMask() const { return !m_positions.empty(); }
  int Count() const { return static_cast<int>(m_positions.size()); }
  const std::vector<CMaskData>& Positions() const { return m_positions; }

  QString ShowMask() const;
  QString GetInputData() const;
  QString GetInputData(const QString& display) const;
  int SetInputData(const QString& text, int begin = 0, int allowPrompt = 1);

  QChar GetPromptSymbol() const { return m_prompt; }
  void SetPromptSymbol(QChar prompt);
  void EmptyData(int keepMask);
  int IsInputEmpty() const;
  int GetInsertMode() const { return m_insert; }
  void SetInsertMode(int insert) { m_insert = insert; }

  int IsInputData(int position) const;
  int DeleteRange(int from, int to);
  int InsertAt(int position, QChar c);
  int SetAt(int position, QChar c);
  int GetNextInputLocation(int position) const;
  int GetPreviousInputLocation(int position) const;
  int GetEmptyInputLocation(int position) const;
  int RPtoLP(int position) const;
  int LPtoRP(int index) const;

  // A typed character with the selection [selStart, selEnd).
  MaskKeyResult OnChar(QChar c, int selStart, int selEnd);
  MaskKeyResult OnBackspace(int selStart, int selEnd);
  MaskKeyResult OnDelete(int selStart, int selEnd);
  // The clipboard within the mask. A cut (or clear) removes the input
  // characters of the selection; the following ones move left. A paste puts
  // `text` in place of the selection: from its first input position on, the
  // pasted characters and then the input after the selection (its empty
  // positions closed up) fill the positions, each position taking the next
  // character it accepts; what no longer fits falls off. `refused` when a
  // character was skipped; when no pasted character fits, the input stays.
  MaskKeyResult OnCut(int selStart, int selEnd);
  MaskKeyResult OnPaste(int selStart, int selEnd, const QString& text);

 private:
  // Fills the input positions from input index `firstInput` on with the
  // characters of `source` in order, each taking the next one it accepts
  // (the prompt included); positions left over get the prompt. `skipped` is
  // set when a character was passed over. The index in `source` of the first
  // character placed; -1 for none.
  qsizetype Fill(int firstInput, const QString& source, bool& skipped);

  MaskSeparators m_separators;
  std::vector<CMaskData> m_positions;
  QChar m_prompt = u' ';
  int m_insert = 1;
};

#pragma once
// CKYR2CommoEdit: the validated single-line edit of the parameter dialogs.
// Every change is checked against the value type (EditValidation.h): a text
// that is valid, or can still become valid by typing on, is kept; any other
// change is undone with the selection it had. Tells the parent's receiver
// WM_EDIT_CHANGED (wParam the edit) after each kept change and
// WM_SET_CONTENT (wParam the text, lParam the edit) when it loses the focus,
// with the last valid text put back first when the text is not valid.

#include <QLineEdit>

#include "EditValidation.h"

class CKYR2CommoEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CKYR2CommoEdit(QWidget* parent = nullptr);

  void SetValueType(std::uint32_t type);
  std::uint32_t GetValueType() const { return m_check.valueType; }
  void SetValueRange(int minimum, int maximum);
  void SetValidData(const QString& text) { m_validData = text; }
  void ResetValidData() { setText(m_validData); }
  int IsEditValueValid() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void OnEnChange(const QString& text);

  EditCheck m_check{EditKind::Commo};
  CEditTyping m_typing{m_check};
  QString m_validData;
  int m_selStart = 0, m_selLength = 0;
  bool m_restoring = false;
};

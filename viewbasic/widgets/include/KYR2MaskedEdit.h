#pragma once
// CKYR2MaskedEdit: a single-line edit whose text follows a mask
// (MaskEngine.h). Refused characters cost a beep (ValidationError); the
// separators are the locale's; the clipboard keys do nothing. When it loses
// the focus it asks the parent's receiver with WM_NOTIFY and a
// _stMaskValidateNotify (code NM_MASKEDIT_VALIDATE); a parent that clears
// nAllow keeps the focus in the edit.

#include <QLineEdit>

#include "MaskEngine.h"

class CKYR2MaskedEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CKYR2MaskedEdit(const QString& mask = {}, QWidget* parent = nullptr);

  void SetMask(const QString& mask);
  QString GetMask() const { return m_mask.GetMask(); }
  QString ShowMask() const { return m_mask.ShowMask(); }
  QString GetInputData() const { return m_mask.HasMask() ? m_mask.GetInputData() : text(); }
  int SetInputData(const QString& text, int begin = 0, int allowPrompt = 1);
  QChar GetPromptSymbol() const { return m_mask.GetPromptSymbol(); }
  void SetPromptSymbol(QChar prompt);
  void EmptyData(int keepMask);
  int IsInputEmpty() const { return m_mask.HasMask() ? m_mask.IsInputEmpty() : (text().isEmpty() ? 1 : 0); }
  int GetInsertMode() const { return m_mask.GetInsertMode(); }
  void SetInsertMode(int mode) { m_mask.SetInsertMode(mode); }
  int GetAutoTab() const { return m_autoTab; }
  void SetAutoTab(int autoTab) { m_autoTab = autoTab; }
  // The window text set from outside goes into the input positions.
  void SetWindowText(const QString& text);
  CMaskModel& Model() { return m_mask; }
  // The control id of WM_NOTIFY.
  void SetControlId(std::uintptr_t id) { m_id = id; }
  int Beeps() const { return m_beeps; }

  virtual void ValidationError();
  virtual int OnValidate() { return 1; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Refresh();
  void PutCaretForward(int position);
  void LimitSelection();

  CMaskModel m_mask;
  int m_autoTab = 0;
  std::uintptr_t m_id = 0;
  int m_beeps = 0;
  bool m_validating = false;
};

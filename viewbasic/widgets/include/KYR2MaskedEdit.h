#pragma once
// CKYR2MaskedEdit: a single-line edit whose text follows a mask
// (MaskEngine.h). Refused characters cost a beep (ValidationError); the
// separators are the locale's; the clipboard keys, the right and the middle
// button and drops do nothing, while the owner's OnCut, OnCopy, OnPaste and
// OnClear work within the mask. Every change of the shown text goes to the
// parent's receiver as WM_COMMAND with (EN_UPDATE << 16) + id, then
// (EN_CHANGE << 16) + id (not for a text set from outside with a mask). When
// it loses the focus it asks the parent's receiver with WM_NOTIFY and a
// _stMaskValidateNotify (code NM_MASKEDIT_VALIDATE); a parent that clears
// nAllow keeps the focus in the edit.

#include <QLineEdit>

#include <cstdint>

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
  // The window text set from outside goes into the input positions (also a
  // QLineEdit::setText); the parent then gets EN_UPDATE only.
  void SetWindowText(const QString& text);
  // The clipboard: cut and clear take the selected input characters out
  // (clear leaves the clipboard alone), copy copies the selected text,
  // paste puts the clipboard's text in place of the selection where the
  // mask takes it (a beep when a character was refused). Without a mask
  // those of a plain edit.
  void OnCut();
  void OnCopy();
  void OnPaste();
  void OnClear();
  // WM_COMMAND with (code << 16) + the control id and the edit to the
  // parent's receiver: 0 without one, else 1.
  int NotifyParent(std::uint32_t code);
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
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Shows the mask; the parent hears of it when the shown text changed.
  void Refresh();
  void OnTextChanged();
  // The selection, or the caret twice.
  void Selection(int& start, int& end) const;
  void PutCaretForward(int position);
  void LimitSelection();

  CMaskModel m_mask;
  int m_autoTab = 0;
  std::uintptr_t m_id = 0;
  int m_beeps = 0;
  bool m_validating = false;
  int m_updateDepth = 0;    // the control's own redisplays in progress
  int m_notifyChange = 1;   // 0: a redisplay sends no EN_CHANGE
  QString m_shown;          // the text the control last showed
  bool m_plainKey = false;  // a key the plain edit processes
  bool m_plainKeyEdited = false;
};

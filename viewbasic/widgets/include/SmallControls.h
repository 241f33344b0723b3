#pragma once
// The small controls of the parameter pages and setting dialogs: an edit
// and a static with settable colours, a combo box whose drop-down widens to
// its longest item and reports a confirmed selection, a colour swatch that
// opens the colour dialog, a split button whose right third asks its parent
// for a drop-down, a tool button with an enabled and a disabled image, and a
// rich edit that never keeps the focus. Texts are plain text.

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <cstdint>

using COLORREF = std::uint32_t;

QColor ColorFromColorRef(COLORREF colour);
COLORREF ColorRefFromColor(const QColor& colour);

class CColorEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CColorEdit(QWidget* parent = nullptr);
  void SetBkColor(COLORREF colour);
  void SetTextColor(COLORREF colour);
  int SetReadOnly(int readOnly);
  COLORREF BkColor() const { return m_background; }

 private:
  void Apply();
  COLORREF m_background;
  COLORREF m_brush;
  COLORREF m_text = 0;
};

class CColorStatic : public QLabel {
  Q_OBJECT
 public:
  explicit CColorStatic(QWidget* parent = nullptr);
  void SetBkColor(COLORREF colour);
  void SetTextColor(COLORREF colour);

 private:
  void Apply();
  COLORREF m_background;
  COLORREF m_text = 0;
};

class CKYR2CComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CKYR2CComboBox(QWidget* parent = nullptr);
  // The drop width: the larger of the current one and every item's text
  // followed by six spaces.
  int MeasureDropWidth() const;
  void showPopup() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Confirm();
};

class CKYR2ColorButton : public QWidget {
  Q_OBJECT
 public:
  explicit CKYR2ColorButton(QWidget* parent = nullptr);
  COLORREF GetColor() const { return m_colour; }
  void SetColor(COLORREF colour);
  void InvalidateUI() { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  COLORREF m_colour = 0xFF0000;  // blue
};

class CKYR2CSplitButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CKYR2CSplitButton(const QString& text = {}, QWidget* parent = nullptr);
  void OnBnDropDown();
  // A press at x (widget coordinates) lies in the drop-down part.
  bool InDropDownPart(int x) const { return x >= width() - width() / 3; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class CKYR2ToolButton : public QToolButton {
  Q_OBJECT
 public:
  explicit CKYR2ToolButton(QWidget* parent = nullptr);
  // Bitmap numbers of the language resource library (mask 0xFF00FF).
  void SetImage(unsigned enabledImage, unsigned disabledImage);
  void SetEnable(int enabled);
  int GetEnable() const { return m_enabled; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ShowImage();
  int m_enabled = 0;
  unsigned m_enabledImage = 0, m_disabledImage = 0;
};

class CKYR2RichEditCtrl : public QTextEdit {
  Q_OBJECT
 public:
  explicit CKYR2RichEditCtrl(QWidget* parent = nullptr);
  int GetRichEditFont();
  // Plain text with 230-twip lines; 0 for a null text or the current one.
  int SetWindowTextW(const QString* text);
  int SetYLineSpacing(int twips);
  // Colours the first whole-word, case-exact match.
  int SetStrChangeColor(const QString* text, COLORREF colour);
  int Compare(const QString& text) const { return QString::compare(toPlainText(), text, Qt::CaseSensitive); }
  int GetAllTextExtent() const;
  int GetLineHeight() const;
  // The selection SetStrChangeColor made.
  QTextCursor GetSelection() const { return m_lastSelection; }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  int m_lineTwips = 230;
  QTextCursor m_lastSelection;
};

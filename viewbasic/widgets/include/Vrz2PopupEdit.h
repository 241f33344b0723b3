#pragma once
// The list control's two in-place editors, children of the list's cell
// area: CVrz2PopupEdit (a right-aligned edit, with an up-down buddy for spin
// cells) and CVrz2PopupComboBox (a drop-down list over the cell). Both
// report a committed text to the list with WM_SET_CONTENT; the list decides
// when they open.

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "EditValidation.h"
#include "ListCtrlModel.h"
#include "SpinProcessing.h"

class CKYR2ListCtrl;

// The up-down control of a spin cell (id 0xFFFE): the upper half steps up.
class CVrz2UpDown : public QWidget {
  Q_OBJECT
 public:
  explicit CVrz2UpDown(QWidget* parent);
  static constexpr int kWidth = 16;
 signals:
  void Clicked(int direction);
 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class CVrz2PopupEdit : public QLineEdit {
  Q_OBJECT
 public:
  CVrz2PopupEdit(CKYR2ListCtrl* list, QWidget* parent);

  void SetCellPosition(int row, int column) { m_row = row, m_column = column; }
  void SetValueType(std::uint32_t type, int integerDigits, int fractionDigits);
  std::uint32_t GetValueType() const { return m_typing.Check().valueType; }
  void SetSpinInfo(const stSpinEditConfigInfo& info) { m_spin = info; }
  const stSpinEditConfigInfo& GetSpinInfo() const { return m_spin; }

  // Opens on the cell rectangle (list coordinates) with the cell text.
  void Open(const QRect& cell, const QString& text, bool spin);
  void Close();
  bool IsOpen() const { return m_open; }
  int Row() const { return m_row; }
  int Column() const { return m_column; }
  CVrz2UpDown* UpDown() const { return m_upDown; }
  // One spin click (up +1, down -1).
  void OnSpin(int direction);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void OnTextChanged(const QString& text);
  void Commit();

  CKYR2ListCtrl* m_list;
  CVrz2UpDown* m_upDown = nullptr;
  CEditTyping m_typing{EditCheck{EditKind::Popup}};
  stSpinEditConfigInfo m_spin = PopupEditStartSpinInfo();
  int m_row = -1, m_column = -1;
  int m_commit = 1;
  bool m_open = false;
  bool m_restoring = false;
  int m_savedStart = 0, m_savedLength = 0;
};

class CVrz2PopupComboBox : public QComboBox {
  Q_OBJECT
 public:
  CVrz2PopupComboBox(CKYR2ListCtrl* list, QWidget* parent);

  void SetCellPosition(int row, int column) { m_row = row, m_column = column; }
  void SetItemHeight(int height) { m_itemHeight = height; }
  // Fills from the parent's answer (null: nothing).
  void SetContent(const ComboBoxContentList* items);
  // Places the combo over the cell, selects the cell text (else item 0) and
  // drops it down.
  void Open(const QRect& cell, const QString& text, int dropWidth);
  int Row() const { return m_row; }
  int Column() const { return m_column; }
  // Cancelling the drop-down leaves the combo to its focus.
  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Commit();

  CKYR2ListCtrl* m_list;
  int m_row = -1, m_column = -1;
  int m_itemHeight = 16;
  bool m_committing = false;
};

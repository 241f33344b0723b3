#pragma once
// The frame's prompts as Qt message boxes: every text is shown as plain
// text (never rich text: a text from a file or an NC could otherwise carry
// markup or links), modally on the GUI thread, where the protocol's
// handlers run. Texts of string numbers come from the language resource.

#include "MainFrameParts.h"

#include <functional>

class QMessageBox;
class QWidget;

class CFrameMessageBoxes : public IFramePrompts {
 public:
  explicit CFrameMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}

  // IDOK (1) or IDCANCEL (2).
  int ShowText(const QString& text, unsigned int style) override;
  QString Text(unsigned int stringId) const override;

  // Called with each box before it runs (tests look at it and close it).
  std::function<void(QMessageBox&)> onShow;

 private:
  QWidget* m_parent;
};

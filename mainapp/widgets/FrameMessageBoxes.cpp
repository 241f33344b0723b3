/*
 * Shows the frame's prompts as modal message boxes, taking icon and buttons from a style number
 * and giving the answer back as a number.
 */
#include "FrameMessageBoxes.h"

#include "lang/language_resource.h"

#include <QMessageBox>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

QMessageBox::Icon IconOf(unsigned int style) {
  // The icon sits in the second hex digit: 0x21 masks to 0x20, a question.
  switch (style & 0xF0) {
    case kMbIconError: return QMessageBox::Critical;
    case kMbIconWarning: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    case 0x20: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int CFrameMessageBoxes::ShowText(const QString& text, unsigned int style) {
  QMessageBox box(m_parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setIcon(IconOf(style));
  const bool okCancel = (style & 0xF) == kMbOkCancel;
  box.setStandardButtons(okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
  // Runs before exec, which blocks until the box is closed.
  if (onShow) onShow(box);
  return box.exec() == QMessageBox::Cancel ? kIdCancel : kIdOk;
}

QString CFrameMessageBoxes::Text(unsigned int stringId) const {
  return QString::fromStdString(lang::LoadString(stringId));
}

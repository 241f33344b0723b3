/*
 * Gives page controls their colours, input rules and parent messages on top of plain Qt widgets.
 * Colours are held as COLORREF values and become QColor only when a palette, dialog or painter
 * needs one. A setter stores its value first and then refreshes the display from the stored
 * fields. The combo box and split button report to their parent by window message, while the tool
 * button keeps an enabled flag of its own. The text view must redo its line spacing whenever its
 * text is replaced.
 */
#include "SmallControls.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "ControlMessages.h"
#include "CurveColors.h"
#include "MainFrameMessages.h"
#include "lang/BaseDialog.h"
#include "lang/ResourceBitmap.h"

// fromRgba honours the alpha byte, so it is forced to 255 here to keep the colour opaque.
QColor ColorFromColorRef(COLORREF colour) { return QColor::fromRgba(ArgbFromColorRef(colour) | 0xFF000000u); }

// COLORREF holds red in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. Alpha is
// dropped.
COLORREF ColorRefFromColor(const QColor& colour) {
  return static_cast<COLORREF>(colour.red()) | static_cast<COLORREF>(colour.green()) << 8 |
         static_cast<COLORREF>(colour.blue()) << 16;
}

namespace {

COLORREF ButtonFace(const QWidget* widget) { return ColorRefFromColor(widget->palette().color(QPalette::Button)); }

// Sets both text roles because a line edit draws with Text and a label with WindowText. Without
// the auto-fill a label would not paint its own background.
void Paint(QWidget* widget, QPalette::ColorRole role, COLORREF background, COLORREF text) {
  QPalette palette = widget->palette();
  palette.setColor(role, ColorFromColorRef(background));
  palette.setColor(QPalette::Text, ColorFromColorRef(text));
  palette.setColor(QPalette::WindowText, ColorFromColorRef(text));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  widget->repaint();
}

}  // namespace

// --- CColorEdit, CColorStatic -----------------------------------------------

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent) {
  m_background = m_brush = ButtonFace(this);
  Apply();
}

void CColorEdit::Apply() { Paint(this, QPalette::Base, m_brush, m_text); }

void CColorEdit::SetBkColor(COLORREF colour) {
  m_background = m_brush = colour;
  Apply();
}

void CColorEdit::SetTextColor(COLORREF colour) {
  m_text = colour;
  Apply();
}

// Only the value 1 paints with the stored background. Any other value overwrites both colours with
// white, so a later SetReadOnly(1) stays white until SetBkColor is called. Values such as 2 still
// lock the field, but on white.
int CColorEdit::SetReadOnly(int readOnly) {
  if (readOnly == 1) {
    m_brush = m_background;
  } else {
    m_background = m_brush = 0xFFFFFF;
  }
  Apply();
  setReadOnly(readOnly != 0);
  return 1;
}

CColorStatic::CColorStatic(QWidget* parent) : QLabel(parent) {
  // The default format would render text that looks like markup.
  setTextFormat(Qt::PlainText);
  m_background = ButtonFace(this);
  Apply();
}

void CColorStatic::Apply() { Paint(this, QPalette::Window, m_background, m_text); }

void CColorStatic::SetBkColor(COLORREF colour) {
  m_background = colour;
  Apply();
}

void CColorStatic::SetTextColor(COLORREF colour) {
  m_text = colour;
  Apply();
}

// --- CKYR2CComboBox ---------------------------------------------------------

CKYR2CComboBox::CKYR2CComboBox(QWidget* parent) : QComboBox(parent) {
  // activated follows a user's choice, even of the current item, but not setCurrentIndex from
  // code, so filling the box sends nothing.
  connect(this, &QComboBox::activated, this, [this](int) { Confirm(); });
}

// The widest of the view's minimum, the box itself and each item plus six spaces of margin. As
// showPopup stores the result as the new minimum, the list can grow but never shrinks again here.
int CKYR2CComboBox::MeasureDropWidth() const {
  int width = std::max(view()->minimumWidth(), this->width());
  const QFontMetrics metrics(font());
  for (int i = 0; i < count(); ++i) width = std::max(width, metrics.horizontalAdvance(itemText(i) + "      "));
  return width;
}

void CKYR2CComboBox::showPopup() {
  view()->setMinimumWidth(MeasureDropWidth());
  QComboBox::showPopup();
}

void CKYR2CComboBox::Confirm() {
  controlmsg::SendToParent(this, WM_EN_CHANGED, 4, controlmsg::L(this));
}

void CKYR2CComboBox::mousePressEvent(QMouseEvent* event) {
  // The main window is told before the base class handles the press, which is what opens the list.
  if (event->button() == Qt::LeftButton)
    platform::SendToMainWindow(WM_SET_DROPDOWN_COMBO, static_cast<std::uintptr_t>(controlmsg::WindowHandle(this)), 0);
  QComboBox::mousePressEvent(event);
}

void CKYR2CComboBox::keyPressEvent(QKeyEvent* event) {
  // Enter confirms the selection; the page must not close.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Confirm();
    event->ignore();
    return;
  }
  QComboBox::keyPressEvent(event);
}

// --- CKYR2ColorButton -------------------------------------------------------

CKYR2ColorButton::CKYR2ColorButton(QWidget* parent) : QWidget(parent) {}

void CKYR2ColorButton::SetColor(COLORREF colour) {
  m_colour = colour;
  InvalidateUI();
}

void CKYR2ColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorFromColorRef(m_colour));
}

void CKYR2ColorButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QColorDialog dialog(ColorFromColorRef(m_colour), this);
  // Custom colours are shared by all colour dialogs in the process, so they are reset to white
  // before each use.
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  if (dialog.exec() == QDialog::Accepted) SetColor(ColorRefFromColor(dialog.selectedColor()));
}

// --- CKYR2CSplitButton ------------------------------------------------------

CKYR2CSplitButton::CKYR2CSplitButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setCheckable(true);
}

// A checked button is only released, with no message; an unchecked one is checked before the
// parent hears of it.
void CKYR2CSplitButton::OnBnDropDown() {
  if (isChecked()) {
    setChecked(false);
    return;
  }
  setChecked(true);
  controlmsg::SendToParent(this, WM_CURVE_CHANGE_DROP_DOWN, 0, 0);
}

void CKYR2CSplitButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && InDropDownPart(static_cast<int>(event->position().x()))) {
    // The base handler is skipped for the arrow part, so no click is emitted and the focus has to
    // be taken by hand.
    setFocus(Qt::MouseFocusReason);
    OnBnDropDown();
    setChecked(false);
    return;
  }
  // A checkable button toggles on release. Checking it at the press makes it look pressed and lets
  // the release end unchecked.
  if (event->button() == Qt::LeftButton) setChecked(true);
  QPushButton::mousePressEvent(event);
}

// Qt delivers the second of two quick presses as a double click; on the arrow it must count as a
// full press.
void CKYR2CSplitButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && InDropDownPart(static_cast<int>(event->position().x()))) {
    mousePressEvent(event);
    return;
  }
  QPushButton::mouseDoubleClickEvent(event);
}

void CKYR2CSplitButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  setChecked(false);
}

void CKYR2CSplitButton::paintEvent(QPaintEvent*) {
  // The button face, the caption in the left two thirds, then the divider
  // and the drop-down arrow in the right third.
  QPainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The style would centre the caption over the whole button, so it draws the face without text.
  option.text.clear();
  style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
  // The rounding remainder goes to the caption: width 100 gives a split at 67. At width 90 the
  // split is 60 and the arrow is centred at 75.
  const int split = width() - width() / 3;
  painter.setPen(palette().buttonText().color());
  painter.drawText(QRect(0, 0, split, height()), Qt::AlignCenter | Qt::TextSingleLine, caption);
  painter.setPen(palette().dark().color());
  painter.drawLine(split, 4, split, height() - 5);
  const int cx = (split + width()) / 2, cy = height() / 2;
  painter.setBrush(palette().buttonText());
  painter.setPen(Qt::NoPen);
  const QPoint arrow[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  painter.drawPolygon(arrow, 3);
}

// --- CKYR2ToolButton --------------------------------------------------------

CKYR2ToolButton::CKYR2ToolButton(QWidget* parent) : QToolButton(parent) { setAutoRaise(true); }

void CKYR2ToolButton::SetImage(unsigned enabledImage, unsigned disabledImage) {
  m_enabledImage = enabledImage, m_disabledImage = disabledImage;
  ShowImage();
}

// Changes only the flag that picks the image and gates the mouse handlers; Qt's own enabled state
// is untouched.
void CKYR2ToolButton::SetEnable(int enabled) {
  m_enabled = enabled;
  ShowImage();
  repaint();
}

void CKYR2ToolButton::ShowImage() {
  const QImage image = lang::LoadBitmap(m_enabled ? m_enabledImage : m_disabledImage, 0xFF00FF);
  setIcon(QIcon(QPixmap::fromImage(image)));
  // A failed load clears the icon but keeps the last icon size.
  if (!image.isNull()) setIconSize(image.size());
}

void CKYR2ToolButton::mousePressEvent(QMouseEvent* event) {
  if (!m_enabled) return;  // the window stays enabled; the clicks go nowhere
  QToolButton::mousePressEvent(event);
}

void CKYR2ToolButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!m_enabled) return;
  QToolButton::mouseDoubleClickEvent(event);
}

// --- CKYR2RichEditCtrl ------------------------------------------------------

CKYR2RichEditCtrl::CKYR2RichEditCtrl(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);
  GetRichEditFont();
}

int CKYR2RichEditCtrl::GetRichEditFont() {
  setFont(CBaseDialog::m_pFontMain[1]);
  return 1;
}

// A twip is 1/1440 inch, so 230 twips at 96 dpi give about 15.3 pixels. Only the blocks present
// now are changed; GetLineHeight later reads the stored twips.
int CKYR2RichEditCtrl::SetYLineSpacing(int twips) {
  m_lineTwips = twips;
  const double pixels = twips / 1440.0 * logicalDpiY();
  QTextCursor cursor(document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat format;
  format.setLineHeight(pixels, QTextBlockFormat::FixedHeight);
  cursor.mergeBlockFormat(format);
  return 1;
}

int CKYR2RichEditCtrl::SetWindowTextW(const QString* text) {
  // Skipping an equal text also keeps the colour that SetStrChangeColor put on it.
  if (text == nullptr || *text == toPlainText()) return 0;
  setPlainText(*text);  // never markup: texts may come from files or the NC
  // Replacing the text drops the block formats. A caller who wants another spacing must set it
  // after this call.
  SetYLineSpacing(230);
  return 1;
}

// Colours only the first whole-word, case-sensitive match: "12" in "120 12" colours the second
// word. Returns 0 when there is nothing to find or no match.
int CKYR2RichEditCtrl::SetStrChangeColor(const QString* text, COLORREF colour) {
  if (text == nullptr || text->isEmpty()) return 0;
  QTextCursor found =
      document()->find(*text, 0, QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively);
  if (found.isNull()) return 0;
  QTextCharFormat format;
  format.setForeground(ColorFromColorRef(colour));
  found.mergeCharFormat(format);
  // The match stays selected, and as in a window without the focus the
  // selection is not shown: the caret goes to its start.
  m_lastSelection = found;
  // Moved on a copy, so that m_lastSelection keeps the full match.
  QTextCursor caret = found;
  caret.setPosition(found.selectionStart());
  setTextCursor(caret);
  return 1;
}

// Counts paragraphs, not wrapped lines: 3 blocks with a text height of 12 give 39. An empty
// document still has one block.
int CKYR2RichEditCtrl::GetAllTextExtent() const {
  const QFontMetrics metrics(font());
  return document()->blockCount() * (metrics.boundingRect("abc").height() + 1);
}

// Converts the line spacing to pixels by the font's own twips per pixel. A 9-point font is 180
// twips; with a height of 12 that is 15 per pixel, so 230 twips give 15. Integer division
// truncates, and -1 is returned where a divisor would be zero.
int CKYR2RichEditCtrl::GetLineHeight() const {
  const int h = QFontMetrics(font()).boundingRect("abc").height();
  if (h == 0) return -1;
  // pointSizeF is negative for a font sized in pixels; 15 twips per pixel then assumes 96 dpi.
  const int pointTwips = static_cast<int>(font().pointSizeF() > 0 ? font().pointSizeF() * 20 : font().pixelSize() * 15);
  const int a = pointTwips / h;
  if (a == 0) return -1;
  return m_lineTwips / a;
}

// Focus set from code still arrives despite the NoFocus policy, so it is handed to the parent.
void CKYR2RichEditCtrl::focusInEvent(QFocusEvent*) {
  if (parentWidget() != nullptr) parentWidget()->setFocus(Qt::OtherFocusReason);
}

/*
 * Builds a dialog from a numbered template row, keeps its controls in a map by id and runs it
 * modally or modeless. The event filter goes on before the template is built, so the controls are
 * picked up through ChildAdded as they are made, and their input then reaches PreTranslateMessage
 * before the control itself. DoModal and Create both lead to OnInitDialog, which applies the
 * shared main font. Accept, reject and a bare Enter end in OnOK or OnCancel, which leave the modal
 * loop or just hide the window.
 */
#include "lang/BaseDialog.h"

#include <QChildEvent>
#include <QInputEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimerEvent>

#include <array>
#include <atomic>

#include "lang/DialogTemplates.h"
#include "lang/KYR2ViewLogicResouceMng.h"
#include "lang/language_resource.h"

namespace {

// The set that stands until the application controller hands over its own.
std::array<CFont, lang::kMainFontKinds> g_englishFonts = lang::EnglishMainFonts();

// Dialog receiver ids live in a range of their own, away from the small ids
// other windows and the tests register.
constexpr platform::WindowId kFirstDialogWindowId = 0x40000000;

// The atomic counter gives each dialog a different id even across threads: 0x40000000, then
// 0x40000001 and so on; an id is not given back when its dialog goes.
platform::WindowId NewDialogWindowId() {
  static std::atomic<platform::WindowId> next{kFirstDialogWindowId};
  return next.fetch_add(1);
}

// IsPropagated casts what passes here to QInputEvent to read its timestamp, so only types carried
// by QInputEvent classes may be listed.
bool IsInputEvent(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Must stay below g_englishFonts: definitions in one file are initialised in order, and the
// pointer is taken from that array.
CFont* CBaseDialog::m_pFontMain = g_englishFonts.data();

// Only the pointer is kept, so the caller's fonts must live until another call replaces them; null
// goes back to the English set.
void CBaseDialog::InitFont(CFont* pFont) { m_pFontMain = pFont != nullptr ? pFont : g_englishFonts.data(); }

CBaseDialog::CBaseDialog(unsigned int nIDTemplate, QWidget* pParent)
    : QDialog(pParent), m_nTemplateID(nIDTemplate), m_nWindowId(NewDialogWindowId()) {
  WatchEvents(this);
  BuildTemplate();
}

CBaseDialog::CBaseDialog() : CBaseDialog(0, nullptr) {}

CBaseDialog::~CBaseDialog() = default;

void CBaseDialog::BuildTemplate() {
  const lang::DialogTemplate* row = lang::FindDialogTemplate(m_nTemplateID);
  if (row == nullptr) return;  // an empty dialog, as for any missing resource
  if (row->caption != 0) setWindowTitle(QString::fromStdString(lang::LoadString(row->caption)));
  // CustomizeWindowHint turns off the default window decorations, which leaves a title bar without
  // a close button.
  if (!row->closeBox) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The size is fixed only when both numbers are positive, as with 280 by 64; a zero in either
  // leaves the size to the layout.
  if (row->width > 0 && row->height > 0) setFixedSize(row->width, row->height);
  row->build(*this, m_items);
}

QWidget* CBaseDialog::GetDlgItem(unsigned int nID) const {
  const auto found = m_items.find(nID);
  return found != m_items.end() ? found->second : nullptr;
}

// OnInitDialog dereferences every entry, so null is refused. An earlier widget under the same id
// is replaced in the map but not deleted.
void CBaseDialog::SetDlgItem(unsigned int nID, QWidget* item) {
  if (item != nullptr) m_items[nID] = item;
}

// OnInitDialog runs on every call, before the loop starts. The loop flag is what makes OnOK and
// OnCancel end exec instead of only hiding the window.
int CBaseDialog::DoModal() {
  OnInitDialog();
  m_bInitialised = true;
  m_bInModalLoop = true;
  const int result = exec();
  m_bInModalLoop = false;
  return result;
}

bool CBaseDialog::Create() {
  // The flag is set before the call, so a Create from within OnInitDialog returns at once. A
  // dialog that has been through DoModal is not initialised again here.
  if (!m_bInitialised) {
    m_bInitialised = true;
    OnInitDialog();
  }
  return true;
}

bool CBaseDialog::OnInitDialog() {
  const CFont& font = m_pFontMain[0];
  setFont(font);
  for (const auto& [id, item] : m_items) item->setFont(font);
  return true;
}

void CBaseDialog::OnOK() {
  if (m_bInModalLoop) {
    EndDialog(IDOK);
  } else {
    hide();
  }
}

void CBaseDialog::OnCancel() {
  if (m_bInModalLoop) {
    EndDialog(IDCANCEL);
  } else {
    hide();
  }
}

// Goes straight to QDialog::done, since accept and reject lead back to OnOK and OnCancel.
void CBaseDialog::EndDialog(int result) { QDialog::done(result); }

void CBaseDialog::accept() { OnOK(); }

void CBaseDialog::reject() { OnCancel(); }

void CBaseDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier && findChildren<QPushButton*>().isEmpty()) {
    OnOK();  // no button to press: Enter is the dialog's OK, as with a template's IDOK
    return;
  }
  QDialog::keyPressEvent(event);
}

bool CBaseDialog::PreTranslateMessage(QObject*, QEvent*) { return false; }

void CBaseDialog::WatchEvents(QObject* object) {
  // Qt keeps a filter only once per object, so watching the same widget again does not deliver its
  // events twice.
  object->installEventFilter(this);
  for (QObject* child : object->children()) {
    if (child->isWidgetType()) WatchEvents(child);
  }
}

bool CBaseDialog::IsPropagated(QObject* watched, QEvent* event) {
  // An event a control ignored goes on to its parents; the dialog looks at
  // it once, at the control it was meant for.
  const auto* input = static_cast<QInputEvent*>(event);
  // A press on a label is recorded with its type, time and target. If the label ignores it, the
  // dialog gets the same type and time, is an ancestor of the label, and the event counts as seen.
  // The same event type with a new timestamp is looked at afresh.
  const bool again = event->type() == m_lastInput.type && input->timestamp() == m_lastInput.timestamp &&
                     m_lastInput.target != nullptr && watched != m_lastInput.target.data() &&
                     watched->isWidgetType() && m_lastInput.target->isWidgetType() &&
                     static_cast<QWidget*>(watched)->isAncestorOf(static_cast<QWidget*>(m_lastInput.target.data()));
  // A repeat leaves the record alone, so further parents up the chain are still compared with the
  // first target.
  if (!again) m_lastInput = {event->type(), input->timestamp(), watched};
  return again;
}

bool CBaseDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    // The child may still be under construction here, so only isWidgetType can be relied on, not
    // its final class.
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) WatchEvents(child);
    return false;
  }
  // The order matters: the type test guards the cast in IsPropagated, and that in turn keeps
  // PreTranslateMessage to one call per event.
  if (IsInputEvent(event) && !IsPropagated(watched, event) && PreTranslateMessage(watched, event)) return true;
  return QDialog::eventFilter(watched, event);
}

void CBaseDialog::HandleEditCtrlError(unsigned int nMessageID, unsigned int nEditID) {
  QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromStdString(lang::LoadString(nMessageID)),
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  QWidget* edit = GetDlgItem(nEditID);
  if (edit == nullptr) return;
  edit->setFocus(Qt::OtherFocusReason);
  // With the text selected, the next key typed replaces the rejected value.
  if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
}

void CBaseDialog::SetTimer(int nIDEvent, int milliseconds) {
  // Without this, setting an id again would leave its old Qt timer running with no entry to stop
  // it by.
  KillTimer(nIDEvent);
  m_timers[nIDEvent] = startTimer(milliseconds);
}

void CBaseDialog::KillTimer(int nIDEvent) {
  const auto found = m_timers.find(nIDEvent);
  if (found == m_timers.end()) return;
  killTimer(found->second);
  m_timers.erase(found);
}

void CBaseDialog::OnTimer(int) {}

void CBaseDialog::timerEvent(QTimerEvent* event) {
  for (const auto& [id, qtId] : m_timers) {
    if (qtId == event->timerId()) {
      // OnTimer may set or kill timers and so change the map; returning right after it keeps the
      // loop from using a stale iterator.
      OnTimer(id);
      return;
    }
  }
  QDialog::timerEvent(event);
}

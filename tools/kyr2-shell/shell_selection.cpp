// kyr2-shell's steps on the opened graph container for its check boxes,
// the colour theme, the comment and the time shift of compared curves.

#include "shell_container.h"

#include "Curve.h"
#include "GridModel.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>

namespace kyrshell {

namespace {

// Returns 0 so that a step can hand the result straight on as its own failure.
int NoGraph() {
  std::fprintf(stderr, "kyr2-shell: this step needs a graph opened by graph ID first\n");
  return 0;
}

}  // namespace

// Reads the first graph only and prints nothing when there is none. The container itself is not
// checked here, so it must be open before the call.
void ShellContainer::PrintCurveLooks() const {
  if (m_container->GraphDlgs().empty()) return;
  CKYR2ViewLogicGraphDlg* first = m_container->GraphDlgs()[0];
  for (int i = 0; i < first->GetCurveCount(); ++i) {
    _stCurveInfo info;
    // The mask drops the top byte, which keeps the value within the six hex digits of the format.
    if (first->GetCurveInfo(i, info)) std::printf("colour %d 0x%06X\n", i, info.crColor & 0xFFFFFFu);
    const CCurve* curve = first->GetCurve(i);
    if (curve) std::printf("shown %d %d\n", i, curve->m_bVisible ? 1 : 0);
  }
  if (first->GetCurveCtrl()) std::printf("grid 0x%06X\n", first->GetCurveCtrl()->Model().m_crGrid & 0xFFFFFFu);
}

int ShellContainer::Check(int row, int image) {
  if (!m_container) return NoGraph();
  if (!m_container->GetCurveInfoSelectCtrl()) {
    // No information grids: one "No." row per curve carries the check boxes.
    const int curves = m_container->GraphDlgs().empty() ? 0 : m_container->GraphDlgs()[0]->GetCurveCount();
    // The table is held by a member because the container gets bare pointers to it, and it must
    // outlive this call.
    m_checkTable = std::make_unique<CGridModel>();
    m_checkTable->SetRowCount(curves);
    m_checkTable->SetColumnCount(1);
    QStringList rows;
    QList<int> checked;
    for (int i = 0; i < curves; ++i) {
      const QString text = QStringLiteral("No.%1").arg(i + 1);
      m_checkTable->SetItemText(i, 0, text);
      rows << text + QChar(1);
      // Each row starts out checked, so the first click on a row can take its curve away.
      checked << i;
    }
    m_container->SetCurveInfoGrids(m_checkTable.get(), m_checkTable.get());
    m_container->SetCheckBoxRows(checked);
    m_container->SetCheckBoxInfo(m_checkTable.get(), rows);
  }
  // The row travels in the high 16 bits of the first parameter and the image in the second: row 2
  // is sent as 0x20000.
  const std::intptr_t done = platform::Send(m_container->GetWindowId(), 0xBD1,
                                            static_cast<std::uintptr_t>(row) << 16, image);
  // Queued events run before the state is printed, so the printout includes what the message set
  // going.
  QCoreApplication::processEvents();
  PrintState(true);
  return done ? 1 : 0;
}

int ShellContainer::Theme(int theme) {
  if (!m_container) return NoGraph();
  const std::intptr_t done = platform::Send(m_container->GetWindowId(), 0x550, static_cast<std::uintptr_t>(theme));
  QCoreApplication::processEvents();
  PrintState(true);
  return done ? 1 : 0;
}

// Replaces the comment the way a user would: focus in, select the old text, delete it, type the
// new one key by key, focus out. An empty text therefore just clears the field.
int ShellContainer::Comment(const QString& text) {
  if (!m_container) return NoGraph();
  QLineEdit* edit = m_container->CommentEdit();
  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(edit, &in);
  edit->selectAll();
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &erase);
  for (const QChar c : text) {
    // Key code 0 is enough because the line edit inserts the event's text, not its key code.
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit, &key);
  }
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(edit, &out);
  QCoreApplication::processEvents();
  // The text comes from the node and not from the edit field, so the line shows what was stored.
  const CKYR2ViewOneTimeAdjustData* node = m_container->GetNode();
  std::printf("comment %s\n", node ? node->GetCurveComment().toUtf8().constData() : "");
  PrintState(true);
  return 1;
}

int ShellContainer::Offset(bool left) {
  if (!m_container) return NoGraph();
  platform::Send(m_container->GetWindowId(), 0x53F, 0);  // the curve control's leave to move
  // The move takes the flag until the curve control reports it done; a flag
  // still set right after the call means nothing moved.
  m_container->MoveCurveHori(left ? 1 : 0, 1);
  // A refused move still returns 1. The printed word is what tells the two outcomes apart.
  std::printf(m_container->IsMoveFlag() ? "offset refused\n" : "offset moved\n");
  QCoreApplication::processEvents();
  PrintState(true);
  return 1;
}

}  // namespace kyrshell

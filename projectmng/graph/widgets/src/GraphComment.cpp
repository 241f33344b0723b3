// The comment edit 17063: the grey prompt on focus changes,
// each change written to the node, the comment saved to the project file
// when the edit loses the focus.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "lang/language_resource.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

QString Prompt() {
  return QString::fromStdString(lang::LoadString(CKYR2ViewLogicGraphContainerDlg::kCommentPromptId));
}

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::OnEnSetFocusComment() { ShowDefaultComment(0); }

void CKYR2ViewLogicGraphContainerDlg::OnEnKillFocusComment() {
  ShowDefaultComment(1);
  SaveCommentToProject();
}

void CKYR2ViewLogicGraphContainerDlg::OnEnChangeComment() {
  if (!m_pNodeData || !m_pComment) return;
  const QString text = m_pComment->text();
  m_pNodeData->SetCurveComment(text == Prompt() ? QString() : text.left(kCommentLimit));
}

int CKYR2ViewLogicGraphContainerDlg::SaveCommentToProject() {
  if (!m_pNodeData) return 0;
  // The project file takes at most the edit's 256 characters, one blank for none.
  QString comment = m_pNodeData->GetCurveComment().left(kCommentLimit);
  if (comment.isEmpty()) comment = QStringLiteral(" ");
  const QString path =
      m_pNodeData->GetAdjustDataType(m_pNodeData->GetNodeType()) + u'\\' + m_pNodeData->GetAdjustTime();
  return m_pNodeData->SaveNodeInfo(path, kStatusComment, comment);
}

bool CKYR2ViewLogicGraphContainerDlg::eventFilter(QObject* watched, QEvent* event) {
  if (m_pComment && watched == m_pComment) {
    if (event->type() == QEvent::FocusIn) OnEnSetFocusComment();
    else if (event->type() == QEvent::FocusOut) OnEnKillFocusComment();
    // Ctrl+W closes the child window from the edit too; other keys are the edit's.
    else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_W && PreTranslateKey(key)) return true;
    }
  }
  return CBaseDialog::eventFilter(watched, event);
}

// The curve setting dialog's channel reversal and its check of the
// arbitrary-path curves that plot time curves.

#include "KYR2ViewLogicCurveSettingDlg.h"

#include "KYR2ViewLogicCurveReverseDlg.h"

#include "curvesetting/PathCurveCheck.h"
#include "lang/language_resource.h"

#include <QMessageBox>

using namespace curvesetting;

namespace {

constexpr unsigned int kPathCurveTypeChangedString = 20769;
constexpr unsigned int kPathCurveRemovedString = 20768;

QString LangText(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

// The flags are edited as a copy, so leaving the reversal dialog without OK keeps the editor's
// own. After OK the editor must get them before the grid is redrawn, because the marks and names
// are read back from it.
void CKYR2ViewLogicCurveSettingDlg::OnBnClickedCurveReserveButton() {
  if (!m_editor) return;
  TakeCheckBoxes();
  QList<int> flags = m_editor->ReverseFlags();
  // One flag per sampling channel: the reversal dialog shows every channel.
  if (m_data.channels && flags.size() < m_data.channels->Count()) flags.resize(m_data.channels->Count(), 0);
  if (!RunCurveReverseDialog(flags)) return;
  m_editor->SetReverseFlags(flags);
  DoCurveReverse();
}

void CKYR2ViewLogicCurveSettingDlg::DoCurveReverse() {
  if (!m_editor) return;
  for (int row = 0; row < m_editor->RowCount(); ++row) {
    for (int column : {2, 4, 5}) DoCurveReverse(row, column);
    // The rows' automatic names followed the flags in the editor.
    m_grid->SetItemText(row, 1, m_editor->Row(row).CurveName);
  }
}

// Without a node the dialog cannot be filled, and the caller sees the same answer as for Cancel.
bool CKYR2ViewLogicCurveSettingDlg::RunCurveReverseDialog(QList<int>& flags) {
  if (!m_pNode) return false;
  CKYR2ViewLogicCurveReverseDlg dialog(this);
  dialog.SetOneTimeAdjustData(m_pNode);
  dialog.SetReverseFlags(&flags);
  return dialog.DoModal() == IDOK;
}

// True means the caller may go on, also when there is nothing to check or nothing changed. The
// questions come before the update, so a Cancel at any of them leaves the path curves as they
// were. The backup must still hold the curves from before the edit, since sources are compared
// between it and `saved`.
bool CKYR2ViewLogicCurveSettingDlg::DealChangedAribitraryDataCalculationCurve(const _stAllChCurveSettings& saved) {
  if (!m_data.pathSet || !m_data.channels || !m_data.updatePathCurves) return true;
  const PathCurveUpdate update = CheckPathCurves(m_data.pathSet->Curves, m_backup.Curves, saved.Curves, *m_data.channels);
  if (update.IsEmpty()) return true;
  for (const QString& name : update.typeChanged)
    if (AskPathCurves(kPathCurveTypeChangedString, name) != IDOK) return false;
  if (!update.removed.isEmpty() && AskPathCurves(kPathCurveRemovedString, update.removed.join(u',')) != IDOK)
    return false;
  // The two lists can differ in length: marks cover the old curves, while curves holds only the
  // survivors. Three path curves with one removed give 3 marks and 2 curves.
  m_data.updatePathCurves(update.curves, update.marks);
  return true;
}

int CKYR2ViewLogicCurveSettingDlg::AskPathCurves(unsigned int id, const QString& text) {
  QMessageBox box(QMessageBox::Warning, windowTitle(), LangText(id).replace(QStringLiteral("%s"), text),
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  // Curve names are typed by users; plain text keeps one that looks like markup from being
  // rendered as such.
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

/*
 * Edits two offsets of a program command, each labelled with a letter text. The letters and the
 * command data come in through SetProgramCommandData, which must run before the dialog is
 * initialised. The offsets pass through member strings: DoDataExchange moves them between edits
 * and members, and the programoffset functions read, check and store them. OK stores and closes if
 * both texts are valid; otherwise DealDateErr puts the source value back into the refused field.
 */
#include "KYR2ViewLogicProgramCommandOffsetDlg.h"

#include "KYR2ViewLogicGraphContainerDlg.h"
#include "graphdlg/DialogText.h"
#include "graphdlg/ProgramOffset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr unsigned int kStringCaption = 17645;

}  // namespace

CKYR2ViewLogicProgramCommandOffsetDlg::CKYR2ViewLogicProgramCommandOffsetDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(graphdlg::Text(kStringCaption));
  m_pLetter1 = new QLabel(this);
  m_pLetter2 = new QLabel(this);
  // Plain text shows a letter text literally, even if it looks like markup.
  m_pLetter1->setTextFormat(Qt::PlainText);
  m_pLetter2->setTextFormat(Qt::PlainText);
  m_pEdit1 = new QLineEdit(this);
  m_pEdit2 = new QLineEdit(this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItem(kLetter1Id, m_pLetter1);
  SetDlgItem(kLetter2Id, m_pLetter2);
  SetDlgItem(kOffset1Id, m_pEdit1);
  SetDlgItem(kOffset2Id, m_pEdit2);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* grid = new QGridLayout;
  grid->addWidget(m_pLetter1, 0, 0);
  grid->addWidget(m_pEdit1, 0, 1);
  grid->addWidget(m_pLetter2, 1, 0);
  grid->addWidget(m_pEdit2, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  m_pEdit1->setMinimumWidth(160);
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedProgramCommandOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedProgramCommandCancel(); });
}

// Keeps the pointer, not a copy, so the data must outlive the dialog's use of it. Null data
// returns 0 and leaves the former letters and data in place.
int CKYR2ViewLogicProgramCommandOffsetDlg::SetProgramCommandData(const QString& letter1, const QString& letter2,
                                                                 _stProgramCommandData* data) {
  if (!data) return 0;
  m_strLetter1 = letter1;
  m_strLetter2 = letter2;
  m_pData = data;
  return 1;
}

// True reads the edits into the members; false writes the members to the widgets. The letters go
// to the labels alone and are not read back.
void CKYR2ViewLogicProgramCommandOffsetDlg::DoDataExchange(bool save) {
  if (save) {
    m_strOffset1 = m_pEdit1->text();
    m_strOffset2 = m_pEdit2->text();
    return;
  }
  m_pLetter1->setText(m_strLetter1);
  m_pLetter2->setText(m_strLetter2);
  m_pEdit1->setText(m_strOffset1);
  m_pEdit2->setText(m_strOffset2);
}

bool CKYR2ViewLogicProgramCommandOffsetDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // The -1 values are just starting values; they are shown only if the call reports success and
  // leaves them so.
  double offset1 = -1, offset2 = -1;
  if (GetSrcOffsetValue(offset1, offset2)) {
    m_strOffset1 = graphdlg::Fixed6(offset1);
    m_strOffset2 = graphdlg::Fixed6(offset2);
  }
  DoDataExchange(false);
  return false;
}

int CKYR2ViewLogicProgramCommandOffsetDlg::GetSrcOffsetValue(double& offset1, double& offset2) const {
  return programoffset::GetSrcOffsetValue(m_pData, m_strLetter1, m_strLetter2, offset1, offset2);
}

int CKYR2ViewLogicProgramCommandOffsetDlg::IsDataValid(const QString& text) { return programoffset::IsDataValid(text); }

// Works on the member strings, not the edits, so DoDataExchange(true) has to come first.
int CKYR2ViewLogicProgramCommandOffsetDlg::SaveUIData() {
  return programoffset::SaveUIData(m_pData, m_strLetter1, m_strOffset1, m_strLetter2, m_strOffset2);
}

void CKYR2ViewLogicProgramCommandOffsetDlg::OnBnClickedProgramCommandOk() {
  DoDataExchange(true);
  // The first offset is checked before the second, and one refusal ends the handler with nothing
  // stored and the dialog open.
  if (!IsDataValid(m_strOffset1)) return DealDateErr(kOffset1Id);
  if (!IsDataValid(m_strOffset2)) return DealDateErr(kOffset2Id);
  SaveUIData();
  // Sent after SaveUIData, so the new offsets are already stored when the container is told. A
  // parent of another class gets no message.
  if (auto* container = qobject_cast<CKYR2ViewLogicGraphContainerDlg*>(parentWidget()))
    platform::Send(container->GetWindowId(), kSetProgramCommandOffset, 0, 0);
  EndDialog(IDOK);
  FocusParent();
}

void CKYR2ViewLogicProgramCommandOffsetDlg::OnBnClickedProgramCommandCancel() {
  EndDialog(IDCANCEL);
  FocusParent();
}

// Replaces the refused text with the offset from the command data. The other field keeps what was
// typed, as OK has already copied it into its member.
void CKYR2ViewLogicProgramCommandOffsetDlg::DealDateErr(unsigned int control) {
  const QString format = graphdlg::Text(programoffset::kMsgInvalid);
  double offset1 = -1, offset2 = -1;
  // With no source offset to go back to, it returns without a message and the typed text stays.
  if (!GetSrcOffsetValue(offset1, offset2) || !GetDlgItem(control)) return;
  QLineEdit* edit = control == kOffset1Id ? m_pEdit1 : m_pEdit2;
  if (control == kOffset1Id) {
    ShowMessage(graphdlg::FillText(format, {m_strLetter1}));
    m_strOffset1 = graphdlg::Fixed6(offset1);
  } else {
    ShowMessage(graphdlg::FillText(format, {m_strLetter2}));
    m_strOffset2 = graphdlg::Fixed6(offset2);
  }
  // Writes both fields, and must come before selectAll so that the selection covers the restored
  // text.
  DoDataExchange(false);
  edit->setFocus();
  edit->selectAll();
}

// The container shows the message if it is the parent; otherwise the dialog opens its own box.
void CKYR2ViewLogicProgramCommandOffsetDlg::ShowMessage(const QString& text) {
  if (auto* container = qobject_cast<CKYR2ViewLogicGraphContainerDlg*>(parentWidget())) {
    container->ShowMessage(programoffset::kMsgInvalid, text, graphdlg::kIconInformation);
    return;
  }
  QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Called after EndDialog, so the focus goes to the parent once the dialog has been ended.
void CKYR2ViewLogicProgramCommandOffsetDlg::FocusParent() {
  if (QWidget* parent = parentWidget()) parent->setFocus();
}

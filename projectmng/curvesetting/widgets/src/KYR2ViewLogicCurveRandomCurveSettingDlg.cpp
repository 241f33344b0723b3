/*
 * Lets the user pick the X and Y channel and the shown state of each row of a curve set, and
 * writes the result back to the node. SetOneTimeAdjustData has to run before OnInitDialog, which
 * opens the node's set in m_rows and fills the list from it. After that m_rows is the working
 * copy: list messages arrive in OnMessage, change m_rows and redraw the whole list. The node gets
 * the rows and the title only in OnBnClickedOkButton, after the rows have passed the check for
 * incomplete ones. A nested dialog edits the time curves and reports a save through
 * WM_UPDATE_GRAPH_DATA.
 */
#include "KYR2ViewLogicCurveRandomCurveSettingDlg.h"

#include "ControlMessages.h"
#include "KYR2ViewLogicCurveSettingDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "curvesetting/NodeRandomCurves.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using curvesetting::RandomCurveRows;

namespace {

// Received from the nested curve setting dialog and posted to this dialog's own parent, so the
// value must match the constant in KYR2ViewLogicCurveSettingDlg.cpp.
constexpr std::uint32_t WM_UPDATE_GRAPH_DATA = 0x505;
constexpr unsigned int kIncompleteRowString = 17677;

QString LangText(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

// The list's columns: header string, width. The first holds the check box
// and " 16", which need 50 pixels.
struct Column {
  unsigned int title;
  int width;
};
constexpr Column kColumns[] = {{17664, 50}, {17665, 189}, {17666, 189}};

}  // namespace

CKYR2ViewLogicCurveRandomCurveSettingDlg::CKYR2ViewLogicCurveRandomCurveSettingDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(QStringLiteral("Arbitrary Curve Setting"));
  m_titleEdit = new QLineEdit(this);
  m_titleEdit->setMaxLength(64);
  m_list = new CKYR2ListCtrl(this);
  m_curveSetting = new QPushButton(QStringLiteral("Curve setting..."), this);
  m_curveSettingFrame = new QFrame(this);
  m_curveSettingFrame->setFrameShape(QFrame::HLine);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItem(kTitleEditId, m_titleEdit);
  SetDlgItem(kListId, m_list);
  SetDlgItem(kCurveSettingButtonId, m_curveSetting);
  SetDlgItem(kCurveSettingFrameId, m_curveSettingFrame);
  SetDlgItem(kOkButtonId, ok);
  SetDlgItem(kCancelButtonId, cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_curveSetting);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_titleEdit);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_curveSettingFrame);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOkButton(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_curveSetting, &QPushButton::clicked, this, [this] { OnBnClickedCurveSettingButton(); });
  // The handler captures this, so the destructor has to take the registration away under the same
  // window id.
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) { return OnMessage(m); });
}

CKYR2ViewLogicCurveRandomCurveSettingDlg::~CKYR2ViewLogicCurveRandomCurveSettingDlg() {
  platform::UnregisterReceiver(GetWindowId());
}

void CKYR2ViewLogicCurveRandomCurveSettingDlg::SetOneTimeAdjustData(_stNodeMsg msg, CKYR2ViewOneTimeAdjustData* node,
                                                                    CKYR2ViewProjectData* project) {
  m_nodeMsg = msg;
  m_pNode = node;
  m_pProject = project;
  // m_rows is built from m_node, so m_node is made first. A null node leaves both null, and the
  // handlers test m_rows before they use it.
  m_node = node ? std::make_unique<curvesetting::NodeRandomCurveNode>(*node) : nullptr;
  m_rows = m_node ? std::make_unique<RandomCurveRows>(*m_node) : nullptr;
}

// Asks the node again at each call instead of keeping a pointer, so the set is current after the
// nested dialog has run. Null without a node.
const _stAllChCurveSettings* CKYR2ViewLogicCurveRandomCurveSettingDlg::Set() const {
  return m_pNode ? m_pNode->GetAllCurveSettingData(m_nCurveType) : nullptr;
}

bool CKYR2ViewLogicCurveRandomCurveSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  if (!m_pNode || !m_rows) return false;
  QList<stHeaderInfo> headers;
  for (const auto& c : kColumns) headers.append({0, LangText(c.title), c.width, 0});
  m_list->SetRowHeight(17);
  m_list->Init(headers, 0, RandomCurveRows::kRows, 0, 0, 1);
  m_list->SetColCheckBox(0, 1);
  if (RandomCurveRows::IsPositionOnlyNode(m_pNode->GetNodeType())) {
    // Without the button these nodes have no way into RunCurveSettingDialog.
    m_curveSetting->hide();
    m_curveSettingFrame->hide();
  }
  // Stopping here leaves the list with its headers but no rows opened or shown.
  if (!parentWidget() || !Set()) return false;
  m_list->SetEnableClickFlag(1);
  m_rows->Open(Set());
  m_titleEdit->setText(m_pNode->GetCurveTitle(m_nCurveType));
  ShowRows();
  resize(480, 460);
  return true;
}

void CKYR2ViewLogicCurveRandomCurveSettingDlg::ShowRows() {
  // The list keys its cell properties by the rows' item data: set them first.
  for (int row = 0; row < RandomCurveRows::kRows; ++row) m_list->SetItemDataEx(row, m_rows->ItemData(row));
  m_list->InitCellProperty();
  for (int row = 0; row < RandomCurveRows::kRows; ++row) {
    m_list->SetEditType(row, 0, POPUP_NONE);
    m_list->SetEditType(row, 1, POPUP_COMBOBOX);
    m_list->SetEditType(row, 2, POPUP_COMBOBOX);
    m_list->SetItemText(row, 0, QStringLiteral(" %1").arg(row + 1));
    // The texts come from m_rows alone, so a change must be in m_rows before ShowRows is called or
    // it disappears from the list.
    m_list->SetItemText(row, 1, m_rows->XText(row));
    m_list->SetItemText(row, 2, m_rows->YText(row));
    m_list->SetChecked(row, 0, m_rows->State(row));
  }
}

void CKYR2ViewLogicCurveRandomCurveSettingDlg::TakeCheckBoxes() {
  // The list toggles its check boxes without telling the dialog.
  auto* rows = m_rows.get();
  for (int row = 0; rows && row < RandomCurveRows::kRows; ++row) {
    const int state = m_list->GetChecked(row, 0);
    // Other check values are ignored and leave the row's state in m_rows as it was.
    if (state == RandomCurveRows::kStateHidden || state == RandomCurveRows::kStateShown)
      rows->SetShown(row, state == RandomCurveRows::kStateShown);
  }
}

ComboBoxContentList CKYR2ViewLogicCurveRandomCurveSettingDlg::GetCellChoices(int row, int column) const {
  ComboBoxContentList list;
  if (!m_rows) return list;
  for (const curvesetting::RandomChoice& c : m_rows->CellChoices(row, column)) list.append({c.text, c.channel});
  return list;
}

void CKYR2ViewLogicCurveRandomCurveSettingDlg::SetCellContent(int row, int column, int channel) {
  if (!m_rows) return;
  // ShowRows sets every check box from m_rows, so a toggle not taken over first would be undone by
  // the redraw.
  TakeCheckBoxes();
  m_rows->SetCell(row, column, channel);
  ShowRows();
}

std::intptr_t CKYR2ViewLogicCurveRandomCurveSettingDlg::OnMessage(platform::Message& m) {
  switch (m.number) {
    case WM_GET_COMBOBOX_CONTENT:
      // The reply is the address of the list, so the list lives in a member; a local one would be
      // gone when the caller reads it.
      m_choices = GetCellChoices(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
      return controlmsg::L(&m_choices);
    case WM_IS_ENABLE_CLICK:
      return m_rows && m_rows->IsEnableClick(static_cast<int>(m.wParam >> 16), static_cast<int>(m.wParam & 0xFFFF));
    case WM_SET_CONTENT: {
      const auto* content = reinterpret_cast<const _stListCellContent*>(m.wParam);
      // nCell packs the row above the low 16 bits and the column in them: 0x20001 is row 2, column
      // 1, both 0-based.
      if (content) SetCellContent(content->nCell >> 16, content->nCell & 0xFFFF, content->nComboItemData);
      return 0;
    }
    case WM_UPDATE_GRAPH_DATA:
      // The curve setting dialog saved changes to the time curves.
      m_nChanged = 1;
      return 0;
    default: return 0;
  }
}

void CKYR2ViewLogicCurveRandomCurveSettingDlg::OnBnClickedCurveSettingButton() {
  if (!m_pNode || !m_rows) return;
  TakeCheckBoxes();
  RunCurveSettingDialog();
  m_titleEdit->setText(m_pNode->GetCurveTitle(m_nCurveType));
  // The nested dialog may have changed the curves in the node, so m_rows is refreshed before the
  // list is drawn from it.
  m_rows->Refresh();
  ShowRows();
}

void CKYR2ViewLogicCurveRandomCurveSettingDlg::RunCurveSettingDialog() {
  // With this dialog as parent, the WM_UPDATE_GRAPH_DATA that the nested one posts after saving
  // comes back to OnMessage and sets m_nChanged.
  CKYR2ViewLogicCurveSettingDlg dialog(this);
  dialog.SetOneTimeAdjustData(m_nodeMsg, m_pNode, m_pProject);
  dialog.DoModal();
}

bool CKYR2ViewLogicCurveRandomCurveSettingDlg::OnBnClickedOkButton() {
  if (m_rows) {
    TakeCheckBoxes();
    // An incomplete row keeps the dialog open with nothing written to the node; -1 means that all
    // rows passed.
    if (const int row = m_rows->FirstIncompleteRow(); row != -1) {
      ShowIncompleteRow(row);
      return false;
    }
    const _stAllChCurveSettings* set = Set();
    const bool titleChanged = m_pNode && m_titleEdit->text() != m_pNode->GetCurveTitle(m_nCurveType);
    // Nothing is saved or posted when title and rows are unchanged. m_nChanged at 1 is passed
    // along, so a save in the nested dialog counts in that decision.
    if (set && (titleChanged || m_rows->IsChanged(set, m_nChanged == 1))) {
      CKYR2ViewOneTimeAdjustData* node = m_pNode;
      // The new list is completed while the old set is still in place, and only then handed to the
      // node. The callback fills in a curve for a row, with the row's X converted by
      // ToSetPosition.
      const QList<_stSingleCurveSetting> curves = m_rows->BuildCurves(set, [&](int row, _stSingleCurveSetting& curve) {
        curvesetting::FillNewRandomCurve(*node, row, m_rows->ToSetPosition(m_rows->X(row)), curve);
      });
      node->SaveRandomCuverData(curves, m_titleEdit->text());
      controlmsg::PostToParent(this, WM_UPDATE_GRAPH_DATA, 0);
    }
  }
  CBaseDialog::OnOK();
  if (parentWidget()) parentWidget()->setFocus();
  return true;
}

// Takes the 0-based row and puts the 1-based number in place of %s, so row 4 is reported as 5, as
// in the list's first column.
void CKYR2ViewLogicCurveRandomCurveSettingDlg::ShowIncompleteRow(int row) {
  QMessageBox box(QMessageBox::Question, windowTitle(),
                  LangText(kIncompleteRowString).replace(QStringLiteral("%s"), QString::number(row + 1)),
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

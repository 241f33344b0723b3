/*
 * Shows the rows of a time offset model in a list where only the offset column can be edited. Data
 * flows from m_model through SetListItem into the list, and back through TakeCellTexts before the
 * model applies it. While the user works, the list asks through OnMessage whether a cell may be
 * clicked and how its editor should be set up. The model needs its node before OnInitDialog runs.
 */
#include "KYR2ViewLogicCurveTimeOffsetSettingDlg.h"

#include "ControlMessages.h"
#include "KYR2ListCtrl.h"

#include "lang/language_resource.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kStringCaption = 17827;
constexpr int kRowHeight = 17;
constexpr int kPopupTextLimit = 40;
constexpr std::uint32_t kValueTypeSignedDecimal = 16;

QString LangText(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

CKYR2ViewLogicCurveTimeOffsetSettingDlg::CKYR2ViewLogicCurveTimeOffsetSettingDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(LangText(kStringCaption));
  m_pList = new CKYR2ListCtrl(this);
  auto* apply = new QPushButton(QStringLiteral("Apply"), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItem(kListId, m_pList);
  SetDlgItem(kApplyId, apply);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(apply);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList, 1);
  layout->addLayout(buttons);
  resize(800, 260);
  connect(apply, &QPushButton::clicked, this, [this] { OnBnClickedApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) { return OnMessage(m); });
}

CKYR2ViewLogicCurveTimeOffsetSettingDlg::~CKYR2ViewLogicCurveTimeOffsetSettingDlg() {
  platform::UnregisterReceiver(GetWindowId());
}

bool CKYR2ViewLogicCurveTimeOffsetSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // Emptied first so that initialising the dialog again does not append the columns twice.
  m_arrHeaderInfo.clear();
  for (int c = 0; c < CTimeOffsetSettingModel::kColumns; ++c) {
    stHeaderInfo header;
    header.strTitle = LangText(static_cast<unsigned int>(CTimeOffsetSettingModel::kHeaderStrings[c]));
    header.nWidth = CTimeOffsetSettingModel::kHeaderWidths[c];
    m_arrHeaderInfo.append(header);
  }
  // Without a node the list stays empty (no rows to ask for).
  if (!m_model.GetNode()) return false;
  m_pList->SetRowHeight(kRowHeight);
  m_pList->SetCstringLength(kPopupTextLimit);
  m_pList->Init(m_arrHeaderInfo, 0, m_model.RowCount(), 0, 0);
  m_pList->SetHeaderMouseChange(0);
  m_pList->SetEnableClickFlag(1);
  for (int r = 0; r < m_model.RowCount(); ++r) {
    for (int c = 0; c < CTimeOffsetSettingModel::kColumns; ++c) {
      // The offset column opens a spin editor and the others have none, which is why TakeCellTexts
      // reads back that one column.
      m_pList->SetEditType(r, c, c == CTimeOffsetSettingModel::kOffsetColumn ? POPUP_SPINEDIT : POPUP_NONE);
    }
  }
  // Initialisation reports success only if the rows could really be filled.
  return SetListItem() == 1;
}

int CKYR2ViewLogicCurveTimeOffsetSettingDlg::SetListItem() {
  // The column count matches only after Init has run with the full header list, so this also stops
  // a call that comes too early.
  if (!m_pList || m_pList->GetMaxCols() != CTimeOffsetSettingModel::kColumns) return 0;
  if (!m_model.FillList()) return 0;
  // Both row counts limit the loop, so a model and a list of different length do not lead to an
  // access past either end.
  for (int r = 0; r < m_model.RowCount() && r < m_pList->GetMaxRows(); ++r) {
    for (int c = 0; c < CTimeOffsetSettingModel::kColumns; ++c) m_pList->SetItemText(r, c, m_model.Cell(r, c));
    stSpinEditConfigInfo spin;
    if (m_model.SpinInfo(r, spin)) m_pList->SetSpinInfo(r, CTimeOffsetSettingModel::kOffsetColumn, spin);
  }
  return 1;
}

// The model applies its own cells, not the list's, so this has to run before each Apply or the
// latest edits would be missed.
void CKYR2ViewLogicCurveTimeOffsetSettingDlg::TakeCellTexts() {
  for (int r = 0; r < m_model.RowCount() && r < m_pList->GetMaxRows(); ++r) {
    m_model.SetCell(r, CTimeOffsetSettingModel::kOffsetColumn,
                    m_pList->GetItemText(r, CTimeOffsetSettingModel::kOffsetColumn));
  }
}

void CKYR2ViewLogicCurveTimeOffsetSettingDlg::OnBnClickedApply() {
  TakeCellTexts();
  // After a successful apply the list is filled again from the model, replacing the typed texts.
  // On failure they stay as typed.
  if (m_model.Apply()) SetListItem();
}

void CKYR2ViewLogicCurveTimeOffsetSettingDlg::OnBnClickedOk() {
  TakeCellTexts();
  if (!m_model.Apply()) return;  // no node or container: the dialog stays
  CBaseDialog::OnOK();
  if (m_pFocusBack) m_pFocusBack->setFocus();
}

// Typed offsets live only in the list until TakeCellTexts runs, so closing drops them. Offsets
// applied earlier remain.
void CKYR2ViewLogicCurveTimeOffsetSettingDlg::OnCancel() {
  CBaseDialog::OnCancel();
  if (m_pFocusBack) m_pFocusBack->setFocus();
}

std::intptr_t CKYR2ViewLogicCurveTimeOffsetSettingDlg::OnMessage(platform::Message& message) {
  switch (message.number) {
    case WM_IS_ENABLE_CLICK: {
      // Two 16-bit numbers share wParam: 0x00020003 gives 2 from the upper half and 3 from the
      // lower. The unsigned cast keeps the shift free of sign bits.
      const auto cell = static_cast<std::uint32_t>(message.wParam);
      return m_model.IsEnableClick(static_cast<int>(cell >> 16), static_cast<int>(cell & 0xFFFF));
    }
    case WM_POPUP_EDIT_SHOW: {
      // Unlike the click query, this message carries the row alone in wParam and the column in
      // lParam.
      const int row = static_cast<int>(message.wParam);
      if (static_cast<int>(message.lParam) == CTimeOffsetSettingModel::kOffsetColumn) {
        // SetValueType takes no row, while the number of integer digits depends on the row, so it
        // is set again each time an offset editor opens.
        m_pList->SetValueType(kValueTypeSignedDecimal, m_model.PopupIntegerDigits(row), 4);
      }
      return 1;
    }
    default:
      return 0;
  }
}

/*
 * Shows the watch data as an editable table with a help text for the selected cell. The list
 * reports edits and selection changes as messages to this window; the receiver passes them to the
 * model, and then ShowCells or ShowHelp repaints the part concerned. The opener sets the model's
 * measure data between construction and DoModal, and hears of changes through
 * WM_UPDATE_MONITOR_TEXT.
 */
#include "KYR2ViewLogicMeasureWatchDataDlg.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

#include "ControlMessages.h"
#include "KYR2ListCtrl.h"
#include "KYR2ViewLogicMeasureSettingDlg.h"
#include "MainFrameMessages.h"
#include "MainWindowMessages.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

CKYR2ViewLogicMeasureWatchDataDlg::CKYR2ViewLogicMeasureWatchDataDlg(platform::WindowId opener, QWidget* parent)
    : CBaseDialog(16477, parent),
      m_model(std::make_unique<adjustmng::CMeasureWatchDataModel>(static_cast<ISamplingHost&>(*this))),
      m_opener(opener) {
  // The template holds only a placeholder frame. The list takes over its minimum size, its layout
  // cell and its id, and List() relies on that id for its cast.
  if (QWidget* frame = GetDlgItem(13415)) {
    auto* list = new CKYR2ListCtrl(frame->parentWidget());
    list->setMinimumSize(frame->minimumSize());
    if (QLayout* layout = frame->parentWidget()->layout()) delete layout->replaceWidget(frame, list);
    SetDlgItem(13415, list);
    delete frame;
  }
  connect(static_cast<QRadioButton*>(GetDlgItem(13418)), &QRadioButton::clicked, this, [this] { OnHelpPageChanged(); });
  connect(static_cast<QRadioButton*>(GetDlgItem(13417)), &QRadioButton::clicked, this, [this] { OnHelpPageChanged(); });
  connect(static_cast<QPushButton*>(GetDlgItem(13416)), &QPushButton::clicked, this, [this] { OnOK(); });
  connect(static_cast<QPushButton*>(GetDlgItem(2)), &QPushButton::clicked, this, [this] { OnCancel(); });
  m_routed = platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    // wParam and lParam are addresses of the cell content and the new text. nCell packs row and
    // column into one number, which CellRow and CellColumn take apart.
    if (m.number == WM_SET_CONTENT) {
      const auto* content = controlmsg::Ptr<const _stListCellContent>(m.wParam);
      const auto* text = controlmsg::Ptr<const QString>(static_cast<std::uintptr_t>(m.lParam));
      if (content != nullptr && text != nullptr)
        OnCellEdited(CellRow(content->nCell), CellColumn(content->nCell), *text);
      return 0;
    }
    // Here the two parameters are plain numbers, row first and then column.
    if (m.number == WM_SEL_CELL_CHANGED) {
      OnCellSelected(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
      return 0;
    }
    return 0;
  });
}

CKYR2ViewLogicMeasureWatchDataDlg::~CKYR2ViewLogicMeasureWatchDataDlg() {
  if (m_routed) platform::UnregisterReceiver(GetWindowId());
}

CKYR2ListCtrl* CKYR2ViewLogicMeasureWatchDataDlg::List() const {
  return static_cast<CKYR2ListCtrl*>(GetDlgItem(13415));
}

bool CKYR2ViewLogicMeasureWatchDataDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_model->OnInitDialog();
  CKYR2ListCtrl* list = List();
  QList<stHeaderInfo> headers;
  for (const adjustmng::WatchColumn& column : m_model->Columns()) headers.append({0, column.title, column.width, 0});
  list->Init(headers, 0, adjustmng::kWatchRows, 0, 0);
  list->SetValueType(adjustmng::kWatchValueType, 0, 0);
  list->EnableModifyWidht(0);
  for (int r = 0; r < adjustmng::kWatchRows; ++r) {
    // Column 0 holds the row names: it is filled once and gets no edit type. This is why the
    // column loops here and in ShowCells start at 1.
    list->SetItemText(r, 0, m_model->CellText(r, 0));
    for (int c = 1; c < headers.size(); ++c) list->SetEditType(r, c, POPUP_EDIT);
  }
  ShowCells();
  static_cast<QRadioButton*>(GetDlgItem(13418))->setChecked(true);
  // With the name column alone there is no editable cell to select.
  if (headers.size() > 1) list->SetCurSel(0, 1);
  ShowHelp();
  return true;
}

// Goes through all value cells rather than just the edited one, so whatever else the model changed
// shows too. Text is written only where it differs, but the colour is set each time, since it can
// change while the text stays the same.
void CKYR2ViewLogicMeasureWatchDataDlg::ShowCells() {
  CKYR2ListCtrl* list = List();
  for (int c = 1; c < m_model->Columns().size(); ++c) {
    for (int r = 0; r < adjustmng::kWatchRows; ++r) {
      // NC values are shown as they stand: the list paints plain text.
      if (list->GetItemText(r, c) != m_model->CellText(r, c)) list->SetItemText(r, c, m_model->CellText(r, c));
      list->SetTextColor(r, c, m_model->CellColour(r, c));
    }
  }
}

// The model decides whether the two page buttons are offered for the current help text.
void CKYR2ViewLogicMeasureWatchDataDlg::ShowHelp() {
  const bool radios = m_model->RadiosShown();
  GetDlgItem(13418)->setVisible(radios);
  GetDlgItem(13417)->setVisible(radios);
  static_cast<QLabel*>(GetDlgItem(13414))->setText(m_model->HelpText());
}

void CKYR2ViewLogicMeasureWatchDataDlg::OnCellEdited(int row, int column, const QString& text) {
  m_model->OnCellEdited(row, column, text);
  ShowCells();
}

void CKYR2ViewLogicMeasureWatchDataDlg::OnCellSelected(int row, int column) {
  m_model->OnCellSelected(row, column);
  ShowHelp();
}

void CKYR2ViewLogicMeasureWatchDataDlg::OnHelpPageChanged() {
  // 13417 stands for page 1 and 13418 for page 0, the one checked at the start.
  m_model->OnHelpPageChanged(static_cast<QRadioButton*>(GetDlgItem(13417))->isChecked() ? 1 : 0);
  ShowHelp();
}

void CKYR2ViewLogicMeasureWatchDataDlg::OnOK() {
  // Closes first, then tells the opener (the model's OnOK sends it).
  EndDialog(IDOK);
  // Ending the modal loop does not destroy the dialog, which lives on the opener's stack, so the
  // model can still be used here.
  m_model->OnOK();
}

void CKYR2ViewLogicMeasureWatchDataDlg::UpdateMonitorText(int changed) {
  // The zero lParam means no particular row; the setting dialog turns it into -1.
  if (m_opener != 0) platform::Send(m_opener, WM_UPDATE_MONITOR_TEXT, static_cast<std::uintptr_t>(changed), 0);
}

// An empty answer from the main frame counts as a mask of 0.
int CKYR2ViewLogicMeasureWatchDataDlg::SystemMask() { return mainframe::GetSystemMask().value_or(0); }

int CKYR2ViewLogicMeasureWatchDataDlg::UnitInfo() { return datamng::RequestUnitInfo().InputUnit; }

int CKYR2ViewLogicMeasureWatchDataDlg::LanguageId() { return lang::CurrentLanguageId(); }

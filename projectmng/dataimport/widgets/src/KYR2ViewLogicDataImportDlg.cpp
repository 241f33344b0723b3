/*
 * Builds and drives the two import dialogs on top of one shared set of controls. A derived
 * constructor loads the file; OnInitDialog then fills the controls, creates the grid and calls
 * ShowList, which relies on the column count being known. Edits and the grid report back through
 * window messages, which keep frequency and period in step, scroll the preview and refresh the
 * channel budget. The grid holds a fixed number of rows, and m_nTopLine says which file line the
 * first data row shows. OK copies the widget contents into local values and hands them to a worker
 * thread while a waiting dialog is up.
 */
#include "KYR2ViewLogicDataImportDlg.h"

#include "GridTypes.h"
#include "ControlMessages.h"
#include "KYR2CommoEdit.h"
#include "KYR2GridCtrl.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewWaitingDlg.h"
#include "MainFrameMessages.h"
#include "dataimport/WizardKeys.h"
#include "lang/language_resource.h"

#include <platform/message_router.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <thread>

namespace {

constexpr unsigned kStringImportTitle = 14158;
constexpr unsigned kStringWaiting = 20700;
constexpr unsigned kStringRadiusInch = 20728;
constexpr COLORREF kButtonFace = 0xF0F0F0;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kMbOkCancel = 0x1, kMbIconError = 0x10, kMbIconInformation = 0x40;

QString Text(unsigned id) { return QString::fromStdString(lang::LoadString(id)); }

// The fallback is used when the string table gives an empty text for the id.
QString Label(unsigned id, const char* fallback) {
  const QString t = Text(id);
  return t.isEmpty() ? QString::fromLatin1(fallback) : t;
}

// The main window gets the address of the local array and writes the units into it during the
// call. If nothing is written, the result stays -1.
int InputUnit() {
  std::int32_t units[2] = {-1, -1};
  platform::SendToMainWindow(WM_GET_UNIT_INFO, reinterpret_cast<std::uintptr_t>(units));
  return units[0];
}

// The worker behind the waiting dialog with text 20700; the end comes once.
void RunBehindWaitingDialog(const std::function<void()>& work) {
  CKYR2ViewWaitingDlg dialog;
  dialog.m_nTextID = kStringWaiting;
  // Taken before the thread starts, so the worker needs just the id and does not touch the dialog
  // object.
  const platform::WindowId id = dialog.GetWindowId();
  std::thread worker([&work, id] {
    work();
    platform::Send(id, WM_ADJUST_THREAD_END, 0, 0);
  });
  dialog.DoModal();
  // The work refers to variables in the caller's frame, so this function must not return before it
  // has ended. After the join the caller can read the results without a lock.
  worker.join();
}

}  // namespace

// ---------------------------------------------------------------- shared controls

CDataImportDlgBase::CDataImportDlgBase(unsigned gridId, QWidget* parent) : CBaseDialog(), m_gridId(gridId) {
  // Passing the current flags keeps this a window of its own; setParent without flags would clear
  // them and embed the dialog in its parent.
  setParent(parent, windowFlags());
  // The order fixes the meaning of the indices 0 to 4 in m_separators. GetSeparatorSetting,
  // SetSeparator and OnKey use the same numbers, so a change here must be made there as well.
  const char* names[5] = {"Tab", "Semicolon", "Comma", "Space", "Other"};
  const unsigned ids[5] = {kTab, kSemicolon, kComma, kSpace, kOther};
  auto* separators = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    m_separators[i] = new QCheckBox(QString::fromLatin1(names[i]), this);
    SetDlgItem(ids[i], m_separators[i]);
    separators->addWidget(m_separators[i]);
  }
  m_otherChar = new CKYR2CommoEdit(this);
  m_otherChar->SetValueType(kAsciiOnly);
  m_otherChar->setMaxLength(1);
  m_otherChar->setFixedWidth(28);
  separators->addWidget(m_otherChar);
  separators->addStretch();
  SetDlgItem(kOtherChar, m_otherChar);

  // Registering each edit under its template id is what lets the message receiver below find it
  // again with GetDlgItem.
  const auto edit = [this](unsigned id, std::uint32_t valueType) {
    auto* e = new CKYR2CommoEdit(this);
    e->SetValueType(valueType);
    e->setFixedWidth(90);
    SetDlgItem(id, e);
    return e;
  };
  m_nameRow = edit(kNameRow, kRowRange);
  m_unitRow = edit(kUnitRow, kRowRange);
  m_dataRow = edit(kDataRow, kRowRange);
  m_frequency = edit(kFrequency, kPositiveDecimal);
  m_period = edit(kPeriod, kPositiveDecimal);
  m_radius = edit(kRadius, kRadiusType);
  m_selectFrequency = new QRadioButton(QStringLiteral("Frequency (Hz)"), this);
  m_selectPeriod = new QRadioButton(QStringLiteral("Period (ms)"), this);
  SetDlgItem(kSelectFrequency, m_selectFrequency);
  SetDlgItem(kSelectPeriod, m_selectPeriod);
  m_radiusLabel = new QLabel(QStringLiteral("Radius"), this);
  m_radiusUnit = new QLabel(QStringLiteral("mm"), this);
  SetDlgItem(kRadiusUnit, m_radiusUnit);
  m_budget = new QLabel(this);
  SetDlgItem(kBudget, m_budget);
  m_selectAll = new QCheckBox(QStringLiteral("Select all"), this);
  SetDlgItem(kSelectAll, m_selectAll);
  m_gridFrame = new QWidget(this);
  // Room for the number column and five data columns, 38 + 5 * 132 + 17 + 2 = 717 pixels wide, and
  // for two header and ten data rows, (2 + 10) * 18 + 18 + 2 = 236 pixels high. Further columns
  // are reached with the horizontal scroll bar.
  m_gridFrame->setFixedSize(kNumberWidth + 5 * kColumnWidth + 17 + 2, (2 + kDataRows) * 18 + 18 + 2);
  SetDlgItem(kGridFrame, m_gridFrame);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  m_ok->setDefault(true);
  SetDlgItem(kOk, m_ok);
  SetDlgItem(kClose, close);

  auto* rows = new QGridLayout;
  rows->addWidget(new QLabel(QStringLiteral("Name row"), this), 0, 0);
  rows->addWidget(m_nameRow, 0, 1);
  rows->addWidget(new QLabel(QStringLiteral("Unit row"), this), 0, 2);
  rows->addWidget(m_unitRow, 0, 3);
  rows->addWidget(new QLabel(QStringLiteral("Data row"), this), 0, 4);
  rows->addWidget(m_dataRow, 0, 5);
  rows->addWidget(m_selectFrequency, 1, 0);
  rows->addWidget(m_frequency, 1, 1);
  rows->addWidget(m_selectPeriod, 1, 2);
  rows->addWidget(m_period, 1, 3);
  rows->addWidget(m_radiusLabel, 1, 4);
  rows->addWidget(m_radius, 1, 5);
  rows->addWidget(m_radiusUnit, 1, 6);
  auto* budget = new QHBoxLayout;
  budget->addWidget(m_budget);
  budget->addStretch();
  budget->addWidget(m_selectAll);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(close);
  auto* main = new QVBoxLayout(this);
  main->addLayout(separators);
  main->addLayout(rows);
  main->addLayout(budget);
  main->addWidget(m_gridFrame);
  main->addLayout(buttons);

  // `clicked` comes from the user and not from setChecked, so UpdateBudget can set this box
  // without starting another select-all.
  QObject::connect(m_selectAll, &QCheckBox::clicked, this, [this] { OnBnClickedSelectAll(); });
  QObject::connect(m_selectFrequency, &QRadioButton::clicked, this, [this] { OnBnClickedSelectFrequency(); });
  QObject::connect(m_selectPeriod, &QRadioButton::clicked, this, [this] { OnBnClickedSelectPeriod(); });
  // OnCancel is virtual, so in the NC dialog this button also undoes the placed node.
  QObject::connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
  // These are the widgets whose keys OnKey handles. The grid does not exist yet and gets the same
  // filter in CreateList.
  for (QWidget* w : {static_cast<QWidget*>(m_selectAll), static_cast<QWidget*>(m_ok), static_cast<QWidget*>(close),
                     static_cast<QWidget*>(m_separators[2])}) {
    w->installEventFilter(this);
  }

  // The receiver captures `this`, so the destructor has to unregister it under the same window id.
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    // The validated edits: a kept change (wParam the edit) and the text left
    // behind when one loses the focus (lParam the edit).
    if (m.number == WM_EDIT_CHANGED || m.number == WM_SET_CONTENT) {
      // The pointer from the message is compared with the known edits and not dereferenced.
      const auto* from = reinterpret_cast<const QWidget*>(m.number == WM_EDIT_CHANGED ? m.wParam
                                                                                      : static_cast<std::uintptr_t>(m.lParam));
      // Name and unit row are not in the list, so their messages have no effect. Radius and data
      // row react to losing the focus, but not to each change.
      for (unsigned id : {kFrequency, kPeriod, kRadius, kDataRow}) {
        if (GetDlgItem(id) != from) continue;
        if (m.number == WM_SET_CONTENT) OnEditKillFocus(id);
        else if (id == kFrequency || id == kPeriod) OnEditChanged(id);
      }
      return 0;
    }
    if (m.number != WM_GRID_CHECK_CHANGED) return 0;
    // With wParam 1 the grid reports a scroll and lParam is the pixel position; other values are
    // treated as a changed check box.
    if (m.wParam == 1) OnListVScrollChanged(static_cast<int>(m.lParam));
    else UpdateBudget();
    return 0;
  });
}

CDataImportDlgBase::~CDataImportDlgBase() { platform::UnregisterReceiver(GetWindowId()); }

void CDataImportDlgBase::SetListFont() {
  if (m_grid && m_pFontMain) m_grid->setFont(m_pFontMain[1]);
}

// Puts `number` in place of %d and picks icon and buttons from the style bits. Anything other than
// OK, such as Cancel, is returned as IDCANCEL, so callers can test for IDOK alone.
int CDataImportDlgBase::Message(unsigned int stringId, unsigned int style, int number) {
  QString text = Text(stringId);
  text.replace(QStringLiteral("%d"), QString::number(number));
  QMessageBox box(style & kMbIconError ? QMessageBox::Critical : QMessageBox::Information, windowTitle(), text,
                  style & kMbOkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, this);
  // Keeps Qt from reading a text that looks like markup as rich text.
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

_stDataImportSettings CDataImportDlgBase::GetSeparatorSetting() const {
  _stDataImportSettings s;
  s.TabSeparator = m_separators[0]->isChecked();
  s.SemicolonSeparator = m_separators[1]->isChecked();
  s.CommaSeparator = m_separators[2]->isChecked();
  s.SpaceSeparator = m_separators[3]->isChecked();
  const QString other = m_otherChar->text();
  // The other separator counts when its box is ticked and the character is ASCII, since it must
  // fit one char: '|' is taken, 'é' gives 0, which means none.
  s.OtherSeparator = m_separators[4]->isChecked() && !other.isEmpty() && other[0].unicode() < 0x80
                         ? static_cast<char>(other[0].unicode())
                         : 0;
  return s;
}

// Neither setChecked nor setText raises the `clicked` and `textEdited` signals the wizard listens
// to, so filling the boxes here does not rebuild the list.
void CDataImportDlgBase::SetSeparator(const _stDataImportSettings& s) {
  m_separators[0]->setChecked(s.TabSeparator == 1);
  m_separators[1]->setChecked(s.SemicolonSeparator == 1);
  m_separators[2]->setChecked(s.CommaSeparator == 1);
  m_separators[3]->setChecked(s.SpaceSeparator == 1);
  m_separators[4]->setChecked(s.OtherSeparator != 0);
  m_otherChar->setText(s.OtherSeparator != 0 ? QString(QChar::fromLatin1(s.OtherSeparator)) : QString());
}

// Called once from OnInitDialog, before ShowList, which does nothing without a grid. The grid gets
// twelve real rows whatever the file size, and at least four data columns.
void CDataImportDlgBase::CreateList(int rowCount) {
  m_nRowCount = rowCount;
  m_grid = new CKYR2GridCtrl();
  // Sends the grid's check and scroll messages to the receiver registered in the constructor.
  m_grid->SetParentWindowId(GetWindowId());
  m_grid->SetRowCount(2 + kDataRows);
  m_grid->SetColumnCount(1 + std::max(ColumnCount(), 4));
  m_grid->SetFixedRowCount(2);
  m_grid->SetFixedColumnCount(1);
  m_grid->m_bHorzScrollBar = 1;
  for (int row = 0; row < 2 + kDataRows; ++row) m_grid->CGridModel::SetRowHeight(row, CKYR2GridCtrl::kRowHeight);
  // The scroll range covers the whole preview plus the two header rows: 500 lines give 502 virtual
  // rows over the twelve real ones.
  m_grid->m_nVirtualRowCount = rowCount + 2;
  m_grid->m_bVirtualScrolling = 1;
  const CRect rect{0, 0, m_gridFrame->width(), m_gridFrame->height()};
  m_grid->Create(rect, m_gridFrame, m_gridId);
  m_grid->installEventFilter(this);
  SetListFont();
}

bool CDataImportDlgBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (OnKey(static_cast<QWidget*>(watched), key->key(), key->modifiers())) return true;
  }
  return CBaseDialog::eventFilter(watched, event);
}

// Translates the widget into a place, lets the wizard key functions decide, and carries out the
// move. False hands the key back to the normal Qt handling.
bool CDataImportDlgBase::OnKey(QWidget* from, int key, Qt::KeyboardModifiers modifiers) {
  using dataimport::WizardFocus;
  auto* close = static_cast<QPushButton*>(GetDlgItem(kClose));
  WizardFocus place = WizardFocus::kOther;
  if (from == m_selectAll) place = WizardFocus::kSelectAll;
  else if (m_grid && from == m_grid) place = WizardFocus::kGrid;
  else if (from == m_ok) place = WizardFocus::kOk;
  else if (from == close) place = WizardFocus::kClose;
  else if (from == m_separators[2]) place = WizardFocus::kComma;
  if (key == Qt::Key_Up || key == Qt::Key_Left) return dataimport::WizardSwallowsArrow(place, true);
  if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
  // Qt reports Shift+Tab as Key_Backtab; the modifier test also covers a Tab that arrives with
  // Shift held.
  const bool backward = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
  // The state of OK goes in because a disabled button cannot take the focus, and OK is disabled
  // when the channel budget says so.
  const dataimport::TabMove move = dataimport::WizardTabMove(place, backward, m_ok->isEnabled());
  if (!move.handled) return false;
  if (move.closeIsDefault) {
    m_ok->setDefault(false);
    close->setDefault(true);
  }
  switch (move.to) {
    case WizardFocus::kSelectAll: m_selectAll->setFocus(Qt::TabFocusReason); break;
    case WizardFocus::kOk: m_ok->setFocus(Qt::TabFocusReason); break;
    case WizardFocus::kClose: close->setFocus(Qt::TabFocusReason); break;
    case WizardFocus::kComma: m_separators[2]->setFocus(Qt::TabFocusReason); break;
    case WizardFocus::kGrid:
      if (!m_grid) return false;
      m_grid->setFocus(Qt::TabFocusReason);
      // With two fixed rows and one fixed column this is cell (1, 1), the check box of the first
      // data column.
      m_grid->SetFocusCell(m_grid->GetFixedRowCount() - 1, m_grid->GetFixedColumnCount());
      break;
    case WizardFocus::kOther: return false;
  }
  return true;
}

// Rebuilds titles, check boxes and colours for the current column count. It puts the check boxes
// back to their starting state, so ticks the user has changed are lost whenever this runs.
void CDataImportDlgBase::ShowList() {
  if (!m_grid) return;
  const int n = std::max(ColumnCount(), 0);
  // The grid is never narrower than four data columns. A file with two columns shows Data1 to
  // Data4, and the last two get no check box.
  const int shown = std::max(n, 4);
  m_grid->SetColumnCount(1 + shown);
  m_grid->CGridModel::SetColumnWidth(0, kNumberWidth);
  m_grid->SetItemText(0, 0, QStringLiteral("No."));
  m_grid->MergeCells(0, 1, 0);
  for (int col = 1; col <= shown; ++col) {
    m_grid->CGridModel::SetColumnWidth(col, kColumnWidth);
    GV_ITEM item;
    item.row = 0;
    item.col = col;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    item.szText = QStringLiteral("Data%1").arg(col);
    m_grid->SetItem(item);
    m_grid->SetItemText(1, col, QString());
    m_grid->SetCellCheckBox(1, col, col <= n ? (StartsChecked(col) ? kCheckBoxChecked : kCheckBoxUnchecked) : kCheckBoxNone);
  }
  for (int row = 0; row < 2 + kDataRows; ++row) {
    for (int col = 0; col <= shown; ++col) {
      if (row >= 2) m_grid->SetItemFormat(row, col, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      m_grid->SetItemBkColour(row, col, row < 2 || col == 0 ? kButtonFace : kWhite);
    }
  }
  // The texts need the final column count, and the budget counts the check boxes set above, so
  // both come after the loops.
  ParseData();
  m_grid->ResetScrollBars();
  UpdateBudget();
}

// Copies ten lines from m_nTopLine on into grid rows 2 to 11. Every cell is written, also with an
// empty text, because the cells are reused and would otherwise keep what the previous position
// showed.
void CDataImportDlgBase::ParseData() {
  const int columns = m_grid->GetColumnCount();
  for (int i = 0; i < kDataRows; ++i) {
    const QStringList row = m_nTopLine + i < m_nRowCount ? PreviewRow(m_nTopLine + i) : QStringList();
    for (int col = 0; col < columns; ++col) m_grid->SetItemText(2 + i, col, col < row.size() ? row[col] : QString());
  }
  m_grid->update();
}

void CDataImportDlgBase::OnListVScrollChanged(int position) {
  if (!m_grid || position < 0) return;
  // Integer division drops the part of a row scrolled by, so small movements within one row give
  // the same line and return below without reading the table again.
  const int line = position / CKYR2GridCtrl::kRowHeight;
  if (line > m_nRowCount || line == m_nTopLine) return;
  m_nTopLine = line;
  ParseData();
}

// The check boxes are in grid row 1; column 0 holds the line numbers and is skipped. Without a
// grid the count is 0.
int CDataImportDlgBase::CheckedColumns() const {
  int c = 0;
  for (int col = 1; m_grid && col < m_grid->GetColumnCount(); ++col) c += m_grid->GetCellCheckBox(1, col) == kCheckBoxChecked;
  return c;
}

// Gives one flag per file column, with entry 0 unused. Three columns with the second unticked give
// 0,1,0,1. The length follows ColumnCount and not the grid, so the filler columns of a narrow file
// do not appear.
std::vector<int> CDataImportDlgBase::ColumnFlags() const {
  const int n = std::max(ColumnCount(), 0);
  std::vector<int> flags(static_cast<std::size_t>(n) + 1, 0);
  for (int col = 1; m_grid && col <= n && col < m_grid->GetColumnCount(); ++col)
    flags[static_cast<std::size_t>(col)] = m_grid->GetCellCheckBox(1, col) == kCheckBoxChecked ? 1 : 0;
  return flags;
}

// Weighs the ticked columns against the channels the node already has, shows what is left or over,
// and enables OK by the result. It must run after each change to the check boxes.
void CDataImportDlgBase::UpdateBudget() {
  const dataimport::ChannelBudget b = dataimport::GetChannelBudget(CheckedColumns(), NodeChannels());
  QString text = Text(dataimport::kMsgChannelsLeft).replace(QStringLiteral("%d"), QString::number(b.nLeft));
  if (b.nOver > 0) text += u' ' + Text(dataimport::kMsgChannelsOver).replace(QStringLiteral("%d"), QString::number(b.nOver));
  m_budget->setText(text);
  m_ok->setEnabled(b.bOkEnabled);
  // Compares with "unchecked" rather than "checked", so filler columns without a box do not keep
  // the select-all box from being ticked.
  bool all = true;
  for (int col = 1; m_grid && col < m_grid->GetColumnCount(); ++col) all = all && m_grid->GetCellCheckBox(1, col) != kCheckBoxUnchecked;
  m_selectAll->setChecked(all);
}

// Qt has already switched the box when this runs, so its state is the wanted one. UpdateBudget is
// called directly, since ticking everything may exceed the budget and disable OK.
void CDataImportDlgBase::OnBnClickedSelectAll() {
  if (m_grid) m_grid->SetAllCheckBoxes(m_selectAll->isChecked() ? kCheckBoxChecked : kCheckBoxUnchecked);
  UpdateBudget();
}

// OnInitDialog calls this too, without a click, so it sets the radio button itself. One of the two
// edits is writable at a time; the other shows the computed value.
void CDataImportDlgBase::OnBnClickedSelectFrequency() {
  m_selectFrequency->setChecked(true);
  m_frequency->setReadOnly(false);
  m_period->setReadOnly(true);
}

void CDataImportDlgBase::OnBnClickedSelectPeriod() {
  m_selectPeriod->setChecked(true);
  m_frequency->setReadOnly(true);
  m_period->setReadOnly(false);
}

// Computes the partner from the edit that changed: 62.5 Hz puts 16 ms into the period, and 16 ms
// gives 62.5 Hz back. The two directions differ in the number of digits.
void CDataImportDlgBase::OnEditChanged(unsigned edit) {
  // The partner's own change notice must not compute this edit back.
  if (m_settingPartner) return;
  m_settingPartner = true;
  CKYR2CommoEdit* partner = edit == kFrequency ? m_period : m_frequency;
  const QString text = edit == kFrequency
                           ? dataimport::SamplingFrequencyPeriod(m_frequency->text(), dataimport::kPeriodDigits)
                           : dataimport::SamplingFrequencyPeriod(m_period->text(), dataimport::kFrequencyDigits);
  partner->setText(text);
  partner->SetValidData(text);
  m_settingPartner = false;
}

// KillFocusText chooses between the text in the edit and the last accepted one, and the choice
// becomes the new accepted text. For frequency and period, the partner's accepted text is brought
// up to date as well.
void CDataImportDlgBase::OnEditKillFocus(unsigned edit) {
  CKYR2CommoEdit* e = edit == kFrequency ? m_frequency : edit == kPeriod ? m_period : edit == kRadius ? m_radius : m_dataRow;
  QString& last = edit == kFrequency ? m_lastFrequency
                  : edit == kPeriod  ? m_lastPeriod
                  : edit == kRadius  ? m_lastRadius
                                     : m_lastDataRow;
  const QString kept = dataimport::KillFocusText(e->text(), last);
  // Has to be worked out before setText below, which overwrites the text it looks at.
  const bool restored = kept != e->text() && (e->text().isEmpty() || e->text() == QLatin1String("0"));
  m_settingPartner = true;  // the text put back is no typing
  e->setText(kept);
  m_settingPartner = false;
  e->SetValidData(kept);
  last = kept;
  if (edit != kFrequency && edit != kPeriod) return;
  // The partner was computed from the empty or zero text, so it must be computed again from the
  // restored one. In other cases it already followed the typing.
  if (restored) OnEditChanged(edit);
  (edit == kFrequency ? m_lastPeriod : m_lastFrequency) = (edit == kFrequency ? m_period : m_frequency)->text();
}

// Gives each edit its text, its valid data and the value OnEditKillFocus can fall back on, so the
// three start out equal.
void CDataImportDlgBase::SetEditTexts(const QString& frequency, const QString& period, const QString& radius,
                                      const QString& dataRow) {
  // Without the guard, setting the frequency would compute the period and setting the period would
  // compute the frequency back, possibly with other rounding than the given texts.
  m_settingPartner = true;
  m_frequency->setText(frequency);
  m_period->setText(period);
  m_radius->setText(radius);
  m_dataRow->setText(dataRow);
  m_settingPartner = false;
  m_frequency->SetValidData(frequency);
  m_period->SetValidData(period);
  m_radius->SetValidData(radius);
  m_dataRow->SetValidData(dataRow);
  m_lastFrequency = frequency;
  m_lastPeriod = period;
  m_lastRadius = radius;
  m_lastDataRow = dataRow;
}

// ---------------------------------------------------------------- the text and CSV import wizard

CKYR2ViewLogicDataImportWizardDlg::CKYR2ViewLogicDataImportWizardDlg(CKYR2ViewOneTimeAdjustData* node,
                                                                     CKYR2IniDataFile* config, const QString& path,
                                                                     int& loadResult, QWidget* parent)
    : CDataImportDlgBase(kTemplate, parent), m_logic(node, config, path) {
  // Loading here lets the caller test the result before the dialog is shown; OnInitDialog depends
  // on the loaded lines for row ranges and column count.
  loadResult = m_logic.LoadImportFile() ? 1 : 0;
  for (QCheckBox* box : m_separators)
    QObject::connect(box, &QCheckBox::clicked, this, [this] { OnSeparatorChanged(); });
  // Typing a character ticks the Other box and clearing it unticks the box, so the user need not
  // do both.
  QObject::connect(m_otherChar, &QLineEdit::textEdited, this, [this] {
    m_separators[4]->setChecked(!m_otherChar->text().isEmpty());
    OnSeparatorChanged();
  });
  QObject::connect(m_ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
}

CKYR2ViewLogicDataImportWizardDlg::~CKYR2ViewLogicDataImportWizardDlg() = default;

// Channels already ticked in the node use up part of the budget; without a node it starts at 0.
int CKYR2ViewLogicDataImportWizardDlg::NodeChannels() const {
  return m_logic.Node() ? m_logic.Node()->GetCheckedChannelCount() : 0;
}

QStringList CKYR2ViewLogicDataImportWizardDlg::PreviewRow(int line) const {
  return m_logic.PreviewRow(line, GetSeparatorSetting());
}

// The order matters: separators are set first because the column count is read from the boxes, and
// the count must be there before CreateList and ShowList size the grid.
bool CKYR2ViewLogicDataImportWizardDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  setWindowTitle(Label(kStringImportTitle, "Import Data"));
  OnBnClickedSelectFrequency();
  // Kept in a member so that OnBnClickedOk saves the radius with the same unit it was shown in.
  m_nInputUnit = InputUnit();
  const dataimport::WizardInitState s = m_logic.OnInitDialog(m_nInputUnit);
  SetSeparator(s.settings);
  for (CKYR2CommoEdit* row : {m_nameRow, m_unitRow, m_dataRow}) row->SetValueRange(1, m_logic.GetRowCount());
  m_nameRow->setText(s.rows.name);
  m_unitRow->setText(s.rows.unit);
  SetEditTexts(s.frequency, s.period, s.radius, s.rows.data);
  m_radius->setVisible(s.radiusVisible);
  m_radiusLabel->setVisible(s.radiusVisible);
  m_radiusUnit->setVisible(s.radiusVisible);
  if (s.radiusInch) m_radiusUnit->setText(Label(kStringRadiusInch, "inch"));
  m_nColumns = m_logic.GetImportDataColCount(GetSeparatorSetting());
  CreateList(m_logic.GetRowCount());
  ShowList();
  return true;
}

void CKYR2ViewLogicDataImportWizardDlg::OnSeparatorChanged() {
  // Ticking Other while its edit is empty changes nothing yet; the list is rebuilt once a
  // character is typed. Clearing the edit does rebuild, since the focus is then in the edit and
  // not on the box.
  if (m_separators[4]->hasFocus() && m_otherChar->text().isEmpty()) return;
  m_nColumns = m_logic.GetImportDataColCount(GetSeparatorSetting());
  if (m_grid) m_grid->SetColumnCount(1 + 5);
  ShowList();
}

// An empty name or unit row becomes -1, meaning none, and an empty data row becomes 1, the first
// line.
_stDataImportSettings CKYR2ViewLogicDataImportWizardDlg::CurrentSettings() const {
  _stDataImportSettings ui = GetSeparatorSetting();
  const auto number = [](const QString& t, int none) { return t.isEmpty() ? none : t.toInt(); };
  ui.NameRowNo = number(m_nameRow->text(), -1);
  ui.UnitRowNo = number(m_unitRow->text(), -1);
  ui.DataRowNo = number(m_dataRow->text(), 1);
  ui.Frequency = m_frequency->text().toDouble();
  // While the radius edit is hidden its text is not the user's choice, so the stored setting is
  // carried over.
  ui.Radius = m_radius->isVisible() ? m_radius->text().toDouble() : dataimport::GetImportRegSettings().Radius;
  ui.sList = dataimport::GetListSeparator();
  ui.sDecimal = dataimport::GetDecimalSymbol();
  return ui;
}

void CKYR2ViewLogicDataImportWizardDlg::OnBnClickedOk() {
  const _stDataImportSettings ui = CurrentSettings();
  const dataimport::RowNoTexts rows{m_nameRow->text(), m_unitRow->text(), m_dataRow->text()};
  // 0 lets the import go on. A truncated file is a question the user may answer with OK; any other
  // code is shown as a message and leaves the dialog open for a correction.
  const int check = m_logic.HandelErrSettings(ui, rows);
  if (check == dataimport::kMsgTruncated) {
    if (Message(static_cast<unsigned>(check), kMbOkCancel | kMbIconInformation) != IDOK) return;
  } else if (check != 0) {
    Message(static_cast<unsigned>(check), kMbIconInformation);
    return;
  }
  // The widgets are read here, on the thread that owns them; the work below uses these copies and
  // m_logic.
  const std::vector<int> flags = ColumnFlags();
  const QString period = m_period->text();
  const QString radius = m_radius->isVisible() ? m_radius->text() : QString();
  dataimport::ImportOutcome outcome;
  const auto work = [&] { outcome = m_logic.SaveSettingData(ui, flags, period, radius, m_nInputUnit); };
  runWorker ? runWorker(work) : RunBehindWaitingDialog(work);
  // A warning can come with a successful import, so it is shown first and does not decide whether
  // the dialog closes.
  if (!outcome.warning.isEmpty()) QMessageBox::warning(this, windowTitle(), outcome.warning);
  if (outcome.ok()) return EndDialog(IDOK);
  Message(dataimport::kMsgImportFailed, kMbIconError);
}

// ---------------------------------------------------------------- the NC sampling file import

CKYR2ViewLogicNCSAMPDataImportDlg::CKYR2ViewLogicNCSAMPDataImportDlg(const QString& path, CKYR2ViewDataMng& mng,
                                                                     const BuildNcInfo& buildNcInfo, int& result,
                                                                     int& detail, QWidget* parent)
    : CDataImportDlgBase(kTemplate, parent) {
  // Placement is skipped when the load fails, so a bad file creates no project. The selected
  // project's id decides whether the node goes into an open project or a new one.
  result = m_import.LoadImportFile(path, detail);
  if (result == 0) {
    result = m_import.CreateNCSAMPData(mng, static_cast<int>(platform::SendToMainWindow(WM_GET_SELECTED_PROJECT)),
                                       buildNcInfo);
  }
  QObject::connect(m_ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
}

CKYR2ViewLogicNCSAMPDataImportDlg::~CKYR2ViewLogicNCSAMPDataImportDlg() = default;

// Shows the file's lines as they are, header included. The first entry is the line number counted
// from 1, like the row edits, and a line that cannot be read gives an empty row.
QStringList CKYR2ViewLogicNCSAMPDataImportDlg::PreviewRow(int line) const {
  _stDataImportSettings comma;
  QStringList row;
  dataimport::LineFields fields;
  if (m_import.Table().GetLineData(line, ",", fields) < 0 || line >= m_import.Table().GetLineCount()) return row;
  row.append(QString::number(line + 1));
  for (std::string_view f : fields) row.append(dataimport::DecodeFieldText(f));
  return row;
}

// The extra column is the trigger after the channels: with CHANNEL=2, columns 1 to 3 start ticked
// and a fourth does not.
bool CKYR2ViewLogicNCSAMPDataImportDlg::StartsChecked(int column) const {
  return column <= m_import.Header().ChannelCount + 1;
}

// Separators and rows follow from the file format, so their controls are filled and then disabled.
// The user can still change the frequency or period and the ticked columns.
bool CKYR2ViewLogicNCSAMPDataImportDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  setWindowTitle(Label(kTitle, "NC Sampling File Import"));
  OnBnClickedSelectFrequency();
  const _stDataImportSettings s = dataimport::GetImportSettings(m_import.Header());
  SetSeparator(s);
  for (QCheckBox* box : m_separators) box->setEnabled(false);
  m_otherChar->setEnabled(false);
  const dataimport::RowNoTexts rows = dataimport::InitImportRowNoSettings(s, m_import.Table().GetLineCount());
  for (CKYR2CommoEdit* row : {m_nameRow, m_unitRow, m_dataRow}) row->SetValueRange(1, m_import.Table().GetLineCount());
  m_nameRow->setText(rows.name);
  m_unitRow->setText(rows.unit);
  for (QLineEdit* e : {m_nameRow, m_unitRow, m_dataRow}) e->setEnabled(false);
  // For a header with CYCLE=9 and HIGH_FREQ=0 this shows 62.5, and the period edit gets 16.
  const QString frequency = dataimport::InitFrequencyText(s.Frequency);
  SetEditTexts(frequency, dataimport::SamplingFrequencyPeriod(frequency, dataimport::kPeriodDigits), QString(),
               rows.data);
  m_radius->hide();
  m_radiusLabel->hide();
  m_radiusUnit->hide();
  // The smaller number wins, so a short file does not get preview rows it has no lines for.
  CreateList(std::min(m_import.Table().GetPreViewRowCount(0), m_import.Table().GetLineCount()));
  ShowList();
  return true;
}

// Declining the truncation question returns to the open dialog with the node still placed; undoing
// that is left to Cancel.
void CKYR2ViewLogicNCSAMPDataImportDlg::OnBnClickedOk() {
  if (m_import.Table().IsTruncated() &&
      Message(dataimport::kMsgTruncated, kMbOkCancel | kMbIconInformation) != IDOK) {
    return;
  }
  const std::vector<int> flags = ColumnFlags();
  const QString frequency = m_frequency->text();
  const QString period = m_period->text();
  // Starts as an error, so success is reported solely when the work has stored kNcSampOk.
  int code = dataimport::kNcSampNoData;
  const auto work = [&] { code = m_import.SaveSettingData(frequency, period, flags); };
  runWorker ? runWorker(work) : RunBehindWaitingDialog(work);
  if (code == dataimport::kNcSampOk) {
    // Marks the import as finished, so that a later cancel leaves the filled node in place.
    m_bDone = true;
    return EndDialog(IDOK);
  }
  Message(code == dataimport::kNcSampFile ? 20723 : 20722, kMbIconError);
}

// The node was placed by the constructor, so leaving without a finished import has to take it out
// again. A project made for the import goes with it, while one the user had open stays.
void CKYR2ViewLogicNCSAMPDataImportDlg::OnBnClickedCancel() {
  if (!m_bDone) m_import.Cancel();
  EndDialog(IDCANCEL);
}
